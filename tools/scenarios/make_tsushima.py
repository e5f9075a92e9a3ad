#!/usr/bin/env python3
"""Writes the "Tsushima 1905" scenario into data/ (its chart comes from tools/make-chart).
Run from anywhere: python3 tools/scenarios/make_tsushima.py

All times are Japanese; the Russian accounts run about 20 minutes behind.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenario import (Chart, ai_file, chain, column, create_group, create_ship, followers,
                      header, program_event, schedule, ship_classes, state_event, write)
from scenario import group_order as scenario_group_order

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DAY = (1905, 5, 27)
SHIP_FILES = ["common/russia.xml", "common/japan.xml"]

MAIN_LINE = ["Mikasa", "Shikishima", "Fuji", "Asahi", "Kasuga", "Nisshin",
             "Izumo", "Azuma", "Tokiwa", "Yakumo", "Asama", "Iwate"]
DIVISIONS = {
    "3rd Division": ["Kasagi", "Chitose", "Otowa", "Niitaka"],
    "4th Division": ["Naniwa", "Takachiho", "Akashi", "Tsushima"],
    "5th Division": ["Itsukushima", "Chin'en", "Matsushima", "Hashidate"],
    "6th Division": ["Suma", "Chiyoda", "Akitsushima", "Izumi"],
}
FIRST = ["Knyaz Suvorov", "Imperator Aleksandr III", "Borodino", "Oryol"]
PORT = ["Oslyabya", "Sissoi Veliky", "Navarin", "Admiral Nakhimov",
        "Imperator Nikolai I", "General-Admiral Apraksin", "Admiral Senyavin", "Admiral Ushakov"]
CRUISERS = ["Oleg", "Avrora", "Dmitri Donskoi", "Vladimir Monomakh"]
SCOUTS = ["Svetlana", "Almaz"]

RUSSIAN_SPEED = 9.0
RUSSIAN_COURSE = 23.0  # N 23 E, for Vladivostok
MAIN_SPEED = 15.0
MAIN = "1st and 2nd Divisions"


def at(h, m, s=0):
    return DAY + (h, m, s)


def group_order(classes, group, kind, **values):
    members = MAIN_LINE if group == MAIN else DIVISIONS[group]
    return scenario_group_order(classes, group, members, kind, **values)


def main():
    chart = Chart(128.9, 33.6, 131.2, 35.4)
    classes = ship_classes(ROOT, SHIP_FILES)
    begin = at(13, 40)

    start = ""
    for name in FIRST + PORT + CRUISERS + SCOUTS + ["Zhemchug", "Izumrud"]:
        start += create_ship("AllShips", name, "Russia")
    start += create_group("AllShips", MAIN, MAIN_LINE, "Japan")
    for group, ships in DIVISIONS.items():
        start += create_group("AllShips", group, ships, "Japan")

    # The Russian 1st Armoured Division, ahead and to starboard of the port column that
    # it is moving up to lead.
    sx, sy = 130.04, 34.395
    text, (ox, oy) = followers(chart, FIRST, sx, sy, RUSSIAN_COURSE, RUSSIAN_SPEED, "Russia",
                               begin, classes)
    start += text
    px, py = chart.offset(ox, oy, RUSSIAN_COURSE, -0.45)
    px, py = chart.offset(px, py, RUSSIAN_COURSE - 90.0, 0.46)
    text, (tx, ty) = followers(chart, PORT, px, py, RUSSIAN_COURSE, RUSSIAN_SPEED, "Russia",
                               begin, classes)
    start += text
    # The cruisers guard the transports astern, to starboard of the port column's rear.
    cx, cy = chart.offset(tx, ty, RUSSIAN_COURSE + 90.0, 1.0)
    cx, cy = chart.offset(cx, cy, RUSSIAN_COURSE, 0.5)
    text, _ = followers(chart, CRUISERS, cx, cy, RUSSIAN_COURSE, RUSSIAN_SPEED, "Russia", begin,
                        classes)
    start += text
    # The scouts keep abreast of the cruisers, to starboard.
    for i, name in enumerate(SCOUTS):
        bx, by = chart.offset(cx, cy, RUSSIAN_COURSE + 90.0, 0.6)
        bx, by = chart.offset(bx, by, RUSSIAN_COURSE, -0.5 * i)
        start += state_event(name, bx, by, RUSSIAN_COURSE, RUSSIAN_SPEED, begin, "Russia")
    # Zhemchug and Izumrud on the flanks of the leading ships.
    zx, zy = chart.offset(sx, sy, RUSSIAN_COURSE + 90.0, 1.0)
    start += state_event("Zhemchug", zx, zy, RUSSIAN_COURSE, RUSSIAN_SPEED, begin, "Russia")
    ix, iy = chart.offset(px, py, RUSSIAN_COURSE - 90.0, 1.0)
    start += state_event("Izumrud", ix, iy, RUSSIAN_COURSE, RUSSIAN_SPEED, begin, "Russia")

    # The Japanese line crosses ahead to the west, about eleven miles north-north-east.
    mx, my = chart.offset(sx, sy, 20.0, 11.0)
    start += column(chart, MAIN_LINE, mx, my, 270.0, MAIN_SPEED, "Japan", begin)
    # The 3rd and 4th Divisions, ahead and west of the main line, go south-south-west
    # down the Russian port side to circle round to the rear.
    dx, dy = chart.offset(mx, my, 270.0, 5.0)
    start += column(chart, DIVISIONS["3rd Division"], dx, dy, 205.0, 16.0, "Japan", begin)
    ex, ey = chart.offset(dx, dy, 205.0, -1.6)
    start += column(chart, DIVISIONS["4th Division"], ex, ey, 205.0, 16.0, "Japan", begin)
    # The 5th and 6th Divisions shadow from the south-east, on the Russian starboard quarter.
    fx, fy = chart.offset(tx, ty, RUSSIAN_COURSE + 90.0, 5.0)
    start += column(chart, DIVISIONS["6th Division"], fx, fy, RUSSIAN_COURSE, 10.0, "Japan", begin)
    gx, gy = chart.offset(fx, fy, RUSSIAN_COURSE, -1.6)
    start += column(chart, DIVISIONS["5th Division"], gx, gy, RUSSIAN_COURSE, 10.0, "Japan", begin)

    # The Russian leaders' turns; the columns astern turn where their leaders did.
    russian = [(at(13, 50), -22.5), (at(13, 58), 22.5), (at(14, 5), 22.5), (at(15, 0), -22.5)]
    orders = [
        # Mikasa alters to SW 56 degrees, as if to pass on opposite courses.
        (at(13, 44), group_order(classes, MAIN, "turn_in_succession", turn=-34)),
        # The turn in succession: every ship of the line puts her helm over where Mikasa
        # did, and the line comes round to east-north-east.
        (at(14, 2), group_order(classes, MAIN, "turn_in_succession", turn=-168.5)),
        # Togo works up to sixteen knots and bears away to the east, across the Russian head.
        (at(14, 20), group_order(classes, MAIN, "turn_accelerate", speed=16)),
        (at(14, 22), group_order(classes, MAIN, "turn_in_succession", turn=22.5)),
        # Then he holds the head of the Russian line on a parallel course.
        (at(14, 50), group_order(classes, MAIN, "turn_in_succession", turn=-45)),
        (at(15, 30), group_order(classes, MAIN, "turn_in_succession", turn=-22)),
        (at(15, 42), group_order(classes, MAIN, "turn_accelerate", speed=10)),
        # The light divisions circle round to the Russian rear.
        (at(14, 25), group_order(classes, "3rd Division", "turn_in_succession", turn=-70)),
        (at(14, 31), group_order(classes, "4th Division", "turn_in_succession", turn=-70)),
        (at(15, 5), group_order(classes, "3rd Division", "turn_in_succession", turn=-112)),
        (at(15, 11), group_order(classes, "4th Division", "turn_in_succession", turn=-112)),
        (at(15, 10), group_order(classes, "3rd Division", "turn_accelerate", speed=10)),
        (at(15, 16), group_order(classes, "4th Division", "turn_accelerate", speed=10)),
    ]
    delays = {"Knyaz Suvorov": 0, "Zhemchug": 0, "Oslyabya": 7, "Izumrud": 7, "Oleg": 20, "Svetlana": 20, "Almaz": 20,
              "6th Division": 0, "5th Division": 2}
    for when, turn in russian:
        for leader, minutes in delays.items():
            h, m = when[3], when[4] + minutes
            kind = "turn_in_succession" if leader.endswith("Division") else "turn_accelerate"
            order = (group_order(classes, leader, kind, turn=turn) if leader.endswith("Division")
                     else program_event(leader, kind, turn=turn))
            orders.append((at(h + m // 60, m % 60), order))


    description = (
        "27 May 1905, the afternoon of the main day action in the eastern channel of the "
        "Korea Strait, north of Okinoshima. All times are Japanese; the Russian accounts run "
        "about twenty minutes behind. Rozhestvensky's squadron steams for Vladivostok on N 23 E "
        "at nine knots in two columns: the 1st Armoured Division (Knyaz Suvorov, Imperator "
        "Aleksandr III, Borodino, Oryol) is moving up to lead the port column of Oslyabya, "
        "Sissoi Veliky, Navarin, Admiral Nakhimov and Nebogatov's four ships; the cruisers "
        "and scouts guard the rear, Zhemchug and Izumrud the flanks. Each Russian ship follows the ship "
        "ahead of her. Togo's twelve armoured ships, the 1st Division (Mikasa, Shikishima, "
        "Fuji, Asahi, Kasuga, Nisshin) ahead of the 2nd (Izumo, Azuma, Tokiwa, Yakumo, Asama, "
        "Iwate), cross ahead to the west at fifteen knots and at 13:44 alter to SW 56 as if to "
        "pass on opposite courses. At 14:02 they turn in succession to east-north-east, every "
        "ship where Mikasa turned, while Suvorov inclines two points to starboard; Togo then "
        "works up to sixteen knots and draws ahead across the Russian head. Dewa's and Uriu's "
        "light cruisers go round to the west and south to fall on the rear; Kataoka's and the "
        "younger Togo's shadow from the south-east. Try the other side of the turn: order the "
        "Russian columns to turn towards the Japanese line while it is bunched at the turning "
        "point, or hold the Japanese on their first course. Choices where the facts are "
        "thin: the positions are placed about the usual battle coordinate, some twenty miles "
        "north of Okinoshima (one account has the Russians south-west of the island at 13:45); "
        "the minute of the turn is taken as 14:02, when no source gives it; the Japanese "
        "orders after 14:22 and the Russians' return to N 23 E at 15:00 are a plausible reading "
        "of a confused afternoon, ending in a running fight on parallel courses, and no ship "
        "is disabled or sunk. The destroyers, torpedo boats, transports and Ural are left out.")
    write(ROOT, "data/tsushima.xml",
          header("Tsushima 1905", "Russia", "Japan", SHIP_FILES, "data/tsushima", begin,
                 at(19, 0), description))
    write(ROOT, "data/tsushima/ai.xml",
          ai_file(chain(FIRST) + chain(PORT) + chain(CRUISERS)))
    write(ROOT, "data/tsushima/events.xml", schedule(begin, start, orders))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the "Tsushima 1905" scenario into data/ (its chart comes from tools/make-chart).
Run from anywhere: python3 tools/scenarios/make_tsushima.py

All times are Japanese; the Russian accounts run about 20 minutes behind.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenario import (Chart, Moment, ai_file, chain, column, create_group, create_ship,
                      followers, header, program_event, schedule, ship_classes, state_event,
                      write)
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

# Where the Japanese line starts, from Suvorov: (bearing, miles).
JAPANESE_START = (36.0, 10.3)
# The minutes of Mikasa's alteration to SW 56 and of the turn in succession.
ALTER = (14, 2)
TURN = (14, 4)
# Minutes after Suvorov that each Russian leader (and the shadowing divisions) turns.
RUSSIAN_DELAYS = {"Knyaz Suvorov": 0, "Zhemchug": 0, "Oslyabya": 7, "Izumrud": 7, "Oleg": 10,
                  "Svetlana": 10, "Almaz": 10, "6th Division": 0, "5th Division": 2}
# Togo's orders after the turn: (minute, turn and/or speed): up to sixteen knots, down
# on the Russian head to the south-south-east, east across it, then north-east and north.
MAIN_ORDERS = [((14, 20), dict(speed=16)), ((14, 22), dict(turn=90)), ((14, 32), dict(turn=-67.5)),
               ((14, 50), dict(turn=-45)),
               ((15, 30), dict(turn=-22)), ((15, 42), dict(speed=10))]
# The Russian leaders' turns: (minute, turn in degrees).
RUSSIAN_TURNS = [((13, 50), -22.5), ((14, 12), 22.5), ((14, 20), 22.5), ((14, 24), 22.5),
                 ((14, 28), 22.5), ((15, 0), -67.5)]


def at(h, m, s=0):
    return DAY + (h, m, s)


# The moments the accounts fix, on the scenario's (Japanese) clock; a Russian time is
# taken twenty minutes later. tools/scenarios/check_history.py measures them.
SUVOROV = "Knyaz Suvorov"
HISTORY = [
    # 13:44 by the Russian clock Mikasa alters to SW 56 and crosses the Russian line of
    # advance diagonally at about 9,500 yards.
    Moment(at(14, 4), "range", SUVOROV, 8690, "Hale; Sarajkin for 13:44 RU", other="Mikasa",
           unit="m", what="Mikasa crosses the line of advance, range"),
    Moment(at(14, 4), "bearing", SUVOROV, 0.0, "Hale", other="Mikasa",
           what="Mikasa on Suvorov's line of advance, bearing"),
    # Suvorov opens fire at 8,500 yards while Mikasa is turning. The quoted minutes (14:08
    # JP, 13:49 RU) are not checked; the moment is taken at 14:06, when Mikasa is turning
    # and the range is the account's: from there the range cannot close to 6,500 yards in
    # the three minutes one account gives, so the reply comes five minutes after.
    Moment(at(14, 6), "turning", "Mikasa", True, "Hale", standing="unverified",
           what="Suvorov opens fire while Mikasa turns"),
    Moment(at(14, 6), "range", SUVOROV, 7800, "Hale; minute unverified", other="Mikasa",
           unit="m", standing="unverified", what="Suvorov opens fire, range"),
    # Mikasa replies at 6,500 yards, three ships round after her.
    Moment(at(14, 11), "round", "Mikasa", 4, "Hale", ships=MAIN_LINE,
           course=67.5, what="Mikasa replies: she and three more round"),
    Moment(at(14, 11), "range", SUVOROV, 5900, "Hale", other="Mikasa", unit="m",
           what="Mikasa replies, range"),
    # When Suvorov's steering fails: the Japanese line heads east at sixteen knots, two
    # cables apart, Mikasa seven points before Suvorov's port beam at 26 cables. No source
    # gives the minute; 14:36 lies inside the first forty minutes of the fire [neva].
    Moment(at(14, 36), "course", "Mikasa", 90.0, "Bibl-215",
           what="Suvorov's steering fails: Mikasa's course"),
    Moment(at(14, 36), "speed", "Mikasa", 16.0, "Bibl-215",
           what="Suvorov's steering fails: Mikasa's speed"),
    Moment(at(14, 36), "interval", "Shikishima", 2.0, "Bibl-215", other="Mikasa",
           what="Suvorov's steering fails: interval astern of Mikasa"),
    Moment(at(14, 36), "interval", "Iwate", 2.0, "Bibl-215", other="Asama",
           what="Suvorov's steering fails: interval at the rear"),
    Moment(at(14, 36), "bearing", SUVOROV, -1.0, "Bibl-215", other="Mikasa",
           what="Suvorov's steering fails: Mikasa 7 pts before port beam"),
    Moment(at(14, 36), "range", SUVOROV, 26.0, "Bibl-215", other="Mikasa", unit="cables",
           what="Suvorov's steering fails: range"),
]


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
    mx, my = chart.offset(sx, sy, *JAPANESE_START)
    start += column(chart, MAIN_LINE, mx, my, 270.0, MAIN_SPEED, "Japan", begin)
    # The 3rd and 4th Divisions, to the west some eleven miles north-north-east of Suvorov,
    # go south-south-west down the Russian port side to circle round to the rear.
    lx, ly = chart.offset(sx, sy, 20.0, 11.0)
    dx, dy = chart.offset(lx, ly, 270.0, 5.0)
    start += column(chart, DIVISIONS["3rd Division"], dx, dy, 205.0, 16.0, "Japan", begin)
    ex, ey = chart.offset(dx, dy, 205.0, -1.6)
    start += column(chart, DIVISIONS["4th Division"], ex, ey, 205.0, 16.0, "Japan", begin)
    # The 5th and 6th Divisions shadow from the south-east, on the Russian starboard quarter.
    fx, fy = chart.offset(tx, ty, RUSSIAN_COURSE + 90.0, 5.0)
    start += column(chart, DIVISIONS["6th Division"], fx, fy, RUSSIAN_COURSE, 10.0, "Japan", begin)
    gx, gy = chart.offset(fx, fy, RUSSIAN_COURSE, -1.6)
    start += column(chart, DIVISIONS["5th Division"], gx, gy, RUSSIAN_COURSE, 10.0, "Japan", begin)

    # The Russian leaders' turns; the columns astern turn where their leaders did.
    russian = [(at(*when), turn) for when, turn in RUSSIAN_TURNS]
    orders = [
        # Mikasa alters to SW 56 degrees, as if to pass on opposite courses.
        (at(*ALTER), group_order(classes, MAIN, "turn_in_succession", turn=-34)),
        # The turn in succession: every ship of the line puts her helm over where Mikasa
        # did, and the line comes round to east-north-east.
        (at(*TURN), group_order(classes, MAIN, "turn_in_succession", turn=-168.5)),
        # Togo works up to sixteen knots, bears down on the Russian head and steadies east
        # across it, then holds it on a parallel course.
    ] + [(at(*when), group_order(classes, MAIN, "turn_accelerate" if "speed" in values and
                                 "turn" not in values else "turn_in_succession", **values))
         for when, values in MAIN_ORDERS] + [
        # The light divisions circle round to the Russian rear.
        (at(14, 25), group_order(classes, "3rd Division", "turn_in_succession", turn=-70)),
        (at(14, 31), group_order(classes, "4th Division", "turn_in_succession", turn=-70)),
        (at(15, 5), group_order(classes, "3rd Division", "turn_in_succession", turn=-112)),
        (at(15, 11), group_order(classes, "4th Division", "turn_in_succession", turn=-112)),
        (at(15, 10), group_order(classes, "3rd Division", "turn_accelerate", speed=10)),
        (at(15, 16), group_order(classes, "4th Division", "turn_accelerate", speed=10)),
    ]
    for when, turn in russian:
        for leader, minutes in RUSSIAN_DELAYS.items():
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
        "Aleksandr III, Borodino, Oryol) has turned two points to port at 13:50 to lead the port "
        "column of Oslyabya, Sissoi Veliky, Navarin, Admiral Nakhimov and Nebogatov's four "
        "ships; the cruisers and scouts guard the rear, Zhemchug and Izumrud the flanks. Each "
        "Russian ship follows the ship ahead of her. Togo's twelve armoured ships, the 1st "
        "Division (Mikasa, Shikishima, Fuji, Asahi, Kasuga, Nisshin) ahead of the 2nd (Izumo, "
        "Azuma, Tokiwa, Yakumo, Asama, Iwate), cross ahead to the west at fifteen knots, at "
        "14:02 alter to SW 56 as if to pass on opposite courses, and at 14:04 turn in "
        "succession to east-north-east, every ship where Mikasa turned. The moments the "
        "accounts fix, and the scenario meets within a tenth of the range and a point of the "
        "bearing: at 14:04 (13:44 Russian) "
        "Mikasa is on Suvorov's line of advance at about "
        "9,500 yards; at 14:06 Suvorov opens fire while Mikasa is turning, at about 8,500 yards; at 14:11 Mikasa "
        "replies at about 6,500 yards with three more ships round; at 14:36 the Japanese line "
        "heads east at sixteen knots, two cables apart, Mikasa a point on Suvorov's port bow "
        "(seven points before the beam) at 26 cables. From 14:12 Suvorov turns to starboard "
        "two points at a time, and by 14:30 the Russians steer east; Togo bears "
        "down on their head to the south-south-east from 14:22 and steadies east at 14:32. "
        "Dewa's and Uriu's light cruisers go round to the west and south to fall on the rear; "
        "Kataoka's and the younger Togo's shadow from the south-east. Try the other side of "
        "the turn: order the Russian columns to turn towards the Japanese line while it is "
        "bunched at the turning point, or hold the Japanese on their first course. Choices "
        "where the facts are thin: the positions are placed about the usual battle "
        "coordinate, some twenty miles north of Okinoshima (one account has the Russians "
        "south-west of the island at 13:45); the minute of the turn, 14:04, is not checked "
        "against a source, and the first shot is taken at 14:06, not at the usual 14:08, "
        "for the range falls from 8,500 to 6,500 yards in five minutes here, not "
        "in the three that one account gives; Suvorov's steering is taken to fail at "
        "14:36, inside the first forty "
        "minutes of the fire, as no source gives the minute; the Russian turns after 14:12 "
        "(Rozhestvensky said four points), Togo's orders after 14:22 and the Russians' "
        "return to N 23 E at 15:00 are a plausible reading of a confused afternoon, ending "
        "in a running fight on parallel courses, and no ship is disabled or sunk. The "
        "destroyers, torpedo boats, transports and Ural are left out.")
    write(ROOT, "data/tsushima.xml",
          header("Tsushima 1905", "Russia", "Japan", SHIP_FILES, "data/tsushima", begin,
                 at(19, 0), description))
    write(ROOT, "data/tsushima/ai.xml",
          ai_file(chain(FIRST) + chain(PORT) + chain(CRUISERS)))
    write(ROOT, "data/tsushima/events.xml", schedule(begin, start, orders))


if __name__ == "__main__":
    main()

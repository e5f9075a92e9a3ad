#!/usr/bin/env python3
"""Writes the "Ulsan 1904" scenario into data/ (its chart comes from tools/make-chart).
Run from anywhere: python3 tools/scenarios/make_ulsan.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenario import (Chart, Moment, add_to_group, ai_file, column, create_group, group_order,
                      header, program_event, schedule, ship_classes, write)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DAY = (1904, 8, 14)
SHIP_FILES = ["common/russia.xml", "common/japan.xml"]

RUSSIAN = ["Rossia", "Gromoboi", "Rurik"]
KAMIMURA = ["Izumo", "Azuma", "Tokiwa", "Iwate"]
URIU = ["Naniwa", "Takachiho"]
GROUPS = {"Vladivostok Cruisers": RUSSIAN, "2nd Division": KAMIMURA, "Naniwa and Takachiho": URIU}

# Where Kamimura's line starts at 05:00, from Rossia: (bearing, miles).
KAMIMURA_START = (75.0, 7.05)


def at(h, m, s=0):
    return DAY + (h, m, s)


# The moments the accounts fix. tools/scenarios/check_history.py measures them.
HISTORY = [
    # At 05:20 the Japanese open fire first, at 8,500 yards; the range is taken from
    # Kamimura's flagship to Rurik, on whom the fire fell.
    Moment(at(5, 20), "range", "Izumo", 7800, "WP-U; tomstockton", other="Rurik", unit="m",
           what="the Japanese open fire, Izumo to Rurik"),
]


def main():
    chart = Chart(129.3, 34.8, 131.0, 36.6)
    classes = ship_classes(ROOT, SHIP_FILES)
    begin = at(5, 0)

    def order(group, kind, **values):
        return group_order(classes, group, GROUPS[group], kind, **values)

    start = "".join(create_group("AllShips", g, ships, "Japan" if g != "Vladivostok Cruisers"
                                 else "Russia") for g, ships in GROUPS.items())
    # Jessen's three cruisers in line ahead, steering south-south-west for the parallel of
    # Fusan at ten knots.
    rx, ry = 129.95, 35.12
    start += column(chart, RUSSIAN, rx, ry, 200.0, 10.0, "Russia", begin)
    # Kamimura to the east-north-east, the rising sun behind him, on a converging course.
    jx, jy = chart.offset(rx, ry, *KAMIMURA_START)
    start += column(chart, KAMIMURA, jx, jy, 230.0, 15.0, "Japan", begin)
    # Naniwa and Takachiho away to the south-west, off Fusan.
    nx, ny = 129.35, 34.88
    start += column(chart, URIU, nx, ny, 42.0, 7.0, "Japan", begin)

    orders = [
        # The Russians turn away; Kamimura holds on, then turns after them.
        (at(5, 30), order("Vladivostok Cruisers", "turn_in_succession", turn=70)),
        (at(5, 40), order("2nd Division", "turn_in_succession", turn=60)),
        (at(6, 0), order("Vladivostok Cruisers", "turn_in_succession", turn=60)),
        (at(6, 0), order("2nd Division", "turn_in_succession", turn=50)),
        (at(6, 30), order("Vladivostok Cruisers", "turn_in_succession", turn=30)),
        (at(6, 30), order("2nd Division", "turn_in_succession", turn=25)),
        (at(6, 40), order("2nd Division", "turn_accelerate", speed=9)),
        # Rurik, last in the line and the target of the Japanese fire, falls astern.
        (at(6, 50), add_to_group("Rurik", "AllShips")
         + program_event("Rurik", "turn_accelerate", turn=-30, speed=4)),
        # Naniwa and Takachiho come up to deal with her.
        (at(8, 50), order("Naniwa and Takachiho", "turn_in_succession", turn=-72)),
        (at(8, 53), order("Naniwa and Takachiho", "turn_accelerate", speed=4)),
        # Jessen gives Rurik up and makes for Vladivostok; Kamimura chases with running fire.
        (at(8, 30), order("Vladivostok Cruisers", "turn_accelerate", speed=15)),
        (at(8, 35), order("2nd Division", "turn_in_succession", turn=-5, speed=15)),
        # Kamimura breaks off and turns back for Fusan.
        (at(11, 15), order("2nd Division", "turn_in_succession", turn=165)),
    ]

    description = (
        "14 August 1904, off Ulsan in the Korea Strait. The Vladivostok cruisers Rossia, "
        "Gromoboi and Rurik under Jessen have come south to meet the squadron breaking out "
        "of Port Arthur; at dawn they run into Kamimura's armoured cruisers Izumo, Azuma, "
        "Tokiwa and Iwate, which had passed them in the night and now lie between them and "
        "home, the rising sun at their backs. At 05:20 the Japanese open fire at 8,500 "
        "yards, concentrating on Rurik at the rear: the moment the accounts fix, which the "
        "scenario meets within a tenth, taking the range from Izumo to Rurik. The Russians "
        "turn away to the west and "
        "north; Kamimura holds his course, then turns after them. Rurik, badly hit, falls "
        "astern, and Naniwa and Takachiho come up from Fusan to finish her; at 08:30 Jessen "
        "gives her up and makes for Vladivostok at fifteen knots with Kamimura in chase, "
        "until at 11:15 Kamimura breaks off and turns back. Try holding the Russian line "
        "together to cover Rurik, or pressing the chase past 11:15. Choices where the facts "
        "are thin: the times are those of the usual account; the positions are placed about "
        "the usual battle coordinate, some forty miles east of Fusan; the Russian turns, "
        "Rurik's course and her falling back at four knots, and the light cruisers' circling "
        "round her are a plausible reading; no ship is sunk.")
    write(ROOT, "data/ulsan.xml",
          header("Ulsan 1904", "Russia", "Japan", SHIP_FILES, "data/ulsan", begin, at(11, 30),
                 description))
    write(ROOT, "data/ulsan/ai.xml", ai_file([]))
    write(ROOT, "data/ulsan/events.xml", schedule(begin, start, orders))


if __name__ == "__main__":
    main()

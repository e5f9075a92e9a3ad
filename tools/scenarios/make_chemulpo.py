#!/usr/bin/env python3
"""Writes the "Chemulpo 1904" scenario into data/ (its chart comes from tools/make-chart).
Run from anywhere: python3 tools/scenarios/make_chemulpo.py

All times are Russian, from Varyag's log; the Japanese accounts run about 35 minutes ahead.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenario import (Chart, Moment, ai_file, column, create_group, group_order, header, schedule,
                      ship_classes, write)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DAY = (1904, 2, 9)
SHIP_FILES = ["common/russia.xml", "common/japan.xml"]

RUSSIAN = ["Varyag", "Korietz"]
URIU = ["Asama", "Naniwa", "Takachiho", "Chiyoda", "Akashi", "Niitaka"]
SQUADRON = "Uriu's Squadron"
RUDNEV = "Varyag and Korietz"

ANCHORAGE = (126.575, 37.445)  # off the town, among the neutral ships
CHANNEL = 206.8                # down the channel, leaving Yodolmi to starboard
SPEED = 9.0                    # over the ground, with the ebb
RETURN_TURN = 184.0


def at(h, m, s=0):
    return DAY + (h, m, s)


# The moments the accounts fix, on the scenario's (Russian) clock.
# tools/scenarios/check_history.py measures them.
HISTORY = [
    # Korietz follows one cable astern of Varyag down the channel.
    Moment(at(11, 30), "interval", "Korietz", 1.0, "steelonsand; MK", other="Varyag",
           what="Korietz one cable astern of Varyag"),
    # After about 45 minutes of fighting from 11:45 Varyag is back near the anchorage,
    # where the Japanese fire stops: within three cables of her berth.
    Moment(at(11, 45), "regained", "Varyag", 45.0, "PoK; steelonsand for 11:45",
           point=ANCHORAGE, within=0.3, what="Varyag regains the anchorage"),
]


def main():
    chart = Chart(126.2, 37.15, 126.7, 37.55)
    classes = ship_classes(ROOT, SHIP_FILES)
    begin = at(11, 20)

    def order(kind, **values):
        return group_order(classes, SQUADRON, URIU, kind, **values)

    def russian(kind, **values):
        return group_order(classes, RUDNEV, RUSSIAN, kind, **values)

    start = create_group("AllShips", RUDNEV, RUSSIAN, "Russia")
    start += create_group("AllShips", SQUADRON, URIU, "Japan")
    # Varyag weighs and heads for the sea, Korietz taking station one cable astern.
    start += column(chart, RUSSIAN, ANCHORAGE[0], ANCHORAGE[1], CHANNEL, SPEED, "Russia", begin,
                    spacing=0.1)
    # Uriu's cruisers in line across the fairway west of Yodolmi, steaming slowly north.
    start += column(chart, URIU, 126.46, 37.326, 0.0, 4.0, "Japan", begin)

    orders = [
        # Fire is opened; the Japanese line turns towards the mouth of the channel.
        (at(11, 45), order("turn_in_succession", turn=45)),
        (at(11, 50), order("turn_accelerate", speed=8)),
        # Badly hit off Yodolmi, Varyag turns back for the anchorage at ten knots.
        (at(11, 55), russian("turn_in_succession", turn=RETURN_TURN, speed=10)),
        # The Japanese follow her up the channel, and turn away short of the neutral ships.
        (at(12, 10), order("turn_in_succession", turn=-15)),
        (at(12, 25), order("turn_in_succession", turn=-180)),
    ]

    description = (
        "9 February 1904, the first day of the war, in the approaches to Chemulpo. All times "
        "are Russian, from Varyag's log; the Japanese accounts run about 35 minutes ahead. "
        "Told to leave the neutral harbour by noon or be attacked at anchor, Captain Rudnev "
        "weighs at 11:20 and takes the cruiser Varyag down the channel towards the sea, the "
        "gunboat Korietz following one cable astern. Rear-Admiral Uriu's squadron, the "
        "armoured cruiser Asama and the cruisers Naniwa, Takachiho, Chiyoda, Akashi and "
        "Niitaka, waits in line across the fairway west of Yodolmi island. Fire is opened at "
        "11:45 at some four miles. Off Yodolmi Varyag is badly hit, and at 11:55 she turns "
        "back for the anchorage at ten knots, followed up the channel until 12:25; the "
        "scenario ends at 12:35. The moments the accounts fix, and the scenario meets: "
        "Korietz one cable astern of Varyag down the channel, and Varyag back within three "
        "cables of her berth 45 minutes after the first shot, at 12:30. Both Russian ships "
        "were scuttled in the afternoon. Try to break through to the open sea: "
        "the fairway between the islands is nearly four miles wide, but the channel to it "
        "runs past Yodolmi. Choices where the facts are thin: the speed is taken as nine knots "
        "over the ground (seven through the water, with the current); the Japanese positions "
        "and their course after 11:45, the spot where Varyag turns and her turn of a "
        "little more than sixteen points, so that she comes back to her berth, are a "
        "plausible reading; the neutral ships, the aviso Chihaya and the torpedo boats are "
        "left out.")
    write(ROOT, "data/chemulpo.xml",
          header("Chemulpo 1904", "Russia", "Japan", SHIP_FILES, "data/chemulpo", begin,
                 at(12, 35), description))
    write(ROOT, "data/chemulpo/ai.xml", ai_file([]))
    write(ROOT, "data/chemulpo/events.xml", schedule(begin, start, orders))


if __name__ == "__main__":
    main()

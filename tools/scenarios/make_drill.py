#!/usr/bin/env python3
"""Writes the "Line ahead drill" scenario into data/: two columns of five ships on open
water, a turn in succession, a simultaneous turn, a speed change and a ship leaving
the line; and a column of four cruisers that keep station on their leader under
automatic control. Run from the repository root: python3 tools/scenarios/make_drill.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenario import (Chart, add_to_group, ai_file, chain, column, create_group, create_ship,
                      date_block, events_file, followers, header, program_event, ship_classes,
                      write)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DAY = (1905, 5, 20)


def at(h, m, s=0):
    return DAY + (h, m, s)


RUSSIAN = ["Knyaz Suvorov", "Imperator Aleksandr III", "Borodino", "Oryol", "Oslyabya"]
JAPANESE = ["Mikasa", "Shikishima", "Fuji", "Asahi", "Kasuga"]
CRUISERS = ["Izumo", "Azuma", "Tokiwa", "Yakumo"]
SHIP_FILES = ["common/russia.xml", "common/japan.xml"]


def main():
    # Open water east of Okinoshima: about 30 by 20 nautical miles.
    chart = Chart(130.0, 34.4, 130.6, 34.4 + 20.0 / 60.0)
    begin = at(10, 0)
    start = create_group("AllShips", "Russian Line", RUSSIAN, "Russia")
    start += create_group("AllShips", "Japanese Line", JAPANESE, "Japan")
    start += column(chart, RUSSIAN, 130.06, 34.495, 60.0, 9.0, "Russia", begin)
    start += column(chart, JAPANESE, 130.55, 34.70, 240.0, 10.0, "Japan", begin)
    classes = ship_classes(ROOT, SHIP_FILES)
    for name in CRUISERS:
        start += create_ship("AllShips", name, "Japan")
    start += followers(chart, CRUISERS, 130.58, 34.47, 270.0, 10.0, "Japan", begin, classes)[0]

    blocks = [
        date_block(begin, start),
        # The Russian line turns in succession to the east: each ship where the head turned.
        date_block(at(10, 20), program_event("Russian Line", "turn_in_succession", turn=30)),
        # The Japanese line turns together four points to starboard, ending in a line of
        # bearing.
        date_block(at(10, 30), program_event("Japanese Line", "turn_simultaneous", turn=45)),
        # Izumo zigzags the cruisers, first to the south-west, then to the north-west; her
        # followers keep station on her track.
        date_block(at(10, 40), program_event("Izumo", "turn_accelerate", turn=-30)),
        date_block(at(11, 20), program_event("Izumo", "turn_accelerate", turn=60)),
        # The Russian line works up to eleven knots.
        date_block(at(10, 50), program_event("Russian Line", "turn_accelerate", speed=11)),
        # Kasuga leaves the Japanese line and hauls off to the south-west.
        date_block(at(11, 5), add_to_group("Kasuga", "AllShips")
                   + program_event("Kasuga", "turn_accelerate", turn=-60, speed=14)),
    ]
    description = (
        "A training exercise, not a battle: two columns of five battleships steam in line "
        "ahead, about two cables apart, on open water east of Okinoshima. At 10:20 the "
        "Russian line turns two and a half points to starboard in succession, every ship "
        "putting her helm over where the flagship did; at 10:30 the Japanese line turns four "
        "points to starboard together and ends in a line of bearing; at 10:50 the Russian line works "
        "up to eleven knots; at 11:05 Kasuga leaves her line and hauls off to the south-west. Try "
        "ordering the lines yourself, or watch how a turn in succession keeps the column on "
        "one track while a simultaneous turn breaks it. To the south four armoured cruisers "
        "under Izumo steam west at ten knots; the other three follow the ship ahead under "
        "automatic control. At 10:40 Izumo turns to the south-west and at 11:20 to the "
        "north-west, and her followers come round on her track, each about a minute astern "
        "of the ship ahead.")
    write(ROOT, "data/drill.xml",
          header("Line ahead drill", "Russia", "Japan", SHIP_FILES, "data/drill", begin,
                 at(12, 0), description))
    write(ROOT, "data/drill/ai.xml",
          ai_file(chain(CRUISERS)))
    write(ROOT, "data/drill/map.xml", chart.xml())
    write(ROOT, "data/drill/events.xml", events_file(blocks))


if __name__ == "__main__":
    main()

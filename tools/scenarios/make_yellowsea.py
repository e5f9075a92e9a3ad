#!/usr/bin/env python3
"""Writes the "Yellow Sea 1904" scenario into data/ (its chart comes from tools/make-chart).
Run from anywhere: python3 tools/scenarios/make_yellowsea.py

All times are Russian ship time; the Japanese accounts run about an hour ahead.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenario import (Chart, Moment, ai_file, column, create_group, create_ship, group_order,
                      header, program_event, schedule, ship_classes, state_event, write)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DAY = (1904, 8, 10)
SHIP_FILES = ["common/russia.xml", "common/japan.xml"]

BATTLESHIPS = ["Tsesarevich", "Retvizan", "Pobeda", "Peresvet", "Sevastopol", "Poltava"]
CRUISERS = ["Askold", "Pallada", "Diana"]
DESTROYERS = ["Besshumny", "Besposhchadny", "Bestrashny", "Vlastny", "Grozovoi", "Burny"]
FIRST = ["Mikasa", "Asahi", "Fuji", "Shikishima", "Kasuga", "Nisshin"]
THIRD = ["Yakumo", "Kasagi", "Chitose", "Takasago"]
GROUPS = {"Russian Battleships": BATTLESHIPS, "Russian Cruisers": CRUISERS,
          "Russian Destroyers": DESTROYERS,
          "1st Division": FIRST, "3rd Division": THIRD}

SPEED = 13.0

# The minute the squadron turns to S 80 E.
S80E = (14, 40)
# Togo's line: where it starts from Tsesarevich (bearing, miles), its first course, and
# its orders (time, new course or None, new speed or None).
FIRST_START = (150.0, 6.0)
FIRST_COURSE = 235.0
FIRST_ORDERS = [((13, 34, 20), 120.0, 18.0), ((14, 35), 101.5, None), ((16, 10), 98.0, None),
                ((16, 42), None, 14.0)]


def at(h, m, s=0):
    return DAY + (h, m, s)


# The moments the accounts fix, on the scenario's (Russian) clock.
# tools/scenarios/check_history.py measures them.
HISTORY = [
    # After the first phase, when the firing stops at about 14:50, the 1st Division is
    # some 100 cables astern. "Astern" is a word, not a bearing: two points either way.
    Moment(at(14, 50), "range", "Poltava", 100.0, "Kolobov-10; Kolobov-9 for 14:50",
           other="Mikasa", unit="cables", what="after the first phase: Mikasa astern, range"),
    Moment(at(14, 50), "bearing", "Poltava", 16.0, "Kolobov-10", other="Mikasa", tolerance=2.0,
           what="after the first phase: Mikasa astern of Poltava"),
    # Then the Russians steer S 80 E for the Strait.
    Moment(at(15, 0), "course", "Tsesarevich", 100.0, "Kolobov-9",
           what="the squadron steers S 80 E"),
    # About 16:30 Poltava fires a ranging shot at Mikasa, abeam of her, at about 32 cables.
    Moment(at(16, 30), "range", "Poltava", 32.0, "Kolobov-10", other="Mikasa", unit="cables",
           what="Poltava's ranging shot at Mikasa, range"),
    Moment(at(16, 30), "bearing", "Poltava", 8.0, "Kolobov-10", other="Mikasa",
           what="Poltava's ranging shot: Mikasa abeam to starboard"),
]


def main():
    chart = Chart(121.0, 37.2, 123.8, 39.0)
    classes = ship_classes(ROOT, SHIP_FILES)
    begin = at(12, 25)

    def order(group, kind, **values):
        return group_order(classes, group, GROUPS[group], kind, **values)

    start = create_group("AllShips", "Russian Battleships", BATTLESHIPS, "Russia")
    start += create_group("AllShips", "Russian Destroyers", DESTROYERS, "Russia")
    start += create_group("AllShips", "Russian Cruisers", CRUISERS, "Russia")
    start += create_ship("AllShips", "Novik", "Russia")
    start += create_group("AllShips", "1st Division", FIRST, "Japan")
    start += create_group("AllShips", "3rd Division", THIRD, "Japan")

    # Some twenty-five miles south-east of Port Arthur, the line gradually turning east.
    tx, ty = 121.75, 38.45
    course = 100.0
    start += column(chart, BATTLESHIPS, tx, ty, course, SPEED, "Russia", begin)
    # The cruisers to port of the battleships, the destroyers further to port.
    ax, ay = chart.offset(tx, ty, course - 90.0, 0.8)
    ax, ay = chart.offset(ax, ay, course, -0.4)
    start += column(chart, CRUISERS, ax, ay, course, SPEED, "Russia", begin)
    nx, ny = chart.offset(ax, ay, course, 0.5)
    start += state_event("Novik", nx, ny, course, SPEED, begin, "Russia")
    dx, dy = chart.offset(tx, ty, course - 90.0, 1.6)
    start += column(chart, DESTROYERS, dx, dy, course, SPEED, "Russia", begin)

    # Togo's line stands across the Russian line of advance, some eight miles off.
    mx, my = chart.offset(tx, ty, *FIRST_START)
    start += column(chart, FIRST, mx, my, FIRST_COURSE, 14.0, "Japan", begin)
    # Dewa with Yakumo and the 3rd Division to the south of the Russians.
    yx, yy = chart.offset(tx, ty, 190.0, 15.0)
    start += column(chart, THIRD, yx, yy, 110.0, 14.0, "Japan", begin)

    orders = [
        # Tsesarevich turns four points to starboard, clear of the drifting mines ahead.
        (at(12, 30), order("Russian Battleships", "turn_in_succession", turn=45)),
        (at(12, 30), order("Russian Destroyers", "turn_in_succession", turn=45)),
        (at(12, 31), order("Russian Cruisers", "turn_in_succession", turn=45)),
        (at(12, 31), program_event("Novik", "turn_accelerate", turn=45)),
        (at(13, 50), order("3rd Division", "turn_in_succession", turn=35)),
        # The Russians steer S 80 E for the Korea Strait.
        (at(*S80E), order("Russian Battleships", "turn_in_succession", turn=-45)),
        (at(*S80E), order("Russian Destroyers", "turn_in_succession", turn=-45)),
        (at(S80E[0], S80E[1] + 2), order("Russian Cruisers", "turn_in_succession", turn=-45)),
        (at(S80E[0], S80E[1] + 2), program_event("Novik", "turn_accelerate", turn=-45)),
        (at(15, 5), order("3rd Division", "turn_in_succession", turn=-45)),
    ]
    # Togo's attempt to cross the T fails; he turns after the Russians and the stern chase
    # begins; he overtakes from the starboard quarter on a converging course, then runs
    # parallel.
    course = FIRST_COURSE
    for when, new_course, speed in FIRST_ORDERS:
        values = {}
        if new_course is not None:
            values["turn"] = (new_course - course + 180.0) % 360.0 - 180.0
            course = new_course
        if speed is not None:
            values["speed"] = speed
        kind = "turn_in_succession" if "turn" in values else "turn_accelerate"
        orders.append((at(*when), order("1st Division", kind, **values)))

    description = (
        "10 August 1904: the squadron at Port Arthur breaks out for Vladivostok and meets "
        "Togo in the Yellow Sea. All times are Russian ship time; the Japanese accounts run "
        "about an hour ahead. Vitgeft's six battleships (Tsesarevich, Retvizan, Pobeda, "
        "Peresvet, Sevastopol, Poltava) steam in line ahead at thirteen knots, the cruisers "
        "Askold, Pallada and Diana with Novik to port, the destroyers further to port. At "
        "12:30 Tsesarevich turns four points to starboard, clear of mines laid ahead. Togo's "
        "1st Division (Mikasa, Asahi, Fuji, Shikishima, Kasuga, Nisshin) tries to cross "
        "ahead, fails, and at 13:34 turns after the Russians at full speed; at 14:40 the "
        "Russians steer S 80 E for the Strait. The moments the accounts fix, and the scenario "
        "meets within a tenth of the range and a point of the bearing: at 14:50, after the "
        "first phase, the 1st Division is some 100 cables astern of the Russian line; at "
        "16:30 Togo, overtaking from the starboard quarter, has Mikasa abeam of Poltava at "
        "about 32 cables when Poltava fires her ranging shot. The scenario ends at 17:30, "
        "before the shell that killed Vitgeft and jammed Tsesarevich's helm: play on and see "
        "whether the Russians can hold their course to the south-east. Choices where the "
        "facts are thin: the start position, some twenty-five miles south-east of Port "
        "Arthur, is estimated; the order of Togo's line is the usual account; the turn to "
        "S 80 E is ordered at 14:40 so that the line is steady on it when the firing stops "
        "at about 14:50; \"astern\" is taken within two points of right astern of Poltava, "
        "as the account gives no bearing, and the gap is some 91 cables, within a tenth; "
        "Togo's courses and speeds between 13:34 and 16:42 are a plausible reading, and the "
        "chase needs his full eighteen knots to draw abeam by 16:30 against the Russians' "
        "thirteen; Dewa's cruisers stand in for the Japanese light forces, and Asama, the "
        "5th and 6th Divisions, Reshitelny and the torpedo boats are left out.")
    write(ROOT, "data/yellowsea.xml",
          header("Yellow Sea 1904", "Russia", "Japan", SHIP_FILES, "data/yellowsea", begin,
                 at(17, 30), description))
    write(ROOT, "data/yellowsea/ai.xml", ai_file([]))
    write(ROOT, "data/yellowsea/events.xml", schedule(begin, start, orders))


if __name__ == "__main__":
    main()

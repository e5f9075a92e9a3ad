#!/usr/bin/env python3
"""Runs a scenario headless and reports what a scenario maker must fix: track points on
land or off the chart, ships of different lines that pass closer than a limit, and ships
of one line (a group, or a chain of leaders and followers) that close up on each other.

    python3 tools/scenarios/check_tracks.py build/bin/data/tsushima.xml [--close 0.15]
        [--close-in-line 0.07] [--every 30] [--mode game|film]

Prints each fault once per ship (the first minute it happens) and exits 1 if any.
"""

import argparse
import csv
import io
import math
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenario import miles_per_minute  # noqa: E402

TEXT = re.compile(r"([NSEW])\s*(\d+)D\s*(\d+)M\s*([0-9.eE+-]+)S")


def angle(text):
    m = TEXT.match(text.strip())
    value = int(m.group(2)) + int(m.group(3)) / 60.0 + float(m.group(4)) / 3600.0
    return -value if m.group(1) in "SW" else value


def inside(x, y, polygon):
    result = False
    n = len(polygon)
    for i in range(n):
        x1, y1 = polygon[i]
        x2, y2 = polygon[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            result = not result
    return result


def lines_of(home, header):
    """Ship name -> the name of her line: the groups of the events file, joined by the
    leader-follower chains of the AI file."""
    parent = {}

    def root(name):
        while parent.get(name, name) != name:
            name = parent[name]
        return name

    def join(a, b):
        parent.setdefault(a, a)
        parent.setdefault(b, b)
        parent[root(a)] = root(b)

    events = header.findtext("EventsFileName")
    if events:
        for ships in ET.parse(os.path.join(home, events)).getroot().iter("Ships"):
            names = [s.get("Name") for s in ships.iter("Ship")]
            for name in names:
                join(name, "group " + ships.get("Name"))
    ai = header.findtext("AIFileName")
    if ai:
        for link in ET.parse(os.path.join(home, ai)).getroot().iter("AI"):
            join(link.get("Pursuier"), link.get("Evader"))
    return {name: root(name) for name in parent}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("header")
    parser.add_argument("--close", type=float, default=0.15, help="nautical miles")
    # Ships of one line are two cables apart (one, for a few), a little less in a turn.
    parser.add_argument("--close-in-line", type=float, default=0.07, help="nautical miles")
    parser.add_argument("--every", type=float, default=30.0, help="seconds")
    parser.add_argument("--mode", default="game")
    parser.add_argument("--sim", default=None)
    args = parser.parse_args()

    home = os.path.dirname(os.path.dirname(os.path.abspath(args.header)))
    sim = args.sim or os.path.join(home, "mernav-sim")
    header = ET.parse(args.header).getroot()
    line = lines_of(home, header)
    chart = ET.parse(os.path.join(home, header.findtext("MapFileName"))).getroot()
    geometry = chart.find("Geometry")
    west = angle(geometry.find("BottomLeft").get("X"))
    south = angle(geometry.find("BottomLeft").get("Y"))
    east = angle(geometry.find("TopRight").get("X"))
    north = angle(geometry.find("TopRight").get("Y"))
    islands = []
    for island in chart.iter("Island"):
        points = [(angle(p.get("X")), angle(p.get("Y"))) for p in island.iter("Point")]
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        islands.append(((min(xs), max(xs), min(ys), max(ys)), points))

    run = subprocess.run([sim, args.header, "--mode", args.mode, "--every", str(args.every)],
                         capture_output=True, text=True)
    if run.returncode != 0 or run.stderr.strip():
        print(run.stderr.strip())
    rows = list(csv.DictReader(io.StringIO(run.stdout)))
    m0 = miles_per_minute(0.0) * 60.0
    mx = m0 * miles_per_minute(south)

    faults = 0
    reported = set()

    def report(key, text):
        nonlocal faults
        if key not in reported:
            reported.add(key)
            faults += 1
            print(text)

    by_time = {}
    for r in rows:
        x, y = float(r["lon"]), float(r["lat"])
        by_time.setdefault(r["time"], []).append((r["ship"], x, y))
        if not (west <= x <= east and south <= y <= north):
            report(("off", r["ship"]), "%s %s leaves the chart at %.4f %.4f"
                   % (r["time"], r["ship"], x, y))
        for (x0, x1, y0, y1), polygon in islands:
            if x0 <= x <= x1 and y0 <= y <= y1 and inside(x, y, polygon):
                report(("land", r["ship"]), "%s %s is on land at %.4f %.4f"
                       % (r["time"], r["ship"], x, y))
    for time, ships in by_time.items():
        for i in range(len(ships)):
            for j in range(i + 1, len(ships)):
                a, b = ships[i], ships[j]
                d = math.hypot((a[1] - b[1]) * mx, (a[2] - b[2]) * m0)
                same = a[0] in line and line.get(a[0]) == line.get(b[0])
                if d < (args.close_in_line if same else args.close):
                    report(("close", a[0], b[0]), "%s %s and %s are %.3f nm apart"
                           % (time, a[0], b[0], d))
    print("%d track points, %d faults" % (len(rows), faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

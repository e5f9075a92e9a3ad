#!/usr/bin/env python3
"""Runs a historical scenario headless and sets it against the moments the accounts fix:
the table HISTORY in the scenario's maker (tools/scenarios/make_NAME.py).

    python3 tools/scenarios/check_history.py build/bin/data/tsushima.xml [--every 10]
    python3 tools/scenarios/check_history.py tsushima        (the build's copy)

Prints for each moment what the account says, what the scenario gives and the
difference; exits 1 when any moment is off by more than its tolerance, 2 when the
scenario cannot be run or measured.
"""

import argparse
import csv
import datetime
import importlib
import math
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from check_tracks import angle  # noqa: E402
from scenario import POINT, miles_per_minute  # noqa: E402

CABLE = 0.1  # nautical miles; the accounts' cable of about 185 m
METRE = 1.0 / 1852.0


class Failure(Exception):
    pass


def stamp(when):
    return datetime.datetime(*when)


def read_tracks(path):
    """(time, ship) -> (lon, lat, course, speed, turning)."""
    tracks = {}
    with open(path, newline="", encoding="utf-8") as f:
        for r in csv.DictReader(f):
            t = datetime.datetime.fromisoformat(r["time"].rstrip("Z").split("+")[0])
            tracks[(t, r["ship"])] = (float(r["lon"]), float(r["lat"]), float(r["course_deg"]),
                                      float(r["speed_kn"]), float(r["turn_radius_nm"]) > 0)
    return tracks


def signed(degrees):
    """An angle folded into (-180, 180]."""
    d = math.fmod(degrees, 360.0)
    if d > 180.0:
        d -= 360.0
    if d <= -180.0:
        d += 360.0
    return d


class Measurer:
    def __init__(self, tracks, south):
        self.tracks = tracks
        # The program's own frame (MSeaMap::distance).
        self.mx = 60.0 * miles_per_minute(south)
        self.my = 60.0 * miles_per_minute(0.0)
        self.times = sorted(set(t for t, _ in tracks))

    def state(self, t, ship):
        s = self.tracks.get((t, ship))
        if s is None:
            raise Failure("no track of %s at %s" % (ship, t.strftime("%H:%M:%S")))
        return s

    def vector(self, t, a, b):
        sa, sb = self.state(t, a), self.state(t, b)
        return (sb[0] - sa[0]) * self.mx, (sb[1] - sa[1]) * self.my

    def miles(self, t, a, b):
        return math.hypot(*self.vector(t, a, b))

    def measure(self, m):
        """What the scenario gives for the moment, and its difference from the account."""
        t = stamp(m.when)
        if m.measure in ("range", "interval"):
            miles = self.miles(t, m.ship, m.other)
            unit = m.unit or "cables"
            value = miles / (CABLE if unit == "cables" else METRE)
            return value, value - m.value
        if m.measure == "bearing":
            dx, dy = self.vector(t, m.ship, m.other)
            true = math.degrees(math.atan2(dx, dy))
            value = signed(true - self.state(t, m.ship)[2]) / POINT
            return value, signed((value - m.value) * POINT) / POINT
        if m.measure == "course":
            value = self.state(t, m.ship)[2]
            return value, signed(value - m.value)
        if m.measure == "speed":
            value = self.state(t, m.ship)[3]
            return value, value - m.value
        if m.measure == "turning":
            value = self.state(t, m.ship)[4]
            return value, 0 if value == m.value else 1
        if m.measure == "round":
            value = 0
            for ship in m.ships:
                s = self.state(t, ship)
                if not s[4] and abs(signed(s[2] - m.course)) < 0.5:
                    value += 1
            return value, value - m.value
        if m.measure == "regained":
            px, py = m.point
            for u in self.times:
                if u < t:
                    continue
                s = self.state(u, m.ship)
                if math.hypot((s[0] - px) * self.mx, (s[1] - py) * self.my) <= m.within:
                    value = (u - t).total_seconds() / 60.0
                    return value, value - m.value
            return None, None
        raise Failure("unknown measure '%s'" % m.measure)


def unit_of(m):
    return {"range": m.unit or "cables", "interval": "cables", "bearing": "points",
            "course": "deg", "speed": "kn", "round": "ships", "regained": "min",
            "turning": ""}[m.measure]


def shown(m, value):
    if value is None:
        return "never"
    if m.measure == "turning":
        return "turning" if value else "steady"
    if m.measure == "round":
        return "%d" % value
    if m.measure == "bearing":
        return "%+.2f" % value
    if m.measure == "range" and (m.unit == "m"):
        return "%.0f" % value
    return "%.1f" % value


def scenario_path(argument):
    if os.path.exists(argument):
        return os.path.abspath(argument)
    name = argument[:-4] if argument.endswith(".xml") else argument
    path = os.path.join(HERE, "..", "..", "build", "bin", "data", name + ".xml")
    if not os.path.exists(path):
        raise Failure("%s: no such scenario file, nor %s" % (argument, os.path.abspath(path)))
    return os.path.abspath(path)


def history_of(header):
    name = os.path.splitext(os.path.basename(header))[0]
    try:
        maker = importlib.import_module("make_" + name)
    except ImportError:
        raise Failure("%s: no maker tools/scenarios/make_%s.py" % (header, name))
    table = getattr(maker, "HISTORY", None)
    if not table:
        raise Failure("%s: make_%s.py has no table HISTORY of fixed moments" % (header, name))
    return table


def run(header, sim, every):
    root = ET.parse(header).getroot()
    home = os.path.dirname(os.path.dirname(header))
    chart = ET.parse(os.path.join(home, root.findtext("MapFileName"))).getroot()
    south = angle(chart.find("Geometry").find("BottomLeft").get("Y"))
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "tracks.csv")
        done = subprocess.run([sim, header, "--mode", "game", "--every", str(every),
                               "--out", out], capture_output=True, text=True)
        if done.returncode != 0:
            raise Failure("%s: mernav-sim failed with status %d: %s"
                          % (header, done.returncode, done.stderr.strip()))
        if done.stderr.strip():
            print(done.stderr.strip())
        return Measurer(read_tracks(out), south)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("scenario", help="a header file, or a scenario name such as tsushima")
    parser.add_argument("--every", type=float, default=10.0, help="seconds between samples")
    parser.add_argument("--sim", default=None, help="mernav-sim (default: beside data/)")
    args = parser.parse_args()
    try:
        header = scenario_path(args.scenario)
        table = history_of(header)
        sim = args.sim or os.path.join(os.path.dirname(os.path.dirname(header)), "mernav-sim")
        measurer = run(header, sim, args.every)
        print("%s: %d fixed moments" % (os.path.basename(header), len(table)))
        print("%-5s %9s %9s %8s %7s %-6s %-3s  %s"
              % ("time", "account", "scenario", "diff", "tol", "unit", "", "moment [source]"))
        off = 0
        for m in table:
            value, difference = measurer.measure(m)
            bad = difference is None or abs(difference) > m.tolerance + 1e-9
            off += bad
            if difference is None or m.measure == "turning":
                diff = ""
            elif m.measure == "bearing":
                diff = "%+.2f" % difference
            else:
                diff = "%+.0f" % difference if m.unit == "m" else "%+.1f" % difference
            tol = ("%.2f" % m.tolerance if m.measure == "bearing" else
                   "%.0f" % m.tolerance if m.unit == "m" else "%.1f" % m.tolerance)
            print("%02d:%02d %9s %9s %8s %7s %-6s %-3s  %s [%s]%s"
                  % (m.when[3], m.when[4], shown(m, m.value), shown(m, value), diff, tol,
                     unit_of(m), "OFF" if bad else "ok", m.what, m.source,
                     (" [%s]" % m.standing) if m.standing else ""))
        print("%d of %d moments off" % (off, len(table)))
        return 1 if off else 0
    except (Failure, OSError, ET.ParseError) as e:
        print(str(e), file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())

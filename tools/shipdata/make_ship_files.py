#!/usr/bin/env python3
"""Generate the shipped ship-class files common/russia.xml and common/japan.xml.

The sources are tools/shipdata/russia.csv and tools/shipdata/japan.csv, one row per
ship with the columns

    name, group, vessel_type, length_m, beam_m, speed_kn, size_hint, source

(size_hint is the normal displacement in tonnes; source holds the references).

Usage, from the repository root:

    python3 tools/shipdata/make_ship_files.py           # (re)write both XML files
    python3 tools/shipdata/make_ship_files.py --check   # only compare, exit 1 on a difference

Only the Python 3 standard library is used. The output is deterministic: ships and
groups keep the order of their first appearance in the CSV.

How a row's "group" text becomes a place in the tree:
- "<squadron> / <division>" gives two levels, text without " / " one level;
- parenthesised remarks, the trailing " - <battle>" tag, and what follows a ";"
  (the ship's place in other battles) are dropped, as is a trailing
  " at <battle>"; "DD Div"/"DD Division" is spelt "Destroyer Division" and every
  word starts with a capital letter;
- a remark "attached to <group>" or "joined <group>" moves the ship into that
  group when exactly one division of that name fought in the same battle;
  otherwise the ship stays in its squadron;
- a remark "<n> DD Div at Tsushima" moves a destroyer into that destroyer
  division, so that the ships of one file are arranged by their Tsushima
  divisions, as the rows "X at Tsushima; Y at Yellow Sea" already are;
- a division is named "<division> (<squadron>)", because the program rejects any
  name that occurs twice in its tree (both files together, and also the groups
  of a scenario, whose natural names are the bare division names).
The script stops with an error on anything it cannot place unambiguously.
"""

import csv
import re
import sys
import xml.etree.ElementTree as ET
from decimal import Decimal, InvalidOperation, ROUND_HALF_UP
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
CSV_DIR = Path("tools/shipdata")
SCRIPT = Path("tools/shipdata/make_ship_files.py")
OUT_DIR = Path("common")

# (file stem, root group name)
NAVIES = (
    ("russia", "Imperial Russian Navy"),
    ("japan", "Imperial Japanese Navy"),
)

COLUMNS = ["name", "group", "vessel_type", "length_m", "beam_m", "speed_kn",
           "size_hint", "source"]

VESSEL_TYPES = ("Battleship", "CoastDefenseBattleship", "ArmoredCruiser",
                "ProtectedCruiser", "UnprotectedCruiser", "GunBoat", "Destroyer",
                "TorpedoBoat")

# Names the program itself gives to groups of its tree.
RESERVED_NAMES = ("AllShips", "ShipsDb", "Ships Database")

BATTLES = ("Tsushima", "Yellow Sea", "Ulsan", "Chemulpo")

TONNES_PER_SIZE = Decimal(250)

# Plausible ranges for warships of 1880-1905 (inclusive).
RANGES = {
    "length_m": (Decimal(20), Decimal(200)),
    "beam_m": (Decimal(3), Decimal(30)),
    "speed_kn": (Decimal(8), Decimal(35)),
    "size_hint": (Decimal(50), Decimal(20000)),
}
LENGTH_TO_BEAM = (Decimal(3), Decimal(14))

PAREN = re.compile(r"\s*\(([^()]*)\)")
ATTACH = re.compile(r"^(?:attached to|joined)\s+(.+)$")
TSUSHIMA_DD = re.compile(r"\b(\d+(?:st|nd|rd|th)) DD Div(?:ision)? at Tsushima\b")
AT_BATTLE = re.compile(r"^(.*\S) at (?:%s)$" % "|".join(map(re.escape, BATTLES)))
DD_DIV = re.compile(r"\bDD Div(?:ision)?\b")


class DataError(Exception):
    pass


def fail(where, message):
    raise DataError("%s: %s" % (where, message))


def parse_number(where, column, text):
    text = (text or "").strip()
    if not text:
        fail(where, "column %s is empty" % column)
    try:
        value = Decimal(text)
    except InvalidOperation:
        fail(where, "column %s is not a number: %r" % (column, text))
    if not value.is_finite():
        fail(where, "column %s is not a finite number: %r" % (column, text))
    low, high = RANGES[column]
    if not low <= value <= high:
        fail(where, "column %s = %s is outside the plausible range %s to %s"
             % (column, text, low, high))
    return value


def plain(value):
    """A decimal as plain text without exponent or trailing zeros."""
    if value == value.to_integral_value():
        return str(int(value))
    return format(value.normalize(), "f")


def capitalise(text):
    return " ".join(w[:1].upper() + w[1:] for w in text.split())


def clean_group_part(where, text):
    """Returns (readable name, remarks, battles named in the tag)."""
    remarks = PAREN.findall(text)
    text = PAREN.sub("", text)
    if "(" in text or ")" in text:
        fail(where, "unbalanced parentheses in group %r" % text)
    tag = ""
    if " - " in text:
        text, tag = text.split(" - ", 1)
    text = text.split(";", 1)[0].strip()
    match = AT_BATTLE.match(text)
    if match:
        tag = tag or text[len(match.group(1)):]
        text = match.group(1)
    text = capitalise(DD_DIV.sub("Destroyer Division", text))
    if not text:
        fail(where, "empty group name")
    battles = {b for b in BATTLES if b in tag}
    return text, [r.strip() for r in remarks], battles


def read_rows(stem):
    path = CSV_DIR / (stem + ".csv")
    with open(REPO / path, newline="", encoding="utf-8") as f:
        reader = csv.reader(f)
        header = next(reader, None)
        if header != COLUMNS:
            fail(path, "header is %r, expected %r" % (header, COLUMNS))
        rows = []
        for line_no, fields in enumerate(reader, start=2):
            where = "%s:%d" % (path, line_no)
            if not any(x.strip() for x in fields):
                continue
            if len(fields) != len(COLUMNS):
                fail(where, "%d fields, expected %d" % (len(fields), len(COLUMNS)))
            row = dict(zip(COLUMNS, fields))
            row["where"] = where
            rows.append(row)
    if not rows:
        fail(path, "no ships")
    return path, rows


def build_ship(row):
    where = row["where"]
    name = row["name"].strip()
    if not name or name != row["name"]:
        fail(where, "empty name or name with surrounding blanks: %r" % row["name"])
    vtype = row["vessel_type"].strip()
    if vtype not in VESSEL_TYPES:
        fail(where, "vessel_type %r is not one of %s" % (vtype, ", ".join(VESSEL_TYPES)))
    length = parse_number(where, "length_m", row["length_m"])
    beam = parse_number(where, "beam_m", row["beam_m"])
    speed = parse_number(where, "speed_kn", row["speed_kn"])
    tonnes = parse_number(where, "size_hint", row["size_hint"])
    low, high = LENGTH_TO_BEAM
    if not low <= length / beam <= high:
        fail(where, "length/beam = %.1f is implausible" % (length / beam))
    if not row["source"].strip():
        fail(where, "no source given")
    size = max(1, int((tonnes / TONNES_PER_SIZE).quantize(Decimal(1), ROUND_HALF_UP)))
    return {
        "Name": name,
        "VesselType": vtype,
        "Size": str(size),
        "Length": plain(length),
        "Width": plain(beam),
        "Speed": plain(speed),
    }


def place_rows(rows, notes):
    """Returns [(squadron, division or None, ship attributes)] in CSV order."""
    parsed = []
    for row in rows:
        where = row["where"]
        parts = row["group"].split(" / ")
        if len(parts) > 2:
            fail(where, "more than one ' / ' in group %r" % row["group"])
        squadron, remarks, battles = clean_group_part(where, parts[0])
        division = None
        if len(parts) == 2:
            if remarks:
                fail(where, "remark on the squadron part of %r" % row["group"])
            division, remarks, battles = clean_group_part(where, parts[1])
        parsed.append((row, squadron, division, remarks, battles))

    # Which divisions fought in which battle, for resolving attachments.
    division_battles = {}
    for row, squadron, division, remarks, battles in parsed:
        if division is not None:
            division_battles.setdefault((squadron, division), set()).update(battles)

    placed = []
    for row, squadron, division, remarks, battles in parsed:
        where = row["where"]
        ship = build_ship(row)
        for remark in remarks:
            attach = ATTACH.match(remark)
            tsushima = TSUSHIMA_DD.search(remark)
            if attach:
                target = capitalise(attach.group(1).strip())
                found = [key for key, fought in division_battles.items()
                         if key[1] == target and (not battles or battles & fought)]
                if len(found) == 1:
                    notes.append("%s: %s (%r) placed into %s / %s"
                                 % (where, ship["Name"], remark, *found[0]))
                    squadron, division = found[0]
                else:
                    notes.append("%s: %s (%r) names no single group; left in %s"
                                 % (where, ship["Name"], remark, squadron))
            elif tsushima:
                target = "%s Destroyer Division" % tsushima.group(1)
                if division != target:
                    notes.append("%s: %s placed into its Tsushima division %s / %s"
                                 " (group column: %r)"
                                 % (where, ship["Name"], squadron, target, row["group"]))
                division = target
        placed.append((squadron, division, ship))
    return placed


def build_tree(root_name, placed):
    """Nested dicts {"name", "children"}; a ship is a dict with "Name" etc."""
    root = {"name": root_name, "children": []}
    squadrons = {}
    divisions = {}
    for squadron, division, ship in placed:
        node = squadrons.get(squadron)
        if node is None:
            node = squadrons[squadron] = {"name": squadron, "children": []}
            root["children"].append(node)
        if division is not None:
            key = (squadron, division)
            sub = divisions.get(key)
            if sub is None:
                sub = divisions[key] = {"name": "%s (%s)" % (division, squadron),
                                        "children": []}
                node["children"].append(sub)
            node = sub
        node["children"].append(ship)
    return root


def walk(node, depth=0):
    """Yields (depth, node) in document order."""
    yield depth, node
    for child in node.get("children", ()):
        yield from walk(child, depth + 1)


def is_group(node):
    return "children" in node


def xml_attr(value):
    return (value.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def header_comment(stem):
    lines = [
        "Generated from %s by %s; do not edit by hand:"
        % (CSV_DIR / (stem + ".csv"), SCRIPT),
        "change the CSV and run \"python3 %s\" from the repository root." % SCRIPT,
        "The facts (length, beam, speed, normal displacement) come from the",
        "published references given for each ship in the CSV's source column.",
        "Length and Width are metres (overall, waterline or between perpendiculars,",
        "as the source notes say), Speed is knots, Size is the normal displacement",
        "in tonnes divided by 250 and rounded (at least 1). Ships are grouped by",
        "squadron and division.",
    ]
    text = "\n".join("  " + line for line in lines)
    if "--" in text:
        raise DataError("the header comment must not contain '--'")
    return "<!--\n%s\n-->" % text


def render(stem, root):
    out = ["<?xml version='1.0' encoding='UTF-8'?>", header_comment(stem)]

    def emit(node, depth):
        pad = "  " * depth
        if is_group(node):
            out.append('%s<Ships Name="%s">' % (pad, xml_attr(node["name"])))
            for child in node["children"]:
                emit(child, depth + 1)
            out.append("%s</Ships>" % pad)
        else:
            attrs = " ".join('%s="%s"' % (k, xml_attr(node[k]))
                             for k in ("Name", "VesselType", "Size", "Length",
                                       "Width", "Speed"))
            out.append("%s<Ship %s/>" % (pad, attrs))

    emit(root, 0)
    return "\n".join(out) + "\n"


def verify_xml(path, text, root):
    """Reads the produced text back and compares it with the tree."""
    parsed = ET.fromstring(text.encode("utf-8"))
    expected = [(d, n.get("name", n.get("Name"))) for d, n in walk(root)]

    def walk_xml(el, depth=0):
        yield depth, el
        for child in el:
            yield from walk_xml(child, depth + 1)

    got = [(d, e.get("Name")) for d, e in walk_xml(parsed)]
    if got != expected:
        raise DataError("%s: the written XML does not read back as built" % path)
    for _, el in walk_xml(parsed):
        if el.tag not in ("Ships", "Ship"):
            raise DataError("%s: unexpected element %s" % (path, el.tag))
        if el.tag == "Ship" and "TurnRadius" in el.attrib:
            raise DataError("%s: TurnRadius must not be written" % path)


def check_unique(files):
    """Every Name of both files together (and the program's own group names)
    must occur once; letter case is ignored to be safe."""
    seen = {}
    for name in RESERVED_NAMES:
        seen[name.casefold()] = (name, "the program's own tree", None)
    problems = []
    for path, root in files:
        for _, node in walk(root):
            kind = "group" if is_group(node) else "ship"
            name = node["name"] if kind == "group" else node["Name"]
            key = name.casefold()
            if key in seen:
                other, other_path, other_kind = seen[key]
                if kind == "ship" and other_kind == "ship":
                    problems.append("ship name %r occurs twice (%s and %s); the CSV"
                                    " must name them apart" % (name, other_path, path))
                else:
                    problems.append("name %r (%s in %s) clashes with %r (%s in %s)"
                                    % (name, kind, path, other, other_kind or "group",
                                       other_path))
            else:
                seen[key] = (name, path, kind)
    if problems:
        raise DataError("names are not unique:\n  " + "\n  ".join(problems))


def main(argv):
    check_only = argv[1:] == ["--check"]
    if argv[1:] and not check_only:
        print("usage: %s [--check]" % argv[0], file=sys.stderr)
        return 2
    notes = []
    built = []
    for stem, root_name in NAVIES:
        csv_path, rows = read_rows(stem)
        root = build_tree(root_name, place_rows(rows, notes))
        out_path = OUT_DIR / (stem + ".xml")
        text = render(stem, root)
        verify_xml(out_path, text, root)
        built.append((out_path, root, text))
    check_unique([(path, root) for path, root, _ in built])

    for note in notes:
        print("note: " + note)
    different = []
    for path, root, text in built:
        nodes = [n for _, n in walk(root)]
        ships = sum(1 for n in nodes if not is_group(n))
        groups = sum(1 for n in nodes if is_group(n)) - 1
        full = REPO / path
        data = text.encode("utf-8")
        current = full.read_bytes() if full.exists() else None
        if check_only:
            state = "up to date" if current == data else "DIFFERS"
            if current != data:
                different.append(path)
        else:
            if current != data:
                full.parent.mkdir(parents=True, exist_ok=True)
                full.write_bytes(data)
                state = "written"
            else:
                state = "unchanged"
        print("%s: %d ships, %d groups below the root (%s)" % (path, ships, groups, state))
    if different:
        print("not reproduced: " + ", ".join(map(str, different)), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except DataError as error:
        print("error: %s" % error, file=sys.stderr)
        sys.exit(1)

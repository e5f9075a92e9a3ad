"""Small helpers to write shipped scenarios: header, chart and events file.

Orders scheduled for later are written as "SavedUser" events, as a battle saved with
them still pending would hold them; a group order of that kind hands its member
orders out when it runs, where a "Player" one expects them in the record already.

Positions follow the program's own frame: a distance of d nautical miles along a
course moves d / (m0 * 60) degrees of latitude north-south and
d / (m0 * 60 * m(lat0)) degrees of longitude east-west, m(lat) being the nautical
miles in a minute of longitude at a latitude and lat0 the chart's bottom edge.
"""

import math
import os
import xml.sax.saxutils as su

PI = 3.1415926535


def miles_per_minute(latitude):
    return math.cos(latitude * PI / 180.0) * 6378000.0 * PI * 2.0 / (1852.0 * 21600.0)


def coordinate(value, positive, negative):
    # Whole thousandths of an arc second first, so no part rounds up to 60.
    letter = positive if value >= 0 else negative
    total = int(round(abs(value) * 3600000.0))
    degrees, rest = divmod(total, 3600000)
    minutes, rest = divmod(rest, 60000)
    return "%s %dD %dM %sS" % (letter, degrees, minutes, "%.10g" % (rest / 1000.0))


def lon(value):
    return coordinate(value, "E", "W")


def lat(value):
    return coordinate(value, "N", "S")


def date_attrs(y, mo, d, h, mi, s=0):
    text = 'Y="%d" M="%d" D="%d" h="%d" m="%d"' % (y, mo, d, h, mi)
    if s:
        text += ' s="%d"' % s
    return text


class Chart:
    def __init__(self, west, south, east, north):
        self.west, self.south, self.east, self.north = west, south, east, north

    def offset(self, x, y, course_deg, miles):
        """The point `miles` along `course_deg` from (x, y); negative miles go astern."""
        c = course_deg * PI / 180.0
        m0 = miles_per_minute(0.0)
        dy = miles * math.cos(c) / (m0 * 60.0)
        dx = miles * math.sin(c) / (m0 * 60.0 * miles_per_minute(self.south))
        return x + dx, y + dy

    def xml(self):
        return ("<?xml version='1.0' encoding='UTF-8'?>\n<Map>\n  <Geometry>\n"
                '    <BottomLeft X="%s" Y="%s"/>\n    <TopRight X="%s" Y="%s"/>\n'
                "  </Geometry>\n</Map>\n" % (lon(self.west), lat(self.south), lon(self.east),
                                             lat(self.north)))


def state_event(name, x, y, course, speed, when, side):
    return ('    <Object Name=%s>\n      <Event Flags="Player" Type="State">\n'
            '        <State Side=%s>\n'
            '          <Program Type="turn_accelerate" X="%s" Y="%s" Course="%s" Speed="%s"'
            ' TurnAngle="0"/>\n'
            '          <T0 %s/>\n        </State>\n      </Event>\n    </Object>\n'
            % (su.quoteattr(name), su.quoteattr(side), lon(x), lat(y), ("%.6g" % course),
               ("%.6g" % speed), date_attrs(*when)))


def create_ship(parent, ship, side):
    """Moves one ship of the ships files straight into `parent`, without a group."""
    return ('    <Object Name=%s>\n      <Event Flags="Player" Type="CreateGroup" Side=%s>\n'
            '        <Ship Name=%s/>\n      </Event>\n    </Object>\n'
            % (su.quoteattr(parent), su.quoteattr(side.upper()), su.quoteattr(ship)))


def ai_file(pairs):
    """Leader-follower connections: (follower, leader) pairs."""
    body = "".join('  <AI Type="chasing" Pursuier=%s Evader=%s/>\n'
                   % (su.quoteattr(f), su.quoteattr(l)) for f, l in pairs)
    return "<?xml version='1.0' encoding='UTF-8'?>\n<AIs>\n%s</AIs>\n" % body


def ship_classes(root, files):
    """Name -> (size, speed, turn radius in nm) of every ship in the ship-class files."""
    import xml.etree.ElementTree as ET
    result = {}
    for f in files:
        for ship in ET.parse(os.path.join(root, f)).iter("Ship"):
            size = int(ship.get("Size"))
            radius = ship.get("TurnRadius")
            if radius is None:
                radius = (21000.0 if size < 6 else 32000.0 if size < 36 else
                          55000.0 if size > 65 else 43000.0) / (1852.0 * 85.0)
            result[ship.get("Name")] = (size, float(ship.get("Speed")), float(radius))
    return result


def lag(ship_class):
    """Hours a follower trails the ship ahead: its turn radius over two thirds of its top
    speed, at least 45 s for ships of size 30 or more."""
    size, speed, radius = ship_class
    hours = radius / (speed * 2.0 / 3.0)
    if size >= 30 and hours < 0.0125:
        hours = 0.0125
    return hours


def create_group(parent, group, ships, side):
    inner = "".join('          <Ship Name=%s/>\n' % su.quoteattr(s) for s in ships)
    return ('    <Object Name=%s>\n      <Event Flags="Player" Type="CreateGroup" Side=%s>\n'
            '        <Ships Name=%s>\n%s        </Ships>\n      </Event>\n    </Object>\n'
            % (su.quoteattr(parent), su.quoteattr(side.upper()), su.quoteattr(group), inner))


def program_event(name, kind, turn=None, speed=None, radius=None, flags="SavedUser"):
    """A scheduled order. A group's order should carry the radius of its widest-turning
    member, as the move panel gives it: on their own radii the handier ships would cut
    inside the turning point and overrun the ship ahead."""
    attrs = 'Type="%s"' % kind
    if turn is not None:
        attrs += ' TurnAngle="%s"' % ("%.6g" % turn)
    if speed is not None:
        attrs += ' NewSpeed="%s"' % ("%.6g" % speed)
    if radius is not None:
        attrs += ' TurnRadius="%s"' % ("%.6g" % radius)
    return ('    <Object Name=%s>\n      <Event Flags="%s" Type="Program">\n'
            '        <Program %s/>\n      </Event>\n    </Object>\n'
            % (su.quoteattr(name), flags, attrs))


def add_to_group(name, group, flags="SavedUser"):
    return ('    <Object Name=%s>\n      <Event Flags="%s" Type="AddToGroup" Object=%s'
            ' Group=%s/>\n    </Object>\n' % (su.quoteattr(name), flags, su.quoteattr(name),
                                             su.quoteattr(group)))


def group_order(classes, group, members, kind, **values):
    """A group's order, turning every member on the radius of its widest-turning ship."""
    radius = max(classes[name][2] for name in members)
    return program_event(group, kind, radius=radius, **values)


def chain(names):
    """Each ship of a column follows the ship ahead: (follower, leader) pairs."""
    return [(names[i], names[i - 1]) for i in range(1, len(names))]


def column(chart, names, x, y, course, speed, side, when, spacing=0.2):
    """A group's column: the ships `spacing` miles apart astern of the first."""
    text = ""
    for i, name in enumerate(names):
        sx, sy = chart.offset(x, y, course, -spacing * i)
        text += state_event(name, sx, sy, course, speed, when, side)
    return text


def followers(chart, names, x, y, course, speed, side, when, classes):
    """A column under automatic control: each ship starts where the ship ahead was one
    lag earlier, so she is on station from the first minute. Returns the text and the
    position of the last ship."""
    text = ""
    astern = 0.0
    sx, sy = x, y
    for i, name in enumerate(names):
        if i:
            astern += lag(classes[name]) * speed
        sx, sy = chart.offset(x, y, course, -astern)
        text += state_event(name, sx, sy, course, speed, when, side)
    return text, (sx, sy)


def date_block(when, body):
    return "  <Date %s>\n%s  </Date>\n" % (date_attrs(*when), body)


def schedule(begin, start, orders):
    """The events file: the `start` events at `begin`, then (when, text) orders grouped
    by their minute, in time order."""
    blocks = [date_block(begin, start)]
    for when in sorted(set(w for w, _ in orders)):
        blocks.append(date_block(when, "".join(t for w, t in orders if w == when)))
    return events_file(blocks)


def events_file(blocks):
    return "<?xml version='1.0' encoding='UTF-8'?>\n<Events>\n%s</Events>\n" % "".join(blocks)


def header(name, side1, side2, ships_files, folder, begin, end, description, ai=True):
    ships = "".join("  <ShipsFileName>%s</ShipsFileName>\n" % f for f in ships_files)
    return ("<?xml version='1.0' encoding='UTF-8'?>\n<Scenario>\n"
            "  <Name>%s</Name>\n  <Side1 Name=%s/>\n  <Side2 Name=%s/>\n%s"
            "  <MapFileName>%s/map.xml</MapFileName>\n"
            "  <EventsFileName>%s/events.xml</EventsFileName>\n"
            "  <AIFileName>%s</AIFileName>\n"
            "  <Description>%s</Description>\n"
            "  <BeginDate %s/>\n  <EndDate %s/>\n</Scenario>\n"
            % (su.escape(name), su.quoteattr(side1), su.quoteattr(side2), ships, folder, folder,
               (folder + "/ai.xml") if ai else "", su.escape(description), date_attrs(*begin),
               date_attrs(*end)))


def write(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


POINT = 11.25  # degrees: one point of the compass


class Moment:
    """One moment the accounts fix, as tools/scenarios/check_history.py measures it.

    `when` is on the scenario's clock; `measure` is one of
      "range"     from `ship` to `other`, `unit` "m" or "cables";
      "bearing"   of `other` from `ship`, in points relative to her heading (+ starboard);
      "course"    of `ship`, degrees true;
      "speed"     of `ship`, knots;
      "interval"  from `other` ahead to `ship` astern, cables;
      "turning"   whether `ship` is under helm (value True or False);
      "round"     how many of `ships` have come round to `course` and steady;
      "regained"  minutes from `when` until `ship` is within `within` miles of `point`.
    The tolerance is a tenth of the value (one point for a bearing or a course, none for
    a count or a yes/no); a fact the accounts mark [estimate] or [unverified] is weighed
    less, half as wide again, unless `tolerance` says otherwise.
    """

    WEAKER = 1.5

    def __init__(self, when, measure, ship, value, source, other=None, unit=None,
                 standing="", tolerance=None, what="", **extra):
        self.when, self.measure, self.ship, self.other = when, measure, ship, other
        self.value, self.source, self.unit, self.standing = value, source, unit, standing
        self.what = what
        self.ships = extra.pop("ships", None)
        self.course = extra.pop("course", None)
        self.point = extra.pop("point", None)
        self.within = extra.pop("within", None)
        if extra:
            raise TypeError("unknown fields of a moment: %s" % ", ".join(sorted(extra)))
        if tolerance is None:
            if measure in ("bearing",):
                tolerance = 1.0
            elif measure == "course":
                tolerance = POINT
            elif measure in ("turning", "round"):
                tolerance = 0
            else:
                tolerance = abs(value) / 10.0
            if standing and measure not in ("turning", "round"):
                tolerance *= self.WEAKER
        self.tolerance = tolerance

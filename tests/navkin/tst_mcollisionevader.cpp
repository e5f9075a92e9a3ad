// Hull collision test and the evasive order.
//
// collides: hand-worked contacts (same spot, beams and ends touching exactly, long sides
// lying along each other), hulls lying across each other with no corner of either inside
// the other, overlaps that come and go with the relative heading, and agreement with a
// separating-axis test, both ways round, on a seeded random set.
//
// evadeCollision: every cell of the sector table, the sector boundaries, whole turns in
// the courses, and the cases where there is no bearing or no hull to speak of.
//
// The oracles here work in the world frame from the courses' own sines and cosines and
// share nothing with the library's frame or edge code.

#include "navkin/mcollisionevader.h"
#include "navkin/navkin.h"

#include <QString>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

Q_DECLARE_METATYPE(MCollisionsData)

namespace {

constexpr double pi = NAVKIN_PI;
constexpr double deg = pi / 180;

struct P
{
    double x;
    double y;
};

double dot(P a, P b)
{
    return a.x * b.x + a.y * b.y;
}

P minus(P a, P b)
{
    return {a.x - b.x, a.y - b.y};
}

// A hull in the world: centre, unit vectors to the bow and to port, half sizes, and its
// corners stern-port, bow-port, bow-starboard, stern-starboard.
struct Hull
{
    P centre;
    P bow;
    P port;
    double halfLength;
    double halfBeam;
    P corners[4];
};

Hull hullOf(double x, double y, double course, double length, double beam)
{
    Hull h;
    h.centre = {x, y};
    h.bow = {std::sin(course), std::cos(course)}; // clockwise from north
    h.port = {-h.bow.y, h.bow.x};
    h.halfLength = length / 2;
    h.halfBeam = beam / 2;
    const double along[4] = {-h.halfLength, h.halfLength, h.halfLength, -h.halfLength};
    const double across[4] = {h.halfBeam, h.halfBeam, -h.halfBeam, -h.halfBeam};
    for (int i = 0; i < 4; ++i)
        h.corners[i] = {x + along[i] * h.bow.x + across[i] * h.port.x,
                        y + along[i] * h.bow.y + across[i] * h.port.y};
    return h;
}

Hull hull1(const MCollisionsData &d)
{
    return hullOf(d.x1, d.y1, d.course1, d.length1, d.width1);
}

Hull hull2(const MCollisionsData &d)
{
    return hullOf(d.x2, d.y2, d.course2, d.length2, d.width2);
}

// Separating axes: the widest gap between the two hulls' shadows on the four side
// normals. <= 0 means they overlap or touch.
double separation(const Hull &a, const Hull &b)
{
    const P axes[4] = {a.bow, a.port, b.bow, b.port};
    double gap = -INFINITY;
    for (const P &axis : axes) {
        double aLo = INFINITY, aHi = -INFINITY, bLo = INFINITY, bHi = -INFINITY;
        for (int i = 0; i < 4; ++i) {
            aLo = std::min(aLo, dot(a.corners[i], axis));
            aHi = std::max(aHi, dot(a.corners[i], axis));
            bLo = std::min(bLo, dot(b.corners[i], axis));
            bHi = std::max(bHi, dot(b.corners[i], axis));
        }
        gap = std::max(gap, std::max(bLo - aHi, aLo - bHi));
    }
    return gap;
}

bool cornerInside(const Hull &of, const Hull &in)
{
    for (const P &c : of.corners) {
        const P d = minus(c, in.centre);
        if (std::abs(dot(d, in.bow)) <= in.halfLength && std::abs(dot(d, in.port)) <= in.halfBeam)
            return true;
    }
    return false;
}

double orientation(P a, P b, P c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Proper crossings only, which is all the hulls lying across each other produce.
bool segmentsCross(P a0, P a1, P b0, P b1)
{
    return orientation(a0, a1, b0) * orientation(a0, a1, b1) < 0 &&
           orientation(b0, b1, a0) * orientation(b0, b1, a1) < 0;
}

bool equalIndexEdgesCross(const Hull &a, const Hull &b)
{
    for (int i = 0; i < 4; ++i)
        if (segmentsCross(a.corners[i], a.corners[(i + 1) % 4], b.corners[i],
                          b.corners[(i + 1) % 4]))
            return true;
    return false;
}

MCollisionsData pair(double x1, double y1, double course1, double length1, double width1, double x2,
                     double y2, double course2, double length2, double width2)
{
    MCollisionsData d;
    d.x1 = x1;
    d.x2 = x2;
    d.y1 = y1;
    d.y2 = y2;
    d.length1 = length1;
    d.length2 = length2;
    d.width1 = width1;
    d.width2 = width2;
    d.course1 = course1;
    d.course2 = course2;
    return d;
}

// Ship 2 placed `ahead` and `port` of ship 1's centre, heading `turned` counter-clockwise
// from ship 1's heading.
MCollisionsData placed(double x1, double y1, double course1, double length1, double width1,
                       double ahead, double port, double turned, double length2, double width2)
{
    const Hull h = hullOf(x1, y1, course1, length1, width1);
    return pair(x1, y1, course1, length1, width1, x1 + ahead * h.bow.x + port * h.port.x,
                y1 + ahead * h.bow.y + port * h.port.y, course1 - turned, length2, width2);
}

MCollisionsData swapped(const MCollisionsData &d)
{
    return pair(d.x2, d.y2, d.course2, d.length2, d.width2, d.x1, d.y1, d.course1, d.length1,
                d.width1);
}

QString describe(const MCollisionsData &d)
{
    return QStringLiteral("x1=%1 x2=%2 y1=%3 y2=%4 length1=%5 length2=%6 width1=%7 width2=%8 "
                          "course1=%9 course2=%10")
        .arg(d.x1, 0, 'g', 17)
        .arg(d.x2, 0, 'g', 17)
        .arg(d.y1, 0, 'g', 17)
        .arg(d.y2, 0, 'g', 17)
        .arg(d.length1, 0, 'g', 17)
        .arg(d.length2, 0, 'g', 17)
        .arg(d.width1, 0, 'g', 17)
        .arg(d.width2, 0, 'g', 17)
        .arg(d.course1, 0, 'g', 17)
        .arg(d.course2, 0, 'g', 17);
}

// The bow corner's bearing for a hull, from the arctangent rather than the library's
// arccosine form.
double bowCorner(double length, double beam)
{
    return std::atan2(beam / 2, length / 2);
}

} // namespace

class TstMCollisionEvader : public QObject
{
    Q_OBJECT

private slots:
    void handWorkedContacts_data();
    void handWorkedContacts();
    void overlapWithRelativeHeading_data();
    void overlapWithRelativeHeading();
    void agreesWithSeparatingAxesBothWays();

    void evasionTable_data();
    void evasionTable();
    void cornerAnglesExactly_data();
    void cornerAnglesExactly();
    void headOnTurnIsBowCornerBearing_data();
    void headOnTurnIsBowCornerBearing();
};

void TstMCollisionEvader::handWorkedContacts_data()
{
    QTest::addColumn<MCollisionsData>("data");
    QTest::addColumn<bool>("expected");
    // Across: no corner of either hull lies inside the other.
    QTest::addColumn<bool>("across");
    // ...and no edge crosses the edge of the same index on the other hull.
    QTest::addColumn<bool>("onlyUnequalIndices");

    const double l = 0.05;
    const double w = 0.01;
    const double east = pi / 2; // courses east make the ship frame an exact translation

    QTest::newRow("same centre and course")
        << pair(12.5, -3.25, 1.1, l, w, 12.5, -3.25, 1.1, l, w) << true << false << false;
    // Centre distance = mean of the beams: the sides share a line.
    QTest::newRow("beams touching, heading east")
        << pair(0, 0, east, l, w, 0, 0.01, east, l, w) << true << false << false;
    QTest::newRow("beams touching, heading north")
        << pair(0, 0, 0, l, w, 0.01, 0, 0, l, w) << true << false << false;
    QTest::newRow("beams touching, unequal beams, far from the origin")
        << pair(1000, 2000, east, 1.0, 0.25, 1000, 2000.375, east, 2.0, 0.5) << true << false
        << false;
    QTest::newRow("beams a hair apart")
        << pair(0, 0, east, l, w, 0, 0.0100001, east, l, w) << false << false << false;
    QTest::newRow("bow touching stern")
        << pair(0, 0, east, l, w, 0.05, 0, east, l, w) << true << false << false;
    QTest::newRow("bow a hair short of stern")
        << pair(0, 0, east, l, w, 0.0500001, 0, east, l, w) << false << false << false;
    QTest::newRow("sides touching over part of their length")
        << pair(0, 0, east, l, w, 0.03, 0.01, east, l, w) << true << false << false;
    // Ship 2 is longer: only ship 1's corners lie on the shared line.
    QTest::newRow("long hull's side along a short hull's side")
        << pair(0, 0, east, l, w, 0, 0.01, east, 0.1, w) << true << false << false;

    // A long, narrow hull through the ends of a shorter, beamier one: its long sides
    // (edges 0 and 2) cross the other's short ends (edges 1 and 3).
    QTest::newRow("across: narrow hull through both ends, same course")
        << placed(5, 7, 0.4, l, w, 0, 0, 0, 0.1, 0.004) << true << true << true;
    QTest::newRow("across: narrow hull through both ends, 5 degrees")
        << placed(5, 7, 0.4, l, w, 0, 0, 5 * deg, 0.1, 0.004) << true << true << true;
    QTest::newRow("across: narrow hull through both ends, head-on")
        << placed(-3, 1, 4.0, l, w, 0.002, -0.0005, pi + 3 * deg, 0.1, 0.004) << true << true
        << true;
    // Long sides across long sides: the equal-index pairs cross too.
    QTest::newRow("across: equal hulls at right angles")
        << placed(0, 0, 2.0, l, w, 0, 0, 90 * deg, l, w) << true << true << false;
    QTest::newRow("across: short narrow hull over the middle")
        << placed(0, 0, 5.5, l, w, 0.01, 0, 90 * deg, 0.03, 0.004) << true << true << false;

    // No edges meet at all: only the corner test, run from the large hull's side, sees it.
    QTest::newRow("small hull wholly over a large one")
        << swapped(placed(4, -2, 1.0, l, w, 0.01, 0.001, 30 * deg, 0.008, 0.002)) << true << false
        << false;
    QTest::newRow("a mile apart") << pair(0, 0, 1.0, l, w, 1, 0, 1.0, l, w) << false << false
                                  << false;
    // Ship 2 lies along the diagonal beyond ship 1's port bow corner, its stern g from
    // it; the bounding circles overlap in both cases.
    const double r = std::sqrt(0.5);
    for (double g : {0.002, -0.002}) {
        const double out = 0.025 + g;
        QTest::addRow("beyond the bow corner by %g", g)
            << placed(0.5, 0.5, 2.2, l, w, 0.025 + out * r, 0.005 + out * r, 45 * deg, l, w)
            << (g < 0) << false << false;
    }
    // A T: ship 2 at right angles ahead, its near side at 0.035 or 0.023 (bow at 0.025).
    QTest::newRow("T, clear ahead")
        << placed(0, 0, 0.7, l, w, 0.04, 0, 90 * deg, l, w) << false << false << false;
    QTest::newRow("T, over the bow")
        << placed(0, 0, 0.7, l, w, 0.028, 0, 90 * deg, l, w) << true << false << false;
}

void TstMCollisionEvader::handWorkedContacts()
{
    QFETCH(MCollisionsData, data);
    QFETCH(bool, expected);
    QFETCH(bool, across);
    QFETCH(bool, onlyUnequalIndices);

    const Hull a = hull1(data);
    const Hull b = hull2(data);
    // The rows mean what they say (the oracle's own rounding aside: the near misses
    // are 1e-7 clear).
    QCOMPARE(separation(a, b) <= 1e-12, expected);
    if (across) {
        QVERIFY(!cornerInside(a, b));
        QVERIFY(!cornerInside(b, a));
    }
    if (onlyUnequalIndices)
        QVERIFY(!equalIndexEdgesCross(a, b));

    QCOMPARE(collides(data), expected);
    QCOMPARE(collides(swapped(data)), expected);
}

void TstMCollisionEvader::overlapWithRelativeHeading_data()
{
    QTest::addColumn<MCollisionsData>("data");
    QTest::addColumn<bool>("expected");

    const double l = 0.05;
    const double w = 0.01;
    for (double course1 : {0.3, 2.0, 4.4}) {
        // Ship 2 abeam to port, centre 0.012 out, ship 1's side at 0.005: ship 2 reaches
        // 0.025 |sin h| + 0.005 |cos h| towards it, so they meet once that is >= 0.007,
        // that is from 4.6 degrees off parallel.
        const struct
        {
            double h;
            bool meet;
        } abeam[] = {{0, false},  {4, false},   {5, true},    {10, true},   {90, true},
                     {175, true}, {176, false}, {180, false}, {184, false}, {185, true},
                     {270, true}, {355, true},  {356, false}};
        for (const auto &row : abeam)
            QTest::addRow("course %g, abeam at %g degrees", course1, row.h)
                << placed(1, 2, course1, l, w, 0, 0.012, row.h * deg, l, w) << row.meet;
        // Centre inside ship 1: they meet at any heading; 0.059 off, beyond both half
        // diagonals together (0.051): never.
        for (double h : {0.0, 37.0, 90.0, 143.0, 200.0, 311.0}) {
            QTest::addRow("course %g, centre inside at %g degrees", course1, h)
                << placed(1, 2, course1, l, w, 0.02, -0.004, h * deg, l, w) << true;
            QTest::addRow("course %g, well clear at %g degrees", course1, h)
                << placed(1, 2, course1, l, w, 0.042, 0.042, h * deg, l, w) << false;
        }
    }
}

void TstMCollisionEvader::overlapWithRelativeHeading()
{
    QFETCH(MCollisionsData, data);
    QFETCH(bool, expected);

    QCOMPARE(separation(hull1(data), hull2(data)) <= 0, expected); // the row means it
    QCOMPARE(collides(data), expected);
    QCOMPARE(collides(swapped(data)), expected);
}

void TstMCollisionEvader::agreesWithSeparatingAxesBothWays()
{
    std::mt19937_64 random(0x4d65726e6176ULL);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto in = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };

    int overlaps = 0;
    int apart = 0;
    int across = 0;
    for (int i = 0; i < 4000; ++i) {
        const double length1 = in(0.01, 0.1);
        const double length2 = in(0.01, 0.1);
        const double x1 = in(-50, 50);
        const double y1 = in(-50, 50);
        const double bearing = in(0, 2 * pi);
        const double distance = in(0, 0.1);
        // Courses over several turns either way, beams from a tenth to past the length.
        const MCollisionsData d =
            pair(x1, y1, in(-20, 20), length1, length1 * in(0.05, 1.3),
                 x1 + distance * std::cos(bearing), y1 + distance * std::sin(bearing), in(-20, 20),
                 length2, length2 * in(0.05, 1.3));
        const Hull a = hull1(d);
        const Hull b = hull2(d);
        const double gap = separation(a, b);
        if (std::abs(gap) < 1e-9)
            continue; // too close to a touch to call in floating point
        const bool expected = gap < 0;
        (expected ? overlaps : apart) += 1;
        if (expected && !cornerInside(a, b) && !cornerInside(b, a))
            ++across;
        QVERIFY2(collides(d) == expected, qPrintable(describe(d)));
        QVERIFY2(collides(swapped(d)) == expected, qPrintable(describe(d)));
    }
    // The set must hold both answers and hulls lying across each other.
    QVERIFY(overlaps > 0);
    QVERIFY(apart > 0);
    QVERIFY(across > 0);
}

void TstMCollisionEvader::evasionTable_data()
{
    QTest::addColumn<double>("ownLength");
    QTest::addColumn<double>("ownBeam");
    QTest::addColumn<double>("ownCourse");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("bearing"); // counter-clockwise from the own heading
    QTest::addColumn<double>("heading"); // the other's, counter-clockwise from the own
    QTest::addColumn<int>("wholeTurns"); // added to the other's course
    QTest::addColumn<int>("positionSector");
    QTest::addColumn<int>("headingSector");
    QTest::addColumn<bool>("order");
    QTest::addColumn<double>("turn"); // + = starboard

    using S = MCollisionEvader::Sector;
    const double l = 0.05;
    const double w = 0.01;
    const double phi0 = bowCorner(l, w); // 11.31 degrees
    const double d = 0.04;
    const double c = 0.8;
    const double none = 0.0;

    struct Cell
    {
        const char *name;
        double angle;
        S sector;
    };
    const Cell positions[] = {{"dead ahead", 0, S::Ahead},
                              {"fine on the port bow", 8 * deg, S::Ahead},
                              {"fine on the starboard bow", -8 * deg, S::Ahead},
                              {"to port", 90 * deg, S::Port},
                              {"to starboard", -90 * deg, S::Starboard},
                              {"dead astern", pi, S::Astern},
                              {"nearly astern, to port", 175 * deg, S::Astern}};
    const Cell headings[] = {{"same way", 0, S::Ahead},
                             {"heading to port", 90 * deg, S::Port},
                             {"heading to starboard", -90 * deg, S::Starboard},
                             {"head-on", pi, S::Astern}};
    // The turn by position (rows) and heading (columns), in sector order
    // ahead/same way, port, starboard, astern/head-on; NAN: no order.
    const double turns[4][4] = {{0, pi / 2, -pi / 2, phi0},
                                {NAN, NAN, NAN, phi0},
                                {-phi0, -pi / 2, NAN, phi0},
                                {NAN, NAN, NAN, NAN}};
    for (const Cell &p : positions)
        for (const Cell &h : headings) {
            const double turn = turns[p.sector][h.sector];
            QTest::addRow("%s, %s", p.name, h.name)
                << l << w << c << d << p.angle << h.angle << 0 << int(p.sector) << int(h.sector)
                << !std::isnan(turn) << (std::isnan(turn) ? none : turn);
        }

    // Boundaries: a corner angle itself belongs to the sector before it, counter-clockwise.
    const double e = 1e-7;
    const struct
    {
        const char *name;
        double bearing;
        S sector;
        double turn; // heading the same way
    } bearings[] = {{"bearing just inside phi0", phi0 - e, S::Ahead, 0},
                    {"bearing just past phi0", phi0 + e, S::Port, NAN},
                    {"bearing just inside pi - phi0", pi - phi0 - e, S::Port, NAN},
                    {"bearing just past pi - phi0", pi - phi0 + e, S::Astern, NAN},
                    {"bearing just inside pi + phi0", pi + phi0 - e, S::Astern, NAN},
                    {"bearing just past pi + phi0", pi + phi0 + e, S::Starboard, -phi0},
                    {"bearing just inside 2 pi - phi0", 2 * pi - phi0 - e, S::Starboard, -phi0},
                    {"bearing just past 2 pi - phi0", 2 * pi - phi0 + e, S::Ahead, 0}};
    for (const auto &b : bearings)
        QTest::newRow(b.name) << l << w << c << d << b.bearing << 0.0 << 0 << int(b.sector)
                              << int(S::Ahead) << !std::isnan(b.turn)
                              << (std::isnan(b.turn) ? none : b.turn);
    const struct
    {
        const char *name;
        double heading;
        S sector;
        double turn; // other dead ahead
    } relative[] = {{"heading just inside phi0", phi0 - e, S::Ahead, 0},
                    {"heading just past phi0", phi0 + e, S::Port, pi / 2},
                    {"heading just inside pi - phi0", pi - phi0 - e, S::Port, pi / 2},
                    {"heading just past pi - phi0", pi - phi0 + e, S::Astern, phi0},
                    {"heading just inside pi + phi0", pi + phi0 - e, S::Astern, phi0},
                    {"heading just past pi + phi0", pi + phi0 + e, S::Starboard, -pi / 2},
                    {"heading just inside 2 pi - phi0", 2 * pi - phi0 - e, S::Starboard, -pi / 2},
                    {"heading just past 2 pi - phi0", 2 * pi - phi0 + e, S::Ahead, 0}};
    for (const auto &h : relative)
        QTest::newRow(h.name) << l << w << c << d << 0.0 << h.heading << 0 << int(S::Ahead)
                              << int(h.sector) << true << h.turn;

    // Whole turns in either course change nothing.
    QTest::newRow("other's course two turns up") << l << w << c << d << 0.0 << 90 * deg << 2
                                                 << int(S::Ahead) << int(S::Port) << true << pi / 2;
    QTest::newRow("other's course three turns down")
        << l << w << c << d << 0.0 << -90 * deg << -3 << int(S::Ahead) << int(S::Starboard) << true
        << -pi / 2;
    QTest::newRow("own course far below zero")
        << l << w << -7.3 << d << -90 * deg << 0.0 << 0 << int(S::Starboard) << int(S::Ahead)
        << true << -phi0;
    QTest::newRow("own course past two turns")
        << l << w << 13.0 << d << 0.0 << pi << 0 << int(S::Ahead) << int(S::Astern) << true << phi0;

    // The corner angles follow the own hull: at length/beam 2 the bow corner is at
    // 26.57 degrees, so 20 degrees is ahead; at length/beam 5 it is on the port side.
    const double phi2 = bowCorner(0.04, 0.02);
    QTest::newRow("bearing 20, head-on, length/beam 2")
        << 0.04 << 0.02 << c << d << 20 * deg << pi << 0 << int(S::Ahead) << int(S::Astern) << true
        << phi2;
    QTest::newRow("bearing 20, head-on, length/beam 5")
        << l << w << c << d << 20 * deg << pi << 0 << int(S::Port) << int(S::Astern) << true
        << phi0;
    QTest::newRow("bearing 20, same way, length/beam 2")
        << 0.04 << 0.02 << c << d << 20 * deg << 0.0 << 0 << int(S::Ahead) << int(S::Ahead) << true
        << 0.0;

    // No bearing on top of each other: taken as ahead, so the own ship stops.
    QTest::newRow("same centre, same way")
        << l << w << c << 0.0 << 0.0 << 0.0 << 0 << int(S::Ahead) << int(S::Ahead) << true << 0.0;
    QTest::newRow("same centre, head-on")
        << l << w << c << 0.0 << 0.0 << pi << 0 << int(S::Ahead) << int(S::Astern) << true << phi0;
    QTest::newRow("same centre, heading to starboard")
        << l << w << c << 0.0 << 0.0 << -90 * deg << 0 << int(S::Ahead) << int(S::Starboard) << true
        << -pi / 2;
    // No hull: the corners of a square, at 45 degrees.
    QTest::newRow("own hull a point, bearing 40, heading 50")
        << 0.0 << 0.0 << c << d << 40 * deg << 50 * deg << 0 << int(S::Ahead) << int(S::Port)
        << true << pi / 2;
    QTest::newRow("own hull a point, bearing 50") << 0.0 << 0.0 << c << d << 50 * deg << 0.0 << 0
                                                  << int(S::Port) << int(S::Ahead) << false << none;
}

void TstMCollisionEvader::evasionTable()
{
    QFETCH(double, ownLength);
    QFETCH(double, ownBeam);
    QFETCH(double, ownCourse);
    QFETCH(double, distance);
    QFETCH(double, bearing);
    QFETCH(double, heading);
    QFETCH(int, wholeTurns);
    QFETCH(int, positionSector);
    QFETCH(int, headingSector);
    QFETCH(bool, order);
    QFETCH(double, turn);

    // Own ship in fields 1-4, the other in 5-8; every other field set to something
    // that would show if it were read in place of accelUp or turnRadius.
    MFinder::PathFinderInput in;
    in.aimX = 2.5;
    in.aimY = -1.5;
    in.aimSpeed = 6;
    in.aimCourse = ownCourse;
    const Hull own = hullOf(in.aimX, in.aimY, ownCourse, ownLength, ownBeam);
    in.shipX =
        in.aimX + distance * (std::cos(bearing) * own.bow.x + std::sin(bearing) * own.port.x);
    in.shipY =
        in.aimY + distance * (std::cos(bearing) * own.bow.y + std::sin(bearing) * own.port.y);
    in.shipSpeed = 4;
    in.shipCourse = ownCourse - heading + wholeTurns * 2 * pi;
    in.accelUp = 7.5;
    in.accelDown = -9;
    in.turnRadius = 0.35;
    in.turnSpeedFactor = 0.8;
    in.speedMax = 12;
    in.speedMin = -4;
    in.time = 3;
    // The other's sizes put its bow corner at 2.9 degrees; they must not count.
    const double sizes[4] = {ownLength, 0.2, ownBeam, 0.01};

    MCollisionEvader evader;
    const MFinder::PathFinderOutput viaClass = evader.evade(in, sizes);
    QCOMPARE(int(evader.positionSector()), positionSector);
    QCOMPARE(int(evader.headingSector()), headingSector);
    // +x along the own heading, +y to port.
    // (The frame turns by course - 3.1415926535/2, 4.5e-11 off the exact quarter turn.)
    QVERIFY(std::abs(evader.inOwnFrame().shipX - distance * std::cos(bearing)) < 1e-10);
    QVERIFY(std::abs(evader.inOwnFrame().shipY - distance * std::sin(bearing)) < 1e-10);
    QCOMPARE(viaClass.count, order ? 1 : 0);

    const MFinder::PathFinderOutput out = evadeCollision(in, sizes);
    QCOMPARE(out.count, order ? 1 : 0);
    if (!order)
        return;
    const MFinder::PathProgramData &p = out.programs[0];
    QCOMPARE(p.t, 0.0);
    QCOMPARE(p.speed, 0.0);
    QCOMPARE(p.a, 7.5);
    QVERIFY2(std::abs(p.turnAngle - turn) < 1e-12,
             qPrintable(QStringLiteral("turn %1, expected %2").arg(p.turnAngle).arg(turn)));
    QCOMPARE(p.turnRadius, 0.35);
}

void TstMCollisionEvader::cornerAnglesExactly_data()
{
    QTest::addColumn<bool>("isBearing"); // else the heading
    QTest::addColumn<int>("corner");
    QTest::addColumn<int>("sector");

    // Each corner angle belongs to the sector that ends there, counter-clockwise. The
    // bearings at pi -+ phi0 come from an arccosine in the full-precision pi, so only
    // the bow corners can be hit exactly.
    using S = MCollisionEvader::Sector;
    QTest::newRow("bearing of the port bow corner") << true << 0 << int(S::Ahead);
    QTest::newRow("bearing of the starboard bow corner") << true << 3 << int(S::Starboard);
    QTest::newRow("heading phi0") << false << 0 << int(S::Ahead);
    QTest::newRow("heading pi - phi0") << false << 1 << int(S::Port);
    QTest::newRow("heading pi + phi0") << false << 2 << int(S::Astern);
    QTest::newRow("heading 2 pi - phi0") << false << 3 << int(S::Starboard);
}

void TstMCollisionEvader::cornerAnglesExactly()
{
    QFETCH(bool, isBearing);
    QFETCH(int, corner);
    QFETCH(int, sector);

    const double l = 0.05;
    const double w = 0.01;
    const double sizes[4] = {l, l, w, w};
    MFinder::PathFinderInput in;
    in.aimCourse = pi / 2; // own frame = world frame, exactly
    in.shipX = 1;
    in.shipCourse = in.aimCourse;
    MCollisionEvader evader;
    evader.evade(in, sizes);
    const double phi0 = bowCorner(l, w);
    QVERIFY(std::abs(evader.cornerAngle(0) - phi0) < 1e-15);
    QVERIFY(std::abs(evader.cornerAngle(1) - (pi - phi0)) < 1e-15);
    QVERIFY(std::abs(evader.cornerAngle(2) - (pi + phi0)) < 1e-15);
    QVERIFY(std::abs(evader.cornerAngle(3) - (2 * pi - phi0)) < 1e-15);

    if (isBearing) {
        // On the line from the centre through the corner itself.
        in.shipX = l / 2;
        in.shipY = corner == 0 ? w / 2 : -w / 2;
        evader.evade(in, sizes);
        QCOMPARE(int(evader.positionSector()), sector);
    } else {
        // The evader's own corner angle, so that h comes out as exactly that value.
        in.aimCourse = 0;
        in.shipCourse = -evader.cornerAngle(corner);
        evader.evade(in, sizes);
        QCOMPARE(evader.inOwnFrame().shipCourse, evader.cornerAngle(corner));
        QCOMPARE(int(evader.headingSector()), sector);
    }
}

void TstMCollisionEvader::headOnTurnIsBowCornerBearing_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("beam");
    QTest::newRow("0.05 by 0.01") << 0.05 << 0.01;
    QTest::newRow("0.1 by 0.02") << 0.1 << 0.02;
    QTest::newRow("150 by 30") << 150.0 << 30.0;
}

void TstMCollisionEvader::headOnTurnIsBowCornerBearing()
{
    QFETCH(double, length);
    QFETCH(double, beam);

    // Dead ahead and head-on, length/beam 5: stop and turn to starboard by
    // atan(1/5) = 11.3099324740 degrees.
    MFinder::PathFinderInput in;
    in.aimX = -4;
    in.aimY = 9;
    in.aimCourse = 3.0;
    in.shipX = in.aimX + 10 * length * std::sin(3.0);
    in.shipY = in.aimY + 10 * length * std::cos(3.0);
    in.shipCourse = 3.0 - pi;
    in.accelUp = 2;
    in.turnRadius = 1;
    const double sizes[4] = {length, length, beam, beam};
    const MFinder::PathFinderOutput out = evadeCollision(in, sizes);
    QCOMPARE(out.count, 1);
    QVERIFY2(std::abs(out.programs[0].turnAngle / deg - 11.3099324740) < 1e-9,
             qPrintable(QString::number(out.programs[0].turnAngle / deg, 'g', 15)));
    QCOMPARE(out.programs[0].speed, 0.0);
}

QTEST_APPLESS_MAIN(TstMCollisionEvader)
#include "tst_mcollisionevader.moc"

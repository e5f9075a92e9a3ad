// Turn-and-accelerate kinematics: hand-worked manoeuvres, the side a ship turns to,
// the stop and reversal rules, the flat entry point, and properties that must hold
// for any order (start at the origin, no jumps between phases, motion consistent with
// the reported course, speeds and radius, and the state the order settles in).
//
// The expected values below are worked out on paper from the geometry of a circle
// followed by a straight run; the phase times in the property tests come from the
// distance a ship runs under a linear speed ramp, found by bisection.

#include "navkin/navkin.h"

#include <QString>

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

Q_DECLARE_METATYPE(MPoint)
Q_DECLARE_METATYPE(MTurnAccelerateInput)

namespace {

constexpr double pi = NAVKIN_PI;

MTurnAccelerateInput order(double t, double theta, double v0, double v1, double r, double a,
                           double k)
{
    MTurnAccelerateInput in;
    in.t = t;
    in.turnAngle = theta;
    in.speed = v0;
    in.newSpeed = v1;
    in.turnRadius = r;
    in.absA = a;
    in.turnSpeedFactor = k;
    return in;
}

MTurnAccelerateInput at(MTurnAccelerateInput in, double t)
{
    in.t = t;
    return in;
}

QString describe(const MTurnAccelerateInput &in)
{
    return QStringLiteral("t=%1 turnAngle=%2 speed=%3 newSpeed=%4 radius=%5 absA=%6 k=%7")
        .arg(in.t, 0, 'g', 17)
        .arg(in.turnAngle, 0, 'g', 17)
        .arg(in.speed, 0, 'g', 17)
        .arg(in.newSpeed, 0, 'g', 17)
        .arg(in.turnRadius, 0, 'g', 17)
        .arg(in.absA, 0, 'g', 17)
        .arg(in.turnSpeedFactor, 0, 'g', 17);
}

QString describe(const MPoint &p)
{
    return QStringLiteral("x=%1 y=%2 course=%3 speed=%4 trackSpeed=%5 acceleration=%6 "
                          "turnRadius=%7")
        .arg(p.x, 0, 'g', 17)
        .arg(p.y, 0, 'g', 17)
        .arg(p.course, 0, 'g', 17)
        .arg(p.speed, 0, 'g', 17)
        .arg(p.trackSpeed, 0, 'g', 17)
        .arg(p.acceleration, 0, 'g', 17)
        .arg(p.turnRadius, 0, 'g', 17);
}

bool sameBits(const MPoint &a, const MPoint &b)
{
    return std::memcmp(&a, &b, sizeof(MPoint)) == 0;
}

int signOf(double x)
{
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// ---- Independent phase model for the property tests ------------------------------

// Distance run (unsigned, nominal speed) after t when the speed magnitude goes
// linearly from u0 to u1 at rate a and then stays.
double runDistance(double u0, double u1, double a, double t)
{
    const double ramp = std::abs(u1 - u0) / a;
    const double s = u1 >= u0 ? 1.0 : -1.0;
    if (t <= ramp)
        return u0 * t + s * a * t * t / 2;
    return u0 * ramp + s * a * ramp * ramp / 2 + u1 * (t - ramp);
}

// First time the distance run reaches d (which must be reachable before tMax).
double timeToRun(double u0, double u1, double a, double d, double tMax)
{
    double lo = 0;
    double hi = tMax;
    for (int i = 0; i < 200 && hi - lo > 1e-15 * tMax; ++i) {
        const double mid = (lo + hi) / 2;
        (runDistance(u0, u1, a, mid) < d ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

enum class Kind { Constant, Stop, Change, FromRest, Reversal };

struct Phases
{
    std::vector<double> boundaries; // every instant where the formulas change, > 0
    double end = 0;                 // after this nothing but a straight run or rest
    // The state the order settles in.
    double finalCourse = 0;
    double finalSpeed = 0;
    double finalAcceleration = 0;
    double finalRadius = 0;
    double stopTime = -1; // a pure stop: from here on the ship lies still
};

Phases phasesOf(Kind kind, const MTurnAccelerateInput &in)
{
    Phases ph;
    const double u0 = std::abs(in.speed);
    const double u1 = std::abs(in.newSpeed);
    const double a = in.absA;
    const double k = in.turnSpeedFactor;
    const double arc = in.turnRadius * std::abs(in.turnAngle); // arc length of the whole turn
    auto add = [&ph](double t) {
        if (t > 0)
            ph.boundaries.push_back(t);
    };
    ph.finalCourse = in.turnAngle;
    ph.finalSpeed = in.newSpeed;

    switch (kind) {
    case Kind::Constant:
        add(arc / (k * u0));
        break;
    case Kind::Stop: {
        const double tS = u0 / a;
        const double run = u0 * u0 / (2 * a);
        add(tS);
        ph.stopTime = tS;
        ph.finalAcceleration = -signOf(in.speed) * a;
        if (arc / k < run) {
            add(timeToRun(u0, 0, a, arc / k, tS));
        } else {
            // Comes to rest part way round: the arc run is k * run.
            ph.finalCourse = signOf(in.turnAngle) * k * run / in.turnRadius;
            ph.finalRadius = in.turnRadius;
        }
        break;
    }
    case Kind::Change:
    case Kind::FromRest: {
        const double ramp = std::abs(u1 - u0) / a;
        add(ramp);
        add(timeToRun(u0, u1, a, arc / k, ramp + arc / (k * std::min(u1, u0 > 0 ? u0 : u1)) + 1));
        break;
    }
    case Kind::Reversal: {
        const double tS = u0 / a;
        const double run = u0 * u0 / (2 * a);
        add(tS);
        add(tS + u1 / a);
        if (arc / k < run)
            add(timeToRun(u0, 0, a, arc / k, tS));
        else if (arc / k > run) // the rest of the turn is run astern (or ahead) from rest
            add(tS + timeToRun(0, u1, a, arc / k - run, u1 / a + arc / (k * u1) + 1));
        break;
    }
    }
    std::sort(ph.boundaries.begin(), ph.boundaries.end());
    ph.end = ph.boundaries.empty() ? 0 : ph.boundaries.back();
    return ph;
}

// Random orders of one kind in the program's units (knots, nautical miles, hours).
std::vector<MTurnAccelerateInput> randomOrders(Kind kind, unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> speed(1.0, 25.0);
    std::uniform_real_distribution<double> angle(0.05, 2 * pi);
    std::uniform_real_distribution<double> radius(0.1, 2.0);
    std::uniform_real_distribution<double> accel(10.0, 300.0);
    std::uniform_real_distribution<double> factor(0.5, 1.2);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<MTurnAccelerateInput> orders;
    while (int(orders.size()) < count) {
        const double direction = unit(random) < 0.5 ? 1.0 : -1.0;
        const double side = unit(random) < 0.5 ? 1.0 : -1.0;
        const double theta = unit(random) < 0.1 ? 0.0 : side * angle(random);
        double v0 = direction * speed(random);
        double v1 = v0;
        switch (kind) {
        case Kind::Constant:
            break;
        case Kind::Stop:
            v1 = 0;
            break;
        case Kind::Change:
            v1 = direction * speed(random);
            break;
        case Kind::FromRest:
            v1 = v0;
            v0 = 0;
            break;
        case Kind::Reversal:
            v1 = -direction * speed(random);
            break;
        }
        if (kind == Kind::Change && v1 == v0)
            continue;
        orders.push_back(order(0, theta, v0, v1, radius(random), accel(random), factor(random)));
    }
    return orders;
}

void addKindRows()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("constant speed") << int(Kind::Constant) << 101u;
    QTest::newRow("stop") << int(Kind::Stop) << 202u;
    QTest::newRow("change of speed") << int(Kind::Change) << 303u;
    QTest::newRow("start from rest") << int(Kind::FromRest) << 404u;
    QTest::newRow("reversal") << int(Kind::Reversal) << 505u;
}

constexpr int ordersPerKind = 1500;

double distance(const MPoint &a, const MPoint &b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

class TstTurnAccelerate : public QObject
{
    Q_OBJECT

private slots:
    void handWorked_data();
    void handWorked();
    void turnTimeReachedExactly_data();
    void turnTimeReachedExactly();
    void sideOfTheTurn_data();
    void sideOfTheTurn();
    void stopOnLongTurnFreezes_data();
    void stopOnLongTurnFreezes();
    void reversalIsStopThenStart_data();
    void reversalIsStopThenStart();
    void flatFormMatches_data();
    void flatFormMatches();
    void badRootReachesCaller_data();
    void badRootReachesCaller();
    void turnEndingWithTheRampIsCarriedOut_data();
    void turnEndingWithTheRampIsCarriedOut();
    void plannedOrdersAtTheBoundary_data();
    void plannedOrdersAtTheBoundary();

    void startsAtOriginAndSettles_data() { addKindRows(); }
    void startsAtOriginAndSettles();
    void continuousAcrossPhases_data() { addKindRows(); }
    void continuousAcrossPhases();
    void motionMatchesReportedState_data() { addKindRows(); }
    void motionMatchesReportedState();
};

void TstTurnAccelerate::handWorked_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("theta");
    QTest::addColumn<double>("v0");
    QTest::addColumn<double>("v1");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("k");
    QTest::addColumn<MPoint>("expected");

    const double s1 = std::sin(1.0), c1 = std::cos(1.0);
    // x, y, course, speed, trackSpeed, acceleration, turnRadius
    QTest::newRow("at rest, whatever the angle")
        << 5.0 << 1.3 << 0.0 << 0.0 << 1.0 << 2.0 << 1.0 << MPoint{0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("straight run") << 0.5 << 0.0 << 10.0 << 10.0 << 1.0 << 0.0 << 1.0
                                  << MPoint{5, 0, 0, 10, 10, 0, 0};
    // Quarter turn to starboard on radius 2: the arc ends at (2, -2) heading south,
    // reached after pi/10 h at 10 kn; the rest of the hour runs south.
    QTest::newRow("quarter turn ahead to starboard, then straight")
        << 1.0 << pi / 2 << 10.0 << 10.0 << 2.0 << 0.0 << 1.0
        << MPoint{2, -2 - (10 - pi), pi / 2, 10, 10, 0, 0};
    // Half-way round at half speed on the arc: 45 degrees.
    QTest::newRow("quarter turn ahead to starboard, half way, k=0.5")
        << pi / 10 << pi / 2 << 10.0 << 10.0 << 2.0 << 0.0 << 0.5
        << MPoint{std::sqrt(2.0), -(2 - std::sqrt(2.0)), pi / 4, 10, 5, 0, 2};
    QTest::newRow("quarter turn ahead to port, then straight")
        << 1.0 << -pi / 2 << 10.0 << 10.0 << 2.0 << 0.0 << 1.0
        << MPoint{2, 2 + (10 - pi), -pi / 2, 10, 10, 0, 0};
    // Backing with the bow swinging to starboard: the circle's centre is at (0, 2);
    // the arc ends at (-2, 2) with the bow south, and the ship backs north.
    QTest::newRow("quarter turn astern to starboard, then straight")
        << 1.0 << pi / 2 << -10.0 << -10.0 << 2.0 << 0.0 << 1.0
        << MPoint{-2, 2 + (10 - pi), pi / 2, -10, -10, 0, 0};
    QTest::newRow("no radius: the turn is instant") << 1.0 << pi / 2 << 10.0 << 10.0 << 0.0 << 0.0
                                                    << 1.0 << MPoint{0, -10, pi / 2, 10, 10, 0, 0};

    // 10 kn stopping at 5 kn/h: 2 h and 10 nm.
    QTest::newRow("stop straight, under way")
        << 1.0 << 0.0 << 10.0 << 0.0 << 1.0 << 5.0 << 1.0 << MPoint{7.5, 0, 0, 5, 5, -5, 0};
    QTest::newRow("stop straight, stopped")
        << 3.0 << 0.0 << 10.0 << 0.0 << 1.0 << 5.0 << 1.0 << MPoint{10, 0, 0, 0, 0, -5, 0};
    QTest::newRow("stop astern straight, stopped")
        << 3.0 << 0.0 << -10.0 << 0.0 << 1.0 << 5.0 << 1.0 << MPoint{-10, 0, 0, 0, 0, 5, 0};
    // The 10 nm run is 1 rad of a 10 nm circle; with k = 0.5 only half of it.
    QTest::newRow("stop on a long turn") << 3.0 << pi << 10.0 << 0.0 << 10.0 << 5.0 << 1.0
                                         << MPoint{10 * s1, -10 * (1 - c1), 1, 0, 0, -5, 10};
    QTest::newRow("stop on a long turn, k=0.5")
        << 3.0 << pi << 10.0 << 0.0 << 10.0 << 5.0 << 0.5
        << MPoint{10 * std::sin(0.5), -10 * (1 - std::cos(0.5)), 0.5, 0, 0, -5, 10};
    // Quarter turn on radius 1 takes pi/2 of the 10 nm; the rest runs south.
    QTest::newRow("stop after a short turn") << 3.0 << pi / 2 << 10.0 << 0.0 << 1.0 << 5.0 << 1.0
                                             << MPoint{1, -1 - (10 - pi / 2), pi / 2, 0, 0, -5, 0};

    QTest::newRow("speed up straight, ramping")
        << 0.5 << 0.0 << 5.0 << 10.0 << 1.0 << 5.0 << 1.0 << MPoint{3.125, 0, 0, 7.5, 7.5, 5, 0};
    QTest::newRow("speed up straight, new speed reached")
        << 2.0 << 0.0 << 5.0 << 10.0 << 1.0 << 5.0 << 1.0 << MPoint{17.5, 0, 0, 10, 10, 0, 0};
    QTest::newRow("start from rest straight")
        << 3.0 << 0.0 << 0.0 << 10.0 << 1.0 << 5.0 << 1.0 << MPoint{20, 0, 0, 10, 10, 0, 0};
    // 0 -> 2 kn at 4 kn/h covers 0.5 nm in 0.5 h; 0.25 h more at 2 kn makes 1 rad.
    QTest::newRow("start from rest, turn outlasts the ramp")
        << 0.75 << pi << 0.0 << 2.0 << 1.0 << 4.0 << 1.0 << MPoint{s1, -(1 - c1), 1, 2, 2, 0, 1};
    // 0 -> -4 kn at 2 kn/h: 4 nm astern in 2 h; the quarter turn takes pi/2 of it,
    // then the ship backs north from (-1, 1) with the bow south.
    QTest::newRow("start from rest astern to starboard")
        << 2.0 << pi / 2 << 0.0 << -4.0 << 1.0 << 2.0 << 1.0
        << MPoint{-1, 1 + (4 - pi / 2), pi / 2, -4, -4, 0, 0};
    QTest::newRow("start from rest astern to starboard, later")
        << 3.0 << pi / 2 << 0.0 << -4.0 << 1.0 << 2.0 << 1.0
        << MPoint{-1, 1 + (8 - pi / 2), pi / 2, -4, -4, 0, 0};
    // 10 -> 5 kn at 5 kn/h: 7.5 nm in 1 h, 5 nm more in the next: 1.25 rad of radius 10.
    QTest::newRow("slow down, turn outlasts the ramp")
        << 2.0 << pi / 2 << 10.0 << 5.0 << 10.0 << 5.0 << 1.0
        << MPoint{10 * std::sin(1.25), -10 * (1 - std::cos(1.25)), 1.25, 5, 5, 0, 10};

    QTest::newRow("reversal straight, stopping")
        << 1.0 << 0.0 << 10.0 << -10.0 << 1.0 << 5.0 << 1.0 << MPoint{7.5, 0, 0, 5, 5, -5, 0};
    QTest::newRow("reversal straight, at the stop")
        << 2.0 << 0.0 << 10.0 << -10.0 << 1.0 << 5.0 << 1.0 << MPoint{10, 0, 0, 0, 0, -5, 0};
    QTest::newRow("reversal straight, backing")
        << 3.0 << 0.0 << 10.0 << -10.0 << 1.0 << 5.0 << 1.0 << MPoint{7.5, 0, 0, -5, -5, -5, 0};
    QTest::newRow("reversal straight, full astern")
        << 5.0 << 0.0 << 10.0 << -10.0 << 1.0 << 5.0 << 1.0 << MPoint{-10, 0, 0, -10, -10, 0, 0};
    // The quarter turn on radius 1 is over long before the stop at (1, pi/2 - 11),
    // bow south; then the ship backs north, 2.5 nm in the first hour.
    QTest::newRow("reversal after a short turn, backing")
        << 3.0 << pi / 2 << 10.0 << -10.0 << 1.0 << 5.0 << 1.0
        << MPoint{1, pi / 2 - 11 + 2.5, pi / 2, -5, -5, -5, 0};
    // Ahead on radius 10 to starboard the ship stops after 1 rad at S = (10 sin 1,
    // 10 cos 1 - 10). Backing with the bow still swinging to starboard puts the centre
    // on its port side, C = (20 sin 1, 20 cos 1 - 10); the ship goes on clockwise round
    // C, from the bearing -pi/2 - 1 seen from C.
    const double cx = 20 * s1, cy = 20 * c1 - 10;
    QTest::newRow("reversal on a turn, backing on the arc")
        << 3.0 << 2.5 << 10.0 << -10.0 << 10.0 << 5.0 << 1.0
        << MPoint{cx - 10 * std::sin(1.25), cy - 10 * std::cos(1.25), 1.25, -5, -5, -5, 10};
    // Another 1.5 rad round C (10 nm of ramp and 5 nm at full astern), then 0.5 h
    // straight astern with the bow on 2.5 rad.
    QTest::newRow("reversal on a turn, backing straight")
        << 5.0 << 2.5 << 10.0 << -10.0 << 10.0 << 5.0 << 1.0
        << MPoint{cx - 10 * std::sin(2.5) - 5 * std::cos(2.5),
                  cy - 10 * std::cos(2.5) + 5 * std::sin(2.5),
                  2.5,
                  -10,
                  -10,
                  0,
                  0};
}

void TstTurnAccelerate::handWorked()
{
    QFETCH(double, t);
    QFETCH(double, theta);
    QFETCH(double, v0);
    QFETCH(double, v1);
    QFETCH(double, r);
    QFETCH(double, a);
    QFETCH(double, k);
    QFETCH(MPoint, expected);

    const MPoint p = turnAccelerate(order(t, theta, v0, v1, r, a, k));
    const double tolerance = 1e-9;
    const double got[7] = {p.x, p.y, p.course, p.speed, p.trackSpeed, p.acceleration, p.turnRadius};
    const double want[7] = {expected.x,         expected.y,          expected.course,
                            expected.speed,     expected.trackSpeed, expected.acceleration,
                            expected.turnRadius};
    for (int i = 0; i < 7; ++i) {
        if (std::abs(got[i] - want[i]) > tolerance)
            QFAIL(qPrintable(QStringLiteral("field %1\n   got %2\nwanted %3")
                                 .arg(i)
                                 .arg(describe(p), describe(expected))));
    }
}

// theta * R / (k * V0) is exactly 1 here, so t = 1 is the turn time itself.
void TstTurnAccelerate::turnTimeReachedExactly_data()
{
    QTest::addColumn<double>("v");
    QTest::newRow("ahead") << 4.0;
    QTest::newRow("astern") << -4.0;
}

void TstTurnAccelerate::turnTimeReachedExactly()
{
    QFETCH(double, v);
    const MTurnAccelerateInput in = order(1.0, 1.0, v, v, 2.0, 0.0, 0.5);

    const MPoint done = turnAccelerate(in);
    QCOMPARE(done.course, 1.0);
    QCOMPARE(done.turnRadius, 0.0);
    QCOMPARE(done.trackSpeed, v);

    const MPoint before = turnAccelerate(at(in, std::nextafter(1.0, 0.0)));
    QCOMPARE(before.turnRadius, 2.0);
    QCOMPARE(before.trackSpeed, 0.5 * v);
}

// Early in every kind of order the ship is on the arc and must bend the ordered way:
// ahead to starboard the track falls off to the right (y < 0); astern to starboard the
// stern swings out to port (x < 0, y > 0). The bow swings the ordered way in both.
void TstTurnAccelerate::sideOfTheTurn_data()
{
    QTest::addColumn<double>("v0");
    QTest::addColumn<double>("v1");
    const struct
    {
        const char *name;
        double v0, v1;
    } speeds[] = {
        {"constant ahead", 10, 10},  {"constant astern", -10, -10}, {"stop ahead", 10, 0},
        {"stop astern", -10, 0},     {"faster ahead", 5, 12},       {"slower ahead", 12, 5},
        {"faster astern", -5, -12},  {"from rest ahead", 0, 8},     {"from rest astern", 0, -8},
        {"ahead to astern", 10, -6}, {"astern to ahead", -6, 10},
    };
    for (const auto &s : speeds)
        QTest::newRow(s.name) << s.v0 << s.v1;
}

void TstTurnAccelerate::sideOfTheTurn()
{
    QFETCH(double, v0);
    QFETCH(double, v1);
    // Early enough to be on the arc and, from rest, to be moving already.
    const double t = v0 == 0 ? 0.05 : 0.01;
    for (const double side : {1.0, -1.0}) {
        const MPoint p = turnAccelerate(order(t, side * pi / 2, v0, v1, 1.0, 60.0, 0.8));
        const double going = v0 != 0 ? v0 : v1;
        QVERIFY2(p.turnRadius == 1.0, qPrintable(describe(p)));
        QVERIFY2(signOf(p.course) == signOf(side), qPrintable(describe(p)));
        QVERIFY2(signOf(p.x) == signOf(going), qPrintable(describe(p)));
        // Ahead to starboard or astern to port: to the right of the start line.
        QVERIFY2(signOf(p.y) == -signOf(going * side), qPrintable(describe(p)));
    }
}

void TstTurnAccelerate::stopOnLongTurnFreezes_data()
{
    QTest::addColumn<double>("v0");
    QTest::addColumn<double>("theta");
    QTest::addColumn<double>("k");
    QTest::newRow("ahead to starboard") << 12.0 << 3.0 << 1.0;
    QTest::newRow("ahead to port, k=0.6") << 12.0 << -3.0 << 0.6;
    QTest::newRow("astern to starboard") << -8.0 << 3.0 << 0.9;
}

void TstTurnAccelerate::stopOnLongTurnFreezes()
{
    QFETCH(double, v0);
    QFETCH(double, theta);
    QFETCH(double, k);
    const double a = 20.0;
    const double r = 2.0; // arc 6 nm; the stop runs at most 12^2 / 40 = 3.6 nm
    const double tS = std::abs(v0) / a;
    const MTurnAccelerateInput in = order(tS, theta, v0, 0.0, r, a, k);

    const MPoint first = turnAccelerate(in);
    for (const double t : {tS * 1.5, tS * 10, 1000.0}) {
        const MPoint later = turnAccelerate(at(in, t));
        QVERIFY2(sameBits(later, first),
                 qPrintable(describe(later) + QStringLiteral(" vs ") + describe(first)));
    }
    QCOMPARE(first.speed, 0.0);
    QCOMPARE(first.trackSpeed, 0.0);
    QCOMPARE(first.turnRadius, r);
    QCOMPARE(first.acceleration, v0 > 0 ? -a : a);
    // Stopped short of the ordered heading, on the ordered side.
    QVERIFY(std::abs(first.course) < std::abs(theta));
    QCOMPARE(signOf(first.course), signOf(theta));
}

void TstTurnAccelerate::reversalIsStopThenStart_data()
{
    QTest::addColumn<double>("theta");
    QTest::addColumn<double>("v0");
    QTest::addColumn<double>("v1");
    QTest::newRow("ahead to astern, stops on the arc") << 3.0 << 12.0 << -8.0;
    QTest::newRow("ahead to astern, turn done before the stop") << 0.3 << 12.0 << -8.0;
    QTest::newRow("astern to ahead, to port") << -3.0 << -6.0 << 14.0;
}

void TstTurnAccelerate::reversalIsStopThenStart()
{
    QFETCH(double, theta);
    QFETCH(double, v0);
    QFETCH(double, v1);
    const double a = 30.0;
    const double tS = std::abs(v0) / a;
    const MTurnAccelerateInput reverse = order(0, theta, v0, v1, 1.5, a, 0.8);
    MTurnAccelerateInput stop = reverse;
    stop.newSpeed = 0;

    for (const double f : {0.0, 0.3, 0.77, 1.0}) {
        const MPoint p = turnAccelerate(at(reverse, f * tS));
        const MPoint q = turnAccelerate(at(stop, f * tS));
        QVERIFY2(sameBits(p, q), qPrintable(describe(p) + QStringLiteral(" vs ") + describe(q)));
    }

    // Just after the stop: backing (or going ahead) from the stop point, with the
    // heading carried on from the one the ship stopped on.
    const MPoint stopped = turnAccelerate(at(stop, tS));
    const MPoint after = turnAccelerate(at(reverse, tS * (1 + 1e-6)));
    QCOMPARE(signOf(after.speed), signOf(v1));
    QCOMPARE(signOf(after.acceleration), signOf(v1));
    QVERIFY2(distance(after, stopped) < 1e-9, qPrintable(describe(after)));
    QVERIFY2(std::abs(after.course - stopped.course) < 1e-9, qPrintable(describe(after)));
    // And in the end on the ordered heading and speed.
    const MPoint end = turnAccelerate(at(reverse, 100.0));
    QVERIFY2(std::abs(end.course - theta) < 1e-12, qPrintable(describe(end)));
    QCOMPARE(end.speed, v1);
}

void TstTurnAccelerate::flatFormMatches_data()
{
    QTest::addColumn<MTurnAccelerateInput>("in");
    QTest::newRow("constant, on the arc") << order(0.02, 1.0, 10, 10, 1.0, 0, 0.8);
    QTest::newRow("constant, straight") << order(2.0, -1.0, -10, -10, 1.0, 0, 0.8);
    QTest::newRow("stop") << order(0.1, 2.0, 10, 0, 1.0, 50, 0.7);
    QTest::newRow("change of speed") << order(0.3, -0.4, 4, 12, 0.5, 40, 0.9);
    QTest::newRow("reversal") << order(0.6, 2.0, 10, -6, 0.8, 30, 1.0);
}

void TstTurnAccelerate::flatFormMatches()
{
    QFETCH(MTurnAccelerateInput, in);
    MPoint flat{-1, -1, -1, -1, -1, -1, -1};
    QVERIFY(mn_turn_accelerate(&flat.x, &flat.y, &flat.course, &flat.speed, &flat.trackSpeed,
                               &flat.acceleration, &flat.turnRadius, in.t, in.turnAngle, in.speed,
                               in.newSpeed, in.turnRadius, in.absA, in.turnSpeedFactor));
    const MPoint direct = turnAccelerate(in);
    QVERIFY2(sameBits(flat, direct),
             qPrintable(describe(flat) + QStringLiteral(" vs ") + describe(direct)));
}

// With an arc length that is not a number no turn end exists in any interval: the
// failure must cross the library boundary as BadRoot, through both entry points, and be
// caught as its base class.
void TstTurnAccelerate::badRootReachesCaller_data()
{
    QTest::addColumn<double>("v1");
    QTest::newRow("stop") << 0.0;
    QTest::newRow("change of speed") << 15.0;
}

void TstTurnAccelerate::badRootReachesCaller()
{
    QFETCH(double, v1);
    const MTurnAccelerateInput in = order(0.1, 1.0, 10.0, v1, std::nan(""), 30.0, 1.0);

    bool caught = false;
    try {
        turnAccelerate(in);
    } catch (const BadRoot &) {
        caught = true;
    }
    QVERIFY(caught);

    caught = false;
    double out[7];
    try {
        mn_turn_accelerate(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], in.t,
                           in.turnAngle, in.speed, in.newSpeed, in.turnRadius, in.absA,
                           in.turnSpeedFactor);
    } catch (const MathExc &) {
        caught = true;
    }
    QVERIFY(caught);
}

// A planner gives an order exactly the turn that fills its speed ramp; rounded, the
// moment the turn ends can come out a hair past the end of the ramp. The order must
// still be carried out, and like its neighbours.
void TstTurnAccelerate::turnEndingWithTheRampIsCarriedOut_data()
{
    QTest::addColumn<double>("v0");
    QTest::addColumn<double>("v1");
    QTest::newRow("slowing") << 140.37963614394289 << 48.769439306119267;
    QTest::newRow("speeding up") << 8.0 << 18.0;
    QTest::newRow("stopping") << 12.0 << 0.0;
}

void TstTurnAccelerate::turnEndingWithTheRampIsCarriedOut()
{
    QFETCH(double, v0);
    QFETCH(double, v1);
    const double r = 2.8405461970483814;
    const double a = 1415.413553029972;
    const double k = 0.74626865671641784;
    const double tA = std::abs(v1 - v0) / a;
    // The arc run during the ramp, at k times the nominal speed.
    const double ramp = k * std::abs(v1 * v1 - v0 * v0) / (2.0 * a);
    const double filling = -ramp / r; // to port while going ahead
    const MPoint reference = turnAccelerate(order(2 * tA, filling, v0, v1, r, a, k));
    // The example a planner produced, and turns a few ulps either side of filling it.
    QList<double> thetas = {-1.6081554930054647};
    double below = filling;
    double above = filling;
    for (int ulp = 0; ulp < 64; ++ulp) {
        thetas.append(below = std::nextafter(below, 0.0));
        thetas.append(above = std::nextafter(above, -10.0));
    }
    for (double theta : thetas) {
        for (double t : {tA, 2 * tA}) {
            MPoint p;
            try {
                p = turnAccelerate(order(t, theta, v0, v1, r, a, k));
            } catch (const BadRoot &) {
                QFAIL(qPrintable(QStringLiteral("BadRoot for turn %1 at t %2")
                                     .arg(theta, 0, 'g', 17)
                                     .arg(t, 0, 'g', 17)));
            }
            if (t == 2 * tA && theta != -1.6081554930054647) {
                QVERIFY(std::abs(p.x - reference.x) < 1e-9);
                QVERIFY(std::abs(p.y - reference.y) < 1e-9);
                QVERIFY(std::abs(p.course - theta) < 1e-12);
            }
        }
    }
}

// Orders the path finder made, each ending its turn as the ramp ends: the double root
// there can come out with a discriminant a hair below zero.
void TstTurnAccelerate::plannedOrdersAtTheBoundary_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("theta");
    QTest::addColumn<double>("v0");
    QTest::addColumn<double>("v1");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("k");
    QTest::newRow("stop, long turn")
        << 0.059766200752145185 << 3.1608851936519411 << 608.94956286799038 << 0.0
        << 3.9270305894652604 << 10188.861851757129 << 0.68212824010914053;
    QTest::newRow("stop, short turn")
        << 0.047543500288427049 << 0.26359246165744055 << 73.820669550907454 << 0.0
        << 5.0055811892526911 << 1552.6974055983999 << 0.75187969924812026;
    QTest::newRow("stop, to port")
        << 0.14999999999999999 << -3.859904423719887 << 366.07220011900517 << 0.0
        << 5.2301308368060866 << 2440.4813341267013 << 0.73529411764705876;
}

void TstTurnAccelerate::plannedOrdersAtTheBoundary()
{
    QFETCH(double, t);
    QFETCH(double, theta);
    QFETCH(double, v0);
    QFETCH(double, v1);
    QFETCH(double, r);
    QFETCH(double, a);
    QFETCH(double, k);
    try {
        const MPoint p = turnAccelerate(order(t, theta, v0, v1, r, a, k));
        // The whole turn is made by the time the ship stops.
        QVERIFY(std::abs(p.course - theta) < 1e-9);
        QCOMPARE(p.speed, 0.0);
    } catch (const BadRoot &) {
        QFAIL("BadRoot for an order that can be carried out");
    }
}

void TstTurnAccelerate::startsAtOriginAndSettles()
{
    QFETCH(int, kind);
    QFETCH(unsigned, seed);
    for (const MTurnAccelerateInput &in : randomOrders(Kind(kind), seed, ordersPerKind)) {
        const MPoint start = turnAccelerate(in);
        QVERIFY2(start.x == 0 && start.y == 0 && std::abs(start.course) == 0 &&
                     start.speed == in.speed,
                 qPrintable(describe(in) + QStringLiteral("\n -> ") + describe(start)));

        const Phases ph = phasesOf(Kind(kind), in);
        const MPoint end = turnAccelerate(at(in, 2 * ph.end + 1));
        const bool settled =
            std::abs(end.course - ph.finalCourse) <= 1e-9 * (1 + std::abs(ph.finalCourse)) &&
            end.speed == ph.finalSpeed && end.trackSpeed == ph.finalSpeed &&
            end.acceleration == ph.finalAcceleration &&
            std::abs(end.turnRadius - ph.finalRadius) == 0;
        QVERIFY2(settled, qPrintable(describe(in) + QStringLiteral("\n -> ") + describe(end) +
                                     QStringLiteral("\nwanted course %1 speed %2 radius %3")
                                         .arg(ph.finalCourse)
                                         .arg(ph.finalSpeed)
                                         .arg(ph.finalRadius)));
    }
}

// Position, course and speed have no jumps at the end of the turn, when the new speed
// is reached, at the stop and at the start of the backing: compare the states a tiny
// step either side of each phase boundary with what the ship can do in that step.
void TstTurnAccelerate::continuousAcrossPhases()
{
    QFETCH(int, kind);
    QFETCH(unsigned, seed);
    int checked = 0;
    for (const MTurnAccelerateInput &in : randomOrders(Kind(kind), seed, ordersPerKind)) {
        const Phases ph = phasesOf(Kind(kind), in);
        const double vMax =
            std::max(std::abs(in.speed), std::abs(in.newSpeed)) * std::max(1.0, in.turnSpeedFactor);
        for (const double tb : ph.boundaries) {
            const double h = 1e-7 * tb;
            const MPoint before = turnAccelerate(at(in, tb - h));
            const MPoint after = turnAccelerate(at(in, tb + h));
            const double step = 2 * h;
            const QString where = describe(in) +
                                  QStringLiteral("\nboundary %1\n before ").arg(tb, 0, 'g', 17) +
                                  describe(before) + QStringLiteral("\n after  ") + describe(after);
            QVERIFY2(distance(before, after) <= vMax * step * (1 + 1e-6) + 1e-10,
                     qPrintable(where));
            QVERIFY2(std::abs(after.course - before.course) <=
                         vMax / in.turnRadius * step * (1 + 1e-6) + 1e-10,
                     qPrintable(where));
            QVERIFY2(std::abs(after.speed - before.speed) <= in.absA * step * (1 + 1e-6) + 1e-10,
                     qPrintable(where));
            ++checked;
        }
    }
    QVERIFY(checked > ordersPerKind / 2); // the generator really produced phase changes
}

// Between phase boundaries the motion must be what the state says: the track velocity
// is trackSpeed along (cos course, -sin course), the heading turns at trackSpeed over
// the radius towards the ordered side (not at all with radius 0), the speed changes at
// the reported acceleration, and trackSpeed is k times the speed on the arc. Over any
// short interval, across boundaries too, no ship runs faster than its fastest speed.
void TstTurnAccelerate::motionMatchesReportedState()
{
    QFETCH(int, kind);
    QFETCH(unsigned, seed);
    std::mt19937 random(seed * 7 + 1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const MTurnAccelerateInput &in : randomOrders(Kind(kind), seed, ordersPerKind)) {
        const Phases ph = phasesOf(Kind(kind), in);
        const double span = 1.3 * ph.end + 0.01;
        const double h = 1e-6 * span;
        const double k = in.turnSpeedFactor;
        const double vMax = std::max(std::abs(in.speed), std::abs(in.newSpeed)) * std::max(1.0, k);

        for (int sample = 0; sample < 4; ++sample) {
            const double t = 3 * h + (span - 3 * h) * unit(random);

            const double dt = span * 1e-3 * unit(random);
            const MPoint p0 = turnAccelerate(at(in, t));
            const MPoint p1 = turnAccelerate(at(in, t + dt));
            QVERIFY2(distance(p0, p1) <= vMax * dt * (1 + 1e-9) + 1e-12,
                     qPrintable(describe(in) + QStringLiteral(" dt=%1").arg(dt)));

            if (std::any_of(ph.boundaries.begin(), ph.boundaries.end(),
                            [&](double b) { return std::abs(t - b) < 3 * h; }))
                continue;
            const MPoint p = turnAccelerate(at(in, t));
            const MPoint minus = turnAccelerate(at(in, t - h));
            const MPoint plus = turnAccelerate(at(in, t + h));
            const double vx = (plus.x - minus.x) / (2 * h);
            const double vy = (plus.y - minus.y) / (2 * h);
            const double turnRate = (plus.course - minus.course) / (2 * h);
            const double accel = (plus.speed - minus.speed) / (2 * h);
            const QString where = describe(in) + QStringLiteral("\n -> ") + describe(p);
            const double tol = 1e-5 * (1 + vMax);

            QVERIFY2(std::abs(vx - p.trackSpeed * std::cos(p.course)) <= tol, qPrintable(where));
            QVERIFY2(std::abs(vy + p.trackSpeed * std::sin(p.course)) <= tol, qPrintable(where));
            const double wantedRate =
                p.turnRadius != 0 ? signOf(in.turnAngle) * std::abs(p.trackSpeed) / p.turnRadius
                                  : 0.0;
            QVERIFY2(std::abs(turnRate - wantedRate) <= 1e-5 * (1 + vMax / in.turnRadius),
                     qPrintable(where));
            QVERIFY2(std::abs(p.trackSpeed - (p.turnRadius != 0 ? k : 1.0) * p.speed) <=
                         1e-12 * (1 + vMax),
                     qPrintable(where));
            if (ph.stopTime >= 0 && t > ph.stopTime) {
                // Lying stopped: the deceleration is still reported.
                QVERIFY2(p.speed == 0 && p.acceleration == ph.finalAcceleration, qPrintable(where));
            } else {
                QVERIFY2(std::abs(accel - p.acceleration) <= 1e-5 * (1 + in.absA),
                         qPrintable(where));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TstTurnAccelerate)
#include "tst_turnaccelerate.moc"

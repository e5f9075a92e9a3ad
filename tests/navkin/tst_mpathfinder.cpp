// The arc-straight-arc path finder: its frames, the tangents it accepts, the choice
// between the two sides, the dead-ahead path, how the two turns are laid over the speed
// orders, and the earliest arrival time on cases worked out by hand.
//
// Hand-worked cases put the ship at the origin heading east: with the course pi/2 the
// ship frame is the world frame exactly, so nothing but the planner's own arithmetic
// enters the expected values.

#include "navkin/mpathfinder.h"

#include <QString>
#include <QTest>

#include <cmath>
#include <random>

namespace {

constexpr double pi = NAVKIN_PI;
constexpr double east = pi / 2;

// Reaches the protected steps and members.
class Finder : public MPathFinder
{
public:
    using MPathFinder::rightWins;

    void start(const PathFinderInput &in)
    {
        _input = in;
        _inO = transformToBOrigin(in);
    }
    // Plans one side as findPath does, keeping that side's members.
    bool side(bool left, Programs &out) { return findPathInternal(left, out); }
    bool tangent(bool left, double *x1, double *y1, double *x2, double *y2)
    {
        _left = left;
        _inC = transformToBCenter(_inO, left);
        return pathExists(x1, y1, x2, y2);
    }
    // The speed program over the planned length, as the last side planned it.
    bool speeds(Programs &out) const
    {
        SpeedProgramIn in;
        in.startSpeed = _input.shipSpeed;
        in.endSpeed = _input.aimSpeed;
        in.time = _input.time;
        in.length = totalLength();
        in.accelUp = _input.accelUp;
        in.accelDown = _input.accelDown;
        in.speedMax = _input.speedMax;
        in.speedMin = _input.speedMin;
        in.turnRadius = _input.turnRadius;
        return speedProgram(in, out);
    }
    double when(double s, const Programs &speeds) const
    {
        return t_s(s, _input.shipSpeed, _input.time, speeds);
    }

    const PathFinderInput &inO() const { return _inO; }
    double firstArc() const { return _firstArc; }
    double secondArc() const { return _secondArc; }
    double firstLength() const { return _firstLength; }
    double straightLength() const { return _straightLength; }
    double total() const { return totalLength(); }
    double aimCentreX() const { return _aimCentreX; }
    double aimCentreY() const { return _aimCentreY; }
};

MFinder::PathFinderInput input(double aimX, double aimY, double aimSpeed, double aimCourse,
                               double shipSpeed, double T)
{
    MFinder::PathFinderInput in;
    in.aimX = aimX;
    in.aimY = aimY;
    in.aimSpeed = aimSpeed;
    in.aimCourse = aimCourse;
    in.shipSpeed = shipSpeed;
    in.shipCourse = east;
    in.accelUp = 100;
    in.accelDown = -100;
    in.turnRadius = 2;
    in.turnSpeedFactor = 0.75;
    in.speedMax = 20;
    in.speedMin = -20;
    in.time = T;
    return in;
}

double wrap(double a)
{
    a = std::fmod(a, 2 * pi);
    return a < -pi ? a + 2 * pi : (a > pi ? a - 2 * pi : a);
}

// A random case in a few turning radii, with times from tight to generous.
MFinder::PathFinderInput randomCase(std::mt19937 &random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    MFinder::PathFinderInput in;
    in.turnRadius = 1 + 4 * unit(random);
    in.turnSpeedFactor = 0.7 + 0.3 * unit(random);
    in.speedMax = 200 + 200 * unit(random);
    in.speedMin = -in.speedMax;
    in.accelUp = 1000 + 3000 * unit(random);
    in.accelDown = -in.accelUp;
    in.shipX = 1000 * (unit(random) - 0.5);
    in.shipY = 1000 * (unit(random) - 0.5);
    const double d = 1 + 40 * unit(random);
    const double b = 2 * pi * unit(random);
    in.aimX = in.shipX + d * std::sin(b);
    in.aimY = in.shipY + d * std::cos(b);
    in.shipCourse = 2 * pi * unit(random);
    in.aimCourse = 2 * pi * unit(random);
    in.shipSpeed = in.speedMax * unit(random);
    in.aimSpeed = in.speedMax * (0.1 + 0.9 * unit(random));
    in.time = (d + 8 * in.turnRadius) / in.speedMax * (0.5 + 3 * unit(random));
    return in;
}

bool ahead(const MFinder::Programs &p)
{
    for (const MFinder::PathProgramData &o : p)
        if (o.speed < 0)
            return false;
    return true;
}

} // namespace

Q_DECLARE_METATYPE(MFinder::PathFinderInput)

class TestMPathFinder : public QObject
{
    Q_OBJECT

private slots:
    void shipFrame_data();
    void shipFrame();
    void tangent_data();
    void tangent();
    void deadAhead_data();
    void deadAhead();
    void aboveSpeedMax_data();
    void aboveSpeedMax();
    void rightWins_data();
    void rightWins();
    void shorterSideTaken();
    void turnsLaidOverSpeeds();
    void earliestArrival_data();
    void earliestArrival();
    void earliestArrivalInvalidLimits_data();
    void earliestArrivalInvalidLimits();
};

void TestMPathFinder::shipFrame_data()
{
    QTest::addColumn<double>("shipCourse");
    QTest::addColumn<double>("aimX");
    QTest::addColumn<double>("aimY");
    QTest::addColumn<double>("aimCourse");
    QTest::addColumn<double>("x"); // in the ship frame: ahead
    QTest::addColumn<double>("y"); // to port
    QTest::addColumn<double>("phi");
    QTest::addColumn<double>("leftX"); // the aim circle on the aim's port side
    QTest::addColumn<double>("leftY");
    // The ship at (10, 20) with a turning radius of 2.
    QTest::newRow("north, aim ahead heading east")
        << 0.0 << 10.0 << 25.0 << east << 5.0 << 0.0 << -pi / 2 << 7.0 << 0.0;
    QTest::newRow("north, aim to port heading north")
        << 0.0 << 7.0 << 20.0 << 0.0 << 0.0 << 3.0 << 0.0 << 0.0 << 5.0;
    QTest::newRow("east, aim to starboard heading west")
        << east << 10.0 << 17.0 << 3 * east << 0.0 << -3.0 << -pi << 0.0 << -5.0;
    QTest::newRow("south-west, aim astern")
        << 5 * pi / 4 << 11.0 << 21.0 << 5 * pi / 4 << -std::sqrt(2.0) << 0.0 << 0.0
        << -std::sqrt(2.0) << 2.0;
}

void TestMPathFinder::shipFrame()
{
    QFETCH(double, shipCourse);
    QFETCH(double, aimX);
    QFETCH(double, aimY);
    QFETCH(double, aimCourse);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, phi);
    QFETCH(double, leftX);
    QFETCH(double, leftY);
    MFinder::PathFinderInput in = input(aimX, aimY, 5, aimCourse, 7, 1);
    in.shipX = 10;
    in.shipY = 20;
    in.shipCourse = shipCourse;
    Finder f;
    f.start(in);
    const MFinder::PathFinderInput &o = f.inO();
    // Ten decimals of pi turn the frame by about 1e-10.
    QVERIFY2(std::fabs(o.aimX - x) < 1e-8 && std::fabs(o.aimY - y) < 1e-8,
             qPrintable(QStringLiteral("%1 %2").arg(o.aimX).arg(o.aimY)));
    QVERIFY(std::fabs(wrap(o.aimCourse - phi)) < 1e-12);
    QCOMPARE(o.shipX, 0.0);
    QCOMPARE(o.shipY, 0.0);
    QCOMPARE(o.shipCourse, 0.0);
    QCOMPARE(o.aimSpeed, in.aimSpeed);
    QCOMPARE(o.shipSpeed, in.shipSpeed);
    QCOMPARE(o.time, in.time);

    double x1, y1, x2, y2;
    f.tangent(true, &x1, &y1, &x2, &y2);
    QVERIFY(std::fabs(f.aimCentreX() - leftX) < 1e-8 && std::fabs(f.aimCentreY() - leftY) < 1e-8);
    f.tangent(false, &x1, &y1, &x2, &y2);
    QVERIFY(std::fabs(f.aimCentreX() - (2 * x - leftX)) < 1e-8 &&
            std::fabs(f.aimCentreY() - (2 * y - leftY)) < 1e-8);
}

void TestMPathFinder::tangent_data()
{
    QTest::addColumn<double>("aimX");
    QTest::addColumn<double>("aimY");
    QTest::addColumn<double>("aimCourse");
    QTest::addColumn<bool>("left");
    QTest::addColumn<double>("aimSpeed");
    QTest::addColumn<bool>("exists");
    // The ship turns to port round (0, 2) (the aim lies to port), or to starboard round
    // (0, -2). Centres 2 apart leave only the outer tangents; those need both circles
    // run the same way round.
    QTest::newRow("close, run the other way") << 0.0 << 2.0 << 0.0 << false << 5.0 << false;
    QTest::newRow("close, run the same way") << 0.0 << 2.0 << 0.0 << true << 5.0 << true;
    QTest::newRow("close to starboard, the other way") << 0.0 << -2.0 << pi << true << 5.0 << false;
    QTest::newRow("close to starboard, the same way") << 0.0 << -2.0 << pi << false << 5.0 << true;
    QTest::newRow("far, the other way: crossing tangent")
        << 10.0 << 2.0 << 0.0 << false << 5.0 << true;
    QTest::newRow("far, the same way") << 10.0 << 2.0 << 0.0 << true << 5.0 << true;
    QTest::newRow("far astern, crossing tangent") << -9.0 << -5.0 << 0.5 << true << 5.0 << true;
    // A stopped aim is still reached on its course: the tangent must meet its circle the
    // way the course runs round it.
    QTest::newRow("close, the other way, aim stopped")
        << 0.0 << 2.0 << 0.0 << false << 0.0 << false;
    QTest::newRow("close to starboard, the other way, aim stopped")
        << 0.0 << -2.0 << pi << true << 0.0 << false;
    QTest::newRow("far, the other way, aim stopped") << 10.0 << 2.0 << 0.0 << false << 0.0 << true;
}

void TestMPathFinder::tangent()
{
    QFETCH(double, aimX);
    QFETCH(double, aimY);
    QFETCH(double, aimCourse);
    QFETCH(bool, left);
    QFETCH(double, aimSpeed);
    QFETCH(bool, exists);
    Finder f;
    f.start(input(aimX, aimY, aimSpeed, aimCourse, 5, 1));
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QCOMPARE(f.tangent(left, &x1, &y1, &x2, &y2), exists);
    if (!exists)
        return;
    // A common tangent: each end on its circle, square to the radius there.
    const double r = 2;
    const double rB = aimY >= 0 ? r : -r;
    const double cx = f.aimCentreX();
    const double cy = f.aimCentreY();
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    QVERIFY(std::fabs(std::hypot(x1, y1 - rB) - r) < 1e-12);
    QVERIFY(std::fabs(std::hypot(x2 - cx, y2 - cy) - r) < 1e-12);
    QVERIFY(std::fabs(x1 * dx + (y1 - rB) * dy) < 1e-9);
    QVERIFY(std::fabs((x2 - cx) * dx + (y2 - cy) * dy) < 1e-9);
    // Left in the sense the ship runs round its circle (counter-clockwise to port), met
    // in the sense the aim course runs round its own (counter-clockwise on the left).
    QVERIFY((x1 * dy - (y1 - rB) * dx) * rB > 0);
    QVERIFY(((x2 - cx) * dy - (y2 - cy) * dx) * (left ? 1 : -1) > 0);
}

void TestMPathFinder::deadAhead_data()
{
    QTest::addColumn<MFinder::PathFinderInput>("in");
    QTest::addColumn<double>("turnTolerance");
    QTest::addColumn<double>("speedTolerance"); // relative
    // Exactly reachable at the ship's speed in T, the aim on its track with its course.
    // The right side's crossing tangent runs along the same line; rounded a hair shorter
    // it may win, with a bump of a few 1e-7 in speed that lasts nanoseconds. A full turn
    // in either arc would need a speed far above the ship's.
    QTest::newRow("east, 10 for 0.5") << input(5, 0, 10, east, 10, 0.5) << 0.0 << 1e-6;
    QTest::newRow("east, 16 for 0.25") << input(4, 0, 16, east, 16, 0.25) << 0.0 << 1e-6;
    QTest::newRow("east, 8 for 4") << input(32, 0, 8, east, 8, 4) << 0.0 << 1e-6;
    // Any other course turns the frame by rounded sines and cosines, and by the ten
    // decimals of pi (4.5e-11 rad).
    for (const double course : {0.3, 2.0, 3.9, 5.7}) {
        MFinder::PathFinderInput in = input(0, 0, 12, course, 12, 0.75);
        in.shipX = 3000.5;
        in.shipY = -1200.25;
        in.shipCourse = course;
        in.aimX = in.shipX + 9 * std::sin(course);
        in.aimY = in.shipY + 9 * std::cos(course);
        QTest::addRow("course %.1f", course) << in << 1e-9 << 1e-4;
    }
}

void TestMPathFinder::deadAhead()
{
    QFETCH(MFinder::PathFinderInput, in);
    QFETCH(double, turnTolerance);
    QFETCH(double, speedTolerance);
    const MFinder::PathFinderOutput out = ::findPath(in);
    QVERIFY(out.count >= 1 && out.count <= 6);
    for (int i = 0; i < out.count; ++i) {
        const MFinder::PathProgramData &o = out.programs[i];
        QVERIFY2(std::fabs(o.turnAngle) <= turnTolerance, qPrintable(QString::number(o.turnAngle)));
        QVERIFY2(std::fabs(o.speed - in.shipSpeed) <= speedTolerance * in.shipSpeed,
                 qPrintable(QString::number(o.speed, 'g', 17)));
        QVERIFY(o.t >= 0 && o.t <= in.time);
    }
}

void TestMPathFinder::aboveSpeedMax_data()
{
    QTest::addColumn<double>("aimSpeed");
    QTest::addColumn<double>("shipSpeed");
    QTest::newRow("aim above speedMax") << 20.5 << 10.0;
    QTest::newRow("ship above speedMax") << 10.0 << 21.0;
    QTest::newRow("aim below speedMin") << -20.5 << 10.0;
}

void TestMPathFinder::aboveSpeedMax()
{
    QFETCH(double, aimSpeed);
    QFETCH(double, shipSpeed);
    // Plenty of room and time for any speed within the limits.
    MFinder::PathFinderInput in = input(30, 10, aimSpeed, 1.0, shipSpeed, 3);
    QCOMPARE(::findPath(in).count, 0);
    bool found = true;
    QCOMPARE(::timeTo(in, &found), -1.0);
    QVERIFY(!found);

    in.aimSpeed = 10;
    in.shipSpeed = 10;
    QVERIFY(::findPath(in).count > 0);
}

void TestMPathFinder::rightWins_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<bool>("expected");
    QTest::newRow("neither") << -1.0 << -1.0 << false;
    QTest::newRow("left only") << 5.0 << -1.0 << false;
    QTest::newRow("right only") << -1.0 << 5.0 << true;
    QTest::newRow("right shorter") << 5.0 << 4.0 << true;
    QTest::newRow("left shorter") << 4.0 << 5.0 << false;
    QTest::newRow("equal") << 5.0 << 5.0 << true;
    QTest::newRow("equal at zero") << 0.0 << 0.0 << true;
}

void TestMPathFinder::rightWins()
{
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(bool, expected);
    QCOMPARE(Finder::rightWins(left, right), expected);
}

void TestMPathFinder::shorterSideTaken()
{
    // The two sides planned one by one; findPath must return the orders of the shorter.
    std::mt19937 random(17);
    int both = 0;
    for (int i = 0; i < 400; ++i) {
        const MFinder::PathFinderInput in = randomCase(random);
        Finder f;
        f.start(in);
        MFinder::Programs left, right;
        double leftLength = -1;
        double rightLength = -1;
        MFinder::PathFinderOutput out;
        try {
            leftLength = f.side(true, left) ? f.total() : -1;
            rightLength = f.side(false, right) ? f.total() : -1;
            out = ::findPath(in);
        } catch (const MathExc &) {
            QVERIFY_THROWS_EXCEPTION(MathExc, ::findPath(in));
            continue;
        }
        if (leftLength < 0 && rightLength < 0) {
            QCOMPARE(out.count, 0);
            continue;
        }
        const bool takeRight = rightLength >= 0 && (leftLength < 0 || rightLength <= leftLength);
        const MFinder::Programs &want = takeRight ? right : left;
        both += leftLength >= 0 && rightLength >= 0;
        QCOMPARE(out.count, int(want.size()));
        for (int j = 0; j < out.count; ++j) {
            QCOMPARE(out.programs[j].t, want[j].t);
            QCOMPARE(out.programs[j].turnAngle, want[j].turnAngle);
        }
    }
    QVERIFY(both > 0);
}

void TestMPathFinder::turnsLaidOverSpeeds()
{
    // On a plan that runs ahead only, the orders before the split carry the first turn,
    // the orders from the order that starts the second arc on carry the second; both add
    // up to the heading change onto the aim course (a stopped aim's too), and the orders
    // run the planned length.
    std::mt19937 random(29);
    int checked = 0;
    for (int i = 0; i < 600; ++i) {
        MFinder::PathFinderInput in = randomCase(random);
        if (i % 4 == 0)
            in.aimSpeed = 0; // a leader that has stopped
        for (const bool left : {true, false}) {
            Finder f;
            f.start(in);
            MFinder::Programs orders;
            bool planned = false;
            try {
                planned = f.side(left, orders);
            } catch (const MathExc &) {
                continue;
            }
            if (!planned || !ahead(orders))
                continue;
            ++checked;
            const double turn1 = f.inO().aimY >= 0 ? -f.firstArc() : f.firstArc();
            const double turn2 = left ? -f.secondArc() : f.secondArc();
            // The speed orders the turns were laid over, and when the second arc begins.
            MFinder::Programs speeds;
            QVERIFY(f.speeds(speeds));
            std::size_t split = orders.size();
            if (turn2 != 0) {
                const double t2 = f.when(f.straightLength() + f.firstLength(), speeds);
                QCOMPARE(orders.size(), speeds.size() + 1);
                for (std::size_t j = 1; j < orders.size() && split == orders.size(); ++j)
                    if (orders[j].t == t2 && orders[j].speed == speeds[j - 1].speed)
                        split = j;
                QVERIFY2(split < orders.size(), "no order starts the second arc");
            } else {
                QCOMPARE(orders.size(), speeds.size());
            }
            double before = 0, after = 0, run = 0;
            for (std::size_t j = 0; j < orders.size(); ++j) {
                (j < split ? before : after) += orders[j].turnAngle;
                const double end = j + 1 < orders.size() ? orders[j + 1].t : in.time;
                const double v0 = j ? orders[j - 1].speed : in.shipSpeed;
                run += (v0 + orders[j].a * (end - orders[j].t) / 2) * (end - orders[j].t);
            }
            QVERIFY(std::fabs(before - turn1) < 1e-9);
            QVERIFY(std::fabs(after - turn2) < 1e-9);
            QVERIFY(std::fabs(run - f.total()) < 1e-9 * std::max(1.0, f.total()));
            // Positive turns are to starboard, courses clockwise: the ship ends on the aim
            // course.
            QVERIFY2(std::fabs(wrap(in.shipCourse + before + after - in.aimCourse)) < 1e-6,
                     qPrintable(QStringLiteral("case %1").arg(i)));
        }
    }
    QVERIFY(checked > 0);
}

void TestMPathFinder::earliestArrival_data()
{
    QTest::addColumn<double>("shipSpeed");
    QTest::addColumn<double>("aimSpeed");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("expected");
    // Dead ahead, course and side as the ship's, so the path is the straight distance;
    // accelerations 100, speedMax 20.
    // 10 -> 20 (1.5), 2 at 20, 20 -> 10 (1.5): 0.1 + 0.1 + 0.1.
    QTest::newRow("bump capped at speedMax") << 10.0 << 10.0 << 5.0 << 0.3;
    // Up to sqrt(200) and back covers 1: twice (sqrt(200) - 10) / 100.
    QTest::newRow("triangular bump") << 10.0 << 10.0 << 1.0 << (std::sqrt(200.0) - 10) / 50;
    // 0 -> 10 (0.5 in 0.1), then the bump as above on the 4.5 left: 0.1 + 0.2 + 1.5 / 20.
    QTest::newRow("from rest") << 0.0 << 10.0 << 5.0 << 0.375;
    // 20 -> 10 (1.5 in 0.1), then 10 -> 20 -> 10 with 0.5 at 20: 0.1 + 0.2 + 0.025.
    QTest::newRow("slowing first") << 20.0 << 10.0 << 5.0 << 0.325;
}

void TestMPathFinder::earliestArrival()
{
    QFETCH(double, shipSpeed);
    QFETCH(double, aimSpeed);
    QFETCH(double, distance);
    QFETCH(double, expected);
    MFinder::PathFinderInput in = input(distance, 0, aimSpeed, east, shipSpeed, 0);
    bool found = false;
    const double t = ::timeTo(in, &found);
    QVERIFY(found);
    QVERIFY2(std::fabs(t - expected) < 1e-12, qPrintable(QString::number(t, 'g', 17)));
    // The arrival time of the input plays no part.
    in.time = 7;
    QCOMPARE(::timeTo(in, &found), t);
}

void TestMPathFinder::earliestArrivalInvalidLimits_data()
{
    QTest::addColumn<double>("accelUp");
    QTest::addColumn<double>("accelDown");
    QTest::addColumn<double>("speedMin");
    QTest::addColumn<double>("shipSpeed");
    QTest::newRow("accelUp below 0") << -1.0 << -100.0 << -20.0 << 10.0;
    QTest::newRow("accelDown above 0") << 100.0 << 1.0 << -20.0 << 10.0;
    QTest::newRow("speedMin above 0") << 100.0 << -100.0 << 1.0 << 10.0;
    QTest::newRow("speeding up without acceleration") << 0.0 << -100.0 << -20.0 << 5.0;
}

void TestMPathFinder::earliestArrivalInvalidLimits()
{
    QFETCH(double, accelUp);
    QFETCH(double, accelDown);
    QFETCH(double, speedMin);
    QFETCH(double, shipSpeed);
    MFinder::PathFinderInput in = input(5, 0, 10, east, shipSpeed, 0);
    in.accelUp = accelUp;
    in.accelDown = accelDown;
    in.speedMin = speedMin;
    bool found = false;
    QVERIFY_THROWS_EXCEPTION(InputData, ::timeTo(in, &found));
}

QTEST_APPLESS_MAIN(TestMPathFinder)
#include "tst_mpathfinder.moc"

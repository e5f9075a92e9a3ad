// The circle path finder: which ships it plans for (at most one turning radius off the
// aim's track line, joining it behind the aim point, running round their circle the way
// the arcs are drawn), and the S-shaped plans it makes on cases worked out by hand.
//
// The aim heads east, so that the aim frame is the world frame moved to the aim point;
// lengths are in units of the turning radius R = 2.

#include "navkin/navkin.h"

#include <QString>
#include <QTest>

#include <cmath>

namespace {

constexpr double pi = NAVKIN_PI;
constexpr double east = pi / 2;
constexpr double r = 2.0;
constexpr double k = 0.75;

// The ship at (bx, by) from the aim point (ahead, to the aim's port side), heading beta
// counter-clockwise from the aim course.
MFinder::PathFinderInput input(double bx, double by, double beta, double T)
{
    MFinder::PathFinderInput in;
    in.aimX = 100;
    in.aimY = 50;
    in.aimSpeed = 10;
    in.aimCourse = east;
    in.shipX = 100 + bx;
    in.shipY = 50 + by;
    in.shipSpeed = 10;
    in.shipCourse = east - beta;
    in.accelUp = 100;
    in.accelDown = -100;
    in.turnRadius = r;
    in.turnSpeedFactor = k;
    in.speedMax = 20;
    in.speedMin = -20;
    in.time = T;
    return in;
}

// The distance the orders have run at t, from the speeds alone.
double distanceAt(const MFinder::PathFinderInput &in, const MFinder::PathFinderOutput &out,
                  double t)
{
    double d = 0.0;
    double v = in.shipSpeed;
    for (int i = 0; i < out.count; ++i) {
        const double end = i + 1 < out.count ? out.programs[i + 1].t : in.time;
        const double dt = std::max(0.0, std::min(end, t) - out.programs[i].t);
        d += (v + out.programs[i].a * dt / 2) * dt;
        v += out.programs[i].a * dt;
    }
    return d;
}

double timeAtDistance(const MFinder::PathFinderInput &in, const MFinder::PathFinderOutput &out,
                      double s)
{
    double lo = 0.0;
    double hi = in.time;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (distanceAt(in, out, mid) < s ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

} // namespace

Q_DECLARE_METATYPE(MFinder::PathFinderInput)

class TestMCFinder : public QObject
{
    Q_OBJECT

private slots:
    void noPath_data();
    void noPath();
    void sCurve_data();
    void sCurve();
    void onTheLine();
};

void TestMCFinder::noPath_data()
{
    QTest::addColumn<MFinder::PathFinderInput>("in");
    for (const double beta : {0.0, -0.5, 0.5, 2.5}) {
        for (const double T : {1.0, 5.0}) {
            QTest::addRow("1.5 R to port, heading %.1f, T %.0f", beta, T)
                << input(-20, 1.5 * r, beta, T);
            QTest::addRow("1.5 R to starboard, heading %.1f, T %.0f", beta, T)
                << input(-20, -1.5 * r, beta, T);
        }
    }
    QTest::newRow("a hair more than R off") << input(-20, r * (1 + 1e-12), 0, 2.5);
    // The S-curve from R off joins the line sqrt(3) R on: too far for an aim 1.5 R ahead.
    QTest::newRow("aim ahead of the join point") << input(-1.5 * r, r, 0, 1);
    // Exactly R to starboard and parallel, the ship circle's centre lies on the line and
    // counts as below it: the arcs would be drawn clockwise first round the circle to port
    // that the ship runs counter-clockwise round.
    QTest::newRow("R to starboard") << input(-20, -r, 0, 2.5);
    QTest::newRow("ahead of the aim") << input(10, 0.5 * r, 0, 1);
    // Heading away from the line: the contact point of the circles lies behind the ship.
    QTest::newRow("heading away from the line") << input(-20, 0.5 * r, 0.5, 5);
    // Running in towards the line, its circle's centre still on the ship's side of it:
    // the arcs would be drawn counter-clockwise round a circle it runs clockwise round.
    QTest::newRow("steep in from port") << input(-20, 0.95 * r, -pi / 6, 5);
    QTest::newRow("steep in from starboard") << input(-20, -0.95 * r, pi / 6, 5);
    MFinder::PathFinderInput fast = input(-20, r, 0, 2);
    fast.aimSpeed = 21;
    QTest::newRow("aim speed above speedMax") << fast;
}

void TestMCFinder::noPath()
{
    QFETCH(MFinder::PathFinderInput, in);
    QCOMPARE(findCPath(in).count, 0);
}

void TestMCFinder::sCurve_data()
{
    QTest::addColumn<double>("bx");
    QTest::addColumn<double>("by");
    QTest::addColumn<double>("beta");
    QTest::addColumn<double>("turn1"); // + to starboard
    QTest::addColumn<double>("turn2");
    QTest::addColumn<double>("straight");

    // Exactly R off and parallel: the ship circle's centre lies on the line, the second
    // circle's 2R away and R above it; each arc is 60 degrees.
    QTest::newRow("R to port") << -20.0 << r << 0.0 << pi / 3 << -pi / 3 << 20 - std::sqrt(3.0) * r;
    // Half R off and parallel: the ship at 90 degrees on its circle, the second centre
    // 1.5 R off its own.
    const double half = std::atan2(1.5 * r, std::sqrt(1.75) * r);
    QTest::newRow("R/2 to port") << -20.0 << r / 2 << 0.0 << pi / 2 - half << -(pi / 2 - half)
                                 << 20 - std::sqrt(1.75) * r;
    QTest::newRow("R/2 to starboard")
        << -20.0 << -r / 2 << 0.0 << -(pi / 2 - half) << pi / 2 - half << 20 - std::sqrt(1.75) * r;
    QTest::newRow("join point just behind the aim")
        << -2 * r << r << 0.0 << pi / 3 << -pi / 3 << 2 * r - std::sqrt(3.0) * r;
    // R/2 to port running in at 30 degrees: the ship sits at 60 degrees on its circle,
    // whose centre is (sqrt(3) - 1) R / 2 below the line; the circles touch at half the
    // second centre (cx, cy).
    const double cy = r * (1 + (std::sqrt(3.0) - 1) / 2);
    const double cx = std::sqrt(4 * r * r - cy * cy);
    const double contact = std::atan2(cy, cx);
    QTest::newRow("R/2 to port, 30 degrees in")
        << -30.0 << r / 2 << -pi / 6 << pi / 3 - contact << -(pi / 2 - contact) << 30 + r / 2 - cx;
    QTest::newRow("R/2 to starboard, 30 degrees in")
        << -30.0 << -r / 2 << pi / 6 << -(pi / 3 - contact) << pi / 2 - contact << 30 + r / 2 - cx;
}

void TestMCFinder::sCurve()
{
    QFETCH(double, bx);
    QFETCH(double, by);
    QFETCH(double, beta);
    QFETCH(double, turn1);
    QFETCH(double, turn2);
    QFETCH(double, straight);
    const double first = std::fabs(turn1) * r / k;
    const double length = first + std::fabs(turn2) * r / k + straight;
    // A little short of the time at the ship's speed: it speeds up, all ahead.
    const MFinder::PathFinderInput in = input(bx, by, beta, 0.9 * length / 10);
    const MFinder::PathFinderOutput out = findCPath(in);
    QVERIFY(out.count > 0 && out.count <= 6);

    // The orders run the planned length by T.
    QVERIFY2(std::fabs(distanceAt(in, out, in.time) - length) < 1e-9,
             qPrintable(QString::number(distanceAt(in, out, in.time), 'g', 17)));
    // The second arc starts an order of its own, where the first arc's length is run.
    const double t2 = timeAtDistance(in, out, first);
    int split = -1;
    for (int i = 1; i < out.count && split < 0; ++i)
        if (std::fabs(out.programs[i].t - t2) < 1e-9)
            split = i;
    QVERIFY2(split > 0, qPrintable(QString::number(t2, 'g', 17)));
    double before = 0.0;
    double after = 0.0;
    for (int i = 0; i < out.count; ++i) {
        const double turn = out.programs[i].turnAngle;
        // Orders before the split turn one way, the rest the other (rounding dust apart).
        QVERIFY(std::fabs(turn) < 1e-12 || (i < split ? turn * turn1 > 0 : turn * turn2 > 0));
        (i < split ? before : after) += turn;
        QCOMPARE(out.programs[i].turnRadius, r);
    }
    QVERIFY2(std::fabs(before - turn1) < 1e-9, qPrintable(QString::number(before, 'g', 17)));
    QVERIFY2(std::fabs(after - turn2) < 1e-9, qPrintable(QString::number(after, 'g', 17)));
    QCOMPARE(out.programs[out.count - 1].speed, in.aimSpeed);
}

void TestMCFinder::onTheLine()
{
    // On the line behind the aim, on its course: the circles touch where the ship is, so
    // the second arc is 0 and the first, clockwise between equal angles, a full turn.
    const double d = 20;
    const double length = 2 * pi * r / k + d;
    const MFinder::PathFinderInput in = input(-d, 0, 0, length / 12);
    const MFinder::PathFinderOutput out = findCPath(in);
    QVERIFY(out.count > 0 && out.count <= 6);
    double total = 0.0;
    for (int i = 0; i < out.count; ++i) {
        QVERIFY(out.programs[i].turnAngle >= 0);
        total += out.programs[i].turnAngle;
    }
    QVERIFY2(std::fabs(total - 2 * pi) < 1e-9, qPrintable(QString::number(total, 'g', 17)));
    QVERIFY(std::fabs(distanceAt(in, out, in.time) - length) < 1e-9);
}

QTEST_APPLESS_MAIN(TestMCFinder)
#include "tst_mcfinder.moc"

// The planners' shared machinery: angles from sines and cosines, turns between angles,
// the moment a distance is reached under a list of speed orders, and the speed programs
// (up-down, down-up, a change followed by a bump) with the ways they fail. Expected values
// are worked out by hand; the numbers are chosen so that every step is exact in binary.

#include "navkin/navkin.h"

#include <QList>
#include <QString>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

constexpr double pi = NAVKIN_PI;
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// Reaches the protected members.
class Finder : public MFinder
{
public:
    using MFinder::speedProgram;
    using MFinder::t_s;
};

// Orders given as (t, speed, a) triples.
MFinder::Programs orders(const QList<double> &flat)
{
    MFinder::Programs p;
    for (qsizetype i = 0; i + 2 < flat.size(); i += 3) {
        MFinder::PathProgramData o;
        o.t = flat[i];
        o.speed = flat[i + 1];
        o.a = flat[i + 2];
        p.push_back(o);
    }
    return p;
}

MFinder::SpeedProgramIn speedIn(double v0, double v1, double T, double L, double up, double down,
                                double vMax, double vMin)
{
    MFinder::SpeedProgramIn in;
    in.startSpeed = v0;
    in.endSpeed = v1;
    in.time = T;
    in.length = L;
    in.accelUp = up;
    in.accelDown = down;
    in.speedMax = vMax;
    in.speedMin = vMin;
    in.turnRadius = 3.0;
    return in;
}

QString describe(const MFinder::Programs &p)
{
    QString s;
    for (const MFinder::PathProgramData &o : p)
        s += QStringLiteral(" {%1, %2, %3}").arg(o.t, 0, 'g', 17).arg(o.speed).arg(o.a);
    return s;
}

} // namespace

Q_DECLARE_METATYPE(MFinder::SpeedProgramIn)

class TestMFinder : public QObject
{
    Q_OBJECT

private slots:
    void angle_data();
    void angle();
    void turnAngle_data();
    void turnAngle();
    void t_s_data();
    void t_s();
    void speedProgram_data();
    void speedProgram();
};

void TestMFinder::angle_data()
{
    QTest::addColumn<double>("sinValue");
    QTest::addColumn<double>("cosValue");
    QTest::addColumn<double>("expected");
    QTest::newRow("east") << 0.0 << 1.0 << 0.0;
    QTest::newRow("north") << 1.0 << 0.0 << pi / 2;
    QTest::newRow("south") << -1.0 << 0.0 << 3 * pi / 2;
    QTest::newRow("west") << 0.0 << -1.0 << pi;
    QTest::newRow("second quadrant") << std::sqrt(0.5) << -std::sqrt(0.5) << 3 * pi / 4;
    QTest::newRow("fourth quadrant") << -0.5 << std::sqrt(0.75) << 2 * pi - pi / 6;
    QTest::newRow("third quadrant") << -std::sqrt(0.75) << -0.5 << pi + pi / 3;
}

void TestMFinder::angle()
{
    QFETCH(double, sinValue);
    QFETCH(double, cosValue);
    QFETCH(double, expected);
    const double a = MFinder::angle(sinValue, cosValue);
    // The library's pi has ten decimals; arccos is exact to the last bit.
    QVERIFY2(std::fabs(a - expected) < 1e-9, qPrintable(QString::number(a, 'g', 17)));
    QVERIFY(a >= 0 && a < 2 * pi);
}

void TestMFinder::turnAngle_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("counterClockwise");
    QTest::addColumn<double>("eps");
    QTest::addColumn<double>("expected");
    QTest::newRow("counter-clockwise up") << 0.1 << 0.5 << true << 0.0 << 0.4;
    QTest::newRow("clockwise up") << 0.1 << 0.5 << false << 0.0 << 2 * pi - 0.4;
    QTest::newRow("counter-clockwise down") << 0.5 << 0.1 << true << 0.0 << 2 * pi - 0.4;
    QTest::newRow("clockwise down") << 0.5 << 0.1 << false << 0.0 << 0.4;
    QTest::newRow("across zero") << 6.0 << 0.5 << true << 0.0 << 2 * pi - 5.5;
    QTest::newRow("equal, clockwise") << 1.25 << 1.25 << false << 0.0 << 2 * pi;
    QTest::newRow("equal, counter-clockwise") << 1.25 << 1.25 << true << 0.0 << 0.0;
    QTest::newRow("closer than eps") << 1.0 << 1.0005 << false << 1e-3 << 0.0;
    QTest::newRow("closer than eps, down") << 1.0005 << 1.0 << true << 1e-3 << 0.0;
    QTest::newRow("just outside eps") << 1.0 << 1.0015 << true << 1e-3 << 0.0015;
}

void TestMFinder::turnAngle()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, counterClockwise);
    QFETCH(double, eps);
    QFETCH(double, expected);
    const double r = MFinder::turnAngle(from, to, counterClockwise, eps);
    QVERIFY2(std::fabs(r - expected) < 1e-12, qPrintable(QString::number(r, 'g', 17)));
}

void TestMFinder::t_s_data()
{
    QTest::addColumn<double>("startSpeed");
    QTest::addColumn<double>("T");
    QTest::addColumn<QList<double>>("programs");
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("expected"); // NaN: MathExc

    const QList<double> empty;
    QTest::newRow("no orders") << 8.0 << 1.0 << empty << 2.0 << 0.25;
    QTest::newRow("no orders, reached at T") << 8.0 << 0.5 << empty << 4.0 << 0.5;
    QTest::newRow("no orders, not reached by T") << 8.0 << 0.5 << empty << 4.5 << none;

    // 10 -> 20 at 100 over [0, 0.1] runs 1.5, then 20.
    const QList<double> up = {0, 20, 100, 0.1, 20, 0};
    QTest::newRow("accelerating") << 10.0 << 1.0 << up << 0.5 << (std::sqrt(200.0) - 10) / 100;
    QTest::newRow("after the ramp") << 10.0 << 1.0 << up << 3.5 << 0.2;
    QTest::newRow("beyond T") << 10.0 << 0.3 << up << 5.6 << none;
    // 20 -> 10 at -100 over [0, 0.1] runs 1.5; the later root of the parabola lies
    // outside the ramp.
    const QList<double> down = {0, 10, -100, 0.1, 10, 0};
    QTest::newRow("decelerating") << 20.0 << 1.0 << down << 1.0 << (20 - std::sqrt(200.0)) / 100;
    QTest::newRow("after slowing") << 20.0 << 1.0 << down << 2.5 << 0.2;
    // Until the first order the ship runs at its start speed.
    const QList<double> late = {0.2, 20, 100, 0.3, 20, 0};
    QTest::newRow("before the first order") << 10.0 << 1.0 << late << 1.0 << 0.1;
    QTest::newRow("in a late ramp")
        << 10.0 << 1.0 << late << 2.5 << 0.2 + (std::sqrt(200.0) - 10) / 100;
}

void TestMFinder::t_s()
{
    QFETCH(double, startSpeed);
    QFETCH(double, T);
    QFETCH(QList<double>, programs);
    QFETCH(double, s);
    QFETCH(double, expected);
    const Finder f;
    if (std::isnan(expected)) {
        QVERIFY_THROWS_EXCEPTION(MathExc, f.t_s(s, startSpeed, T, orders(programs)));
        return;
    }
    const double t = f.t_s(s, startSpeed, T, orders(programs));
    QVERIFY2(std::fabs(t - expected) < 1e-12, qPrintable(QString::number(t, 'g', 17)));
}

void TestMFinder::speedProgram_data()
{
    QTest::addColumn<MFinder::SpeedProgramIn>("in");
    QTest::addColumn<bool>("planned");
    QTest::addColumn<QList<double>>("expected"); // (t, speed, a) triples

    // Up to the top speed, run, down to the end speed, hold: 1.5 + 1 + 1.5 + 1 = 5.
    QTest::newRow("up-down at speedMax")
        << speedIn(10, 10, 0.35, 5, 100, -100, 20, -10) << true
        << QList<double>{0, 20, 100, 0.1, 20, 0, 0.15, 10, -100, 0.25, 10, 0};
    // Down to 8 and straight back up: 1.5 + 1.5 = 3 in exactly T.
    QTest::newRow("down-up") << speedIn(16, 16, 0.25, 3, 64, -64, 32, -16) << true
                             << QList<double>{0, 8, -64, 0.125, 8, 0, 0.125, 16, 64, 0.25, 16, 0};
    // The change alone runs the length: 1.5 ramping 8 -> 16, then 0.5 h at 16.
    QTest::newRow("change only") << speedIn(8, 16, 0.625, 9.5, 64, -64, 32, -16) << true
                                 << QList<double>{0, 16, 64, 0.125, 16, 0};
    // 1.5 ramping 10 -> 20, a bump to 30 and back (5), 0.2 h at 20 (4).
    QTest::newRow("change and bump up")
        << speedIn(10, 20, 0.5, 10.5, 100, -100, 40, -20) << true
        << QList<double>{0, 20, 100, 0.1, 30, 100, 0.2, 20, -100, 0.3, 20, 0};
    // One too many: a dip to 10 and back (3) and 0.3 h at 20 (6).
    QTest::newRow("bump down") << speedIn(20, 20, 0.5, 9, 100, -100, 40, -40) << true
                               << QList<double>{0, 20, -100, 0, 10, -100, 0.1, 20, 100, 0.2, 20, 0};
    // A bump that would pass the top speed: the plan tops out at speedMax (up-down does
    // it before any bump is tried).
    QTest::newRow("capped at speedMax")
        << speedIn(20, 20, 0.5, 11, 100, -100, 25, -25) << true
        << QList<double>{0, 25, 100, 0.05, 25, 0, 0.2, 20, -100, 0.25, 20, 0};
    // Far too much time: 0.125 at the start ramp, then a dip to full astern with a flat
    // part of 1/48 h, then 4 ahead: 0.125 - 0.1875 - 1/6 - 0.1875 + 11/12 = 0.5.
    QTest::newRow("trapezoid at speedMin")
        << speedIn(0, 4, 0.5, 0.5, 64, -128, 16, -8) << true << QList<double>{0,
                                                                              4,
                                                                              64,
                                                                              0.0625,
                                                                              -8,
                                                                              -128,
                                                                              0.15625,
                                                                              -8,
                                                                              0,
                                                                              0.15625 + 1.0 / 48,
                                                                              4,
                                                                              128,
                                                                              0.25 + 1.0 / 48,
                                                                              4,
                                                                              0};

    const QList<double> no;
    QTest::newRow("end speed above speedMax")
        << speedIn(10, 21, 1, 10, 100, -100, 20, -10) << false << no;
    QTest::newRow("start speed below speedMin")
        << speedIn(-11, 10, 1, 10, 100, -100, 20, -10) << false << no;
    QTest::newRow("too short for the change")
        << speedIn(0, 20, 0.1, 1, 100, -100, 40, -40) << false << no;
    QTest::newRow("bump does not fit")
        << speedIn(10, 10, 0.1, 3, 100, -100, 100, -100) << false << no;
    // No going astern: stopping and waiting would still run too far, and the flat part
    // at speed 0 would end after T.
    QTest::newRow("trapezoid does not fit")
        << speedIn(8, 8, 0.5, 0.5, 64, -64, 16, 0) << false << no;
    // Each of these would plan without the check of the limits.
    QTest::newRow("accelDown above 0") << speedIn(10, 10, 0.35, 5, 100, 1, 20, -10) << false << no;
    QTest::newRow("accelUp below 0") << speedIn(20, 20, 0.5, 9, -1, -100, 40, -40) << false << no;
    QTest::newRow("speedMin above 0") << speedIn(10, 10, 0.35, 5, 100, -100, 20, 5) << false << no;
    QTest::newRow("speedMax below 0")
        << speedIn(-10, -10, 0.35, 0, 100, -100, -5, -20) << false << no;
    QTest::newRow("slowing down without deceleration")
        << speedIn(20, 10, 1, 15, 100, 0, 40, -40) << false << no;
}

void TestMFinder::speedProgram()
{
    QFETCH(MFinder::SpeedProgramIn, in);
    QFETCH(bool, planned);
    QFETCH(QList<double>, expected);
    const Finder f;
    MFinder::Programs out = orders({1, 2, 3}); // whatever was in it before
    QCOMPARE(f.speedProgram(in, out), planned);
    if (!planned) {
        QVERIFY(out.empty());
        return;
    }
    const MFinder::Programs want = orders(expected);
    QVERIFY2(out.size() == want.size(), qPrintable(describe(out)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        QVERIFY2(std::fabs(out[i].t - want[i].t) < 1e-12 &&
                     std::fabs(out[i].speed - want[i].speed) < 1e-9 && out[i].a == want[i].a,
                 qPrintable(describe(out)));
        QCOMPARE(out[i].turnAngle, 0.0);
        QCOMPARE(out[i].turnRadius, in.turnRadius);
    }
    // Carried out, the orders reach every speed they name when the next one begins and
    // run the length by T.
    double v = in.startSpeed;
    double d = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double end = i + 1 < out.size() ? out[i + 1].t : in.time;
        const double dt = end - out[i].t;
        QVERIFY(dt >= 0);
        d += (v + out[i].a * dt / 2) * dt;
        v += out[i].a * dt;
        QVERIFY2(std::fabs(v - out[i].speed) < 1e-9, qPrintable(describe(out)));
        QVERIFY(out[i].speed >= in.speedMin && out[i].speed <= in.speedMax);
    }
    QVERIFY2(std::fabs(d - in.length) < 1e-9, qPrintable(QString::number(d, 'g', 17)));
    QVERIFY(std::fabs(v - in.endSpeed) < 1e-9);
}

QTEST_APPLESS_MAIN(TestMFinder)
#include "tst_mfinder.moc"

// The two planners' orders carried out by the ship. For many random aims and ship
// states, every path found is run order after order through turnAccelerate, and what the
// construction guarantees must hold: at most six orders, in time order within [0, T],
// the first at once, speeds within the limits, each order's ramp reaching its speed as
// the next order begins, every speed change with an acceleration, the ship at the aim
// speed at T, and, on a plan that runs ahead only, turns within a full circle. How far
// the ship ends from the aim point is measured by mernav-planner-miss, not asserted here.

#include "bench/plannermiss/plannertrial.h"

#include <QString>
#include <QTest>

using namespace plannertrial;

namespace {

using Planner = MFinder::PathFinderOutput (*)(const MFinder::PathFinderInput &);

QString describe(const MFinder::PathFinderInput &in, const MFinder::PathFinderOutput &out)
{
    QString s = QStringLiteral("aim %1 %2 v %3 c %4, ship %5 %6 v %7 c %8, T %9:")
                    .arg(in.aimX, 0, 'g', 17)
                    .arg(in.aimY, 0, 'g', 17)
                    .arg(in.aimSpeed, 0, 'g', 17)
                    .arg(in.aimCourse, 0, 'g', 17)
                    .arg(in.shipX, 0, 'g', 17)
                    .arg(in.shipY, 0, 'g', 17)
                    .arg(in.shipSpeed, 0, 'g', 17)
                    .arg(in.shipCourse, 0, 'g', 17)
                    .arg(in.time, 0, 'g', 17);
    for (int i = 0; i < out.count; ++i)
        s += QStringLiteral(" {%1 %2 %3 %4}")
                 .arg(out.programs[i].t)
                 .arg(out.programs[i].speed)
                 .arg(out.programs[i].a)
                 .arg(out.programs[i].turnAngle);
    return s;
}

} // namespace

class TestPlannersMotion : public QObject
{
    Q_OBJECT

private slots:
    void carriedOut_data();
    void carriedOut();
};

void TestPlannersMotion::carriedOut_data()
{
    QTest::addColumn<bool>("circle");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("cases");
    QTest::newRow("findPath") << false << 11u << 3000;
    QTest::newRow("findCPath") << true << 12u << 8000;
}

void TestPlannersMotion::carriedOut()
{
    QFETCH(bool, circle);
    QFETCH(unsigned, seed);
    QFETCH(int, cases);
    const Planner planner = circle ? findCPath : findPath;
    Cases random(seed);
    int paths = 0;
    for (int c = 0; c < cases; ++c) {
        const MFinder::PathFinderInput in = circle ? random.circleCase() : random.pathCase();
        MFinder::PathFinderOutput out;
        try {
            out = planner(in);
        } catch (const MathExc &) {
            continue; // the caller takes it for no path
        }
        if (out.count == 0)
            continue;
        ++paths;
        const QByteArray what = describe(in, out).toUtf8();
        QVERIFY2(out.count <= 6, what);
        QVERIFY2(out.programs[0].t == 0, what);
        // A limit reached is V1 + (limit - V1), which may round past it.
        const double slack = 1e-12 * in.speedMax;
        bool astern = false;
        for (int i = 0; i < out.count; ++i) {
            const MFinder::PathProgramData &o = out.programs[i];
            QVERIFY2(o.t >= 0 && o.t <= in.time, what);
            QVERIFY2(i == 0 || o.t >= out.programs[i - 1].t, what);
            QVERIFY2(o.speed >= in.speedMin - slack && o.speed <= in.speedMax + slack, what);
            QVERIFY2(o.turnRadius == in.turnRadius, what);
            // Each order reaches its speed just as the next begins.
            const double end = i + 1 < out.count ? out.programs[i + 1].t : in.time;
            const double from = i > 0 ? out.programs[i - 1].speed : in.shipSpeed;
            QVERIFY2(std::fabs(from + o.a * (end - o.t) - o.speed) < slack * 1e3, what);
            astern = astern || o.speed < 0;
        }
        // The turns are shared out by the distance run; run astern, that distance counts
        // backwards and the order that ends an arc may be left with more than a full turn.
        for (int i = 0; i < out.count && !astern; ++i)
            QVERIFY2(std::fabs(out.programs[i].turnAngle) <= 2 * pi, what);
        const Run run = carryOut(in, out);
        if (run.badRoot)
            continue; // measured, with the miss, by mernav-planner-miss
        QVERIFY2(run.inconsistent == 0, what);
        QVERIFY2(std::fabs(run.speed - in.aimSpeed) < 1e-6, what);
    }
    QVERIFY(paths > 0);
}

QTEST_APPLESS_MAIN(TestPlannersMotion)
#include "tst_plannersmotion.moc"

// The two planners' orders carried out by the ship. For many random aims and ship
// states, every path found is run order after order through turnAccelerate, and what the
// construction guarantees must hold: at most as many orders as the answer holds, in time
// order within [0, T], the first at once, speeds within the limits, each order's ramp
// reaching its speed as the next order begins, every speed change with an acceleration,
// turns within a full circle, and the ship at the aim point, on the aim course, at the
// aim speed at T, ahead or astern. The distribution of the miss is printed by
// mernav-planner-miss.

#include "bench/plannermiss/plannertrial.h"

#include <QString>

#include <QTest>
#include <array>

using namespace plannertrial;

Q_DECLARE_METATYPE(MFinder::PathFinderInput)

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
    void backingReachesAim_data();
    void backingReachesAim();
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
    int asterns = 0;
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
        QVERIFY2(out.count <= int(std::size(out.programs)), what);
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
        // Each order covers at most one arc of the path.
        for (int i = 0; i < out.count; ++i)
            QVERIFY2(std::fabs(out.programs[i].turnAngle) <= 2 * pi, what);
        const Run run = carryOut(in, out);
        QVERIFY2(!run.badRoot, what);
        QVERIFY2(run.inconsistent == 0, what);
        const Miss miss = missOf(in, run);
        QVERIFY2(miss.distance < 1e-6, what);
        QVERIFY2(miss.courseDegrees < 1e-6, what);
        QVERIFY2(miss.speed < 1e-6, what);
        asterns += astern ? 1 : 0;
    }
    QVERIFY(paths > 0);
    QVERIFY(asterns > 0);
}

// Cases printed by mernav-planner-miss (its third argument) that ended tens of ship
// lengths from the aim when backing turned the bow the way it had gone ahead.
void TestPlannersMotion::backingReachesAim_data()
{
    QTest::addColumn<bool>("circle");
    QTest::addColumn<MFinder::PathFinderInput>("in");
    auto add = [](const char *name, bool circle, const std::array<double, 15> &v) {
        MFinder::PathFinderInput in;
        in.aimX = v[0];
        in.aimY = v[1];
        in.aimSpeed = v[2];
        in.aimCourse = v[3];
        in.shipX = v[4];
        in.shipY = v[5];
        in.shipSpeed = v[6];
        in.shipCourse = v[7];
        in.accelUp = v[8];
        in.accelDown = v[9];
        in.turnRadius = v[10];
        in.turnSpeedFactor = v[11];
        in.speedMax = v[12];
        in.speedMin = v[13];
        in.time = v[14];
        QTest::newRow(name) << circle << in;
    };
    add("path, 167 lengths off", false,
        {-50634.720146700231, -89918.484086434139, 448.40951677763047, 4.5015280917073293,
         -50589.443716187576, -89941.095061136395, 30.782417290574447, 2.1136787433322048,
         11503.155888079056, -11503.155888079056, 3.9330075856403348, 0.68212824010914053,
         862.7366916059292, -862.7366916059292, 0.556308138485474});
    add("path, 166 lengths off", false,
        {48767.33092275096, 14563.634030342888, 167.33941601048056, 3.6312538637223115,
         48714.164756669772, 14570.148083287086, 200.82701677779258, 4.4396787915633329,
         2519.8669919612371, -2519.8669919612371, 6.332117420520464, 0.75187969924812026,
         377.98004879418562, -377.98004879418562, 1.4985906330567542});
    add("path, 156 lengths off", false,
        {-35465.978007053032, 31208.36056665174, 595.82554573057678, 0.090463347561468468,
         -35465.015703237383, 31220.372311869916, 466.38674429310265, 3.9043714351266749,
         12977.803065336802, -12977.803065336802, 4.9812221504580672, 0.68212824010914053,
         973.33522990026017, -973.33522990026017, 0.64468909838397348});
    add("circle path, 45.8 lengths off", true,
        {-17497.651577006429, -19916.699576105559, 186.88184036654499, 4.8719656636792452,
         -17476.658951265814, -19914.969073558714, 299.47228980037028, 4.2419517867450436,
         2161.3267838668303, -2161.3267838668303, 6.2487352322231002, 0.75187969924812026,
         324.19901758002453, -324.19901758002453, 2.2133838260014711});
    add("circle path from rest, 43.7 lengths off", true,
        {-85894.073805434644, 34197.700476131809, 767.21452825049084, 1.8375840971297555,
         -85929.703552015068, 34203.215417799576, 0, 1.6291416634833138, 12895.163818048906,
         -12895.163818048906, 4.8263927331878884, 0.68212824010914053, 967.13728635366806,
         -967.13728635366806, 0.80266304261779886});
    add("circle path, 43.3 lengths off", true,
        {53099.13120780795, 34171.417790647625, 294.2316539576031, 5.165620630876842,
         53133.384203964393, 34158.1744030193, 98.110859576085872, 4.3888298146854554,
         2682.1616245018372, -2682.1616245018372, 5.9828827485955687, 0.75187969924812026,
         402.32424367527557, -402.32424367527557, 1.1285318471352606});
}

void TestPlannersMotion::backingReachesAim()
{
    QFETCH(bool, circle);
    QFETCH(MFinder::PathFinderInput, in);
    const MFinder::PathFinderOutput out = (circle ? findCPath : findPath)(in);
    const QByteArray what = describe(in, out).toUtf8();
    QVERIFY2(out.count > 0, what);
    bool astern = false;
    for (int i = 0; i < out.count; ++i)
        astern = astern || out.programs[i].speed < 0;
    QVERIFY2(astern, what);
    const Run run = carryOut(in, out);
    QVERIFY2(!run.badRoot && run.inconsistent == 0, what);
    const Miss miss = missOf(in, run);
    QVERIFY2(miss.distance < 1e-6, qPrintable(QString::number(miss.distance)));
    QVERIFY2(miss.courseDegrees < 1e-6, qPrintable(QString::number(miss.courseDegrees)));
}

QTEST_APPLESS_MAIN(TestPlannersMotion)
#include "tst_plannersmotion.moc"

/*
 * Checks the small conversions between a ship's terms and those of clock and chart: courses folded
 * into one turn, degrees to radians, turn speed factors by size, hours to dates and back, and
 * offsets from a ship to chart degrees. Functions ending in _data fill a table, and Qt Test runs
 * the slot of the matching name once for each row. The expected values are worked out in the rows
 * or in the slot, mostly from PI_APPROX rather than the exact pi. The slots share no state, so
 * they can run in any order.
 */
#include "mernav/model/mkinematicdata.h"
#include "mernav/model/mlocaltochart.h"
#include "mernav/model/munits.h"

#include "testutils.h"

#include <QTest>

#include <cmath>

namespace {
// UTC has no daylight-saving jumps, so the distance between two of these times is exactly what day
// and clock say.
QDateTime at(int day, int h, int m, int s, int ms)
{
    return QDateTime(QDate(1905, 5, day), QTime(h, m, s, ms), Qt::UTC);
}
} // namespace

class TestMUnits : public QObject
{
    Q_OBJECT

private slots:
    void courseNormalisation_data();
    void courseNormalisation();
    void angleConversions();
    void turnSpeedFactor_data();
    void turnSpeedFactor();
    void milesPerMinute();
    void hoursBetween_data();
    void hoursBetween();
    void addHours_data();
    void addHours();
    void addHoursInvertsHoursBetween();
    void localToChart_data();
    void localToChart();
};

void TestMUnits::courseNormalisation_data()
{
    QTest::addColumn<double>("course");
    QTest::addColumn<double>("expected");
    QTest::newRow("negative") << -0.1 << 2 * PI_APPROX - 0.1;
    QTest::newRow("full circle") << 2 * PI_APPROX << 0.0;
    // Seven half turns are three whole turns and a half one, so folding once is not enough.
    QTest::newRow("seven half turns") << 7 * PI_APPROX << PI_APPROX;
    QTest::newRow("zero") << 0.0 << 0.0;
    // Here three turns have to be added: -4 pi - 0.5 + 6 pi gives 2 pi - 0.5.
    QTest::newRow("two turns back") << -4 * PI_APPROX - 0.5 << 2 * PI_APPROX - 0.5;
    QTest::newRow("just under a turn")
        << std::nextafter(2 * PI_APPROX, 0.0) << std::nextafter(2 * PI_APPROX, 0.0);
    // Added to a turn it rounds to the turn itself, which is north again.
    QTest::newRow("just under zero") << -1e-300 << 0.0;
}

void TestMUnits::courseNormalisation()
{
    QFETCH(double, course);
    QFETCH(double, expected);
    // The other six fields get values that differ from each other, so a swapped one would show
    // below.
    const MKinematicData state(1, 2, course, 3, 4, 5, 6);
    QFUZZY(state.course, expected, 1e-12);
    // The range is half open: a whole turn itself counts as 0.
    QVERIFY(state.course >= 0.0 && state.course < 2 * PI_APPROX);
    // A course already in range keeps every bit.
    if (course >= 0.0 && course < 2 * PI_APPROX)
        QVERIFY(state.course == course);
    // No other field is touched.
    QCOMPARE(state.x, 1.0);
    QCOMPARE(state.turnRadius, 6.0);
    QCOMPARE(MKinematicData(), MKinematicData(0, 0, 0, 0, 0, 0, 0));
}

void TestMUnits::angleConversions()
{
    // The approximate pi, not M_PI: 180 degrees is exactly PI_APPROX.
    QFUZZY(degreesToRadians(180.0), 3.1415926535, 1e-15);
    QFUZZY(radiansToDegrees(PI_APPROX * 0.5), 90.0, 1e-12);
    // PI_APPROX falls short of pi by about 9e-11, so a conversion that used M_PI would fail here.
    QVERIFY(std::fabs(degreesToRadians(180.0) - M_PI) > 1e-11);
}

void TestMUnits::turnSpeedFactor_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("factor");
    // The sizes sit on both sides of each step (5 and 6, 35 and 36, 65 and 66). The factor does
    // not grow steadily with size: it goes from about 0.682 to 0.746, down to 0.735 and up to
    // 0.752.
    QTest::newRow("5") << 5 << 1 / 1.466;
    QTest::newRow("6") << 6 << 1 / 1.34;
    QTest::newRow("35") << 35 << 1 / 1.34;
    QTest::newRow("36") << 36 << 1 / 1.36;
    QTest::newRow("65") << 65 << 1 / 1.36;
    QTest::newRow("66") << 66 << 1 / 1.33;
}

void TestMUnits::turnSpeedFactor()
{
    QFETCH(int, size);
    QFETCH(double, factor);
    QFUZZY(turnSpeedFactorForSize(size), factor, 1e-15);
}

void TestMUnits::milesPerMinute()
{
    QFUZZY(milesPerMinuteOfLongitude(0.0), 1.0018, 1e-4);
    // The length shrinks with the cosine of the latitude, and the cosine of 60 degrees is one
    // half.
    QFUZZY(milesPerMinuteOfLongitude(60.0), milesPerMinuteOfLongitude(0.0) * 0.5, 1e-9);
    QFUZZY(milesPerMinuteOfLongitude(90.0), 0.0, 1e-9);
}

void TestMUnits::hoursBetween_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<double>("hours");
    QTest::newRow("half a second") << at(27, 10, 0, 0, 0) << at(27, 10, 0, 0, 500) << 0.5 / 3600;
    // Across midnight the milliseconds still count: 0.2 s, not a whole second.
    QTest::newRow("across midnight")
        << at(27, 23, 59, 59, 900) << at(28, 0, 0, 0, 100) << 0.2 / 3600;
    QTest::newRow("backwards across midnight")
        << at(28, 0, 0, 0, 100) << at(27, 23, 59, 59, 900) << -0.2 / 3600;
    QTest::newRow("two days") << at(27, 14, 0, 0, 0) << at(29, 14, 0, 0, 0) << 48.0;
}

void TestMUnits::hoursBetween()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(double, hours);
    // The leading :: is needed, because inside the class the slot of the same name hides the free
    // function.
    QFUZZY(::hoursBetween(from, to), hours, 1e-15);
}

void TestMUnits::addHours_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<double>("hours");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("500 ms") << at(27, 10, 0, 0, 0) << 0.5 / 3600 << at(27, 10, 0, 0, 500);
    QTest::newRow("past midnight") << at(27, 23, 59, 59, 800) << 0.5 / 3600 << at(28, 0, 0, 0, 300);
    // 1.0006 s is 1000.6 ms; cutting the fraction off would give 1000 ms instead of 1001.
    QTest::newRow("rounds to nearest ms")
        << at(27, 10, 0, 0, 0) << 1.0006 / 3600 << at(27, 10, 0, 1, 1);
    QTest::newRow("a day and a half") << at(27, 12, 0, 0, 0) << 36.0 << at(29, 0, 0, 0, 0);
    // An hour and a quarter back from 10:00 is 8:45.
    QTest::newRow("negative") << at(27, 10, 0, 0, 0) << -1.25 << at(27, 8, 45, 0, 0);
    QTest::newRow("negative into yesterday")
        << at(28, 0, 0, 0, 100) << -0.2 / 3600 << at(27, 23, 59, 59, 900);
}

void TestMUnits::addHours()
{
    QFETCH(QDateTime, from);
    QFETCH(double, hours);
    QFETCH(QDateTime, expected);
    QCOMPARE(::addHours(from, hours), expected);
}

void TestMUnits::addHoursInvertsHoursBetween()
{
    // A program asked for its state at a clock time must land on that same time.
    const QDateTime start = at(27, 13, 59, 58, 750);
    // A step of 997 ms changes the millisecond part each time, where a whole second would repeat
    // the same one. Some 10,800 instants over three hours are tried, and each must come back to
    // the exact millisecond.
    for (int ms = 0; ms < 3 * 3600 * 1000; ms += 997) {
        const QDateTime t = start.addMSecs(ms);
        QCOMPARE(::addHours(start, ::hoursBetween(start, t)), t);
    }
}

void TestMUnits::localToChart_data()
{
    QTest::addColumn<double>("course");
    QTest::addColumn<double>("xl");
    QTest::addColumn<double>("yl");
    QTest::addColumn<double>("north"); // expected northward offset, nm at the equator's minute
    QTest::addColumn<double>("east");  // expected eastward offset, same unit

    // The local x axis points ahead and the local y axis to port, and the course is counted
    // clockwise from north.
    QTest::newRow("north, ahead") << 0.0 << 1.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("north, to port is west") << 0.0 << 0.0 << 1.0 << 0.0 << -1.0;
    QTest::newRow("east, ahead") << PI_APPROX * 0.5 << 1.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("east, to port is north") << PI_APPROX * 0.5 << 0.0 << 1.0 << 1.0 << 0.0;
    // On course 225 degrees, 2 miles ahead split into 2 * cos(225) = -1.414 north and the same
    // east.
    QTest::newRow("south-west, ahead")
        << PI_APPROX * 1.25 << 2.0 << 0.0 << -std::sqrt(2.0) << -std::sqrt(2.0);
}

void TestMUnits::localToChart()
{
    QFETCH(double, course);
    QFETCH(double, xl);
    QFETCH(double, yl);
    QFETCH(double, north);
    QFETCH(double, east);
    const double latitude = 34.0;
    const QPointF start(129.5, 34.25);
    // The reference latitude (34.0) differs from the start's own (34.25), so using the wrong one
    // for the stretch would show in x.
    const QPointF p = MLocalToChart(start, course, latitude).map(xl, yl);
    // Both axes in degrees of the equator's minute, then longitude stretched by
    // 1 / miles-per-minute at the reference latitude.
    const double perDegree = milesPerMinuteOfLongitude(0.0) * 60.0;
    // PI_APPROX is not pi: 1e-11 leaves room for that, not for a wrong axis.
    QFUZZY(p.y() - start.y(), north / perDegree, 1e-11);
    // Chart x is longitude and y is latitude, so only x is divided by the shorter minute at the
    // reference latitude.
    QFUZZY(p.x() - start.x(), east / perDegree / milesPerMinuteOfLongitude(latitude), 1e-11);
}

// Nothing here needs a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestMUnits)
#include "tst_munits.moc"

/*
 * Tests a ship's program that turns by an angle and changes speed at the same time. A program is
 * set up with optional requests and started with the ship's motion data and a time; the start
 * fills in what was not asked for and applies the ship's limits, and after that the state at a
 * later time can be asked for. The tests follow this path, then take a program apart into its
 * rest, its element form and its clones, and start those again. Expected values come from formulas
 * written out here, from Qt's own number texts or from the kinematics function called directly.
 * The helpers keep distances in nautical miles, speeds in knots and angles in radians unless a
 * name or comment says degrees.
 */
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/mptastrategy.h"
#include "mernav/model/munits.h"
#include "mernav/storage/mexception.h"
#include "navkin/navkin.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Bottom-left latitude 40: a degree of longitude is clearly shorter than one of latitude.
const QRectF chartRect(120.0, 40.0, 5.0, 4.0);
// Must equal the bottom latitude of the chart above. East-west distances are scaled with this one
// latitude wherever the ship is, so a ship at latitude 43 is still measured with the scale of 40.
const double chartLatitude = 40.0;
// The scale at the equator. Times 60 it gives the miles in a degree of latitude, the unit in which
// chart offsets and turn radii are converted below.
const double m0 = milesPerMinuteOfLongitude(0.0);
// Marks "not requested" in the data tables, whose columns are plain doubles. Zero could not serve,
// since a rate of zero is a request of its own in the limits rows.
const double none = std::numeric_limits<double>::quiet_NaN();

// UTC, so that adding seconds to a start time cannot run into a change of the local clock.
QDateTime at(int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(1905, 5, 27), QTime(h, m, s, ms), Qt::UTC);
}

// Turns a table cell into a request. The test has to be isnan, because NaN compares unequal even
// to itself.
std::optional<double> given(double value)
{
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// Motion data as a start takes it: the state on the chart plus the ship's limits. The course is
// given in degrees and stored in radians. Several tests rely on the defaults, 0.3 nm, 18 kn, 60
// kn/h and factor 0.75, so changing one shifts their expected values.
MShipMotionData ship(double x, double y, double courseDegrees, double speed,
                     double minTurnRadius = 0.3, double maxSpeed = 18.0, double acceleration = 60.0,
                     double turnSpeedFactor = 0.75)
{
    MShipMotionData m;
    m.state = MKinematicData(x, y, degreesToRadians(courseDegrees), speed, speed, 0.0, 0.0);
    m.minTurnRadius = minTurnRadius;
    m.maxSpeed = maxSpeed;
    m.acceleration = acceleration;
    m.turnSpeedFactor = turnSpeedFactor;
    return m;
}

// Offset of a state from a chart point, in nautical miles east and north, with the
// chart's own scale for longitude.
double milesEast(const MKinematicData &s, double x0)
{
    return (s.x - x0) * m0 * 60.0 * milesPerMinuteOfLongitude(chartLatitude);
}
// Latitude needs no second factor: a degree north is the same length anywhere on this chart.
double milesNorth(const MKinematicData &s, double y0)
{
    return (s.y - y0) * m0 * 60.0;
}

// Signed difference of two angles, folded into (-pi, pi].
double angleDifference(double a, double b)
{
    // Needed wherever two courses may lie on either side of north. For 0.1 and 2 pi - 0.1 the
    // plain difference is about -6.08, the folded one 0.2.
    return std::remainder(a - b, 2.0 * PI_APPROX);
}

// A program with requests only. The four empty values are the initial x, y, course and speed, so
// start() has to take these from the ship it is given.
std::unique_ptr<MProgramTurnAccelerate> program(Battle *battle, std::optional<double> turnAngle,
                                                std::optional<double> turnRadius,
                                                std::optional<double> newSpeed,
                                                std::optional<double> absA)
{
    auto p = std::make_unique<MProgramTurnAccelerate>();
    p->setUp(battle, std::nullopt, std::nullopt, std::nullopt, std::nullopt, turnAngle, turnRadius,
             newSpeed, absA);
    return p;
}

// Returns the text of the exception, so that one comparison checks both its type and its message.
// An exception of another type is not caught and fails the test; a call that throws nothing yields
// a marker that matches no expected message.
template <class Exception, class Call> QString thrownText(Call call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.text();
    }
    return QStringLiteral("<nothing thrown>");
}

} // namespace

// Qt Test runs init() and cleanup() around each row of a data table, not just around each test
// function, so no row sees a battle that another one used. A slot ending in _data fills the table
// for the slot of the same name.
class TestMProgramTurnAccelerate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void straightOn_data();
    void straightOn();
    void limits_data();
    void limits();
    void startValues_data();
    void startValues();
    void unstarted();
    void info_data();
    void info();
    void restOfProgram_data();
    void restOfProgram();
    void writeAndReadBack_data();
    void writeAndReadBack();
    void numbersAreWrittenAsQtWritesThem_data();
    void numbersAreWrittenAsQtWritesThem();
    void numbersWrittenAgainAreTheirOwn();
    void cloneIsEqualAndIndependent();
    void cloneBindsStrategyToCopy();
    void randomProgramsAreContinuous();
    void hugeCourses_data();
    void hugeCourses();

private:
    // Declared before the battle, so that it also outlives it if the members are destroyed without
    // cleanup().
    std::unique_ptr<testutils::IsolatedEnvironment> environment;
    std::unique_ptr<Battle> battle;
};

void TestMProgramTurnAccelerate::init()
{
    environment = std::make_unique<testutils::IsolatedEnvironment>();
    battle = testutils::makeBattle(chartRect, at(12, 0, 0));
}

void TestMProgramTurnAccelerate::cleanup()
{
    // The battle goes before the environment it was made in, the reverse of init().
    battle.reset();
    environment.reset();
}

void TestMProgramTurnAccelerate::straightOn_data()
{
    QTest::addColumn<double>("course"); // degrees
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<double>("east"); // nautical miles
    QTest::addColumn<double>("north");
    QTest::newRow("east, one hour") << 90.0 << 10.0 << 3600 << 10.0 << 0.0;
    QTest::newRow("north") << 0.0 << 10.0 << 3600 << 0.0 << 10.0;
    // 12 kn for 900 s, a quarter of an hour, makes 3 nm; south is negative.
    QTest::newRow("south, quarter hour") << 180.0 << 12.0 << 900 << 0.0 << -3.0;
    // A negative speed moves the ship against its course: -6 kn for half an hour on course east
    // ends 3 nm west, while the course itself stays 90 degrees.
    QTest::newRow("astern on course east") << 90.0 << -6.0 << 1800 << -3.0 << 0.0;
    QTest::newRow("north-east") << 45.0 << 10.0 << 3600 << std::sqrt(50.0) << std::sqrt(50.0);
}

// Neither a turn nor a new speed: the ship goes straight on at its speed.
void TestMProgramTurnAccelerate::straightOn()
{
    QFETCH(double, course);
    QFETCH(double, speed);
    QFETCH(int, seconds);
    QFETCH(double, east);
    QFETCH(double, north);

    const double x0 = 121.0, y0 = 41.0;
    auto p = program(battle.get(), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    const QDateTime t0 = at(12, 0, 0);
    p->start(ship(x0, y0, course, speed), t0);

    const MKinematicData s = p->state(t0.addSecs(seconds));
    QFUZZY(milesEast(s, x0), east, 1e-9);
    QFUZZY(milesNorth(s, y0), north, 1e-9);
    QFUZZY(s.course, degreesToRadians(course), 1e-12);
    QCOMPARE(s.speed, speed);
    QCOMPARE(s.trackSpeed, speed);
    // No change of speed and no arc: both read zero here, even though the ship has a rate of 60
    // kn/h and a smallest radius of 0.3 nm.
    QCOMPARE(s.acceleration, 0.0);
    QCOMPARE(s.turnRadius, 0.0);
    // Writes the longitude out once more for the row "east, one hour", so that the result does not
    // rest on milesEast() alone.
    if (course == 90.0 && seconds == 3600)
        QFUZZY(s.x, x0 + 10.0 / (m0 * 60.0) / milesPerMinuteOfLongitude(chartLatitude), 1e-13);
}

void TestMProgramTurnAccelerate::limits_data()
{
    // The ship: smallest radius 0.3 nm, 18 kn at most, 60 kn/h, now at 12 kn.
    QTest::addColumn<double>("turnRadius"); // NaN: not requested
    QTest::addColumn<double>("newSpeed");
    QTest::addColumn<double>("absA");
    QTest::addColumn<double>("expectedRadius");
    QTest::addColumn<double>("expectedNewSpeed");
    // Two rates are expected. This one is the effective rate the motion uses, the last column the
    // rate the strategy holds on to. They differ when a request goes beyond the ship or is zero.
    QTest::addColumn<double>("expectedAcceleration");
    QTest::addColumn<double>("expectedAbsA");

    QTest::newRow("nothing requested") << none << none << none << 0.3 << 12.0 << 60.0 << 60.0;
    QTest::newRow("radius raised") << 0.1 << none << none << 0.3 << 12.0 << 60.0 << 60.0;
    QTest::newRow("larger radius kept") << 0.5 << none << none << 0.5 << 12.0 << 60.0 << 60.0;
    QTest::newRow("new speed above maximum") << none << 30.0 << none << 0.3 << 18.0 << 60.0 << 60.0;
    QTest::newRow("astern above maximum") << none << -30.0 << none << 0.3 << -18.0 << 60.0 << 60.0;
    // A speed below 0.01 kn either way counts as rest, so 0.005 and -0.009 both become exactly 0.
    QTest::newRow("tiny new speed") << none << 0.005 << none << 0.3 << 0.0 << 60.0 << 60.0;
    QTest::newRow("tiny astern") << none << -0.009 << none << 0.3 << 0.0 << 60.0 << 60.0;
    QTest::newRow("new speed kept") << none << 10.0 << none << 0.3 << 10.0 << 60.0 << 60.0;
    // 100 kn/h is cut to the ship's 60 for the motion, yet the strategy still reports the 100
    // asked for.
    QTest::newRow("rate above the ship's") << none << 16.0 << 100.0 << 0.3 << 16.0 << 60.0 << 100.0;
    QTest::newRow("lower rate kept") << none << 16.0 << 20.0 << 0.3 << 16.0 << 20.0 << 20.0;
    // A rate of zero could not bring the ship from 12 to 16 kn, so the ship's own 60 kn/h takes
    // its place. In the next two rows there is no speed to change, and the zero stands.
    QTest::newRow("zero rate, speed change") << none << 16.0 << 0.0 << 0.3 << 16.0 << 60.0 << 0.0;
    QTest::newRow("zero rate, no new speed") << none << none << 0.0 << 0.3 << 12.0 << 0.0 << 0.0;
    QTest::newRow("zero rate, same speed") << none << 12.0 << 0.0 << 0.3 << 12.0 << 0.0 << 0.0;
}

void TestMProgramTurnAccelerate::limits()
{
    QFETCH(double, turnRadius);
    QFETCH(double, newSpeed);
    QFETCH(double, absA);
    QFETCH(double, expectedRadius);
    QFETCH(double, expectedNewSpeed);
    QFETCH(double, expectedAcceleration);
    QFETCH(double, expectedAbsA);

    // The fixed turn of 30 degrees gives each row an arc, without which the radius would not show
    // in the state.
    auto p = program(battle.get(), degreesToRadians(30.0), given(turnRadius), given(newSpeed),
                     given(absA));
    const QDateTime t0 = at(12, 0, 0);
    p->start(ship(121.0, 41.0, 0.0, 12.0, 0.3, 18.0, 60.0), t0);

    const MProgramInfo info = p->info();
    QCOMPARE(info.turnRadius, expectedRadius);
    QCOMPARE(info.newSpeed, expectedNewSpeed);
    QCOMPARE(info.acceleration, expectedAcceleration);
    QFUZZY(info.turnAngle, degreesToRadians(30.0), 1e-15);

    // The strategy is reached through its base type; the cast gives null if the program works with
    // another kind, and the check after it stops the test before it is used.
    const auto *strategy = dynamic_cast<const MPTAStrategyBiDir *>(p->strategy());
    QVERIFY(strategy);
    QCOMPARE(strategy->absA(), expectedAbsA);
    // The strategy keeps the radius in degrees of latitude, hence the division by the miles in one
    // degree.
    QFUZZY(strategy->turnRadiusDegrees(), expectedRadius / (m0 * 60.0), 1e-15);
    QCOMPARE(strategy->turnSpeedFactor(), 0.75);

    // The limits are what the motion uses: the speed reached, and the radius of the arc.
    const MKinematicData turning = p->state(at(12, 0, 1));
    // After one second the ship is still in its turn: at 12 kn on a radius of 0.3 nm it has come
    // round 0.75 * 12 / 0.3 / 3600, about 0.008 of the 0.52 radians.
    QCOMPARE(turning.turnRadius, expectedRadius);
    // Two hours are ample for each speed change in the table. The longest, from 12 to -18 kn at 60
    // kn/h, takes 30 minutes.
    QCOMPARE(p->state(at(14, 0, 0)).speed, expectedNewSpeed);
}

void TestMProgramTurnAccelerate::startValues_data()
{
    QTest::addColumn<double>("turnAngle"); // degrees
    QTest::addColumn<double>("newSpeed");
    QTest::addColumn<double>("speed");
    QTest::newRow("straight on") << 0.0 << none << 10.0;
    QTest::newRow("turn and slow down") << 90.0 << 5.0 << 10.0;
    QTest::newRow("port turn, going astern") << -45.0 << -8.0 << 10.0;
    QTest::newRow("start from rest") << 20.0 << 12.0 << 0.0;
}

// The given initial values win over the ship's, and nothing moves at t0.
void TestMProgramTurnAccelerate::startValues()
{
    QFETCH(double, turnAngle);
    QFETCH(double, newSpeed);
    QFETCH(double, speed);

    MProgramTurnAccelerate p;
    // Position, course and speed all differ from those of the ship passed to start(), so a value
    // wrongly taken from the ship shows up.
    p.setUp(battle.get(), 122.25, 42.5, degreesToRadians(300.0), speed, degreesToRadians(turnAngle),
            std::nullopt, given(newSpeed));
    const QDateTime t0 = at(12, 0, 0);
    p.start(ship(121.0, 41.0, 90.0, 7.0), t0);
    QCOMPARE(p.t0(), t0);

    const MKinematicData s = p.state(t0);
    QFUZZY(s.x, 122.25, 1e-13);
    QFUZZY(s.y, 42.5, 1e-13);
    QFUZZY(s.course, degreesToRadians(300.0), 1e-13);
    QCOMPARE(s.speed, speed);

    // A single millisecond before the start is refused, while t0 itself was accepted above.
    const QDateTime before = t0.addMSecs(-1);
    QCOMPARE(thrownText<MTimeException>([&] { p.state(before); }),
             QStringLiteral("Incorrect time: %1. Time must be after %2")
                 .arg(before.toString(), t0.toString()));
}

void TestMProgramTurnAccelerate::unstarted()
{
    // All four requests are given, so the missing start is the only reason left for the calls to
    // fail.
    auto p = program(battle.get(), 1.0, 0.5, 10.0, 30.0);
    QVERIFY(!p->isStarted());
    QCOMPARE(thrownText<MInternalException>([&] { p->t0(); }),
             QStringLiteral("Call to t0() when _t0 is invalid"));
    // Without a start there is no time to compute from.
    QCOMPARE(thrownText<MInternalException>([&] { p->state(at(12, 0, 0)); }),
             QStringLiteral("Call to t0() when _t0 is invalid"));
}

// Radius, new speed and rate must all have been requested for info() to answer before the start;
// each of the middle rows leaves out just one. The negative radius in the last row shows that its
// sign is dropped.
void TestMProgramTurnAccelerate::info_data()
{
    QTest::addColumn<double>("turnRadius");
    QTest::addColumn<double>("newSpeed");
    QTest::addColumn<double>("absA");
    QTest::addColumn<bool>("complete");
    QTest::newRow("nothing") << none << none << none << false;
    QTest::newRow("no radius") << none << 8.0 << 30.0 << false;
    QTest::newRow("no new speed") << 0.5 << none << 30.0 << false;
    QTest::newRow("no rate") << 0.5 << 8.0 << none << false;
    QTest::newRow("all three") << -0.5 << 8.0 << 30.0 << true;
}

// Before the start only what was asked for is known.
void TestMProgramTurnAccelerate::info()
{
    QFETCH(double, turnRadius);
    QFETCH(double, newSpeed);
    QFETCH(double, absA);
    QFETCH(bool, complete);

    auto p = program(battle.get(), -0.25, given(turnRadius), given(newSpeed), given(absA));
    const QString error = QStringLiteral("Call to info() in not initialized program");
    if (!complete) {
        QCOMPARE(thrownText<MInternalException>([&] { p->info(); }), error);
        // The rest of a program is worked out from its info, and fails with the same message when
        // that is incomplete.
        QCOMPARE(thrownText<MInternalException>([&] { p->restOfProgram(at(12, 0, 0)); }), error);
        return;
    }
    const MProgramInfo info = p->info();
    QCOMPARE(info.turnRadius, 0.5); // a magnitude
    QCOMPARE(info.newSpeed, 8.0);
    QCOMPARE(info.acceleration, 0.0); // the effective rate comes with the start
    QCOMPARE(info.turnAngle, -0.25);
}

void TestMProgramTurnAccelerate::restOfProgram_data()
{
    // Turn radius 0.5 nm, turn speed factor 0.75, ship's rate 60 kn/h.
    QTest::addColumn<double>("course"); // degrees
    // The turn is signed, positive to starboard. The rows across north make the course wrap from
    // 360 to 0 degrees or back, which must not disturb the angle still to go.
    QTest::addColumn<double>("turnAngle");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("newSpeed");
    QTest::addColumn<double>("absA");     // requested rate, NaN: the ship's
    QTest::addColumn<int>("ms");          // after t0
    QTest::addColumn<double>("done");     // heading change by then, radians
    QTest::addColumn<double>("restAbsA"); // the rate the rest asks for: the effective one

    // Must match the ship started in restOfProgram(), since the expected heading changes are
    // computed from them. At 10 kn for 188.5 s this gives 0.75 * 10 * 0.05236 / 0.5 = 0.785
    // radians, half of the 90 degrees.
    const double k = 0.75, r = 0.5;
    // Constant speed v: the heading changes at k v / R radians per hour.
    const auto steady = [&](double v, int ms) { return k * v * (ms / 3600000.0) / r; };
    QTest::newRow("at t0") << 0.0 << 90.0 << 10.0 << 10.0 << none << 0 << 0.0 << 60.0;
    QTest::newRow("halfway") << 0.0 << 90.0 << 10.0 << 10.0 << none << 188500
                             << steady(10.0, 188500) << 60.0;
    QTest::newRow("across north to starboard")
        << 350.0 << 90.0 << 10.0 << 10.0 << none << 188500 << steady(10.0, 188500) << 60.0;
    QTest::newRow("across north to port")
        << 10.0 << -90.0 << 10.0 << 10.0 << none << 188500 << -steady(10.0, 188500) << 60.0;
    // 600 s would be enough for 2.5 radians, but the turn ends at 90 degrees, so the change is
    // given directly and nothing remains.
    QTest::newRow("turn complete")
        << 0.0 << 90.0 << 10.0 << 10.0 << none << 600000 << degreesToRadians(90.0) << 60.0;
    // 400 degrees: after more than a full circle 18 degrees are still to go.
    QTest::newRow("more than a circle")
        << 30.0 << 400.0 << 10.0 << 10.0 << none << 1600000 << steady(10.0, 1600000) << 60.0;
    // Speeding up from 10 to 14 kn, still accelerating after 120 s.
    const double dt = 120.0 / 3600.0;
    // The distance run, v0 t + a t^2 / 2, times k / r. With 60 kn/h over 120 s it is 11 / 30 =
    // 0.367 nm, which makes 0.55 radians. The speed is then 12 kn, still short of 14, so the
    // formula holds to the end of the interval.
    const auto speedingUp = [&](double a) { return (a * dt / 2.0 + 10.0) * dt * k / r; };
    QTest::newRow("while speeding up, rate above the ship's")
        << 0.0 << 90.0 << 10.0 << 14.0 << 100.0 << 120000 << speedingUp(60.0) << 60.0;
    QTest::newRow("while speeding up slowly")
        << 0.0 << 90.0 << 10.0 << 14.0 << 30.0 << 120000 << speedingUp(30.0) << 30.0;
}

void TestMProgramTurnAccelerate::restOfProgram()
{
    QFETCH(double, course);
    QFETCH(double, turnAngle);
    QFETCH(double, speed);
    QFETCH(double, newSpeed);
    QFETCH(double, absA);
    QFETCH(int, ms);
    QFETCH(double, done);
    QFETCH(double, restAbsA);

    // The smallest radius of 0.5 nm becomes the turn radius, because the program below asks for
    // none.
    const MShipMotionData start = ship(121.0, 41.0, course, speed, 0.5, 18.0, 60.0, 0.75);
    auto p =
        program(battle.get(), degreesToRadians(turnAngle), std::nullopt, newSpeed, given(absA));
    const QDateTime t0 = at(12, 0, 0);
    p->start(start, t0);
    const QDateTime t = t0.addMSecs(ms);

    const std::unique_ptr<MProgram> rest = p->restOfProgram(t);
    QCOMPARE(rest->typeName(), QStringLiteral("turn_accelerate"));
    QVERIFY(!rest->isStarted());
    // Without initial values of its own the rest takes position, course and speed from the ship at
    // the moment it is started, which the second half of this test depends on.
    QVERIFY(!rest->hasX() && !rest->hasY() && !rest->hasCourse() && !rest->hasSpeed());
    QCOMPARE(rest->battle(), battle.get());
    auto *restTA = dynamic_cast<MProgramTurnAccelerate *>(rest.get());
    QVERIFY(restTA);

    const MProgramInfo left = restTA->info();
    // What was asked less what has been turned, without folding. After 1600 s at 10 kn the ship
    // has turned 6.67 radians, about 382 degrees, and 18 of the 400 remain; the course alone could
    // not tell this from 22 degrees turned.
    QFUZZY(left.turnAngle, degreesToRadians(turnAngle) - done, 1e-11);
    QFUZZY(left.newSpeed, newSpeed, 1e-12);
    QFUZZY(left.turnRadius, 0.5, 1e-13);
    const auto *restStrategy = dynamic_cast<const MPTAStrategyBiDir *>(restTA->strategy());
    QVERIFY(restStrategy);
    // The rest asks for the rate in effect. Where 100 kn/h was requested and the ship allows 60,
    // it carries 60.
    QFUZZY(restStrategy->absA(), restAbsA, 1e-11);

    // Started where the ship is at t, the rest carries on along the same track.
    MShipMotionData there = start;
    there.state = p->state(t);
    rest->start(there, t);
    // The samples start at the handover itself and reach 15 minutes on, past the end of the
    // remaining turn and speed change.
    for (int later : {0, 60, 300, 900}) {
        const MKinematicData expected = p->state(t.addSecs(later));
        const MKinematicData actual = rest->state(t.addSecs(later));
        QFUZZY(actual.x, expected.x, 1e-10);
        QFUZZY(actual.y, expected.y, 1e-10);
        // Compared as a folded difference, since rounding near north may put one course just above
        // 0 and the other just below 2 pi.
        QFUZZY(angleDifference(actual.course, expected.course), 0.0, 1e-10);
        QFUZZY(actual.speed, expected.speed, 1e-10);
    }
}

void TestMProgramTurnAccelerate::writeAndReadBack_data()
{
    QTest::addColumn<double>("turnAngle"); // radians
    QTest::addColumn<double>("newSpeed");
    QTest::addColumn<double>("absA");
    QTest::addColumn<double>("turnRadius");
    QTest::addColumn<QStringList>("texts"); // TurnAngle, NewSpeed, AbsA, TurnRadius; or none

    // Only this row spells out its texts. The angle is written in degrees, so pi / 2 radians
    // appears as 9.000000000000e+01; the rows with an empty list are checked by reading back
    // alone.
    QTest::newRow("round values") << degreesToRadians(90.0) << 12.0 << 60.0 << 0.3
                                  << QStringList{"9.000000000000e+01", "1.200000000000e+01",
                                                 "6.000000000000e+01", "3.000000000000e-01"};
    QTest::newRow("port turn astern") << -2.1234567890123 << -7.7777777777777 << 33.333333333333
                                      << 0.43219876543219 << QStringList();
    QTest::newRow("small values") << 1.2345678901234e-5 << 0.0123456789012 << 0.98765432109876
                                  << 0.012345678901234 << QStringList();
}

// The four numbers survive the element form to 13 significant digits.
void TestMProgramTurnAccelerate::writeAndReadBack()
{
    QFETCH(double, turnAngle);
    QFETCH(double, newSpeed);
    QFETCH(double, absA);
    QFETCH(double, turnRadius);
    QFETCH(QStringList, texts);

    // A ship whose limits change nothing.
    const MShipMotionData m = ship(121.0, 41.0, 0.0, 5.0, 0.001, 100.0, 1000.0);
    auto p = program(battle.get(), turnAngle, turnRadius, newSpeed, absA);
    p->start(m, at(12, 0, 0));

    QDomDocument document;
    const QDomElement element = p->toDom(document);
    QCOMPARE(element.tagName(), QStringLiteral("Program"));
    QCOMPARE(element.attribute(QStringLiteral("Type")), QStringLiteral("turn_accelerate"));
    // The type and the four numbers. The start has filled in a position, course and speed, but
    // these were not requested and stay out of the element.
    QCOMPARE(element.attributes().count(), 5); // no initial values
    const QStringList names = {"TurnAngle", "NewSpeed", "AbsA", "TurnRadius"};
    if (!texts.isEmpty())
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(element.attribute(names[i]), texts[i]);

    const std::unique_ptr<MProgram> read = MProgramFactory::fromDom(element, battle.get());
    // The program read back has to be started before its info is compared, as the effective rate
    // is zero until then.
    read->start(m, at(12, 0, 0));
    const MProgramInfo back = dynamic_cast<MProgramTurnAccelerate &>(*read).info();
    // Twelve decimals after a leading digit of at least 1 leave a rounding error of at most 5e-13
    // of the value, which is just the tolerance here.
    const auto close = [](double a, double b) { return std::fabs(a - b) <= 5e-13 * std::fabs(b); };
    QVERIFY2(close(back.turnAngle, turnAngle),
             qPrintable(QString::number(back.turnAngle, 'g', 17)));
    QVERIFY2(close(back.newSpeed, newSpeed), qPrintable(QString::number(back.newSpeed, 'g', 17)));
    QVERIFY2(close(back.acceleration, absA),
             qPrintable(QString::number(back.acceleration, 'g', 17)));
    QVERIFY2(close(back.turnRadius, turnRadius),
             qPrintable(QString::number(back.turnRadius, 'g', 17)));
}

void TestMProgramTurnAccelerate::numbersAreWrittenAsQtWritesThem_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("round") << 90.0;
    QTest::newRow("third, rounded down") << 1.0 / 3;
    QTest::newRow("two thirds, rounded up") << -2.0 / 3;
    // Rounding 9.9999999999997 to twelve decimals runs through all the nines and gives
    // 1.000000000000e+01. The next rows carry to the powers 0, 100 and -99, where the sign or the
    // width of the exponent changes as well.
    QTest::newRow("carry into the next power") << 9.9999999999997;
    QTest::newRow("carry to a power of zero") << 0.99999999999997;
    QTest::newRow("carry to a three-digit power") << 9.9999999999997e99;
    QTest::newRow("carry from a three-digit power") << -9.9999999999997e-100;
    // Exactly halfway, as a double holds the .5 without error. Qt goes up to ...123, where
    // rounding to the even digit would stay at ...122; for the next row both ways give ...124.
    QTest::newRow("tie rounded up by Qt") << 1234567890122.5;
    QTest::newRow("tie, odd digit") << 1234567890123.5;
    QTest::newRow("nines kept") << 0.000123456789099949;
    QTest::newRow("last digit rounded up") << 1.2345678901236;
    // A 5 in the fourteenth digit that is no tie: the rest of the value decides.
    QTest::newRow("five, first") << 1.2345678901235;
    QTest::newRow("five, second") << 1.2345678901245;
    QTest::newRow("five, third") << 0.30000000000005;
    QTest::newRow("five, negative") << -7.7777777777775;
    QTest::newRow("five, carry") << 9.9999999999995;
    QTest::newRow("five, smallest scale") << 2.0000000000005e-9;
    QTest::newRow("five, largest scale") << 3.0000000000005e12;
    QTest::newRow("five, beyond the scales") << 4.0000000000005e-12;
    // The smallest and the largest double lie at the ends of the exponent range, with three-digit
    // powers: e-324 and e+308.
    QTest::newRow("smallest") << 5e-324;
    QTest::newRow("largest") << std::numeric_limits<double>::max();
    // 1e23 has no exact double; the nearest one lies slightly below, and its text must still round
    // up to 1.000000000000e+23.
    QTest::newRow("power of ten") << 1e23;
}

// The record's numbers are made without Qt; they must be Qt's text, and read back as
// Qt's text reads back.
void TestMProgramTurnAccelerate::numbersAreWrittenAsQtWritesThem()
{
    QFETCH(double, value);

    const QString qt = QString::number(value, 'e', 12);
    // The value travels as the requested rate, because that is written as it was asked for: the
    // ship's 60 kn/h caps the motion but not the record, so negative and huge numbers come through
    // too.
    auto p = program(battle.get(), std::nullopt, std::nullopt, std::nullopt, value);
    p->start(ship(121.0, 41.0, 0.0, 5.0), at(12, 0, 0));
    QDomDocument document;
    QCOMPARE(p->toDom(document).attribute(QStringLiteral("AbsA")), qt);

    const std::optional<double> read = MPTAStrategyBiDir::writtenValue(value);
    QVERIFY(read);
    const double expected = qt.toDouble();
    // Compares the bytes, since QCOMPARE on two doubles allows a small relative difference and
    // would pass a value that is off in its last bits.
    QCOMPARE(std::memcmp(&*read, &expected, sizeof expected), 0);
}

// The texts of numbers written before are kept for the next time; a value written
// after many others, or after one that shares its place among the kept, must still get
// its own text and read back as its own.
void TestMProgramTurnAccelerate::numbersWrittenAgainAreTheirOwn()
{
    std::vector<double> values;
    // The values i / 3 with alternating sign: 1/3, -2/3, 1, -4/3 and so on. Most need all thirteen
    // digits, and their number makes it likely that some share a place among the kept texts.
    for (int i = 1; i <= 2000; ++i)
        values.push_back((i % 2 ? 1.0 : -1.0) * i / 3.0);
    // The neighbour of 1/3 has the same thirteen digits, so its text is the same although the
    // double is not.
    values.push_back(std::nextafter(values.front(), 1.0)); // differs in the last bit only
    values.push_back(std::nextafter(0.0, 1.0));
    // In the second round every value has been written before, with some two thousand others in
    // between.
    for (int round = 0; round < 2; ++round) {
        for (const double value : values) {
            auto p = program(battle.get(), std::nullopt, std::nullopt, std::nullopt, value);
            p->start(ship(121.0, 41.0, 0.0, 5.0), at(12, 0, 0));
            QDomDocument document;
            const QString qt = QString::number(value, 'e', 12);
            QCOMPARE(p->toDom(document).attribute(QStringLiteral("AbsA")), qt);
            const std::optional<double> read = MPTAStrategyBiDir::writtenValue(value);
            QVERIFY(read);
            const double expected = qt.toDouble();
            QCOMPARE(std::memcmp(&*read, &expected, sizeof expected), 0);
        }
    }
}

void TestMProgramTurnAccelerate::cloneIsEqualAndIndependent()
{
    // From 14 to 6 kn at 40 kn/h takes 720 s, and the turn of 120 degrees about 550 s. The samples
    // below thus fall into the turn, into the slowing down after it and, at 3600 s, into the
    // steady run.
    auto p = program(battle.get(), degreesToRadians(120.0), 0.6, 6.0, 40.0);
    p->setFlags(MProgram::FromGroup | 2);
    const QDateTime t0 = at(12, 0, 0);
    p->start(ship(121.0, 41.0, 45.0, 14.0), t0);

    std::unique_ptr<MProgram> copy = p->clone();
    QCOMPARE(copy->typeName(), QStringLiteral("turn_accelerate"));
    QCOMPARE(copy->t0(), t0);
    QCOMPARE(copy->flags(), MProgram::FromGroup | 2);
    QCOMPARE(copy->battle(), battle.get());
    for (int s : {0, 30, 150, 600, 3600})
        QCOMPARE(copy->state(t0.addSecs(s)), p->state(t0.addSecs(s)));

    // Restarting the copy elsewhere leaves the original on its track.
    const MKinematicData before = p->state(t0.addSecs(600));
    // Set before the restart, so it wins over the x of 0.0 in the ship passed to start(); the last
    // check of this test sees it in the state.
    copy->setX(123.0);
    copy->setFlags(0);
    copy->start(ship(0.0, 0.0, 0.0, 0.0), at(13, 0, 0));
    QCOMPARE(p->state(t0.addSecs(600)), before);
    // The original's x was filled in by its own start. It would read 123 if the two programs
    // shared their initial values.
    QCOMPARE(p->x(), 121.0);
    QCOMPARE(p->flags(), MProgram::FromGroup | 2);
    QCOMPARE(p->t0(), t0);
    QCOMPARE(copy->state(at(13, 0, 0)).x, 123.0);
}

// The copy's strategy works on the copy: starting it fills the copy's initial values,
// and the copy lives on without the original.
void TestMProgramTurnAccelerate::cloneBindsStrategyToCopy()
{
    auto original =
        program(battle.get(), degreesToRadians(45.0), std::nullopt, std::nullopt, std::nullopt);
    // Cloned before either is started, so that each start has to fill in initial values. A
    // strategy still tied to the original would put the copy's 123 and 43 there.
    std::unique_ptr<MProgram> copy = original->clone();
    original->start(ship(121.0, 41.0, 0.0, 10.0), at(12, 0, 0));
    copy->start(ship(123.0, 43.0, 180.0, 8.0), at(12, 30, 0));

    QCOMPARE(original->x(), 121.0);
    QCOMPARE(copy->x(), 123.0);
    QCOMPARE(copy->speed(), 8.0);
    // From here on the copy has to manage alone; a strategy that still pointed to the original
    // would reach into a destroyed object.
    original.reset();

    const MKinematicData s = copy->state(at(12, 30, 0));
    QCOMPARE(s.x, 123.0);
    QCOMPARE(s.y, 43.0);
    QCOMPARE(s.speed, 8.0);
    // Long after the turn: 45 degrees to starboard of south.
    QFUZZY(copy->state(at(14, 0, 0)).course, degreesToRadians(225.0), 1e-12);
}

// Random programs against the kinematics and the local-to-chart formula written out:
// the chart position moves no faster than the ship can, and the chart course is the
// initial course plus the heading change.
void TestMProgramTurnAccelerate::randomProgramsAreContinuous()
{
    // The fixed seed gives the same sixty programs on every run, so the number in a failure
    // message is enough to find the program again. Adding or reordering draws below changes all
    // the programs that follow.
    QRandomGenerator random(19050527);
    const auto uniform = [&random](double lo, double hi) {
        return lo + random.generateDouble() * (hi - lo);
    };
    const double mPhi0 = milesPerMinuteOfLongitude(chartLatitude);
    const int stepSeconds = 20;

    for (int n = 0; n < 60; ++n) {
        const double x0 = uniform(120.5, 124.5), y0 = uniform(40.5, 43.5);
        const double c0 = uniform(0.0, 2.0 * PI_APPROX);
        const double v0 = uniform(-8.0, 20.0);
        // Every seventh program comes to a stop, a case that random speeds would hardly hit.
        const double v1 = n % 7 == 0 ? 0.0 : uniform(-12.0, 20.0);
        // Up to 7 radians either way, a little more than a full circle.
        const double theta = uniform(-7.0, 7.0);
        const double r = uniform(0.2, 1.5);
        const double a = uniform(10.0, 120.0);
        const double k = turnSpeedFactorForSize(int(uniform(1.0, 90.0)));
        const QString row = QStringLiteral("program %1: v0 %2 v1 %3 theta %4 r %5 a %6")
                                .arg(n)
                                .arg(v0)
                                .arg(v1)
                                .arg(theta)
                                .arg(r)
                                .arg(a);

        MProgramTurnAccelerate p;
        // All initial values and requests are given, so the motion data passed to start() supply
        // only the limits and the turn speed factor.
        p.setUp(battle.get(), x0, y0, c0, v0, theta, r, v1, a);
        MShipMotionData m;
        // These limits lie outside the random ranges, 0.1 below the smallest radius of 0.2, 25
        // above 20 kn and 200 above 120 kn/h. The requests therefore pass uncut and can go
        // straight into the direct calculation.
        m.minTurnRadius = 0.1;
        m.maxSpeed = 25.0;
        m.acceleration = 200.0;
        m.turnSpeedFactor = k;
        const QDateTime t0 = at(12, 0, 0);
        p.start(m, t0);

        // The speed moves from v0 to v1, so the larger magnitude of the two bounds it at any time.
        // A new speed under 0.01 kn counts as zero, as it does in the program.
        const double vmax = std::max(std::fabs(v0), std::fabs(std::fabs(v1) < 0.01 ? 0.0 : v1));
        MKinematicData previous;
        for (int s = 0; s <= 7200; s += stepSeconds) {
            const MKinematicData state = p.state(t0.addSecs(s));

            MTurnAccelerateInput in;
            in.t = s / 3600.0;
            in.turnAngle = theta;
            in.speed = v0;
            in.newSpeed = std::fabs(v1) < 0.01 ? 0.0 : v1;
            in.turnRadius = r;
            in.absA = a;
            in.turnSpeedFactor = k;
            const MPoint local = turnAccelerate(in);
            const double xd = local.x / (m0 * 60.0), yd = local.y / (m0 * 60.0);
            // Rotates the local frame to the initial course. For course 90 degrees rot is 0 and
            // the axes agree with the chart. For course 0 it is -pi / 2, which gives xr = -yd and
            // yr = xd: local x points north, the way the ship heads.
            const double rot = c0 - PI_APPROX * 0.5;
            const double xr = std::cos(rot) * xd + std::sin(rot) * yd;
            const double yr = -std::sin(rot) * xd + std::cos(rot) * yd;
            QVERIFY2(std::fabs(state.x - (x0 + xr / mPhi0)) < 1e-11, qPrintable(row));
            QVERIFY2(std::fabs(state.y - (y0 + yr)) < 1e-11, qPrintable(row));
            QVERIFY2(state.course >= 0.0 && state.course < 2.0 * PI_APPROX, qPrintable(row));
            QVERIFY2(std::fabs(angleDifference(state.course, c0 + local.course)) < 1e-11,
                     qPrintable(row));
            QCOMPARE(state.speed, local.speed);
            QCOMPARE(state.trackSpeed, local.trackSpeed);
            QCOMPARE(state.acceleration, local.acceleration);
            QCOMPARE(state.turnRadius, local.turnRadius);

            // The first sample has no predecessor to compare with.
            if (s > 0) {
                const double step = stepSeconds / 3600.0;
                // The straight line between two samples cannot be longer than the track. At 20 kn
                // the bound is 20 * 20 / 3600, about 0.11 nm for a step; the 1e-9 allows for
                // rounding.
                const double moved =
                    std::hypot(milesEast(state, previous.x), milesNorth(state, previous.y));
                QVERIFY2(
                    moved <= vmax * step + 1e-9,
                    qPrintable(row + QStringLiteral(" jumps %1 nm at %2 s").arg(moved).arg(s)));
                // Folded, because the course jumps by 2 pi when the ship passes north. The bound
                // is the turning rate k v / r at the highest speed, times the step.
                const double turned = std::fabs(angleDifference(state.course, previous.course));
                QVERIFY2(turned <= k * vmax * step / r + 1e-9,
                         qPrintable(row + QStringLiteral(" turns %1 at %2 s").arg(turned).arg(s)));
            }
            previous = state;
        }
    }
}

void TestMProgramTurnAccelerate::hugeCourses_data()
{
    QTest::addColumn<QString>("course");  // degrees, as an events file gives it
    QTest::addColumn<double>("expected"); // radians in [0, 2 pi)

    // The exact remainders after whole turns of 2 PI_APPROX, worked out in rational
    // arithmetic from the radians the reader makes of the text.
    QTest::newRow("1e20") << "1e20" << 2.922745108552675;
    // The opposite course, so this value and the one above add up to a full turn, 2 pi.
    QTest::newRow("-1e20") << "-1e20" << 3.360440198447325;
    QTest::newRow("1e300") << "1e300" << 0.661779910750969;
    QTest::newRow("-1e300") << "-1e300" << 5.621405396249031;
    // Seven turns are 2520 degrees, and the 5.73 left over are 0.1 radians. This row can be
    // checked by hand.
    QTest::newRow("seven turns and 0.1") << "2525.7295779514725" << 0.10000000000000497;
    QTest::newRow("a little to port") << "-0.5" << 6.274458660740278;
}

// A course no subtraction of whole turns gets anywhere with (1e20 - 2 pi is 1e20):
// the state comes at once, its course the same direction in [0, 2 pi).
void TestMProgramTurnAccelerate::hugeCourses()
{
    QFETCH(QString, course);
    QFETCH(double, expected);
    QDomDocument document;
    // The course goes in as text, so that the reader's conversion from degrees to radians is part
    // of the test.
    QVERIFY(document.setContent(
        QStringLiteral("<Program Type='turn_accelerate' X='E 121D' Y='N 41D' Course='%1' "
                       "Speed='10' TurnAngle='30' NewSpeed='12'/>")
            .arg(course)));
    const std::unique_ptr<MProgram> p =
        MProgramFactory::fromDom(document.documentElement(), battle.get());
    const QDateTime t0 = at(12, 0, 0);
    // The ship is all zeros in position, course and speed; what the element gives must win over
    // it.
    p->start(ship(0.0, 0.0, 0.0, 0.0), t0);

    const MKinematicData start = p->state(t0);
    QFUZZY(start.course, expected, 1e-12);
    QVERIFY(start.course >= 0.0 && start.course < 2.0 * PI_APPROX);
    // Half an hour on, the 30 degree turn is done and the ship has run on.
    const MKinematicData later = p->state(t0.addSecs(1800));
    // The expected course may pass 2 pi and is folded back: for -0.5 degrees, 6.274 + 0.524
    // becomes 0.515. The sum is positive, so fmod is enough.
    QFUZZY(later.course, std::fmod(expected + degreesToRadians(30.0), 2.0 * PI_APPROX), 1e-12);
    QVERIFY(std::isfinite(later.x) && std::isfinite(later.y));
    QCOMPARE(later.speed, 12.0);
    QVERIFY(milesEast(later, 121.0) != 0.0 || milesNorth(later, 41.0) != 0.0);
}

// Runs with a core application only, as nothing here needs a window or a screen.
QTEST_GUILESS_MAIN(TestMProgramTurnAccelerate)
#include "tst_mprogramturnaccelerate.moc"

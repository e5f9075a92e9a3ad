/*
 * Checks how ships are put in line behind a leader and how a line is recognised: the delays of an
 * order issued in succession, the spacing and sequence of ships ordered astern, and the tests for
 * course and beam that decide whether a group may act as a column. Ships are made from a DOM
 * element by makeShip, set at noon by place, and positioned through offset in nautical miles
 * relative to a reference ship. orderInLine only files events, so the tests look at the pending
 * events first and then execute them to see where the ships end up.
 */
#include "mernav/model/mlineordering.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mship.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/record/meventprogram.h"
#include "mernav/record/mevents.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTest>

#include <cmath>

namespace {
const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);
const QRectF chart(129.5, 34.0, 0.5, 0.25);
// Metres in a nautical mile; lengths are given in metres while spacings and widths are in miles.
const double mile = 1852.0;

// A ship whose beam a test can set to the last bit.
class TestShip : public MShip
{
public:
    // Writes the inherited field directly, since a width read from text could be rounded.
    void setWidth(double width) { _width = width; }
};

// The tests fill this by position, as in {120.0}, which sets the length and keeps the other
// defaults. A change in the order of the fields would silently give wrong ships. Speeds are in
// knots and the turn radius is in nautical miles.
struct ShipClass
{
    double lengthMetres = 100.0;
    double speed = 18.0;
    double turnRadius = 0.2;
    int size = 50;
};

// The caller owns the result: it either puts the ship into a tree that takes it over or wraps it
// in a unique_ptr.
TestShip *makeShip(const QString &name, const ShipClass &c = ShipClass())
{
    QDomDocument document;
    // arg() writes a double with six significant digits by default. The lengths used here fit, for
    // instance 0.06 x 1852 = 111.12, so the ship gets the value the expectations are built on.
    document.setContent(QStringLiteral("<Ship Name='%1' VesselType='Battleship' Size='%2' "
                                       "Speed='%3' TurnRadius='%4' Length='%5'/>")
                            .arg(name)
                            .arg(c.size)
                            .arg(c.speed)
                            .arg(c.turnRadius)
                            .arg(c.lengthMetres));
    auto *ship = new TestShip;
    ship->fromDom(document.documentElement());
    return ship;
}

double m0()
{
    // The factor at latitude zero; sixty times this converts degrees of latitude to nautical miles
    // throughout the tests.
    return milesPerMinuteOfLongitude(0.0);
}

// Chart scale: a degree of longitude counts this many degrees of latitude.
double scale()
{
    // Taken at the chart's lower latitude of 34.0 for all ships, not at the latitude of each one.
    return milesPerMinuteOfLongitude(chart.y());
}

// The chart point `ahead` nm along `course` and `port` nm to port of (x, y), with
// longitude counted at the chart's scale.
QPointF offset(double x, double y, double course, double ahead, double port)
{
    // Courses run clockwise from north, so ahead is (sin, cos) and port is (-cos, sin). On course
    // 0 port is west, and on an eastward course it is north. Negative values mean astern and
    // starboard.
    const double east = ahead * std::sin(course) - port * std::cos(course);
    const double north = ahead * std::cos(course) + port * std::sin(course);
    return QPointF(x + east / (m0() * scale() * 60.0), y + north / (m0() * 60.0));
}

void place(Battle *battle, MShip *ship, const QPointF &at, double course, double speed)
{
    // A single program that starts at noon, so the state at noon is exactly the point, course and
    // speed given here.
    ship->setProgram(MProgramFactory::createAtWith(at.x(), at.y(), course, speed, battle), noon);
}

QStringList pendingNames(const Battle *battle)
{
    QStringList names;
    for (const auto &[key, event] : battle->events()->list()) {
        Q_UNUSED(key);
        names.append(event->objectName());
    }
    return names;
}

// A ship's place in a test: nm ahead of the reference, beams to port, course.
struct Place
{
    double ahead;
    // Counted in widths of the ship itself; the tests multiply by the width before they call
    // offset.
    double beams;
    double course;
};
} // namespace

// Lets the struct travel through a test table column and QFETCH. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Place)

class TestMLineOrdering : public QObject
{
    Q_OBJECT

private slots:
    void issueInSuccessionCutsDelaysToWholeSeconds_data();
    void issueInSuccessionCutsDelaysToWholeSeconds();
    void orderSpacesByLagOrLength_data();
    void orderSpacesByLagOrLength();
    void orderPlacesShipsAheadFirstAndChainsTheSpacing();
    void orderKeepsCollectedOrderOnEqualCoordinates_data();
    void orderKeepsCollectedOrderOnEqualCoordinates();
    void lineTest_data();
    void lineTest();
    void lineTestAllowsExactlyOneBeam_data();
    void lineTestAllowsExactlyOneBeam();
    void canOrderInColumn_data();
    void canOrderInColumn();
};

// Delays in hours are cut, not rounded: 0.25 / 7 h is 128.57 s and gives 128, and 179.9 s gives
// 179. The last row lies less than a billionth of a second below 180 and must still give 180, so
// the cut has to allow for the noise of the arithmetic, yet by less than a tenth of a second.
void TestMLineOrdering::issueInSuccessionCutsDelaysToWholeSeconds_data()
{
    QTest::addColumn<double>("delay"); // hours
    QTest::addColumn<int>("seconds");

    QTest::newRow("head") << 0.0 << 0;
    QTest::newRow("0.05 h") << 0.05 << 180;
    QTest::newRow("128.57 s") << 0.25 / 7.0 << 128;
    QTest::newRow("1.9 s") << 1.9 / 3600.0 << 1;
    QTest::newRow("under a second") << 0.999 / 3600.0 << 0;
    QTest::newRow("179.9 s") << 179.9 / 3600.0 << 179;
    // 180 s but for the last bits of the arithmetic in degrees.
    QTest::newRow("a hair under 180 s") << std::nextafter(0.05, 0.0) * (1.0 - 1e-12) << 180;
}

void TestMLineOrdering::issueInSuccessionCutsDelaysToWholeSeconds()
{
    QFETCH(double, delay);
    QFETCH(int, seconds);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    // This ship is not put into the battle's tree, so the test keeps it; the order is issued to it
    // all the same.
    std::unique_ptr<MShip> ship(makeShip(QStringLiteral("Oslyabya")));
    std::unique_ptr<MProgram> order =
        MProgramFactory::createTurnInSuccession(battle.get(), degreesToRadians(45.0), 12.0);
    // A group order given live: its flags travel with the copies.
    const int flags = int(MProgram::FromGroup);
    order->setFlags(flags);

    const MIssueInSuccession issue(*order, noon);
    // The entry holds the ship, its distance and its delay. The expected date depends on the delay
    // alone, whatever the distance of -1.
    issue(MColumnEntry{ship.get(), -1.0, delay});

    QCOMPARE(battle->events()->size(), std::size_t(1));
    const auto *event =
        dynamic_cast<const MEventProgram *>(battle->events()->list().begin()->second.get());
    // The cast gives null for an event of another kind, and the checks below need a valid pointer.
    QVERIFY(event);
    QCOMPARE(event->objectName(), QStringLiteral("Oslyabya"));
    QCOMPARE(event->date(), noon.addSecs(seconds));
    QCOMPARE(event->flags(), flags);
    // A copy of its own, of the order's kind; the order itself stays unstarted.
    QVERIFY(event->program() && event->program() != order.get());
    QCOMPARE(event->program()->typeName(), order->typeName());
    QCOMPARE(event->program()->flags(), order->flags());
    QVERIFY(!order->isStarted());
}

void TestMLineOrdering::orderSpacesByLagOrLength_data()
{
    QTest::addColumn<double>("course");
    QTest::addColumn<double>("speed");        // leader, knots
    QTest::addColumn<double>("leaderLength"); // metres
    QTest::addColumn<double>("shipLength");   // metres
    QTest::addColumn<double>("turnRadius");   // ship, nm
    QTest::addColumn<double>("maxSpeed");     // ship, knots
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("spacing"); // expected, nm

    // 0.06 nm in metres, so that the expected spacings come out as round numbers of miles.
    const double l006 = 0.06 * mile;
    // Lag 0.2 / (12 x 2/3) = 0.025 h: 0.25 nm at 10 kn, beyond the 0.12 nm minimum.
    QTest::newRow("lag at 10 kn") << 0.0 << 10.0 << l006 << l006 << 0.2 << 12.0 << 20 << 0.25;
    // At speed zero the lag covers no distance, which leaves the minimum of 0.5 x 0.06 + 1.5 x
    // 0.06 = 0.12 nm.
    QTest::newRow("stopped leader: minimum")
        << 0.0 << 0.0 << l006 << l006 << 0.2 << 12.0 << 20 << 0.12;
    // Lag 0.1 / 12 = 0.0083 h: a big ship keeps 45 s, a small one falls to the minimum.
    QTest::newRow("big ship keeps 45 s")
        << 0.0 << 10.0 << l006 << l006 << 0.1 << 18.0 << 30 << 0.125;
    // Size 29 and 30 lie on either side of the limit. 45 s at 10 knots is 0.125 nm, just above the
    // minimum of 0.12, while the ship's own lag gives only 0.083 nm and so loses to the minimum.
    QTest::newRow("small ship: minimum")
        << 0.0 << 10.0 << l006 << l006 << 0.1 << 18.0 << 29 << 0.12;
    // 0.5 x 0.1 + 1.5 x 0.04 = 0.11 nm against 0.05 nm of lag.
    QTest::newRow("minimum from both lengths")
        << 0.0 << 2.0 << 0.1 * mile << 0.04 * mile << 0.2 << 12.0 << 20 << 0.11;
    // The same ships as in the first row; the course may turn the direction of the line but must
    // not change its spacing.
    QTest::newRow("eastbound") << PI_APPROX * 0.5 << 10.0 << l006 << l006 << 0.2 << 12.0 << 20
                               << 0.25;
    QTest::newRow("south-west") << PI_APPROX * 1.25 << 10.0 << l006 << l006 << 0.2 << 12.0 << 20
                                << 0.25;
}

void TestMLineOrdering::orderSpacesByLagOrLength()
{
    QFETCH(double, course);
    QFETCH(double, speed);
    QFETCH(double, leaderLength);
    QFETCH(double, shipLength);
    QFETCH(double, turnRadius);
    QFETCH(double, maxSpeed);
    QFETCH(int, size);
    QFETCH(double, spacing);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MShip *leader = makeShip(QStringLiteral("Leader"), {leaderLength, 18.0, 0.2, 50});
    MShip *ship = makeShip(QStringLiteral("Ship"), {shipLength, maxSpeed, turnRadius, size});
    battle->ships()->insertChild(leader);
    battle->ships()->insertChild(ship);
    const QPointF at(129.7, 34.1);
    place(battle.get(), leader, at, course, speed);
    // Somewhere abeam, on another course and at another speed.
    place(battle.get(), ship, QPointF(129.8, 34.2), 1.0, 5.0);

    // Returns the line and files an order for each ship in it, but moves nothing: the ship keeps
    // its old place until the event is executed.
    const MColumn line = orderInLine(*leader, {ship}, noon);
    QCOMPARE(line.size(), std::size_t(1));
    QCOMPARE(line[0].member, ship);
    QCOMPARE(pendingNames(battle.get()), QStringList{QStringLiteral("Ship")});
    QCOMPARE(battle->events()->list().begin()->second->date(), noon);

    // Runs the filed order at its own date, so the state read next comes from the new program.
    battle->events()->executeUntil(noon);
    const MKinematicData s = ship->state(noon);
    // Astern along the course: longitude at the chart's scale, latitude at the equator's.
    const double sinC = std::cos(PI_APPROX * 0.5 - course);
    const double cosC = std::sin(PI_APPROX * 0.5 - course);
    QFUZZY(s.x, at.x() - sinC * spacing / (scale() * 60.0), 1e-9);
    QFUZZY(s.y, at.y() - cosC * spacing / (m0() * 60.0), 1e-9);
    // The ship started on course 1.0 at 5 knots, so both values must have been taken over from the
    // leader.
    QFUZZY(s.course, course, 1e-12);
    QCOMPARE(s.speed, speed);
}

void TestMLineOrdering::orderPlacesShipsAheadFirstAndChainsTheSpacing()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MShip *leader = makeShip(QStringLiteral("Leader"), {120.0});
    MShip *astern = makeShip(QStringLiteral("Astern"), {0.04 * mile});
    MShip *ahead = makeShip(QStringLiteral("Ahead"), {0.06 * mile});
    for (MShip *s : {leader, astern, ahead})
        battle->ships()->insertChild(s);
    // Stopped leader: every spacing is the minimum and every ship is stopped.
    const QPointF at(129.7, 34.1);
    place(battle.get(), leader, at, 0.0, 0.0);
    place(battle.get(), ahead, offset(at.x(), at.y(), 0.0, 0.3, 0.5), 0.0, 8.0);
    // Half a mile astern and to starboard, and passed before the ship that is ahead, so neither
    // the order of the list nor that of creation gives the expected line.
    place(battle.get(), astern, offset(at.x(), at.y(), 0.0, -0.5, -0.2), 0.0, 8.0);

    // The leader among the selection is not placed behind itself.
    const MColumn line = orderInLine(*leader, {leader, astern, ahead}, noon);
    // Three ships went in and two come out; the check of the pending events below shows that the
    // leader gets no order either.
    QCOMPARE(line.size(), std::size_t(2));
    QCOMPARE(line[0].member, ahead);
    QCOMPARE(line[1].member, astern);
    QFUZZY(line[0].distance, 0.3, 1e-9); // measured from the leader
    QFUZZY(line[1].distance, -0.5, 1e-9);
    QCOMPARE(pendingNames(battle.get()),
             (QStringList{QStringLiteral("Ahead"), QStringLiteral("Astern")}));

    battle->events()->executeUntil(noon);
    // Half the length of the ship in front plus one and a half of the ship's own: 0.0324 + 0.09 =
    // 0.1224 nm behind the leader.
    const double first = 0.5 * 120.0 / mile + 1.5 * 0.06;
    // The second gap is measured from the first ship placed, 0.03 + 0.06 = 0.09 nm, so the last
    // ship ends 0.2124 nm behind the leader.
    const double second = 0.5 * 0.06 + 1.5 * 0.04;
    QFUZZY(ahead->state(noon).y, at.y() - first / (m0() * 60.0), 1e-9);
    QFUZZY(astern->state(noon).y, at.y() - (first + second) / (m0() * 60.0), 1e-9);
    for (MShip *s : {ahead, astern}) {
        // The leader steers north, so being in line means having its longitude; the offsets to
        // port and starboard must be gone.
        QFUZZY(s->state(noon).x, at.x(), 1e-9);
        QCOMPARE(s->state(noon).speed, 0.0);
        QCOMPARE(s->state(noon).course, 0.0);
    }
    QCOMPARE(leader->program()->t0(), noon);
    QCOMPARE(leader->state(noon).y, at.y());
}

// Both rows expect the same line. Only the latitudes are swapped, so the test fails if latitude
// decides between ships equally far along the course.
void TestMLineOrdering::orderKeepsCollectedOrderOnEqualCoordinates_data()
{
    QTest::addColumn<bool>("northernFirst"); // the northern ship was made first

    QTest::newRow("northern made first") << true;
    QTest::newRow("southern made first") << false;
}

void TestMLineOrdering::orderKeepsCollectedOrderOnEqualCoordinates()
{
    QFETCH(bool, northernFirst);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MShip *leader = makeShip(QStringLiteral("Leader"));
    MShip *first = makeShip(QStringLiteral("First"));
    MShip *second = makeShip(QStringLiteral("Second"));
    // Inserted with Second before First, and passed to orderInLine that way too, while the
    // expected line has First in front.
    for (MShip *s : {leader, second, first})
        battle->ships()->insertChild(s);
    // Eastbound: the two lie abeam of each other, astern of the leader.
    const double east = PI_APPROX * 0.5;
    place(battle.get(), leader, QPointF(129.7, 34.1), east, 10.0);
    place(battle.get(), first, QPointF(129.69, northernFirst ? 34.11 : 34.09), east, 10.0);
    place(battle.get(), second, QPointF(129.69, northernFirst ? 34.09 : 34.11), east, 10.0);

    const MColumn line = orderInLine(*leader, {second, first}, noon);
    QCOMPARE(line.size(), std::size_t(2));
    QCOMPARE(line[0].member, first);
    QCOMPARE(line[1].member, second);
    QCOMPARE(pendingNames(battle.get()),
             (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
}

void TestMLineOrdering::lineTest_data()
{
    QTest::addColumn<double>("headCourse");
    QTest::addColumn<Place>("ship");
    QTest::addColumn<bool>("inLine");

    QTest::newRow("ahead on the line") << 0.0 << Place{2.0, 0.0, 0.0} << true;
    QTest::newRow("astern on the line") << 0.0 << Place{-3.0, 0.0, 0.0} << true;
    QTest::newRow("0.001 rad off") << 0.0 << Place{-0.5, 0.0, 0.001} << false;
    QTest::newRow("0.0008 rad off") << 0.0 << Place{-0.5, 0.0, 0.0008} << true;
    QTest::newRow("0.001 rad to port") << 0.5 << Place{-0.5, 0.0, 0.499} << false;
    QTest::newRow("6.2831 and 0.0001") << 6.2831 << Place{-0.5, 0.0, 0.0001} << true;
    QTest::newRow("0.0001 and 6.2831") << 0.0001 << Place{-0.5, 0.0, 6.2831} << true;
    QTest::newRow("6.2831 and 0.001") << 6.2831 << Place{-0.5, 0.0, 0.001} << false;
    // Lies exactly on the line, so the opposite course alone has to rule it out.
    QTest::newRow("reciprocal") << 0.0 << Place{-0.5, 0.0, PI_APPROX} << false;
    QTest::newRow("0.9 beam to port") << 0.0 << Place{-0.5, 0.9, 0.0} << true;
    QTest::newRow("1.1 beams to port") << 0.0 << Place{-0.5, 1.1, 0.0} << false;
    QTest::newRow("0.9 beam to starboard") << 0.0 << Place{-0.5, -0.9, 0.0} << true;
    QTest::newRow("1.1 beams to starboard") << 0.0 << Place{-0.5, -1.1, 0.0} << false;
    // On a slanting course the distance from the line mixes longitude and latitude, so a wrong
    // scale for either would show here.
    QTest::newRow("0.9 beam, south-east") << 2.3 << Place{-1.0, 0.9, 2.3} << true;
    QTest::newRow("1.1 beams, south-east") << 2.3 << Place{-1.0, -1.1, 2.3} << false;
}

void TestMLineOrdering::lineTest()
{
    QFETCH(double, headCourse);
    QFETCH(Place, ship);
    QFETCH(bool, inLine);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    std::unique_ptr<MShip> head(makeShip(QStringLiteral("Head")));
    std::unique_ptr<MShip> other(makeShip(QStringLiteral("Other")));
    const QPointF at(129.7, 34.1);
    place(battle.get(), head.get(), at, headCourse, 10.0);
    const double beam = other->width();
    // makeShip gives no width, so this is the ship's own value for a length of 100 m: 20 m, or
    // 0.0108 nm. The offsets below are built on it.
    QFUZZY(beam, 20.0 / mile, 1e-12);
    place(battle.get(), other.get(),
          offset(at.x(), at.y(), headCourse, ship.ahead, ship.beams * beam), ship.course, 10.0);

    std::unique_ptr<MShip> good(makeShip(QStringLiteral("Good")));
    place(battle.get(), good.get(), offset(at.x(), at.y(), headCourse, -1.5, 0.0), headCourse,
          10.0);

    // Starts as false on purpose: the check after the constructor shows that the test object
    // itself sets the flag to true through the reference.
    bool result = false;
    MLineTest test(*head, noon, scale(), result);
    QVERIFY(result);
    // The head passes its own test, so a caller can run over all ships without leaving it out.
    test(head.get());
    QVERIFY(result);
    test(other.get());
    QCOMPARE(result, inLine);
    // A ship in line after it does not mend a broken line.
    test(good.get());
    QCOMPARE(result, inLine);
}

// The limit itself belongs to the line: a ship exactly one beam off still counts, and one
// thousandth more does not.
void TestMLineOrdering::lineTestAllowsExactlyOneBeam_data()
{
    QTest::addColumn<double>("beams"); // to port
    QTest::addColumn<bool>("inLine");

    QTest::newRow("one beam to port") << 1.0 << true;
    QTest::newRow("one beam to starboard") << -1.0 << true;
    QTest::newRow("a little more to port") << 1.001 << false;
    QTest::newRow("a little more to starboard") << -1.001 << false;
}

void TestMLineOrdering::lineTestAllowsExactlyOneBeam()
{
    QFETCH(double, beams);
    QFETCH(bool, inLine);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    std::unique_ptr<MShip> head(makeShip(QStringLiteral("Head")));
    std::unique_ptr<TestShip> other(makeShip(QStringLiteral("Other")));
    // Eastbound on the equator, so the head's frame is the chart's, shifted along x
    // only, and the beam can be matched to the last bit: port is north.
    const double east = PI_APPROX * 0.5;
    place(battle.get(), head.get(), QPointF(129.7, 0.0), east, 10.0);
    // With the head at latitude 0 the difference in latitude is this number exactly; added to 34.1
    // it would be rounded.
    const double north = 0.0002;
    place(battle.get(), other.get(), QPointF(129.6, north * beams), east, 10.0);
    // Set to the distance of one beam in the same units, so that factors of 1 and -1 put the ship
    // right on the limit and not a rounding error beside it.
    other->setWidth(m0() * north * 60.0);

    bool result = false;
    MLineTest test(*head, noon, scale(), result);
    test(other.get());
    QCOMPARE(result, inLine);
}

void TestMLineOrdering::canOrderInColumn_data()
{
    QTest::addColumn<QString>("kind"); // "ship", "group"
    QTest::addColumn<QList<Place>>("members");
    QTest::addColumn<bool>("inSuccession");
    QTest::addColumn<bool>("expected");

    // The foremost ship is second in the list on purpose, so the code has to find the head by
    // position and cannot take the first member.
    const QList<Place> column{{-0.5, 0.0, 0.0}, {0.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}};
    QTest::newRow("a ship") << QStringLiteral("ship") << QList<Place>{} << false << false;
    // With no member there is no head to measure from, and the answer is false, whereas a single
    // member makes a line by itself.
    QTest::newRow("empty group") << QStringLiteral("group") << QList<Place>{} << false << false;
    QTest::newRow("column in line") << QStringLiteral("group") << column << false << true;
    QTest::newRow("one member") << QStringLiteral("group") << QList<Place>{{0.0, 0.0, 0.0}} << false
                                << true;
    // 0.002 rad off is beyond the limit, so one ship on a wrong course spoils the column although
    // its place is right.
    QTest::newRow("one off course")
        << QStringLiteral("group")
        << QList<Place>{{-0.5, 0.0, 0.0}, {0.0, 0.0, 0.0}, {-1.0, 0.0, 0.002}} << false << false;
    QTest::newRow("one off the line")
        << QStringLiteral("group")
        << QList<Place>{{-0.5, 0.0, 0.0}, {0.0, 0.0, 0.0}, {-1.0, 2.0, 0.0}} << false << false;
    // The first made steams off the line: the foremost decides the line.
    QTest::newRow("first made off the line")
        << QStringLiteral("group")
        << QList<Place>{{-0.5, 2.0, 0.0}, {0.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}} << false << false;
    // The last ship is three beams off and a full radian off course, yet the answer is true: a
    // group already in succession is accepted without looking at the geometry.
    QTest::newRow("in succession already")
        << QStringLiteral("group")
        << QList<Place>{{-0.5, 0.0, 0.0}, {0.0, 0.0, 0.0}, {-1.0, 3.0, 1.0}} << true << true;
}

void TestMLineOrdering::canOrderInColumn()
{
    QFETCH(QString, kind);
    QFETCH(QList<Place>, members);
    QFETCH(bool, inSuccession);
    QFETCH(bool, expected);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    const QPointF at(129.7, 34.1);
    if (kind == QStringLiteral("ship")) {
        std::unique_ptr<MShip> ship(makeShip(QStringLiteral("Alone")));
        place(battle.get(), ship.get(), at, 0.0, 10.0);
        // The leading colons are needed: inside this class the plain name means the test slot and
        // hides the function under test.
        QCOMPARE(::canOrderInColumn(ship.get(), noon), expected);
        return;
    }
    // Stands apart from the battle's own ships, so the answer can only come from the members
    // inserted below.
    MShipGroup group(QStringLiteral("G"));
    int i = 0;
    for (const Place &p : members) {
        MShip *ship = makeShip(QStringLiteral("S%1").arg(i++));
        group.insertChild(ship);
        // The state at noon must exist for every member before the group is judged, as both
        // position and course are read at that instant.
        place(battle.get(), ship, offset(at.x(), at.y(), 0.0, p.ahead, p.beams * ship->width()),
              p.course, 10.0);
    }
    if (inSuccession)
        group.setInSuccession(true);
    QCOMPARE(::canOrderInColumn(&group, noon), expected);
}

// No test here depends on the event loop; filed orders run only when executeUntil() is called.
QTEST_GUILESS_MAIN(TestMLineOrdering)
#include "tst_mlineordering.moc"

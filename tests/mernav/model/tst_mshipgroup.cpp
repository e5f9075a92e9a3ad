/*
 * Checks what a ship group derives from its members: its speed and turning limits, leader, side,
 * position and column order, and how a simultaneous order spreads to them. Ships are made from XML
 * and inserted into groups, which can hold further groups, so several tests look at effects that
 * pass up or down through a subgroup. The order in which ships are made matters, because it
 * decides the leader and settles ties in the column. A ship taken out of its group, or never put
 * in one, is deleted by the test itself. Where ships move, the members get their own programs
 * first and the group is asked or ordered afterwards.
 */
#include "mernav/model/mlineordering.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/mprogramturnsimultaneous.h"
#include "mernav/model/mship.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mshipgroupstate.h"
#include "mernav/model/munits.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTest>

namespace {
const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);
const QRectF chart(129.5, 34.0, 0.5, 0.25);

// The caller gets a raw pointer and must either insert the ship into a group or delete it. Chained
// arg() calls fill the lowest marker left, so a name that contains %2 would have the size put into
// it.
MShip *makeShip(const QString &name, double speed, double turnRadius, int size = 50)
{
    QDomDocument document;
    document.setContent(QStringLiteral("<Ship Name='%1' VesselType='Battleship' Size='%2' "
                                       "Speed='%3' TurnRadius='%4'/>")
                            .arg(name)
                            .arg(size)
                            .arg(speed)
                            .arg(turnRadius));
    auto *ship = new MShip;
    ship->fromDom(document.documentElement());
    return ship;
}

// Degrees of latitude for a distance north in nautical miles, as programs place ships.
double north(double miles)
{
    // Miles per minute times 60 gives miles per degree, so the result can be subtracted from a
    // latitude to place a ship that far astern of a north-bound one.
    return miles / (milesPerMinuteOfLongitude(0.0) * 60.0);
}
} // namespace

// Groups and ships are built anew in each test, so no test depends on what another left behind.
class TestMShipGroup : public QObject
{
    Q_OBJECT

private slots:
    void emptyGroup();
    void limitsOfMembers();
    void leaderIsFirstShipAndLendsItsClass();
    void removingTheLeadersSubgroupChoosesAnother();
    void sidesPropagate();
    void simultaneousGroupIsWhereItsForemostShipIs();
    void columnOrder();
    void simultaneousOrderStartsEveryMemberAtOnce();
};

// An empty group must answer each question without a leader to ask: limits of zero, no icon and
// default kinematic data.
void TestMShipGroup::emptyGroup()
{
    const MShipGroup group(QStringLiteral("G"));
    QCOMPARE(group.maxSpeed(noon), 0.0);
    QCOMPARE(group.turnRadius(noon), 0.0);
    QCOMPARE(group.acceleration(noon), 0.0);
    QVERIFY(group.icon().isNull());
    QCOMPARE(group.leader(), nullptr);
    QCOMPARE(group.state(noon), MKinematicData());
    const MShipMotionData m = group.motionData(noon);
    QCOMPARE(m.maxSpeed, 0.0);
    // The turn factor is 1.0 here and not zero like the limits.
    QCOMPARE(m.turnSpeedFactor, 1.0);
}

// A group can do only what its weakest member can: the lowest top speed, the widest turning circle
// and the lowest acceleration. B sits in a subgroup, so the limits have to be gathered through it.
void TestMShipGroup::limitsOfMembers()
{
    MShipGroup group(QStringLiteral("G"));
    group.insertChild(makeShip(QStringLiteral("A"), 18, 0.2));
    auto *sub = new MShipGroup(QStringLiteral("S"));
    sub->insertChild(makeShip(QStringLiteral("B"), 16, 0.3));
    group.insertChild(sub);
    QCOMPARE(group.maxSpeed(noon), 16.0);
    QCOMPARE(group.turnRadius(noon), 0.3);
    // B's top speed of 16 gives about 106.67, against 120 for A.
    QFUZZY(group.acceleration(noon), 16.0 / 3.0 * 20.0, 1e-9);
}

void TestMShipGroup::leaderIsFirstShipAndLendsItsClass()
{
    MShipGroup group(QStringLiteral("G"));
    MShip *first = makeShip(QStringLiteral("A"), 18, 0.2, 60);
    MShip *second = makeShip(QStringLiteral("B"), 16, 0.3, 20);
    // Inserted in the reverse of the order they were made, so that order of insertion and order of
    // creation would choose different leaders.
    group.insertChild(second);
    QCOMPARE(group.leader(), second);
    group.insertChild(first); // made earlier: it leads
    QCOMPARE(group.leader(), first);
    QCOMPARE(group.size(), 60);
    QCOMPARE(group.vesselType(), Battleship);
    QCOMPARE(group.iconName(), first->iconName());
    // The leader must be chosen again on removal, before the ship is deleted, or the group would
    // go on pointing at a dead object.
    group.removeChild(first);
    delete first;
    QCOMPARE(group.leader(), second);
    QCOMPARE(group.size(), 20);
}

// The leader may sit in a subgroup, so the group above has to follow changes it does not see among
// its own direct members.
void TestMShipGroup::removingTheLeadersSubgroupChoosesAnother()
{
    MShipGroup group(QStringLiteral("G"));
    auto *sub = new MShipGroup(QStringLiteral("S"));
    MShip *a = makeShip(QStringLiteral("A"), 18, 0.2);
    MShip *b = makeShip(QStringLiteral("B"), 16, 0.3);
    sub->insertChild(a);
    group.insertChild(sub);
    group.insertChild(b);
    QCOMPARE(group.leader(), a);
    // Taking out the subgroup that holds the leader must not leave it leading.
    group.removeChild(sub);
    QCOMPARE(group.leader(), b);
    delete sub;
    // Filling a subgroup updates the leader of the group above.
    auto *late = new MShipGroup(QStringLiteral("L"));
    // The subgroup is still empty and has no leader to offer, so b must stay in the lead.
    group.insertChild(late);
    MShip *c = makeShip(QStringLiteral("C"), 10, 0.2);
    QCOMPARE(group.leader(), b);
    auto *early = new MShip; // made after c, so still behind b
    early->setName(QStringLiteral("D"));
    // Filling the subgroup after it was inserted makes the group above compare leaders again. D
    // was made later than b, so the result stays the same.
    late->insertChild(early);
    QCOMPARE(group.leader(), b);
    // This ship was never inserted into a group, so it is freed here.
    delete c;
}

// Setting a group's side passes it down to subgroups and their ships, and a ship that joins later
// takes it over as well.
void TestMShipGroup::sidesPropagate()
{
    MShipGroup group(QStringLiteral("G"));
    auto *sub = new MShipGroup(QStringLiteral("S"));
    MShip *a = makeShip(QStringLiteral("A"), 18, 0.2);
    sub->insertChild(a);
    group.insertChild(sub);
    group.setSide(2);
    QCOMPARE(a->side(), 2);
    QCOMPARE(sub->side(), 2);
    MShip *b = makeShip(QStringLiteral("B"), 18, 0.2);
    b->setSide(1);
    sub->insertChild(b); // the group's side overwrites the newcomer's
    QCOMPARE(b->side(), 2);
    // This group has had no side set, so there is nothing to pass on and the newcomer keeps its
    // own.
    MShipGroup neutral(QStringLiteral("N"));
    MShip *c = makeShip(QStringLiteral("C"), 18, 0.2);
    c->setSide(1);
    neutral.insertChild(c);
    QCOMPARE(c->side(), 1);
}

// The group was never put in succession, so its position is worked out anew for each instant asked
// and can jump from one ship to another.
void TestMShipGroup::simultaneousGroupIsWhereItsForemostShipIs()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MShipGroup group(QStringLiteral("G"));
    MShip *head = makeShip(QStringLiteral("Head"), 18, 0.2);
    MShip *fast = makeShip(QStringLiteral("Fast"), 18, 0.2);
    group.insertChild(head);
    group.insertChild(fast);
    // Both north-bound; Fast starts 0.3 nm astern at 16 kn against Head's 8 kn.
    head->setProgram(MProgramFactory::createAtWith(129.7, 34.1, 0.0, 8.0, battle.get()), noon);
    fast->setProgram(
        MProgramFactory::createAtWith(129.7, 34.1 - north(0.3), 0.0, 16.0, battle.get()), noon);
    QCOMPARE(group.state(noon), head->state(noon));
    // After 3 minutes Fast has gained 0.4 nm: it is foremost and so the group's position.
    const QDateTime later = noon.addSecs(180);
    QCOMPARE(group.state(later), fast->state(later));
    // The motion data must use the same foremost ship as state(), or the two answers would
    // disagree.
    QCOMPARE(group.motionData(later).state, fast->state(later));
}

// orderColumn sorts members by their place along the course, foremost first. Distances are counted
// back from the foremost, so they are zero or negative, and the delay is the time a member needs
// to cover its distance.
void TestMShipGroup::columnOrder()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MShipGroup group(QStringLiteral("G"));
    MShip *a = makeShip(QStringLiteral("A"), 18, 0.2);
    MShip *b = makeShip(QStringLiteral("B"), 18, 0.2);
    MShip *c = makeShip(QStringLiteral("C"), 18, 0.2);
    MShip *d = makeShip(QStringLiteral("D"), 18, 0.2);
    for (MShip *ship : {a, b, c, d})
        group.insertChild(ship);
    // Heading east: b ahead of a, c abeam of a (same place along the course), d stopped astern.
    const double dx = 0.01;
    a->setProgram(MProgramFactory::createAtWith(129.7, 34.1, PI_APPROX * 0.5, 10.0, battle.get()),
                  noon);
    b->setProgram(
        MProgramFactory::createAtWith(129.7 + dx, 34.1, PI_APPROX * 0.5, 10.0, battle.get()), noon);
    c->setProgram(MProgramFactory::createAtWith(129.7, 34.12, PI_APPROX * 0.5, 10.0, battle.get()),
                  noon);
    d->setProgram(
        MProgramFactory::createAtWith(129.7 - dx, 34.1, PI_APPROX * 0.5, 0.0, battle.get()), noon);

    // Longitude degrees are shorter than latitude degrees away from the equator, so the chart's
    // latitude of 34.0 supplies the scale for east-west distances.
    const double scale = milesPerMinuteOfLongitude(chart.y());
    const MColumn column = orderColumn(group.children(), noon, scale);
    QCOMPARE(column.size(), std::size_t(4));
    QCOMPARE(column[0].member, b);
    QCOMPARE(column[1].member, a); // a and c tie: creation order
    QCOMPARE(column[2].member, c);
    QCOMPARE(column[3].member, d);
    QCOMPARE(column[0].distance, 0.0);
    // One hundredth of a degree of longitude at the chart's scale, in nautical miles.
    const double gap = dx * scale * milesPerMinuteOfLongitude(0.0) * 60.0;
    QFUZZY(column[1].distance, -gap, 1e-9);
    // In hours: the distance in nautical miles divided by 10 knots. For d below, the zero must
    // come from its own speed, as the foremost ship still makes 10 knots.
    QFUZZY(column[1].delay, gap / 10.0, 1e-9);
    QFUZZY(column[3].distance, -2 * gap, 1e-9);
    QCOMPARE(column[3].delay, 0.0); // stopped: no delay, no division by zero
}

// An order to the group reaches its ships directly, also through a subgroup, with one common start
// time.
void TestMShipGroup::simultaneousOrderStartsEveryMemberAtOnce()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MShipGroup group(QStringLiteral("G"));
    auto *sub = new MShipGroup(QStringLiteral("S"));
    MShip *a = makeShip(QStringLiteral("A"), 18, 0.2);
    MShip *b = makeShip(QStringLiteral("B"), 18, 0.2);
    MShip *c = makeShip(QStringLiteral("C"), 18, 0.2);
    group.insertChild(a);
    group.insertChild(sub);
    sub->insertChild(b);
    sub->insertChild(c);
    double x = 129.7;
    // x grows by 0.01 inside the call, so the ships stand at 129.71, 129.72 and 129.73 and cannot
    // be mistaken for one another.
    for (MShip *ship : {a, b, c})
        ship->setProgram(MProgramFactory::createAtWith(x += 0.01, 34.1, 0.0, 10.0, battle.get()),
                         noon);
    const QDateTime t = noon.addSecs(60);
    // The positions are recorded before the group order replaces the programs they come from.
    QList<MKinematicData> before;
    for (MShip *ship : {a, b, c})
        before.append(ship->state(t));
    group.setProgram(
        MProgramFactory::createTurnSimultaneous(battle.get(), degreesToRadians(90.0), 12.0), t);
    int i = 0;
    for (MShip *ship : {a, b, c}) {
        QCOMPARE(ship->program()->t0(), t);
        QVERIFY(ship->program()->flags() & MProgram::FromGroup);
        // Each starts where it was, not where the group's head was.
        QFUZZY(ship->state(t).x, before[i].x, 1e-12);
        // The index moves on in this check, the last one to use it for this ship.
        QFUZZY(ship->state(t).y, before[i++].y, 1e-12);
        // Ten minutes is long enough for the turn to be over, so the course must equal the 90
        // degrees ordered.
        const MKinematicData later = ship->state(t.addSecs(600));
        QFUZZY(later.course, PI_APPROX * 0.5, 1e-9);
    }
    // The group holds the order as given, so the record replays the same member orders.
    QVERIFY(!group.program()->isStarted());
}

QTEST_GUILESS_MAIN(TestMShipGroup)
#include "tst_mshipgroup.moc"

/*
 * Checks how a group carries out an order in succession, where each member acts after its own
 * delay, against a simultaneous one, which starts everybody at once. An order in succession makes
 * the group fix its column, foremost member first, and put one event per member into the battle's
 * event queue. The members keep their old programs until executeUntil runs the queue past their
 * event times. A simultaneous order skips the queue and takes the group back out of succession.
 * The tests follow this path from the queued events to the resulting tracks, and also cover ties,
 * removal of the head, subgroups and empty groups.
 */
#include "mernav/model/mlineordering.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mship.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mshipgroupstate.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/record/meventprogram.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/mexception.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTest>

#include <cmath>

namespace {
const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);
const QRectF chart(129.5, 34.0, 0.5, 0.25);

// The ship is returned as a raw pointer for the caller to insert into a group. The defaults give
// the ships equal limits, so differences in a test come from position, speed and order of
// creation.
MShip *makeShip(const QString &name, double speed = 18.0, double turnRadius = 0.2)
{
    QDomDocument document;
    document.setContent(QStringLiteral("<Ship Name='%1' VesselType='Battleship' Speed='%2' "
                                       "TurnRadius='%3'/>")
                            .arg(name)
                            .arg(speed)
                            .arg(turnRadius));
    auto *ship = new MShip;
    ship->fromDom(document.documentElement());
    return ship;
}

// Degrees of latitude for a distance north in nautical miles, as programs place ships.
double north(double miles)
{
    return miles / (milesPerMinuteOfLongitude(0.0) * 60.0);
}

// Chart distance in metres, with longitude counted as the programs count it.
double metres(const MKinematicData &a, const MKinematicData &b)
{
    // Metres in one degree of latitude, whatever the name says: miles per minute, times 60
    // minutes, times 1852 metres.
    const double mile = milesPerMinuteOfLongitude(0.0) * 60.0 * 1852.0;
    // The factor for the chart's latitude shortens the east-west part. Without it a gap in
    // longitude would come out too large.
    const double dx = (a.x - b.x) * milesPerMinuteOfLongitude(chart.y()) * mile;
    const double dy = (a.y - b.y) * mile;
    return std::hypot(dx, dy);
}

// A flat copy of one queued event, so the tests can compare values without holding on to the
// queue's own objects.
struct Pending
{
    QString name;
    QDateTime date;
    int eventFlags;
    int programFlags;
    QString programType;
};

// Lists the queue in its own order without running it, so a test can see what is scheduled before
// anything happens.
QList<Pending> pending(const Battle *battle)
{
    QList<Pending> result;
    for (const auto &[key, event] : battle->events()->list()) {
        Q_UNUSED(key);
        const auto *program = dynamic_cast<const MEventProgram *>(event.get());
        if (!program || !program->program()) {
            // An event without a program is still listed, to keep the count honest. Its -1 has
            // every bit set and would pass a test for a single flag, so the empty program type is
            // what gives it away.
            result.append({event->objectName(), event->date(), event->flags(), -1, QString()});
            continue;
        }
        result.append({event->objectName(), event->date(), event->flags(),
                       program->program()->flags(), program->program()->typeName()});
    }
    return result;
}

// A column steaming north at the given speed: the ships are made in the order given
// and placed `spacing` apart at the rank given, rank 0 foremost.
struct Column
{
    MShipGroup *group = nullptr;
    // Indexed by place in the column, not by order of creation, so byRank[0] is the foremost ship.
    QList<MShip *> byRank;
};

// The ranks must be a permutation of 0 to n - 1, one per name: a repeated rank would leave another
// slot null. Names Rear, Head, Middle with ranks 2, 0, 1 put Rear two spacings astern although it
// was made first.
Column northboundColumn(Battle *battle, const QStringList &names, const QList<int> &ranks,
                        double spacing, double speed)
{
    Column column;
    column.group = new MShipGroup(QStringLiteral("Squadron"));
    // The group joins the battle's ships and stays there, and no test deletes it.
    battle->ships()->insertChild(column.group);
    column.byRank.resize(names.size());
    for (int i = 0; i < names.size(); ++i) {
        MShip *ship = makeShip(names[i]);
        column.group->insertChild(ship);
        // Each ship gets its own program after it has joined the group, so the group itself has
        // had no order yet.
        ship->setProgram(MProgramFactory::createAtWith(129.7, 34.1 - north(spacing * ranks[i]), 0.0,
                                                       speed, battle),
                         noon);
        column.byRank[ranks[i]] = ship;
    }
    return column;
}
} // namespace

// Each test builds its own battle and so starts with its own event queue.
class TestMShipGroupStateD : public QObject
{
    Q_OBJECT

private slots:
    void successionOrderSchedulesEveryMemberAtItsDelay_data();
    void successionOrderSchedulesEveryMemberAtItsDelay();
    void followersTurnWhereTheHeadTurned();
    void simultaneousOrderStartsEveryoneAtOnce();
    void membersSideBySideKeepTheirSetOrder_data();
    void membersSideBySideKeepTheirSetOrder();
    void reportsTheHeadChosenWhenOrdered();
    void settingInSuccessionOrdersTheGroupAndItsSubgroups();
    void emptyGroupCannotBeOrderedInSuccession_data();
    void emptyGroupCannotBeOrderedInSuccession();
};

// The delay of a place is its distance behind the head divided by the speed: 0.3 nm at 12 kn is
// 0.025 h, or 90 s.
void TestMShipGroupStateD::successionOrderSchedulesEveryMemberAtItsDelay_data()
{
    QTest::addColumn<double>("spacing"); // nautical miles between neighbours
    QTest::addColumn<double>("speed");   // knots
    QTest::addColumn<QList<int>>("seconds");

    // 0.5 nm at 10 kn is 0.05 h (180 s) per place.
    QTest::newRow("0.5 nm at 10 kn") << 0.5 << 10.0 << QList<int>{0, 180, 360};
    QTest::newRow("0.3 nm at 12 kn") << 0.3 << 12.0 << QList<int>{0, 90, 180};
    // 0.25 nm at 7 kn is 128.57 s: whole seconds are cut, not rounded.
    QTest::newRow("0.25 nm at 7 kn") << 0.25 << 7.0 << QList<int>{0, 128, 257};
}

// Looks only at the schedule. The queue is not run, so the ships must still have the programs they
// were placed with.
void TestMShipGroupStateD::successionOrderSchedulesEveryMemberAtItsDelay()
{
    QFETCH(double, spacing);
    QFETCH(double, speed);
    QFETCH(QList<int>, seconds);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    // Made in another order than they steam, so the column order is not the set order.
    const Column column = northboundColumn(
        battle.get(), {QStringLiteral("Rear"), QStringLiteral("Head"), QStringLiteral("Middle")},
        {2, 0, 1}, spacing, speed);

    column.group->setProgram(
        MProgramFactory::createTurnInSuccession(battle.get(), degreesToRadians(90.0), speed), noon);

    QVERIFY(column.group->groupState()->isInSuccession());
    // The head is queued like the others, with a delay of zero, which is why three ships give
    // three events.
    const QList<Pending> events = pending(battle.get());
    QCOMPARE(events.size(), 3);
    for (int rank = 0; rank < 3; ++rank) {
        const Pending &event = events[rank];
        QCOMPARE(event.name, column.byRank[rank]->name());
        QCOMPARE(event.date, noon.addSecs(seconds[rank]));
        // Both the event and the program inside it carry the mark that the order came from the
        // group and not from the ship's own command.
        QVERIFY(event.eventFlags & MProgram::FromGroup);
        QVERIFY(event.programFlags & MProgram::FromGroup);
        QCOMPARE(event.programType, QStringLiteral("turn_in_succession"));
        // Nobody has the order yet: it arrives with the events.
        QCOMPARE(column.byRank[rank]->program()->typeName(), QStringLiteral("turn_accelerate"));
    }
    // The group keeps the order as given, unstarted: the record replays it so.
    QVERIFY(!column.group->program()->isStarted());
}

// Runs the queue and checks the purpose of the delays: each follower begins its turn at the spot
// where the head began, and so repeats the head's track.
void TestMShipGroupStateD::followersTurnWhereTheHeadTurned()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    const Column column = northboundColumn(
        battle.get(),
        {QStringLiteral("Mikasa"), QStringLiteral("Shikishima"), QStringLiteral("Fuji")}, {0, 1, 2},
        0.5, 10.0);
    MShip *head = column.byRank[0];
    // Taken before the order is given, as the fixed point that the followers' starts are measured
    // against.
    const MKinematicData turningPoint = head->state(noon);

    column.group->setProgram(
        MProgramFactory::createTurnInSuccession(battle.get(), degreesToRadians(90.0), 10.0), noon);
    // Events due exactly at the given time are run as well, so the head, with no delay, gets its
    // order here.
    battle->events()->executeUntil(noon);
    QCOMPARE(battle->events()->size(), std::size_t(2)); // the followers are not there yet
    QCOMPARE(head->program()->t0(), noon);
    QVERIFY(head->program()->flags() & MProgram::FromGroup);
    // The followers still steam on as they were.
    QCOMPARE(column.byRank[1]->program()->typeName(), QStringLiteral("turn_accelerate"));

    // The followers are due at 180 s and 360 s, so 600 s covers both and must leave the queue
    // empty.
    battle->events()->executeUntil(noon.addSecs(600));
    QVERIFY(battle->events()->isEmpty());
    for (int rank = 1; rank < 3; ++rank) {
        MShip *follower = column.byRank[rank];
        const QDateTime start = noon.addSecs(180 * rank);
        QCOMPARE(follower->program()->t0(), start);
        // The limit of 5 m is about what a ship covers in one second at 10 knots, 5.14 m.
        QVERIFY(follower->program()->flags() & MProgram::FromGroup);
        // It starts turning at the head's turning point and then runs the head's track.
        QVERIFY2(metres(follower->state(start), turningPoint) < 5.0,
                 qPrintable(QString::number(metres(follower->state(start), turningPoint))));
        // Both ships are compared at the same time since their own start: 60 s into its turn the
        // first follower, at 240 s after noon, must be where the head was at 60 s.
        for (int s : {30, 60, 120, 240}) {
            const double off =
                metres(follower->state(start.addSecs(s)), head->state(noon.addSecs(s)));
            QVERIFY2(off < 5.0, qPrintable(QStringLiteral("%1 s into the turn: %2 m off the "
                                                          "head's track")
                                               .arg(s)
                                               .arg(off)));
        }
    }
    // All of them end up on the new course, one behind the other.
    const QDateTime later = noon.addSecs(1200);
    for (MShip *ship : column.byRank)
        QFUZZY(ship->state(later).course, PI_APPROX * 0.5, 1e-9);
    // On an easterly course a greater longitude means further ahead, so these checks confirm that
    // the order of the column is kept.
    QVERIFY(head->state(later).x > column.byRank[1]->state(later).x);
    QVERIFY(column.byRank[1]->state(later).x > column.byRank[2]->state(later).x);
    QFUZZY(column.byRank[2]->state(later).y, head->state(later).y, 1e-6);
}

// The kind of order decides the group's state, even against an earlier setInSuccession. Bit 1 of
// the group's flags must change together with that state.
void TestMShipGroupStateD::simultaneousOrderStartsEveryoneAtOnce()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    const Column column = northboundColumn(
        battle.get(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {0, 1, 2},
        0.5, 10.0);
    // First in succession, then simultaneously: the second order puts the group back.
    column.group->setInSuccession(true);
    QVERIFY(column.group->groupState()->isInSuccession());
    QCOMPARE(column.group->flags() & 1u, 1u);

    column.group->setProgram(
        MProgramFactory::createTurnSimultaneous(battle.get(), degreesToRadians(90.0), 10.0), noon);

    QVERIFY(!column.group->groupState()->isInSuccession());
    QCOMPARE(column.group->flags() & 1u, 0u);
    // An empty queue shows that the programs were set on the ships directly and not scheduled for
    // noon.
    QVERIFY(battle->events()->isEmpty());
    for (MShip *ship : column.byRank) {
        QCOMPARE(ship->program()->t0(), noon);
        QVERIFY(ship->program()->flags() & MProgram::FromGroup);
        QCOMPARE(ship->program()->typeName(), QStringLiteral("turn_simultaneous"));
    }
}

void TestMShipGroupStateD::membersSideBySideKeepTheirSetOrder_data()
{
    QTest::addColumn<bool>("northernFirst"); // the northern ship was made first

    QTest::newRow("northern made first") << true;
    QTest::newRow("southern made first") << false;
}

// Two ships abeam have the same distance along the course, so something other than position must
// decide. The two rows swap which ship lies to the north, to show that this has no influence.
void TestMShipGroupStateD::membersSideBySideKeepTheirSetOrder()
{
    QFETCH(bool, northernFirst);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    auto *group = new MShipGroup(QStringLiteral("Pair"));
    battle->ships()->insertChild(group);
    MShip *first = makeShip(QStringLiteral("First"));
    MShip *second = makeShip(QStringLiteral("Second"));
    // Inserted the other way round from how they were made: the expected order, First before
    // Second, therefore follows creation and not insertion.
    group->insertChild(second);
    group->insertChild(first);
    // Eastbound and abeam: the same place along the course.
    const double east = PI_APPROX * 0.5;
    const double northY = 34.11;
    const double southY = 34.1;
    first->setProgram(MProgramFactory::createAtWith(129.7, northernFirst ? northY : southY, east,
                                                    10.0, battle.get()),
                      noon);
    second->setProgram(MProgramFactory::createAtWith(129.7, northernFirst ? southY : northY, east,
                                                     10.0, battle.get()),
                       noon);

    group->setProgram(MProgramFactory::createTurnInSuccession(battle.get(), 0.5, 10.0), noon);

    // The ordered column can be read only from the in-succession state, so the cast also proves
    // that the order switched the group to it.
    const auto *state = dynamic_cast<const MShipGroupStateD *>(group->groupState());
    QVERIFY(state);
    QCOMPARE(state->orderedColumn().size(), std::size_t(2));
    QCOMPARE(state->orderedColumn()[0].member, first);
    QCOMPARE(state->orderedColumn()[1].member, second);
    const QList<Pending> events = pending(battle.get());
    QCOMPARE(events.size(), 2);
    QCOMPARE(events[0].name, QStringLiteral("First"));
    QCOMPARE(events[1].name, QStringLiteral("Second"));
    // Neither ship is behind the other, so both delays are zero, and events with equal times must
    // keep the order of the column.
    QCOMPARE(events[0].date, noon);
    QCOMPARE(events[1].date, noon);
}

// In succession the head is chosen once, when the order is given, and then kept. This differs from
// a simultaneous group, whose position follows whichever ship is foremost at the moment asked.
void TestMShipGroupStateD::reportsTheHeadChosenWhenOrdered()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    auto *group = new MShipGroup(QStringLiteral("G"));
    battle->ships()->insertChild(group);
    MShip *fast = makeShip(QStringLiteral("Fast")); // first in set order, astern
    MShip *head = makeShip(QStringLiteral("Head"));
    group->insertChild(fast);
    group->insertChild(head);
    head->setProgram(MProgramFactory::createAtWith(129.7, 34.1, 0.0, 8.0, battle.get()), noon);
    fast->setProgram(
        MProgramFactory::createAtWith(129.7, 34.1 - north(0.3), 0.0, 16.0, battle.get()), noon);

    group->setInSuccession(true); // ordered at the battle's current time, noon
    QCOMPARE(group->state(noon), head->state(noon));

    // After 3 minutes Fast is 0.1 nm ahead; the group stays with Head.
    const QDateTime later = noon.addSecs(180);
    // Fast gains 8 knots for 0.05 h, which is 0.4 nm, and had 0.3 nm to make up. This check makes
    // sure that the two ways of choosing a head would give different answers below.
    QVERIFY(fast->state(later).y > head->state(later).y);
    QCOMPARE(group->state(later), head->state(later));
    const MShipMotionData m = group->motionData(later);
    QCOMPARE(m.state, head->state(later));
    QCOMPARE(m.maxSpeed, head->maxSpeed(later));

    // Taking the head out leaves the next of that column.
    group->removeChild(head);
    QCOMPARE(group->state(later), fast->state(later));
    delete head;
    // Asked again after the delete, to show that the group no longer refers to the ship that was
    // taken out.
    QCOMPARE(group->state(later), fast->state(later));
    group->removeChild(fast);
    // With the column empty the group falls back to the same answers as a group that never had a
    // member.
    QCOMPARE(group->state(later), MKinematicData());
    QCOMPARE(group->motionData(later).turnSpeedFactor, 1.0);
    delete fast;
}

void TestMShipGroupStateD::settingInSuccessionOrdersTheGroupAndItsSubgroups()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    auto *group = new MShipGroup(QStringLiteral("G"));
    battle->ships()->insertChild(group);
    auto *sub = new MShipGroup(QStringLiteral("S"));
    MShip *a = makeShip(QStringLiteral("A"));
    MShip *b = makeShip(QStringLiteral("B"));
    group->insertChild(a);
    group->insertChild(sub);
    // Added after its subgroup has joined the group, so b is reached only through S.
    sub->insertChild(b);
    a->setProgram(MProgramFactory::createAtWith(129.7, 34.1, 0.0, 10.0, battle.get()), noon);
    b->setProgram(MProgramFactory::createAtWith(129.7, 34.09, 0.0, 10.0, battle.get()), noon);

    // Without a new order this changes the state of the whole tree but schedules nothing, so the
    // ships go on with the programs they have.
    group->setInSuccession(true);
    QVERIFY(group->inSuccession());
    QVERIFY(group->groupState()->isInSuccession());
    QCOMPARE(group->flags() & 1u, 1u);
    // The ship has no group state of its own. It must report the new setting all the same.
    QVERIFY(a->inSuccession());
    QVERIFY(sub->inSuccession());
    QVERIFY(sub->groupState()->isInSuccession());
    QCOMPARE(sub->flags() & 1u, 1u);
    QVERIFY(battle->events()->isEmpty()); // no order, no events

    // Switching back has to reach the subgroup too, or it would go on acting in succession inside
    // a group that does not.
    group->setInSuccession(false);
    QVERIFY(!group->inSuccession());
    QVERIFY(!group->groupState()->isInSuccession());
    QCOMPARE(group->flags() & 1u, 0u);
    QVERIFY(!sub->groupState()->isInSuccession());
    QCOMPARE(sub->flags() & 1u, 0u);
}

void TestMShipGroupStateD::emptyGroupCannotBeOrderedInSuccession_data()
{
    QTest::addColumn<bool>("byOrder"); // a turn-in-succession order, else setInSuccession

    QTest::newRow("order") << true;
    QTest::newRow("setInSuccession") << false;
}

// A column needs a head, so both ways into succession must throw when there are no members, and
// must leave state, flag and program as they were.
void TestMShipGroupStateD::emptyGroupCannotBeOrderedInSuccession()
{
    QFETCH(bool, byOrder);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    MShipGroup group(QStringLiteral("Empty"));
    // Made for both rows but handed over only in the first. In the other the unique_ptr simply
    // frees it.
    std::unique_ptr<MProgram> order =
        MProgramFactory::createTurnInSuccession(battle.get(), degreesToRadians(90.0), 10.0);
    try {
        if (byOrder)
            group.setProgram(std::move(order), noon);
        else
            group.setInSuccession(true);
        QFAIL("no exception");
    } catch (const MInternalException &e) {
        QCOMPARE(e.text(), QStringLiteral("Command to order empty objects list"));
    }
    // These checks come after the throw: the refusal has to happen before the group switches its
    // state, or it would be left in succession without a column.
    QVERIFY(!group.groupState()->isInSuccession());
    QVERIFY(!group.inSuccession());
    QCOMPARE(group.flags() & 1u, 0u);
    QCOMPARE(group.program(), nullptr);
    if (byOrder)
        QVERIFY(order); // refused: still the caller's
}

QTEST_GUILESS_MAIN(TestMShipGroupStateD)
#include "tst_mshipgroupstated.moc"

/*
 * Checks that the battle clock moves in steps set by the speed, that events run at the right
 * moment, and that the shared table of ship states agrees with what each ship computes for itself.
 * Most tests build a battle on the stack, place ships through placeShip, then change the clock,
 * the orders or the tree and read the table back, with ship->state() as the reference. The clock
 * is moved by tick() or by writing it, except in the one test that lets the timer run. Tests that
 * point the current environment at a local game take it back at their end.
 */
#include "mernav/model/battle.h"
#include "mernav/model/battlegame.h"
#include "mernav/model/battleobserver.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mship.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/record/mevent.h"
#include "mernav/record/meventprogram.h"
#include "mernav/record/mevents.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTest>

namespace {
const QDateTime begin(QDate(1905, 5, 27), QTime(14, 0), Qt::UTC);
// Longitude 129.5 to 130.0 and latitude 34.0 to 34.25; the ships below are placed within it.
const QRectF chart(129.5, 34.0, 0.5, 0.25);

// Counts its runs; nothing else.
class MarkEvent : public MEvent
{
public:
    MarkEvent(const QDateTime &date, int *runs) : MEvent(QStringLiteral("mark"), date), runs(runs)
    {}
    void execute() override { ++*runs; }
    void load(const QDomElement &, Battle *) override {}
    QString description() const override { return QStringLiteral("mark"); }
    QString typeName() const override { return QStringLiteral("Mark"); }
    // Borrowed from the test, so the counter has to be alive whenever the event can run.
    int *runs;
};

// Builds the ship from a DOM element, as a scenario would, and hands it to the group, so the
// returned pointer is only borrowed. The programs are set directly on the ship and not through
// events, which is why one caller has to invalidate the shared states itself.
MShip *placeShip(Battle *battle, MShipGroup *group, const QString &name, double x, double y,
                 double courseDegrees)
{
    QDomDocument document;
    document.setContent(
        QStringLiteral("<Ship Name='%1' VesselType='Battleship' Speed='18'/>").arg(name));
    auto *ship = new MShip;
    ship->fromDom(document.documentElement());
    group->insertChild(ship);
    // This program fixes position, course and a speed of 10 knots at the start; the turn set after
    // it for the same instant has to find these values to start from.
    ship->setProgram(
        MProgramFactory::createAtWith(x, y, degreesToRadians(courseDegrees), 10.0, battle), begin);
    // Into a long turn, so that every later instant has a state of its own.
    ship->setProgram(MProgramFactory::createTurnAccelerate(battle, degreesToRadians(270.0), 15.0),
                     begin);
    return ship;
}

// What the shared states hold against what every ship computes afresh.
QString staleStates(const Battle &battle)
{
    QStringList stale;
    const QDateTime now = battle.currentTime();
    const std::vector<MTickState> &entries = battle.tickStates().entries();
    const BattleObjects ships = battle.ships()->collect(BattleObject::Ships);
    // The early return also keeps the index in the loop below within the table, since both lists
    // then have the same length.
    if (entries.size() != ships.size())
        return QStringLiteral("%1 shared states for %2 ships")
            .arg(entries.size())
            .arg(ships.size());
    std::size_t i = 0;
    for (BattleObject *ship : ships) {
        // Computed by the ship itself and compared with both ways of reading the table: the entry
        // at the same place in the tree's order, and the lookup by ship through stateAt().
        const MKinematicData fresh = ship->state(now);
        if (entries[i].ship != ship || !(entries[i].state == fresh) ||
            !(battle.stateAt(ship, now) == fresh))
            stale.append(ship->name());
        ++i;
    }
    // Without a mismatch the list is empty and so is the text, which is what the callers compare
    // with; otherwise the failure message names the ships.
    return stale.join(QLatin1Char(' '));
}

// Only the battle's timer ticks the clock on its own; this battle shows whether a tick is
// pending, so that a stopped clock is checked without waiting for one that never comes.
class ProbedBattle : public Battle
{
public:
    ProbedBattle() : Battle(nullptr, std::make_unique<MSeaMap>(chart), nullptr, begin) {}
    // Reaches the timer as a derived class; the plain battle offers the tests no such view.
    bool tickPending() const { return _timer.isActive(); }
};
} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data fills the rows
// for the one with the same name before it.
class TestBattleClock : public QObject
{
    Q_OBJECT

private slots:
    void stepPerSpeed_data();
    void stepPerSpeed();
    void midnight();
    void speedGrid_data();
    void speedGrid();
    void pauseBeforeStartDoesNothing();
    void playPauseToggle();
    void tickExecutesDueEventsThenNotifies();
    void orderWhilePausedTakesEffectAtOnce();
    void orderWhileRunningWaitsForTheTick();
    void sharedStatesAreNeverStale();
    void lookAheadStatesAreTheShipsOwn_data();
    void lookAheadStatesAreTheShipsOwn();
    void sharedStatesFollowTheTree_data();
    void sharedStatesFollowTheTree();
};

// One tick is 50 ms times the speed factor: 50 x 30 = 1500 ms at speed 3, and 20 x 50 x 10 = 10000
// ms for the row with 20 ticks. Several ticks in one row show that the steps add up without drift.
void TestBattleClock::stepPerSpeed_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<double>("factor");
    QTest::newRow("speed 0") << 0 << 1 << qint64(50) << 1.0;
    QTest::newRow("speed 1") << 1 << 1 << qint64(100) << 2.0;
    QTest::newRow("20 ticks at speed 2") << 2 << 20 << qint64(10000) << 10.0;
    QTest::newRow("speed 3") << 3 << 1 << qint64(1500) << 30.0;
    QTest::newRow("speed 4") << 4 << 1 << qint64(3000) << 60.0;
}

void TestBattleClock::stepPerSpeed()
{
    QFETCH(int, speed);
    QFETCH(int, ticks);
    QFETCH(qint64, milliseconds);
    QFETCH(double, factor);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, begin);
    QCOMPARE(battle->info().speed, Speed10x); // a new battle runs at ten times real time
    // Set while the clock still stands at the start, which lies on every step's grid, so the
    // change of speed adds nothing to the time measured below.
    battle->slotSetSpeed(BattleSpeeds(speed));
    QCOMPARE(battle->info().speedFactor, factor);
    for (int i = 0; i < ticks; ++i)
        battle->tick();
    QCOMPARE(begin.msecsTo(battle->currentTime()), milliseconds);
}

// A step of 1.5 s from 23:59:59 ends at 00:00:00.500, so the date has to change with the time and
// the half second must survive.
void TestBattleClock::midnight()
{
    testutils::IsolatedEnvironment env;
    const QDateTime late(QDate(1905, 5, 27), QTime(23, 59, 59), Qt::UTC);
    testutils::BattleFixture battle(chart, late);
    battle->slotSetSpeed(Speed30x);
    battle->tick();
    QCOMPARE(battle->currentTime(), QDateTime(QDate(1905, 5, 28), QTime(0, 0, 0, 500), Qt::UTC));
}

// A change of speed moves the clock up to the next multiple of the new step: 4200 ms lies between
// 3000 and 4500 on the 1500 ms grid and goes to 4500. A time already on the grid stays, and 4210
// ms only goes to 4250 on the 50 ms grid.
void TestBattleClock::speedGrid_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("to");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("4.2 s onto the 1.5 s grid") << 4 << qint64(4200) << 3 << qint64(4500);
    QTest::newRow("already on it") << 4 << qint64(4500) << 3 << qint64(4500);
    QTest::newRow("onto the 3 s grid") << 2 << qint64(4500) << 4 << qint64(6000);
    QTest::newRow("finer grid") << 4 << qint64(4210) << 0 << qint64(4250);
}

void TestBattleClock::speedGrid()
{
    QFETCH(int, from);
    QFETCH(qint64, offset);
    QFETCH(int, to);
    QFETCH(qint64, expected);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, begin);
    battle->slotSetSpeed(BattleSpeeds(from));
    // Written after the first speed is set, because that call would itself round the offset. 4210
    // ms, for instance, is not on the 3 s grid of speed 4.
    battle->info().currentTime = begin.addMSecs(offset);
    battle->slotSetSpeed(BattleSpeeds(to));
    QCOMPARE(begin.msecsTo(battle->currentTime()), expected);
}

void TestBattleClock::pauseBeforeStartDoesNothing()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, begin);
    int notices = 0;
    QObject::connect(battle.get(), &Battle::battleInfoChanged, [&] { ++notices; });
    // The same slot stops and resumes a running battle, so it could easily start one that was
    // never played. State and notices are both checked, as a notice without a change would be
    // wrong too.
    battle->slotPause();
    QCOMPARE(battle->info().runState, int(BattleInfo::NeverStarted));
    QCOMPARE(notices, 0);
}

void TestBattleClock::playPauseToggle()
{
    testutils::IsolatedEnvironment env;
    ProbedBattle battle;
    battle.slotPlay();
    QCOMPARE(battle.info().runState, int(BattleInfo::Running));
    QVERIFY(battle.tickPending());
    battle.slotPause();
    QCOMPARE(battle.info().runState, int(BattleInfo::Paused));
    // A paused clock does not move: no tick is pending, and pending events move nothing.
    const QDateTime paused = battle.currentTime();
    QVERIFY(!battle.tickPending());
    QCoreApplication::processEvents();
    QCOMPARE(battle.currentTime(), paused);
    // A second call of the same slot resumes the clock and has to start the timer again, not just
    // change the run state.
    battle.slotPause();
    QCOMPARE(battle.info().runState, int(BattleInfo::Running));
    QVERIFY(battle.tickPending());
    // The timer drives ticks while running.
    QTRY_VERIFY_WITH_TIMEOUT(battle.currentTime() > paused, 2000);
    battle.slotPause();
}

void TestBattleClock::tickExecutesDueEventsThenNotifies()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, begin);
    int runs = 0;
    // No count can be -1, so a notice that never came is told apart from one that came before the
    // event ran.
    int runsSeenByObserver = -1;
    QObject::connect(battle.get(), &Battle::battleInfoChanged, [&](const BattleInfo &info) {
        runsSeenByObserver = runs;
        // On failure QVERIFY returns from the lambda only, but the failure is recorded and the
        // test still fails. The count is stored first for that reason.
        QVERIFY(info.changes & BattleInfo::EventsExecuted);
    });
    // Due at 400 ms, inside the first step of 50 x 10 = 500 ms at the speed a new battle starts
    // with.
    battle->addEvent(std::make_unique<MarkEvent>(begin.addMSecs(400), &runs));
    battle->tick(); // 500 ms
    QCOMPARE(runs, 1);
    QCOMPARE(runsSeenByObserver, 1);
    // Nothing else in this test changes the battle, so running the event is enough to mark it as
    // modified.
    QVERIFY(battle->isModified());
}

void TestBattleClock::orderWhilePausedTakesEffectAtOnce()
{
    testutils::IsolatedEnvironment env;
    auto header = std::make_unique<MScenarioHeader>();
    header->setBeginDate(begin);
    BattleGame game(std::move(header), std::make_unique<MSeaMap>(chart), nullptr, begin);
    // Declared after the game, so that it is destroyed first; it was built on the game's address.
    BattleObserver observer(&game);
    int runs = 0;
    observer.registerEvent(std::make_unique<MarkEvent>(begin, &runs), false, false);
    QCOMPARE(runs, 0); // travelling through the event loop
    // The order is not yet in the game's list either: until the event loop turns, neither the
    // counter nor the list shows it.
    QVERIFY(game.events()->isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
    // The order ran at its own instant; executing it must not push the clock forward.
    QCOMPARE(game.currentTime(), begin);
}

void TestBattleClock::orderWhileRunningWaitsForTheTick()
{
    testutils::IsolatedEnvironment env;
    auto header = std::make_unique<MScenarioHeader>();
    header->setBeginDate(begin);
    BattleGame game(std::move(header), std::make_unique<MSeaMap>(chart), nullptr, begin);
    BattleObserver observer(&game);
    game.info().runState = BattleInfo::Running; // as if the timer ran, without it
    int runs = 0;
    observer.registerEvent(std::make_unique<MarkEvent>(begin, &runs), false, false);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
    // The event loop has delivered the order, but with the clock running it is only filed. It then
    // runs in the next tick, together with whatever else is due, and not between two ticks.
    QCOMPARE(game.events()->size(), std::size_t(1));
    game.tick();
    QCOMPARE(runs, 1);
}

void TestBattleClock::sharedStatesAreNeverStale()
{
    testutils::IsolatedEnvironment env;
    auto header = std::make_unique<MScenarioHeader>();
    header->setBeginDate(begin);
    BattleGame game(std::move(header), std::make_unique<MSeaMap>(chart), nullptr, begin);
    // The environment now refers to a game on this stack frame, so the end of the test sets it
    // back to null before the game goes.
    MEnvironment::current().setBattle(&game);
    auto *column = new MShipGroup(QStringLiteral("Column"));
    game.ships()->insertChild(column);
    // One ship inside a group and one directly under the root, so that the table is checked for
    // ships at different depths of the tree.
    MShip *first = placeShip(&game, column, QStringLiteral("Mikasa"), 129.7, 34.1, 0.0);
    MShip *second = placeShip(&game, game.ships(), QStringLiteral("Asahi"), 129.8, 34.1, 90.0);
    game.ships()->reindex();
    game.invalidateStates(); // the ships were placed without an event
    BattleObserver observer(&game);
    QCOMPARE(staleStates(game), QString());
    // A group is no ship of the table: its state is its leader's, computed.
    QCOMPARE(game.stateAt(column, begin), first->state(begin));

    // Two orders of this very instant while the clock stands: one moves a ship, the
    // other turns the other one; both are read back at the same time.
    const MKinematicData before = game.stateAt(first, begin);
    // Dated at the instant for which the table was just read. A table that looked only at the time
    // would still hold 129.7, 34.1 for this ship instead of 129.9, 34.2.
    observer.registerEvent(
        std::make_unique<MEventProgram>(MProgramFactory::createAtWith(129.9, 34.2, 0.0, 5.0, &game),
                                        first->name(), begin),
        false, false);
    QCoreApplication::processEvents();
    // Makes sure that the order had an effect. Without this, the comparison after it would also
    // pass if nothing had happened.
    QVERIFY(!(game.stateAt(first, begin) == before));
    QCOMPARE(staleStates(game), QString());
    observer.registerEvent(
        std::make_unique<MEventProgram>(MProgramFactory::createTurnAccelerate(&game, 1.0, 4.0),
                                        second->name(), begin),
        false, false);
    QCoreApplication::processEvents();
    QCOMPARE(staleStates(game), QString());

    // An order falling due in a tick, then one given in the tick after the table was read.
    game.slotSetSpeed(Speed60x);
    // One tick at Speed60x is 50 x 60 = 3000 ms, so an order dated 3 s after the start falls due
    // exactly at the end of the first tick.
    game.addEvent(std::make_unique<MEventProgram>(
        MProgramFactory::createTurnAccelerate(&game, -1.0, 12.0), first->name(), begin.addSecs(3)));
    game.tick();
    QCOMPARE(staleStates(game), QString());
    // Given straight to the ship, with no event and no call of invalidateStates(), so the table
    // has to notice the new program by itself.
    second->setProgram(MProgramFactory::createAtWith(129.6, 34.15, 0.0, 8.0, &game),
                       game.currentTime());
    QCOMPARE(game.stateAt(second, game.currentTime()), second->state(game.currentTime()));
    QCOMPARE(staleStates(game), QString());

    // The clock jumps: set as in Edit, and written straight into the clock state.
    game.setCurrentTime(begin.addSecs(600));
    QCOMPARE(staleStates(game), QString());
    // A plain write to the clock field calls no method of the battle, so the change can only be
    // noticed when the table is next read.
    game.info().currentTime = begin.addSecs(900);
    QCOMPARE(staleStates(game), QString());
    MEnvironment::current().setBattle(nullptr);
}

void TestBattleClock::lookAheadStatesAreTheShipsOwn_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("change"); // 0: none, 1: orders given without an event, 2: clock jump

    // Beyond 512 ships some share a row of the look-ahead.
    for (const int count : {3, 600}) {
        QTest::addRow("%d ships, read again", count) << count << 0;
        QTest::addRow("%d ships, orders without an event", count) << count << 1;
        QTest::addRow("%d ships, the clock jumps", count) << count << 2;
    }
}

void TestBattleClock::lookAheadStatesAreTheShipsOwn()
{
    QFETCH(int, count);
    QFETCH(int, change);
    testutils::IsolatedEnvironment env;
    auto header = std::make_unique<MScenarioHeader>();
    header->setBeginDate(begin);
    BattleGame game(std::move(header), std::make_unique<MSeaMap>(chart), nullptr, begin);
    MEnvironment::current().setBattle(&game);
    std::vector<MShip *> ships;
    // Spreads the ships over a grid with 25 to a row, all inside the chart, each with a course of
    // its own. Ship 26 stands at 129.566, 34.056 and its course is 26 x 37 = 962, less 720, so 242
    // degrees.
    for (int i = 0; i < count; ++i)
        ships.push_back(placeShip(&game, game.ships(), QStringLiteral("S%1").arg(i),
                                  129.55 + 0.4 * (i % 25) / 25.0, 34.05 + 0.15 * (i / 25) / 25.0,
                                  (i * 37) % 360));
    game.ships()->reindex();

    // Instants of two look-aheads with steps of their own, and more of them than lanes;
    // the last one is where the clock jumps to.
    QList<QDateTime> instants;
    for (int k = 0; k < 24; ++k) {
        instants.append(begin.addMSecs(6583 * k));
        instants.append(begin.addMSecs(2500 * k + 1));
    }
    // 30000 ms is neither a multiple of 6583 nor one more than a multiple of 2500, so this instant
    // appears once in the list.
    instants.append(begin.addSecs(30));
    // Taken once and kept over the changes below, so reading through this reference has to be
    // enough to get states that are up to date.
    const MTickStates &states = game.tickStates();
    const auto stale = [&] {
        QStringList wrong;
        // Asked twice: the second time from what the first one kept.
        for (int pass = 0; pass < 2; ++pass)
            for (const QDateTime &at : instants)
                for (const MShip *ship : ships) {
                    // Signed, because a ship missing from the table gives a negative index. It is
                    // tested before the cast, which would turn it into a huge unsigned one.
                    const std::ptrdiff_t index = states.indexOf(ship);
                    if (index < 0 || !(states.stateAt(std::size_t(index), at) == ship->state(at)))
                        wrong.append(ship->name() + QLatin1Char('@') +
                                     at.toString(Qt::ISODateWithMs));
                }
        // A state that is wrong in both passes is listed twice. Duplicates go first, then the list
        // is cut to five so that 600 ships at 49 instants cannot flood the message.
        wrong.removeDuplicates();
        return wrong.mid(0, 5).join(QLatin1Char(' '));
    };
    // The first call also fills whatever the table keeps, so the second one, after the change,
    // would meet old values if any were left.
    QCOMPARE(stale(), QString());
    if (change == 1) {
        // Every fifth ship turns, as a hand order would be executed.
        for (int i = 0; i < count; i += 5)
            ships[std::size_t(i)]->setProgram(
                MProgramFactory::createTurnAccelerate(&game, -1.0, 6.0), begin);
    } else if (change == 2) {
        // The instants asked for stay the same, but the clock they are counted from is now 30 s
        // later.
        game.info().currentTime = instants.last();
    }
    QCOMPARE(stale(), QString());
    MEnvironment::current().setBattle(nullptr);
}

void TestBattleClock::sharedStatesFollowTheTree_data()
{
    QTest::addColumn<int>("change");

    QTest::newRow("a ship joins") << 0;
    QTest::newRow("a ship leaves") << 1;
    QTest::newRow("a ship goes back to the database") << 2;
    QTest::newRow("a ship takes the name of one in the database") << 3;
    // Every ship after it moves up one place in the table.
    QTest::newRow("the first ship leaves") << 4;
}

void TestBattleClock::sharedStatesFollowTheTree()
{
    QFETCH(int, change);
    testutils::IsolatedEnvironment env;
    auto header = std::make_unique<MScenarioHeader>();
    header->setBeginDate(begin);
    BattleGame game(std::move(header), std::make_unique<MSeaMap>(chart), nullptr, begin);
    MEnvironment::current().setBattle(&game);
    auto *column = new MShipGroup(QStringLiteral("Column"));
    game.ships()->insertChild(column);
    MShip *first = placeShip(&game, column, QStringLiteral("Mikasa"), 129.7, 34.1, 0.0);
    MShip *second = placeShip(&game, column, QStringLiteral("Asahi"), 129.7, 34.09, 0.0);
    placeShip(&game, game.ships()->unusedShips(), QStringLiteral("Fuji"), 129.8, 34.1, 0.0);
    game.ships()->reindex();
    const MTickStates &states = game.tickStates();
    // The ship among the unused ones has an entry as well; the placed flag, not absence, tells it
    // apart.
    QCOMPARE(states.entries().size(), std::size_t(3));
    QVERIFY(states.find(first)->placed);
    QVERIFY(states.find(second)->placed);
    // Every entry has to be found by its ship before the change, so that any lookup kept by the
    // table is in use when the tree changes under it.
    const BattleObjects before = game.ships()->collect(BattleObject::Ships);
    for (BattleObject *leaf : before)
        QCOMPARE(states.find(leaf)->ship, leaf);

    // Changed without an event, in the step the table was read in.
    std::unique_ptr<MShip> gone;
    // None of the branches calls reindex() or invalidateStates() after its change. A removed ship
    // goes to the unique_ptr, since the tree no longer deletes it and its address is still needed
    // below.
    if (change == 0) {
        placeShip(&game, game.ships(), QStringLiteral("Yashima"), 129.8, 34.1, 90.0);
    } else if (change == 1) {
        column->removeChild(second);
        gone.reset(second);
    } else if (change == 2) {
        game.ships()->unusedShips()->insertChild(second);
    } else if (change == 3) {
        second->setName(QStringLiteral("Fuji"));
    } else {
        column->removeChild(first);
        gone.reset(first);
    }
    QStringList seen;
    for (const MTickState &entry : states.entries())
        seen.append(QStringLiteral("%1:%2").arg(entry.ship->name()).arg(entry.placed));
    QStringList expected;
    // The expected list is built anew from the tree. A ship counts as placed when looking up its
    // name gives that very ship, so one whose name leads to another ship does not.
    for (BattleObject *leaf : game.ships()->collect(BattleObject::Ships))
        expected.append(QStringLiteral("%1:%2")
                            .arg(leaf->name())
                            .arg(game.ships()->findShip(leaf->name()) == leaf));
    QCOMPARE(seen, expected);
    // Each ship still finds its own entry, wherever the table put it.
    for (BattleObject *leaf : game.ships()->collect(BattleObject::Ships))
        QCOMPARE(states.find(leaf)->ship, leaf);
    // Null in the rows where no ship was removed, so this also asks that a search for null finds
    // nothing.
    QVERIFY(!states.find(gone.get()));
    QCOMPARE(states.find(second) != nullptr, change != 1);
    if (change != 1)
        QCOMPARE(states.find(second)->placed, change == 0 || change == 4);
    MEnvironment::current().setBattle(nullptr);
}

// Supplies a QCoreApplication without a GUI, which the timer and processEvents() need. The moc
// output is included after it because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestBattleClock)
#include "tst_battleclock.moc"

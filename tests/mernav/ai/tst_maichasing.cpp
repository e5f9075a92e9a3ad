/*
 * Checks the automatic chase by the orders it hands to a battle made in memory. Tests of a single
 * decision put ScriptedTracks in place of the path planner, set the battle's clock, call step()
 * and compare the noted orders, as text, with ones worked out here. Others go through MAIs and the
 * real planner, and the longest let battle ticks drive everything while they measure distances. A
 * ship repeats its leader's orders one lag late, so the lag is behind nearly all expected times.
 * The clock must be set before a step, and the noted orders cleared between steps that are
 * compared separately.
 */
#include "mernav/ai/maichasing.h"
#include "mernav/ai/mais.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/mexception.h"

#include "mernav/ai/aitest.h"
#include "testutils.h"

#include <QTest>

#include <cstdio>
#include <map>

namespace {

const QString mikasa = QStringLiteral("Mikasa");
const QString asahi = QStringLiteral("Asahi");
const QString fuji = QStringLiteral("Fuji");

// The class every ship here has unless a row says otherwise: 62 is a big ship.
constexpr double battleshipLength = 131.7 / 1852.0;
// About 0.273 nautical miles, the radius expected of the fixture's default hull, whose attributes
// name no TurnRadius.
constexpr double battleshipTurnRadius = 43000.0 / (1852.0 * 85.0);
// 120 knots per hour, so going from rest to 18 knots takes 0.15 h, or nine minutes.
constexpr double battleshipAcceleration = 18.0 / 3.0 * 20.0;
// The turning radius run at two thirds of top speed: 0.273 / 12 gives about 0.0228 h, or 82
// seconds. At 10 knots that is some 0.23 nautical miles.
constexpr double battleshipLag = battleshipTurnRadius / (18.0 * 2.0 / 3.0);

// A planner that answers from a script instead of the motion library.
class ScriptedTracks : public MAIChasingTracks
{
public:
    // The base class gets the same three objects as a real tracker; only the planner's answer is
    // replaced.
    ScriptedTracks(MAIs *owner, BattleObject *follower, BattleObject *leader)
        : MAIChasingTracks(owner, follower, leader)
    {
        // Two orders in ship lengths, as the library answers.
        const double length = follower->length();
        // Each entry holds a start in hours after the plan, a speed, a signed acceleration, an
        // angle in radians and a radius. Speeds, accelerations and radii are divided by the hull
        // length, so a tracker that forgets to scale them back gives visibly wrong orders.
        answer.count = 2;
        answer.programs[0] = {0.0, 12.0 / length, 60.0 / length, 0.5, 0.3 / length};
        answer.programs[1] = {0.002, 10.0 / length, -30.0 / length, -0.5, 0.3 / length};
    }
    // Notes the input before deciding, so refused attempts count in inputs too. While failures is
    // above zero it counts down and returns an empty output, which the tracker takes as no path.
    MFinder::PathFinderOutput findPath(const MFinder::PathFinderInput &input) override
    {
        inputs.append(input);
        if (failures > 0) {
            --failures;
            return MFinder::PathFinderOutput();
        }
        return answer;
    }
    QList<MFinder::PathFinderInput> inputs;
    // Set by a test before step(): 1 refuses the first aim and accepts the next, 1000 outlasts the
    // attempts one step makes.
    int failures = 0;
    MFinder::PathFinderOutput answer;
};

// Builds the expected text through the same Order::text() the noted orders use. Values left out
// stay NaN and print alike on both sides, whereas NaN compared as a number would never be equal.
QString orderText(const QString &type, const QString &object, const QDateTime &date,
                  const QString &programType = QString(), double angle = NAN, double speed = NAN,
                  double a = NAN, double r = NAN)
{
    aitest::Order order;
    order.type = type;
    order.object = object;
    order.date = date;
    order.programType = programType;
    order.turnAngle = angle;
    order.newSpeed = speed;
    order.absA = a;
    order.turnRadius = r;
    return order.text();
}

// What the scripted answer becomes for a follower planning at t.
QStringList scriptedOrders(const QString &follower, const QDateTime &t)
{
    // Traced for the second entry: 0.002 h is 7200 ms after t, -0.5 rad goes out in degrees, and
    // -30 per length comes back as 30, because the order carries the size of the acceleration
    // without its sign.
    const QString type = QStringLiteral("turn_accelerate");
    return {orderText(QStringLiteral("Clear"), follower, t),
            orderText(QStringLiteral("Program"), follower, t, type, radiansToDegrees(0.5), 12.0,
                      60.0, 0.3),
            orderText(QStringLiteral("Program"), follower, t.addMSecs(7200), type,
                      radiansToDegrees(-0.5), 10.0, 30.0, 0.3)};
}

// Keeps the sequence, so comparing two lists also checks the order in which events were handed
// over.
QStringList orderTexts(const QList<aitest::Order> &orders)
{
    QStringList texts;
    for (const aitest::Order &order : orders)
        texts.append(order.text());
    return texts;
}

// Valid for the default hull only: 12 seconds after the start becomes about 94 seconds after it.
QDateTime afterLag(const QDateTime &t)
{
    return addHours(t, battleshipLag);
}

// The library's input for a given aim, computed here from the chart conventions:
// nautical miles east and north, in ship lengths.
void compareAim(const MFinder::PathFinderInput &input, const MKinematicData &aim, double hours,
                const aitest::Fixture &battle)
{
    // The inverse of Fixture::offset. Degrees times 60 are minutes; a minute of longitude is
    // measured at the map's reference latitude, a minute of latitude with the equator's value. The
    // speed becomes lengths per hour, while course and time keep their units.
    const double lat = battle->seaMap()->referenceLatitude();
    QFUZZY(input.aimX, aim.x * 60.0 * milesPerMinuteOfLongitude(lat) / battleshipLength, 1e-6);
    QFUZZY(input.aimY, aim.y * 60.0 * milesPerMinuteOfLongitude(0.0) / battleshipLength, 1e-6);
    QFUZZY(input.aimSpeed, aim.speed / battleshipLength, 1e-9);
    QFUZZY(input.aimCourse, aim.course, 1e-12);
    QFUZZY(input.time, hours, 1e-6);
}

// Notes each announcement as one line, with "-" for a null pointer, meaning that part was not
// announced. Changes made before it is constructed are not heard.
struct Listener
{
    explicit Listener(MAIs *ais)
    {
        // _context owns the receiving end, so the connection ends with the listener and the lambda
        // cannot run on a destroyed one.
        QObject::connect(ais, &MAIs::chasingConnectionChanged, &_context,
                         [this](MAIChasing *, const bool *add, const bool *isAuto) {
                             lines.append(
                                 QStringLiteral("add=%1 auto=%2")
                                     .arg(add ? QString::number(*add) : QStringLiteral("-"),
                                          isAuto ? QString::number(*isAuto) : QStringLiteral("-")));
                         });
    }
    QStringList lines;

private:
    // Declared after lines, so it is destroyed first and the connection is gone before the list
    // is.
    QObject _context;
};

// Every tick's state of every ship, so that a position one lag back can be looked up.
class TrackLog
{
public:
    // Samples are keyed by milliseconds since the epoch. A second note for the same moment
    // replaces the first.
    void note(const QDateTime &t, const QList<MShip *> &ships)
    {
        for (MShip *ship : ships)
            _tracks[ship->name()][t.toMSecsSinceEpoch()] = ship->state(t);
    }
    // Linear between the two samples around t.
    MKinematicData at(const QString &ship, const QDateTime &t) const
    {
        // The ship must have been noted before; at() throws for an unknown name.
        const auto &track = _tracks.at(ship);
        const qint64 ms = t.toMSecsSinceEpoch();
        // The first sample at or after t. The moment asked for must lie after the first sample and
        // no later than the last, otherwise the test aborts instead of guessing a position.
        auto after = track.lower_bound(ms);
        if (after == track.end() || after == track.begin())
            qFatal("no sample around %s", qPrintable(t.toString(Qt::ISODateWithMs)));
        if (after->first == ms)
            return after->second;
        auto before = std::prev(after);
        // With samples at 12000 and 16000 ms, a request for 13000 gives f = 0.25, a quarter of the
        // way to the later one.
        const double f = double(ms - before->first) / double(after->first - before->first);
        // Only x and y are interpolated. Course and speed stay those of the earlier sample, so
        // callers should use the result for its position.
        MKinematicData s = before->second;
        s.x += f * (after->second.x - before->second.x);
        s.y += f * (after->second.y - before->second.y);
        return s;
    }

private:
    std::map<QString, std::map<qint64, MKinematicData>> _tracks;
};

} // namespace

// Each test builds its own environment, battle and ships, so none sees what another left behind.
// The environment is declared first and thus outlives the fixture, whose destructor still resets
// the current battle.
class TestMAIChasing : public QObject
{
    Q_OBJECT

private slots:
    void lag_data();
    void lag();
    void connectionAnnouncesAndWrites();
    void approachAimsAtTheFirstReachableRecord_data();
    void approachAimsAtTheFirstReachableRecord();
    void approachToAStoppedLeaderTakesItsCurrentState();
    void noPathLeavesTheTrackerNotOk();
    void followingRepeatsTheLeadersOrders();
    void followingRepeatsEachNewOrderOnceOldestFirst_data();
    void followingRepeatsEachNewOrderOnceOldestFirst();
    void check_data();
    void check();
    void directSteering_data();
    void directSteering();
    void manualModeStopsSteering();
    void bothPlannersFailingSteersDirectly();
    void followersKeepToTheTrack();
    void followerStopsShortOfAStoppedLeader_data();
    void followerStopsShortOfAStoppedLeader();
    void tinyFollowerIsChased();
};

// The rows vary size, top speed and radius around two rules: the lag is the radius over two thirds
// of top speed, and from size 30 up it is at least 0.0125 h, or 45 seconds.
void TestMAIChasing::lag_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("turnRadius");
    QTest::addColumn<double>("lag");

    // The formula gives 0.05 / 13.33 = 0.00375 h, below the floor for big ships, so the floor
    // wins.
    QTest::newRow("size 40, tight turns") << 40 << 20.0 << 0.05 << 0.0125;
    QTest::newRow("size 20, tight turns") << 20 << 20.0 << 0.05 << 0.05 / (20.0 * 2.0 / 3.0);
    QTest::newRow("size 30 is big") << 30 << 20.0 << 0.05 << 0.0125;
    QTest::newRow("size 29 is not") << 29 << 20.0 << 0.05 << 0.05 / (20.0 * 2.0 / 3.0);
    // 0.2 / 8 = 0.025 h lies above the floor, so a big ship uses the formula's value here.
    QTest::newRow("size 40, wide turns") << 40 << 12.0 << 0.2 << 0.2 / (12.0 * 2.0 / 3.0);
    // 0.01 / 20 = 0.0005 h is under two seconds, and a small ship keeps even that.
    QTest::newRow("size 20, tiny lag") << 20 << 30.0 << 0.01 << 0.01 / (30.0 * 2.0 / 3.0);
}

// Asks both trackers of a chase and the static function, which must agree, since the repeated
// orders and the checkpoints are dated with this value.
void TestMAIChasing::lag()
{
    QFETCH(int, size);
    QFETCH(double, speed);
    QFETCH(double, turnRadius);
    QFETCH(double, lag);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 10.0);
    MShip *follower =
        battle.place(asahi, battle.offset(aitest::origin, 0.0, -0.3), 0.0, 10.0,
                     QStringLiteral("VesselType='Destroyer' Size='%1' Speed='%2' TurnRadius='%3'")
                         .arg(size)
                         .arg(speed)
                         .arg(turnRadius));
    MAIs ais(battle.get());
    MAIChasing *chasing = ais.addChasing(follower, leader);
    QFUZZY(chasing->tracksPF()->lag(), lag, 1e-12);
    QFUZZY(chasing->tracksCF()->lag(), lag, 1e-12);
    QFUZZY(MAIChasingTracks::lagFor(follower, aitest::start), lag, 1e-12);
}

// Covers what adding a chase does at once, before any run: the announcement, the battle marked as
// changed, idle trackers and the element written to the scenario.
void TestMAIChasing::connectionAnnouncesAndWrites()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 10.0);
    MShip *follower = battle.place(asahi, battle.offset(aitest::origin, 0.0, -0.3), 0.0, 10.0);
    MAIs ais(battle.get());
    Listener heard(&ais);
    // Reset here so that the flag seen afterwards can only come from addChasing.
    battle->setModified(false);
    MAIChasing *chasing = ais.addChasing(follower, leader);
    QCOMPARE(heard.lines, QStringList({"add=1 auto=1"}));
    QVERIFY(battle->isModified());
    QCOMPARE(chasing->controlMode(), MAI::Automatic);
    QCOMPARE(chasing->object(), follower);
    // Adding a chase plans nothing. The trackers stay without a target until they are first
    // stepped.
    QVERIFY(!chasing->tracksPF()->ok());
    QVERIFY(!chasing->tracksCF()->ok());
    QCOMPARE(chasing->tracksPF()->state(), MAIChasingTracks::NoTargetTime);
    QCOMPARE(chasing->tracksPF()->nextSerial(), -1);
    QDomDocument document;
    const QDomElement element = chasing->toElement(document);
    QCOMPARE(element.tagName(), QStringLiteral("AI"));
    QCOMPARE(element.attribute(QStringLiteral("Type")), QStringLiteral("chasing"));
    QCOMPARE(element.attribute(QStringLiteral("Pursuier")), asahi);
    QCOMPARE(element.attribute(QStringLiteral("Evader")), mikasa);
    // Three attributes and no more: the type and the two ship names compared above.
    QCOMPARE(element.attributes().count(), 3);
}

void TestMAIChasing::approachAimsAtTheFirstReachableRecord_data()
{
    QTest::addColumn<int>("now");       // seconds after the start
    QTest::addColumn<int>("failures");  // plans the library refuses first
    QTest::addColumn<int>("aimRecord"); // 0: the start, 1: the turn at 30 s
    QTest::addColumn<int>("repeated");  // the first record repeated after the lag

    // The start position is still ahead of a follower one lag behind at 60 s.
    QTest::newRow("start still due") << 60 << 0 << 0 << 0;
    // The start falls due for the follower at about 82 s, which is past at 100 s. The turn at 30 s
    // is due at about 112 s and can still be met.
    QTest::newRow("start passed") << 100 << 0 << 1 << 1;
    // At 60 s the start is still ahead, but its plan is refused, so the next record is tried in
    // the same step.
    QTest::newRow("start refused") << 60 << 1 << 1 << 1;
}

// A first step must pick the oldest leader record that is still ahead one lag later and has a
// path, plan to it, then repeat the leader's orders from there on.
void TestMAIChasing::approachAimsAtTheFirstReachableRecord()
{
    QFETCH(int, now);
    QFETCH(int, failures);
    QFETCH(int, aimRecord);
    QFETCH(int, repeated);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 10.0);
    // Off the leader's track, with its own course and speed, so mixing up the two ships' values
    // would show in the planner's input.
    MShip *follower = battle.place(asahi, battle.offset(aitest::origin, 0.02, -0.3), 5.0, 9.0);
    const QDateTime turn = aitest::start.addSecs(30);
    battle.order(leader, 90.0, 14.0, turn);
    // The history keeps its newest record first. Turned round, index 0 is the placement and index
    // 1 the turn, as aimRecord counts them.
    const std::vector<MProgramRecord> records(leader->history().rbegin(), leader->history().rend());
    QCOMPARE(records.size(), std::size_t(2));

    MAIs ais(battle.get());
    ScriptedTracks tracks(&ais, follower, leader);
    tracks.failures = failures;
    const QDateTime t = aitest::start.addSecs(now);
    battle->setCurrentTime(t);
    tracks.step();

    QVERIFY(tracks.ok());
    QCOMPARE(tracks.state(), MAIChasingTracks::Following);
    // Each refusal costs one call to the planner, and the accepted aim takes one more.
    QCOMPARE(tracks.inputs.size(), failures + 1);
    const MProgramRecord &aim = records[std::size_t(aimRecord)];
    // The time allowed runs from now to the record's time plus one lag. For the three rows that is
    // about 22, 12 and 52 seconds.
    compareAim(tracks.inputs.last(), aim.state, hoursBetween(t, afterLag(aim.time)), battle);
    // The follower's own limits and state, in ship lengths.
    const MFinder::PathFinderInput &input = tracks.inputs.last();
    const MKinematicData own = follower->state(t);
    const double lat = battle->seaMap()->referenceLatitude();
    QFUZZY(input.shipX, own.x * 60.0 * milesPerMinuteOfLongitude(lat) / battleshipLength, 1e-6);
    QFUZZY(input.shipY, own.y * 60.0 * milesPerMinuteOfLongitude(0.0) / battleshipLength, 1e-6);
    // The speed is still the one set on placing, because the follower has had no order since.
    QFUZZY(input.shipSpeed, 9.0 / battleshipLength, 1e-9);
    QFUZZY(input.shipCourse, degreesToRadians(5.0), 1e-12);
    QFUZZY(input.accelUp, battleshipAcceleration / battleshipLength, 1e-9);
    QFUZZY(input.accelDown, -battleshipAcceleration / battleshipLength, 1e-9);
    QFUZZY(input.turnRadius, battleshipTurnRadius / battleshipLength, 1e-9);
    QFUZZY(input.turnSpeedFactor, turnSpeedFactorForSize(62), 1e-15);
    QFUZZY(input.speedMax, 18.0 / battleshipLength, 1e-9);
    QFUZZY(input.speedMin, -18.0 / battleshipLength, 1e-9);

    // The plan, then every leader order from the aimed one on, one lag late.
    QStringList expected = scriptedOrders(asahi, t);
    const QString type = QStringLiteral("turn_accelerate");
    // The start's own program is repeated only when the start was the aim. Aimed at the turn, the
    // plan already leads past it.
    if (repeated <= 0)
        expected.append(orderText(QStringLiteral("Program"), asahi, afterLag(aitest::start), type,
                                  0.0, 10.0, battleshipAcceleration, battleshipTurnRadius));
    expected.append(orderText(QStringLiteral("Program"), asahi, afterLag(turn), type, 90.0, 14.0,
                              battleshipAcceleration, battleshipTurnRadius));
    QCOMPARE(orderTexts(battle->orders), expected);
    // One past the newest record handled, so the next step begins with the leader's next order.
    QCOMPARE(tracks.nextSerial(), records[1].serial + 1);
}

// A record stores the state at the moment its order began, so a leader that has just got under way
// has only records of lying still. The tracker then has to aim at where it is now.
void TestMAIChasing::approachToAStoppedLeaderTakesItsCurrentState()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    // Lying stopped, then getting under way: no record shows it moving.
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 0.0);
    MShip *follower = battle.place(asahi, battle.offset(aitest::origin, 0.0, -0.4), 0.0, 6.0);
    // The speed builds up after this moment, so the new record still shows no way on the ship.
    battle.order(leader, 0.0, 10.0, aitest::start.addSecs(30));
    // Checks the premise: with a moving record in the history the test would take the ordinary
    // path and prove nothing.
    for (const MProgramRecord &record : leader->history())
        QCOMPARE(record.state.trackSpeed, 0.0);

    MAIs ais(battle.get());
    ScriptedTracks tracks(&ais, follower, leader);
    const QDateTime t = aitest::start.addSecs(60);
    battle->setCurrentTime(t);
    tracks.step();

    // A single call means that the stopped records were passed over without asking the planner
    // about them.
    QCOMPARE(tracks.inputs.size(), 1);
    const MKinematicData now = leader->state(t);
    QVERIFY(now.speed > 0.0); // so the aim is not the stopped start
    // The aim is the leader's state at t, to be reached one full lag later.
    compareAim(tracks.inputs[0], now, battleshipLag, battle);
    // The rest of the leader's order follows the plan.
    QStringList expected = scriptedOrders(asahi, t);
    // The leader is still gathering speed at the aim, so its running program must be repeated from
    // t plus one lag for the follower to reach 10 knots too.
    expected.append(orderText(QStringLiteral("Program"), asahi, afterLag(t),
                              QStringLiteral("turn_accelerate"), 0.0, 10.0, battleshipAcceleration,
                              battleshipTurnRadius));
    QCOMPARE(orderTexts(battle->orders), expected);
    QCOMPARE(tracks.state(), MAIChasingTracks::Following);
    QCOMPARE(tracks.nextSerial(), leader->history().front().serial + 1);
    QVERIFY(tracks.ok());
}

// When every aim is refused, step() throws. It must leave the tracker idle and the battle
// untouched, so that the caller can try something else.
void TestMAIChasing::noPathLeavesTheTrackerNotOk()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 10.0);
    MShip *follower = battle.place(asahi, battle.offset(aitest::origin, 0.0, -0.3), 0.0, 10.0);
    battle.order(leader, 90.0, 10.0, aitest::start.addSecs(30));
    MAIs ais(battle.get());
    ScriptedTracks tracks(&ais, follower, leader);
    tracks.failures = 1000;
    // Both records are still ahead at 60 s, being due at about 82 and 112 s, so neither is skipped
    // for being late.
    battle->setCurrentTime(aitest::start.addSecs(60));
    try {
        tracks.step();
        // Reached only if step() returns normally. The macro then leaves the test as failed.
        QFAIL("planned without a path");
    } catch (const MInternalException &e) {
        QCOMPARE(e.text(), QStringLiteral("Path not found"));
    }
    // Both records, then the leader's current state.
    QCOMPARE(tracks.inputs.size(), 3);
    QVERIFY(!tracks.ok());
    QCOMPARE(tracks.state(), MAIChasingTracks::NoTargetTime);
    // Not even a Clear went out: the follower keeps its old orders until there is a plan to
    // replace them.
    QCOMPARE(battle->orders.size(), 0);
}

// Steps one tracker three times: an approach, a step with one new leader order, and a step with
// none.
void TestMAIChasing::followingRepeatsTheLeadersOrders()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 10.0);
    MShip *follower = battle.place(asahi, battle.offset(aitest::origin, 0.0, -0.3), 0.0, 10.0);
    MAIs ais(battle.get());
    ScriptedTracks tracks(&ais, follower, leader);
    battle->setCurrentTime(aitest::start.addSecs(12));
    tracks.step();
    QCOMPARE(battle->orders.size(), 4); // the plan and the start, repeated
    // Emptied so that the next comparison sees the second step alone.
    battle->orders.clear();

    // Given between the steps at 12 and 24 s, so the second step finds exactly one new record. Its
    // copy is due at about 102 s.
    const QDateTime order = aitest::start.addSecs(20);
    battle.order(leader, -45.0, 16.0, order);
    battle->setCurrentTime(aitest::start.addSecs(24));
    tracks.step();
    QCOMPARE(orderTexts(battle->orders),
             QStringList({orderText(QStringLiteral("Program"), asahi, afterLag(order),
                                    QStringLiteral("turn_accelerate"), -45.0, 16.0,
                                    battleshipAcceleration, battleshipTurnRadius)}));
    QCOMPARE(tracks.inputs.size(), 1); // following needs no new plan
    QCOMPARE(tracks.nextSerial(), leader->history().front().serial + 1);
    // The repeated order is the leader's own program, rebuilt from its record.
    battle->orders.clear();
    battle->setCurrentTime(aitest::start.addSecs(36));
    tracks.step();
    QCOMPARE(battle->orders.size(), 0);
    // One checkpoint per step, due at about 94, 106 and 118 s, and none of them reached yet. The
    // newest stands at the front.
    QCOMPARE(tracks.checkpoints().size(), std::size_t(3));
    QCOMPARE(tracks.checkpoints().front().first, afterLag(aitest::start.addSecs(36)));
}

void TestMAIChasing::followingRepeatsEachNewOrderOnceOldestFirst_data()
{
    QTest::addColumn<int>("before"); // orders of the leader repeated by an earlier step
    QTest::addColumn<int>("after");  // orders given since

    // With nothing new since the last step, the expected list is empty.
    QTest::newRow("none new") << 2 << 0;
    QTest::newRow("one new") << 2 << 1;
    QTest::newRow("several new") << 3 << 4;
    // More than the leader's history keeps: only the ones it still holds.
    QTest::newRow("more than the history holds") << 1 << 12;
}

// Gives the leader two batches of orders with a step after each. The second step must repeat the
// second batch alone, each order once and in the sequence given.
void TestMAIChasing::followingRepeatsEachNewOrderOnceOldestFirst()
{
    QFETCH(int, before);
    QFETCH(int, after);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 10.0);
    MShip *follower = battle.place(asahi, battle.offset(aitest::origin, 0.0, -0.3), 0.0, 10.0);
    MAIs ais(battle.get());
    ScriptedTracks tracks(&ais, follower, leader);
    battle->setCurrentTime(aitest::start.addSecs(12));
    tracks.step();

    struct Given
    {
        QDateTime at;
        double turn;
        double speed;
    };
    std::vector<Given> given;
    // Gives count orders half a second apart, moves the clock on by 12 seconds and steps. Even 12
    // orders take only 6 seconds, so all of them lie in the past when the step runs.
    const auto give = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const QDateTime at = battle->currentTime().addMSecs(500 * (i + 1));
            // Turn and speed grow with the index: 5 degrees and 10 knots, then 6 and 10.5, and so
            // on. A missing, doubled or swapped order therefore changes the text.
            given.push_back({at, double(5 + int(given.size())), 10.0 + 0.5 * given.size()});
            battle.order(leader, given.back().turn, given.back().speed, at);
        }
        battle->setCurrentTime(battle->currentTime().addSecs(12));
        // Cleared before the step, so after the second batch the list holds nothing of the first.
        battle->orders.clear();
        tracks.step();
    };
    give(before);
    give(after);
    // What the leader still holds of the second batch, oldest first.
    QStringList expected;
    // Older records have dropped out of the history and cannot be repeated. With 3 before and 4
    // after, and room for all, the loop runs from index 3 to 6.
    const int kept = std::min(after, int(BattleObject::HistoryLimit));
    for (int i = before + after - kept; i < before + after; ++i)
        expected.append(orderText(QStringLiteral("Program"), asahi, afterLag(given[i].at),
                                  QStringLiteral("turn_accelerate"), given[i].turn, given[i].speed,
                                  battleshipAcceleration, battleshipTurnRadius));
    QCOMPARE(orderTexts(battle->orders), expected);
    QCOMPARE(tracks.nextSerial(), leader->history().front().serial + 1);
}

// The offsets 0.05 and 0.2 of a length lie on either side of the tolerance. The reordered rows
// repeat the test with an order given just after the checkpoint and expect the same verdicts.
void TestMAIChasing::check_data()
{
    QTest::addColumn<double>("offTrack"); // follower lengths to starboard of the track
    QTest::addColumn<bool>("reordered");  // a new order since the checkpoint was due
    QTest::addColumn<bool>("fails");

    QTest::newRow("on the track") << 0.0 << false << false;
    QTest::newRow("a twentieth off") << 0.05 << false << false;
    QTest::newRow("a fifth off") << 0.2 << false << true;
    QTest::newRow("on the track, reordered") << 0.0 << true << false;
    QTest::newRow("a fifth off, reordered") << 0.2 << true << true;
}

// Each step leaves a checkpoint one lag ahead, and a later step compares the follower with it once
// it is due. This test lets the first one fall due with the follower on or off the track.
void TestMAIChasing::check()
{
    QFETCH(double, offTrack);
    QFETCH(bool, reordered);
    QFETCH(bool, fails);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 10.0);
    // Exactly one lag behind on the same course and speed, unless pushed aside.
    MShip *follower = battle.place(
        asahi, battle.offset(aitest::origin, offTrack * battleshipLength, -battleshipLag * 10.0),
        0.0, 10.0);
    MAIs ais(battle.get());
    ScriptedTracks tracks(&ais, follower, leader);
    const QDateTime first = aitest::start.addSecs(12);
    battle->setCurrentTime(first);
    // The scripted plan does not move the follower: the battle only notes the events and no tick
    // carries them out. It therefore holds the course it was placed with.
    tracks.step(); // plans and leaves the first checkpoint
    const QDateTime due = afterLag(first);
    // The oldest checkpoint is at the back, and after one step it is the only one.
    QCOMPARE(tracks.checkpoints().back().first, due);

    // Dated half a second after the checkpoint and before the next step, so another program is
    // running by then. The verdict must still rest on where the follower was at the due moment.
    if (reordered) // straight on: the track does not change, the program does
        battle.order(follower, 0.0, 10.0, due.addMSecs(500));
    battle->setCurrentTime(due.addSecs(1));
    if (fails) {
        try {
            tracks.step();
            QFAIL("the check passed");
        } catch (const MInternalException &e) {
            QCOMPARE(e.text(), QStringLiteral("Check failed"));
        }
        // A failed tracker forgets its plan.
        QVERIFY(!tracks.ok());
        QCOMPARE(tracks.state(), MAIChasingTracks::NoTargetTime);
        // Left in place, an old checkpoint would be held against the next plan, which it was not
        // made for.
        QVERIFY(tracks.checkpoints().empty());
        return;
    }
    // Any exception is turned into a failure with its message, so the reason shows in the log.
    try {
        tracks.step();
    } catch (const MException &e) {
        QFAIL(qPrintable(e.message()));
    }
    QVERIFY(tracks.ok());
    // The due checkpoint was used up; the new one waits.
    QCOMPARE(tracks.checkpoints().size(), std::size_t(1));
    QCOMPARE(tracks.checkpoints().front().first, afterLag(due.addSecs(1)));
}

// Bearings count clockwise from the bow and the expected turn goes the shorter way, so 225 becomes
// 225 - 360 = -135. The near rows test the distance below which the ship is told to stop.
void TestMAIChasing::directSteering_data()
{
    QTest::addColumn<double>("bearing");  // of the leader from the follower's bow, degrees
    QTest::addColumn<double>("distance"); // nautical miles
    QTest::addColumn<double>("turn");     // expected, degrees
    QTest::addColumn<bool>("stop");

    // One lag's run at 10 knots is about 0.23 nm.
    QTest::newRow("port quarter") << 225.0 << 1.0 << -135.0 << false;
    QTest::newRow("dead ahead") << 0.0 << 1.0 << 0.0 << false;
    QTest::newRow("starboard beam") << 90.0 << 1.0 << 90.0 << false;
    QTest::newRow("starboard quarter") << 170.0 << 1.0 << 170.0 << false;
    QTest::newRow("port bow") << 315.0 << 1.0 << -45.0 << false;
    // A turn of 0.005 degrees is dropped and one of 0.02 is kept, so the dead band ends between
    // the two.
    QTest::newRow("within the dead band") << 0.005 << 1.0 << 0.0 << false;
    QTest::newRow("just outside it") << 0.02 << 1.0 << 0.02 << false;
    QTest::newRow("port quarter, near") << 225.0 << 0.1 << -135.0 << true;
    // 0.2 and, in the next row, 0.25 nautical miles enclose the run of one lag, about 0.228: below
    // it the follower stops, above it she goes on at full speed.
    QTest::newRow("ahead, near") << 0.0 << 0.2 << 0.0 << true;
    QTest::newRow("ahead, just beyond a lag") << 0.0 << 0.25 << 0.0 << false;
}

// Calls the fallback steering by itself, with no planner involved, and checks the two events it
// must produce.
void TestMAIChasing::directSteering()
{
    QFETCH(double, bearing);
    QFETCH(double, distance);
    QFETCH(double, turn);
    QFETCH(bool, stop);
    testutils::IsolatedEnvironment env;
    const QDateTime t = aitest::start.addSecs(12);
    // The battle begins at t, so the ships have not moved since they were placed and the distance
    // is exactly the row's.
    aitest::Fixture battle(t);
    const double course = 30.0;
    MShip *follower = battle.place(asahi, aitest::origin, course, 10.0);
    // The row's bearing is relative, so the follower's course is added: 30 + 225 = 255 degrees.
    // Courses run clockwise from north, hence sine for east and cosine for north.
    const double b = degreesToRadians(course + bearing);
    // The leader's course of 200 degrees must not matter, as the turn depends on where it is and
    // not on where it is heading.
    MShip *leader = battle.place(
        mikasa, battle.offset(aitest::origin, distance * std::sin(b), distance * std::cos(b)),
        200.0, 10.0);
    MAIs ais(battle.get());
    MAIChasing *chasing = ais.addChasing(follower, leader);
    chasing->steerDirectly();

    QCOMPARE(battle->orders.size(), 2);
    // The Clear has to come first, or it would wipe out the new order along with the old ones.
    QCOMPARE(orderTexts(battle->orders.mid(0, 1)),
             QStringList({orderText(QStringLiteral("Clear"), asahi, t)}));
    const aitest::Order &order = battle->orders[1];
    QCOMPARE(order.object, asahi);
    QCOMPARE(order.date, t);
    QCOMPARE(order.programType, QStringLiteral("turn_accelerate"));
    QFUZZY(order.turnAngle, turn, 1e-6);
    // Chasing means top speed at half the acceleration, 18 knots at 60 knots per hour. Too near,
    // the ship slows to nothing at the full 120, while the turn towards the leader is ordered all
    // the same.
    QFUZZY(order.newSpeed, stop ? 0.0 : 18.0, 1e-9);
    QFUZZY(order.absA, stop ? battleshipAcceleration : battleshipAcceleration / 2.0, 1e-9);
    QFUZZY(order.turnRadius, battleshipTurnRadius, 1e-9);
}

// Switching to manual must drop the plans at once and silence later runs. Switching back must
// begin anew instead of resuming the old plan.
void TestMAIChasing::manualModeStopsSteering()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 10.0);
    MShip *follower =
        battle.place(asahi, battle.offset(aitest::origin, 0.0, -battleshipLag * 10.0), 0.0, 10.0);
    MAIs ais(battle.get());
    MAIChasing *chasing = ais.addChasing(follower, leader);
    // Made after the chase was added, so it hears the mode changes alone.
    Listener heard(&ais);
    battle->setCurrentTime(aitest::start.addSecs(12));
    chasing->process();
    QVERIFY(chasing->tracksPF()->ok());
    QCOMPARE(chasing->tracksPF()->state(), MAIChasingTracks::Following);
    QVERIFY(!battle->orders.isEmpty());

    chasing->setControlMode(MAI::Manual);
    QCOMPARE(heard.lines, QStringList({"add=- auto=0"}));
    const QList<MAIChasingTracks *> both = {chasing->tracksPF(), chasing->tracksCF()};
    for (MAIChasingTracks *tracks : both) {
        QVERIFY(!tracks->ok());
        QCOMPARE(tracks->state(), MAIChasingTracks::NoTargetTime);
        QVERIFY(tracks->checkpoints().empty());
    }
    battle->orders.clear();
    battle->setCurrentTime(aitest::start.addSecs(24));
    // Both ways of running a chase are tried, directly here and through the owner below, and
    // neither may give an order.
    chasing->process();
    battle->setCurrentTime(aitest::start.addSecs(36));
    ais.runAll();
    QCOMPARE(battle->orders.size(), 0);

    chasing->setControlMode(MAI::Automatic);
    QCOMPARE(heard.lines, QStringList({"add=- auto=0", "add=- auto=1"}));
    // The change of mode plans nothing by itself; the next run does.
    QCOMPARE(chasing->tracksPF()->state(), MAIChasingTracks::NoTargetTime);
    battle->setCurrentTime(aitest::start.addSecs(48));
    chasing->process();
    // A fresh approach: its plan comes first and clears what was left.
    QVERIFY(!battle->orders.isEmpty());
    QCOMPARE(battle->orders[0].type, QStringLiteral("Clear"));
    QCOMPARE(battle->orders[0].date, aitest::start.addSecs(48));
    QCOMPARE(chasing->tracksPF()->state(), MAIChasingTracks::Following);
}

// Uses the real planner on a task it cannot solve, so that process() has to fall back to direct
// steering in the same run.
void TestMAIChasing::bothPlannersFailingSteersDirectly()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    // Five miles on the follower's port beam: no plan brings it there in one lag.
    MShip *follower = battle.place(asahi, aitest::origin, 0.0, 10.0);
    // In one lag of about 82 seconds even 18 knots cover just 0.41 nautical miles, far short of
    // the five needed.
    MShip *leader = battle.place(mikasa, battle.offset(aitest::origin, -5.0, 0.0), 0.0, 10.0);
    MAIs ais(battle.get());
    MAIChasing *chasing = ais.addChasing(follower, leader);
    const QDateTime t = aitest::start.addSecs(12);
    battle->setCurrentTime(t);
    chasing->process();
    QVERIFY(!chasing->tracksPF()->ok());
    QVERIFY(!chasing->tracksCF()->ok());
    // One Clear and one order: the failed planners added nothing of their own.
    QCOMPARE(battle->orders.size(), 2);
    QCOMPARE(battle->orders[0].type, QStringLiteral("Clear"));
    const aitest::Order &order = battle->orders[1];
    QCOMPARE(order.date, t);
    QFUZZY(order.turnAngle, -90.0, 0.05); // the leader has moved on a little
    QFUZZY(order.newSpeed, 18.0, 1e-9);
}

// Runs the whole machinery for 1500 seconds and measures how far each follower is from where its
// own leader was one lag before. Nothing is scripted.
void TestMAIChasing::followersKeepToTheTrack()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    // A column of three, the followers some 50 m out of station, then the leader
    // turns to starboard. Each follower trails its own leader.
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 10.0);
    MShip *second = battle.place(asahi, battle.offset(aitest::origin, 0.03, -0.25), 0.0, 10.0);
    MShip *third = battle.place(fuji, battle.offset(aitest::origin, -0.03, -0.5), 0.0, 10.0);
    const QList<MShip *> ships = {leader, second, third};
    MAIs ais(battle.get(), nullptr, QStringLiteral("ais"));
    // From here on the battle's ticks run the chasers. The loop below calls neither process() nor
    // step().
    ais.init();
    ais.addChasing(second, leader);
    ais.addChasing(third, second);
    const QDateTime turn = aitest::start.addSecs(300);
    // The turn goes in as an event dated 300 s, so the battle carries it out on the way and the
    // chasers learn of it as they would in play.
    battle->addEvent(std::make_unique<MEventProgram>(
        MProgramFactory::createTurnAccelerate(battle.get(), degreesToRadians(90.0)), mikasa, turn));

    TrackLog log;
    // The first sample is taken before any tick, so that the log reaches back to the start.
    log.note(battle->currentTime(), ships);
    const QDateTime end = aitest::start.addSecs(1500);
    // From before the followers reach the turn to well after it.
    const QDateTime measured = turn.addSecs(60);
    double worst[2] = {0.0, 0.0};
    while (battle->currentTime() < end) {
        battle->tick();
        const QDateTime t = battle->currentTime();
        log.note(t, ships);
        if (t < measured)
            continue;
        // Where its leader was one lag ago: on the track, one lag astern.
        for (int i = 0; i < 2; ++i) {
            // ships[i] is the leader of ships[i + 1], so the third ship is measured against the
            // second and not against the head of the line.
            const MShip *follower = ships[i + 1];
            const double miles = battle.miles(
                follower->state(t), log.at(ships[i]->name(), addHours(t, -battleshipLag)));
            worst[i] = std::max(worst[i], miles);
        }
    }
    // Printed on success too, so a slow loss of accuracy shows before the limit of one ship's
    // length, 131.7 m, is broken.
    std::fprintf(stderr,
                 "worst distance from the leader's position one lag earlier: %.2f m, %.2f m\n",
                 worst[0] * 1852.0, worst[1] * 1852.0);
    for (int i = 0; i < 2; ++i) {
        QVERIFY2(worst[i] < battleshipLength,
                 qPrintable(
                     QStringLiteral("follower %1 off by %2 m").arg(i + 1).arg(worst[i] * 1852.0)));
        // Being near the track is not enough: after the turn the follower must also have settled
        // on the leader's new course, within two degrees.
        QFUZZY(ships[i + 1]->state(end).course, degreesToRadians(90.0), degreesToRadians(2.0));
    }
    QFUZZY(leader->state(end).course, degreesToRadians(90.0), 1e-9);
}

// At 40 knots per hour a ship doing 10 knots needs 900 seconds to stop, at 80 only 450.
void TestMAIChasing::followerStopsShortOfAStoppedLeader_data()
{
    QTest::addColumn<double>("turn");  // degrees, turned while she slows
    QTest::addColumn<double>("rate");  // knots per hour she slows at
    QTest::addColumn<int>("restarts"); // seconds after the stop she gets under way; 0: never
    QTest::addColumn<bool>("chain");   // a third ship follows the follower

    QTest::newRow("slows to a stop") << 0.0 << 40.0 << 0 << false;
    QTest::newRow("turns while she slows") << 60.0 << 40.0 << 0 << false;
    QTest::newRow("slows quickly") << 0.0 << 80.0 << 0 << false;
    QTest::newRow("gets under way again") << 0.0 << 40.0 << 1800 << false;
    // The ship astern of a follower that holds back holds back too, and passing
    // stops of a steered follower are no reason to stop.
    QTest::newRow("a line of three") << 0.0 << 40.0 << 0 << true;
}

// Repeating a stop exactly would put the follower where the leader lies. This test checks that it
// comes to rest at least its usual distance away, and that it takes up the chase again when the
// leader moves off.
void TestMAIChasing::followerStopsShortOfAStoppedLeader()
{
    QFETCH(double, turn);
    QFETCH(double, rate);
    QFETCH(int, restarts);
    QFETCH(bool, chain);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    // On station one lag astern, then the leader comes to rest.
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 10.0);
    MShip *follower =
        battle.place(asahi, battle.offset(aitest::origin, 0.0, -battleshipLag * 10.0), 0.0, 10.0);
    MAIs ais(battle.get(), nullptr, QStringLiteral("ais"));
    ais.init();
    ais.addChasing(follower, leader);
    MShip *third = nullptr;
    if (chain) {
        // Two lags behind the leader, hence on station one lag behind the ship it follows.
        third = battle.place(QStringLiteral("Shikishima"),
                             battle.offset(aitest::origin, 0.0, -2.0 * battleshipLag * 10.0), 0.0,
                             10.0);
        ais.addChasing(third, follower);
    }
    const QDateTime stop = aitest::start.addSecs(300);
    battle->addEvent(std::make_unique<MEventProgram>(
        MProgramFactory::createTurnAccelerate(battle.get(), degreesToRadians(turn), 0.0, rate),
        mikasa, stop));
    // Counted from the order to stop, not from the moment the leader lies still. With 1800
    // seconds, of which slowing takes 900, she rests for about 900 before moving again.
    const QDateTime under = stop.addSecs(restarts);
    if (restarts > 0)
        battle->addEvent(std::make_unique<MEventProgram>(
            MProgramFactory::createTurnAccelerate(battle.get(), 0.0, 10.0), mikasa, under));

    // Long enough for both to come to rest, then as long again under way.
    const QDateTime rest = restarts > 0 ? under : stop.addSecs(2400);
    const QDateTime end = restarts > 0 ? under.addSecs(1200) : rest;
    double kept = 0.0;
    double atRest = 0.0;
    double thirdAtRest = 0.0;
    MKinematicData lying;
    while (battle->currentTime() < end) {
        battle->tick();
        const QDateTime t = battle->currentTime();
        const double apart = battle.miles(follower->state(t), leader->state(t));
        // Overwritten on each tick up to its time limit, so what remains is the last value before
        // the leader is told to slow.
        if (t <= stop)
            kept = apart; // the distance kept astern while under way
        if (t <= rest) {
            // Kept in the same way, so a later restart does not disturb the figures taken at rest.
            atRest = apart;
            lying = follower->state(t);
            if (third)
                thirdAtRest = battle.miles(third->state(t), follower->state(t));
        }
    }
    // Checks the premise: the follower was on station before the stop, within a tenth of a length.
    QFUZZY(kept, battleshipLag * 10.0, 0.1 * battleshipLength);
    // The recording battle notes whatever event it is handed, so a collision at any time during
    // the run shows here.
    for (const aitest::Order &order : battle->orders)
        QVERIFY2(order.type != QStringLiteral("Collision"), qPrintable(order.text()));
    QCOMPARE(lying.speed, 0.0);
    QCOMPARE(lying.trackSpeed, 0.0);
    QCOMPARE(leader->state(rest).speed, 0.0);
    // At least the distance kept under way, about 420 m.
    QVERIFY2(atRest >= kept,
             qPrintable(QStringLiteral("lies %1 m from the leader").arg(atRest * 1852.0)));
    if (third) {
        QCOMPARE(third->state(rest).speed, 0.0);
        QVERIFY2(
            thirdAtRest >= kept,
            qPrintable(QStringLiteral("the third lies %1 m astern").arg(thirdAtRest * 1852.0)));
    }
    // 1200 seconds after the restart the gap may still differ by up to three lengths, some 395 m,
    // since the follower has to close up from where it held back.
    if (restarts > 0) {
        // Following her again, back near the distance it kept.
        const MKinematicData last = follower->state(end);
        QFUZZY(last.speed, 10.0, 1.0);
        QFUZZY(battle.miles(last, leader->state(end)), kept, 3.0 * battleshipLength);
    }
}

// Guards the scaling by hull length against extreme values. One millimetre is about 5.4e-7
// nautical miles, so 25 knots become some 46 million lengths per hour in the planner's input.
void TestMAIChasing::tinyFollowerIsChased()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    // A millimetre hull: the library plans in ship lengths, and the collision look
    // ahead steps half a length at a time.
    MShip *leader = battle.place(mikasa, aitest::origin, 0.0, 10.0);
    MShip *follower = battle.place(
        asahi, battle.offset(aitest::origin, 0.0, -0.3), 0.0, 10.0,
        QStringLiteral("VesselType='Destroyer' Size='20' Length='0.001' Width='0.001' Speed='25'"));
    MAIs ais(battle.get(), nullptr, QStringLiteral("ais"));
    ais.init();
    ais.addChasing(follower, leader);
    const QDateTime end = aitest::start.addSecs(600);
    while (battle->currentTime() < end)
        battle->tick();
    // Fifty runs that gave it orders; the state stays a number.
    QVERIFY(battle->orders.size() >= 50);
    const MKinematicData s = follower->state(end);
    // Both NaN and infinity fail here. The speed must also be above zero, so the chaser is still
    // under way at the end.
    QVERIFY(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.course));
    QVERIFY(std::isfinite(s.speed) && s.speed > 0.0);
}

QTEST_GUILESS_MAIN(TestMAIChasing)
#include "tst_maichasing.moc"

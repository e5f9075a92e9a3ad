/*
 * Checks which ships of a battle are found to collide, now and in the near future. The tests build
 * small battles with known hulls, then compare MCollisions::detect() and MAICollisions with
 * hand-set tables, with a plain search over every pair of ships, or with the same question asked
 * while the battle clock stands elsewhere. Distances are in nautical miles and times in hours, so
 * metres are divided by 1852. Data-driven tests take their rows from the function of the same name
 * ending in _data, and the constants below give the expected figures for the default ship. The
 * last test leaves ships aside and checks the squared-distance comparison against a real square
 * root.
 */
#include "mernav/ai/maichasing.h"
#include "mernav/ai/maicollisions.h"
#include "mernav/ai/mais.h"
#include "mernav/ai/mcollisions.h"

#include "mernav/ai/aitest.h"
#include "testutils.h"

#include <QTest>

#include <cmath>

namespace {

// 131.7 m gives about 0.0711 nm. Many of the offsets in the tables lie just above or below this
// value or its double, so changing it can turn a near miss into a contact.
constexpr double length = 131.7 / 1852.0;
constexpr double beam = 23.2 / 1852.0;
// About 0.273 nm. The prediction test expects this radius in the evasion order.
constexpr double turnRadius = 43000.0 / (1852.0 * 85.0);
// 120 knots per hour; the prediction test expects it as the size of the evasion's speed change.
constexpr double acceleration = 18.0 / 3.0 * 20.0;
// About 0.0228 hours, or 82 seconds. With the step below at about 7.1 seconds, 11.5 steps fit in,
// so step 11 is the last that can still report a contact.
constexpr double lag = turnRadius / (18.0 * 2.0 / 3.0);
// Prediction steps: half a length at full speed.
constexpr double step = length / (2.0 * 18.0);

// Records what reaches the hull test without changing the answer, so a test can tell a pair
// dropped beforehand from one tested and found clear.
class CountingCollisions : public MCollisions
{
public:
    using MCollisions::MCollisions;
    // An override of the base class's virtual function, so detect() lands here for the pairs it
    // does not rule out earlier. It is const, which is why the list below must be mutable.
    bool overlaps(const MCollisionsData &data) const override
    {
        // Appended and not cleared between calls, so a count taken after several detect() calls
        // covers all of them.
        seen.append(data);
        return MCollisions::overlaps(data);
    }
    mutable QList<MCollisionsData> seen;
};

// Keeps both the order of the pairs and the order inside each pair. A comparison with an expected
// list therefore fails if "Mikasa+Asahi" comes back as "Asahi+Mikasa".
QStringList names(const QList<MCollisions::Pair> &pairs)
{
    QStringList list;
    for (const MCollisions::Pair &pair : pairs)
        list.append(pair.first->name() + QLatin1Char('+') + pair.second->name());
    return list;
}

QStringList names(const BattleObjects &objects)
{
    QStringList list;
    for (const BattleObject *object : objects)
        list.append(object->name());
    return list;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// of its own but is called to fill the table for the slot it is named after.
class TestMCollisions : public QObject
{
    Q_OBJECT

private slots:
    void isNamedCollisions();
    void detect_data();
    void detect();
    void passesChartMilesToTheHullTest();
    void detectsAtTheGivenInstant();
    void pairsFollowTheShipOrder();
    void findsWhatEveryPairFinds_data();
    void findsWhatEveryPairFinds();
    void candidatesFollowOrdersOfTheStep();
    void candidatesAreThePlacedShipsWithinReach();
    void prediction_data();
    void prediction();
    void lookAheadOfTheStepFindsWhatAFreshOneFinds_data();
    void lookAheadOfTheStepFindsWhatAFreshOneFinds();
    void evasionMakesBothPlannersStartAfresh();
    void extremeFollowersFinishThePrediction_data();
    void extremeFollowersFinishThePrediction();
    void reachByTheSquareAnswersAsTheRoot_data();
    void reachByTheSquareAnswersAsTheRoot();
};

void TestMCollisions::isNamedCollisions()
{
    // Declared before the battle, so it is destroyed after it and the battle lives wholly within
    // this environment. The other battle tests keep the same order.
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    // The parent deletes the collisions object. Being declared after the battle, it goes first, so
    // the collisions object never outlives the battle it points to.
    QObject parent;
    auto *collisions = new MCollisions(battle.get(), &parent);
    QCOMPARE(collisions->objectName(), QStringLiteral("collisions"));
    QCOMPARE(collisions->parent(), &parent);
    QCOMPARE(collisions->battle(), battle.get());
    QVERIFY(collisions->detect(aitest::start).isEmpty()); // no ships, nothing to find
}

void TestMCollisions::detect_data()
{
    QTest::addColumn<double>("east"); // of the second ship from the first, nautical miles
    QTest::addColumn<double>("north");
    QTest::addColumn<double>("course"); // of the second ship; the first heads north
    // Separates the two stages: 0 means that distance alone ruled the pair out, 1 that the exact
    // hull test had to decide.
    QTest::addColumn<int>("tested");    // pairs handed to the hull test
    QTest::addColumn<bool>("collide");

    // The limit for testing is the sum of both lengths, 0.1422 nm. The next row lies 0.0001 nm
    // beyond it.
    QTest::newRow("far apart") << 0.0 << 0.2 << 0.0 << 0 << false;
    QTest::newRow("just beyond both lengths") << 0.0 << 2.0 * length + 1e-4 << 0.0 << 0 << false;
    // Each offset alone is below 0.1422, but the distance is about 0.156. A check of the two axes
    // one by one would let this pair through.
    QTest::newRow("diagonal beyond both lengths") << 0.11 << 0.11 << 45.0 << 0 << false;
    // 0.1 is within both lengths, so the pair is tested, but it exceeds one length of 0.0711, so
    // ships in line do not touch. The following row, at 0.06, does.
    QTest::newRow("near, bow clear of stern") << 0.0 << 0.1 << 0.0 << 1 << false;
    QTest::newRow("bow into stern") << 0.0 << 0.06 << 0.0 << 1 << true;
    // Side by side the beam decides: 0.02 is more than 0.0125 and 0.01 is less.
    QTest::newRow("abreast, clear") << 0.02 << 0.0 << 0.0 << 1 << false;
    QTest::newRow("abreast, beams overlapping") << 0.01 << 0.0 << 0.0 << 1 << true;
    // The crossing hull reaches half a beam towards the first ship and the first ship half a
    // length towards it: 0.0063 + 0.0356 = 0.0418, just more than 0.04.
    QTest::newRow("crossing the bow") << 0.0 << 0.04 << 90.0 << 1 << true;
}

void TestMCollisions::detect()
{
    QFETCH(double, east);
    QFETCH(double, north);
    QFETCH(double, course);
    QFETCH(int, tested);
    QFETCH(bool, collide);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    battle.place(QStringLiteral("Mikasa"), aitest::origin, 0.0, 10.0);
    battle.place(QStringLiteral("Asahi"), battle.offset(aitest::origin, east, north), course, 10.0);
    CountingCollisions collisions(battle.get());
    const QList<MCollisions::Pair> pairs = collisions.detect(aitest::start);
    // Checked before the names, as an empty result alone would not show whether the pair was
    // skipped or tested.
    QCOMPARE(collisions.seen.size(), tested);
    QCOMPARE(names(pairs), collide ? QStringList{"Mikasa+Asahi"} : QStringList{});
}

// Checks units and the order of the ships. The two ships differ in position, course, length and
// width, so a swapped or unconverted field shows up.
void TestMCollisions::passesChartMilesToTheHullTest()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    const QPointF second = battle.offset(aitest::origin, 0.01, 0.05);
    battle.place(QStringLiteral("Mikasa"), aitest::origin, 10.0, 10.0);
    // A second class with its own length and width; with two equal hulls, mixing up length1 and
    // length2 would go unnoticed.
    battle.place(QStringLiteral("Asahi"), second, 20.0, 10.0,
                 QStringLiteral("VesselType='ArmoredCruiser' Size='31' Length='111.7' Width='18.9' "
                                "Speed='20'"));
    CountingCollisions collisions(battle.get());
    collisions.detect(aitest::start);
    // Must hold before the first record is read: the pair is about 0.051 nm apart, near enough to
    // reach the hull test.
    QCOMPARE(collisions.seen.size(), 1);
    const MCollisionsData &data = collisions.seen[0];
    // Miles per degree of longitude, at the one reference latitude of the map and not at each
    // ship's own.
    const double east = 60.0 * milesPerMinuteOfLongitude(battle->seaMap()->referenceLatitude());
    // A minute of latitude is as long as a minute of longitude on the equator, hence the latitude
    // 0 here.
    const double north = 60.0 * milesPerMinuteOfLongitude(0.0);
    QFUZZY(data.x1, aitest::origin.x() * east, 1e-9);
    QFUZZY(data.x2, second.x() * east, 1e-9);
    QFUZZY(data.y1, aitest::origin.y() * north, 1e-9);
    QFUZZY(data.y2, second.y() * north, 1e-9);
    QFUZZY(data.length1, length, 1e-12);
    QFUZZY(data.length2, 111.7 / 1852.0, 1e-12);
    QFUZZY(data.width1, beam, 1e-12);
    QFUZZY(data.width2, 18.9 / 1852.0, 1e-12);
    QFUZZY(data.course1, degreesToRadians(10.0), 1e-12);
    QFUZZY(data.course2, degreesToRadians(20.0), 1e-12);
}

void TestMCollisions::detectsAtTheGivenInstant()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    // Converging at right angles on the same point, one minute away for both.
    battle.place(QStringLiteral("Mikasa"), battle.offset(aitest::origin, 0.0, -0.2), 0.0, 12.0);
    // At 12 knots each ship covers 0.2 nm in 60 seconds, so both stand on the origin then. At the
    // start and after 120 seconds they are about 0.28 nm apart, beyond both lengths.
    battle.place(QStringLiteral("Asahi"), battle.offset(aitest::origin, -0.2, 0.0), 90.0, 12.0);
    MCollisions collisions(battle.get());
    QVERIFY(collisions.detect(aitest::start).isEmpty());
    QCOMPARE(names(collisions.detect(aitest::start.addSecs(60))), QStringList{"Mikasa+Asahi"});
    QVERIFY(collisions.detect(aitest::start.addSecs(120)).isEmpty());
}

void TestMCollisions::pairsFollowTheShipOrder()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    // The third ship lies across the bows of the other two.
    battle.place(QStringLiteral("Mikasa"), aitest::origin, 0.0, 10.0);
    // 0.015 is a little more than the beam of 0.0125, so Mikasa and Asahi are tested but do not
    // touch.
    battle.place(QStringLiteral("Asahi"), battle.offset(aitest::origin, 0.015, 0.0), 0.0, 10.0);
    // Heading east, Fuji spans about 0.036 nm to either side of her position and so covers Asahi's
    // line at 0.015 as well as Mikasa's.
    battle.place(QStringLiteral("Fuji"), battle.offset(aitest::origin, 0.0, 0.04), 90.0, 10.0);
    battle.place(QStringLiteral("Yashima"), battle.offset(aitest::origin, 0.0, 1.0), 0.0, 10.0);
    CountingCollisions collisions(battle.get());
    QCOMPARE(names(collisions.detect(aitest::start)), QStringList({"Mikasa+Fuji", "Asahi+Fuji"}));
    // The three tests are Mikasa with Asahi, Mikasa with Fuji and Asahi with Fuji; only the last
    // two are collisions.
    QCOMPARE(collisions.seen.size(), 3); // Yashima is never tested
}

void TestMCollisions::findsWhatEveryPairFinds_data()
{
    QTest::addColumn<int>("layout");     // 0: a grid, 1: columns steaming north
    QTest::addColumn<double>("spacing"); // nautical miles between neighbours
    // Keeps a row from passing merely because both searches found nothing; rows with 0 make no
    // such demand.
    QTest::addColumn<int>("minimum");    // pairs that must be found at least

    // Spacings about one length: some hulls touch, most only come near.
    QTest::newRow("grid, close") << 0 << 0.06 << 1;
    QTest::newRow("grid, wide") << 0 << 0.13 << 0;
    QTest::newRow("columns, close") << 1 << 0.05 << 1;
    QTest::newRow("columns, two cables") << 1 << 0.2 << 0;
}

// Compares detect() with a search over all 4005 pairs of 90 ships. Any shortcut in detect() must
// lose no pair, add none and keep the order.
void TestMCollisions::findsWhatEveryPairFinds()
{
    QFETCH(int, layout);
    QFETCH(double, spacing);
    QFETCH(int, minimum);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    // Hulls of three lengths, scattered a little so that they fall across cell edges.
    const QString classes[3] = {
        QStringLiteral("VesselType='Battleship' Length='131.7' Width='23.2' Speed='18'"),
        QStringLiteral("VesselType='Destroyer' Length='60' Width='6' Speed='30'"),
        QStringLiteral("VesselType='ArmoredCruiser' Length='250' Width='20' Speed='20'")};
    const int count = 90;
    for (int i = 0; i < count; ++i) {
        // At most 0.3 of the spacing and the same on every run, as it depends on the index alone.
        // In the grid it is added to east and taken from north.
        const double jitter = spacing * 0.3 * std::sin(i * 12.9898);
        // The grid is 10 ships wide and 9 deep. The columns stand one mile apart with 30 ships in
        // each, so only ships of the same column can meet.
        const double east = layout == 0 ? (i % 10) * spacing + jitter : (i % 3) * 1.0;
        const double north = layout == 0 ? (i / 10) * spacing - jitter : (i / 3) * spacing + jitter;
        const double course = layout == 0 ? (i * 37) % 360 : 0.0;
        battle.place(QStringLiteral("S%1").arg(i), battle.offset(aitest::origin, east, north),
                     course, 10.0, classes[(i * 7) % 3]);
    }
    MCollisions collisions(battle.get());
    for (const QDateTime &t : {aitest::start, aitest::start.addSecs(20)}) {
        // Every pair in the ships' order, as the hull test sees it.
        QStringList expected;
        // Collected in the ships' own order, which fixes the order of the expected names.
        const BattleObjects all = battle->ships()->collect(BattleObject::Ships);
        for (auto i = all.begin(); i != all.end(); ++i) {
            // Starting after i gives each pair once, with the earlier ship first, and never a ship
            // with itself.
            for (auto j = std::next(i); j != all.end(); ++j) {
                const MKinematicData a = (*i)->state(t);
                const MKinematicData b = (*j)->state(t);
                const QPointF pa = MAIChasingAlg::chartMiles(battle.get(), a.x, a.y);
                const QPointF pb = MAIChasingAlg::chartMiles(battle.get(), b.x, b.y);
                MCollisionsData data;
                data.x1 = pa.x();
                data.x2 = pb.x();
                data.y1 = pa.y();
                data.y2 = pb.y();
                data.length1 = (*i)->length();
                data.length2 = (*j)->length();
                data.width1 = (*i)->width();
                data.width2 = (*j)->width();
                data.course1 = a.course;
                data.course2 = b.course;
                // The free function is the yardstick here, so the expected list owes nothing to
                // how MCollisions picks its pairs.
                if (::collides(data))
                    expected.append((*i)->name() + QLatin1Char('+') + (*j)->name());
            }
        }
        QVERIFY2(expected.size() >= minimum, qPrintable(expected.join(QLatin1Char(' '))));
        // At the current time from the shared states, at any other instant afresh.
        QCOMPARE(names(collisions.detect(t)), expected);
        // Moved only after the first comparison. In the second round the clock still stands at the
        // start while t is 20 seconds later, so that round asks for another instant first and for
        // the current one afterwards.
        battle->setCurrentTime(t);
        QCOMPARE(names(collisions.detect(t)), expected);
    }
}

// An order given at the very instant already looked at must change the candidates for that
// instant.
void TestMCollisions::candidatesFollowOrdersOfTheStep()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    battle->info().runState = BattleInfo::Paused;
    MShip *follower = battle.place(QStringLiteral("Asahi"), aitest::origin, 0.0, 10.0);
    MShip *leader =
        battle.place(QStringLiteral("Mikasa"), battle.offset(aitest::origin, 0.0, 0.2), 0.0, 10.0);
    MShip *far =
        battle.place(QStringLiteral("Fuji"), battle.offset(aitest::origin, 3.0, 0.0), 0.0, 10.0);
    MAIs ais(battle.get());
    MAICollisions collisions(&ais, follower, leader);
    // This first call matters: it lets any result kept for the instant come into being before the
    // order, so the second call shows that it is renewed.
    QCOMPARE(names(collisions.candidates(aitest::start)), QStringList{"Mikasa"});
    // Moved next to the follower by an order of this very instant: a candidate at once.
    const QPointF near = battle.offset(aitest::origin, 0.1, 0.0);
    // The event is handed over as a unique_ptr and addresses its ship by name.
    ais.registerEvent(
        std::make_unique<MEventProgram>(
            MProgramFactory::createAtWith(near.x(), near.y(), 0.0, 10.0, battle.get()), far->name(),
            aitest::start),
        false, false);
    // Lets pending events run before the candidates are asked for again at the same time.
    QCoreApplication::processEvents();
    QCOMPARE(names(collisions.candidates(aitest::start)), QStringList({"Mikasa", "Fuji"}));
}

void TestMCollisions::candidatesAreThePlacedShipsWithinReach()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    // Reach: one lag at full speed, about 0.41 nm.
    MShip *follower = battle.place(QStringLiteral("Asahi"), aitest::origin, 0.0, 10.0);
    battle.place(QStringLiteral("Yashima"), battle.offset(aitest::origin, 0.3, 0.0), 0.0, 10.0);
    MShip *leader =
        battle.place(QStringLiteral("Mikasa"), battle.offset(aitest::origin, 0.0, 0.2), 0.0, 10.0);
    // 0.45 nm is just outside the reach of 0.41, so Fuji must be missing from the result.
    battle.place(QStringLiteral("Fuji"), battle.offset(aitest::origin, 0.0, -0.45), 0.0, 10.0);
    // Close, but still in the database: not on the chart.
    MShip *spare =
        aitest::Fixture::makeShip(QStringLiteral("Hatsuse"),
                                  QStringLiteral("VesselType='Battleship' Length='120' Speed='18'"))
            .release();
    // release() gives up the unique_ptr's hold before the ship joins the unused ones. The index is
    // rebuilt after that and before anything is looked up.
    battle->ships()->unusedShips()->insertChild(spare);
    battle->ships()->reindex();
    const QPointF near = battle.offset(aitest::origin, 0.05, 0.0);
    spare->setProgram(MProgramFactory::createAtWith(near.x(), near.y(), 0.0, 10.0, battle.get()),
                      aitest::start);

    MAIs ais(battle.get());
    MAICollisions collisions(&ais, follower, leader);
    // Yashima comes before Mikasa although she is farther off, 0.3 against 0.2 nm: the order is
    // that of placing, not of distance.
    QCOMPARE(names(collisions.candidates(aitest::start)), QStringList({"Yashima", "Mikasa"}));
    // All placed ships steer north at 10 knots and keep their distances, so being a candidate does
    // not yet mean a contact.
    QVERIFY(!collisions.predict(aitest::start));
    QVERIFY(!collisions.check());
}

void TestMCollisions::prediction_data()
{
    QTest::addColumn<double>("speed");    // of the follower, heading north
    QTest::addColumn<double>("ahead");    // where the other ship is, nautical miles
    QTest::addColumn<double>("course");   // of the other ship
    QTest::addColumn<double>("itsSpeed"); // of the other ship
    // The number of whole steps after the start at which the hulls are first seen to overlap. The
    // contact is reported at a step, not at the exact moment of touching.
    QTest::addColumn<int>("contactStep"); // -1: none within the lag
    QTest::addColumn<bool>("evades");
    QTest::addColumn<double>("turn"); // degrees

    // The angle from the keel line to a corner of the bow, about 10 degrees; the head-on row
    // expects a turn of this size.
    const double bowCorner = radiansToDegrees(std::atan2(beam, length));
    // 0.28 nm to close: within the lag at 14 kn, not at 9 kn.
    QTest::newRow("stopped ahead, reached after the lag")
        << 9.0 << 0.35 << 0.0 << 0.0 << -1 << false << 0.0;
    // 0.279 nm at 14 knots takes 10.08 steps, so step 11 is the first to see it, and 11 steps are
    // just within the lag. At 9 knots it would be step 16.
    QTest::newRow("stopped ahead, reached within the lag")
        << 14.0 << 0.35 << 0.0 << 0.0 << 11 << true << 0.0;
    QTest::newRow("touching now") << 10.0 << 0.05 << 0.0 << 0.0 << 0 << true << 0.0;
    // The speeds add up to 20 knots: 0.129 nm takes 3.26 steps, hence step 4.
    QTest::newRow("head-on") << 10.0 << 0.2 << 180.0 << 10.0 << 4 << true << bowCorner;
    // Overtaken from astern: the other ship must keep clear.
    QTest::newRow("coming up astern") << 5.0 << -0.1 << 0.0 << 15.0 << 2 << false << 0.0;
}

// predict() and check() are tested together: a contact may be found and still call for no order,
// as in the row with the ship coming up astern.
void TestMCollisions::prediction()
{
    QFETCH(double, speed);
    QFETCH(double, ahead);
    QFETCH(double, course);
    QFETCH(double, itsSpeed);
    QFETCH(int, contactStep);
    QFETCH(bool, evades);
    QFETCH(double, turn);
    testutils::IsolatedEnvironment env;
    const QDateTime t = aitest::start.addSecs(12);
    aitest::Fixture battle(t);
    MShip *leader =
        battle.place(QStringLiteral("Mikasa"), battle.offset(aitest::origin, 3.0, 0.0), 0.0, 10.0);
    MShip *follower = battle.place(QStringLiteral("Asahi"), aitest::origin, 0.0, speed);
    MShip *other = battle.place(QStringLiteral("Fuji"), battle.offset(aitest::origin, 0.0, ahead),
                                course, itsSpeed);
    MAIs ais(battle.get());
    MAICollisions collisions(&ais, follower, leader);

    // Where the contact must come, from the closing speed alone.
    const double gap = std::fabs(ahead) - length;
    // Two speeds add up only on opposite courses; otherwise their difference counts. For a ship
    // astern it is her speed less the follower's, 15 - 5 = 10 knots.
    const double closing =
        std::fabs(ahead > 0 ? speed + (course == 180.0 ? itsSpeed : -itsSpeed) : itsSpeed - speed);
    // Hulls that already overlap give step 0. Otherwise the contact falls within a step and the
    // next look finds it: for the ship astern 0.029 / 0.0198 is 1.46, so step 2.
    int expected = gap < 0 ? 0 : int(std::floor(gap / (closing * step))) + 1;
    if (expected * step > lag)
        expected = -1;
    QCOMPARE(expected, contactStep); // the table's own arithmetic

    const auto contact = collisions.predict(t);
    QCOMPARE(bool(contact), contactStep >= 0);
    // With -1 this lies before t, but it is then used neither for a contact nor for an order.
    const QDateTime when = addHours(t, contactStep * step);
    if (contact) {
        QCOMPARE(contact->ship, other);
        QCOMPARE(contact->time, when);
    }
    QCOMPARE(collisions.check(), evades);
    if (!evades) {
        // Without an evasion the battle must get no order at all, not even a "Clear".
        QCOMPARE(battle->orders.size(), 0);
        return;
    }
    // "Clear" comes first and the full stop second, both dated at the contact and not at t. The
    // order matters, as the checks below go by position.
    QCOMPARE(battle->orders.size(), 2);
    QCOMPARE(battle->orders[0].type, QStringLiteral("Clear"));
    QCOMPARE(battle->orders[0].date, when);
    const aitest::Order &order = battle->orders[1];
    QCOMPARE(order.object, QStringLiteral("Asahi"));
    QCOMPARE(order.date, when);
    QFUZZY(order.newSpeed, 0.0, 1e-12);
    QFUZZY(order.absA, acceleration, 1e-9);
    QFUZZY(order.turnAngle, turn, 1e-6);
    QFUZZY(order.turnRadius, turnRadius, 1e-9);
}

void TestMCollisions::lookAheadOfTheStepFindsWhatAFreshOneFinds_data()
{
    QTest::addColumn<double>("spacing"); // nautical miles between neighbours
    // Counted per watching ship, so two ships that find each other count as two.
    QTest::addColumn<int>("minimum");    // contacts that must be found at least

    QTest::newRow("close, on crossing courses") << 0.15 << 5;
    QTest::newRow("two cables") << 0.2 << 1;
    QTest::newRow("far apart") << 1.0 << 0;
}

// Asks 60 watches for contacts and candidates, first while the clock stands elsewhere and then
// with the clock at that instant. Both answers must agree in ship, time and order of candidates.
void TestMCollisions::lookAheadOfTheStepFindsWhatAFreshOneFinds()
{
    QFETCH(double, spacing);
    QFETCH(int, minimum);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    // Three classes, so three lags and steps; a ship in the database lies among them.
    const QString classes[3] = {
        QStringLiteral("VesselType='Battleship' Length='131.7' Width='23.2' Speed='18'"),
        QStringLiteral("VesselType='Destroyer' Length='60' Width='6' Speed='30'"),
        QStringLiteral("VesselType='ArmoredCruiser' Length='250' Width='20' Speed='20'")};
    std::vector<MShip *> ships;
    for (int i = 0; i < 60; ++i) {
        const QPointF at = battle.offset(aitest::origin, (i % 6) * spacing, (i / 6) * spacing);
        // Courses and speeds from 6 to 18 knots follow from the index, so the same contacts arise
        // on every run.
        ships.push_back(battle.place(QStringLiteral("S%1").arg(i), at, (i * 53) % 360,
                                     6.0 + (i % 5) * 3.0, classes[(i * 7) % 3]));
    }
    // Her watch stays in the list and she remains the leader of the watch before, so a ship off
    // the chart is asked about in both roles.
    battle->ships()->unusedShips()->insertChild(ships[7]);
    battle->ships()->reindex();
    MAIs ais(battle.get());
    std::vector<std::unique_ptr<MAICollisions>> watches;
    // Each ship follows the next one and the last follows the first, so every ship has a watch of
    // its own.
    for (std::size_t i = 0; i < ships.size(); ++i)
        watches.push_back(
            std::make_unique<MAICollisions>(&ais, ships[i], ships[(i + 1) % ships.size()]));
    // One line for each ship, contact or not. "-" stands for no contact, which the count further
    // down relies on.
    const auto contacts = [&](const QDateTime &t) {
        QStringList found;
        for (std::size_t i = 0; i < ships.size(); ++i) {
            const auto contact = watches[i]->predict(t);
            found.append(QStringLiteral("%1: %2 %3 | %4")
                             .arg(ships[i]->name(),
                                  contact ? contact->ship->name() : QStringLiteral("-"),
                                  contact ? contact->time.toString(Qt::ISODateWithMs) : QString(),
                                  names(watches[i]->candidates(t)).join(QLatin1Char(' '))));
        }
        return found;
    };
    for (const QDateTime &t : {aitest::start, aitest::start.addSecs(20)}) {
        // At an instant of its own, then with the clock there: from the shared states.
        battle->setCurrentTime(t.addSecs(-1));
        const QStringList fresh = contacts(t);
        // Lines holding ": - " have no contact, so the difference is the number of watches that
        // found one.
        QVERIFY2(fresh.size() - fresh.filter(QStringLiteral(": - ")).size() >= minimum,
                 qPrintable(fresh.join(QLatin1Char('\n'))));
        battle->setCurrentTime(t);
        QCOMPARE(contacts(t), fresh);
    }
}

// Runs the whole chasing step instead of MAICollisions alone: an evasion must leave neither set of
// tracks valid, as both were planned for a course the follower no longer keeps.
void TestMCollisions::evasionMakesBothPlannersStartAfresh()
{
    testutils::IsolatedEnvironment env;
    const QDateTime t = aitest::start.addSecs(12);
    aitest::Fixture battle(t);
    // The leader lies stopped just ahead; the follower comes on fast.
    MShip *leader =
        battle.place(QStringLiteral("Mikasa"), battle.offset(aitest::origin, 0.0, 0.12), 0.0, 0.0);
    // The gap is 0.12 - 0.071 = 0.049 nm and 16 knots close 0.032 in a step, so contact comes at
    // the second step, about 14 seconds after t.
    MShip *follower = battle.place(QStringLiteral("Asahi"), aitest::origin, 0.0, 16.0);
    MAIs ais(battle.get());
    MAIChasing *chasing = ais.addChasing(follower, leader);
    chasing->process();
    QVERIFY(!chasing->tracksPF()->ok());
    QVERIFY(!chasing->tracksCF()->ok());
    QCOMPARE(chasing->tracksPF()->state(), MAIChasingTracks::NoTargetTime);
    // A lower bound only, since other orders may come before the evasion; the checks below
    // therefore count from the end.
    QVERIFY(battle->orders.size() >= 2);
    // The evasion comes last: a full stop.
    const aitest::Order &last = battle->orders.last();
    QFUZZY(last.newSpeed, 0.0, 1e-12);
    QCOMPARE(battle->orders[battle->orders.size() - 2].type, QStringLiteral("Clear"));
    QVERIFY(last.date > t);
}

void TestMCollisions::extremeFollowersFinishThePrediction_data()
{
    QTest::addColumn<QString>("speed");  // the follower's top speed, as a ships file gives it
    QTest::addColumn<QString>("length"); // metres
    QTest::addColumn<double>("ahead");   // where a stopped ship lies, nautical miles
    QTest::addColumn<bool>("contact");   // touching now

    // Half a length at full speed between looks: millions of them over one lag.
    QTest::newRow("a million knots, touching") << "1e6"
                                               << "131.7" << 0.02 << true;
    QTest::newRow("a million knots, clear") << "1e6"
                                            << "131.7" << 2.0 << false;
    QTest::newRow("1e300 knots, touching") << "1e300"
                                           << "131.7" << 0.02 << true;
    QTest::newRow("1e300 knots, clear") << "1e300"
                                        << "131.7" << 2.0 << false;
    // The other ship keeps the default length and reaches 0.036 nm to either side, so a point 0.02
    // nm from her middle is inside her hull.
    QTest::newRow("a millimetre hull, touching") << "18"
                                                 << "0.001" << 0.02 << true;
    QTest::newRow("a millimetre hull, clear") << "18"
                                              << "0.001" << 2.0 << false;
    // A lag of 1e299 hours: the looks go as far as a date can.
    QTest::newRow("1e-300 knots, touching") << "1e-300"
                                            << "131.7" << 0.02 << true;
    QTest::newRow("1e-300 knots, clear") << "1e-300"
                                         << "131.7" << 2.0 << false;
}

// The point is that predict() returns at all with such speeds and lengths. A ship touching now
// must be reported at t itself, however short or long the step is.
void TestMCollisions::extremeFollowersFinishThePrediction()
{
    QFETCH(QString, speed);
    // This local text hides the constant of the same name, so the length in miles is out of reach
    // in this function.
    QFETCH(QString, length);
    QFETCH(double, ahead);
    QFETCH(bool, contact);
    testutils::IsolatedEnvironment env;
    const QDateTime t = aitest::start.addSecs(12);
    aitest::Fixture battle(t);
    MShip *leader =
        battle.place(QStringLiteral("Mikasa"), battle.offset(aitest::origin, 3.0, 0.0), 0.0, 10.0);
    MShip *follower = battle.place(
        QStringLiteral("Asahi"), aitest::origin, 0.0, 10.0,
        QStringLiteral("VesselType='Battleship' Size='62' Length='%1' Width='23.2' Speed='%2'")
            .arg(length, speed));
    MShip *other =
        battle.place(QStringLiteral("Fuji"), battle.offset(aitest::origin, 0.0, ahead), 0.0, 0.0);
    MAIs ais(battle.get());
    MAICollisions collisions(&ais, follower, leader);
    const auto found = collisions.predict(t);
    QCOMPARE(bool(found), contact);
    if (found) {
        QCOMPARE(found->ship, other);
        QCOMPARE(found->time, t);
    }
}

void TestMCollisions::reachByTheSquareAnswersAsTheRoot_data()
{
    QTest::addColumn<double>("reach");

    QTest::newRow("two battleships") << length;
    QTest::newRow("one mile") << 1.0;
    QTest::newRow("a third") << 1.0 / 3.0;
    QTest::newRow("vast") << 1e150;
    // The square overflows to infinity, yet a root of 1e150 is still within reach and an infinite
    // one is not.
    QTest::newRow("square beyond the doubles") << 1e200;
    // 1.5e-154 squared is 2.25e-308, just above the smallest normal double; the next row's square,
    // 1e-320, has lost most of its digits.
    QTest::newRow("square near the smallest normal") << 1.5e-154;
    QTest::newRow("square below the normals") << 1e-160;
    QTest::newRow("zero") << 0.0;
    // The square is 1, so comparing squares alone would accept 0, although its root 0 is not less
    // than -1.
    QTest::newRow("negative") << -1.0;
    QTest::newRow("infinite") << double(INFINITY);
    QTest::newRow("not a number") << double(NAN);
}

// within() must give the same answer as sqrt(squared) < reach for every double tried, including
// the last bits around the limit, where rounding of the square or the root could tip it.
void TestMCollisions::reachByTheSquareAnswersAsTheRoot()
{
    QFETCH(double, reach);
    const MAILookAheads::Reach by(reach);
    // Squares around the reach's own, a few roundings either way, and the odd ones.
    std::vector<double> squares = {0.0, 1e-320, 1.0, 1e300, INFINITY, NAN, -1.0};
    for (const double around : {reach * reach, reach * reach * (1.0 - 1e-9),
                                reach * reach * (1.0 + 1e-9), reach * reach * 0.5}) {
        double below = around;
        double above = around;
        for (int i = 0; i < 64; ++i) {
            // Walks 64 neighbouring doubles down and, in the next line, up from each starting
            // point, so no representable value near the limit is left out.
            squares.push_back(below = std::nextafter(below, -INFINITY));
            squares.push_back(above = std::nextafter(above, INFINITY));
        }
    }
    // A negative or NaN square has a NaN root, which is less than nothing, so within() must answer
    // false. On failure, 17 digits identify the exact double.
    for (const double squared : squares)
        QVERIFY2(by.within(squared) == (std::sqrt(squared) < reach),
                 qPrintable(QString::number(squared, 'g', 17)));
}

// Starts a QCoreApplication without a GUI, which the test handling pending events relies on. The
// moc output is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestMCollisions)
#include "tst_mcollisions.moc"

/*
 * Checks a single ship: the programs it accepts, the motion they give, the history it keeps, the
 * state it saves and restores, and the class numbers it refuses. A ship gets its class through
 * fromDom, from an XML element built out of attribute text. Where programs are needed, a test sets
 * up an isolated environment and a battle, creates programs for that battle through
 * MProgramFactory, hands them to the ship with a start time and reads state() at chosen instants.
 * Start times given to one ship must not run backwards. Such a ship is declared after its battle,
 * so it is destroyed before it.
 */
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/mprogramturnsimultaneous.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTest>

namespace {
// UTC keeps this instant the same whatever the local time zone of the machine that runs the tests.
const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);
// Given as x, y, width and height in degrees: longitude 129.5 to 130.0 and latitude 34.0 to 34.25.
// The start positions used below, such as 129.7 and 34.1, lie inside it.
const QRectF chart(129.5, 34.0, 0.5, 0.25);

// Both texts are pasted into the XML unescaped, so an apostrophe or ampersand in them would break
// the document. When fromDom refuses a class number its exception passes straight through to the
// caller, which the refusal tests rely on.
std::unique_ptr<MShip> makeShip(const QString &name, const QString &attributes)
{
    QDomDocument document;
    // Malformed XML here is a mistake in the test itself, so the whole run is aborted instead of
    // one check being marked as failed.
    if (!document.setContent(QStringLiteral("<Ship Name='%1' %2/>").arg(name, attributes)))
        qFatal("bad ship xml");
    // Held by a unique_ptr from the start, so the ship is freed when fromDom throws.
    auto ship = std::make_unique<MShip>();
    ship->fromDom(document.documentElement());
    return ship;
}

// The speeds ordered for this ship in the tests below go up to 16, under its limit of 18, so the
// limit does not come into their results.
std::unique_ptr<MShip> battleship(const QString &name = QStringLiteral("Mikasa"))
{
    return makeShip(name, QStringLiteral("VesselType='Battleship' Speed='18' Length='131.7'"));
}
} // namespace

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// is not a test: it fills the table for the slot of the same name, which then runs once for each
// row.
class TestMShip : public QObject
{
    Q_OBJECT

private slots:
    void withoutProgramAtRest();
    void programTimeCheck();
    void programsChainContinuously();
    void historyKeepsTenWithGlobalSerials();
    void motionDataFromClass();
    void iconNames_data();
    void iconNames();
    void stateRoundTrip();
    void stateErrors_data();
    void stateErrors();
    void classNumbersMustBePositive_data();
    void classNumbersMustBePositive();
    void positiveClassNumbersAccepted_data();
    void positiveClassNumbersAccepted();
};

// Having no program is a valid condition for state(), which answers with default kinematic data,
// but not for restOfProgram(), which has nothing to work on and throws.
void TestMShip::withoutProgramAtRest()
{
    const auto ship = battleship();
    QCOMPARE(ship->state(noon), MKinematicData());
    QVERIFY_THROWS_EXCEPTION(MInternalException, ship->restOfProgram(noon));
}

// The time of a new program is held against the current program, not the first one. With orders at
// 0 s and 60 s, one for 30 s is refused although it is later than the first.
void TestMShip::programTimeCheck()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    auto ship = battleship();
    ship->setProgram(MProgramFactory::createAtWith(129.7, 34.1, 0.0, 10.0, battle.get()), noon);
    const MProgram *first = ship->program();

    // The same instant is accepted; an earlier one is refused and changes nothing.
    ship->setProgram(MProgramFactory::createTurnAccelerate(battle.get(), degreesToRadians(90.0)),
                     noon.addSecs(60));
    const MProgram *second = ship->program();
    QVERIFY(second != first);
    std::unique_ptr<MProgram> early =
        MProgramFactory::createTurnAccelerate(battle.get(), degreesToRadians(-45.0));
    // The raw address is noted so that the end of the test can tell that the pointer still holds
    // this very program.
    const MProgram *earlyAddress = early.get();
    const QDateTime earlier = noon.addSecs(30);
    try {
        // std::move only permits a transfer. The program can stay with the caller after the throw
        // only if setProgram takes the pointer by reference and checks the time before it moves
        // from it.
        ship->setProgram(std::move(early), earlier);
        QFAIL("an earlier program was accepted");
    } catch (const MProgramTimeException &e) {
        QCOMPARE(e.message(), QStringLiteral("Error settin program with time '%1' after program "
                                             "with time '%2' for object 'Mikasa'")
                                  .arg(earlier.toString(), noon.addSecs(60).toString()));
    }
    QCOMPARE(ship->program(), second);
    QCOMPARE(ship->history().size(), std::size_t(2));
    // The refused program is still the caller's.
    QCOMPARE(early.get(), earlyAddress);
    // The time equals that of the current program, so the order goes in and the history grows from
    // 2 records to 3.
    ship->setProgram(MProgramFactory::createTurnAccelerate(battle.get()), noon.addSecs(60));
    QCOMPARE(ship->history().size(), std::size_t(3));
}

void TestMShip::programsChainContinuously()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    auto ship = battleship();
    ship->setProgram(
        MProgramFactory::createAtWith(129.7, 34.1, degreesToRadians(45.0), 12.0, battle.get()),
        noon);
    QDateTime t = noon;
    for (int i = 0; i < 6; ++i) {
        // Uneven steps of 97, 110, 123 s and so on put the six orders at 97, 207, 330, 466, 615
        // and 777 s after noon.
        t = t.addSecs(97 + 13 * i);
        // Must be read before the new order is set, since afterwards the ship answers for this
        // instant from the new program.
        const MKinematicData before = ship->state(t);
        // Course changes alternate between -40 and 70 degrees, starting with -40, and the speeds
        // rise from 6 to 16 in steps of 2, so each order differs from the one before.
        ship->setProgram(MProgramFactory::createTurnAccelerate(
                             battle.get(), degreesToRadians(i % 2 ? 70.0 : -40.0), 6.0 + 2 * i),
                         t);
        const MKinematicData after = ship->state(t);
        // A new order starts where the previous one brought the ship.
        QFUZZY(after.x, before.x, 1e-12);
        QFUZZY(after.y, before.y, 1e-12);
        QFUZZY(after.course, before.course, 1e-12);
        QFUZZY(after.speed, before.speed, 1e-12);
        QCOMPARE(ship->history().front().time, t);
        QFUZZY(ship->history().front().state.x, before.x, 1e-12);
    }
}

// Eleven orders, one more than the history holds, go to each of two ships in turn. This shows both
// the limit of ten and how serials are shared out between objects.
void TestMShip::historyKeepsTenWithGlobalSerials()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    auto a = battleship(QStringLiteral("A"));
    auto b = battleship(QStringLiteral("B"));
    for (int i = 0; i < 11; ++i) {
        const QDateTime t = noon.addSecs(10 * i);
        a->setProgram(MProgramFactory::createAt(129.7, 34.1, battle.get()), t);
        b->setProgram(MProgramFactory::createAt(129.8, 34.1, battle.get()), t);
    }
    QCOMPARE(a->history().size(), std::size_t(10));
    // Newest first; the first of eleven was pushed out.
    QCOMPARE(a->history().front().time, noon.addSecs(100));
    QCOMPARE(a->history().back().time, noon.addSecs(10));
    // One counter for every object: a's and b's records interleave.
    QCOMPARE(b->history().front().serial, a->history().front().serial + 1);
    // Two records of one ship lie 2 apart because the other ship takes the number between them:
    // were a's tenth record 19, b's tenth would be 20 and a's eleventh 21.
    QCOMPARE(a->history()[0].serial, a->history()[1].serial + 2);
    // A copy: the ship's own program may change, the record may not.
    QVERIFY(a->history().front().program);
    QVERIFY(a->history().front().program.get() != a->program());
}

// The motion data joins the state at the asked instant with limits that come from the ship's
// class.
void TestMShip::motionDataFromClass()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    auto ship = makeShip(QStringLiteral("Novik"),
                         QStringLiteral("VesselType='ProtectedCruiser' Size='12' Speed='25' "
                                        "TurnRadius='0.25'"));
    ship->setProgram(MProgramFactory::createAtWith(129.7, 34.1, 1.0, 8.0, battle.get()), noon);
    const MShipMotionData m = ship->motionData(noon.addSecs(30));
    QCOMPARE(m.state, ship->state(noon.addSecs(30)));
    QCOMPARE(m.minTurnRadius, 0.25);
    QCOMPARE(m.maxSpeed, 25.0);
    // Acceleration is derived from the top speed as speed / 3 * 20, so 25 gives about 166.67.
    QFUZZY(m.acceleration, 25.0 / 3.0 * 20.0, 1e-9);
    QCOMPARE(m.turnSpeedFactor, turnSpeedFactorForSize(12));
}

// Several vessel types share one picture, and the side is appended as a digit. A side of -1,
// meaning none, gives 0, so an unprotected cruiser without a side shows cruiser0.bmp.
void TestMShip::iconNames_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("icon");
    QTest::newRow("gunboat side 2") << "GunBoat" << 2 << "ship2.bmp";
    QTest::newRow("armoured cruiser") << "ArmoredCruiser" << 2 << "armoredcruiser2.bmp";
    QTest::newRow("coast defence") << "CoastDefenseBattleship" << 1 << "battleship1.bmp";
    QTest::newRow("unprotected, no side") << "UnprotectedCruiser" << -1 << "cruiser0.bmp";
    QTest::newRow("torpedo boat") << "TorpedoBoat" << 1 << "torpedoboat1.bmp";
}

void TestMShip::iconNames()
{
    QFETCH(QString, type);
    QFETCH(int, side);
    QFETCH(QString, icon);
    auto ship =
        makeShip(QStringLiteral("X"), QStringLiteral("VesselType='%1' Speed='10'").arg(type));
    ship->setSide(side);
    QCOMPARE(ship->iconName(), icon);
    // Without a class the picture is the plain ship.
    MShip bare;
    // Neither a class nor a side has been set here, so the name falls back to the plain ship with
    // digit 0.
    QCOMPARE(bare.iconName(), QStringLiteral("ship0.bmp"));
}

// Saves a ship in the middle of its second program, restores the state into a fresh ship of the
// same class and checks that both then move alike.
void TestMShip::stateRoundTrip()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    auto ship = battleship();
    ship->setSide(2);
    ship->setProgram(
        MProgramFactory::createAtWith(129.7125, 34.1, degreesToRadians(33.5), 11.0, battle.get()),
        noon);
    // The quarter second shows that the saved start time keeps its milliseconds.
    const QDateTime t0 = noon.addSecs(125).addMSecs(250);
    ship->setProgram(
        MProgramFactory::createTurnAccelerate(battle.get(), degreesToRadians(60.0), 15.0), t0);
    const MKinematicData atStart = ship->state(t0);

    QDomDocument document;
    const QDomElement state = ship->stateToDom(document);
    QCOMPARE(state.tagName(), QStringLiteral("State"));
    QCOMPARE(state.attribute(QStringLiteral("Side")), QStringLiteral("Japan"));
    const QDomElement program = state.firstChildElement(QStringLiteral("Program"));
    QCOMPARE(program.attribute(QStringLiteral("Type")), QStringLiteral("turn_accelerate"));
    // Course holds the heading at the moment the order began, not the 60 degrees that were
    // ordered. QString::number writes it with six significant digits, which limits how closely the
    // copy can follow.
    QCOMPARE(program.attribute(QStringLiteral("Course")),
             QString::number(radiansToDegrees(atStart.course)));
    QCOMPARE(MDomUtils::dateTime(state.firstChildElement(QStringLiteral("T0"))), t0);

    auto copy = battleship();
    // Only the state is read here. The class, with its speed limit, is not part of it, so the copy
    // has to be built as the same kind of ship first.
    copy->stateFromDom(state);
    QCOMPARE(copy->side(), 2);
    // The comparison is for equality, so the restored program must carry this flag and no other.
    QCOMPARE(copy->program()->flags(), int(MProgram::StateProgram));
    QCOMPARE(copy->program()->t0(), t0);
    // Past programs are not saved: the original has two records by now, the copy just the restored
    // one.
    QCOMPARE(copy->history().size(), std::size_t(1));
    // Position to the file form's precision, course to its six digits.
    for (int minutes : {0, 1, 4, 30}) {
        const QDateTime t = t0.addSecs(60 * minutes);
        const MKinematicData a = ship->state(t);
        const MKinematicData b = copy->state(t);
        QFUZZY(b.x, a.x, 1e-6);
        QFUZZY(b.y, a.y, 1e-6);
        QFUZZY(b.course, a.course, 1e-5);
        QFUZZY(b.speed, a.speed, 1e-9);
    }
}

void TestMShip::stateErrors_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no program") << "<State><T0 Y='1905' M='5' D='27' h='12' m='0'/></State>"
                                << "Element 'Program' does not exist";
    // The program lacks a position, a course and a speed as well, yet the missing T0 must be what
    // is reported.
    QTest::newRow("no T0") << "<State><Program Type='turn_accelerate'/></State>"
                           << "Element 'T0' does not exist";
    QTest::newRow("bad side")
        << "<State Side='France'><Program Type='turn_accelerate' X='E 129D 40M 0S' "
           "Y='N 34D 5M 0S' Course='0' Speed='5'/><T0 Y='1905' M='5' D='27' h='12' m='0'/></State>"
        << "Bad side: 'France'. Should be 'Russia' or 'Japan'";
    // The program is incomplete in this row too, so the message expected here also shows that the
    // side is reported ahead of it.
    QTest::newRow("side letter case is exact")
        << "<State Side='JAPAN'><Program Type='turn_accelerate'/><T0 Y='1905' M='5' D='27' "
           "h='12' m='0'/></State>"
        << "Bad side: 'JAPAN'. Should be 'Russia' or 'Japan'";
}

void TestMShip::stateErrors()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    auto ship = battleship();
    try {
        ship->stateFromDom(document.documentElement());
        QFAIL("state accepted");
    } catch (const MConfigException &e) {
        QCOMPARE(e.message(), expected);
    }
    // A state that is refused must not leave a half-restored program on the ship.
    QCOMPARE(ship->program(), nullptr);
}

void TestMShip::classNumbersMustBePositive_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("text");
    // Put in front of the Length and Width rows so that the speed is valid and only the second
    // attribute can be refused.
    const QString speed = QStringLiteral("Speed='18' ");
    // A negative zero once gave a NaN position with no error.
    QTest::newRow("speed -0") << "Speed='-0'"
                              << "Speed"
                              << "-0";
    QTest::newRow("speed 0") << "Speed='0'"
                             << "Speed"
                             << "0";
    QTest::newRow("speed negative") << "Speed='-12'"
                                    << "Speed"
                                    << "-12";
    QTest::newRow("length 0") << speed + "Length='0'"
                              << "Length"
                              << "0";
    QTest::newRow("length -1") << speed + "Length='-1'"
                               << "Length"
                               << "-1";
    // Zero in another spelling: the check must go by the parsed value, while the message repeats
    // the text as it was written.
    QTest::newRow("length 0.0e5") << speed + "Length='0.0e5'"
                                  << "Length"
                                  << "0.0e5";
    // Positive in metres, but nothing left in nautical miles.
    QTest::newRow("length lost in units") << speed + "Length='1e-321'"
                                          << "Length"
                                          << "1e-321";
    QTest::newRow("width 0") << speed + "Width='0'"
                             << "Width"
                             << "0";
    QTest::newRow("width -0") << speed + "Width='-0'"
                              << "Width"
                              << "-0";
}

void TestMShip::classNumbersMustBePositive()
{
    QFETCH(QString, attributes);
    QFETCH(QString, attribute);
    QFETCH(QString, text);
    // The ship is refused while fromDom reads it, before any program could use a zero or negative
    // number. The message names the attribute, its text and the ship.
    try {
        makeShip(QStringLiteral("Varyag"),
                 QStringLiteral("VesselType='ProtectedCruiser' ") + attributes);
        QFAIL("accepted");
    } catch (const MConfigException &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Attribute '%1' has not positive value '%2' in ship 'Varyag'")
                     .arg(attribute, text));
    }
}

void TestMShip::positiveClassNumbersAccepted_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("length"); // nautical miles
    QTest::addColumn<double>("width");
    // With only a speed given, the length falls back to 100 m and the width to 20 m. Dividing by
    // 1852 turns metres into nautical miles.
    QTest::newRow("defaults") << "Speed='23'" << 23.0 << 100.0 / 1852.0 << 20.0 / 1852.0;
    QTest::newRow("small") << "Speed='0.5' Length='1' Width='0.25'" << 0.5 << 1.0 / 1852.0
                           << 0.25 / 1852.0;
    QTest::newRow("exponents") << "Speed='2.3e1' Length='1.3e2' Width='1.6e1'" << 23.0
                               << 130.0 / 1852.0 << 16.0 / 1852.0;
}

void TestMShip::positiveClassNumbersAccepted()
{
    QFETCH(QString, attributes);
    QFETCH(double, speed);
    QFETCH(double, length);
    QFETCH(double, width);
    const auto ship = makeShip(QStringLiteral("Varyag"),
                               QStringLiteral("VesselType='ProtectedCruiser' ") + attributes);
    QCOMPARE(ship->maxSpeed(noon), speed);
    QCOMPARE(ship->length(), length);
    QCOMPARE(ship->width(), width);
    // The same rule as for the cruiser above: a speed of 23 gives about 153.33, and 0.5 gives
    // about 3.33.
    QFUZZY(ship->acceleration(noon), speed * 20.0 / 3.0, 1e-9);
}

// Runs under QCoreApplication, without a GUI. The .moc file is included below because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMShip)
#include "tst_mship.moc"

/*
 * Checks that a turn order for a ship comes out the same whichever way it is made: from an XML
 * element, from the attributes of a start tag, from plain values, or from an existing order
 * through readBack(). Table-driven slots feed one input to two of these routes and compare the
 * results, either field by field or through text that holds the bits of the doubles and sampled
 * points of the track. Other slots start an order on a known ship and compare the track with
 * hand-worked positions. init() makes a fresh environment and battle for each run, and the
 * programs refer to that battle, so they have to be gone before cleanup() frees it.
 */
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/mprogramturninsuccession.h"
#include "mernav/model/mprogramturnsimultaneous.h"
#include "mernav/model/mptastrategy.h"
#include "mernav/model/munits.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <typeinfo>

namespace {

// Covers x from 120 to 125 and y from 40 to 44. The expected tracks below use latitude 40, where
// this rectangle begins, to convert miles to degrees of longitude, so moving the rectangle means
// changing those numbers too.
const QRectF chartRect(120.0, 40.0, 5.0, 4.0);
// Miles divided by m0 * 60 give degrees of latitude in the expected values below; longitude needs
// a further division by the figure for latitude 40.
const double m0 = milesPerMinuteOfLongitude(0.0);

QDateTime at(int h, int m, int s)
{
    return QDateTime(QDate(1904, 8, 10), QTime(h, m, s), Qt::UTC);
}

// Takes the course in degrees and stores it in radians. Tests that need other limits change the
// returned copy, as unlimited() does.
MShipMotionData ship(double x, double y, double courseDegrees, double speed)
{
    MShipMotionData m;
    m.state = MKinematicData(x, y, degreesToRadians(courseDegrees), speed, speed, 0.0, 0.0);
    m.minTurnRadius = 0.3;
    m.maxSpeed = 18.0;
    m.acceleration = 60.0;
    m.turnSpeedFactor = 0.75;
    return m;
}

// The caller supplies the document, so it can keep it alive as long as it uses the returned root
// element. Malformed XML is a mistake in the test itself and ends the run through qFatal instead
// of counting as a factory error.
QDomElement parse(QDomDocument &document, const QString &xml)
{
    QString error;
    int line = 0, column = 0;
    if (!MDomUtils::setContent(document, xml.toUtf8(), &error, &line, &column))
        qFatal("bad test XML: %s", qPrintable(error));
    return document.documentElement();
}

// Every value a program read from a file holds, bit for bit, as text.
QString readValues(const MProgram &program)
{
    // Works on the bit pattern because a comparison of values would accept 0.0 for -0.0; here they
    // become "0" and "8000000000000000".
    const auto bits = [](double value) {
        return QString::number(std::bit_cast<quint64>(value), 16);
    };
    // The reference cast throws for a program of another class, but the static_cast to the
    // strategy class is unchecked, so this may only be given programs whose strategy is an
    // MPTAStrategyBiDir.
    const auto *law = static_cast<const MPTAStrategyBiDir *>(
        dynamic_cast<const MProgramTurnAccelerate &>(program).strategy());
    // The has... flags stand beside the values so that a value that was never given differs from
    // one given with the same number.
    return QStringList(
               {program.typeName(), QString::fromLatin1(typeid(program).name()),
                QString::number(program.hasX()), bits(program.x()), QString::number(program.hasY()),
                bits(program.y()), QString::number(program.hasCourse()), bits(program.course()),
                QString::number(program.hasSpeed()), bits(program.speed()), bits(law->turnAngle()),
                QString::number(law->hasTurnRadius()), bits(law->turnRadius()),
                QString::number(law->hasNewSpeed()), bits(law->newSpeed()),
                QString::number(law->hasAbsA()), bits(law->absA()), bits(law->chartLatitude())})
        .join(QLatin1Char(' '));
}

// The program fromAttributes reads from the element's start tag, or null.
std::unique_ptr<MProgram> fromStartTag(const QString &xml, Battle *battle)
{
    // Stops at the first start tag, while the reader still offers that tag's attributes. Testing
    // atEnd() first ends the loop when the text holds no element or is malformed.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    return MProgramFactory::fromAttributes(reader.attributes(), battle);
}

// Expects the lower-case name, as the comparison is case-sensitive. Any name other than the two
// group types, even an unknown one, yields the single-ship class.
const std::type_info &classOf(const QString &typeName)
{
    if (typeName == QLatin1String("turn_in_succession"))
        return typeid(MProgramTurnInSuccession);
    if (typeName == QLatin1String("turn_simultaneous"))
        return typeid(MProgramTurnSimultaneous);
    return typeid(MProgramTurnAccelerate);
}

// The numeric columns of the data tables hold plain doubles, so NaN marks a value that is not
// given, and given() turns it into an empty optional. NaN itself can therefore not be tested as an
// order's value through these tables.
const double none = std::numeric_limits<double>::quiet_NaN();

// Needs isnan because NaN compares unequal even to itself, so a test with == against the marker
// would never match.
std::optional<double> given(double value)
{
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// A ship whose limits leave every value of an order as it is.
MShipMotionData unlimited()
{
    MShipMotionData m = ship(121.0, 41.0, 30.0, 5.0);
    // The tables go down to a radius of 1e-300 and up to a speed of 1e300; a minimum radius of
    // zero and a top speed of 1e308 lie beyond both.
    m.minTurnRadius = 0.0;
    m.maxSpeed = 1e308;
    m.acceleration = 1e6;
    return m;
}

// Every value of a program to the last bit, then the track of a copy started on a
// ship: equal fingerprints move a ship the same. An error counts as the outcome.
QString fingerprint(const std::function<std::unique_ptr<MProgram>()> &make, const Battle *battle)
{
    // The program arrives as a function and not as an object, so that an error while making it is
    // raised inside the try block below. The text lives outside that block, which keeps whatever
    // was recorded before an error.
    QString text;
    // Hexadecimal: every bit, the sign of a zero included.
    const auto hex = [](double value) {
        // The longest result for a double, such as -0x1.fffffffffffffp+1023, has 24 characters, so
        // it fits with its terminating zero.
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%a", value);
        return QString::fromLatin1(buffer);
    };
    const auto add = [&](const char *name, double value) {
        text += QLatin1Char(' ') + QLatin1String(name) + QLatin1Char('=') + hex(value);
    };
    try {
        const std::unique_ptr<MProgram> made = make();
        const auto &program = dynamic_cast<const MProgramTurnAccelerate &>(*made);
        const auto &strategy = dynamic_cast<const MPTAStrategyBiDir &>(*program.strategy());
        text = QString::fromLatin1(typeid(program).name()) + QLatin1Char(' ') + program.typeName();
        // The battle is recorded only as a match or mismatch with the expected one, since a
        // pointer value would say nothing useful in a failure message.
        text += QString::asprintf(" started=%d flags=%d battle=%d given=%d%d%d%d%d%d%d",
                                  program.isStarted(), program.flags(), program.battle() == battle,
                                  program.hasX(), program.hasY(), program.hasCourse(),
                                  program.hasSpeed(), strategy.hasTurnRadius(),
                                  strategy.hasNewSpeed(), strategy.hasAbsA());
        add("x", program.x());
        add("y", program.y());
        add("course", program.course());
        add("speed", program.speed());
        add("latitude", strategy.chartLatitude());
        add("turnAngle", strategy.turnAngle());
        add("turnRadius", strategy.turnRadius());
        add("newSpeed", strategy.newSpeed());
        add("absA", strategy.absA());
        // Starting changes a program, and this one is only held as const, so a clone is started.
        // This also makes clone() part of what is compared.
        const std::unique_ptr<MProgram> copy = program.clone();
        copy->start(unlimited(), at(12, 0, 0));
        // Samples the start itself, the first second, a moment past the first minute, then half an
        // hour and two hours, so that differences early in the track and ones that build up slowly
        // both show.
        for (int seconds : {0, 1, 61, 1800, 7200}) {
            const MKinematicData s = copy->state(at(12, 0, 0).addSecs(seconds));
            text += QStringLiteral(" |");
            for (double v :
                 {s.x, s.y, s.course, s.speed, s.trackSpeed, s.acceleration, s.turnRadius})
                text += QLatin1Char(' ') + hex(v);
        }
    } catch (const MException &e) {
        // Two routes that fail with the same message give equal fingerprints, which is what the
        // row with an unknown type relies on. Exceptions of unrelated types, such as a failed
        // cast, are not turned into text.
        text += QStringLiteral(" <error> ") + e.text();
    } catch (const MathExc &e) {
        text += QStringLiteral(" <math error> ") + QString::fromLatin1(typeid(e).name());
    }
    return text;
}

} // namespace

// Qt Test runs the private slots. A slot whose name ends in _data fills the table for the slot of
// the same name, which then runs once per row, with init() before and cleanup() after each row.
class TestMProgramFactory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typeNames_data();
    void typeNames();
    void rejected_data();
    void rejected();
    void onlyTypeKeepsCourseAndSpeed();
    void readsInitialValues();
    void toDomWritesGivenValues_data();
    void toDomWritesGivenValues();
    void createThirtyDegrees();
    void createAt_data();
    void createAt();
    void groupTypesKeepTheirClass_data();
    void groupTypesKeepTheirClass();
    void unstartedProgramsKeepTheirMeaningInXml();
    void startTagReadsAsTheElement_data();
    void startTagReadsAsTheElement();
    void numbersReadAsQtReadsThem_data();
    void numbersReadAsQtReadsThem();
    void createIsTheElementReadBack_data();
    void createIsTheElementReadBack();
    void readBackIsTheElementReadBack_data();
    void readBackIsTheElementReadBack();

private:
    // Declared before the battle so that, should the members be destroyed without cleanup(), the
    // battle still goes first.
    std::unique_ptr<testutils::IsolatedEnvironment> environment;
    std::unique_ptr<Battle> battle;
};

void TestMProgramFactory::init()
{
    // The environment has to be in place before the battle is made, so that the battle is created
    // inside it.
    environment = std::make_unique<testutils::IsolatedEnvironment>();
    battle = testutils::makeBattle(chartRect, at(12, 0, 0));
}

void TestMProgramFactory::cleanup()
{
    // Reverse order of init(): the battle goes while its environment still exists.
    battle.reset();
    environment.reset();
}

void TestMProgramFactory::typeNames_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");
    // The tables pair a spelling in the XML with the name the program must report, which is lower
    // case whatever the input was.
    QTest::newRow("single ship") << "turn_accelerate"
                                 << "turn_accelerate";
    QTest::newRow("capital initials") << "Turn_Accelerate"
                                      << "turn_accelerate";
    QTest::newRow("in succession, upper case") << "TURN_IN_SUCCESSION"
                                               << "turn_in_succession";
    QTest::newRow("simultaneous") << "Turn_Simultaneous"
                                  << "turn_simultaneous";
}

void TestMProgramFactory::typeNames()
{
    QFETCH(QString, type);
    QFETCH(QString, expected);
    QDomDocument document;
    const QDomElement element =
        parse(document, QStringLiteral("<Program Type=\"%1\" TurnAngle=\"45\"/>").arg(type));
    const std::unique_ptr<MProgram> program = MProgramFactory::fromDom(element, battle.get());
    QCOMPARE(program->typeName(), expected);
    // typeid compares the exact class. A dynamic_cast to MProgramTurnAccelerate would not do,
    // because the cast further down succeeds for the group types as well.
    QVERIFY(typeid(*program) == classOf(expected));
    QCOMPARE(program->battle(), battle.get());
    QVERIFY(!program->isStarted());
    const auto *strategy = dynamic_cast<const MPTAStrategyBiDir *>(
        dynamic_cast<MProgramTurnAccelerate &>(*program).strategy());
    QVERIFY(strategy);
    QCOMPARE(strategy->turnAngle(), degreesToRadians(45.0));
    // Attributes missing from the element must stay marked as not given instead of turning into
    // zeros, since a new speed of zero is an order in its own right.
    QVERIFY(!strategy->hasNewSpeed() && !strategy->hasTurnRadius() && !strategy->hasAbsA());
}

void TestMProgramFactory::rejected_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("message");
    // Tag names are case-sensitive, unlike the values of Type, which typeNames() reads in any
    // mixture of cases.
    QTest::newRow("lower-case tag") << "<program Type=\"turn_accelerate\"/>"
                                    << "Element is not 'Program' but 'program'";
    QTest::newRow("other tag") << "<State Type=\"turn_accelerate\"/>"
                               << "Element is not 'Program' but 'State'";
    QTest::newRow("unknown type") << "<Program Type=\"turn\"/>"
                                  << "Invalid Type: 'turn'";
    QTest::newRow("empty type") << "<Program Type=\"\"/>"
                                << "Invalid Type: ''";
    QTest::newRow("no type") << "<Program TurnAngle=\"1\"/>"
                             << "Attribute 'Type' does not exist in element "
                                "'<Program TurnAngle=\"1\"/>'";
    // The message quotes the element as written out again and not the input text: NewSpeed comes
    // before Type there, although the input has them the other way round.
    QTest::newRow("bad number") << "<Program Type=\"turn_accelerate\" NewSpeed=\"fast\"/>"
                                << "Attribute 'NewSpeed' has not double value 'fast' in element "
                                   "'<Program NewSpeed=\"fast\" Type=\"turn_accelerate\"/>'";
    // Text that names a NaN must be refused with the same message as text that is no number at
    // all, so that no NaN gets into an order.
    QTest::newRow("not a number") << "<Program Type=\"turn_accelerate\" TurnRadius=\"nan\"/>"
                                  << "Attribute 'TurnRadius' has not double value 'nan' in element "
                                     "'<Program TurnRadius=\"nan\" Type=\"turn_accelerate\"/>'";
    // Coordinates fail in their own parser, whose message names the hemisphere letters that the
    // axis allows and does not quote the element.
    QTest::newRow("X is a longitude") << "<Program Type=\"turn_accelerate\" X=\"N 10D\"/>"
                                      << "Unknown hemisphere 'N'. 'E' or 'W' expected in 'N 10D'";
    QTest::newRow("Y is a latitude") << "<Program Type=\"turn_accelerate\" Y=\"E 10D\"/>"
                                     << "Unknown hemisphere 'E'. 'N' or 'S' expected in 'E 10D'";
}

void TestMProgramFactory::rejected()
{
    QFETCH(QString, xml);
    QFETCH(QString, message);
    QDomDocument document;
    const QDomElement element = parse(document, xml);
    try {
        MProgramFactory::fromDom(element, battle.get());
        // Reached only if nothing was thrown. QFAIL records the failure and returns, so it does
        // not end up in the handler below.
        QFAIL("no error");
    } catch (const MConfigException &e) {
        QCOMPARE(e.text(), message);
    }
}

// The only required attribute is the type; the ship then goes straight on.
void TestMProgramFactory::onlyTypeKeepsCourseAndSpeed()
{
    QDomDocument document;
    const std::unique_ptr<MProgram> program = MProgramFactory::fromDom(
        parse(document, QStringLiteral("<Program Type=\"turn_accelerate\"/>")), battle.get());
    QVERIFY(!program->hasX() && !program->hasY() && !program->hasCourse() && !program->hasSpeed());
    program->start(ship(121.0, 41.0, 90.0, 10.0), at(12, 0, 0));

    const MKinematicData s = program->state(at(13, 0, 0));
    // An hour at 10 kn is 10 miles. Dividing by m0 * 60 gives degrees, and the second division
    // stretches them for latitude 40, where the chart begins, not for the ship's own latitude of
    // 41.
    QFUZZY(s.x, 121.0 + 10.0 / (m0 * 60.0) / milesPerMinuteOfLongitude(40.0), 1e-13);
    QFUZZY(s.y, 41.0, 1e-13);
    QFUZZY(s.course, degreesToRadians(90.0), 1e-13);
    QCOMPARE(s.speed, 10.0);
    QCOMPARE(s.turnRadius, 0.0);
}

// The initial values a ship's State element carries take precedence over the ship.
void TestMProgramFactory::readsInitialValues()
{
    QDomDocument document;
    const std::unique_ptr<MProgram> program = MProgramFactory::fromDom(
        parse(document, QStringLiteral("<Program Type=\"turn_accelerate\" X=\"E 120D 30M 0S\" "
                                       "Y=\"N 41D 15M\" Course=\"45\" Speed=\"8\"/>")),
        battle.get());
    QVERIFY(program->hasX() && program->hasY() && program->hasCourse() && program->hasSpeed());
    // 120 degrees 30 minutes is 120.5, and 41 degrees 15 minutes is 41.25. The latitude leaves out
    // its seconds, which the parser must accept.
    QFUZZY(program->x(), 120.5, 1e-12);
    QFUZZY(program->y(), 41.25, 1e-12);
    // The last factor is 1/180. Spelling out the conversion with PI_APPROX pins down which value
    // of pi the reader uses.
    QCOMPARE(program->course(), 45.0 * PI_APPROX * 0.005555555555555556);
    QCOMPARE(program->speed(), 8.0);

    // The ship differs from the order in position, course and speed, so any value wrongly taken
    // from the ship shows up in the state at the start.
    program->start(ship(124.0, 43.0, 270.0, 15.0), at(12, 0, 0));
    const MKinematicData s = program->state(at(12, 0, 0));
    QFUZZY(s.x, 120.5, 1e-12);
    QFUZZY(s.y, 41.25, 1e-12);
    QFUZZY(s.course, degreesToRadians(45.0), 1e-13);
    QCOMPARE(s.speed, 8.0);
    // No turn and no new speed: 8 kn north-east for half an hour (the rotation uses
    // the approximate pi, hence the looser tolerance).
    QFUZZY(program->state(at(12, 30, 0)).y,
           41.25 + 4.0 * std::cos(degreesToRadians(45.0)) / (m0 * 60.0), 1e-10);
}

void TestMProgramFactory::toDomWritesGivenValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("turnAngle"); // radians, NaN: not given
    QTest::addColumn<double>("newSpeed");
    QTest::addColumn<double>("absA");
    QTest::addColumn<double>("turnRadius");
    QTest::addColumn<QStringList>("attributes"); // name=value, Type first
    // Hides the constant of the same name at the top of the file; both are NaN and mean that the
    // value is not given.
    const double none = std::nan("");
    QTest::newRow("type only") << "turn_accelerate" << none << none << none << none
                               << QStringList{"Type=turn_accelerate"};
    // Only the angle changes its unit on the way out, from radians to degrees, and it keeps its
    // sign. The other three are written as they are, each with 13 significant digits.
    QTest::newRow("all four") << "turn_simultaneous" << -degreesToRadians(90.0) << 8.0 << 30.0
                              << 0.25
                              << QStringList{
                                     "Type=turn_simultaneous", "TurnAngle=-9.000000000000e+01",
                                     "NewSpeed=8.000000000000e+00", "AbsA=3.000000000000e+01",
                                     "TurnRadius=2.500000000000e-01"};
    // A speed of zero counts as given and has to be written, while the three absent values must
    // leave no attribute behind.
    QTest::newRow("speed only") << "turn_in_succession" << none << 0.0 << none << none
                                << QStringList{"Type=turn_in_succession",
                                               "NewSpeed=0.000000000000e+00"};
}

void TestMProgramFactory::toDomWritesGivenValues()
{
    QFETCH(QString, type);
    QFETCH(double, turnAngle);
    QFETCH(double, newSpeed);
    QFETCH(double, absA);
    QFETCH(double, turnRadius);
    QFETCH(QStringList, attributes);
    const auto given = [](double v) { return std::isnan(v) ? std::nullopt : std::optional(v); };

    QDomDocument document;
    const QDomElement element = MProgramFactory::toDom(
        document, type, given(turnAngle), given(newSpeed), given(absA), given(turnRadius));
    QCOMPARE(element.tagName(), QStringLiteral("Program"));
    // The loop below only looks up the expected names, so the count is what catches an extra
    // attribute.
    QCOMPARE(element.attributes().count(), attributes.size());
    for (const QString &pair : attributes) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        // The default text matches none of the expected values, so a missing attribute fails here
        // and is recognisable in the message.
        QCOMPARE(element.attribute(name, QStringLiteral("<absent>")),
                 pair.section(QLatin1Char('='), 1));
    }
}

void TestMProgramFactory::createThirtyDegrees()
{
    // This is 30 degrees with pi taken as 3.1415926535, as six times the number shows. Converting
    // it back with the full value of pi would write 2.999999999914e+01 instead of the text
    // expected here.
    const double angle = 0.5235987755833333;
    QDomDocument document;
    QCOMPARE(MProgramFactory::toDom(document, QStringLiteral("turn_accelerate"), angle)
                 .attribute(QStringLiteral("TurnAngle")),
             QStringLiteral("3.000000000000e+01"));

    const std::unique_ptr<MProgram> program = MProgramFactory::create(
        QStringLiteral("turn_accelerate"), battle.get(), angle, 8.0, 30.0, 0.4);
    QVERIFY(!program->isStarted());
    QCOMPARE(program->battle(), battle.get());
    const MProgramInfo info = dynamic_cast<MProgramTurnAccelerate &>(*program).info();
    // create() gives the angle that reading its written form would give, and that form has 13
    // significant digits. Rounding to 13 digits shifts a value by at most 5e-13 of its size, hence
    // the tolerance.
    QVERIFY2(std::fabs(info.turnAngle - angle) <= 5e-13 * angle,
             qPrintable(QString::number(info.turnAngle, 'g', 17)));
    QCOMPARE(info.newSpeed, 8.0);
    QCOMPARE(info.turnRadius, 0.4);
}

void TestMProgramFactory::createAt_data()
{
    QTest::addColumn<bool>("withCourseAndSpeed");
    QTest::addColumn<double>("expectedCourse"); // degrees
    QTest::addColumn<double>("expectedSpeed");
    // The ship steams at 9 kn on course 30.
    QTest::newRow("position only") << false << 30.0 << 9.0;
    QTest::newRow("position, course and speed") << true << 200.0 << 6.0;
}

void TestMProgramFactory::createAt()
{
    QFETCH(bool, withCourseAndSpeed);
    QFETCH(double, expectedCourse);
    QFETCH(double, expectedSpeed);

    // createAt() sets only the position, so the course and speed must come from the ship.
    // createAtWith() sets all four, and the ship's 30 degrees and 9 kn must have no effect.
    const std::unique_ptr<MProgramTurnAccelerate> program =
        withCourseAndSpeed
            ? MProgramFactory::createAtWith(121.5, 41.5, degreesToRadians(200.0), 6.0, battle.get())
            : MProgramFactory::createAt(121.5, 41.5, battle.get());
    QCOMPARE(program->typeName(), QStringLiteral("turn_accelerate"));
    QCOMPARE(program->battle(), battle.get());
    QVERIFY(!program->isStarted());
    program->start(ship(121.0, 41.0, 30.0, 9.0), at(12, 0, 0));

    const MKinematicData s0 = program->state(at(12, 0, 0));
    // The track begins at the order's position and not at the ship's, which is 121, 41.
    QCOMPARE(s0.x, 121.5);
    QCOMPARE(s0.y, 41.5);
    QFUZZY(s0.course, degreesToRadians(expectedCourse), 1e-13);
    QCOMPARE(s0.speed, expectedSpeed);

    // Straight on: after half an hour, half the speed in miles along the course.
    const MKinematicData s = program->state(at(12, 30, 0));
    const double c = degreesToRadians(expectedCourse);
    // For the first row the run is 4.5 miles on course 30: about 3.90 north and 2.25 east. For the
    // second it is 3 miles on course 200: about 2.82 south and 1.03 west.
    QFUZZY((s.y - 41.5) * m0 * 60.0, expectedSpeed * 0.5 * std::cos(c), 1e-9);
    QFUZZY((s.x - 121.5) * m0 * 60.0 * milesPerMinuteOfLongitude(40.0),
           expectedSpeed * 0.5 * std::sin(c), 1e-9);
    QFUZZY(s.course, c, 1e-13);
    QCOMPARE(s.speed, expectedSpeed);
}

void TestMProgramFactory::groupTypesKeepTheirClass_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("single ship") << "turn_accelerate";
    QTest::newRow("in succession") << "turn_in_succession";
    QTest::newRow("simultaneous") << "turn_simultaneous";
}

void TestMProgramFactory::groupTypesKeepTheirClass()
{
    QFETCH(QString, type);
    const std::type_info &expected = classOf(type);
    const double angle = degreesToRadians(90.0);

    // Each class is made both by its own function and, further down, by create() with the type's
    // name; both routes must agree on the class.
    std::unique_ptr<MProgram> made;
    if (type == QLatin1String("turn_in_succession"))
        made = MProgramFactory::createTurnInSuccession(battle.get(), angle, 12.0, 30.0, 0.5);
    else if (type == QLatin1String("turn_simultaneous"))
        made = MProgramFactory::createTurnSimultaneous(battle.get(), angle, 12.0, 30.0, 0.5);
    else
        made = MProgramFactory::createTurnAccelerate(battle.get(), angle, 12.0, 30.0, 0.5);
    QVERIFY(typeid(*made) == expected);
    QVERIFY(typeid(*MProgramFactory::create(type, battle.get(), angle)) == expected);

    // The flag is set only so that the clone can be checked for it; a copy without it would fail
    // below.
    made->setFlags(MProgram::FromGroup);
    made->start(ship(121.0, 41.0, 0.0, 10.0), at(12, 0, 0));

    const std::unique_ptr<MProgram> copy = made->clone();
    QVERIFY(typeid(*copy) == expected);
    QCOMPARE(copy->flags(), int(MProgram::FromGroup));
    QCOMPARE(copy->state(at(12, 1, 0)), made->state(at(12, 1, 0)));

    const std::unique_ptr<MProgram> rest = made->restOfProgram(at(12, 0, 30));
    QVERIFY(typeid(*rest) == expected);
    QCOMPARE(rest->typeName(), type);
    // A 90 degree arc of radius 0.5 is about 0.785 long, while half a minute at 10 to 12 kn covers
    // at most 0.1 miles. Part of the turn must therefore be left, but less than the whole.
    const double left = dynamic_cast<MProgramTurnAccelerate &>(*rest).info().turnAngle;
    QVERIFY2(left > 0.0 && left < angle, qPrintable(QString::number(left)));

    QDomDocument document;
    const QDomElement element = made->toDom(document);
    QCOMPARE(element.attribute(QStringLiteral("Type")), type);
    QVERIFY(typeid(*MProgramFactory::fromDom(element, battle.get())) == expected);
}

void TestMProgramFactory::unstartedProgramsKeepTheirMeaningInXml()
{
    // A pending order written and read back must be the same order once started.
    QDomDocument document;
    const auto keep = MProgramFactory::createTurnAccelerate(battle.get(), degreesToRadians(20.0));
    const QDomElement keepElement = keep->toDom(document);
    // An order that gives no speed must not write one. A zero written in its place would be read
    // back as an order to stop.
    QVERIFY(!keepElement.hasAttribute(QStringLiteral("NewSpeed")));
    const auto keepBack = MProgramFactory::fromDom(keepElement, battle.get());
    keepBack->start(ship(121.0, 41.0, 30.0, 9.0), at(12, 0, 0));
    QCOMPARE(keepBack->state(at(12, 30, 0)).speed, 9.0); // not stopped

    const auto placed =
        MProgramFactory::createAtWith(121.5, 41.5, degreesToRadians(200.0), 6.0, battle.get());
    const auto placedBack = MProgramFactory::fromDom(placed->toDom(document), battle.get());
    placedBack->start(ship(121.0, 41.0, 30.0, 9.0), at(12, 0, 0));
    const MKinematicData s = placedBack->state(at(12, 0, 0));
    // The position and course have been through their text form in the element, so they are
    // compared more loosely than values handed over directly.
    QFUZZY(s.x, 121.5, 1e-8);
    QFUZZY(s.y, 41.5, 1e-8);
    QFUZZY(s.course, degreesToRadians(200.0), 1e-6);
    QCOMPARE(s.speed, 6.0);

    // Once started, the element holds the four numbers and no initial values.
    placedBack->start(ship(121.0, 41.0, 30.0, 9.0), at(12, 0, 0));
    const QDomElement started = placedBack->toDom(document);
    for (const char *name : {"NewSpeed", "AbsA", "TurnRadius", "TurnAngle"})
        QVERIFY(started.hasAttribute(QString::fromLatin1(name)));
    for (const char *name : {"X", "Y", "Course", "Speed"})
        QVERIFY(!started.hasAttribute(QString::fromLatin1(name)));
}

// The events reader reads an order from its start tag: what it reads must be what the
// element gives, and where the element's reading fails, it must leave that to it.
void TestMProgramFactory::startTagReadsAsTheElement_data()
{
    // A row marked false expects a null program from the start tag, which tells the caller to read
    // the full element. Some of these texts are valid numbers, such as +5, and the element's
    // reader settles whether they are errors.
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("fromTag"); // read from the tag rather than left to the element
    const auto row = [](const char *name, const char *xml, bool fromTag) {
        QTest::newRow(name) << QString::fromUtf8(xml) << fromTag;
    };
    row("saved order",
        "<Program Type='turn_accelerate' TurnAngle='-3.000000000000e+01' "
        "NewSpeed='1.200000000000e+01'/>",
        true);
    row("executed order",
        "<Program AbsA='1.400000000000e+02' NewSpeed='9.800957335938e+00' "
        "TurnAngle='0.000000000000e+00' TurnRadius='2.731546182188e-01' "
        "Type='turn_accelerate'/>",
        true);
    // The course lies beyond a full circle and the speed is negative. The tag's reader must take
    // both and end up with the same bits as the element's reader.
    row("initial values",
        "<Program Type='turn_accelerate' X='E 120D 30M 0S' Y='S 1D 15M' "
        "Course='405' Speed='-8' TurnAngle='0'/>",
        true);
    row("group types in capitals", "<Program Type='TURN_IN_SUCCESSION' TurnAngle='90'/>", true);
    row("simultaneous", "<Program Type='Turn_Simultaneous' AbsA='0'/>", true);
    row("other attributes", "<Program Type='turn_accelerate' Note='x' TurnAngle='1.5'/>", true);
    row("signed zero", "<Program Type='turn_accelerate' TurnAngle='-0.0'/>", false);
    row("plus sign", "<Program Type='turn_accelerate' NewSpeed='+5'/>", false);
    row("spaces", "<Program Type='turn_accelerate' AbsA=' 5 '/>", false);
    // U+017F is equal to s under case folding, but converting to lower case leaves it unchanged. A
    // case-insensitive comparison would take this for turn_simultaneous, while a lower-cased name
    // does not match.
    row("long s folds but does not lower", "<Program Type='turn_\u017fimultaneous'/>", false);
    row("no type", "<Program TurnAngle='1'/>", false);
    row("unknown type", "<Program Type='turn'/>", false);
    row("not a number", "<Program Type='turn_accelerate' TurnRadius='nan'/>", false);
    row("overflow", "<Program Type='turn_accelerate' NewSpeed='1e400'/>", false);
    row("underflow", "<Program Type='turn_accelerate' NewSpeed='1e-400'/>", false);
    row("bad longitude", "<Program Type='turn_accelerate' X='N 10D'/>", false);
    // The bad longitude comes together with a number that the quick reader leaves to Qt. The
    // result must be null and not an exception about X, which this slot would not catch.
    row("bad coordinate after a number Qt must read",
        "<Program Type='turn_accelerate' X='Q' Course='+1'/>", false);
}

void TestMProgramFactory::startTagReadsAsTheElement()
{
    QFETCH(QString, xml);
    QFETCH(bool, fromTag);
    const std::unique_ptr<MProgram> fast = fromStartTag(xml, battle.get());
    QCOMPARE(bool(fast), fromTag);
    // For a row left to the element, returning null is all that is asked; whether the element can
    // then be read is covered by other slots.
    if (!fast)
        return;
    QDomDocument document;
    const std::unique_ptr<MProgram> read =
        MProgramFactory::fromDom(parse(document, xml), battle.get());
    QCOMPARE(fast->battle(), battle.get());
    QCOMPARE(readValues(*fast), readValues(*read));
    QDomDocument written;
    QCOMPARE(MDomUtils::toString(fast->toDom(written), -1),
             MDomUtils::toString(read->toDom(written), -1));
}

// Every number is the double QString::toDouble gives for its text, or an error where
// that one fails or is not finite; the quick reading of the plain forms changes nothing.
void TestMProgramFactory::numbersReadAsQtReadsThem_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"12",
                             "1.200000000000e+01",
                             "9.800957335938e+00",
                             "2.731546182188e-01",
                             "0",
                             "0.0",
                             "0.000000000000e+00",
                             "-0",
                             "-0.0",
                             "-0.000000000000e+00",
                             "0e5",
                             "-7.5",
                             "1.7976931348623157e308",
                             "4.9406564584124654e-324",
                             "1e-400",
                             "1e400",
                             "+1",
                             "1.",
                             ".5",
                             "1e",
                             "-",
                             "12345678901234567890123456789012345678901234567890",
                             "0.1e-320"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TestMProgramFactory::numbersReadAsQtReadsThem()
{
    QFETCH(QString, text);
    bool ok = false;
    const double expected = text.toDouble(&ok);
    const QString xml = QStringLiteral("<Program Type='turn_accelerate' NewSpeed='%1'/>").arg(text);
    QDomDocument document;
    std::unique_ptr<MProgram> program;
    try {
        program = MProgramFactory::fromDom(parse(document, xml), battle.get());
    } catch (const MConfigException &e) {
        // An error is right only where Qt's own conversion fails or gives something that is not
        // finite. The message is shown if a good number was refused.
        QVERIFY2(!ok || !std::isfinite(expected), qPrintable(e.text()));
        // Where the element's reading reports an error, the start tag's must have declined, so
        // that the error is not lost.
        QVERIFY(!fromStartTag(xml, battle.get()));
        return;
    }
    QVERIFY(ok && std::isfinite(expected));
    const auto *law = static_cast<const MPTAStrategyBiDir *>(
        static_cast<const MProgramTurnAccelerate &>(*program).strategy());
    // QCOMPARE on two doubles allows a small difference and takes 0.0 and -0.0 as equal, so the
    // bits are compared as integers.
    QCOMPARE(std::bit_cast<quint64>(law->newSpeed()), std::bit_cast<quint64>(expected));
}

// Values whose text is hard to get right: a tie in the 14th digit (which Qt rounds up
// and std::to_chars to even), thirds, zeros of both signs, the extremes of a double.
void TestMProgramFactory::createIsTheElementReadBack_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("turnAngle"); // radians; NaN: not given
    QTest::addColumn<double>("newSpeed");
    QTest::addColumn<double>("absA");
    QTest::addColumn<double>("turnRadius");

    // Exactly representable, and one digit longer than the 13 that are written: rounding up gives
    // 1.234567890123e+12, rounding to even gives 1.234567890122e+12. This concerns the values
    // written as they are; the angle is converted to degrees first.
    const double tie = 1234567890122.5;
    QTest::newRow("round values") << "turn_accelerate" << M_PI / 2 << 12.0 << 60.0 << 0.3;
    QTest::newRow("thirds") << "turn_in_succession" << 1.0 / 3 << 10.0 / 3 << 100.0 / 3 << 1.0 / 3;
    QTest::newRow("tie in the last digit") << "turn_simultaneous" << -tie << -tie << tie << tie;
    QTest::newRow("zeros") << "turn_accelerate" << -0.0 << 0.0 << -0.0 << 0.0;
    QTest::newRow("extremes") << "turn_accelerate" << 5e-324 << 1e300 << 4.9e-322 << 1e-300;
    QTest::newRow("nothing given") << "turn_accelerate" << none << none << none << none;
    QTest::newRow("some given") << "turn_in_succession" << none << 8.0 << none << 0.25;
    QTest::newRow("type in capitals") << "TURN_Simultaneous" << 0.5 << 3.0 << none << none;
    // Neither route can make a program here; the slot then compares the two error texts.
    QTest::newRow("unknown type") << "zigzag" << 0.5 << 3.0 << none << none;
}

// create() no longer builds the element it describes; what it makes must still be what
// reading that element gives, bit for bit.
void TestMProgramFactory::createIsTheElementReadBack()
{
    QFETCH(QString, type);
    QFETCH(double, turnAngle);
    QFETCH(double, newSpeed);
    QFETCH(double, absA);
    QFETCH(double, turnRadius);

    Battle *b = battle.get();
    // Both routes are wrapped in lambdas so that fingerprint() runs them itself and can record an
    // error as their outcome.
    const QString made = fingerprint(
        [&] {
            return MProgramFactory::create(type, b, given(turnAngle), given(newSpeed), given(absA),
                                           given(turnRadius));
        },
        b);
    const QString read = fingerprint(
        [&] {
            QDomDocument document;
            return MProgramFactory::fromDom(MProgramFactory::toDom(document, type, given(turnAngle),
                                                                   given(newSpeed), given(absA),
                                                                   given(turnRadius)),
                                            b);
        },
        b);
    QCOMPARE(made, read);
}

void TestMProgramFactory::readBackIsTheElementReadBack_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("initial");     // given a position, course and speed of its own
    QTest::addColumn<double>("turnAngle"); // radians; NaN: not given
    QTest::addColumn<double>("newSpeed");
    QTest::addColumn<double>("absA");
    QTest::addColumn<double>("turnRadius");

    const double tie = 1234567890122.5;
    QTest::newRow("started, round values")
        << "turn_accelerate" << true << false << M_PI / 2 << 12.0 << 60.0 << 0.3;
    QTest::newRow("started, thirds")
        << "turn_in_succession" << true << false << 1.0 / 3 << 10.0 / 3 << 100.0 / 3 << 1.0 / 3;
    QTest::newRow("started, tie in the last digit")
        << "turn_simultaneous" << true << false << -1.0 << -tie << tie << tie;
    QTest::newRow("started, zeros")
        << "turn_accelerate" << true << false << -0.0 << 0.0 << 0.0 << -0.0;
    QTest::newRow("started, extremes")
        << "turn_accelerate" << true << false << 5e-324 << 1e300 << 4.9e-322 << 1e-300;
    QTest::newRow("started, nothing given")
        << "turn_accelerate" << true << false << none << none << none << none;
    // The element of a started program holds no initial values, as an earlier slot requires, so
    // readBack() has to drop the ones given here.
    QTest::newRow("started with initial values")
        << "turn_accelerate" << true << true << 0.7 << 9.0 << none << none;
    // An order that is still pending must keep the difference between given and absent values,
    // here a missing acceleration, instead of filling it in from a ship.
    QTest::newRow("unstarted, some given")
        << "turn_in_succession" << false << false << 0.5 << 8.0 << none << 0.25;
    QTest::newRow("unstarted with initial values")
        << "turn_simultaneous" << false << true << -0.5 << none << 20.0 << none;
}

// The history keeps a copy of each program and a follower makes its orders from it
// with readBack(); they must be the orders reading the program's element would give.
void TestMProgramFactory::readBackIsTheElementReadBack()
{
    QFETCH(QString, type);
    QFETCH(bool, started);
    QFETCH(bool, initial);
    QFETCH(double, turnAngle);
    QFETCH(double, newSpeed);
    QFETCH(double, absA);
    QFETCH(double, turnRadius);

    Battle *b = battle.get();
    std::unique_ptr<MProgramTurnAccelerate> program = MProgramFactory::blank(type);
    QVERIFY(program);
    // Switches the four initial values on or off together. The position has more decimals than a
    // short text form would keep, so any rounding in the element must be matched by readBack().
    const auto value = [initial](double v) {
        return initial ? std::optional<double>(v) : std::nullopt;
    };
    program->setUp(b, value(122.123456789), value(-41.98765432), value(2.5), value(-3.25),
                   given(turnAngle), given(turnRadius), given(newSpeed), given(absA));
    if (started)
        program->start(unlimited(), at(11, 30, 0));
    // Flags are part of the fingerprint, so readBack() must treat this one just as the way through
    // the element does.
    program->setFlags(MProgram::FromGroup);

    // Both routes start from the same program object, so any difference comes from the route and
    // not from the order itself.
    const QString readBack = fingerprint([&] { return program->readBack(b); }, b);
    const QString read = fingerprint(
        [&] {
            QDomDocument document;
            return MProgramFactory::fromDom(program->toDom(document), b);
        },
        b);
    QCOMPARE(readBack, read);
}

// Runs the slots with a core application and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMProgramFactory)
#include "tst_mprogramfactory.moc"

/*
 * Feeds small events files to MEventsParser and checks what reaches the battle's event list, or
 * which message the exception carries. Each test builds its own IsolatedEnvironment and
 * BattleFixture, writes the XML there, parses it and then reads the battle through pending() or
 * takes the message from parseError(). The accepted forms, the orders and the errors are tables of
 * rows, where a _data slot fills the columns that the slot of the same name fetches. Orders are
 * compared with an event loaded straight from the same XML element, so the two ways of reading
 * must agree. The one thing shared between tests is the temporary folder, where the last test
 * looks for copies left behind.
 */
#include "mernav/record/mevent.h"
#include "mernav/record/meventfactory.h"
#include "mernav/record/mevents.h"
#include "mernav/record/meventside.h"
#include "mernav/record/meventsparser.h"
#include "mernav/record/meventstate.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mtmpfiles.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTest>

namespace {
// The same day as the dates in the test files, and in UTC, so that the expected clock times do not
// depend on the zone of the machine.
const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);
const QRectF chart(129.5, 34.0, 0.5, 0.25);

// The names go into the XML unescaped, so they must hold no quote, ampersand or angle bracket.
QByteArray side(const char *object, const char *name)
{
    return QByteArray("<Object Name='") + object +
           "'><Event Flags='Player' Type='Side' SideName='" + name + "'/></Object>";
}

// Lists the battle's events in the order the list holds them, one text per event, such as
// "12:01:05.000 A". The milliseconds are written so that a stray fraction of a second would show
// up as a difference.
QStringList pending(const Battle &battle)
{
    QStringList result;
    for (const auto &[key, event] : battle.events()->list())
        result.append(event->date().toString(QStringLiteral("hh:mm:ss.zzz ")) +
                      event->objectName());
    return result;
}

// The temporary copies of events files made for reading, left in the temporary folder.
int leftoverCopies(const QString &baseName)
{
    // The copy's name is expected to begin with the base name of the file that was read, so the
    // pattern matches by prefix. A base name that begins another test file's name would count that
    // file's copies too.
    return QDir(MTmpFiles::instance().tmpDir())
        .entryList({baseName + QStringLiteral("*.xml")}, QDir::Files)
        .size();
}

// Returns the message of the exception, or a marker that none of the expected texts can match when
// the file is read without one.
QString parseError(Battle *battle, const QString &path)
{
    try {
        // Built inside the try because the constructor already copies the file, so a failed copy
        // is reported here as well. The parser is destroyed before the handler runs, which lets a
        // caller count leftover copies straight after the call.
        MEventsParser parser(path, battle);
        parser.parse();
    } catch (const MException &e) {
        return e.message();
    }
    return QStringLiteral("<parsed>");
}
} // namespace

class TestMEventsParser : public QObject
{
    Q_OBJECT

    // A temporary folder of this run's own, so that other runs' copies are not counted.
    QTemporaryDir temporary;

private slots:
    // Runs before the first test, so the variable is set before any parser of this class makes its
    // copy.
    void initTestCase() { qputenv("TEMP", temporary.path().toLocal8Bit()); }
    void permissiveForms_data();
    void permissiveForms();
    void unknownTagsAreOnlyReported();
    void eventContentKeptAsWritten();
    void ordersReadAsTheirElements_data();
    void ordersReadAsTheirElements();
    void errors_data();
    void errors();
    void copyRemovedAfterReadAndAfterError();
};

// The second column holds the lines pending() should give. An empty list means that the file must
// be read without an exception and add nothing.
void TestMEventsParser::permissiveForms_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("declaration and empty root")
        << QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<Events/>\n") << QStringList();
    QTest::newRow("empty date")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0'/></Events>")
        << QStringList();
    // Side names in either case and an absent SideName are all accepted, and a comment and a
    // processing instruction between objects do no harm. Events with the same time and object are
    // kept apart, so four lines are expected. The seconds '5' show as 12:01:05.000.
    QTest::newRow("two objects with two events each")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='1' s='5'>"
                      "<Object Name='A'><Event Flags='Player' Type='Side' SideName='russia'/>"
                      "<Event Flags='Player' Type='Side'/></Object>"
                      "<!-- a note --><?tool data?>"
                      "<Object Name='B'><Event Flags='Player' Type='Side' SideName='JAPAN'/>"
                      "<Event Flags='SavedUser' Type='Side'/></Object></Date></Events>")
        << QStringList({"12:01:05.000 A", "12:01:05.000 A", "12:01:05.000 B", "12:01:05.000 B"});
    // The root's name is not checked, and a Date is found inside an unknown wrapper as well as
    // beside it. With no 's' attribute the seconds are 0, hence 12:02:00.000.
    QTest::newRow("another root, dates anywhere")
        << QByteArray("<Record><Wrapper><Date Y='1905' M='5' D='27' h='12' m='2'>" +
                      side("A", "Russia") +
                      "</Date></Wrapper><Date Y='1905' M='5' D='27' h='12' "
                      "m='3'>" +
                      side("B", "Japan") + "</Date></Record>")
        << QStringList({"12:02:00.000 A", "12:03:00.000 B"});
}

// Parses one accepted form and compares the pending events and the parser's own count with the
// row.
void TestMEventsParser::permissiveForms()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, events);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    const QString path = env.write(QStringLiteral("events.xml"), content);
    MEventsParser parser(path, battle.get());
    parser.parse();
    QCOMPARE(pending(*battle.get()), events);
    QCOMPARE(parser.count(), events.size());
    // An empty list has no first element to look at. The rows that do have events must therefore
    // start with a Side event flagged Player.
    if (!events.isEmpty()) {
        const auto &first = *battle->events()->list().begin()->second;
        QCOMPARE(first.typeName(), QStringLiteral("Side"));
        QCOMPARE(first.kind(), int(MEvent::Player));
    }
}

void TestMEventsParser::unknownTagsAreOnlyReported()
{
    // What an unknown element holds is passed over with it, even events.
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    // Five events are written but one counts. The others lie in an unknown Header, in an unknown
    // Note, straight in the Date without an Object, and in a Remark inside the object.
    const QString path = env.write(
        QStringLiteral("events.xml"),
        "<Events><Header>" + side("H", "Japan") +
            "</Header><Date Y='1905' M='5' D='27' h='12' m='0'><Note>" + side("N", "Japan") +
            "</Note><Event Flags='Player' Type='Side'/><Object Name='A'><Remark>"
            "<Event Flags='Player' Type='Side'/></Remark><Event Flags='Player' Type='Side'/>"
            "</Object></Date></Events>");
    MEventsParser parser(path, battle.get());
    parser.parse();
    QCOMPARE(pending(*battle.get()), QStringList({"12:00:00.000 A"}));
    // Outside a date the report gives the tag alone. Inside one, as in the loop below, it quotes
    // the tag and also names the file, and that name is the temporary copy and not the path that
    // was passed in.
    QVERIFY(env.environment.logContains(QStringLiteral("Debug: Unsupported tag: Header")));
    for (const char *tag : {"Note", "Event", "Remark"})
        QVERIFY2(
            env.environment.logContains(QStringLiteral("Debug: Unsupported tag '%1' in file '%2'")
                                            .arg(QLatin1String(tag), parser.copyName())),
            tag);
}

void TestMEventsParser::eventContentKeptAsWritten()
{
    // Inside an event everything but layout white space reaches its kind.
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    // The white space between elements is there to be dropped, while the comment, the processing
    // instruction, the text and the CDATA section must come through in their order and as separate
    // nodes.
    const QString path = env.write(
        QStringLiteral("events.xml"),
        "<Events><Date Y='1905' M='5' D='27' h='12' m='0'>\n <Object Name='A'>\n"
        "  <Event Flags='Player' Type='State'>\n   <State Side='Russia'><!-- kept --><?pi x?>"
        "text<![CDATA[<raw>]]>\n    <T0 Y='1905' M='5' D='27' h='12' m='0'/>\n   </State>\n"
        "  </Event>\n </Object>\n</Date></Events>");
    MEventsParser parser(path, battle.get());
    parser.parse();
    // Checked before begin() is dereferenced, which would be undefined on an empty list.
    QCOMPARE(battle->events()->size(), std::size_t(1));
    const auto *state =
        dynamic_cast<const MEventState *>(battle->events()->list().begin()->second.get());
    // The cast gives null when the event is of another class, so this also checks that Type
    // 'State' made an MEventState.
    QVERIFY(state);
    QCOMPARE(MDomUtils::toString(state->state(), -1),
             QStringLiteral("<State Side=\"Russia\"><!-- kept --><?pi x?>text<![CDATA[<raw>]]>"
                            "<T0 Y=\"1905\" M=\"5\" D=\"27\" h=\"12\" m=\"0\"/></State>"));
}

// An order is read from its tags while it has its usual form, from its element
// otherwise; either way it must be the event its element gives.
void TestMEventsParser::ordersReadAsTheirElements_data()
{
    QTest::addColumn<QByteArray>("event");
    // Shared by most rows, so that they differ only in what surrounds the program. The numbers are
    // -30 and 12 in exponent form.
    const QByteArray program = "<Program Type='turn_accelerate' TurnAngle='-3.000000000000e+01' "
                               "NewSpeed='1.200000000000e+01'/>";
    QTest::newRow("saved") << "<Event Flags='SavedUser' Type='Program'>\n  " + program +
                                  "\n</Event>";
    // Attributes come in another order, one of them unknown, with a mixed-case type and a flags
    // text that is more than the plain word. The position is given in degrees, minutes and
    // seconds: 129D 45M is 129.75 and 34D 5M 1.5S is 34.08375, a point inside the chart.
    QTest::newRow("player, more attributes")
        << QByteArray("<Event Note='n' Type='Program' Flags='xPlayer'><Program AbsA='0' "
                      "TurnRadius='2.731546182188e-01' Type='Turn_In_Succession' X='E 129D 45M' "
                      "Y='N 34D 5M 1.5S' Course='-90' Speed='3'/></Event>");
    QTest::newRow("comment in the event")
        << "<Event Flags='SavedUser' Type='Program'><!-- c -->" + program + "</Event>";
    QTest::newRow("processing instruction after the program")
        << "<Event Flags='SavedUser' Type='Program'>" + program + "<?pi x?></Event>";
    QTest::newRow("text in the event")
        << "<Event Flags='SavedUser' Type='Program'>x" + program + "</Event>";
    QTest::newRow("element before the program")
        << "<Event Flags='SavedUser' Type='Program'><Note a='1'/>" + program + "</Event>";
    // The row does not say which of the two programs wins. It asks that the parser choose the one
    // that loading the element chooses.
    QTest::newRow("second program") << "<Event Flags='SavedUser' Type='Program'>" + program +
                                           "<Program Type='turn_simultaneous'/></Event>";
    QTest::newRow("content in the program")
        << QByteArray("<Event Flags='Player' Type='Program'><Program Type='turn_accelerate' "
                      "TurnAngle='45'> <T0 Y='1'/>x</Program></Event>");
    // White space alone between the program's tags, unlike the row above, which also has an
    // element and text there.
    QTest::newRow("layout in the program")
        << QByteArray("<Event Flags='Player' Type='Program'><Program Type='turn_accelerate' "
                      "TurnAngle='45'>\n  </Program></Event>");
    // A leading plus and a leading blank are not how the saved form writes numbers, yet both ways
    // of reading must take them and get the same values.
    QTest::newRow("number Qt reads")
        << QByteArray("<Event Flags='Player' Type='Program'><Program Type='turn_accelerate' "
                      "TurnAngle='+45' NewSpeed=' 3'/></Event>");
}

// Reads one order through the parser and a second time from its own element, then compares the two
// events.
void TestMEventsParser::ordersReadAsTheirElements()
{
    QFETCH(QByteArray, event);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    const QString path =
        env.write(QStringLiteral("events.xml"),
                  "<Events><Date Y='1905' M='5' D='27' h='12' m='5'><Object Name='A'>" + event +
                      "</Object></Date></Events>");
    MEventsParser parser(path, battle.get());
    parser.parse();
    QCOMPARE(parser.count(), 1);
    QCOMPARE(battle->events()->size(), std::size_t(1));
    const MEvent &read = *battle->events()->list().begin()->second;

    QDomDocument document;
    QVERIFY(MDomUtils::setContent(document, event, nullptr, nullptr, nullptr));
    const QDomElement element = document.documentElement();
    // The reference takes its date and object name from outside the element, as these belong to
    // the enclosing Date and Object. Its date is copied from the event under test, so comparing
    // the two dates would prove nothing.
    const std::unique_ptr<MEvent> expected =
        MEventFactory::create(QStringLiteral("Program"), QStringLiteral("A"), read.date());
    expected->setFlags(MEvent::flagsFromText(element.attribute(QStringLiteral("Flags"))));
    expected->load(element, battle.get());

    // For that reason date and name are checked against fixed values, the 12:05 of the Date
    // element and the object 'A'.
    QCOMPARE(read.date(), QDateTime(QDate(1905, 5, 27), QTime(12, 5), Qt::UTC));
    QCOMPARE(read.objectName(), QStringLiteral("A"));
    QCOMPARE(read.typeName(), QStringLiteral("Program"));
    QCOMPARE(read.flags(), expected->flags());
    // Comparing the written text covers the program's attributes without naming them one by one.
    // The indent of -1 keeps layout out of the comparison.
    QDomDocument written;
    QCOMPARE(MDomUtils::toString(read.toElement(written), -1),
             MDomUtils::toString(expected->toElement(written), -1));
}

// The patterns are anchored at both ends, so nothing may be added to a message. Columns and the
// XML reader's own wording are left open, while the line number is fixed.
void TestMEventsParser::errors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected"); // a regular expression; %1 = the events file
    QTest::newRow("malformed")
        << QByteArray("<Events>\n<Date Y='1905' M='5' D='27' h='12' m='0'>\n</Events>")
        << "^Error in line '3', column '\\d+': '.+'\nError processing file '%1'$";
    QTest::newRow("truncated")
        << QByteArray("<Events>\n<Date Y='1905' M='5' D='27' h='12' m='0'>" + side("A", "Russia"))
        << "^Error in line '2', column '\\d+': '.+'\nError processing file '%1'$";
    QTest::newRow("nested date")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0'><Date Y='1905' M='5' "
                      "D='27' h='12' m='1'/></Date></Events>")
        << "^Error in line '1', column '\\d+': 'Nested 'Date' element'\nError processing file "
           "'%1'$";
    QTest::newRow("date without hour")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' m='0'/></Events>")
        << "^Attribute 'h' does not exist in element '<Date Y=\"1905\" M=\"5\" D=\"27\" "
           "m=\"0\"/>'\nError processing file '%1'$";
    QTest::newRow("unknown event type")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0'><Object Name='A'><Event "
                      "Flags='Player' Type='Teleport'/></Object></Date></Events>")
        << "^Unsupported event type: 'Teleport'\nError processing file '%1'$";
    QTest::newRow("event without flags")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0'><Object Name='A'><Event "
                      "Type='Side'/></Object></Date></Events>")
        << "^Attribute 'Flags' does not exist in element '<Event Type=\"Side\"/>'\nError "
           "processing file '%1'$";
    // The name is quoted in upper case, so 'France' in the file is 'FRANCE' in the message.
    QTest::newRow("bad side name")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0'>" + side("A", "France") +
                      "</Date></Events>")
        << "^Bad side 'FRANCE'. Should be 'RUSSIA' or 'JAPAN'\nError processing file '%1'$";
    // An empty value is not the same as an absent attribute: without 's' a date is accepted, with
    // s='' it is an error.
    QTest::newRow("empty seconds")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0' s=''/></Events>")
        << "^Attribute 's' has not integer value '' in element '<Date Y=\"1905\" M=\"5\" D=\"27\" "
           "h=\"12\" m=\"0\" s=\"\"/>'\nError processing file '%1'$";
    // Month 13 passes as an integer and fails as a date. The message quotes the whole element with
    // its children, and the event's attributes come out as Flags, SideName, Type although side()
    // writes Type before SideName.
    QTest::newRow("bad date quotes its content")
        << QByteArray("<Events><Date Y='1905' M='13' D='27' h='12' m='0'>" + side("A", "Russia") +
                      "</Date></Events>")
        << "^Element 'Date' contains invalid date: '<Date Y=\"1905\" M=\"13\" D=\"27\" h=\"12\" "
           "m=\"0\"><Object Name=\"A\"><Event Flags=\"Player\" SideName=\"Russia\" "
           "Type=\"Side\"/></Object></Date>'\nError processing file '%1'$";
    // The quotation is cut at 300 characters and followed by three dots. The text up to and
    // including the first Object tag is 51 characters, and the pattern asks for 249 more.
    QTest::newRow("long element quoted in part")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' m='0'>" +
                      side("A", "Russia").repeated(20) + "</Date></Events>")
        << "^Attribute 'h' does not exist in element '<Date Y=\"1905\" M=\"5\" D=\"27\" "
           "m=\"0\"><Object Name=\"A\">.{249}\\.\\.\\.'\nError processing file '%1'$";
    QTest::newRow("object without name quotes its events")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0'>" + side("A", "Russia") +
                      "<Object><Event Flags='Player' Type='Side'/></Object></Date></Events>")
        << "^Attribute 'Name' does not exist in element '<Object><Event Flags=\"Player\" "
           "Type=\"Side\"/></Object>'\nError processing file '%1'$";
    // Both objects are faulty, and the message must be about the one that comes first in the file.
    QTest::newRow("first error of a date")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0'>" + side("A", "France") +
                      "<Object><Event Flags='Player' Type='Side'/></Object></Date></Events>")
        << "^Bad side 'FRANCE'. Should be 'RUSSIA' or 'JAPAN'\nError processing file '%1'$";
    QTest::newRow("malformed rest of the date before its error")
        << QByteArray("<Events>\n<Date Y='1905' M='5' D='27' h='12' m='0'>\n" +
                      side("A", "France") + "\n<Object Name='B'>\n</Date></Events>")
        << "^Error in line '5', column '\\d+': '.+'\nError processing file '%1'$";
    // An event keeps its content as written, but a Date in it is still refused as nested.
    QTest::newRow("date inside an event")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0'><Object Name='A'>"
                      "<Event Flags='Player' Type='Side'><Date Y='1905' M='5' D='27' h='12' "
                      "m='1'/></Event></Object></Date></Events>")
        << "^Error in line '1', column '\\d+': 'Nested 'Date' element'\nError processing file "
           "'%1'$";
    // Ends just inside an open Event, so each row that uses it must close Event, Object, Date and
    // Events itself.
    const QByteArray order = "<Events><Date Y='1905' M='5' D='27' h='12' m='0'><Object Name='A'>"
                             "<Event Flags='Player' Type='Program'>";
    QTest::newRow("order with a bad number quotes its program")
        << order + "<Program Type='turn_accelerate' TurnAngle='1' NewSpeed='fast'/></Event>"
                   "</Object></Date></Events>"
        << "^Attribute 'NewSpeed' has not double value 'fast' in element '<Program "
           "NewSpeed=\"fast\" TurnAngle=\"1\" Type=\"turn_accelerate\"/>'\nError processing "
           "file '%1'$";
    // X is a longitude, so it needs 'E' or 'W', and 'N' is refused even though it would do for Y.
    QTest::newRow("order with a bad coordinate")
        << order + "<Program Type='turn_accelerate' X='N 1D'/></Event></Object></Date></Events>"
        << "^Unknown hemisphere 'N'. 'E' or 'W' expected in 'N 1D'\nError processing file '%1'$";
    QTest::newRow("order without program")
        << order + "<Note/></Event></Object></Date></Events>"
        << "^Element 'Program' does not exist\nError processing file '%1'$";
    // The two bytes are the UTF-8 form of the long s, U+017F, which case folding turns into a
    // plain 's'. The type must still be refused, so a match that ignores case by folding would
    // fail this row.
    QTest::newRow("order of an unknown type")
        << order + "<Program Type='turn_\xc5\xbfimultaneous'/></Event></Object></Date></Events>"
        << QString::fromUtf8("^Invalid Type: 'turn_\xc5\xbfimultaneous'\nError processing file "
                             "'%1'$");
    QTest::newRow("malformed rest of the date after a bad order")
        << order + "<Program Type='turn_accelerate' AbsA='x'/></Event></Object>\n<Object>"
                   "</Date></Events>"
        << "^Error in line '2', column '\\d+': '.+'\nError processing file '%1'$";
    // Events, Date, Object and Event already use four levels, so the limit is passed within the
    // run of open tags. The mismatched end tag that follows them is therefore never reached.
    QTest::newRow("nesting too deep inside an event")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0'><Object Name='A'>\n"
                      "<Event Flags='Player' Type='Side'>\n" +
                      QByteArray("<a>").repeated(MDomUtils::maxDepth) +
                      "</Event></Object></Date></Events>")
        << "^Error in line '3', column '\\d+': 'Elements nested deeper than 256 levels'\nError "
           "processing file '%1'$";
}

void TestMEventsParser::errors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    const QString path = env.write(QStringLiteral("events.xml"), content);
    const QString message = parseError(battle.get(), path);
    // The path is escaped because its dots and separators would otherwise act as pattern
    // characters. By default '.' does not match a line break, so '.+' stays within the first line
    // of the message.
    const QRegularExpression pattern(expected.arg(QRegularExpression::escape(path)));
    QVERIFY2(pattern.match(message).hasMatch(), qPrintable(message));
}

// Checks that the copy goes away with the parser, both after a good read and after an exception.
void TestMEventsParser::copyRemovedAfterReadAndAfterError()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    const QString good = env.write(QStringLiteral("goodrecord.xml"), "<Events/>");
    const QString bad = env.write(QStringLiteral("badrecord.xml"), "<Events><Date>");
    {
        // The inner block ends the parser's life before the copies are counted. Inside it the copy
        // exists even before parse() is called.
        MEventsParser parser(good, battle.get());
        QVERIFY(QFile::exists(parser.copyName()));
        parser.parse();
    }
    QCOMPARE(leftoverCopies(QStringLiteral("goodrecord")), 0);
    // The Date has no attributes either, but the unfinished XML is what gets reported.
    QVERIFY(parseError(battle.get(), bad).startsWith(QStringLiteral("Error in line")));
    QCOMPARE(leftoverCopies(QStringLiteral("badrecord")), 0);
    // A missing file cannot be copied, and says so.
    QVERIFY(parseError(battle.get(), env.path(QStringLiteral("none.xml")))
                .startsWith(QStringLiteral("Error while copy from '")));
}

QTEST_GUILESS_MAIN(TestMEventsParser)
#include "tst_meventsparser.moc"

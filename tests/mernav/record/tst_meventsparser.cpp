#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/record/meventside.h"
#include "mernav/record/meventsparser.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mtmpfiles.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTest>

namespace {
const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);
const QRectF chart(129.5, 34.0, 0.5, 0.25);

QByteArray side(const char *object, const char *name)
{
    return QByteArray("<Object Name='") + object +
           "'><Event Flags='Player' Type='Side' SideName='" + name + "'/></Object>";
}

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
    return QDir(MTmpFiles::instance().tmpDir())
        .entryList({baseName + QStringLiteral("*.xml")}, QDir::Files)
        .size();
}

QString parseError(Battle *battle, const QString &path)
{
    try {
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
    void initTestCase() { qputenv("TEMP", temporary.path().toLocal8Bit()); }
    void permissiveForms_data();
    void permissiveForms();
    void unknownTagsAreOnlyReported();
    void errors_data();
    void errors();
    void copyRemovedAfterReadAndAfterError();
};

void TestMEventsParser::permissiveForms_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("declaration and empty root")
        << QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<Events/>\n") << QStringList();
    QTest::newRow("empty date")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0'/></Events>")
        << QStringList();
    QTest::newRow("two objects with two events each")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='1' s='5'>"
                      "<Object Name='A'><Event Flags='Player' Type='Side' SideName='russia'/>"
                      "<Event Flags='Player' Type='Side'/></Object>"
                      "<!-- a note --><?tool data?>"
                      "<Object Name='B'><Event Flags='Player' Type='Side' SideName='JAPAN'/>"
                      "<Event Flags='SavedUser' Type='Side'/></Object></Date></Events>")
        << QStringList({"12:01:05.000 A", "12:01:05.000 A", "12:01:05.000 B", "12:01:05.000 B"});
    QTest::newRow("another root, dates anywhere")
        << QByteArray("<Record><Wrapper><Date Y='1905' M='5' D='27' h='12' m='2'>" +
                      side("A", "Russia") +
                      "</Date></Wrapper><Date Y='1905' M='5' D='27' h='12' "
                      "m='3'>" +
                      side("B", "Japan") + "</Date></Record>")
        << QStringList({"12:02:00.000 A", "12:03:00.000 B"});
}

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
    if (!events.isEmpty()) {
        const auto &first = *battle->events()->list().begin()->second;
        QCOMPARE(first.typeName(), QStringLiteral("Side"));
        QCOMPARE(first.kind(), int(MEvent::Player));
    }
}

void TestMEventsParser::unknownTagsAreOnlyReported()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    const QString path = env.write(
        QStringLiteral("events.xml"),
        "<Events><Header/><Date Y='1905' M='5' D='27' h='12' m='0'><Note/><Object Name='A'>"
        "<Remark/><Event Flags='Player' Type='Side'/></Object></Date></Events>");
    MEventsParser parser(path, battle.get());
    parser.parse();
    QCOMPARE(battle->events()->size(), std::size_t(1));
    QVERIFY(env.environment.logContains(QStringLiteral("Debug: Unsupported tag: Header")));
    QVERIFY(env.environment.logContains(
        QStringLiteral("Debug: Unsupported tag 'Note' in file '%1'").arg(parser.copyName())));
    QVERIFY(env.environment.logContains(QStringLiteral("Debug: Unsupported tag 'Remark' in file")));
}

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
    QTest::newRow("bad side name")
        << QByteArray("<Events><Date Y='1905' M='5' D='27' h='12' m='0'>" + side("A", "France") +
                      "</Date></Events>")
        << "^Bad side 'FRANCE'. Should be 'RUSSIA' or 'JAPAN'\nError processing file '%1'$";
}

void TestMEventsParser::errors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    const QString path = env.write(QStringLiteral("events.xml"), content);
    const QString message = parseError(battle.get(), path);
    const QRegularExpression pattern(expected.arg(QRegularExpression::escape(path)));
    QVERIFY2(pattern.match(message).hasMatch(), qPrintable(message));
}

void TestMEventsParser::copyRemovedAfterReadAndAfterError()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(chart, noon);
    const QString good = env.write(QStringLiteral("goodrecord.xml"), "<Events/>");
    const QString bad = env.write(QStringLiteral("badrecord.xml"), "<Events><Date>");
    {
        MEventsParser parser(good, battle.get());
        QVERIFY(QFile::exists(parser.copyName()));
        parser.parse();
    }
    QCOMPARE(leftoverCopies(QStringLiteral("goodrecord")), 0);
    QVERIFY(parseError(battle.get(), bad).startsWith(QStringLiteral("Error in line")));
    QCOMPARE(leftoverCopies(QStringLiteral("badrecord")), 0);
    // A missing file cannot be copied, and says so.
    QVERIFY(parseError(battle.get(), env.path(QStringLiteral("none.xml")))
                .startsWith(QStringLiteral("Error while copy from '")));
}

QTEST_GUILESS_MAIN(TestMEventsParser)
#include "tst_meventsparser.moc"

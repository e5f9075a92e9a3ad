/*
 * Checks how scenario header files are read, validated and written, and how a folder of them is
 * listed. Most tests write fullHeader or a changed copy of it into an isolated program folder,
 * load it through the MScenarioHeader constructor, and compare the fields, the error text or the
 * file saved again. File names are held as absolute paths in memory and become relative to the
 * program folder only on saving. The catalogue tests at the end go through MScenarioHeaders, which
 * loads the headers of a whole folder.
 */
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mscenarioheaders.h"

#include "testutils.h"

#include <QTest>

namespace {
// The order is mixed on purpose for the tests: EndDate comes first, Side2 precedes Side1, and the
// two ships files are apart. Extra is an unknown tag, and the events file has an absolute path
// outside the program folder. Keep each child element on a line of its own, since without()
// removes whole lines.
const QByteArray fullHeader = R"(<?xml version='1.0' encoding='UTF-8'?>
<Scenario>
  <EndDate Y="1905" M="5" D="27" h="19" m="30"/>
  <Description>Two lines meet.</Description>
  <Name>Drill</Name>
  <Side2 Name="Japan"/>
  <Side1 Name="Russia"/>
  <ShipsFileName>common/russia.xml</ShipsFileName>
  <MapFileName>data/drill/map.xml</MapFileName>
  <EventsFileName>/elsewhere/events.xml</EventsFileName>
  <AIFileName>data/drill/ai.xml</AIFileName>
  <Extra/>
  <ShipsFileName>common/japan.xml</ShipsFileName>
  <BeginDate Y="1905" M="5" D="27" h="13" m="45"/>
</Scenario>
)";

// Drops every line that holds "<" followed by the tag, so both ShipsFileName lines go at once. The
// "<" matters: removing "Name" takes out the <Name> line but leaves <Side1 Name="Russia"/> alone.
// The match is on the start of a tag, so a short tag would also hit longer ones. The text ends in
// a line break, so each call adds one more blank line at the end, which XML allows.
QByteArray without(const QByteArray &xml, const QByteArray &tag)
{
    QByteArray result;
    for (const QByteArray &line : xml.split('\n'))
        if (!line.contains("<" + tag))
            result += line + '\n';
    return result;
}

// Turns the outcome of loading into a string that can be compared. A load that succeeds gives
// "<loaded>", which then appears as the actual value in the failed comparison.
QString loadError(const QString &path)
{
    try {
        MScenarioHeader header(path);
    } catch (const MException &e) {
        return e.message();
    }
    return QStringLiteral("<loaded>");
}
} // namespace

class TestMScenarioHeader : public QObject
{
    Q_OBJECT

private slots:
    void readsInAnyOrder();
    void optionalElements();
    void missingElementsInCheckOrder_data();
    void missingElementsInCheckOrder();
    void wrongRoot();
    void writesInTableOrderWithRelativePaths();
    void shipsFilesKeptOnce();
    void sides();
    void catalogueSkipsBrokenFiles();
    void catalogueOfMissingFolder();
};

void TestMScenarioHeader::readsInAnyOrder()
{
    testutils::IsolatedEnvironment env;
    const QString path = env.write(QStringLiteral("data/drill.xml"), fullHeader);
    const MScenarioHeader header(path);
    QCOMPARE(header.name(), QStringLiteral("Drill"));
    QCOMPARE(header.side(1).name(), QStringLiteral("Russia"));
    QCOMPARE(header.side(2).name(), QStringLiteral("Japan"));
    // The ships files keep the order they have in the document, although other elements stand
    // between them, and relative names are resolved against the program folder, not against the
    // data folder the header lies in.
    QCOMPARE(header.shipsFileNames(), QStringList({env.path(QStringLiteral("common/russia.xml")),
                                                   env.path(QStringLiteral("common/japan.xml"))}));
    QCOMPARE(header.mapFileName(), env.path(QStringLiteral("data/drill/map.xml")));
    QCOMPARE(header.eventsFileName(), QStringLiteral("/elsewhere/events.xml"));
    QCOMPARE(header.aiFileName(), env.path(QStringLiteral("data/drill/ai.xml")));
    QCOMPARE(header.description(), QStringLiteral("Two lines meet."));
    QCOMPARE(header.beginDate(), QDateTime(QDate(1905, 5, 27), QTime(13, 45), Qt::UTC));
    QCOMPARE(header.endDate(), QDateTime(QDate(1905, 5, 27), QTime(19, 30), Qt::UTC));
    // An unknown element is only logged; the load goes on and the fields above are still filled.
    QVERIFY(env.environment.logContains(
        QStringLiteral("Debug: Unsupported tag 'Extra' in file '%1'").arg(path)));
}

void TestMScenarioHeader::optionalElements()
{
    testutils::IsolatedEnvironment env;
    const QString path =
        env.write(QStringLiteral("data/lean.xml"),
                  without(without(without(fullHeader, "EndDate"), "AIFileName"), "Description"));
    MScenarioHeader header(path);
    // Without an EndDate the scenario ends when it begins, at 13:45.
    QCOMPARE(header.endDate(), header.beginDate());
    QCOMPARE(header.aiFileName(), QString());
    QCOMPARE(header.description(), QString());
    // Written back with every element, the absent ones empty.
    header.save(path);
    const QString text = QString::fromUtf8(testutils::readFile(path));
    // Both spellings are the same empty element in XML, so either is accepted.
    QVERIFY2(text.contains(QStringLiteral("<AIFileName></AIFileName>")) ||
                 text.contains(QStringLiteral("<AIFileName/>")),
             qPrintable(text));
    // The end date taken over from the beginning is written out as a real value, 13:45 instead of
    // the 19:30 in fullHeader.
    QVERIFY(
        text.contains(QStringLiteral("<EndDate Y=\"1905\" M=\"5\" D=\"27\" h=\"13\" m=\"45\"/>")));
    // MEnvironment logs this warning when it is asked to convert an empty name, so neither loading
    // nor saving may pass it the absent AI file name.
    QVERIFY(!env.environment.logContains(QStringLiteral("Empty file name requested")));
    // Reading the saved file shows that an empty AIFileName element gives the same result as a
    // missing one.
    const MScenarioHeader again(path);
    QCOMPARE(again.aiFileName(), QString());
    QCOMPARE(again.endDate(), header.beginDate());
}

// Apart from the last, the rows remove two elements, and the error must name the one checked
// first. Read together they fix the whole order: Name, BeginDate, Side1, Side2, MapFileName,
// EventsFileName, ShipsFileName. This is not the order of writing, where BeginDate comes near the
// end.
void TestMScenarioHeader::missingElementsInCheckOrder_data()
{
    QTest::addColumn<QByteArrayList>("removed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name first") << QByteArrayList{"Name", "BeginDate"} << "Name";
    QTest::newRow("begin date before sides") << QByteArrayList{"BeginDate", "Side1"} << "BeginDate";
    QTest::newRow("side 1") << QByteArrayList{"Side1", "Side2"} << "Side1";
    QTest::newRow("side 2") << QByteArrayList{"Side2", "MapFileName"} << "Side2";
    QTest::newRow("map") << QByteArrayList{"MapFileName", "EventsFileName"} << "MapFileName";
    QTest::newRow("events") << QByteArrayList{"EventsFileName", "ShipsFileName"}
                            << "EventsFileName";
    QTest::newRow("ships files last") << QByteArrayList{"ShipsFileName"} << "ShipsFileName";
}

void TestMScenarioHeader::missingElementsInCheckOrder()
{
    QFETCH(QByteArrayList, removed);
    QFETCH(QString, expected);
    testutils::IsolatedEnvironment env;
    QByteArray xml = fullHeader;
    for (const QByteArray &tag : removed)
        xml = without(xml, tag);
    const QString path = env.write(QStringLiteral("data/x.xml"), xml);
    // One arg() call fills both values together, so a percent sign in the path cannot be taken for
    // a placeholder.
    QCOMPARE(loadError(path),
             QStringLiteral("Element '%1' does not exist\nError processing file '%2'")
                 .arg(expected, path));
}

void TestMScenarioHeader::wrongRoot()
{
    testutils::IsolatedEnvironment env;
    const QString path = env.write(QStringLiteral("data/map.xml"), "<Map/>");
    // <Map/> also lacks the required elements, yet the error is about the root, so the root tag
    // has to be checked before them.
    QCOMPARE(loadError(path), QStringLiteral("File '%1' is not 'Scenario' file but 'Map'\nError "
                                             "processing file '%1'")
                                  .arg(path));
    // Only the month is changed, to 13, so the element is present but holds no valid date. The
    // constant is copied first because replace() works in place.
    const QString badDate =
        env.write(QStringLiteral("data/date.xml"),
                  QByteArray(fullHeader)
                      .replace("<BeginDate Y=\"1905\" M=\"5\"", "<BeginDate Y=\"1905\" M=\"13\""));
    QVERIFY(
        loadError(badDate).startsWith(QStringLiteral("Element 'BeginDate' contains invalid date")));
}

void TestMScenarioHeader::writesInTableOrderWithRelativePaths()
{
    testutils::IsolatedEnvironment env;
    const QString path = env.write(QStringLiteral("data/drill.xml"), fullHeader);
    const MScenarioHeader header(path);
    const QString out = env.path(QStringLiteral("save/out.xml"));
    QDir().mkpath(env.path(QStringLiteral("save")));
    header.save(out);
    // The whole text is compared, which fixes element order, indentation and attribute order.
    // Extra is not written back. The paths are relative to the program folder even though the file
    // itself goes to save/, and the events file outside that folder stays absolute.
    QCOMPARE(QString::fromUtf8(testutils::readFile(out)),
             QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n"
                            "<Scenario>\n"
                            "  <Name>Drill</Name>\n"
                            "  <Side1 Name=\"Russia\"/>\n"
                            "  <Side2 Name=\"Japan\"/>\n"
                            "  <ShipsFileName>common/russia.xml</ShipsFileName>\n"
                            "  <ShipsFileName>common/japan.xml</ShipsFileName>\n"
                            "  <MapFileName>data/drill/map.xml</MapFileName>\n"
                            "  <EventsFileName>/elsewhere/events.xml</EventsFileName>\n"
                            "  <AIFileName>data/drill/ai.xml</AIFileName>\n"
                            "  <Description>Two lines meet.</Description>\n"
                            "  <BeginDate Y=\"1905\" M=\"5\" D=\"27\" h=\"13\" m=\"45\"/>\n"
                            "  <EndDate Y=\"1905\" M=\"5\" D=\"27\" h=\"19\" m=\"30\"/>\n"
                            "</Scenario>\n"));
}

void TestMScenarioHeader::shipsFilesKeptOnce()
{
    testutils::IsolatedEnvironment env;
    MScenarioHeader header;
    header.addShipsFileName(QStringLiteral("common/russia.xml"));
    // The same file as above, given by its absolute path. Names are made absolute before they are
    // compared, so three calls leave two entries, in the order they were first added.
    header.addShipsFileName(env.path(QStringLiteral("common/russia.xml")));
    header.addShipsFileName(QStringLiteral("/other/japan.xml"));
    QCOMPARE(header.shipsFileNames(), QStringList({env.path(QStringLiteral("common/russia.xml")),
                                                   QStringLiteral("/other/japan.xml")}));
}

void TestMScenarioHeader::sides()
{
    // The country is found without regard to case; other names, and an empty one, give Unknown.
    QCOMPARE(MScenarioSide(QStringLiteral("japan")).country(), MScenarioSide::Japan);
    QCOMPARE(MScenarioSide(QStringLiteral("RUSSIA")).country(), MScenarioSide::Russia);
    QCOMPARE(MScenarioSide(QStringLiteral("Blue")).country(), MScenarioSide::Unknown);
    QCOMPARE(MScenarioSide(QString()).country(), MScenarioSide::Unknown);
    MScenarioHeader header;
    header.setSideName(2, QStringLiteral("Japan"));
    QCOMPARE(header.side(2).name(), QStringLiteral("Japan"));
    try {
        // Sides are numbered from 1, so 3 is the first number past the end. QFAIL returns from the
        // test when no exception comes.
        header.side(3);
        QFAIL("side 3 exists");
    } catch (const MRangeException &e) {
        // Only the end is compared, because the message begins with the module and line that
        // raised the error, and that line moves whenever the source is edited.
        QVERIFY(
            e.message().endsWith(QStringLiteral("\nRange limits: from 1 to 2. Value 3 requested")));
    }
}

void TestMScenarioHeader::catalogueSkipsBrokenFiles()
{
    testutils::IsolatedEnvironment env;
    env.write(QStringLiteral("data/b.xml"), fullHeader);
    // The broken file sorts before the good ones, so the listing has to carry on after a failure
    // to reach them.
    const QString broken = env.write(QStringLiteral("data/a-broken.xml"), "<Map/>");
    env.write(QStringLiteral("data/C.XML.txt"), "not a header");
    env.write(QStringLiteral("data/c.xml"),
              QByteArray(fullHeader).replace("<Name>Drill</Name>", "<Name>Second</Name>"));
    // A folder whose name ends in .xml must not be taken for a header, nor must the .txt file
    // above with XML inside its name.
    QDir().mkpath(env.path(QStringLiteral("data/folder.xml")));

    const MScenarioHeaders headers(QStringLiteral("data"));
    QCOMPARE(headers.folder(), env.path(QStringLiteral("data")));
    QStringList names;
    for (const auto &header : headers)
        names.append(header->name());
    // Drill comes from b.xml and Second from c.xml, so the headers follow the order of their file
    // names.
    QCOMPARE(names, QStringList({QStringLiteral("Drill"), QStringLiteral("Second")}));
    // Two lines for the broken file: why, then that it was skipped.
    const QStringList expected = {
        QStringLiteral("File '%1' is not 'Scenario' file but 'Map'\nError processing file '%1'")
            .arg(broken),
        QStringLiteral("Scenario file %1 skipped").arg(broken)};
    // The good files log lines too, for their Extra element, so the pair is looked up by its first
    // line and the second must follow directly. The check on the index comes before mid() uses it,
    // and prints the whole log if nothing was found.
    const qsizetype at = env.environment.lines.indexOf(expected.front());
    QVERIFY2(at >= 0, qPrintable(env.environment.lines.join(QLatin1Char('\n'))));
    QCOMPARE(env.environment.lines.mid(at, 2), expected);
}

void TestMScenarioHeader::catalogueOfMissingFolder()
{
    testutils::IsolatedEnvironment env;
    try {
        MScenarioHeaders headers(QStringLiteral("nowhere"));
        QFAIL("a missing folder was listed");
    } catch (const MFileException &e) {
        // The folder was given as a relative name, but the error shows its full path under the
        // program folder.
        QCOMPARE(e.message(), QStringLiteral("Directory does not exist\nError processing file '%1'")
                                  .arg(env.path(QStringLiteral("nowhere"))));
    }
}

QTEST_GUILESS_MAIN(TestMScenarioHeader)
#include "tst_mscenarioheader.moc"

#include "mernav/ai/mais.h"
#include "mernav/ai/maisconfig.h"
#include "mernav/model/mships.h"
#include "mernav/record/meventsparser.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"
#include "mernav/storage/mxmlconfig.h"

#include "battlefixture.h"
#include "mernav/storage/fifo.h"
#include "testutils.h"

#include <QTest>

#include <unistd.h>

namespace {
// Line of the throw in the Internal case, stored when that case runs. The expected message
// contains it, and a number written by hand would go wrong with edits further up.
int internalThrowLine = 0;

// A minimal file kind: root "Test", one required child "Value".
class TestConfig : public MXmlConfig
{
public:
    // What the reader lambda throws. The data rows carry it as an int and write 0 for no failure,
    // so None must stay first.
    enum class Fail { None, Config, Internal, Foreign };

    explicit TestConfig(const QString &name, Fail fail = Fail::None) : MXmlConfig(name)
    {
        // Called from this body, when the member initialisers below have already run, so they
        // cannot overwrite the value that the lambda stores.
        readContent(
            QStringLiteral("Test"),
            [&](const QDomElement &root) {
                // The throws come before the search for Value, so a bare '<Test/>' is enough to
                // reach them. Those cases leave by exception and need no break.
                switch (fail) {
                case Fail::Config:
                    M_THROW(MConfigException, QStringLiteral("bad content"));
                case Fail::Internal:
                    // Must stay directly above the throw: __LINE__ + 1 is right only while nothing
                    // stands between the two lines.
                    internalThrowLine = __LINE__ + 1;
                    M_THROW(MInternalException, QStringLiteral("inner"));
                case Fail::Foreign:
                    // An int is not an MException, so loadError could not catch it as it is;
                    // readContent has to turn it into one first.
                    throw 42;
                case Fail::None:
                    break;
                }
                const QDomElement v = root.firstChildElement(QStringLiteral("Value"));
                // With '<Test/>' noElement throws, so intAttribute is not asked about a null
                // element.
                if (v.isNull())
                    MDomUtils::noElement(QStringLiteral("Value"));
                value = MDomUtils::intAttribute(v, QStringLiteral("N"));
            },
            QStringLiteral("Error loading file '%1'"));
        // Taken after readContent has returned: a document still set here would live as long as
        // the object. A failed load does not get this far.
        held = document != nullptr;
    }

    QDomDocument toDocument() const override
    {
        // Fails before there is any document to write, so a test can check what save() has done to
        // the target by then.
        if (failOnSave)
            M_THROW(MInternalException, QStringLiteral("cannot build"));
        QDomDocument d = MDomUtils::newDocument();
        QDomElement root = d.createElement(QStringLiteral("Test"));
        QDomElement v = d.createElement(QStringLiteral("Value"));
        v.setAttribute(QStringLiteral("N"), value);
        root.appendChild(v);
        d.appendChild(root);
        return d;
    }

    int value = 0;
    // Starts true, so that false can only come from the check at the end of the constructor.
    bool held = true;
    bool failOnSave = false;
};

// A load that wrongly succeeds gives '<loaded>' and so shows up as a plain text mismatch.
// Exceptions outside MException are not caught and end the test.
QString loadError(const QString &name, TestConfig::Fail fail = TestConfig::Fail::None)
{
    try {
        TestConfig config(name, fail);
    } catch (const MException &e) {
        return e.message();
    }
    return QStringLiteral("<loaded>");
}

// The kinds of file the program reads, as a scenario load reads them.
enum class Kind { Header, Chart, Ships, Events, AI };

QString readError(Kind kind, const QString &path)
{
    // The same moment as the Date element that opens the events file in deepNestingIsRefused_data.
    const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);
    testutils::BattleFixture battle(QRectF(129.5, 34.0, 0.5, 0.25), noon);
    try {
        switch (kind) {
        case Kind::Header:
            // The braces matter here and for the chart: with parentheses, C++ would read the
            // statement as the declaration of a new variable called path, and no file would be
            // loaded.
            MScenarioHeader{path};
            break;
        case Kind::Chart:
            MSeaMap{path};
            break;
        case Kind::Ships:
            battle->ships()->loadShipsFile(path);
            break;
        case Kind::Events: {
            MEventsParser parser(path, battle.get());
            parser.parse();
            break;
        }
        case Kind::AI: {
            MAIs ais(battle.get());
            // Declared after ais, so it is destroyed first, while the object it was given still
            // exists.
            MAIsConfig config(path, &ais);
            break;
        }
        }
    } catch (const MException &e) {
        return e.message();
    }
    return QStringLiteral("<loaded>");
}

// A declaration line, then one element per line, so that the element at depth d is on
// line d + 1: the opening lines, then elements nested down to `depth`, all closed again.
QByteArray nested(const QByteArray &opening, const QByteArray &tag, const QByteArray &closing,
                  int depth)
{
    const QByteArray open = "<" + tag + " Name='n'>\n";
    const QByteArray close = "</" + tag + ">";
    // Levels already opened by the opening lines, one per line break. With "<Scenario>\n" and
    // depth 20000 this is 1, so 19999 more elements follow; with an empty opening all 20000 come
    // from the tag. An opening must therefore hold exactly one element per line.
    const int given = int(opening.count('\n'));
    QByteArray text = "<?xml version='1.0' encoding='UTF-8'?>\n" + opening;
    // The full size is known in advance; reserving it spares repeated copying of a text that grows
    // by up to 100000 elements.
    text.reserve(text.size() + (depth - given) * (open.size() + close.size()) + closing.size());
    for (int i = given; i < depth; ++i)
        text += open;
    for (int i = given; i < depth; ++i)
        text += close;
    return text + closing;
}
} // namespace

// Qt Test runs the private slots in the order declared. A slot with a partner ending in _data runs
// once per row of that partner, and QFETCH picks the values by column name.
class TestMXmlConfig : public QObject
{
    Q_OBJECT

private slots:
    void loadsAndDropsTheTree();
    void relativeNamesUseTheProgramFolder();
    void loadErrors_data();
    void loadErrors();
    void malformedFileNamesLineAndColumn();
    void unknownFailureBecomesInternal();
    void saveWritesDeclarationAndIndent();
    void failedSaveKeepsTheOldFile();
    void saveIntoMissingFolder();
    void saveIntoReadOnlyFolder();
    void deepNestingIsRefused_data();
    void deepNestingIsRefused();

    // Writing through pipes and devices.
    void saveIntoAPipeWritesThrough();
};

void TestMXmlConfig::loadsAndDropsTheTree()
{
    testutils::IsolatedEnvironment env;
    const QString path = env.write(QStringLiteral("a.xml"), "<Test><Value N='7'/></Test>");
    TestConfig config(path);
    QCOMPARE(config.value, 7);
    QCOMPARE(config.fileName(), path);
    QVERIFY(!config.held);
}

void TestMXmlConfig::relativeNamesUseTheProgramFolder()
{
    testutils::IsolatedEnvironment env;
    env.write(QStringLiteral("data/b.xml"), "<Test><Value N='3'/></Test>");
    TestConfig config(QStringLiteral("data/b.xml"));
    // fileName() gives the full path under the program folder, not the relative name passed in.
    QCOMPARE(config.fileName(), env.path(QStringLiteral("data/b.xml")));
    QCOMPARE(config.value, 3);
}

void TestMXmlConfig::loadErrors_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<int>("fail");
    QTest::addColumn<QString>("expected"); // %1 = the file's path

    QTest::newRow("missing file") << QByteArray() << 0
                                  << "File does not exists\nError processing file '%1'";
    QTest::newRow("wrong root") << QByteArray("<Map/>") << 0
                                << "File '%1' is not 'Test' file but 'Map'\nError processing "
                                   "file '%1'";
    QTest::newRow("missing child") << QByteArray("<Test/>") << 0
                                   << "Element 'Value' does not exist\nError processing file "
                                      "'%1'";
    // The message quotes the element as the DOM writes it, with double quotes, although the file
    // has single ones.
    QTest::newRow("bad number") << QByteArray("<Test><Value N='x'/></Test>") << 0
                                << "Attribute 'N' has not integer value 'x' in element '<Value "
                                   "N=\"x\"/>'\nError processing file '%1'";
    QTest::newRow("reader config error") << QByteArray("<Test/>") << int(TestConfig::Fail::Config)
                                         << "bad content\nError processing file '%1'";
    // An internal error gets no 'Error processing file' line, unlike the config error above. The
    // place it names is this test's own source, where the lambda threw.
    QTest::newRow("internal error passes unchanged")
        << QByteArray("<Test/>") << int(TestConfig::Fail::Internal)
        << "File: tst_mxmlconfig, Line: <line>. \ninner";
}

void TestMXmlConfig::loadErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(int, fail);
    QFETCH(QString, expected);
    testutils::IsolatedEnvironment env;
    // The path for empty content is never written, which makes it the missing file.
    const QString path = content.isEmpty() ? env.path(QStringLiteral("none.xml"))
                                           : env.write(QStringLiteral("c.xml"), content);
    // Must run before the expected text is built, because the load itself sets internalThrowLine.
    // In rows without '<line>' that replacement changes nothing.
    const QString message = loadError(path, TestConfig::Fail(fail));
    QCOMPARE(message, QString(expected)
                          .replace(QStringLiteral("<line>"), QString::number(internalThrowLine))
                          .replace(QStringLiteral("%1"), path));
}

void TestMXmlConfig::malformedFileNamesLineAndColumn()
{
    testutils::IsolatedEnvironment env;
    const QString path = env.write(QStringLiteral("bad.xml"), "<Test>\n  <Value N='1'>\n</Test>\n");
    const QString message = loadError(path);
    QVERIFY2(message.startsWith(QStringLiteral("Error parsing file: '")), qPrintable(message));
    // Only the part after the parser's own wording is fixed; that wording and the column number
    // are left open.
    const QString tail =
        QStringLiteral("'\nError processing file '%1' Line '3', Column ").arg(path);
    QVERIFY2(message.contains(tail), qPrintable(message));
    QVERIFY2(message.endsWith(QLatin1Char('\'')), qPrintable(message));
}

void TestMXmlConfig::unknownFailureBecomesInternal()
{
    testutils::IsolatedEnvironment env;
    const QString path = env.write(QStringLiteral("d.xml"), "<Test/>");
    const QString message = loadError(path, TestConfig::Fail::Foreign);
    // The error names mxmlconfig, where the foreign exception was converted, and ends with the
    // third argument of readContent with the path filled in.
    QVERIFY2(message.startsWith(QStringLiteral("File: mxmlconfig, Line: ")), qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("\nError loading file '%1'").arg(path)),
             qPrintable(message));
}

void TestMXmlConfig::saveWritesDeclarationAndIndent()
{
    testutils::IsolatedEnvironment env;
    const QString path = env.write(QStringLiteral("e.xml"), "<Test><Value N='5'/></Test>");
    TestConfig config(path);
    config.value = 6;
    config.save(path);
    QCOMPARE(testutils::readFile(path),
             QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<Test>\n  <Value N=\"6\"/>\n"
                        "</Test>\n"));
    QCOMPARE(TestConfig(path).value, 6);
}

void TestMXmlConfig::failedSaveKeepsTheOldFile()
{
    testutils::IsolatedEnvironment env;
    const QByteArray old("<Test><Value N='5'/></Test>");
    const QString path = env.write(QStringLiteral("f.xml"), old);
    TestConfig config(path);
    config.failOnSave = true;
    QVERIFY_THROWS_EXCEPTION(MInternalException, config.save(path));
    QCOMPARE(testutils::readFile(path), old);
}

void TestMXmlConfig::saveIntoMissingFolder()
{
    testutils::IsolatedEnvironment env;
    const QString path = env.write(QStringLiteral("g.xml"), "<Test><Value N='1'/></Test>");
    TestConfig config(path);
    // A regular file where a folder should be: no user can write there.
    const QString target = path + QStringLiteral("/sub.xml");
    try {
        config.save(target);
        QFAIL("saved into a file");
    } catch (const MOutputException &e) {
        QCOMPARE(e.message(), QStringLiteral("Error writing to file '%1'").arg(target));
    }
}

void TestMXmlConfig::saveIntoReadOnlyFolder()
{
    // The effective user decides what may be written, and root is not held back by folder
    // permissions.
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders; covered by saveIntoMissingFolder");
    testutils::IsolatedEnvironment env;
    const QByteArray old("<Test><Value N='2'/></Test>");
    const QString path = env.write(QStringLiteral("ro/h.xml"), old);
    TestConfig config(path);
    // Differs from the 2 in the file, so a write that got through would show in the last
    // comparison.
    config.value = 9;
    // Without write permission no file can be created or replaced in the folder. The execute bit
    // stays, since h.xml could not be reached without it.
    QFile::setPermissions(env.path(QStringLiteral("ro")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QVERIFY_THROWS_EXCEPTION(MOutputException, config.save(path));
    // Given back before the comparison, since QCOMPARE leaves the function on a mismatch and files
    // in a read-only folder cannot be deleted.
    QFile::setPermissions(env.path(QStringLiteral("ro")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(testutils::readFile(path), old);
}

void TestMXmlConfig::deepNestingIsRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("opening");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("closing");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("expected"); // a regular expression; %1 = the file

    // The element one level too deep is on line 258; the message names it and the file.
    const QString whole = QStringLiteral("^Error parsing file: 'Elements nested deeper than 256 "
                                         "levels'\nError processing file '%1' Line '258', "
                                         "Column '\\d+'$");
    // The events reader words the error its own way, with the position first and the file last,
    // but the limit and the line are the same.
    const QString events = QStringLiteral("^Error in line '258', column '\\d+': 'Elements nested "
                                          "deeper than 256 levels'\nError processing file '%1'$");
    const struct
    {
        const char *name;
        Kind kind;
        QByteArray opening, tag, closing;
        QString expected;
    } kinds[] = {
        {"header", Kind::Header, "<Scenario>\n", "Side", "</Scenario>", whole},
        {"chart", Kind::Chart, "<Map>\n", "Island", "</Map>", whole},
        // Groups in groups: the reader of ships files builds one group per level.
        {"ships file", Kind::Ships, "", "Ships", "", whole},
        {"events file", Kind::Events, "<Events>\n<Date Y='1905' M='5' D='27' h='12' m='0'>\n",
         "Object", "</Date></Events>", events},
        {"AI file", Kind::AI, "<AIs>\n", "Chasing", "</AIs>", whole},
    };
    // Two depths for five kinds give ten rows. The expected text is the same for both depths, as
    // reading stops at level 257 whatever follows.
    for (const int depth : {20000, 100000})
        for (const auto &k : kinds)
            QTest::addRow("%s %d deep", k.name, depth)
                << int(k.kind) << k.opening << k.tag << k.closing << depth << k.expected;
}

void TestMXmlConfig::deepNestingIsRefused()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, opening);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, closing);
    QFETCH(int, depth);
    QFETCH(QString, expected);
    testutils::IsolatedEnvironment env;
    const QString path =
        env.write(QStringLiteral("deep.xml"), nested(opening, tag, closing, depth));
    const QString message = readError(Kind(kind), path);
    // The path is escaped because its dots would otherwise match any character. The pattern is
    // anchored at both ends, so extra text before or after fails too.
    const QRegularExpression pattern(expected.arg(QRegularExpression::escape(path)));
    // Cut to 2000 characters, so that a failure cannot flood the log with a huge message.
    QVERIFY2(pattern.match(message).hasMatch(), qPrintable(message.left(2000)));
}

// Writing through pipes and devices.

void TestMXmlConfig::saveIntoAPipeWritesThrough()
{
    testutils::IsolatedEnvironment env;
    // A pipe, like a device, cannot be replaced by a new file without destroying it.
    testutils::Fifo fifo(env.path(QStringLiteral("pipe.xml")));
    QVERIFY(fifo.isOpen());
    TestConfig config(env.write(QStringLiteral("p.xml"), "<Test><Value N='4'/></Test>"));
    config.save(fifo.path());
    QCOMPARE(fifo.read(),
             QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<Test>\n  <Value N=\"4\"/>\n"
                        "</Test>\n"));
    QVERIFY2(fifo.isStillAFifo(), "the pipe was replaced by a file");
    // QDir::System is needed for the pipe to be listed at all, and QDir::Hidden would reveal a
    // temporary file left behind under a dotted name.
    QCOMPARE(QDir(env.path(QString())).entryList(QDir::Files | QDir::System | QDir::Hidden),
             QStringList({QStringLiteral("p.xml"), QStringLiteral("pipe.xml")}));
}

// Runs with a core application only, so these tests need no display and must not create widgets.
QTEST_GUILESS_MAIN(TestMXmlConfig)
#include "tst_mxmlconfig.moc"

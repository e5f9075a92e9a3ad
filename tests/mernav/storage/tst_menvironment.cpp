/*
 * Checks how MEnvironment resolves folders and file names, and how Qt messages turn into log
 * lines. Each test builds a testutils::IsolatedEnvironment before it touches
 * MEnvironment::current(), so the answers depend on that object's home folder and not on the
 * machine's own setup. The same object collects the log lines, which the last two tests compare as
 * a complete list, so a stray message would fail them too.
 */
#include "mernav/storage/menvironment.h"

#include "testutils.h"

#include <QStandardPaths>
#include <QTest>

class TestMEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void homeOverridesProgramFolder();
    void installedCopySavesWithTheUser();
    void absolutePaths_data();
    void absolutePaths();
    void relativePaths_data();
    void relativePaths();
    void emptyNamesWarn();
    void debugAndWarningBecomeLogLines();
};

void TestMEnvironment::homeOverridesProgramFolder()
{
    testutils::IsolatedEnvironment env;
    QCOMPARE(MEnvironment::current().programDir(), env.home.path());
    QCOMPARE(MEnvironment::current().dataDir(), env.home.path() + QStringLiteral("/data"));
    QCOMPARE(MEnvironment::current().saveDir(), env.home.path() + QStringLiteral("/save"));
}

void TestMEnvironment::installedCopySavesWithTheUser()
{
    testutils::IsolatedEnvironment env;
    // The marker file has to be in the program folder before saveDir() is asked. It moves only the
    // save folder to the user's data location; dataDir() stays beside the program.
    env.write(QStringLiteral("installed"), "marks an installed copy\n");
    const QString userSave =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/save");
    // If the user's location lay inside the home folder, the comparison below could pass without
    // proving that the save folder had moved.
    QVERIFY(!userSave.startsWith(env.home.path()));
    QCOMPARE(MEnvironment::current().saveDir(), userSave);
    QCOMPARE(MEnvironment::current().dataDir(), env.home.path() + QStringLiteral("/data"));
}

void TestMEnvironment::absolutePaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // <home> stands for the program folder
    QTest::newRow("relative") << "data/drill.xml"
                              << "<home>/data/drill.xml";
    QTest::newRow("absolute kept") << "/elsewhere/a.xml"
                                   << "/elsewhere/a.xml";
}

void TestMEnvironment::absolutePaths()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    testutils::IsolatedEnvironment env;
    // The home folder exists only once env is built, after the table was filled, so <home> is
    // replaced here. replace() edits the fetched local copy, not the table.
    QCOMPARE(MEnvironment::current().absolutePath(name),
             expected.replace(QStringLiteral("<home>"), env.home.path()));
}

void TestMEnvironment::relativePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inside") << "<home>/data/drill/map.xml"
                            << "data/drill/map.xml";
    QTest::newRow("outside") << "/elsewhere/a.xml"
                             << "/elsewhere/a.xml";
    QTest::newRow("relative kept") << "common/japan.xml"
                                   << "common/japan.xml";
    // A sibling folder that only shares the prefix is not inside.
    QTest::newRow("prefix only") << "<home>2/data/a.xml"
                                 << "<home>2/data/a.xml";
}

void TestMEnvironment::relativePaths()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    testutils::IsolatedEnvironment env;
    const QString home = env.home.path();
    // With a home of /h, the "prefix only" row asks for /h2/data/a.xml. It begins with /h but must
    // come back unchanged, so a plain prefix test without the separator would fail.
    QCOMPARE(MEnvironment::current().relativePath(path.replace(QStringLiteral("<home>"), home)),
             expected.replace(QStringLiteral("<home>"), home));
}

void TestMEnvironment::emptyNamesWarn()
{
    testutils::IsolatedEnvironment env;
    QCOMPARE(MEnvironment::current().absolutePath(QString()), QString());
    QCOMPARE(MEnvironment::current().relativePath(QString()), QString());
    // One warning for each of the two calls, and an empty result rather than the program folder
    // itself.
    QCOMPARE(env.environment.lines,
             QStringList({QStringLiteral("Warning: Empty file name requested"),
                          QStringLiteral("Warning: Empty file name requested")}));
}

void TestMEnvironment::debugAndWarningBecomeLogLines()
{
    testutils::IsolatedEnvironment env;
    qDebug("Unsupported tag '%s' in file '%s'", "Foo", "/a.xml");
    // The stream form sends its message when the temporary is destroyed at the end of the
    // statement, so the line is already logged when the lists are compared.
    qWarning() << "careful";
    QCOMPARE(env.environment.lines,
             QStringList({QStringLiteral("Debug: Unsupported tag 'Foo' in file '/a.xml'"),
                          QStringLiteral("Warning: careful")}));
}

QTEST_GUILESS_MAIN(TestMEnvironment)
#include "tst_menvironment.moc"

// A scenario named on the command line: what is taken from the arguments, the mode and the
// start it opens with, and the program opening it at start instead of asking, or saying
// why it cannot and asking then.

#include "mernav/model/battle.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mcommandline.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/storage/mscenarioheader.h"

#include "testutils.h"

#include <QDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Tests opening a scenario from a command-line argument at two levels. The first three tests call
// MCommandLine directly, with literal paths, a settings file or an isolated environment. The last
// two build a Folder, which prepares the program folder and the stored mode, and then a Program,
// which runs an application on one file and gathers its log lines and dialog count. Folder has to
// be created first, so that it is destroyed last and the application lives wholly inside the
// prepared folder.
const QString source = QStringLiteral(MERNAV_SOURCE_DIR);
// A Qt application keeps a reference to argc and the argv pointer for its whole life, so these
// outlive each Program.
int argumentCount = 1;
char programName[] = "tst_mcommandline";
char *arguments[] = {programName, nullptr};

QDateTime at(int h, int m)
{
    return QDateTime(QDate(1905, 5, 20), QTime(h, m), Qt::UTC);
}

// The drill's header as the game saves it after a battle stopped at 11:15.
QByteArray savedDrill()
{
    QByteArray header = testutils::readFile(source + QStringLiteral("/data/drill.xml"));
    // The whole element has to match the shipped file: replace() changes nothing when the text is
    // not found, and the rows expecting 11:15 would then fail.
    header.replace(R"(<EndDate Y="1905" M="5" D="20" h="12" m="0"/>)",
                   R"(<EndDate Y="1905" M="5" D="20" h="11" m="15"/>)");
    return header;
}

// A program folder with the drill, its battle saved in the save folder, and the mode
// last chosen in the selection dialog (none: never chosen).
class Folder
{
public:
    // An invalid lastMode leaves the key absent, which is different from storing a value that
    // means no mode.
    explicit Folder(const QVariant &lastMode = {})
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("MERNAV_HOME", home.path().toUtf8());
        // Copied under the same relative paths as in the source tree, because the header alone is
        // not the whole scenario: breaking map.xml is enough to stop it opening.
        for (const QString &file :
             {QStringLiteral("data/drill.xml"), QStringLiteral("data/drill/map.xml"),
              QStringLiteral("data/drill/events.xml"), QStringLiteral("data/drill/ai.xml"),
              QStringLiteral("common/russia.xml"), QStringLiteral("common/japan.xml")})
            write(file, testutils::readFile(source + QLatin1Char('/') + file));
        // Same file name as the shipped drill, so only the folder tells the two apart.
        write(QStringLiteral("save/drill.xml"), savedDrill());
        QSettings settings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
        // The store outlives a Folder, so a mode left by the previous row would otherwise be taken
        // as the last choice.
        settings.clear();
        if (lastMode.isValid())
            settings.setValue(QStringLiteral("ScenarioSelection/Mode"), lastMode);
    }
    ~Folder() { qunsetenv("MERNAV_HOME"); }

    QString path(const QString &relative) const { return home.filePath(relative); }
    void write(const QString &relative, const QByteArray &content) const
    {
        // QFile::open() does not create missing parent folders.
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QTemporaryDir home;
};

// The program started with a file to open; the selection dialogs it shows are counted and
// closed unanswered.
class Program
{
public:
    explicit Program(const QString &file)
    {
        // Installed before the application exists, so that no dialog can wait for a user. The hook
        // keeps a pointer to this Program, which is why the destructor has to remove it.
        MDialogs::setHook([this](const MDialogs::Request &request) {
            MDialogs::Answer answer;
            // Requests of another kind get the same answer but are not counted, so dialogs stays a
            // count of the selection dialogs.
            if (request.kind == MDialogs::Kind::Dialog)
                ++dialogs;
            answer.result = QDialog::Rejected;
            answer.button = QMessageBox::Ok;
            return answer;
        });
        app = std::make_unique<MApplication>(argumentCount, arguments);
        // Connected before openAtStart() so that its reports are caught; lines logged while the
        // application is being constructed are not in the log.
        QObject::connect(app.get(), &MApplication::logMessage, app.get(),
                         [this](const QString &line) { log.append(line); });
        app->openAtStart(file);
        // The first pass of the event loop, as exec() makes it.
        QCoreApplication::processEvents();
    }
    ~Program()
    {
        // The application goes first, while the hook still answers and log still exists. Left to
        // the members' own order, log would be destroyed before app, since members are destroyed
        // in reverse order of declaration.
        app.reset();
        MDialogs::setHook({});
    }
    // Keeps everything except debug lines and the size-hint message that some Qt platform plugins
    // print. The notice that a scenario was opened therefore counts too, and opensAtStart()
    // expects exactly that one line.
    QStringList errors() const
    {
        QStringList found;
        for (const QString &line : log)
            if (!line.startsWith(QLatin1String("Debug:")) &&
                !line.contains(QLatin1String("propagateSizeHints")))
                found.append(line);
        return found;
    }

    std::unique_ptr<MApplication> app;
    QStringList log;
    int dialogs = 0;
};
} // namespace

class TestMCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void lastChosenMode_data();
    void lastChosenMode();
    void start_data();
    void start();
    void opensAtStart_data();
    void opensAtStart();
    void unopenableFileAsksForAnother_data();
    void unopenableFileAsksForAnother();
};

void TestMCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    // QtTest turns a plain literal in a row into a QString, so the rows below can fill this column
    // without a conversion.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("ignored");

    QTest::newRow("none") << QStringList() << QString() << QStringList();
    // From the working folder, not from the program folder as names inside files.
    QTest::newRow("relative") << QStringList{"drill.xml"} << "/home/user/battles/drill.xml"
                              << QStringList();
    // The ".." is resolved away: /home/user/battles plus ../save/x.xml gives
    // /home/user/save/x.xml.
    QTest::newRow("up a folder") << QStringList{"../save/x.xml"} << "/home/user/save/x.xml"
                                 << QStringList();
    QTest::newRow("absolute") << QStringList{"/usr/lib/mernav/data/drill.xml"}
                              << "/usr/lib/mernav/data/drill.xml" << QStringList();
    // Only the first name is opened and made absolute; the others come back as typed and in order.
    QTest::newRow("more than one") << QStringList{"a.xml", "b.xml", "c.xml"}
                                   << "/home/user/battles/a.xml" << QStringList{"b.xml", "c.xml"};
}

void TestMCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QStringList, ignored);
    // The working folder is passed in, so the test does not depend on where it is run. The list
    // holds no program name: an empty one means no file.
    const MCommandLine::Request request =
        MCommandLine::parse(arguments, QStringLiteral("/home/user/battles"));
    QCOMPARE(request.file, file);
    QCOMPARE(request.ignored, ignored);
}

void TestMCommandLine::lastChosenMode_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("mode");
    QTest::newRow("never chosen") << QVariant() << int(Game);
    // The stored number is the dialog's own numbering: 0 film, 1 edit, 2 game. Anything else falls
    // back to Game.
    QTest::newRow("film") << QVariant(0) << int(Play);
    QTest::newRow("edit") << QVariant(1) << int(Edit);
    QTest::newRow("game") << QVariant(2) << int(Game);
    QTest::newRow("undefined") << QVariant(-1) << int(Game);
    QTest::newRow("out of range") << QVariant(7) << int(Game);
    // A failed QVariant::toInt() gives 0, which is also film, so this row fails if the conversion
    // result is used unchecked.
    QTest::newRow("not a number") << QVariant(QStringLiteral("Edit")) << int(Game);
}

void TestMCommandLine::lastChosenMode()
{
    QFETCH(QVariant, stored);
    QFETCH(int, mode);
    QTemporaryDir folder;
    // A file of its own, so the program's stored choice is neither read nor changed.
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    if (stored.isValid())
        settings.setValue(QStringLiteral("ScenarioSelection/Mode"), stored);
    QCOMPARE(int(MCommandLine::lastChosenMode(settings)), mode);
}

void TestMCommandLine::start_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDateTime>("start");

    // The shipped header has an end date of 12:00, yet the battle starts at 10:00: the end date
    // counts as a start only for a file in the save folder opened as a game.
    QTest::newRow("shipped, game") << "data/drill.xml" << int(Game) << at(10, 0);
    QTest::newRow("shipped, film") << "data/drill.xml" << int(Play) << at(10, 0);
    QTest::newRow("shipped, edit") << "data/drill.xml" << int(Edit) << at(10, 0);
    // A saved battle goes on where it stopped; a film of it and its editing start at
    // its beginning.
    QTest::newRow("saved, game") << "save/drill.xml" << int(Game) << at(11, 15);
    QTest::newRow("saved, film") << "save/drill.xml" << int(Play) << at(10, 0);
    QTest::newRow("saved, edit") << "save/drill.xml" << int(Edit) << at(10, 0);
    // The save folder is the one folder, however the path reaches it.
    QTest::newRow("saved, by a detour") << "data/../save/./drill.xml" << int(Game) << at(11, 15);
}

void TestMCommandLine::start()
{
    QFETCH(QString, file);
    QFETCH(int, mode);
    QFETCH(QDateTime, start);
    testutils::IsolatedEnvironment env;
    // Both folders get a drill.xml, so a row picks the saved or the shipped battle by its path
    // alone.
    env.write(QStringLiteral("save/drill.xml"), savedDrill());
    env.write(QStringLiteral("data/drill.xml"),
              testutils::readFile(source + QStringLiteral("/data/drill.xml")));
    const QString path = env.path(file);
    const MScenarioStart begin =
        MCommandLine::start(path, MAppModes(mode), MEnvironment::current().saveDir());
    // The name comes back exactly as passed, even for the detour row, whose path is only tidied
    // for the folder comparison.
    QCOMPARE(begin.fileName, path);
    QCOMPARE(begin.start, start);
}

void TestMCommandLine::opensAtStart_data()
{
    QTest::addColumn<QVariant>("lastMode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("title");

    QTest::newRow("game by default") << QVariant() << "data/drill.xml" << int(Game) << at(10, 0)
                                     << "Line ahead drill. Game Mode - Mernav";
    QTest::newRow("edit last chosen") << QVariant(1) << "data/drill.xml" << int(Edit) << at(10, 0)
                                      << "Line ahead drill. Editor Mode - Mernav";
    // A saved battle, but shown as a film, so it starts at 10:00 and not at the 11:15 where it
    // stopped.
    QTest::newRow("film last chosen") << QVariant(0) << "save/drill.xml" << int(Play) << at(10, 0)
                                      << "Line ahead drill. Film Mode - Mernav";
    QTest::newRow("saved battle goes on") << QVariant(2) << "save/drill.xml" << int(Game)
                                          << at(11, 15) << "Line ahead drill. Game Mode - Mernav";
}

void TestMCommandLine::opensAtStart()
{
    QFETCH(QVariant, lastMode);
    QFETCH(QString, file);
    QFETCH(int, mode);
    QFETCH(QDateTime, time);
    QFETCH(QString, title);
    Folder folder(lastMode);
    Program program(folder.path(file));

    QCOMPARE(int(program.app->mode()), mode);
    // Stops the test here if nothing was opened, before the battle pointer is used.
    QVERIFY(program.app->battle());
    QCOMPARE(program.app->battle()->currentTime(), time);
    QCOMPARE(program.app->mainWindow()->windowTitle(), title);
    // Opened instead of asking.
    QCOMPARE(program.dialogs, 0);
    // An exact list: a warning beside the notice fails the row as well.
    QCOMPARE(program.errors(),
             QStringList{QStringLiteral("Scenario '%1' opened").arg(folder.path(file))});
    // Nothing asked, nothing chosen: the choice of the dialog stays as it was.
    QCOMPARE(QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"))
                 .value(QStringLiteral("ScenarioSelection/Mode")),
             lastMode);
}

void TestMCommandLine::unopenableFileAsksForAnother_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // null: the file is not there
    QTest::addColumn<QString>("replaced");   // a file of the scenario that is broken
    QTest::addColumn<QStringList>("reported");

    QTest::newRow("missing") << "data/nowhere.xml" << QByteArray() << QString()
                             << QStringList{"data/nowhere.xml", "does not exists"};
    // The quote after data is part of the expected text, so the reported path has to end there.
    QTest::newRow("a folder") << "data" << QByteArray() << QString()
                              << QStringList{"data'", "does not exists"};
    // Not in data/: the selection dialog would list it and say so too.
    QTest::newRow("not XML") << "notes.xml" << QByteArray("just some words\n") << QString()
                             << QStringList{"/notes.xml", "Error parsing file"};
    // Well-formed XML of the wrong type, so it is refused for what it contains and not for how it
    // parses.
    QTest::newRow("another file of a scenario")
        << "data/drill/map.xml" << QByteArray() << QString()
        << QStringList{"data/drill/map.xml", "is not 'Scenario' file but 'Map'"};
    // The header itself is fine; the report has to name the chart file that failed, not the
    // scenario that was asked for.
    QTest::newRow("its chart broken") << "data/drill.xml" << QByteArray() << "data/drill/map.xml"
                                      << QStringList{"data/drill/map.xml"};
}

void TestMCommandLine::unopenableFileAsksForAnother()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, replaced);
    QFETCH(QStringList, reported);
    Folder folder;
    // Null writes nothing, which leaves the file missing or, for map.xml and drill.xml, as Folder
    // copied it.
    if (!content.isNull())
        folder.write(file, content);
    // Overwrites the good copy with a tag that is never closed, so parsing fails.
    if (!replaced.isEmpty())
        folder.write(replaced, "<?xml version='1.0'?>\n<Broken");
    Program program(folder.path(file));

    // The hook rejected the selection dialog, so the program is left with no mode and no battle.
    QCOMPARE(program.app->mode(), Undefined);
    QVERIFY(!program.app->hasBattle());
    // One report naming the file and what is wrong with it, then the selection dialog.
    const QStringList errors = program.errors();
    // Checked before first() is used below; on failure it prints all the lines that were logged.
    QVERIFY2(errors.size() == 1, qPrintable(errors.join(QLatin1Char('\n'))));
    for (const QString &part : reported)
        QVERIFY2(errors.first().contains(part), qPrintable(errors.first()));
    QCOMPARE(program.dialogs, 1);
    // A second pass shows that a dialog closed without a choice is not opened again.
    QCoreApplication::processEvents();
    QCOMPARE(program.dialogs, 1);
}

int main(int argc, char *argv[])
{
    // QTEST_MAIN would keep an application alive for the whole run, while Program makes one for
    // each row and Qt allows only one at a time.
    return testutils::execWithOwnSettingsHome<TestMCommandLine>(argc, argv);
}

#include "tst_mcommandline.moc"

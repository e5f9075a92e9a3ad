// The application object: start-up, folders, the mode change with its progress and
// its fall-back, and the factories of the modes.

#include "mernav/ai/mais.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobserver.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mappstate.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/shell/mfactory.h"
#include "mernav/shell/mhelpwindow.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/mmainwindowstate.h"
#include "mernav/storage/mscenarioheader.h"

#include "testutils.h"

#include <QDialog>
#include <QDirIterator>
#include <QMap>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <climits>
#include <memory>

namespace {
// Tests the application object against a throwaway program folder. A Program fills that folder
// with the drill scenario, starts an application on it and records its log lines and mode changes;
// the tests then request modes through posted events, as the selection dialog does, and compare
// the records with what they expect. Requests for dialogs and boxes are answered by a hook, so no
// test waits for a user. The hook, the URL opener and the environment variable outlast a single
// object, so whoever sets one clears it again.
const QString source = QStringLiteral(MERNAV_SOURCE_DIR);
// Qt keeps a reference to argc and the argv pointers as long as the application object exists, so
// these live at namespace scope and not in the constructor that uses them.
int argumentCount = 1;
char programName[] = "tst_mapplication";
char *arguments[] = {programName, nullptr};

using ModeChange = QPair<int, int>;

// A program folder with the drill scenario, an application on it, and what it
// logged and announced. No box or dialog is shown: dialogs are rejected, boxes
// answered with their escape button.
class Program
{
public:
    // The order matters: the folder, the environment variable and the scenario files must be there
    // before the application is built, because it finds its program folder while starting. prepare
    // runs last before that, so it can add files to the copied drill or replace them.
    explicit Program(const std::function<void(const QString &home)> &prepare = {})
    {
        // Sends Qt's standard locations to its test folders, so that a run does not mix with the
        // user's own data.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("MERNAV_HOME", home.path().toUtf8());
        for (const QString &file :
             {QStringLiteral("data/drill.xml"), QStringLiteral("data/drill/map.xml"),
              QStringLiteral("data/drill/events.xml"), QStringLiteral("data/drill/ai.xml"),
              QStringLiteral("common/russia.xml"), QStringLiteral("common/japan.xml")})
            write(file, testutils::readFile(source + QLatin1Char('/') + file));
        if (prepare)
            prepare(home.path());
        // Installed before the application exists, so that a request made during start-up is
        // answered too. The lambda holds this, which is why the destructor takes the hook away.
        MDialogs::setHook([this](const MDialogs::Request &request) {
            MDialogs::Answer answer;
            // Counts real dialogs only; message boxes are answered without being counted.
            if (request.kind == MDialogs::Kind::Dialog)
                ++dialogs;
            answer.result = QDialog::Rejected;
            answer.button =
                request.kind == MDialogs::Kind::Question ? QMessageBox::No : QMessageBox::Ok;
            return answer;
        });
        app = std::make_unique<MApplication>(argumentCount, arguments);
        // Connected once the constructor has returned, so log holds what is reported from then on
        // and nothing from the construction itself.
        QObject::connect(app.get(), &MApplication::logMessage, app.get(),
                         [this](const QString &line) { log.append(line); });
        QObject::connect(app.get(), &MApplication::modeChanged, app.get(),
                         [this](MAppModes from, MAppModes to) {
                             changes.append({from, to});
                         });
    }
    // The application goes first, while the hook, the folder and the variable still serve it. Left
    // to the member order it would outlive log and changes, which are declared after it and which
    // its signals still append to.
    ~Program()
    {
        app.reset();
        MDialogs::setHook({});
        qunsetenv("MERNAV_HOME");
    }

    // Every file below the program folder with its contents.
    QMap<QString, QByteArray> files() const
    {
        // The map is sorted by path, so two snapshots compare equal whatever order the directory
        // iterator delivers.
        QMap<QString, QByteArray> all;
        // Hidden files count too, so a stray temporary or lock file shows up in a comparison.
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            all.insert(path, testutils::readFile(path));
        }
        return all;
    }

    // Creates the folders on the way and replaces an existing file whole; this is how a test
    // breaks a copied file and later repairs it. A failed QVERIFY leaves only this function,
    // though the running test is still marked as failed.
    void write(const QString &relative, const QByteArray &content) const
    {
        const QString target = home.filePath(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Starts the drill at the begin date read from its header. The header is read at each call, so
    // the file must be in place when this is called.
    MScenarioStart drill() const
    {
        const QString header = home.filePath(QStringLiteral("data/drill.xml"));
        return {header, MScenarioHeader(header).beginDate()};
    }
    // As the selection dialog does: posted, then handled by the event loop.
    void change(MAppModes mode, const MScenarioStart &start)
    {
        // Qt takes ownership of a posted event and deletes it after delivery, so it must come from
        // new.
        QCoreApplication::postEvent(app.get(), new MChangeModeEvent(start, mode));
        // Delivers only what is queued for the application object, and does so before returning:
        // callers can check the new mode on the next line.
        QCoreApplication::sendPostedEvents(app.get());
    }
    // Whatever is not a debug line counts as an error, warnings included. Tests that compare log
    // directly are stricter, since there a debug line fails as well.
    QStringList errors() const
    {
        QStringList found;
        for (const QString &line : log)
            // The offscreen platform's own remark is no error of ours.
            if (!line.startsWith(QLatin1String("Debug:")) &&
                !line.contains(QLatin1String("propagateSizeHints")))
                found.append(line);
        return found;
    }

    // Declared first and so destroyed last: the folder is removed only when nothing else in the
    // Program is left to use it.
    QTemporaryDir home;
    std::unique_ptr<MApplication> app;
    QStringList log;
    // Pairs of the mode left and the mode entered, in the order announced. As numbers, Undefined
    // is -1, Edit 1 and Game 2.
    QList<ModeChange> changes;
    int dialogs = 0;
};
} // namespace

// Each test that needs an application builds its own Program, so no battle, log or help page
// carries over from one test or data row to the next.
class TestMApplication : public QObject
{
    Q_OBJECT

private slots:
    void startsUndefined_data();
    void startsUndefined();
    void editThenGame();
    void sameModeAgainReplacesTheBattle();
    void failedLoadsFallBack_data();
    void failedLoadsFallBack();
    void paths_data();
    void paths();
    void createFactory_data();
    void createFactory();
    void registryOfTheMode_data();
    void registryOfTheMode();
    void helpPages_data();
    void helpPages();
    void helpPageTheDesktopCannotOpen();
    void helpIndexInTheHelpWindow_data();
    void helpIndexInTheHelpWindow();
    void helpViewerClient();
};

// A null array means that no locale file is written at all. Both rows expect the same result: an
// untranslated program that starts without errors.
void TestMApplication::startsUndefined_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("no locale file") << QByteArray();
    QTest::newRow("locale without translations") << QByteArray("xx_YY\nsecond line\n");
}

// Checks the state right after construction, before the event loop has run, and then what the
// first pass of the loop adds.
void TestMApplication::startsUndefined()
{
    QFETCH(QByteArray, locale);
    // The locale file has to exist before the application starts, so it is written through prepare
    // and not afterwards.
    Program program([&](const QString &home) {
        if (!locale.isNull()) {
            QFile file(home + QStringLiteral("/locale"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(locale);
        }
    });
    MApplication *app = program.app.get();
    QCOMPARE(MApplication::instance(), app);
    // The application is itself the current environment; code that asks MEnvironment reaches this
    // same object.
    QCOMPARE(&MEnvironment::current(), static_cast<MEnvironment *>(app));
    QCOMPARE(app->mode(), Undefined);
    QCOMPARE(app->factory()->mode(), Undefined);
    QVERIFY(!app->hasBattle());
    QCOMPARE(app->battle(), nullptr);
    QCOMPARE(app->progressDialog(), nullptr);
    QVERIFY(app->mainWindow());
    QVERIFY(app->mainWindow()->state());
    QCOMPARE(app->mainWindow()->state()->objectName(), QStringLiteral("mainWindowStateUndefined"));
    QCOMPARE(app->dataDir(), program.home.filePath(QStringLiteral("data")));
    QCOMPARE(app->saveDir(), program.home.filePath(QStringLiteral("save")));
    QCOMPARE(app->settings()->organizationName(), QStringLiteral("Mernav"));
    QCOMPARE(app->settings()->applicationName(), QStringLiteral("Mernav"));
    QCOMPARE(app->displayUnits(), MDisplayUnits());
    // Untranslated.
    QCOMPARE(QCoreApplication::translate("MApplication", "Loading..."),
             QStringLiteral("Loading..."));

    // The first pass of the event loop opens the scenario selection, once.
    QCOMPARE(program.dialogs, 0);
    // The dialog count goes from 0 to 1 here and stays at 1 after the second pass, so the
    // selection is neither opened by the constructor nor opened again after it is rejected.
    QCoreApplication::processEvents();
    QCOMPARE(program.dialogs, 1);
    QCoreApplication::processEvents();
    QCOMPARE(program.dialogs, 1);
    QVERIFY2(program.errors().isEmpty(), qPrintable(program.errors().join(QLatin1Char('\n'))));
}

// Goes from Undefined to Edit and on to Game, checking that the old battle is destroyed and that
// the way leads through Undefined.
void TestMApplication::editThenGame()
{
    Program program;
    program.change(Edit, program.drill());
    // Undefined is announced even when it is already the mode: starting from -1, the pairs are -1
    // to -1 and then -1 to 1.
    QCOMPARE(program.changes, (QList<ModeChange>{{-1, -1}, {-1, 1}}));
    QCOMPARE(program.app->mode(), Edit);
    QVERIFY(qobject_cast<Battle *>(program.app->battle()));
    QCOMPARE(program.app->mainWindow()->state()->objectName(),
             QStringLiteral("mainWindowStateEdit"));

    // Between tearing Edit down and building Game, what was queued is handled: the
    // old mode's views that go later are gone before the new battle is built.
    QPointer<QObject> goingLater;
    bool goneBeforeGame = false;
    // Receiver of the connection below. Declared after the variables the lambda captures, it is
    // destroyed before them and cuts the connection, so a mode change announced while the Program
    // is torn down cannot reach dead locals.
    QObject context;
    QObject::connect(program.app.get(), &MApplication::modeChanged, &context,
                     [&](MAppModes, MAppModes to) {
                         if (to == Undefined) {
                             // A probe for the queue: the object is marked for deletion while
                             // Undefined is announced, and the QPointer turns null only if
                             // deferred deletions are carried out before Game is announced.
                             goingLater = new QObject;
                             goingLater->deleteLater();
                         } else {
                             goneBeforeGame = goingLater.isNull();
                         }
                     });
    // A QPointer becomes null when its object is destroyed, so it can be tested after the change
    // without touching freed memory.
    QPointer<Battle> editBattle = program.app->battle();
    // Start-up and the change to Edit are checked already; from here on only the change to Game is
    // recorded.
    program.log.clear();
    program.changes.clear();
    program.change(Game, program.drill());
    QCOMPARE(program.changes, (QList<ModeChange>{{1, -1}, {-1, 2}}));
    QVERIFY(goneBeforeGame);
    QVERIFY(editBattle.isNull());
    QCOMPARE(program.app->mode(), Game);
    QCOMPARE(program.app->factory()->mode(), Game);
    QCOMPARE(program.app->progressDialog(), nullptr);
    QVERIFY2(program.errors().isEmpty(), qPrintable(program.errors().join(QLatin1Char('\n'))));
}

// Asking for the mode that is already on is no empty request: the battle is torn down and loaded
// afresh.
void TestMApplication::sameModeAgainReplacesTheBattle()
{
    Program program;
    program.change(Game, program.drill());
    QPointer<Battle> first = program.app->battle();
    QVERIFY(first);
    program.change(Game, program.drill());
    QVERIFY(first.isNull());
    QVERIFY(program.app->battle());
    QCOMPARE(program.app->mode(), Game);
    // The first pair, the step from Undefined to itself, is cut off. What remains is Game entered,
    // left and entered again.
    QCOMPARE(program.changes.mid(1), (QList<ModeChange>{{-1, 2}, {2, -1}, {-1, 2}}));
}

// Each row spoils the load in one way: a damaged file, a missing one or a cancel at a given
// progress value. A leading minus sign on the file name means that the file is removed instead of
// overwritten, and an empty name leaves the files alone.
void TestMApplication::failedLoadsFallBack_data()
{
    QTest::addColumn<QString>("brokenFile");
    QTest::addColumn<int>("cancelAt"); // 0: never
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QByteArray>("content"); // empty: a file cut short

    QTest::newRow("broken chart") << "data/drill/map.xml" << 0 << "map.xml" << QByteArray();
    // This chart is well-formed XML, but both corners are the same point, so it gets past the
    // parser and fails for its extent.
    QTest::newRow("chart of zero size")
        << "data/drill/map.xml" << 0 << "map.xml"
        << QByteArray("<?xml version='1.0'?>\n<Map><Geometry>"
                      "<BottomLeft X='E 130D 0M 0S' Y='N 34D 24M 0S'/>"
                      "<TopRight X='E 130D 0M 0S' Y='N 34D 24M 0S'/></Geometry></Map>\n");
    QTest::newRow("broken ships file") << "common/japan.xml" << 0 << "japan.xml" << QByteArray();
    QTest::newRow("broken AI file") << "data/drill/ai.xml" << 0 << "ai.xml" << QByteArray();
    QTest::newRow("missing header") << "-data/drill.xml" << 0 << "drill.xml" << QByteArray();
    QTest::newRow("cancelled at 20 %")
        << QString() << 20 << "Scenario load process canceled by user" << QByteArray();
    QTest::newRow("cancelled at 1 %")
        << QString() << 1 << "Scenario load process canceled by user" << QByteArray();
    QTest::newRow("cancelled at 60 %")
        << QString() << 60 << "Scenario load process canceled by user" << QByteArray();
}

// Whatever spoils the load, the program must end in Undefined with one error logged and nothing
// written, and must then load the same scenario once it is repaired.
void TestMApplication::failedLoadsFallBack()
{
    QFETCH(QString, brokenFile);
    QFETCH(int, cancelAt);
    QFETCH(QString, logged);
    QFETCH(QByteArray, content);

    Program program;
    // Taken before any file is spoiled, because drill() reads the header and one row removes it.
    const MScenarioStart start = program.drill();
    const bool missing = brokenFile.startsWith(QLatin1Char('-'));
    // For the row "-data/drill.xml" this gives "data/drill.xml", the path to remove now and to
    // restore at the end.
    const QString file = missing ? brokenFile.mid(1) : brokenFile;
    if (missing)
        QVERIFY(QFile::remove(program.home.filePath(file)));
    else if (!file.isEmpty())
        program.write(file,
                      content.isEmpty() ? QByteArray("<?xml version='1.0'?>\n<Broken") : content);
    // Taken after the damage is done, so a later difference can only come from the load.
    const QMap<QString, QByteArray> before = program.files();
    const QString gameLayout = QStringLiteral("MainWindow/DockWindowsGame");
    // A marker in place of a real layout: if the failing load saved the window's layout for Game,
    // this text would be overwritten.
    program.app->settings()->setValue(gameLayout, QStringLiteral("as the user left it"));
    const QVariant layoutBefore = program.app->settings()->value(gameLayout);
    // Cancels when the progress reports exactly the row's value, as if the user pressed the button
    // at that moment. cancelAt is captured by reference, so the test can change it for the second
    // load while this stays connected.
    QObject::connect(program.app.get(), &MApplication::progressChanged, program.app.get(),
                     [&](int value, const QString &) {
                         if (value == cancelAt)
                             program.app->progressDialog()->cancel();
                     });
    program.change(Game, start);

    QCOMPARE(program.app->mode(), Undefined);
    QCOMPARE(program.app->factory()->mode(), Undefined);
    QVERIFY(!program.app->hasBattle());
    // The environment is asked as well as the application, since model code gets its battle from
    // there and must not find one that is gone.
    QCOMPARE(MEnvironment::current().battle(), nullptr);
    QCOMPARE(program.app->mainWindow()->state()->objectName(),
             QStringLiteral("mainWindowStateUndefined"));
    QCOMPARE(program.app->progressDialog(), nullptr);
    const QStringList errors = program.errors();
    // Exactly one message: a failure must be neither silent nor reported again at each level it
    // passes through.
    QVERIFY2(errors.size() == 1, qPrintable(errors.join(QLatin1Char('\n'))));
    QVERIFY2(errors.first().contains(logged), qPrintable(errors.first()));
    // A failed load ends in Undefined; a chart the window cannot show is found only
    // after the battle loaded, so that mode is left again.
    QCOMPARE(program.changes.last().second, Undefined);
    // A failed load writes nothing, not even the layout of a window that was never
    // shown (its tool bars are hidden until a layout is laid out).
    QCOMPARE(program.files(), before);
    QCOMPARE(program.app->settings()->value(gameLayout), layoutBefore);

    // The program goes on: the same scenario, repaired, loads.
    if (!file.isEmpty())
        program.write(file, testutils::readFile(source + QLatin1Char('/') + file));
    // Without this, a row such as the one at 20 % would cancel the second load too, as the handler
    // is still connected.
    cancelAt = 0;
    program.change(Game, program.drill());
    QCOMPARE(program.app->mode(), Game);
}

// The program folder is known only at run time, so the rows carry %1 in its place. The row with
// "%1x/a.xml" guards against a plain prefix comparison: a folder named like the program folder
// with one more letter is outside it and keeps its absolute path.
void TestMApplication::paths_data()
{
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<QString>("argument"); // %1: the program folder
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("warns");

    QTest::newRow("absolute: empty") << true << ""
                                     << "" << true;
    QTest::newRow("absolute: relative name") << true << "data/a.xml"
                                             << "%1/data/a.xml" << false;
    QTest::newRow("absolute: absolute name") << true << "/else/a.xml"
                                             << "/else/a.xml" << false;
    QTest::newRow("relative: empty") << false << ""
                                     << "" << true;
    QTest::newRow("relative: inside") << false << "%1/data/a.xml"
                                      << "data/a.xml" << false;
    QTest::newRow("relative: a folder that only starts alike") << false << "%1x/a.xml"
                                                               << "%1x/a.xml" << false;
    QTest::newRow("relative: elsewhere") << false << "/else/a.xml"
                                         << "/else/a.xml" << false;
    QTest::newRow("relative: already relative") << false << "data/a.xml"
                                                << "data/a.xml" << false;
}

// One body serves both directions: absolute chooses which of the two conversions is called.
void TestMApplication::paths()
{
    QFETCH(bool, absolute);
    QFETCH(QString, argument);
    QFETCH(QString, result);
    QFETCH(bool, warns);

    Program program;
    const QString folder = program.app->programDir();
    QCOMPARE(folder, QDir::cleanPath(program.home.path()));
    argument.replace(QStringLiteral("%1"), folder);
    result.replace(QStringLiteral("%1"), folder);
    QCOMPARE(absolute ? program.app->absolutePath(argument) : program.app->relativePath(argument),
             result);
    // The whole log is compared, so a conversion that needs no warning must log nothing at all.
    QCOMPARE(program.log, warns ? QStringList{QStringLiteral("Warning: Empty file name requested")}
                                : QStringList{});
}

// Values 0 to 2 give the factory of that mode and anything else gives Undefined: 2 stays 2, while
// 3, -2 and 1001 become -1. The two ends of the int range are included so that no arithmetic on
// the value can slip through.
void TestMApplication::createFactory_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("mode");
    for (int value : {INT_MIN, -2, -1, 0, 1, 2, 3, 1001, INT_MAX})
        QTest::addRow("%d", value) << value << ((value >= 0 && value <= 2) ? value : -1);
}

// Needs no Program: factories and states can be built without a running application. The caller
// owns both, hence the unique pointers.
void TestMApplication::createFactory()
{
    QFETCH(int, value);
    QFETCH(int, mode);

    std::unique_ptr<MFactory> factory(MFactory::createFactory(value));
    QCOMPARE(int(factory->mode()), mode);
    std::unique_ptr<MAppState> state(factory->createAppState());
    QCOMPARE(int(state->mode()), mode);
    // A fresh state has no battle in any mode; loading one is the work of init.
    QCOMPARE(state->battle(), nullptr);
    if (mode == Undefined) {
        // Nothing to show without a battle: a plain observer, no map.
        QObject parent;
        // In Undefined even init with an empty start leaves the battle null.
        state->init(MScenarioStart());
        QCOMPARE(state->battle(), nullptr);
        // The observer belongs to the parent passed in, which frees it at the end of the block.
        // Null views and a name are accepted, and the name is not used.
        BattleObserver *observer =
            factory->createObserverCentral(nullptr, nullptr, &parent, QStringLiteral("ignored"));
        QCOMPARE(QString::fromLatin1(observer->metaObject()->className()),
                 QStringLiteral("BattleObserver"));
        QCOMPARE(observer->objectName(), QString());
        QCOMPARE(observer->widget(), nullptr);
        QCOMPARE(observer->parent(), &parent);
    }
}

// steers is true for Game alone; Play and Edit get the registry of the editing kind.
void TestMApplication::registryOfTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("steers");
    QTest::newRow("play") << int(Play) << false;
    QTest::newRow("edit") << int(Edit) << false;
    QTest::newRow("game") << int(Game) << true;
}

// Checks the registry that came with the battle, and then one built afresh by the same factory.
void TestMApplication::registryOfTheMode()
{
    QFETCH(int, mode);
    QFETCH(bool, steers);

    Program program;
    program.change(MAppModes(mode), program.drill());
    QCOMPARE(int(program.app->mode()), mode);
    // The window's state holds the registry the mode loaded with its battle.
    MAIs *shown = program.app->mainWindow()->state()->ais();
    QVERIFY(shown);
    QCOMPARE(shown->parent(), program.app->mainWindow()->state());
    QCOMPARE(shown->ais().size(), std::size_t(3));
    // The cast gives null for a registry that is not an MAIsEdit, so null is expected exactly
    // where steers is true.
    QCOMPARE(dynamic_cast<MAIsEdit *>(shown) == nullptr, steers);

    // Asked again, the factory builds another of the same kind from the file.
    QObject parent;
    // Declared after the Program, the parent is destroyed first and takes this registry with it
    // while the battle still exists.
    MAIs *again = program.app->factory()->createAIs(program.app->battle(), &parent);
    QCOMPARE(again->objectName(), QStringLiteral("ais"));
    QCOMPARE(again->ais().size(), std::size_t(3));
    QCOMPARE(dynamic_cast<MAIsEdit *>(again) == nullptr, steers);
}

// Each row is a small script of steps on one dialog, followed by a request for help. An empty
// desktop column means that the index opens in the program's own help window and the desktop gets
// nothing.
void TestMApplication::helpPages_data()
{
    QTest::addColumn<QStringList>("steps"); // "register PAGE", "unregister", "delete"
    QTest::addColumn<bool>("asked");        // the dialog asks (not the main window)
    QTest::addColumn<QString>("desktop");   // the page the desktop gets; empty: the index

    QTest::newRow("its page goes to the desktop")
        << QStringList{"register doc/ar01s02.html"} << true << "doc/ar01s02.html";
    QTest::newRow("a second page keeps the first")
        << QStringList{"register doc/first.html", "register doc/second.html"} << true
        << "doc/first.html";
    QTest::newRow("a missing page goes to the desktop unchanged")
        << QStringList{"register doc/nowhere.html"} << true << "doc/nowhere.html";
    QTest::newRow("unregistered: the index")
        << QStringList{"register doc/ar01s02.html", "unregister"} << true << "";
    QTest::newRow("registered again after unregistering")
        << QStringList{"register doc/first.html", "unregister", "register doc/second.html"} << true
        << "doc/second.html";
    QTest::newRow("a widget without a page: the index") << QStringList() << true << "";
    QTest::newRow("no widget: the index")
        << QStringList{"register doc/ar01s02.html"} << false << "";
    // The entry goes with its dialog: nothing points at a widget that is gone.
    QTest::newRow("a deleted dialog's entry goes")
        << QStringList{"register doc/ar01s02.html", "delete"} << false << "";
}

// Plays the row's steps, asks for help and checks which of the two ways was taken, and that the
// other one was not.
void TestMApplication::helpPages()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, asked);
    QFETCH(QString, desktop);
    Program program;
    QList<QUrl> opened;
    // Stands in for the desktop: it notes the address and reports success, so no browser starts.
    MApplication::setUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    auto dialog = std::make_unique<QDialog>();
    // A second dialog with a page of its own, to show that the steps on the first one leave other
    // entries alone.
    QDialog other;
    program.app->registerHelpPage(&other, QStringLiteral("/elsewhere/other.html"));
    // Kept so that the entry can still be looked up after the dialog is deleted.
    const QDialog *const address = dialog.get();
    for (const QString &step : steps) {
        // The prefix "register " has nine characters, so mid(9) of "register doc/first.html" is
        // "doc/first.html". Pages are registered with their absolute path.
        if (step.startsWith(QLatin1String("register ")))
            program.app->registerHelpPage(dialog.get(), program.app->absolutePath(step.mid(9)));
        else if (step == QLatin1String("unregister"))
            program.app->unregisterHelpPage(dialog.get());
        else
            dialog.reset();
    }
    // Deleting the dialog must drop its entry without a call to unregisterHelpPage; otherwise a
    // new widget at the same address would inherit the page.
    if (!dialog)
        QCOMPARE(program.app->helpPage(address), QString());

    program.app->showHelp(asked ? dialog.get() : nullptr);
    // The opener is set for the whole program and the lambda refers to the local list, so it is
    // cleared before the test returns.
    MApplication::setUrlOpener({});
    MHelpViewer *viewer = program.app->assistant();
    if (desktop.isEmpty()) {
        QCOMPARE(opened, QList<QUrl>());
        QVERIFY(viewer->window());
        QVERIFY(viewer->window()->isVisible());
        // Only the path is compared; this folder holds no manual, and the window keeps the
        // requested page all the same.
        QCOMPARE(viewer->window()->page(), program.home.filePath(QStringLiteral("doc/index.html")));
    } else {
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(program.home.filePath(desktop))});
        QVERIFY(!viewer->window());
    }
    // The other dialog's page is its own still.
    QCOMPARE(program.app->helpPage(&other), QStringLiteral("/elsewhere/other.html"));
}

// An opener that returns false plays a desktop that refuses the page. The refusal must be logged
// with the full path, as the only error.
void TestMApplication::helpPageTheDesktopCannotOpen()
{
    Program program;
    MApplication::setUrlOpener([](const QUrl &) { return false; });
    QDialog dialog;
    const QString page = program.app->absolutePath(QStringLiteral("doc/ar01s02.html"));
    program.app->registerHelpPage(&dialog, page);
    program.app->showHelp(&dialog);
    MApplication::setUrlOpener({});
    QCOMPARE(program.errors(),
             QStringList{QStringLiteral("The help page '%1' could not be opened").arg(page)});
    // Not the index instead: the user asked for this page.
    QVERIFY(!program.app->assistant()->window());
}

void TestMApplication::helpIndexInTheHelpWindow_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("the manual is there") << true;
    QTest::newRow("no manual") << false;
}

// The window opens with or without a manual: with one it takes its title from the page, without
// one it names the path it looked for, so the user can see what is absent.
void TestMApplication::helpIndexInTheHelpWindow()
{
    QFETCH(bool, installed);
    // The fixture is copied before the application starts, under the name and folder where the
    // index is looked for.
    Program program([&](const QString &home) {
        if (!installed)
            return;
        QVERIFY(QDir().mkpath(home + QStringLiteral("/doc")));
        QVERIFY(QFile::copy(testutils::fixture(QStringLiteral("help/index.html")),
                            home + QStringLiteral("/doc/index.html")));
    });
    program.app->showHelp(nullptr);
    MHelpWindow *window = program.app->assistant()->window();
    QVERIFY(window);
    // Over the main window, not a window of its own that would keep the program open.
    QCOMPARE(window->parentWidget(), static_cast<QWidget *>(program.app->mainWindow()));
    const QString index = program.home.filePath(QStringLiteral("doc/index.html"));
    QCOMPARE(window->page(), index);
    QCOMPARE(window->pageMissing(), !installed);
    if (installed)
        QCOMPARE(window->windowTitle(), QStringLiteral("Fixture manual - Mernav Help"));
    else
        QVERIFY(window->browser()->toPlainText().contains(index));
}

// The viewer must be a direct child of the application under the name "assistant", and the same
// object that assistant() returns.
void TestMApplication::helpViewerClient()
{
    Program program;
    auto *assistant = program.app->findChild<MHelpViewer *>(QStringLiteral("assistant"),
                                                            Qt::FindDirectChildrenOnly);
    QVERIFY(assistant);
    QCOMPARE(assistant, program.app->assistant());
    QCOMPARE(assistant->viewerDir(), program.home.path());
    // The arguments are compared letter for letter, including the space after "-server" and the
    // platform's separator before the last name.
    QCOMPARE(assistant->arguments(),
             QStringList({"-server ", "-profile",
                          program.home.path() + "/doc" + QDir::separator() + "mernav.adp"}));
}

// No application object is made here: the tests build their own, and Qt allows only one at a time.
int main(int argc, char *argv[])
{
    return testutils::execWithOwnSettingsHome<TestMApplication>(argc, argv);
}

#include "tst_mapplication.moc"

// The main window and its four mode states, driven as a user would: actions, menus
// and tool bars per mode, the close questions, the selection flow, the connect mode,
// the film's end, saving a game, properties, added ships and the stored layouts. Every
// modal box is answered through the dialogs hook.

#include "mernav/ai/mais.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/map/mzoomevent.h"
#include "mernav/model/battle.h"
#include "mernav/model/mships.h"
#include "mernav/panels/propertylist/mproperty.h"
#include "mernav/panels/propertylist/propertylist.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mballonhelp.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/shell/mhelpwindow.h"
#include "mernav/shell/mlog.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/mmainwindowstate.h"
#include "mernav/shell/mmainwindowstateplay.h"
#include "mernav/shell/moptionsdialog.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/ui/mscenarioheaderedit.h"
#include "mernav/storage/ui/mscenariosave.h"
#include "mernav/storage/ui/mscenarioselection.h"
#include "testutils.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>

#include <functional>

namespace {

// What the hook was asked, in order.
struct Asked
{
    MDialogs::Kind kind;
    QString caption;
    QString text;
    // Class name of the dialog, empty for a box that comes without one. Holding text instead of a
    // pointer lets a test read the entry after the dialog is gone.
    QString dialogClass;
    QString directory;
    QString filter;
};

// Filled by hook() and emptied by init() before each row, so constFirst() is the first box of the
// current row. A test that counts in two stages has to clear it in between itself.
QList<Asked> asked;
// The current test's way to answer boxes; while it is empty, hook() declines. The lambdas put here
// capture locals of the test by reference, so they must not be called after the test function has
// returned; cleanup() and init() both drop them.
std::function<MDialogs::Answer(const MDialogs::Request &)> answer;

// Stands in for the user at every modal box. It returns at once, so a trigger() that would open a
// box runs through to its end within the call. It can be entered again while answer is running,
// when a dialog driven by a test asks a question of its own.
MDialogs::Answer hook(const MDialogs::Request &request)
{
    // Recorded before answering, so a nested question comes after the dialog that caused it, and a
    // test sees the box even if its answer does nothing with it.
    asked.append({request.kind, request.caption, request.text,
                  request.dialog ? QString::fromLatin1(request.dialog->metaObject()->className())
                                 : QString(),
                  request.directory, request.filter});
    if (answer)
        return answer(request);
    MDialogs::Answer none;
    // Without an answer from the test, nothing is agreed to: questions get No, dialogs are
    // rejected, and plain messages are acknowledged with Ok.
    none.button = request.kind == MDialogs::Kind::Question ? QMessageBox::No : QMessageBox::Ok;
    none.result = QDialog::Rejected;
    return none;
}

// Answer for questions and messages, where only the button counts. The dialog result stays at its
// default, so tests that accept a dialog build their answer by hand.
MDialogs::Answer button(QMessageBox::StandardButton value)
{
    MDialogs::Answer a;
    a.button = value;
    return a;
}

// One name serves both kinds of boxes: "Mernav" or "Error" matches a caption, "MScenarioSave" a
// dialog class. An entry that matched both would still count once.
int countAsked(const QString &captionOrClass)
{
    int n = 0;
    for (const Asked &a : std::as_const(asked))
        if (a.caption == captionOrClass || a.dialogClass == captionOrClass)
            ++n;
    return n;
}

// "&File|&View": the titles of a menu bar's menus, or a menu's items ("-" a separator).
QString titles(const QList<QAction *> &actions)
{
    // The ampersands of the mnemonics stay in the text, so a changed access key fails the menu
    // tests just as a changed title does.
    QStringList parts;
    for (QAction *action : actions)
        parts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return parts.join(QLatin1Char('|'));
}

// The names go into row names and into the file names of the screenshots, so they must stay free
// of characters that a path cannot hold.
const char *modeName(MAppModes mode)
{
    switch (mode) {
    case Undefined:
        return "Undefined";
    case Play:
        return "Play";
    case Edit:
        return "Edit";
    case Game:
        return "Game";
    }
    return "?";
}

} // namespace

// Tests of one running application. Its window, settings folder and home folder live on from test
// to test, and Qt Test runs the slots in the order of their declaration. A test therefore starts
// with load() to get the mode it needs, and one that changes stored settings or closes the window
// puts that back. Actions, tool bars and ships belong to the loaded mode: look them up again after
// a load() and keep no pointer across it.
class TestMMainWindow : public QObject
{
    Q_OBJECT

public:
    // home is the temporary folder main() has filled and named in MERNAV_HOME; tests write into
    // its data folder, and cleanup() restores the drill there.
    explicit TestMMainWindow(const QString &home) : _home(home) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Has to stay ahead of the tests that move or resize the window, as it looks at the geometry
    // the window got at start.
    void startsAt800x600AtTheOrigin();
    void geometryIsStoredAndRead();
    void actionsPerMode_data();
    void actionsPerMode();
    void menusPerMode_data();
    void menusPerMode();
    void toolBarsPerMode_data();
    void toolBarsPerMode();
    void titlePerMode_data();
    void titlePerMode();
    void closeAsks_data();
    void closeAsks();
    void selectionPausesAndCancelResumes_data();
    void selectionPausesAndCancelResumes();
    void connectModeShowsConnections_data();
    void connectModeShowsConnections();
    void shipsActionsFollowTheSelection_data();
    void shipsActionsFollowTheSelection();
    void zoomActionsReachTheMap_data();
    void zoomActionsReachTheMap();
    void mapPositionGoesToTheStatusBar();
    void controlActionsSwitchEveryConnection();
    void speedActionsAndClock();
    void unknownSpeedActionThrows();
    void filmFinishedOnce();
    void gameSavesOnlyIntoTheSaveFolder();
    void saveAsHoldsTheClock_data();
    void saveAsHoldsTheClock();
    void saveAsOverwritesOnlyAfterYes_data();
    void saveAsOverwritesOnlyAfterYes();
    void propertiesRenameTheScenario();
    void newBeginDateMovesTheInitialState();
    void addShipsRecordsTheFile_data();
    void addShipsRecordsTheFile();
    void layoutIsKeptPerMode();
    void logSurvivesModeChanges();
    void aboutBox();
    void helpActionsOpenTheIndex_data();
    void helpActionsOpenTheIndex();
    void dialogHelpButtonsOpenTheirPages_data();
    void dialogHelpButtonsOpenTheirPages();
    void optionsCopyTheUnitsWhenAccepted_data();
    void optionsCopyTheUnitsWhenAccepted();
    void dockWindowsHintOnce_data();
    void dockWindowsHintOnce();

private:
    // Loads the drill in the given mode, at 10:00 if no start is given, or empties the window for
    // Undefined.
    void load(MAppModes mode, const QDateTime &start = QDateTime());
    MMainWindow *window() const { return MApplication::instance()->mainWindow(); }
    // Null once the window has accepted a close, until the next load(); closeAsks() relies on
    // that.
    MMainWindowState *state() const { return window()->state(); }
    // Can be null, as when no scenario is loaded, so code that runs in any mode, such as
    // cleanup(), checks it first.
    Battle *battle() const { return MApplication::instance()->battle(); }
    // Finds an action by its object name among the children of the current state. Null means the
    // mode has no such action, which actionsPerMode() uses as a check of its own.
    QAction *action(const QString &name) const
    {
        return state() ? state()->findChild<QAction *>(name) : nullptr;
    }
    // The copy in the temporary home, not the one in the build folder, so tests may save over it.
    QString drill() const { return _home + QStringLiteral("/data/drill.xml"); }
    // A time on the day of the drill. UTC keeps the comparisons independent of the time zone of
    // the machine.
    static QDateTime at(int h, int m, int s = 0)
    {
        return QDateTime(QDate(1905, 5, 20), QTime(h, m, s), Qt::UTC);
    }

    QString _home;
    QSize _startSize;
    QPoint _startPos;
};

// Runs once before the tests. answer is still empty at this point, so the selection that opens by
// itself is rejected by hook() and the window stays in its Undefined state.
void TestMMainWindow::initTestCase()
{
    QVERIFY(window());
    // The first pass of the event loop opens the selection on the Open page.
    for (int i = 0; i < 10 && countAsked(QStringLiteral("MScenarioSelection")) == 0; ++i)
        QCoreApplication::processEvents();
    // The loop ends at the first selection or after ten passes, so this fails both when none came
    // and when two came in one pass.
    QCOMPARE(countAsked(QStringLiteral("MScenarioSelection")), 1);
    QCOMPARE(state()->objectName(), QStringLiteral("mainWindowStateUndefined"));
}

// Runs before each row, not just before each test function, so no recorded box or answer reaches
// the next row.
void TestMMainWindow::init()
{
    asked.clear();
    answer = nullptr;
}

// Runs after each row, also after a failed one. The order matters: the clock is stopped first, so
// that no tick falls into the time when the drill's files are being replaced.
void TestMMainWindow::cleanup()
{
    if (battle() && battle()->info().runState == BattleInfo::Running)
        battle()->slotPause();
    answer = nullptr;
    // A test that saved over the drill leaves the next one the shipped files.
    QDir(_home + QStringLiteral("/data/drill")).removeRecursively();
    // QFile::copy() does not overwrite, so the old file has to go before the shipped one can be
    // copied back below.
    QFile::remove(drill());
    QVERIFY(testutils::copyTree(QStringLiteral(MERNAV_BIN_DIR "/data/drill"),
                                _home + QStringLiteral("/data/drill")));
    QVERIFY(QFile::copy(QStringLiteral(MERNAV_BIN_DIR "/data/drill.xml"), drill()));
}

// A failed QVERIFY in here returns from load() only; the failure is recorded, but the calling test
// goes on with its next line.
void TestMMainWindow::load(MAppModes mode, const QDateTime &start)
{
    const QDateTime when = start.isValid() ? start : at(10, 0);
    // Undefined gets an empty start, because there is no scenario to open. The other modes get the
    // file and the moment at which the battle is to stand.
    MApplication::instance()->setMode(mode, mode == Undefined ? MScenarioStart()
                                                              : MScenarioStart{drill(), when});
    QVERIFY(state());
    if (mode != Undefined)
        QVERIFY2(battle(), "the drill did not load");
}

void TestMMainWindow::startsAt800x600AtTheOrigin()
{
    QCOMPARE(window()->size(), QSize(800, 600));
    QCOMPARE(window()->pos(), QPoint(0, 0));
}

// Checks the stored geometry twice: by its raw keys, and through a second window that reads them
// on construction. The keys are spelled out, so renaming one fails here rather than silently
// losing the user's window size.
void TestMMainWindow::geometryIsStoredAndRead()
{
    window()->move(30, 40);
    window()->resize(900, 700);
    window()->slotSaveSettings();
    QSettings settings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
    QCOMPARE(settings.value(QStringLiteral("MainWindow/Size/Width")).toInt(), 900);
    QCOMPARE(settings.value(QStringLiteral("MainWindow/Size/Height")).toInt(), 700);
    // Compared with the actual position, not with 30 and 40, since the window system may place the
    // window elsewhere than asked.
    QCOMPARE(settings.value(QStringLiteral("MainWindow/Pos/X")).toInt(), window()->pos().x());
    QCOMPARE(settings.value(QStringLiteral("MainWindow/Pos/Y")).toInt(), window()->pos().y());

    auto *second = new MMainWindow;
    QCOMPARE(second->size(), QSize(900, 700));
    QCOMPARE(second->pos(), window()->pos());
    delete second;

    // Puts back and stores the starting geometry, so later windows and tests do not inherit
    // 900x700.
    window()->move(0, 0);
    window()->resize(800, 600);
    window()->slotSaveSettings();
}

// Crosses one table of 31 actions with the four modes, which gives 124 rows. A row for a mode
// without the action is kept too, since its absence is checked as well.
void TestMMainWindow::actionsPerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("iconText");
    QTest::addColumn<QString>("menuText");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("statusTip");
    QTest::addColumn<bool>("present");
    // Separate from present: an action can exist in a mode and still be hidden, as connectMode is
    // in a film.
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("checked");

    struct Row
    {
        // text is the label for tool bars, menuText the one for menus, with its mnemonic. modes
        // lists the letters of the modes that have the action; hiddenIn lists those where it
        // exists but must not be visible.
        const char *name, *text, *menuText, *key, *tip, *modes, *hiddenIn;
        // State right after a load, before anything is triggered. The four true ones are the
        // starting choices: scaleMode, hide_connections, manual_control and battleNormalAction.
        bool checked;
    };
    const Row rows[] = {
        {"fileNewAction", "New", "&New...", "Ctrl+N", "Opens the dialog to select new scenario",
         "UPEG", "", false},
        {"fileOpenAction", "Open", "&Open...", "Ctrl+O",
         "Opens the dialog to select existing scenario", "UPEG", "", false},
        {"fileExitAction", "Exit", "E&xit", "", "Quits the application", "UPEG", "", false},
        {"fileSaveAction", "Save", "&Save", "Ctrl+S", "Saves current scenario", "EG", "", false},
        {"fileSaveAsAction", "Save as", "Save &as...", "",
         "Saves current scenario with specified name", "EG", "", false},
        {"fileProperties", "Properties...", "Properties...", "",
         "Allows to change the scenario properties", "E", "", false},
        {"fileLoadShips", "Add ships", "A&dd ships...", "",
         "Adds file with ships description to ships database", "E", "", false},
        {"viewZoomInAction", "Zoom in", "Zoom in", "+", "Displays the map in more details", "PEG",
         "", false},
        {"viewZoomOutAction", "Zoom out", "Zoom out", "-", "Displays the map in less details",
         "PEG", "", false},
        {"viewFullViewAction", "Full view", "Full view", "", "Displays the full map", "PEG", "",
         false},
        {"selectMode", "Select", "Select", "", "Switches the map to the selection mode", "PEG", "",
         false},
        {"connectMode", "Connect", "Connect", "", "Switches the map to the connection mode", "PEG",
         "P", false},
        {"scaleMode", "Scale", "Scale", "", "Switches the map to the scale mode", "PEG", "", true},
        {"helpContentsAction", "Contents", "&Contents", "F1", "Opens online documentation", "UPEG",
         "", false},
        {"helpIndexAction", "Index", "&Index", "", "Opens online documentation index", "UPEG", "",
         false},
        {"helpAboutAction", "About", "&About", "", "Displays the program information and copyright",
         "UPEG", "", false},
        {"shipsGroupAction", "Group", "Group", "Ctrl+G", "Creates new group", "EG", "", false},
        {"shipsUngroupAction", "Ungroup", "Ungroup", "Ctrl+U", "Ungroups the selected ships", "EG",
         "", false},
        {"shipsOrderAction", "Order", "Order", "", "Orders the selected ships", "E", "", false},
        {"toolsOptionsAction", "Options...", "Options...", "",
         "Displays the program options dialog", "UPEG", "", false},
        {"show_connections", "Show chasing connections", "Show chasing connections", "",
         "Shows the leader - follower connection", "EG", "", false},
        {"hide_connections", "Hide chasing connections", "Hide chasing connections", "",
         "Hides the leader - follower connection", "EG", "", true},
        {"auto_control", "Computer controls ships", "Computer controls ships", "",
         "Switches all the leader - follower connection to active state", "G", "", false},
        {"manual_control", "Manual control over ships", "Manual control over ships", "",
         "Switches all the leader - follower connection to inactive state", "G", "", true},
        {"battlePlayAction", "Play", "&Play", "", "Runs the battle", "PG", "", false},
        {"battlePauseAction", "Pause", "Pa&use", "", "Pauses the battle", "PG", "", false},
        {"battleRealtimeAction", "Realtime (x1)", "Realtime (x1)", "", "", "PG", "", false},
        {"battleSlowAction", "Slow (x2)", "Slow (x2)", "", "", "PG", "", false},
        {"battleNormalAction", "Normal (x10)", "Normal (x10)", "", "", "PG", "", true},
        {"battleFastAction", "Fast (x30)", "Fast (x30)", "", "", "PG", "", false},
        {"battleUltraFastAction", "Ultra Fast (x60)", "Ultra Fast (x60)", "", "", "PG", "", false},
    };
    const struct
    {
        MAppModes mode;
        char letter;
    } modes[] = {{Undefined, 'U'}, {Play, 'P'}, {Edit, 'E'}, {Game, 'G'}};
    // The mode is the outer loop on purpose: rows of one mode follow each other, so
    // actionsPerMode() loads once per mode and not 124 times. For connectMode in Play, 'P' is
    // found in "PEG" and in "P", so present is true and visible is false; an empty hiddenIn finds
    // nothing and leaves the action visible.
    for (const auto &m : modes)
        for (const Row &r : rows)
            QTest::addRow("%s %s", modeName(m.mode), r.name)
                << int(m.mode) << r.name << r.text << r.menuText << r.key << r.tip
                << bool(strchr(r.modes, m.letter)) << !strchr(r.hiddenIn, m.letter) << r.checked;
}

// Reuses the mode the previous row has loaded, so it must only read the actions: triggering one
// here would change what later rows find, the checked state above all.
void TestMMainWindow::actionsPerMode()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(bool, present);
    // The state can be missing even when the mode matches, so both are looked at before the load
    // is skipped.
    if (!state() || MApplication::instance()->mode() != mode)
        load(MAppModes(mode));
    QAction *found = action(name);
    // An absent action ends the row early; the remaining columns describe how it looks in the
    // other modes.
    if (!present) {
        QVERIFY2(!found, "an action this mode does not have");
        return;
    }
    QVERIFY(found);
    QFETCH(QString, iconText);
    QFETCH(QString, menuText);
    QFETCH(QString, key);
    QFETCH(QString, statusTip);
    QFETCH(bool, visible);
    QFETCH(bool, checked);
    QCOMPARE(found->iconText(), iconText);
    QCOMPARE(found->text(), menuText);
    // toString() gives the portable form by default, so "Ctrl+N" holds on platforms that display
    // the key differently.
    QCOMPARE(found->shortcut().toString(), key);
    QCOMPARE(found->statusTip(), statusTip);
    // The longer help has to open with the status tip and add more than ten characters to it, so a
    // plain copy of the tip does not pass. The speed actions have no tip and are left out.
    if (!statusTip.isEmpty()) {
        QVERIFY(found->whatsThis().startsWith(statusTip));
        QVERIFY(found->whatsThis().size() > statusTip.size() + 10);
    }
    QCOMPARE(found->isVisible(), visible);
    QCOMPARE(found->isChecked(), checked);
}

// The menu name "bar" stands for the menu bar itself. Items are joined as titles() does it, so
// order, separators and mnemonics all count: in Edit, Tools comes before Control, in Game after
// it.
void TestMMainWindow::menusPerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("items");
    const QString bar = QStringLiteral("bar");
    const QString file = QStringLiteral("&File");
    const QString battleItems = QStringLiteral(
        "&Play|Pa&use|-|Realtime (x1)|Slow (x2)|Normal (x10)|Fast (x30)|Ultra Fast (x60)");
    const QString viewItems = QStringLiteral(
        "Zoom in|Zoom out|Full view|-|Select|Connect|Scale|-|Show &tracks|Track &length");
    // Starts with a separator and ends with a bar, so it fits between two parts: "&Open...|" in
    // front and "-|E&xit" behind give one unbroken list.
    const QString exports = QStringLiteral("-|Export &tracks...|Export &picture...|");
    const QString helpItems = QStringLiteral("&Contents|&Index|-|&About");

    QTest::newRow("Undefined bar") << int(Undefined) << bar << "&File|Tools|&Help";
    QTest::newRow("Undefined File") << int(Undefined) << file << "&New...|&Open...|-|E&xit";
    QTest::newRow("Undefined Tools") << int(Undefined) << "Tools"
                                     << "Options...";
    QTest::newRow("Undefined Help") << int(Undefined) << "&Help" << helpItems;
    QTest::newRow("Play bar") << int(Play) << bar << "&File|&Battle|&View|Tools|&Help";
    QTest::newRow("Play File") << int(Play) << file << "&New...|&Open...|" + exports + "-|E&xit";
    QTest::newRow("Play Battle") << int(Play) << "&Battle" << battleItems;
    QTest::newRow("Play View") << int(Play) << "&View" << viewItems;
    QTest::newRow("Edit bar") << int(Edit) << bar << "&File|&View|&Ships|Tools|Control|&Help";
    QTest::newRow("Edit File")
        << int(Edit) << file
        << "&New...|&Open...|&Save|Save &as...|-|Properties...|-|A&dd ships...|" + exports +
               "-|E&xit";
    QTest::newRow("Edit Ships") << int(Edit) << "&Ships"
                                << "Group|Ungroup|Order";
    QTest::newRow("Edit Control") << int(Edit) << "Control"
                                  << "Show chasing connections|Hide chasing connections";
    QTest::newRow("Game bar") << int(Game) << bar
                              << "&File|&Battle|&View|&Ships|Control|Tools|&Help";
    QTest::newRow("Game File") << int(Game) << file
                               << "&New...|&Open...|&Save|Save &as...|" + exports + "-|E&xit";
    QTest::newRow("Game Battle") << int(Game) << "&Battle" << battleItems;
    QTest::newRow("Game View") << int(Game) << "&View" << viewItems;
    QTest::newRow("Game Ships") << int(Game) << "&Ships"
                                << "Group|Ungroup";
    QTest::newRow("Game Control")
        << int(Game) << "Control"
        << "Show chasing connections|Hide chasing connections|-|Computer controls ships|Manual "
           "control over ships";
    QTest::newRow("Game Help") << int(Game) << "&Help" << helpItems;
}

// Reads the menus only, so rows of the same mode share one load.
void TestMMainWindow::menusPerMode()
{
    QFETCH(int, mode);
    QFETCH(QString, menu);
    QFETCH(QString, items);
    if (MApplication::instance()->mode() != mode)
        load(MAppModes(mode));
    QMenuBar *bar = window()->menuBar();
    if (menu == QLatin1String("bar")) {
        QCOMPARE(titles(bar->actions()), items);
        return;
    }
    QMenu *found = nullptr;
    for (QAction *entry : bar->actions())
        if (entry->text() == menu)
            found = entry->menu();
    // Without this guard a renamed menu would crash the test in the next line instead of failing
    // it.
    QVERIFY(found);
    QCOMPARE(titles(found->actions()), items);
}

// A bar is written as name:item,item with "-" for a separator, and bars are parted by a blank.
// Blanks, colons and commas are therefore not possible in an object name used here.
void TestMMainWindow::toolBarsPerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("toolBars");
    QTest::addColumn<QString>("shown");
    const QString view = QStringLiteral(
        "view:viewZoomInAction,viewZoomOutAction,viewFullViewAction,-,selectMode,connectMode,"
        "scaleMode");
    const QString battle = QStringLiteral("battle:battlePlayAction,battlePauseAction,speedCB");
    const QString help = QStringLiteral("help:whatsThisAction");
    // Without a scenario the file and help bars exist but stay hidden, hence the empty list of
    // shown bars.
    QTest::newRow("Undefined") << int(Undefined)
                               << QStringLiteral("file:fileNewAction,fileOpenAction ") + help << "";
    QTest::newRow("Play") << int(Play)
                          << QStringLiteral("file:fileNewAction,fileOpenAction ") + battle + ' ' +
                                 view + ' ' + help
                          << "file battle view help";
    QTest::newRow("Edit") << int(Edit)
                          << QStringLiteral("file:fileNewAction,fileOpenAction,fileSaveAction ") +
                                 view +
                                 " ships:shipsGroupAction,shipsUngroupAction,shipsOrderAction " +
                                 help + " control:show_connections,hide_connections"
                          << "file view ships help control";
    QTest::newRow("Game") << int(Game)
                          << QStringLiteral("file:fileNewAction,fileOpenAction,fileSaveAction ") +
                                 battle + ' ' + view +
                                 " ships:shipsGroupAction,shipsUngroupAction " + help +
                                 " control:show_connections,hide_connections,-,auto_control,"
                                 "manual_control"
                          << "file battle view ships help control";
}

// Builds the same description from the real window and compares the two. It loads for each row, so
// the bars are seen as the mode has just set them up.
void TestMMainWindow::toolBarsPerMode()
{
    QFETCH(int, mode);
    QFETCH(QString, toolBars);
    QFETCH(QString, shown);
    load(MAppModes(mode));
    QStringList described;
    QStringList visible;
    // Direct children only, so a tool bar inside a dock or another child widget is not taken for
    // one of the window's own.
    const QList<QToolBar *> bars =
        window()->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolBar *bar : bars) {
        QStringList items;
        for (QAction *entry : bar->actions()) {
            // widgetForAction() also returns a button for ordinary actions, so a widget alone
            // proves nothing. Only when the action has no name of its own, as with the speed box,
            // does the widget's name stand for it.
            if (entry->isSeparator())
                items << QStringLiteral("-");
            else if (QWidget *widget = bar->widgetForAction(entry);
                     widget && entry->objectName().isEmpty())
                items << widget->objectName();
            else
                items << entry->objectName();
        }
        described << bar->objectName() + QLatin1Char(':') + items.join(QLatin1Char(','));
        // isHidden() tells whether the bar itself was hidden, whereas isVisible() would also
        // depend on the window being on screen.
        if (!bar->isHidden())
            visible << bar->objectName();
    }
    QStringList expected = toolBars.split(QLatin1Char(' '));
    // Both sides are sorted, so the order of the bars is free, while the order of the items within
    // a bar stays part of the check.
    expected.sort();
    described.sort();
    QCOMPARE(described, expected);
    // Splitting an empty text gives a list with one empty entry; skipping empty parts makes it the
    // empty list the Undefined row needs.
    QStringList expectedShown = shown.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    expectedShown.sort();
    visible.sort();
    QCOMPARE(visible, expectedShown);
    QVERIFY(!window()->logDock()->isHidden());
    // With MERNAV_SCREENSHOTS set to an existing folder, each row also leaves a picture of the
    // window there. The outcome of the test does not depend on it.
    const QByteArray shots = qgetenv("MERNAV_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QCoreApplication::processEvents(); // the layout settles
        window()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/mainwindow-") +
                              QLatin1String(modeName(MAppModes(mode))) + QStringLiteral(".png"));
    }
}

// A loaded scenario puts its name and the mode in front of the program's name; without one the
// program's name stands alone.
void TestMMainWindow::titlePerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::newRow("Undefined") << int(Undefined) << "Mernav";
    QTest::newRow("Play") << int(Play) << "Line ahead drill. Film Mode - Mernav";
    QTest::newRow("Edit") << int(Edit) << "Line ahead drill. Editor Mode - Mernav";
    QTest::newRow("Game") << int(Game) << "Line ahead drill. Game Mode - Mernav";
}

void TestMMainWindow::titlePerMode()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    load(MAppModes(mode));
    QCOMPARE(window()->windowTitle(), title);
    QCOMPARE(window()->logDock()->windowTitle(), QStringLiteral("Log"));
}

// Each row is one way to close the window: the mode and the battle's condition before, the button
// the user presses, and what must hold after it.
void TestMMainWindow::closeAsks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("reply");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<bool>("closes");
    // This and modifiedAfter are compared only in rows where the window stays open; after an
    // accepted close there is nothing left to compare them with.
    QTest::addColumn<bool>("runningAfter");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::addColumn<bool>("saved");
    const QString stop = QStringLiteral("Stop current battle");
    const QString save = QStringLiteral("Save current battle");
    QTest::newRow("undefined") << int(Undefined) << false << false << int(QMessageBox::No)
                               << QString() << true << false << false << false;
    QTest::newRow("game yes") << int(Game) << false << true << int(QMessageBox::Yes) << stop << true
                              << false << false << false;
    QTest::newRow("game no resumes") << int(Game) << false << true << int(QMessageBox::No) << stop
                                     << false << true << false << false;
    // A film that is not running is asked about too, and after No it must still be paused: only a
    // clock that ran before is started again.
    QTest::newRow("film no") << int(Play) << false << false << int(QMessageBox::No) << stop << false
                             << false << false << false;
    // Nothing to save, so no question. Cancel is the reply here because a question asked by
    // mistake would keep the window open and fail the row.
    QTest::newRow("edit unchanged") << int(Edit) << false << false << int(QMessageBox::Cancel)
                                    << QString() << true << false << false << false;
    QTest::newRow("edit save") << int(Edit) << true << false << int(QMessageBox::Yes) << save
                               << true << false << false << true;
    QTest::newRow("edit discard") << int(Edit) << true << false << int(QMessageBox::No) << save
                                  << true << false << true << false;
    // The only row where an edited battle is running: the question stops the clock, and Cancel has
    // to start it again without touching the modified mark.
    QTest::newRow("edit cancel resumes") << int(Edit) << true << true << int(QMessageBox::Cancel)
                                         << save << false << true << true << false;
}

void TestMMainWindow::closeAsks()
{
    QFETCH(int, mode);
    QFETCH(bool, modified);
    QFETCH(bool, running);
    QFETCH(int, reply);
    QFETCH(QString, question);
    QFETCH(bool, closes);
    QFETCH(bool, runningAfter);
    QFETCH(bool, modifiedAfter);
    QFETCH(bool, saved);
    // Read before anything can be saved, to tell later whether closing has rewritten the file.
    const QByteArray shippedEvents =
        testutils::readFile(_home + QStringLiteral("/data/drill/events.xml"));
    load(MAppModes(mode));
    if (battle()) {
        // Set after load(), which brings in a fresh battle with a mark of its own.
        battle()->setModified(modified);
        if (running)
            battle()->play();
    }
    bool askedWhileRunning = false;
    // Notes whether the clock ran at any question, and keeps the note once it is true. The check
    // itself waits until the event is handled, as a failed macro in this lambda would have to
    // return an Answer.
    answer = [&](const MDialogs::Request &) {
        askedWhileRunning =
            askedWhileRunning || (battle() && battle()->info().runState == BattleInfo::Running);
        return button(QMessageBox::StandardButton(reply));
    };
    QCloseEvent close;
    // Sent directly instead of calling close(), so the handler's decision can be read from the
    // event and the window is not hidden by an accepted close.
    QCoreApplication::sendEvent(window(), &close);
    QCOMPARE(close.isAccepted(), closes);
    QCOMPARE(asked.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(asked.constFirst().caption, question);
        QCOMPARE(asked.constFirst().text,
                 question == QLatin1String("Save current battle")
                     ? QStringLiteral("Do you want to save changes?")
                     : QStringLiteral("Do you really want to stop current battle?"));
    }
    QVERIFY2(!askedWhileRunning, "the clock ran while the question was open");
    // An accepted close drops the state, and a refused one keeps it.
    QCOMPARE(state() == nullptr, closes);
    if (battle() && !closes) {
        QCOMPARE(battle()->info().runState == BattleInfo::Running, runningAfter);
        QCOMPARE(battle()->isModified(), modifiedAfter);
    }
    // Yes saved the scenario: the events file now holds the initial state only.
    QCOMPARE(testutils::readFile(_home + QStringLiteral("/data/drill/events.xml")) != shippedEvents,
             saved);
    // The following tests need a state in the window, so a closed one gets the Undefined state
    // again.
    if (closes)
        load(Undefined);
}

// Opening another scenario from a running game can be given up at two points: at the stop
// question, or later in the selection. In both cases the old game must go on.
void TestMMainWindow::selectionPausesAndCancelResumes_data()
{
    QTest::addColumn<int>("stopReply");
    QTest::addColumn<bool>("selectionOpened");
    QTest::newRow("stop, then cancel the selection") << int(QMessageBox::Yes) << true;
    QTest::newRow("keep the battle") << int(QMessageBox::No) << false;
}

void TestMMainWindow::selectionPausesAndCancelResumes()
{
    QFETCH(int, stopReply);
    QFETCH(bool, selectionOpened);
    load(Game);
    battle()->play();
    QList<int> runStates;
    answer = [&](const MDialogs::Request &request) {
        // Taken at each box, so the pause has to hold through the question and through the
        // selection that follows it.
        runStates << battle()->info().runState;
        if (request.kind == MDialogs::Kind::Question)
            return button(QMessageBox::StandardButton(stopReply));
        MDialogs::Answer cancel;
        cancel.result = QDialog::Rejected;
        return cancel;
    };
    action(QStringLiteral("fileOpenAction"))->trigger();
    QCOMPARE(countAsked(QStringLiteral("MScenarioSelection")), selectionOpened ? 1 : 0);
    // Without this the loop below would pass on an empty list, that is, if no box had opened at
    // all.
    QVERIFY(!runStates.isEmpty());
    for (int runState : std::as_const(runStates))
        QCOMPARE(runState, int(BattleInfo::Paused));
    // The battle runs again after either way out, and the actions must agree with it: Play off,
    // Pause on.
    QCOMPARE(battle()->info().runState, int(BattleInfo::Running));
    QVERIFY(!action(QStringLiteral("battlePlayAction"))->isEnabled());
    QVERIFY(action(QStringLiteral("battlePauseAction"))->isEnabled());
}

void TestMMainWindow::connectModeShowsConnections_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("Edit") << int(Edit);
    QTest::newRow("Game") << int(Game);
}

// The connect mode makes no sense with hidden connections, so choosing it switches them on and
// locks the hide action; leaving it unlocks the action but hides nothing by itself.
void TestMMainWindow::connectModeShowsConnections()
{
    QFETCH(int, mode);
    load(MAppModes(mode));
    // Attached after load(), as the signal comes from the uiState() of the mode now loaded.
    QSignalSpy shown(state()->uiState(), &MUiState::showChasingConnections);
    QAction *hide = action(QStringLiteral("hide_connections"));
    QAction *show = action(QStringLiteral("show_connections"));
    QVERIFY(hide->isChecked());

    action(QStringLiteral("connectMode"))->trigger();
    QCOMPARE(state()->uiState()->mapMode(), int(MUiState::ConnectMode));
    QVERIFY(!hide->isEnabled());
    QVERIFY(show->isChecked());
    // One signal only: switching the connections on must not announce them twice.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.constFirst().constFirst().toBool(), true);

    action(QStringLiteral("selectMode"))->trigger();
    QCOMPARE(state()->uiState()->mapMode(), int(MUiState::SelectMode));
    QVERIFY(hide->isEnabled());
    hide->trigger();
    // Two in all: the return to the selection mode sent none, and the second comes from the hide
    // action.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.constLast().constFirst().toBool(), false);
    action(QStringLiteral("scaleMode"))->trigger();
    QCOMPARE(state()->uiState()->mapMode(), int(MUiState::ScaleMode));
}

void TestMMainWindow::shipsActionsFollowTheSelection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("selection"); // the first one becomes active
    QTest::addColumn<bool>("ungroup");
    QTest::addColumn<bool>("order");
    QTest::newRow("nothing") << int(Edit) << QStringList() << false << false;
    QTest::newRow("one ship in a line") << int(Edit) << QStringList{"Mikasa"} << true << false;
    QTest::newRow("two ships") << int(Edit) << QStringList{"Mikasa", "Fuji"} << true << true;
    QTest::newRow("a group active") << int(Edit) << QStringList{"Japanese Line"} << true << false;
    // Game mode has no order action, so the order column is not compared in this row.
    QTest::newRow("game, two ships") << int(Game) << QStringList{"Mikasa", "Fuji"} << true << false;
}

void TestMMainWindow::shipsActionsFollowTheSelection()
{
    QFETCH(int, mode);
    QFETCH(QStringList, selection);
    QFETCH(bool, ungroup);
    QFETCH(bool, order);
    load(MAppModes(mode));
    MUiState *ui = state()->uiState();
    // Something selected first, so that an empty selection is a change too.
    ui->setActiveObject(battle()->ships()->find(QStringLiteral("Izumo")));
    // A selection may name a ship or a group; both are found by name in the same place, and a
    // misspelt name stops the row with that name in the message.
    BattleObjects objects;
    for (const QString &name : std::as_const(selection)) {
        BattleObject *object = battle()->ships()->find(name);
        QVERIFY2(object, qPrintable(name));
        objects.insert(object);
    }
    ui->setSelectedObjects(objects, false);
    // The active object is set after the selection. For an empty selection nothing is made active,
    // so the row tests the clearing alone.
    if (!selection.isEmpty())
        ui->setActiveObject(battle()->ships()->find(selection.constFirst()));
    QCOMPARE(action(QStringLiteral("shipsUngroupAction"))->isEnabled(), ungroup);
    // The action is missing in Game, which is no failure here; actionsPerMode() checks where it
    // belongs.
    if (QAction *orderAction = action(QStringLiteral("shipsOrderAction")))
        QCOMPARE(orderAction->isEnabled(), order);
}

namespace {
// Counts the zoom requests an object receives.
class ZoomSpy : public QObject
{
public:
    // Kept in order of arrival, so a request sent twice shows up as a second entry.
    QList<int> zooms;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The type has to be compared before the cast, since a filter sees all events of its
        // object and static_cast checks nothing.
        if (event->type() == MZoomEvent::EventType)
            zooms << static_cast<MZoomEvent *>(event)->zoom();
        // False lets the event go on to its receiver, so the map still zooms while it is being
        // watched.
        return false;
    }
};
} // namespace

// The numbers are those the event carries: 0 zooms in, 1 zooms out, 2 shows the full map.
void TestMMainWindow::zoomActionsReachTheMap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("zoom");
    QTest::newRow("in") << "viewZoomInAction" << 0;
    QTest::newRow("out") << "viewZoomOutAction" << 1;
    QTest::newRow("full") << "viewFullViewAction" << 2;
}

void TestMMainWindow::zoomActionsReachTheMap()
{
    QFETCH(QString, name);
    QFETCH(int, zoom);
    load(Game);
    QVERIFY(state()->observerCentral());
    QCOMPARE(window()->centralWidget(), state()->observerCentral()->widget());
    // The focus proxy hands keyboard focus given to the window on to the map's widget.
    QCOMPARE(window()->focusProxy(), state()->observerCentral()->widget());
    ZoomSpy spy;
    // The filter goes on the observer and not on its widget, because the observer receives the
    // requests. The spy lives on the stack, and Qt drops a filter when it is destroyed.
    state()->observerCentral()->installEventFilter(&spy);
    action(name)->trigger();
    // Delivers requests still waiting in the queue, so the comparison does not depend on the event
    // loop having run.
    QCoreApplication::sendPostedEvents(state()->observerCentral(), MZoomEvent::EventType);
    QCOMPARE(spy.zooms, QList<int>{zoom});
}

void TestMMainWindow::mapPositionGoesToTheStatusBar()
{
    load(Edit);
    // The state hands out a more general type; the cast gives null if the centre is not the map,
    // and the next line catches that.
    auto *map = qobject_cast<MObserverCentral *>(state()->observerCentral());
    QVERIFY(map);
    // Emitted by hand in place of a real mouse move. The text has to reach the status bar
    // unchanged; 10 and 20 do not appear in it.
    emit map->mouseOver(10, 20, QStringLiteral("34 30 N 130 35 E"));
    QCOMPARE(window()->statusBar()->currentMessage(), QStringLiteral("34 30 N 130 35 E"));
}

void TestMMainWindow::controlActionsSwitchEveryConnection()
{
    load(Game);
    // The vector is a local copy, but the connections in it belong to the loaded mode, so it is of
    // use only until the next load().
    const std::vector<MAI *> connections = state()->ais()->ais();
    // The loops below would prove nothing without a connection, so the drill must bring at least
    // one.
    QVERIFY(!connections.empty());
    action(QStringLiteral("manual_control"))->trigger();
    for (MAI *ai : connections)
        QCOMPARE(ai->controlMode(), MAI::Manual);
    // Game mode loads with manual_control checked, so this second switch is the one that must
    // really change something.
    action(QStringLiteral("auto_control"))->trigger();
    for (MAI *ai : connections)
        QCOMPARE(ai->controlMode(), MAI::Automatic);
}

// The speed can be chosen by action or in the box, and each has to follow the other. The second
// half checks the clock label and which of Play and Pause can be used.
void TestMMainWindow::speedActionsAndClock()
{
    load(Game);
    auto *clock = window()->statusBar()->findChild<QLabel *>(QStringLiteral("clockLabel"));
    QVERIFY(clock);
    QCOMPARE(clock->text(), QStringLiteral("1905-05-20 10:00:00"));
    auto *combo = window()->findChild<QComboBox *>(QStringLiteral("speedCB"));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 5);
    QCOMPARE(combo->itemText(4), QStringLiteral("Ultra Fast (x60)"));
    // Index 2 is Normal (x10), the same choice actionsPerMode() finds checked after a load.
    QCOMPARE(combo->currentIndex(), 2);

    action(QStringLiteral("battleFastAction"))->trigger();
    QCOMPARE(int(battle()->info().speed), 3);
    QCOMPARE(combo->currentIndex(), 3);

    combo->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by the user,
    // so the signal is sent by hand.
    emit combo->activated(1);
    QCOMPARE(int(battle()->info().speed), 1);
    QVERIFY(action(QStringLiteral("battleSlowAction"))->isChecked());

    action(QStringLiteral("battleUltraFastAction"))->trigger();
    // Before the first start there is nothing to pause, so only Play can be used.
    QVERIFY(action(QStringLiteral("battlePlayAction"))->isEnabled());
    QVERIFY(!action(QStringLiteral("battlePauseAction"))->isEnabled());
    action(QStringLiteral("battlePlayAction"))->trigger();
    // Paused before the time is read, so only the tick below moves the clock, not the running
    // timer.
    battle()->slotPause();
    const QDateTime before = battle()->currentTime();
    battle()->tick();
    // One tick at x60 moves the battle by 3 seconds, so a tick stands for 3 / 60 = 0.05 seconds of
    // real time.
    QCOMPARE(clock->text(), before.addSecs(3).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    QVERIFY(action(QStringLiteral("battlePlayAction"))->isEnabled());
    // After a pause both actions are enabled, unlike right after the load, when Pause was not.
    QVERIFY(action(QStringLiteral("battlePauseAction"))->isEnabled());
}

void TestMMainWindow::unknownSpeedActionThrows()
{
    load(Game);
    // An action the state does not know. It has to be refused with an exception rather than be
    // taken for some speed.
    QAction foreign;
    QVERIFY_THROWS_EXCEPTION(MInternalException, state()->battleSpeedChanged(&foreign));
}

// The end of a film is told once per load: when the end is reached, not again when playing on, and
// anew after the film has been loaded again.
void TestMMainWindow::filmFinishedOnce()
{
    load(Play, at(11, 59));
    answer = [](const MDialogs::Request &) { return button(QMessageBox::Ok); };
    action(QStringLiteral("battleUltraFastAction"))->trigger();
    action(QStringLiteral("battlePlayAction"))->trigger();
    const QDateTime end = battle()->header()->endDate();
    QCOMPARE(end, at(12, 0));
    // From 11:59 to 12:00 are 60 seconds, which is 20 ticks of 3 seconds at x60. The limit of 100
    // ends the loop if the clock does not advance.
    for (int i = 0; i < 100 && battle()->currentTime() < end; ++i)
        battle()->tick();
    QCOMPARE(countAsked(QStringLiteral("Mernav")), 1);
    QCOMPARE(asked.constFirst().text, QStringLiteral("The battle is finished"));
    // The end pauses the film by itself, and Play stays available to go on past it.
    QCOMPARE(battle()->info().runState, int(BattleInfo::Paused));
    QVERIFY(action(QStringLiteral("battlePlayAction"))->isEnabled());

    // Playing on past the end says nothing more.
    action(QStringLiteral("battlePlayAction"))->trigger();
    for (int i = 0; i < 5; ++i)
        battle()->tick();
    QCOMPARE(countAsked(QStringLiteral("Mernav")), 1);
    battle()->slotPause();

    // A film loaded again tells again.
    load(Play, at(11, 59, 57));
    // The cast is valid because load(Play) has just set this kind of state. The new state must not
    // take over the finished mark of the old one.
    QVERIFY(!static_cast<MMainWindowStatePlay *>(state())->finished());
    action(QStringLiteral("battlePlayAction"))->trigger();
    for (int i = 0; i < 100 && battle()->currentTime() < end; ++i)
        battle()->tick();
    // Two, because asked still holds the message of the first film; each load has added one.
    QCOMPARE(countAsked(QStringLiteral("Mernav")), 2);
}

// A game started from a scenario must not overwrite it: the first Save asks for a name and writes
// into the save folder, and later ones go to that same file.
void TestMMainWindow::gameSavesOnlyIntoTheSaveFolder()
{
    const QByteArray shipped = testutils::readFile(drill());
    load(Game);
    QString listed;
    answer = [&](const MDialogs::Request &request) {
        MDialogs::Answer reply;
        // The cast gives null for boxes without a dialog and for other dialogs, which then get the
        // default answer.
        auto *save = qobject_cast<MScenarioSave *>(request.dialog);
        if (!save)
            return reply;
        listed = request.dialog->objectName();
        auto *name = save->findChild<QLineEdit *>(QStringLiteral("_fileName"));
        if (!name)
            return reply;
        // Typed without an extension; the file expected below is mygame.xml, so the dialog adds
        // it.
        name->setText(QStringLiteral("mygame"));
        reply.result = QDialog::Accepted;
        return reply;
    };
    action(QStringLiteral("fileSaveAction"))->trigger();
    QCOMPARE(countAsked(QStringLiteral("MScenarioSave")), 1);
    QCOMPARE(listed, QStringLiteral("savescenariownd"));
    const QString saved = MApplication::instance()->saveDir() + QStringLiteral("/mygame.xml");
    QVERIFY2(QFile::exists(saved), qPrintable(saved));
    QCOMPARE(testutils::readFile(drill()), shipped);
    // The battle has moved to the new file, and this is what lets the next Save do without a
    // dialog.
    QCOMPARE(battle()->header()->fileName(), QFileInfo(saved).absoluteFilePath());

    // Now the game lives in the save folder: Save writes there without asking.
    asked.clear();
    // Moves the battle on, so a second save has something different to write and the comparison of
    // contents can show that it happened.
    battle()->tick();
    const QByteArray first = testutils::readFile(saved);
    action(QStringLiteral("fileSaveAction"))->trigger();
    QCOMPARE(asked.size(), 0);
    QVERIFY(testutils::readFile(saved) != first);
    QCOMPARE(testutils::readFile(drill()), shipped);
}

// Save as while the clock runs: the battle saved is the one of the moment the user
// asked, whatever time the dialog takes, and the battle goes on after it.
void TestMMainWindow::saveAsHoldsTheClock_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void TestMMainWindow::saveAsHoldsTheClock()
{
    QFETCH(bool, accepted);
    const QString target = MApplication::instance()->saveDir() + QStringLiteral("/held.xml");
    // Leftovers of the previous row would spoil the cancelled one, which expects no file at the
    // end.
    QFile::remove(target);
    QDir(MApplication::instance()->saveDir() + QStringLiteral("/held")).removeRecursively();
    load(Game);
    action(QStringLiteral("battlePlayAction"))->trigger();
    QCOMPARE(battle()->info().runState, BattleInfo::Running);
    battle()->tick();
    // Hides the global list of boxes inside this function. No events are handled between here and
    // the trigger, so the timer cannot move the clock past this moment.
    const QDateTime asked = battle()->currentTime();
    bool heldWhileAsking = false;
    answer = [&](const MDialogs::Request &request) {
        MDialogs::Answer reply;
        auto *save = qobject_cast<MScenarioSave *>(request.dialog);
        if (!save)
            return reply;
        // Taken before the wait below, which runs the event loop and would let a running clock
        // move on.
        heldWhileAsking = battle()->info().runState != BattleInfo::Running;
        // The user takes their time: the clock's timer has every chance to fire.
        QTest::qWait(300);
        save->findChild<QLineEdit *>(QStringLiteral("_fileName"))->setText(QStringLiteral("held"));
        reply.result = accepted ? QDialog::Accepted : QDialog::Rejected;
        return reply;
    };
    action(QStringLiteral("fileSaveAsAction"))->trigger();
    QVERIFY(heldWhileAsking);
    QCOMPARE(QFile::exists(target), accepted);
    // The end date in the saved header is the battle's time at saving. Equal to asked, it shows
    // that the 300 ms in the dialog were not played.
    if (accepted)
        QCOMPARE(MScenarioHeader(target).endDate(), asked);
    // Holds in both rows: the battle goes on after a save and after a cancel.
    QCOMPARE(battle()->info().runState, BattleInfo::Running);
    battle()->slotPause();
}

void TestMMainWindow::saveAsOverwritesOnlyAfterYes_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

// Saves the same name twice. The first time there is no file and thus no question; the second time
// the reply decides whether the old contents stay.
void TestMMainWindow::saveAsOverwritesOnlyAfterYes()
{
    QFETCH(int, reply);
    QFETCH(bool, replaced);
    const QString target = MApplication::instance()->saveDir() + QStringLiteral("/twice.xml");
    QFile::remove(target);
    QDir(MApplication::instance()->saveDir() + QStringLiteral("/twice")).removeRecursively();
    load(Game);
    answer = [&](const MDialogs::Request &request) {
        MDialogs::Answer a;
        // Answers the "File exists" question. That one reaches this lambda from within
        // slotBeforeAccept(), while the answer for the dialog itself is still being made.
        a.button = reply;
        if (auto *save = qobject_cast<MScenarioSave *>(request.dialog)) {
            save->findChild<QLineEdit *>(QStringLiteral("_fileName"))
                ->setText(QStringLiteral("twice"));
            // As the OK button does: the dialog asks about an existing file itself.
            save->slotBeforeAccept();
            // The dialog has decided by itself whether it was accepted, so its own result is
            // passed on: after No it does not report a choice the user withdrew.
            a.result = save->result();
        }
        return a;
    };
    action(QStringLiteral("fileSaveAsAction"))->trigger();
    QVERIFY(QFile::exists(target));
    const QByteArray first = testutils::readFile(target);
    QCOMPARE(countAsked(QStringLiteral("File exists")), 0);

    // Another start time makes the second save differ from the first, so unchanged contents can
    // only mean that nothing was written.
    load(Game, at(10, 30));
    asked.clear();
    action(QStringLiteral("fileSaveAsAction"))->trigger();
    QCOMPARE(countAsked(QStringLiteral("File exists")), 1);
    QCOMPARE(countAsked(QStringLiteral("Error")), 0);
    QCOMPARE(testutils::readFile(target) != first, replaced);
}

// Changes a single field of the properties, so everything else in the header must come through the
// dialog as it was.
void TestMMainWindow::propertiesRenameTheScenario()
{
    load(Edit);
    QVERIFY(!battle()->isModified());
    answer = [](const MDialogs::Request &request) {
        MDialogs::Answer a;
        if (qobject_cast<MScenarioHeaderEdit *>(request.dialog)) {
            if (auto *name = request.dialog->findChild<QLineEdit *>(QStringLiteral("_name"))) {
                name->setText(QStringLiteral("Renamed drill"));
                // Set only once the field has been found and filled, so a renamed field shows up
                // as a missing new name.
                a.result = QDialog::Accepted;
            }
        }
        return a;
    };
    action(QStringLiteral("fileProperties"))->trigger();
    QCOMPARE(countAsked(QStringLiteral("MScenarioHeaderEdit")), 1);
    QCOMPARE(battle()->header()->name(), QStringLiteral("Renamed drill"));
    // The title has to follow at once, without a new load.
    QCOMPARE(window()->windowTitle(), QStringLiteral("Renamed drill. Editor Mode - Mernav"));
    QVERIFY(battle()->isModified());
    // The begin and the sides went through the dialog too, and must not be altered or count as a
    // change of their own.
    QCOMPARE(battle()->header()->beginDate(), at(10, 0));
    QCOMPARE(battle()->header()->side(1).name(), QStringLiteral("Russia"));
}

// Moving the begin from 10:00 to 9:00 shifts the initial state in time and keeps it otherwise:
// where a ship stood at 10:00 it now stands at 9:00, with the same course and speed.
void TestMMainWindow::newBeginDateMovesTheInitialState()
{
    load(Edit);
    BattleObject *mikasa = battle()->ships()->find(QStringLiteral("Mikasa"));
    QVERIFY(mikasa && mikasa->program());
    // A value taken before the change, since the ship's program is moved by it.
    const MKinematicData before = mikasa->state(at(10, 0));
    answer = [this](const MDialogs::Request &request) {
        MDialogs::Answer a;
        a.button = QMessageBox::Ok;
        if (qobject_cast<MScenarioHeaderEdit *>(request.dialog)) {
            if (auto *date =
                    request.dialog->findChild<QDateTimeEdit *>(QStringLiteral("_beginDate"))) {
                date->setDateTime(at(9, 0));
                a.result = QDialog::Accepted;
            }
        }
        return a;
    };
    action(QStringLiteral("fileProperties"))->trigger();
    QCOMPARE(countAsked(QStringLiteral("Error")), 0);
    QCOMPARE(battle()->header()->beginDate(), at(9, 0));
    // Begin, end and current time fall together at 9:00, so nothing is left of a course of events
    // after the begin.
    QCOMPARE(battle()->header()->endDate(), at(9, 0));
    QCOMPARE(battle()->currentTime(), at(9, 0));
    QCOMPARE(battle()->header()->side(2).name(), QStringLiteral("Japan"));
    QCOMPARE(mikasa->program()->t0(), at(9, 0));
    const MKinematicData after = mikasa->state(at(9, 0));
    QFUZZY(after.x, before.x, 1e-9);
    QFUZZY(after.y, before.y, 1e-9);
    QFUZZY(after.course, before.course, 1e-9);
    QFUZZY(after.speed, before.speed, 1e-9);
    QCOMPARE(mikasa->side(), 2);
    QVERIFY(battle()->isModified());
    // The moved scenario saves and reads back at its new begin.
    action(QStringLiteral("fileSaveAction"))->trigger();
    QCOMPARE(countAsked(QStringLiteral("Error")), 0);
    load(Edit, at(9, 0));
    // The load has replaced the battle and its ships, so the old pointer must not be used any
    // more.
    mikasa = battle()->ships()->find(QStringLiteral("Mikasa"));
    QVERIFY(mikasa);
    // A wider tolerance than above, because the position has now been written to a file and read
    // back.
    QFUZZY(mikasa->state(at(9, 0)).x, before.x, 1e-6);
    QFUZZY(mikasa->state(at(9, 0)).y, before.y, 1e-6);
}

void TestMMainWindow::addShipsRecordsTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");
    QTest::newRow("ships file") << QStringLiteral(MERNAV_FIXTURES "/ships/squadron.xml") << true;
    QTest::newRow("missing file") << QStringLiteral(MERNAV_FIXTURES "/ships/none.xml") << false;
    // The file exists, so this row gets past the opening and fails on the contents. Its path is
    // relative and is completed with the home folder below.
    QTest::newRow("a chart, not ships") << QStringLiteral("data/drill/map.xml") << false;
}

void TestMMainWindow::addShipsRecordsTheFile()
{
    QFETCH(QString, file);
    QFETCH(bool, loads);
    const QString path = QDir::isAbsolutePath(file) ? file : _home + QLatin1Char('/') + file;
    load(Edit);
    const QStringList before = battle()->header()->shipsFileNames();
    answer = [&](const MDialogs::Request &request) {
        MDialogs::Answer a;
        a.button = QMessageBox::Ok;
        // Only the file box gets a path; the error box that may follow is closed with Ok.
        if (request.kind == MDialogs::Kind::OpenFile)
            a.fileName = path;
        return a;
    };
    action(QStringLiteral("fileLoadShips"))->trigger();
    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked.constFirst().kind, MDialogs::Kind::OpenFile);
    QCOMPARE(asked.constFirst().caption, QStringLiteral("Load additional ships database"));
    QCOMPARE(asked.constFirst().filter, QStringLiteral("Ships (*.xml);;All (*)"));
    // Canonical paths on both sides, because the temporary folder may be reached through a
    // symbolic link.
    QCOMPARE(QDir(asked.constFirst().directory).canonicalPath(),
             QDir(_home + QStringLiteral("/common")).canonicalPath());
    const QStringList after = battle()->header()->shipsFileNames();
    if (loads) {
        // Exactly one name more, at the end of the list, so files added earlier keep their places.
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(QFileInfo(after.constLast()).canonicalFilePath(),
                 QFileInfo(path).canonicalFilePath());
        QVERIFY(battle()->ships()->find(QStringLiteral("Alpha")));
        QVERIFY(battle()->isModified());
        QCOMPARE(countAsked(QStringLiteral("Error")), 0);
    } else {
        // A file that cannot be used leaves no trace: the list and the modified mark are as
        // before, and the user is told once.
        QCOMPARE(after, before);
        QCOMPARE(countAsked(QStringLiteral("Error")), 1);
        QVERIFY(!battle()->isModified());
    }
}

// Hides a bar in Game, checks that Edit still shows its own, and finds it hidden again on return.
// Leaving a mode stores its layout, so the stored value can be read as soon as Edit is loaded.
void TestMMainWindow::layoutIsKeptPerMode()
{
    load(Game);
    auto *view = window()->findChild<QToolBar *>(QStringLiteral("view"));
    QVERIFY(view && !view->isHidden());
    view->hide();
    load(Edit);
    // Looked up again after each load, as the bars belong to the mode.
    view = window()->findChild<QToolBar *>(QStringLiteral("view"));
    QVERIFY(view && !view->isHidden());
    QSettings settings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
    QVERIFY(!settings.value(QStringLiteral("MainWindow/DockWindowsGame")).toString().isEmpty());
    // The layout is kept as base64 text, so it must also decode to something that is not empty.
    QVERIFY(!QByteArray::fromBase64(
                 settings.value(QStringLiteral("MainWindow/DockWindowsGame")).toByteArray())
                 .isEmpty());
    load(Game);
    view = window()->findChild<QToolBar *>(QStringLiteral("view"));
    QVERIFY(view && view->isHidden());
    // Only the bar hidden by the user stays away; the others come back.
    QVERIFY(!window()->findChild<QToolBar *>(QStringLiteral("battle"))->isHidden());
    // Shown again before the mode is left, so the layout stored by the next load does not hide the
    // bar in later tests.
    view->show();
    load(Undefined);
}

void TestMMainWindow::logSurvivesModeChanges()
{
    load(Game);
    // The angle brackets show that the log takes the line as plain text: read as markup, "<line>"
    // would vanish from it.
    emit window()->log(QStringLiteral("kept <line>"));
    load(Edit);
    load(Undefined);
    MLog *log = window()->logDock();
    QVERIFY(log->text()->toPlainText().contains(QStringLiteral("kept <line>")));
    QCOMPARE(log->windowTitle(), QStringLiteral("Log"));
    // The only dock a state change leaves.
    QCOMPARE(window()->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly).size(),
             1);
}

void TestMMainWindow::aboutBox()
{
    // The version is the project's, named once in the build.
    const QRegularExpressionMatch project =
        QRegularExpression(QStringLiteral("project\\(Mernav VERSION ([0-9.]+)"))
            .match(QString::fromUtf8(
                testutils::readFile(QStringLiteral(MERNAV_SOURCE_DIR "/CMakeLists.txt"))));
    // Depends on how the project line in CMakeLists.txt is written; a reworded line fails here
    // before any version is compared.
    QVERIFY(project.hasMatch());
    QCOMPARE(MApplication::version(), project.captured(1));

    load(Game);
    action(QStringLiteral("helpAboutAction"))->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).kind, MDialogs::Kind::Information);
    QCOMPARE(asked.at(0).caption, QStringLiteral("Mernav"));
    const QString text = asked.at(0).text;
    QVERIFY2(text.startsWith(QStringLiteral("<h2>Mernav v. %1</h2><p>Naval warfare at the turn "
                                            "of the century: 1895 - 1905")
                                 .arg(project.captured(1))),
             qPrintable(text));
    // These notices name the components and their licences. Each is searched separately, so the
    // message says which one is gone; the Qt version is that of the library in use at run time.
    for (const QString &notice :
         {QStringLiteral("Qt toolkit %1").arg(QString::fromLatin1(qVersion())),
          QStringLiteral("GNU Lesser General Public License version 3 (LGPL v3)"),
          QStringLiteral("GSHHG"), QStringLiteral("P. Wessel and W. H. F. Smith"),
          QStringLiteral("GNU General Public License as published by the Free Software "
                         "Foundation, either version 3")})
        QVERIFY2(text.contains(notice), qPrintable(notice));
    load(Undefined);
}

void TestMMainWindow::helpActionsOpenTheIndex_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::newRow("contents") << "helpContentsAction";
    QTest::newRow("index") << "helpIndexAction";
}

void TestMMainWindow::helpActionsOpenTheIndex()
{
    QFETCH(QString, actionName);
    load(Edit);
    QList<QUrl> opened;
    // Collects addresses handed to the desktop instead of opening them. The help actions must not
    // use this way at all, so the list has to stay empty.
    MApplication::setUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    MHelpViewer *viewer = MApplication::instance()->assistant();
    // Hidden first, so that finding the window visible afterwards is the work of the action. The
    // window may not exist before its first use.
    if (viewer->window())
        viewer->window()->hide();
    action(actionName)->trigger();
    // Taken out right after the trigger, since the lambda refers to the local list.
    MApplication::setUrlOpener({});
    QCOMPARE(opened, QList<QUrl>());
    QVERIFY(viewer->window());
    QVERIFY(viewer->window()->isVisible());
    QCOMPARE(viewer->window()->page(), _home + QStringLiteral("/doc/index.html"));
    viewer->window()->hide();
    load(Undefined);
}

void TestMMainWindow::dialogHelpButtonsOpenTheirPages_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::newRow("scenario selection") << "fileOpenAction"
                                        << "MScenarioSelection"
                                        << "_buttonHelp"
                                        << "doc/ar01s02.html";
    QTest::newRow("scenario properties") << "fileProperties"
                                         << "MScenarioHeaderEdit"
                                         << "help"
                                         << "doc/edit_scenario_properties.html";
}

// Unlike the help actions, the Help buttons inside dialogs hand their page to the URL opener, so
// each row expects one local file address.
void TestMMainWindow::dialogHelpButtonsOpenTheirPages()
{
    QFETCH(QString, actionName);
    QFETCH(QString, dialogClass);
    // Hides the helper function button() in this test, so the answers below are built by hand.
    QFETCH(QString, button);
    QFETCH(QString, page);
    load(Edit);
    QList<QUrl> opened;
    MApplication::setUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    answer = [&](const MDialogs::Request &request) {
        MDialogs::Answer a;
        if (request.kind == MDialogs::Kind::Question) {
            a.button = QMessageBox::Yes;
        } else if (request.dialog) {
            // Shown for real, without a modal loop, so that the click reaches a visible button.
            request.dialog->show();
            auto *help = request.dialog->findChild<QPushButton *>(button);
            // A missing or disabled button is passed over here and then fails as an empty list of
            // opened pages.
            if (help && help->isEnabled())
                QTest::mouseClick(help, Qt::LeftButton);
            a.result = QDialog::Rejected;
        }
        return a;
    };
    action(actionName)->trigger();
    MApplication::setUrlOpener({});
    QCOMPARE(countAsked(dialogClass), 1);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(_home + QLatin1Char('/') + page)});
    load(Undefined);
}

void TestMMainWindow::optionsCopyTheUnitsWhenAccepted_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("speed"); // the application's speed unit afterwards
    QTest::addColumn<QString>("label");
    // The test changes nothing in the dialog itself: with OK, km per hour comes from the store
    // that the dialog has read; with Cancel, the application keeps its knots.
    QTest::newRow("OK") << true << int(MDisplayUnits::KmPerHour) << "Speed (km per hour)";
    QTest::newRow("Cancel") << false << int(MDisplayUnits::Knots) << "Speed";
}

void TestMMainWindow::optionsCopyTheUnitsWhenAccepted()
{
    QFETCH(bool, accept);
    QFETCH(int, speed);
    QFETCH(QString, label);
    load(Game);
    // A reference to the application's own units, so the checks below see what the dialog has done
    // to them.
    MDisplayUnits &units = MApplication::instance()->displayUnits();
    QCOMPARE(units.speed, int(MDisplayUnits::Knots));
    // The next test finds the defaults again, whatever happens here.
    const auto restore = qScopeGuard([&units] {
        units = MDisplayUnits();
        QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"))
            .remove(QStringLiteral("Options"));
    });
    // The store says km per hour (as another run left it); this run has read knots.
    QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"))
        .setValue(QStringLiteral("Options/Units/Speed"), int(MDisplayUnits::KmPerHour));
    // With a ship active, the property panel has a row whose label can be checked.
    state()->uiState()->setActiveObject(battle()->ships()->find(QStringLiteral("Mikasa")));
    QWidget *parent = nullptr;
    QString name;
    answer = [&](const MDialogs::Request &request) {
        MDialogs::Answer a;
        parent = request.parent;
        name = request.dialog->objectName();
        request.dialog->show();
        QTest::mouseClick(
            request.dialog->findChild<QPushButton *>(accept ? QStringLiteral("_buttonOk")
                                                            : QStringLiteral("_buttonCancel")),
            Qt::LeftButton);
        // Read after the click, which has closed the dialog, so the caller learns exactly what the
        // button decided.
        a.result = request.dialog->result();
        return a;
    };
    action(QStringLiteral("toolsOptionsAction"))->trigger();
    QCOMPARE(countAsked(QStringLiteral("MOptionsDialog")), 1);
    QCOMPARE(name, QStringLiteral("options_dialog"));
    QCOMPARE(parent, static_cast<QWidget *>(window()));
    // This run's units change only on OK, even though the store held the other value all along.
    QCOMPARE(units.speed, speed);
    // The panels show the values again in the units now chosen.
    const MProperty *row = state()->propertyView()->findChild<PropertyList *>()->properties().find(
        QStringLiteral("V"));
    QVERIFY(row);
    QCOMPARE(row->label(), label);
    load(Undefined);
}

void TestMMainWindow::dockWindowsHintOnce_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");
    QTest::newRow("hints on") << true << true;
    QTest::newRow("hints off") << false << false;
}

void TestMMainWindow::dockWindowsHintOnce()
{
    QFETCH(bool, enabled);
    QFETCH(bool, shown);
    // Qt has no public way to ask for the bubble of QWhatsThis, so it is recognised among the top
    // level widgets by the name of its class.
    const auto bubbleShown = [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() &&
                QByteArray(widget->metaObject()->className()) == "QWhatsThat")
                return true;
        return false;
    };
    BallonHelp &help = BallonHelp::current();
    // Forgets hints shown earlier. The second row depends on it, since the first has recorded the
    // hint and the key must be absent there.
    help.resetShown();
    help.setEnabled(enabled);
    load(Game);
    state()->showBallonHelp();
    QCOMPARE(bubbleShown(), shown);
    // Takes the bubble away, so that one seen after the next call would be new.
    QWhatsThis::hideText();
    // With hints off nothing is recorded, so a hint not shown does not count as shown.
    QCOMPARE(QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"))
                 .contains(QStringLiteral("Options/Misc/BallonHelp/DockWindows")),
             shown);
    // Once only, also in another mode.
    load(Edit);
    state()->showBallonHelp();
    QVERIFY(!bubbleShown());
    // Hints are switched on again, as the setting belongs to the application and outlives the row.
    help.setEnabled(true);
    load(Undefined);
}

// Has its own main() because the order counts: home folder, environment and hook must be ready
// before the application is built, which reads them or may open a box. The temporary folders are
// declared first, so they are deleted after the application has gone.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    QTemporaryDir config;
    if (!home.isValid() || !config.isValid())
        return 1;
    // The tests work on copies, so nothing they save gets into the build folder.
    for (const char *folder : {"data", "common"})
        if (!testutils::copyTree(QStringLiteral(MERNAV_BIN_DIR "/") + QLatin1String(folder),
                                 home.filePath(QLatin1String(folder))))
            return 1;
    qputenv("MERNAV_HOME", home.path().toUtf8());
    // On Unix, QSettings keeps its files below this folder, so the tests there neither read nor
    // change the user's own settings.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    MDialogs::setHook(hook);
    MApplication application(argc, argv);
    TestMMainWindow test(home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mmainwindow.moc"

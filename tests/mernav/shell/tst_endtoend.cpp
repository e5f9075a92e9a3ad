// The program as a user drives it, from the first dialog on: every dialog is
// answered by filling its real widgets and pressing its own buttons, and the map is
// compared with what the headless runner computes for the same battle.

#include "mernav/map/mcanvasship.h"
#include "mernav/map/mcentral.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/mmainwindowstate.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/ui/mscenariosave.h"
#include "mernav/storage/ui/mscenarioselection.h"
#include "mernav/storage/ui/mscenariotable.h"

#include "testutils.h"
#include "userdriver.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <map>

namespace {

using namespace userdriver;

// The clock times of the drill all fall on one day. UTC matters here: the runner's stamps are
// marked UTC too, so these values find their keys in _runner whatever the machine's time zone.
QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(1905, 5, 20), QTime(h, m, s), Qt::UTC);
}

// Every file below a folder with its contents.
QMap<QString, QByteArray> files(const QString &folder)
{
    // Two of these maps compare equal only if no file was added, removed or changed. Folders and
    // hidden files are not listed, so a new empty folder would not show.
    QMap<QString, QByteArray> all;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        all.insert(QDir(folder).relativeFilePath(path), testutils::readFile(path));
    }
    return all;
}

// A time in the runner's CSV to the ship positions (lon, lat) it reports then.
using Positions = std::map<QString, QPointF>;

} // namespace

// Qt Test runs the private slots in the order declared, and all of them drive one application.
// Each starts in the mode the last one left: Undefined, Game, Game again for the save, Play, Edit,
// then the broken charts. Moving a slot, or running one alone, breaks the mode or clock check it
// begins with. The _data slots only supply rows to the slot of the same name.
class TestEndToEnd : public QObject
{
    Q_OBJECT

public:
    explicit TestEndToEnd(const QString &home) : _home(home) {}

private slots:
    void initTestCase();
    void startUpAsksForTheScenario();
    void gameMapFollowsTheRunner_data();
    void gameMapFollowsTheRunner();
    void gameSavesIntoTheSaveFolder();
    void filmReplaysTheSavedBattle_data();
    void filmReplaysTheSavedBattle();
    void editNewWritesAndOpensTheScenario();
    void brokenChartFallsBack_data();
    void brokenChartFallsBack();

private:
    // Runs posted work (a requested mode change) until the mode is reached.
    void waitForMode(MAppModes mode) { QTRY_COMPARE(app()->mode(), mode); }
    // Explicit clock steps up to the time, as the timer would make them.
    void tickTo(const QDateTime &time)
    {
        // The bound ends the loop if the clock stops moving, so the test fails instead of hanging.
        for (int i = 0; i < 100000 && battle()->currentTime() < time; ++i)
            battle()->tick();
        // Equality, not "at least": the target must lie a whole number of steps from the current
        // time, and a clock already past it fails here.
        QCOMPARE(battle()->currentTime(), time);
    }
    void comparesWithTheRunner(const QDateTime &time);
    QStringList visibleToolBars() const;
    QStringList errors() const;

    QString _home;
    // Filled once in initTestCase and only read afterwards. A comparison looks its time up with
    // at(), which throws for an instant the runner did not sample.
    std::map<QDateTime, Positions> _runner;
    // Grows through all the slots; brokenChartFallsBack empties it before each load so that it
    // counts only the errors of that load.
    QStringList _log;
    std::map<QString, QPoint> _previous; // item positions at the last compared time
    // Set by the game rows and used by the film, whose map is brought to the same size before
    // positions are compared.
    QSize _gameMapSize;
};

// Runs the headless program to its end and keeps its table in memory, so that every later slot can
// look up where each ship should be.
void TestEndToEnd::initTestCase()
{
    // Connected before the first scenario is opened, so errors from any load in the slots below
    // reach _log.
    QObject::connect(app(), &MApplication::logMessage, app(),
                     [this](const QString &line) { _log << line; });

    // The runner on the same scenario, the same step (Ultra Fast), a sample a minute.
    QTemporaryDir out;
    // The temporary folder is deleted when this function returns, so the CSV has to be read in
    // full before then.
    const QString csv = out.filePath(QStringLiteral("tracks.csv"));
    QProcess sim;
    // setProcessEnvironment replaces the whole environment of the child. Starting from the
    // system's copy keeps the other variables, such as library paths, and adds only the home
    // folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MERNAV_HOME"), _home);
    sim.setProcessEnvironment(environment);
    sim.start(QStringLiteral(MERNAV_BIN_DIR "/mernav-sim"),
              {_home + QStringLiteral("/data/drill.xml"), QStringLiteral("--mode"),
               QStringLiteral("game"), QStringLiteral("--every"), QStringLiteral("60"),
               QStringLiteral("--speed"), QStringLiteral("4"), QStringLiteral("--quiet"),
               QStringLiteral("--out"), csv});
    // Five minutes, as the default wait of 30 seconds may be too short for a whole battle. The
    // call also returns false if the program could not be started.
    QVERIFY(sim.waitForFinished(300000));
    QVERIFY2(sim.exitStatus() == QProcess::NormalExit && sim.exitCode() == 0,
             sim.readAllStandardError().constData());
    const QList<QByteArray> lines = testutils::readFile(csv).split('\n');
    // A file ending in a line break splits into one extra empty piece. Header, one row and that
    // piece make three, the least that holds any data.
    QVERIFY(lines.size() > 2);
    for (const QByteArray &line : lines.mid(1)) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(',');
        // The split knows no quoting, so a comma inside a ship's name would change the count and
        // fail here. Of the nine fields only the first four are used: time, name, longitude,
        // latitude.
        QCOMPARE(fields.size(), 9);
        QDateTime time =
            QDateTime::fromString(QString::fromLatin1(fields.at(0)), Qt::ISODateWithMs);
        // A stamp without an offset is parsed as local time. This keeps the clock reading and only
        // relabels it, so 10:10 stays 10:10 instead of being shifted by the local offset.
        time.setTimeSpec(Qt::UTC);
        _runner[time][QString::fromUtf8(fields.at(1))] =
            QPointF(fields.at(2).toDouble(), fields.at(3).toDouble());
    }
    // The four instants the rows below compare at are checked here, so a gap in the runner's
    // output fails at once and not as a missing key later. The count comes first because
    // operator[] would insert an empty entry.
    for (const QDateTime &time : {at(10, 0), at(10, 10), at(10, 24), at(10, 45)})
        QVERIFY2(_runner.count(time) && _runner[time].size() == 14,
                 qPrintable(time.toString(Qt::ISODate)));
}

// The names are sorted, so the result does not depend on the order of creation or layout. isHidden
// asks about the bar itself; isVisible would also be false whenever the main window is not shown.
QStringList TestEndToEnd::visibleToolBars() const
{
    QStringList shown;
    for (QToolBar *bar : window()->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        if (!bar->isHidden())
            shown << bar->objectName();
    shown.sort();
    return shown;
}

// Looks at everything logged since _log was last cleared, so an error early in a slot still fails
// the check at its end.
QStringList TestEndToEnd::errors() const
{
    return errorsIn(_log);
}

// Projects the runner's longitude and latitude through the map's own view and compares in pixels
// with where each item stands. On success the pixels are left in _previous for the next row.
void TestEndToEnd::comparesWithTheRunner(const QDateTime &time)
{
    MCentral *central = map();
    QVERIFY(central && central->hasView());
    const Positions &expected = _runner.at(time);
    // Equal counts, together with the lookup by name for every item below, show that no ship is
    // missing from the map, given that names are unique.
    QCOMPARE(central->ships().size(), expected.size());
    std::map<QString, QPoint> now;
    for (const auto &[object, item] : central->ships()) {
        const auto found = expected.find(object->name());
        QVERIFY2(found != expected.end(), qPrintable(object->name()));
        const QPoint pixel = central->view().toPixel(found->second.x(), found->second.y());
        const QPointF shown = item->pos();
        // One pixel either way on each axis allows for rounding: for a computed 200, anything from
        // 199 to 201 passes.
        QVERIFY2(std::abs(shown.x() - pixel.x()) <= 1 && std::abs(shown.y() - pixel.y()) <= 1,
                 qPrintable(QStringLiteral("%1 at %2: shown at (%3, %4), the runner's (%5, %6)")
                                .arg(object->name(), time.toString(Qt::ISODate))
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(pixel.x())
                                .arg(pixel.y())));
        QVERIFY(item->isVisible());
        // The item must also have been updated for this very instant; a stale item of a slow ship
        // could still lie within the pixel allowed.
        QCOMPARE(item->time(), time);
        now[object->name()] = shown.toPoint();
    }
    // Reached only when every ship matched, since a failed check returns earlier.
    _previous = now;
}

void TestEndToEnd::startUpAsksForTheScenario()
{
    // No event has been processed yet. The start-up question is posted work, so nothing may have
    // been asked at this point.
    QCOMPARE(app()->mode(), Undefined);
    QCOMPARE(user.dialogsAsked, 0);
    // The answer has to be queued before events run, because the dialog is opened and answered
    // inside that pass.
    user.dialogs << startGame(QStringLiteral("Line ahead drill"));
    // The first pass of the event loop asks, once.
    QCoreApplication::processEvents();
    QCOMPARE(user.dialogsAsked, 1);
    waitForMode(Game);
    // Another pass after the game has loaded, to show that the question does not come a second
    // time.
    QCoreApplication::processEvents();
    QCOMPARE(user.dialogsAsked, 1);

    QCOMPARE(window()->windowTitle(), QStringLiteral("Line ahead drill. Game Mode - Mernav"));
    QStringList menus;
    for (QAction *menu : window()->menuBar()->actions())
        menus << menu->text();
    QCOMPARE(menus.join(QLatin1Char('|')),
             QStringLiteral("&File|&Battle|&View|&Ships|Control|Tools|&Help"));
    // Alphabetical, as visibleToolBars sorts them, not the order on screen.
    QCOMPARE(visibleToolBars(),
             (QStringList{"battle", "control", "file", "help", "ships", "view"}));
    QCOMPARE(battle()->currentTime(), at(10, 0));
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

void TestEndToEnd::gameMapFollowsTheRunner_data()
{
    QTest::addColumn<QDateTime>("time");
    // Rows run in order on the one battle; each goes on from the one before.
    QTest::newRow("10:00, as loaded") << at(10, 0);
    QTest::newRow("10:10, after Play") << at(10, 10);
    QTest::newRow("10:24, the Russian turn done") << at(10, 24);
    QTest::newRow("10:45, cruisers on the new course") << at(10, 45);
}

void TestEndToEnd::gameMapFollowsTheRunner()
{
    QFETCH(QDateTime, time);
    QCOMPARE(app()->mode(), Game);
    // Copied first because comparesWithTheRunner overwrites _previous. On the first row it is
    // empty and the movement check is skipped.
    const std::map<QString, QPoint> before = _previous;
    if (time > at(10, 0)) {
        // True only on the 10:10 row, when the battle still stands at its start. Later rows find
        // the clock past 10:00 and simply tick on.
        if (battle()->info().runState != BattleInfo::Running &&
            battle()->currentTime() == at(10, 0)) {
            // The speed sets the length of a step and must match the runner's, or the two would
            // compute the turns at different instants.
            action(QStringLiteral("battleUltraFastAction"))->trigger();
            action(QStringLiteral("battlePlayAction"))->trigger();
            // The program's own timer runs the clock.
            QTRY_VERIFY(battle()->currentTime() > at(10, 0));
            // The timer has made some steps by now, how many depends on the machine. tickTo goes
            // on from wherever the clock stopped, which must be no later than 10:10.
            action(QStringLiteral("battlePauseAction"))->trigger();
            QCOMPARE(battle()->info().runState, int(BattleInfo::Paused));
        }
        tickTo(time);
    }
    comparesWithTheRunner(time);
    _gameMapSize = map()->size();
    if (!before.empty()) {
        int moved = 0;
        for (const auto &[name, pixel] : _previous)
            moved += pixel != before.at(name);
        // Each comparison adds 0 or 1, so every ship must have changed its pixel since the
        // previous row. A map that stands still cannot pass.
        QCOMPARE(moved, int(_previous.size()));
    }
}

void TestEndToEnd::gameSavesIntoTheSaveFolder()
{
    // The last game row left the clock here, and this instant becomes the end of the record that
    // the film slot replays.
    QCOMPARE(battle()->currentTime(), at(10, 45));
    // The game was started from the shipped scenario.
    QCOMPARE(QFileInfo(battle()->header()->fileName()).absolutePath(), app()->dataDir());
    const QMap<QString, QByteArray> data = files(_home + QStringLiteral("/data"));
    QString listed;
    user.dialogs << [&](QDialog *dialog) {
        auto *save = qobject_cast<MScenarioSave *>(dialog);
        // Any other dialog is turned down; listed then stays empty and fails the comparison with
        // the save folder. The cast gives both returns the type int, which a lambda with a deduced
        // return type needs.
        if (!save)
            return int(QDialog::Rejected);
        listed = save->table()->dir();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("_fileName"));
        // Typed without a suffix: the program itself makes drillgame.xml and the folder drillgame
        // beside it.
        retype(name, QStringLiteral("drillgame"));
        click(dialog->findChild<QPushButton *>(QStringLiteral("buttonOk")));
        return dialog->result();
    };
    const int asked = user.dialogsAsked;
    // The tool bar's Save, as the user presses it.
    auto *fileBar = window()->findChild<QToolBar *>(QStringLiteral("file"));
    click(qobject_cast<QAbstractButton *>(
        fileBar->widgetForAction(action(QStringLiteral("fileSaveAction")))));
    QCOMPARE(user.dialogsAsked, asked + 1);
    QCOMPARE(listed, app()->saveDir());
    const QString saved = app()->saveDir() + QStringLiteral("/drillgame");
    for (const QString &file :
         {saved + QStringLiteral(".xml"), saved + QStringLiteral("/map.xml"),
          saved + QStringLiteral("/events.xml"), saved + QStringLiteral("/ai.xml")})
        QVERIFY2(QFile::exists(file), qPrintable(file));
    // Read afresh from the disk, so this checks what was written and not what the open battle
    // holds.
    QCOMPARE(MScenarioHeader(saved + QStringLiteral(".xml")).endDate(), at(10, 45));
    // After saving, the open battle belongs to the new file and no longer to the shipped scenario.
    QCOMPARE(battle()->header()->fileName(),
             QFileInfo(saved + QStringLiteral(".xml")).absoluteFilePath());
    // The shipped scenario stays as it was.
    QCOMPARE(files(_home + QStringLiteral("/data")), data);
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

void TestEndToEnd::filmReplaysTheSavedBattle_data()
{
    QTest::addColumn<QDateTime>("time");
    // In order: opened at the start date, then played on to the end of the record.
    QTest::newRow("opened at 10:10") << at(10, 10);
    QTest::newRow("10:24") << at(10, 24);
    QTest::newRow("10:45, the end") << at(10, 45);
}

// The first row opens the saved game as a film at 10:10 and leaves it playing; the other two carry
// on with that same film.
void TestEndToEnd::filmReplaysTheSavedBattle()
{
    QFETCH(QDateTime, time);
    const QString finished = QStringLiteral("Mernav: The battle is finished");
    if (time == at(10, 10)) {
        QCOMPARE(app()->mode(), Game);
        QDateTime offered;
        user.dialogs << [&](QDialog *dialog) {
            click(dialog->findChild<QAbstractButton *>(QStringLiteral("_buttonPlay")));
            // The table and the date field are looked up below the page, not the dialog, so that
            // widgets of the same type or name on another page cannot be picked.
            auto *page = dialog->findChild<QWidget *>(QStringLiteral("_playOpenPage"));
            clickRow(page->findChild<MScenarioTable *>(), MScenarioTable::FileColumn,
                     QStringLiteral("drillgame.xml"));
            auto *date = page->findChild<QDateTimeEdit *>(QStringLiteral("dtEdit"));
            // Read before it is overwritten: the dialog should offer the start of the record,
            // 10:00, which is checked once the film is open.
            offered = date->dateTime();
            date->setDateTime(at(10, 10));
            click(dialog->findChild<QPushButton *>(QStringLiteral("_buttonOk")));
            return dialog->result();
        };
        // Emptied so that the comparison after the action finds exactly one question and nothing
        // left from earlier slots.
        user.boxes.clear();
        action(QStringLiteral("fileOpenAction"))->trigger();
        // Leaving the game is asked first.
        QCOMPARE(user.boxes,
                 QStringList{"Stop current battle: Do you really want to stop current battle?"});
        user.boxes.clear();
        waitForMode(Play);
        QCOMPARE(offered, at(10, 0));
        QCOMPARE(window()->windowTitle(), QStringLiteral("Line ahead drill. Film Mode - Mernav"));
        QCOMPARE(battle()->currentTime(), at(10, 10));
        QCOMPARE(battle()->header()->endDate(), at(10, 45));
        // The window lays the film out first; compared on a map of the game's size,
        // where a minute's run is a few pixels. The film's time line sits under its map:
        // the window grows by its height.
        auto *timeLine = window()->findChild<QWidget *>(QStringLiteral("timeline"));
        QVERIFY(timeLine);
        window()->resize(window()->width(), window()->height() + timeLine->sizeHint().height());
        // The new window size reaches the map through later layout events, hence the wait.
        QTRY_COMPARE(map()->size(), _gameMapSize);
        comparesWithTheRunner(time);
        action(QStringLiteral("battleUltraFastAction"))->trigger();
        action(QStringLiteral("battlePlayAction"))->trigger();
        // The program's own timer runs the film.
        QTRY_VERIFY(battle()->currentTime() > at(10, 10));
        return;
    }
    // Running on: the steps are explicit, the timer gets no turn.
    if (battle()->info().runState == BattleInfo::Running)
        action(QStringLiteral("battlePauseAction"))->trigger();
    // Only the 10:24 row ends here. It leaves the film paused, so the last row starts it again
    // itself.
    if (time < at(10, 45)) {
        tickTo(time);
        comparesWithTheRunner(time);
        QVERIFY(!user.boxes.contains(finished));
        return;
    }
    // The last stretch runs as the user left it: playing.
    action(QStringLiteral("battlePlayAction"))->trigger();
    // Bounded like tickTo. Nothing is waited for afterwards, so the step that reaches 10:45 must
    // itself bring the message and the pause checked below.
    for (int i = 0; i < 100000 && battle()->currentTime() < time; ++i)
        battle()->tick();
    QCOMPARE(battle()->currentTime(), time);
    comparesWithTheRunner(time);
    // Counted, not just looked for: the message must come once.
    QCOMPARE(user.boxes.count(finished), 1);
    // The program has paused by itself; the test last pressed Play.
    QCOMPARE(battle()->info().runState, int(BattleInfo::Paused));
    // Played on past the end, it says nothing more.
    action(QStringLiteral("battlePlayAction"))->trigger();
    for (int i = 0; i < 5; ++i)
        battle()->tick();
    action(QStringLiteral("battlePauseAction"))->trigger();
    QCOMPARE(user.boxes.count(finished), 1);
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

void TestEndToEnd::editNewWritesAndOpensTheScenario()
{
    QCOMPARE(app()->mode(), Play);
    // A day other than the drill's, so a date carried over from the film would be noticed.
    const QDateTime begin(QDate(1904, 8, 10), QTime(12, 30), Qt::UTC);
    user.dialogs << [&](QDialog *dialog) {
        click(dialog->findChild<QAbstractButton *>(QStringLiteral("_buttonEdit")));
        clickTab(dialog->findChild<QTabWidget *>(QStringLiteral("_editWidget")), 0);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("_name"));
        retype(name, QStringLiteral("Night exercise"));
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("_fileName"));
        retype(file, QStringLiteral("night"));
        // Set directly and not typed, so the result does not depend on the display format of the
        // field.
        dialog->findChild<QDateTimeEdit *>(QStringLiteral("_beginDate"))->setDateTime(begin);
        auto *description = dialog->findChild<QPlainTextEdit *>(QStringLiteral("_descriptionText"));
        // Typing inserts at the cursor, so any text already there would otherwise end up in the
        // description.
        description->clear();
        QTest::keyClicks(description, QStringLiteral("Lines by night"));
        click(dialog->findChild<QPushButton *>(QStringLiteral("_buttonOk")));
        return dialog->result();
    };
    user.boxes.clear();
    action(QStringLiteral("fileNewAction"))->trigger();
    QCOMPARE(user.boxes,
             QStringList{"Stop current battle: Do you really want to stop current battle?"});
    waitForMode(Edit);

    // A new scenario goes to the data folder, unlike a saved game, and consists of a header with a
    // folder of the same name.
    const QString data = app()->dataDir();
    for (const QString &file :
         {QStringLiteral("/night.xml"), QStringLiteral("/night/map.xml"),
          QStringLiteral("/night/events.xml"), QStringLiteral("/night/ai.xml")})
        QVERIFY2(QFile::exists(data + file), qPrintable(data + file));
    const MScenarioHeader written(data + QStringLiteral("/night.xml"));
    QCOMPARE(written.name(), QStringLiteral("Night exercise"));
    QCOMPARE(written.description(), QStringLiteral("Lines by night"));
    QCOMPARE(written.beginDate(), begin);

    QCOMPARE(window()->windowTitle(), QStringLiteral("Night exercise. Editor Mode - Mernav"));
    // Canonical paths resolve links and relative parts, so two spellings of one file compare
    // equal. A file that does not exist gives an empty path, which is why existence is checked
    // first.
    QCOMPARE(QFileInfo(battle()->header()->fileName()).canonicalFilePath(),
             QFileInfo(data + QStringLiteral("/night.xml")).canonicalFilePath());
    QCOMPARE(battle()->currentTime(), begin);
    // The dialog was given no sides; the new scenario comes with these two.
    QCOMPARE(battle()->header()->side(1).name(), QStringLiteral("Russia"));
    QCOMPARE(battle()->header()->side(2).name(), QStringLiteral("Japan"));
    // An empty chart: nothing placed yet, the map shows it.
    QVERIFY(map() && map()->hasView());
    // QCOMPARE needs both values of one type, hence the explicit size_t.
    QCOMPARE(map()->ships().size(), std::size_t(0));
    QVERIFY(!battle()->isModified());
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

void TestEndToEnd::brokenChartFallsBack_data()
{
    QTest::addColumn<QByteArray>("chart");
    // Breaks off with both elements open, so it is not well-formed XML.
    QTest::newRow("broken chart") << QByteArray("<?xml version='1.0'?>\n<Map><Geometry>");
    // Well-formed, but both corners are the same point: width and height come out as zero and
    // there is no area to show.
    QTest::newRow("chart of zero size")
        << QByteArray("<?xml version='1.0'?>\n<Map><Geometry>"
                      "<BottomLeft X='E 130D 0M 0S' Y='N 34D 24M 0S'/>"
                      "<TopRight X='E 130D 0M 0S' Y='N 34D 24M 0S'/></Geometry></Map>\n");
}

// Runs once for each chart. The first row starts from the editor, the second from the game that
// the end of the first row loaded.
void TestEndToEnd::brokenChartFallsBack()
{
    QFETCH(QByteArray, chart);
    // The drill with a chart of its own that the program cannot use.
    const QString data = _home + QStringLiteral("/data");
    QByteArray header = testutils::readFile(data + QStringLiteral("/drill.xml"));
    // These replace exact bytes and do nothing if the text is not found. The name is what
    // startGame picks from the table, and the path leads to the chart written below; the rest of
    // the header stays the drill's.
    header.replace("<Name>Line ahead drill</Name>", "<Name>Broken drill</Name>");
    header.replace("data/drill/map.xml", "data/broken/map.xml");
    QDir().mkpath(data + QStringLiteral("/broken"));
    for (const auto &[file, content] : {std::pair{QStringLiteral("/broken.xml"), header},
                                        std::pair{QStringLiteral("/broken/map.xml"), chart}}) {
        // Declared inside the loop, so each file is flushed and closed before the snapshot of the
        // folder is taken. Truncating lets the second row write over the files of the first.
        QFile out(data + file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
    }
    // Taken after the two files are written, and over the whole home folder: a failed load may not
    // leave, change or delete anything.
    const QMap<QString, QByteArray> before = files(_home);

    _log.clear();
    user.boxes.clear();
    user.dialogs << startGame(QStringLiteral("Broken drill"));
    action(QStringLiteral("fileOpenAction"))->trigger();
    // The load runs after the action has returned, so the error is awaited. The extra pass of
    // events lets the fall back finish before the mode is read.
    QTRY_VERIFY(!errors().isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(app()->mode(), Undefined);
    QVERIFY(!app()->hasBattle());
    QCOMPARE(window()->state()->objectName(), QStringLiteral("mainWindowStateUndefined"));
    QCOMPARE(window()->windowTitle(), QStringLiteral("Mernav"));
    // One failure, one message: the same fault must not be reported again on the way back to the
    // empty window.
    QVERIFY2(errors().size() == 1, qPrintable(errors().join(QLatin1Char('\n'))));
    QVERIFY2(errors().constFirst().contains(QLatin1String("map.xml")),
             qPrintable(errors().constFirst()));
    QCOMPARE(files(_home), before);

    // The selection runs again and the good scenario loads, with its tool bars.
    _log.clear();
    // The total includes the dialogs of all earlier slots, so only the difference counts.
    const int asked = user.dialogsAsked;
    user.dialogs << startGame(QStringLiteral("Line ahead drill"));
    action(QStringLiteral("fileOpenAction"))->trigger();
    QCOMPARE(user.dialogsAsked, asked + 1);
    waitForMode(Game);
    QCOMPARE(window()->windowTitle(), QStringLiteral("Line ahead drill. Game Mode - Mernav"));
    QCOMPARE(visibleToolBars(),
             (QStringList{"battle", "control", "file", "help", "ships", "view"}));
    QCOMPARE(map()->ships().size(), std::size_t(14));
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

// The home folder must be known before the test object is built, so the object is made inside the
// callback. The result of qExec is handed back as the exit code, 0 when every check passed.
int main(int argc, char **argv)
{
    return runInProgramFolder(argc, argv, [&](const QString &home) {
        TestEndToEnd test(home);
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_endtoend.moc"

// The film's time line in the window, as a user drives it: keys, clicks and drags jump
// the map, the panels and the status clock to the instant; a click on a mark lands on
// the mark's instant; the end of the film is announced only when played up to.

#include "mernav/map/mcanvasship.h"
#include "mernav/map/mcanvastracks.h"
#include "mernav/map/mcentral.h"
#include "mernav/model/battle.h"
#include "mernav/model/mbattlereplay.h"
#include "mernav/panels/mtimeline.h"
#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/shell/mmainwindowstateplay.h"
#include "mernav/storage/mscenarioheader.h"

#include "testutils.h"
#include "userdriver.h"

#include <QHelpEvent>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <map>

using namespace userdriver;

namespace {

// Builds instants of the film's one day in UTC. QDateTime compares moments, so a local time here
// would shift with the zone of the machine that runs the test.
QDateTime tsushima(int h, int m)
{
    return QDateTime(QDate(1905, 5, 27), QTime(h, m), Qt::UTC);
}

// Seconds and milliseconds are there for the collision, which lies at 10:44:37.250 and not on a
// whole minute.
QDateTime drill(int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(QDate(1905, 5, 20), QTime(h, m, s, ms), Qt::UTC);
}

// Looked up by object name at each call, so no test holds a pointer across a mode change. It gives
// null when the window has no such child, which loadFilm() checks before the tests use it.
MTimeLine *timeLine()
{
    return window()->findChild<MTimeLine *>(QStringLiteral("timeline"));
}

// A missing label gives an empty text, so a comparison with the expected clock fails instead of
// the test crashing.
QString clockText()
{
    auto *clock = window()->findChild<QLabel *>(QStringLiteral("clockLabel"));
    return clock ? clock->text() : QString();
}

// Lists the rows depth first with one more space per level, so the nesting is part of what gets
// compared: a row B under a row A gives "A", " B", while two rows side by side give "A", "B".
void rowsOf(const QTreeWidgetItem *item, const QString &indent, QStringList &rows)
{
    rows << indent + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        rowsOf(item->child(i), indent + QLatin1Char(' '), rows);
}

// What the map shows of every ship, the ships tree and the clock.
struct View
{
    QString clock;
    // Keyed by ship name, so the order in which the map holds its ships has no effect on the
    // comparison. The positions compare with QPointF's own operator, which tolerates tiny rounding
    // differences.
    std::map<QString, QPointF> items;
    QStringList tree;
    bool operator==(const View &other) const
    {
        return clock == other.clock && items == other.items && tree == other.tree;
    }
};

View view()
{
    // The snapshot holds values and no pointers into the window, so one taken before a jump can
    // still be compared after the film has moved on.
    View v;
    v.clock = clockText();
    for (const auto &[object, item] : map()->ships())
        v.items[object->name()] = item->pos();
    // Without a tree widget the list stays empty, and two empty lists are equal. That is why the
    // caller also checks that the tree it compared has more than 40 rows.
    auto *tree = window()->state()->groupView()->findChild<QTreeWidget *>();
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        rowsOf(tree->topLevelItem(i), QString(), v.tree);
    return v;
}

// The keys go straight to the time line and are handled before keyClick returns, so the caller may
// check the battle's clock on the next line.
void press(Qt::Key key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(timeLine(), key);
}

// Only goes forward: a target before the current time makes no tick and fails the comparison. The
// ticks must also land on the target exactly, since a step over it ends the loop but not at the
// expected instant.
void playTo(const QDateTime &t)
{
    while (battle()->currentTime() < t)
        battle()->tick();
    QCOMPARE(battle()->currentTime(), t);
}

// Whether something of the colour is drawn within a few pixels of x in the marks' row.
bool drawnAt(const QImage &image, int x, int y, const QColor &colour)
{
    // Looks at 6 by 7 pixels around the point, because a mark is a small shape and its exact
    // middle need not carry its colour. The caller has to keep this window inside the image.
    for (int dx = -2; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            const QColor seen = image.pixelColor(x + dx, y + dy);
            // Each channel may differ by up to 23, so a slightly blended shade still counts: a red
            // of 200 accepts 177 to 223.
            if (std::abs(seen.red() - colour.red()) < 24 &&
                std::abs(seen.green() - colour.green()) < 24 &&
                std::abs(seen.blue() - colour.blue()) < 24)
                return true;
        }
    return false;
}

} // namespace

class TestTimeLine : public QObject
{
    Q_OBJECT

public:
    explicit TestTimeLine(const QString &home) : _home(home) {}

private slots:
    void initTestCase();
    void cleanup();
    void keysAndAClickMoveTheMapAndTheClock();
    void aClickOnAMarkLandsOnItsInstant();
    void everyKindOfMarkIsDrawnWithItsTip();
    void dragFollowsThePointer();
    void theEndIsToldOnlyWhenPlayedUpTo();
    void tracksFollowTheJumps();

private:
    void loadFilm(const QString &header);
    QString drillWithCollision() const;
    // The five-hour game of Tsushima, saved once; empty when the runner failed.
    QString fiveHourGame() const;

    // The root of the paths used here: scenarios are read from and written to its data folder, and
    // the saved game goes to its save folder.
    QString _home;
};

void TestTimeLine::initTestCase()
{
    QCoreApplication::processEvents(); // the selection dialog at start: cancelled
    window()->resize(1200, 860);
    // The window has to be on screen before a film is loaded, because loadFilm() demands a visible
    // time line and a child widget is visible only when its window is shown.
    window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
}

// Runs after each test function, also after a failed one. A film left running would go on into the
// next test, and boxes left in the list would spoil its checks. The battle may be null when a test
// stopped before its film was loaded.
void TestTimeLine::cleanup()
{
    if (battle() && battle()->info().runState == BattleInfo::Running)
        battle()->slotPause();
    user.boxes.clear();
}

void TestTimeLine::loadFilm(const QString &header)
{
    // The start is read from the header, so the film opens at its own first instant and the tests
    // need not pass one.
    const QDateTime begin = MScenarioHeader(header).beginDate();
    app()->setMode(Play, MScenarioStart{header, begin});
    QVERIFY(window()->state());
    QVERIFY2(battle(), "the film did not load");
    QVERIFY(timeLine());
    QVERIFY(timeLine()->isVisible());
    // Lets through what the mode change has posted before the test sends its first key or click.
    QCoreApplication::processEvents();
}

QString TestTimeLine::drillWithCollision() const
{
    // The drill's header with a record of its own: the drill's orders and a collision.
    QByteArray header = testutils::readFile(_home + QStringLiteral("/data/drill.xml"));
    // A plain text replacement: if the header did not contain this path, it would stay as it is
    // and the film would run without the collision.
    header.replace("data/drill/events.xml",
                   testutils::fixture(QStringLiteral("timeline/events.xml")).toUtf8());
    const QString path = _home + QStringLiteral("/data/collision.xml");
    QFile file(path);
    // A short write counts as failure too. The file is closed when it goes out of scope, before
    // the caller opens it, and each call overwrites the one from the test before.
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
        return QString();
    return path;
}

QString TestTimeLine::fiveHourGame() const
{
    const QString saved = _home + QStringLiteral("/save/ts.xml");
    // Two tests need this game. Whichever comes first runs the simulation, and the other takes the
    // saved file.
    if (QFile::exists(saved))
        return saved;
    QProcess sim;
    // The 300 minutes from 13:40 end at 18:40, the two instants that the test of the keys expects
    // as the ends of the time line.
    sim.start(QStringLiteral(MERNAV_BIN_DIR "/mernav-sim"),
              {_home + QStringLiteral("/data/tsushima.xml"), QStringLiteral("--mode"),
               QStringLiteral("game"), QStringLiteral("--for"), QStringLiteral("300"),
               QStringLiteral("--save-as"), saved, QStringLiteral("--quiet"),
               QStringLiteral("--out"), _home + QStringLiteral("/game.csv")});
    // Waits two minutes at most. A timeout, a crash and an exit code other than zero all come out
    // as an empty path, which the callers check before loading.
    if (!sim.waitForFinished(120000) || sim.exitStatus() != QProcess::NormalExit ||
        sim.exitCode() != 0)
        return QString();
    return saved;
}

void TestTimeLine::keysAndAClickMoveTheMapAndTheClock()
{
    // The five-hour game of Tsushima, saved and opened as a film.
    const QString saved = fiveHourGame();
    QVERIFY(!saved.isEmpty());
    loadFilm(saved);
    // Under the map, across the window.
    QWidget *mapWidget = window()->state()->observerCentral()->widget();
    // Both heights are mapped to the window first, since the two widgets have different parents
    // and their own coordinates could not be compared.
    QVERIFY(timeLine()->mapTo(window(), QPoint(0, 0)).y() >=
            mapWidget->mapTo(window(), QPoint(0, mapWidget->height())).y());
    QVERIFY(timeLine()->width() > window()->width() / 2);
    QCOMPARE(timeLine()->begin(), tsushima(13, 40));
    QCOMPARE(timeLine()->end(), tsushima(18, 40));

    action(QStringLiteral("battleUltraFastAction"))->trigger();
    timeLine()->setFocus();
    press(Qt::Key_End);
    QCOMPARE(battle()->currentTime(), tsushima(18, 40));
    press(Qt::Key_Home);
    QCOMPARE(battle()->currentTime(), tsushima(13, 40));
    press(Qt::Key_PageUp);
    QCOMPARE(battle()->currentTime(), tsushima(14, 10)); // a tenth of five hours
    press(Qt::Key_PageDown);
    QCOMPARE(battle()->currentTime(), tsushima(13, 40));

    // Thirty presses take the clock from 13:40 to 14:10, a minute each, and the 25 to the left
    // below bring it back to 13:45. The views kept here are compared later with those of the
    // played film.
    press(Qt::Key_Right, 30);
    QCOMPARE(battle()->currentTime(), tsushima(14, 10));
    const View at1410 = view();
    QCOMPARE(at1410.clock, QStringLiteral("1905-05-27 14:10:00"));
    press(Qt::Key_Left, 25);
    QCOMPARE(battle()->currentTime(), tsushima(13, 45));
    const View at1345 = view();
    QCOMPARE(at1345.clock, QStringLiteral("1905-05-27 13:45:00"));
    QVERIFY(at1345.items != at1410.items);
    // A click where no mark is near jumps to the clock's step under the pointer.
    int x = timeLine()->xOf(tsushima(15, 0));
    // Near a mark the click would land on the mark's instant and not on timeAt(x), so the point
    // moves right until no mark takes it. The range checked below leaves a quarter of an hour for
    // that.
    while (timeLine()->markAt(x, timeLine()->marks()))
        ++x;
    QTest::mouseClick(timeLine(), Qt::LeftButton, {}, QPoint(x, timeLine()->height() / 2));
    const QDateTime clicked = battle()->currentTime();
    QVERIFY(clicked >= tsushima(15, 0) && clicked < tsushima(15, 15));
    QCOMPARE(clicked, timeLine()->timeAt(x));
    const View atClick = view();

    // The film played from its begin shows the same at the same instants.
    press(Qt::Key_Home);
    // The stops must come in rising order, 13:45, 14:10 and then the clicked instant after 15:00,
    // as playTo() cannot go back. The first view is compared part by part, so that a failure tells
    // which part differs.
    playTo(tsushima(13, 45));
    QCOMPARE(view().items, at1345.items);
    QCOMPARE(view().clock, at1345.clock);
    QCOMPARE(view().tree, at1345.tree);
    QVERIFY(at1345.tree.size() > 40);
    playTo(tsushima(14, 10));
    QVERIFY(view() == at1410);
    playTo(clicked);
    QVERIFY(view() == atClick);
    QVERIFY(user.boxes.isEmpty());
}

// Every track runs from where its ship began to where it is now, on the path it sailed.
void TestTimeLine::tracksFollowTheJumps()
{
    const QString saved = fiveHourGame();
    QVERIFY(!saved.isEmpty());
    loadFilm(saved);
    QAction *show = action(QStringLiteral("viewTracksAction"));
    // The action is a toggle, so it must be off here or the trigger below would hide the tracks.
    QVERIFY(show && !show->isChecked());
    show->trigger();
    MCanvasTracks *tracks = map()->tracksItem();
    QVERIFY(tracks);
    // Takes the position from the ship's own state and not from the recorded track, which makes it
    // an independent measure. An unknown name gives a point far outside, so the distance check
    // fails.
    const auto pixelOf = [&](const QString &name, const QDateTime &t) {
        for (const auto &[object, item] : map()->ships())
            if (object->name() == name) {
                const MKinematicData s = object->state(t);
                return map()->view().toPixels().map(QPointF(s.x, s.y));
            }
        return QPointF(-1e9, -1e9);
    };
    // Measures to the points of the line and not to the segments between them. An empty line gives
    // 1e9 and so fails the check.
    const auto nearest = [](const QPolygonF &line, const QPointF &p) {
        double best = 1e9;
        for (const QPointF &q : line)
            best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
        return best;
    };
    const auto checkEnds = [&](const char *when) {
        const auto &record = map()->trackRecord().tracks();
        // An empty record would let the loop below pass without checking a single ship.
        QVERIFY2(record.size() > 40, when);
        for (std::size_t i = 0; i < record.size(); ++i) {
            const QPolygonF line = tracks->line(i);
            QVERIFY2(line.size() >= 2, qPrintable(record[i].name + QLatin1String(when)));
            const QPointF now = pixelOf(record[i].name, battle()->currentTime());
            // The drawn line may lag behind the ship by less than MinStep pixels, and 0.01 is left
            // for rounding. The index ties line i to track i of the record.
            QVERIFY2(std::hypot(line.last().x() - now.x(), line.last().y() - now.y()) <
                         MCanvasTracks::MinStep + 0.01,
                     qPrintable(record[i].name + QLatin1String(when)));
        }
    };
    timeLine()->setFocus();
    // Three tenths of five hours make 90 minutes, from 13:40 to 15:10. Two tenths back lead to
    // 14:10, where the lines have to be shorter again and still end at the ships.
    press(Qt::Key_PageUp, 3);
    QCOMPARE(battle()->currentTime(), tsushima(15, 10));
    QCOMPARE(map()->tracksItem(), tracks);
    checkEnds(" at 15:10");
    press(Qt::Key_PageDown, 2);
    QCOMPARE(battle()->currentTime(), tsushima(14, 10));
    checkEnds(" back at 14:10");
    // The lines are copied because the same tracks item shows the played film afterwards.
    std::vector<QPolygonF> jumped;
    for (std::size_t i = 0; i < map()->trackRecord().tracks().size(); ++i)
        jumped.push_back(tracks->line(i));
    // Played from the begin, the tracks lie on the same paths and end at the same places.
    press(Qt::Key_Home);
    playTo(tsushima(14, 10));
    checkEnds(" played to 14:10");
    QCOMPARE(map()->trackRecord().tracks().size(), jumped.size());
    for (std::size_t i = 0; i < jumped.size(); ++i) {
        const QPolygonF played = tracks->line(i);
        // Checked in one direction: each point of the jumped line needs a played point within 3
        // pixels. The two lines need not have the same number of points.
        for (const QPointF &p : jumped[i])
            QVERIFY2(nearest(played, p) < 3.0, qPrintable(map()->trackRecord().tracks()[i].name));
    }
    show->trigger();
    QVERIFY(!map()->tracksItem());
}

void TestTimeLine::aClickOnAMarkLandsOnItsInstant()
{
    const QString header = drillWithCollision();
    QVERIFY(!header.isEmpty());
    loadFilm(header);
    const QDateTime collision = drill(10, 44, 37, 250);
    // The click that follows is one pixel inside the snap distance to the right of the mark, the
    // later one two pixels to its left, so both sides are tried.
    const int x = timeLine()->xOf(collision);
    // A few pixels off still takes the mark, and its very instant, off the clock's step.
    QTest::mouseClick(timeLine(), Qt::LeftButton, {},
                      QPoint(x + MTimeLine::SnapPixels - 1, timeLine()->marksY()));
    QCOMPARE(battle()->currentTime(), collision);
    // The label shows whole seconds, so the 250 milliseconds are checked through the battle's
    // clock only.
    QCOMPARE(clockText(), QStringLiteral("1905-05-20 10:44:37"));
    // Clicked again from later on, the jump goes back to it.
    timeLine()->setFocus();
    press(Qt::Key_End);
    QTest::mouseClick(timeLine(), Qt::LeftButton, {}, QPoint(x - 2, timeLine()->marksY()));
    QCOMPARE(battle()->currentTime(), collision);
}

void TestTimeLine::everyKindOfMarkIsDrawnWithItsTip()
{
    const QString header = drillWithCollision();
    QVERIFY(!header.isEmpty());
    loadFilm(header);
    // The panel's "Ask" on the order of 11:20.
    for (const auto &entry : battle()->events()->list())
        if (entry.second->date() == drill(11, 20))
            entry.second->setFlags(entry.second->flags() | MEvent::StopMark);
    // One instant for each kind to look up. There is a second whole-line order at 10:50, which the
    // count at the end of the test takes in.
    const std::map<MRecordMark::Kind, QDateTime> expected = {
        {MRecordMark::Collision, drill(10, 44, 37, 250)},
        {MRecordMark::GroupOrderInSuccession, drill(10, 20)},
        {MRecordMark::GroupOrder, drill(10, 30)},
        {MRecordMark::Membership, drill(11, 5)},
        {MRecordMark::StopMark, drill(11, 20)},
    };
    // Read after the stop flag is set, so that the list has the 11:20 mark in it.
    const std::vector<MRecordMark> marks = timeLine()->marks();
    timeLine()->update();
    // grab() paints the widget at once, so no turn of the event loop is needed before the pixels
    // are read.
    const QImage image = timeLine()->grab().toImage();
    for (const auto &[kind, date] : expected) {
        const auto found = std::find_if(marks.begin(), marks.end(), [&](const MRecordMark &m) {
            return m.kind == kind && m.date == date;
        });
        QVERIFY2(found != marks.end(), qPrintable(date.toString()));
        const int x = timeLine()->xOf(date);
        QVERIFY2(drawnAt(image, x, timeLine()->marksY(), MTimeLine::colourOf(kind)),
                 qPrintable(date.toString()));
        // The help event is sent by hand, which brings up the tip without a real pointer resting
        // over the mark.
        QHelpEvent help(QEvent::ToolTip, QPoint(x, timeLine()->marksY()),
                        timeLine()->mapToGlobal(QPoint(x, timeLine()->marksY())));
        QCoreApplication::sendEvent(timeLine(), &help);
        QVERIFY2(QToolTip::text().contains(found->description), qPrintable(QToolTip::text()));
        QVERIFY(QToolTip::text().contains(date.toString(QStringLiteral("hh:mm:ss"))));
    }
    // The 10:50 order is the whole line's at once, the 10:20 one in succession.
    QCOMPARE(std::count_if(marks.begin(), marks.end(),
                           [](const MRecordMark &m) { return m.kind == MRecordMark::GroupOrder; }),
             2);
    // A ship's own order is no mark.
    QVERIFY(std::none_of(marks.begin(), marks.end(),
                         [](const MRecordMark &m) { return m.date == drill(10, 40); }));
}

void TestTimeLine::dragFollowsThePointer()
{
    const QString header = drillWithCollision();
    QVERIFY(!header.isEmpty());
    loadFilm(header);
    const int y = timeLine()->height() - 4;
    // The drag runs backwards, from 11:30 to 10:10, so the film has to go back to an earlier
    // state.
    const int from = timeLine()->xOf(drill(11, 30));
    const int to = timeLine()->xOf(drill(10, 10));
    QTest::mousePress(timeLine(), Qt::LeftButton, {}, QPoint(from, y));
    // The press alone already jumps, before any move. The expected time comes from the pixel,
    // since a pixel need not fall on 11:30 exactly.
    QCOMPARE(battle()->currentTime(), timeLine()->timeAt(from));
    const View before = view();
    // A move event names no button of its own; the one held down goes into the set of buttons,
    // which is what marks this move as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to, y), timeLine()->mapToGlobal(QPointF(to, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(timeLine(), &move);
    QTest::mouseRelease(timeLine(), Qt::LeftButton, {}, QPoint(to, y));
    QCOMPARE(battle()->currentTime(), timeLine()->timeAt(to));
    QVERIFY(view().items != before.items);
    QCOMPARE(clockText(), timeLine()->timeAt(to).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void TestTimeLine::theEndIsToldOnlyWhenPlayedUpTo()
{
    const QString header = drillWithCollision();
    QVERIFY(!header.isEmpty());
    loadFilm(header);
    action(QStringLiteral("battleUltraFastAction"))->trigger();
    timeLine()->setFocus();
    // Started before the jumps, because the point is that a running film reaches its end by a jump
    // without a message.
    action(QStringLiteral("battlePlayAction"))->trigger();
    press(Qt::Key_End);
    QCOMPARE(battle()->currentTime(), drill(12, 0));
    press(Qt::Key_Home);
    press(Qt::Key_End);
    QVERIFY(user.boxes.isEmpty());
    // Still playing after the jumps; from the end it plays on without a word.
    QCOMPARE(battle()->info().runState, int(BattleInfo::Running));
    // Ticks made at the end itself must not count as playing up to it.
    for (int i = 0; i < 5; ++i)
        battle()->tick();
    QVERIFY(user.boxes.isEmpty());
    // From before the end, played up to it: told once, and the clock stops.
    press(Qt::Key_Left, 2);
    // Two steps before 12:00 the ticks take over, so this time the end is reached by playing: the
    // one box appears and the film pauses itself.
    playTo(drill(12, 0));
    QCOMPARE(user.boxes, QStringList{QStringLiteral("Mernav: The battle is finished")});
    QCOMPARE(battle()->info().runState, int(BattleInfo::Paused));
    // The same end reached by playing a second time adds no box. The list is not cleared in
    // between, so its size stays 1.
    press(Qt::Key_Left, 2);
    action(QStringLiteral("battlePlayAction"))->trigger();
    playTo(drill(12, 0));
    QCOMPARE(user.boxes.size(), 1);
}

int main(int argc, char **argv)
{
    // The test object is made inside the callback because the home folder is known only there.
    return runInProgramFolder(argc, argv, [&](const QString &home) {
        TestTimeLine test(home);
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_timeline.moc"

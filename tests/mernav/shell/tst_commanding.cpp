// Commanding and placing ships from the window alone, as a user does it: clicks and
// drags on the map, the Move Control panel, the Ships Db list and the tool bars. What
// the battle did is then checked in the saved files and against the headless runner.

#include "mernav/ai/mai.h"
#include "mernav/ai/maichasing.h"
#include "mernav/ai/mais.h"
#include "mernav/map/mcanvasconnection.h"
#include "mernav/map/mcanvasship.h"
#include "mernav/map/mcentral.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/model/mprogram.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/model/ui/mcontrolmove.h"
#include "mernav/model/ui/mcontrolmoveview.h"
#include "mernav/panels/mshipsdbview.h"
#include "mernav/record/mevents.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/mmainwindowstate.h"
#include "mernav/shell/mmainwindowstateedit.h"
#include "mernav/shell/mmainwindowstategame.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"
#include "mernav/storage/ui/mscenariosave.h"

#include "testutils.h"
#include "userdriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDomDocument>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>
#include <functional>
#include <map>

using namespace userdriver;

namespace {

// A time on the day of the drill, in UTC like the battle's clock, which is compared with it
// directly.
QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(1905, 5, 20), QTime(h, m, s), Qt::UTC);
}

// A mouse event with the buttons held, which QTest's move cannot send.
void mouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
           Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {})
{
    // The button is the one that caused the event, and the held buttons are the state after it.
    // sendEvent() delivers at once and does not take ownership, so the event may live on the
    // stack.
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Press, a few moves with the left button held, release.
void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The last step lands exactly on the end point. For a drag of 120 by 90 the moves go to (30,
    // 23), (60, 45), (90, 68) and (120, 90), as the quarters are rounded to whole pixels. A move
    // is caused by no button, though the left one is held.
    for (int step = 1; step <= 4; ++step)
        mouse(widget, QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton,
              Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Degrees of course, 0 to 360.
double courseDegrees(const MKinematicData &state)
{
    return state.course * 180.0 / PI_APPROX;
}

// The angle between two courses in degrees, 0 to 180.
double courseDifference(double a, double b)
{
    // The remainder makes full turns vanish, so the arguments need not lie in 0 to 360. Courses
    // 350 and 10 differ by 340 and give 20, while 270 + 90 against 0 gives 0.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

using Positions = std::map<QString, QPointF>;

} // namespace

// Drives one running program through a sequence of tests. Qt Test runs the slots in the order they
// are declared, and the tests lean on it: the ship activated by the first is ordered about by the
// next three, the clock goes on from test to test, and the saved record is checked against
// everything ordered before. The edit test comes last because it replaces the battle. Moving a
// slot, or running one alone, changes what it starts from.
class TestCommanding : public QObject
{
    Q_OBJECT

public:
    explicit TestCommanding(const QString &home) : _home(home) {}

private slots:
    void initTestCase();
    void clickingAShipMakesItActive();
    void setOrdersTheTurn();
    void setIsRefusedWithoutAnOrder_data();
    void setIsRefusedWithoutAnOrder();
    void arrowKeysSteerAfterSet();
    void groupTurnsInSuccession();
    void clicksAndBandsSelect();
    void connectDragMakesAConnection();
    void theRecordReplaysWhatWasOrdered();
    void editPlacesShipsFromTheDatabase();

private:
    // A graphics view gets its mouse events through its viewport, so clicks and drags are sent
    // there and not to the view itself.
    QWidget *mapViewport() const { return map()->viewport(); }
    // The centre of the ship's item on the map, in the viewport's pixels.
    QPoint pixelOf(const QString &ship) const
    {
        // The item's scene position is used as a viewport pixel. It holds for the current view
        // only, so it is asked for anew after a zoom, a drag or a clock step and not kept.
        return map()->itemFor(object(ship))->pos().toPoint();
    }
    // The scale band around the ships, so that each can be clicked on its own.
    void zoomTo(const QStringList &ships, int margin);
    // `each` runs after every step.
    void runTo(const QDateTime &time, const std::function<void()> &each = {});
    // The errors among the log lines gathered so far, and not just those of the current test.
    QStringList errors() const;
    QString runner(const QStringList &arguments) const;

    // The program folder of this run, which runner() also hands to the headless program.
    QString _home;
    // Each line the application logs from initTestCase() on. The refused orders cut their own
    // lines off again.
    QStringList _log;
    // Every ship's position every 30 s of the game, to compare with its film.
    std::map<QDateTime, Positions> _game;
};

// Brings the program to the state the other tests start from: the drill loaded, the window active,
// the map drawn and the clock at 10:00.
void TestCommanding::initTestCase()
{
    // Connected before the game is started, so that errors while loading are logged too.
    QObject::connect(app(), &MApplication::logMessage, app(),
                     [this](const QString &line) { _log << line; });
    // The answer is queued before the event loop runs in the next line, so it is waiting when the
    // dialog opens.
    user.dialogs << startGame(QStringLiteral("Line ahead drill"));
    QTRY_COMPARE(app()->mode(), Game);
    window()->resize(1200, 860);
    window()->show();
    window()->activateWindow();
    // Key events and focus checks in the later tests need an active window.
    QVERIFY(QTest::qWaitForWindowActive(window()));
    QTRY_VERIFY(map() && map()->hasView());
    QVERIFY(movePanel());
    action(QStringLiteral("battleUltraFastAction"))->trigger();
    // The clock must not have moved by itself. From here on the tests step it with tick(), and the
    // first order is expected to start at exactly this time.
    QCOMPARE(battle()->currentTime(), at(10, 0));
}

QStringList TestCommanding::errors() const
{
    return errorsIn(_log);
}

// Zooms in by dragging a band in scale mode, then proves that each named ship can be hit alone.
void TestCommanding::zoomTo(const QStringList &ships, int margin)
{
    QRect band;
    // The rectangle is one pixel in size because uniting with a null rectangle leaves the band
    // unchanged, and the ship would be left out.
    for (const QString &ship : ships)
        band |= QRect(pixelOf(ship), QSize(1, 1));
    band.adjust(-margin, -margin, margin, margin);
    action(QStringLiteral("scaleMode"))->trigger();
    drag(mapViewport(), band.topLeft(), band.bottomRight());
    // Each ship now has room of its own: its centre shows it and no other.
    for (const QString &ship : ships) {
        // Asked for again, as the zoom has moved the ships on the screen.
        const QPoint centre = pixelOf(ship);
        int hits = 0;
        // Other kinds of items may lie under the point. Just the ship items are counted, since
        // those are what a click could mistake for one another.
        for (QGraphicsItem *item : map()->scene()->items(QPointF(centre)))
            hits += item->type() == MCanvasShip::Type;
        QVERIFY2(hits == 1, qPrintable(ship));
    }
}

// Explicit clock steps, as the timer would make them, noting every ship each 30 s.
void TestCommanding::runTo(const QDateTime &time, const std::function<void()> &each)
{
    // The limit on the number of steps makes a clock that stands still fail the comparison at the
    // end and not hang the test.
    for (int i = 0; i < 100000 && battle()->currentTime() < time; ++i) {
        battle()->tick();
        if (each)
            each();
        const QDateTime now = battle()->currentTime();
        // Positions are noted after a step and on whole half minutes only, the instants the film
        // is later asked for. The time at which a run starts is not noted by that run.
        if (now.time().second() % 30 == 0 && now.time().msec() == 0)
            for (BattleObject *ship : battle()->ships()->collect(BattleObject::Ships))
                _game[now][ship->name()] = QPointF(ship->state(now).x, ship->state(now).y);
    }
    // Equality is asked for, so a step that jumps over the wanted time fails as well.
    QCOMPARE(battle()->currentTime(), time);
}

// Runs the headless program and returns an empty text on success, otherwise "failed: " with what
// it wrote to its error output.
QString TestCommanding::runner(const QStringList &arguments) const
{
    QProcess sim;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child must work in the same program folder, or it would not see this run's files.
    environment.insert(QStringLiteral("MERNAV_HOME"), _home);
    sim.setProcessEnvironment(environment);
    sim.start(QStringLiteral(MERNAV_BIN_DIR "/mernav-sim"), arguments);
    // Waits up to five minutes, well beyond the 30 seconds Qt allows by default. The tests after
    // it are evaluated in order, so the exit code counts only once the process has ended normally.
    if (!sim.waitForFinished(300000) || sim.exitStatus() != QProcess::NormalExit ||
        sim.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(sim.readAllStandardError());
    return QString();
}

void TestCommanding::clickingAShipMakesItActive()
{
    // Before anything is chosen the panel has nothing to order.
    QCOMPARE(inMovePanel<QGroupBox>("_objectName")->title(), QStringLiteral("None"));
    QVERIFY(!inMovePanel<QPushButton>("_setButton")->isEnabled());

    // Ships in line lie close together on the whole chart, so the view is narrowed to these four
    // with 40 pixels around them before one is clicked.
    zoomTo({QStringLiteral("Izumo"), QStringLiteral("Azuma"), QStringLiteral("Tokiwa"),
            QStringLiteral("Yakumo")},
           40);
    QTest::mouseClick(mapViewport(), Qt::LeftButton, {}, pixelOf(QStringLiteral("Yakumo")));
    QCOMPARE(uiState()->activeObject(), object(QStringLiteral("Yakumo")));
    QVERIFY(map()->itemFor(object(QStringLiteral("Yakumo")))->isActive());
    QCOMPARE(inMovePanel<QGroupBox>("_objectName")->title(), QStringLiteral("Yakumo"));
    // The label is compared with the ship's own value for the current time, written with one
    // decimal as the panel shows it.
    const double top = object(QStringLiteral("Yakumo"))->maxSpeed(battle()->currentTime());
    QCOMPARE(inMovePanel<QLabel>("_maxSpeedLabel")->text(), QString::number(top, 'f', 1));
    QCOMPARE(inMovePanel<QLabel>("_minSpeedLabel")->text(), QStringLiteral("0.0"));
    // The speed the ship is making before the first order. The next test relies on it when it
    // expects more than 10 afterwards.
    QCOMPARE(inMovePanel<QLineEdit>("_speed")->text(), QStringLiteral("10.0"));
    QVERIFY(inMovePanel<QPushButton>("_setButton")->isEnabled());
    // A single ship has no kind of turn to choose.
    QVERIFY(!inMovePanel<QGroupBox>("_orderGroup")->isEnabled());
}

// Orders a turn of 90 and a speed of 12 through the panel, then follows the order into the ship's
// program and her movement.
void TestCommanding::setOrdersTheTurn()
{
    BattleObject *yakumo = object(QStringLiteral("Yakumo"));
    MAIChasing *chasing = nullptr;
    // Looks for the chasing AI that steers this ship as a follower. The pointer is kept, because
    // the same AI must be seen to change its mode after Set.
    for (MAI *ai : window()->state()->ais()->ais())
        if (auto *c = dynamic_cast<MAIChasing *>(ai); c && c->follower() == yakumo)
            chasing = c;
    QVERIFY(chasing);
    QCOMPARE(chasing->controlMode(), MAI::Automatic);

    auto *degrees = inMovePanel<QSpinBox>("_deg");
    degrees->setFocus();
    // Ctrl+A selects the old number so that the typed digits replace it and are not added to it.
    QTest::keyClick(degrees, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(degrees, QStringLiteral("90"));
    QCOMPARE(inMovePanel<QSlider>("_courseDial")->value(), 90);
    retype(inMovePanel<QLineEdit>("_speed"), QStringLiteral("12"));
    // The slider counts in tenths, so a speed of 12 stands at 120.
    QCOMPARE(inMovePanel<QSlider>("_speedSlider")->value(), 120);
    click(inMovePanel<QPushButton>("_setButton"));
    // Delivers events that are still posted before the results are looked at.
    QCoreApplication::processEvents();

    // The ship left its leader's care and steers as ordered from this instant.
    QCOMPARE(chasing->controlMode(), MAI::Manual);
    QDomDocument document;
    const QDomElement program = yakumo->program()->toDom(document);
    QCOMPARE(program.attribute(QStringLiteral("Type")), QStringLiteral("turn_accelerate"));
    // The angle is relative to the course the ship was on. She was heading west, so 270 + 90 makes
    // 360, which is the north checked below.
    QCOMPARE(program.attribute(QStringLiteral("TurnAngle")).toDouble(), 90.0);
    QCOMPARE(program.attribute(QStringLiteral("NewSpeed")).toDouble(), 12.0);
    // The clock has not been stepped since initTestCase(), so the program starts at 10:00.
    QCOMPARE(yakumo->program()->t0(), at(10, 0));
    runTo(at(10, 5));
    const MKinematicData state = yakumo->state(at(10, 5));
    // Compared as a difference of angles, because a course just under 360 is as good as one just
    // over 0.
    QVERIFY2(courseDifference(courseDegrees(state), 0.0) < 1e-6,
             qPrintable(QString::number(courseDegrees(state))));
    // Asks only that she has gained speed, not that the ordered 12 is already reached.
    QVERIFY(state.speed > 10.0);
}

// Two rows have a ship but no usable speed, and one has a good speed but no ship. The second
// column says whether the ship stays active.
void TestCommanding::setIsRefusedWithoutAnOrder_data()
{
    QTest::addColumn<QString>("speed");
    QTest::addColumn<bool>("active");
    QTest::newRow("empty speed") << QString() << true;
    QTest::newRow("a lone minus") << QStringLiteral("-") << true;
    QTest::newRow("nothing active") << QStringLiteral("8") << false;
}

// A Set the panel cannot turn into a sound order sends nothing at all.
void TestCommanding::setIsRefusedWithoutAnOrder()
{
    QFETCH(QString, speed);
    QFETCH(bool, active);
    BattleObject *yakumo = object(QStringLiteral("Yakumo"));
    if (!active)
        uiState()->setActiveObject(nullptr);
    // Checks the starting point of the row: the ship is still active from the tests before, or has
    // just been let go.
    QCOMPARE(uiState()->activeObject() == yakumo, active);
    // The program is compared by its address later on, so even a new program with the same content
    // would count as an order sent.
    const MProgram *before = yakumo->program();
    const std::size_t pending = battle()->events()->size();
    const int logged = _log.size();
    auto *field = inMovePanel<QLineEdit>("_speed");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Empties the field by keys as a user would. For the first row nothing is typed after it, and
    // the field stays empty.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, speed);
    auto *set = inMovePanel<QPushButton>("_setButton");
    // The button is allowed to be enabled with a bad speed, in which case it is pressed and the
    // refusal is checked. With nothing active it must be disabled.
    if (set->isEnabled())
        click(set);
    QCoreApplication::processEvents();
    QCOMPARE(yakumo->program(), before);
    QCOMPARE(battle()->events()->size(), pending);
    if (active) {
        // Refused aloud, in the log; not an error of the program.
        QVERIFY(_log.size() > logged);
        // Cuts the log back to its length before the press, so that the refusal does not reach the
        // checks that want a log without errors.
        _log = _log.mid(0, logged);
    } else {
        QVERIFY(!set->isEnabled());
        // Makes the ship active again, because the next test gives her orders without choosing her
        // first.
        QTest::mouseClick(mapViewport(), Qt::LeftButton, {}, pixelOf(QStringLiteral("Yakumo")));
        QCOMPARE(uiState()->activeObject(), yakumo);
    }
}

// Set hands the keyboard back to the map, where the arrows steer at once.
void TestCommanding::arrowKeysSteerAfterSet()
{
    BattleObject *yakumo = object(QStringLiteral("Yakumo"));
    // The field still holds what the last refused row typed, so a valid speed has to be put in
    // before Set can work.
    retype(inMovePanel<QLineEdit>("_speed"), QStringLiteral("12"));
    auto *degrees = inMovePanel<QSpinBox>("_deg");
    degrees->setFocus();
    QTest::keyClick(degrees, Qt::Key_A, Qt::ControlModifier);
    // A turn of 0 means that the angle seen later can come from the arrow keys alone.
    QTest::keyClicks(degrees, QStringLiteral("0"));
    click(inMovePanel<QPushButton>("_setButton"));
    QCoreApplication::processEvents();
    // The focus may rest on the view or on a child such as its viewport, and either will do.
    QTRY_VERIFY(QApplication::focusWidget() == map() ||
                (QApplication::focusWidget() && map()->isAncestorOf(QApplication::focusWidget())));
    // Kept so that the releases go to the widget that got the presses.
    QWidget *focused = QApplication::focusWidget();
    // Pressed without a release, so both keys count as held while the program is read.
    QTest::keyPress(focused, Qt::Key_Left);
    QTest::keyPress(focused, Qt::Key_Up);
    QCoreApplication::processEvents();
    QDomDocument document;
    QDomElement held = yakumo->program()->toDom(document);
    // Holding Left orders a turn of -360, a full circle to port, which goes on for as long as the
    // key is down. Up asks for the ship's top speed.
    QVERIFY(std::fabs(held.attribute(QStringLiteral("TurnAngle")).toDouble() + 360.0) < 1e-6);
    QCOMPARE(held.attribute(QStringLiteral("NewSpeed")).toDouble(),
             yakumo->maxSpeed(battle()->currentTime()));
    QTest::keyRelease(focused, Qt::Key_Up);
    QTest::keyRelease(focused, Qt::Key_Left);
    QCoreApplication::processEvents();
    held = yakumo->program()->toDom(document);
    // A program without a turn may lack the attribute, and the default of "0" lets that count as
    // no turn.
    QCOMPARE(held.attribute(QStringLiteral("TurnAngle"), QStringLiteral("0")).toDouble(), 0.0);
}

// A group chosen as the ships tree chooses it, then ordered round in succession: each
// ship puts her helm over where the head did.
void TestCommanding::groupTurnsInSuccession()
{
    // The cast gives null if the object is not a group, and the next line stops the test in that
    // case.
    auto *line = dynamic_cast<MShipGroup *>(object(QStringLiteral("Japanese Line")));
    QVERIFY(line);
    // postEvent() takes ownership and deletes the event after delivery, so it must be made with
    // new. The selection takes effect in processEvents() below.
    QCoreApplication::postEvent(uiState(), new MSelectionEvent(BattleObjects{line}, {}));
    QCoreApplication::processEvents();
    QCOMPARE(uiState()->activeObject(), line);
    QCOMPARE(inMovePanel<QGroupBox>("_objectName")->title(), QStringLiteral("Japanese Line"));
    // In line ahead: both kinds of turn may be chosen.
    QVERIFY(inMovePanel<QGroupBox>("_orderGroup")->isEnabled());
    click(inMovePanel<QRadioButton>("_sucOrder"));
    auto *degrees = inMovePanel<QSpinBox>("_deg");
    degrees->setFocus();
    QTest::keyClick(degrees, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(degrees, QStringLiteral("90"));
    retype(inMovePanel<QLineEdit>("_speed"), QStringLiteral("10"));
    // The drill's own turn of this line at 10:30 must not come in between.
    auto *clear = inMovePanel<QCheckBox>("_clearCommandsCheckBox");
    // Clicked only when it is off, so that it is on at Set whatever its state was. The click after
    // Set turns it off again for the tests that follow.
    if (!clear->isChecked())
        click(clear);
    // Taken before Set, as it tells the ordered programs from older ones. No test has moved the
    // clock since 10:05.
    const QDateTime ordered = battle()->currentTime();
    click(inMovePanel<QPushButton>("_setButton"));
    click(clear);
    QCoreApplication::processEvents();
    std::vector<BattleObject *> members;
    for (BattleObject *member : line->children())
        members.push_back(member);
    QCOMPARE(members.size(), std::size_t(5));
    // The courses at the moment of the order, from which the expected ones are worked out.
    std::map<QString, double> before;
    for (BattleObject *member : members)
        before[member->name()] = courseDegrees(member->state(ordered));
    // Where each member began the ordered turn: the start of the program that turns her.
    std::map<QString, QPointF> turnedAt;
    // Looks at each member after each clock step up to 10:25 and notes the first program that
    // turns her by the ordered 90.
    runTo(at(10, 25), [&] {
        for (BattleObject *member : members) {
            MProgram *program = member->program();
            // Passes over a ship that has been noted already, one without a program, and one still
            // on a program from before the order.
            if (turnedAt.count(member->name()) || !program || program->t0() < ordered)
                continue;
            QDomDocument document;
            if (program->toDom(document).attribute(QStringLiteral("TurnAngle")).toDouble() != 90.0)
                continue;
            // The program's state at its own start gives the exact point where the turn began,
            // however late the step that noticed it.
            const MKinematicData start = program->state(program->t0());
            turnedAt[member->name()] = QPointF(start.x, start.y);
        }
    });
    for (BattleObject *member : members) {
        QVERIFY2(turnedAt.count(member->name()), qPrintable(member->name()));
        const double now = courseDegrees(member->state(at(10, 25)));
        // The sum may go beyond 360, which courseDifference() takes care of. Half a degree is left
        // for ships that are still settling.
        QVERIFY2(courseDifference(now, before[member->name()] + 90.0) < 0.5,
                 qPrintable(QStringLiteral("%1 steers %2").arg(member->name()).arg(now)));
    }
    const QPointF head = turnedAt.at(QStringLiteral("Mikasa"));
    for (BattleObject *member : members) {
        const QPointF p = turnedAt.at(member->name());
        // The distance on the sea map is held against the ship's own length: each may start her
        // turn at most one length from where the head did.
        const double off = battle()->seaMap()->distance(head.x(), head.y(), p.x(), p.y());
        QVERIFY2(off <= member->length(),
                 qPrintable(QStringLiteral("%1 turned %2 nm from the head's point")
                                .arg(member->name())
                                .arg(off)));
    }
}

// Goes through the ways of selecting on the map: a click, a click with Ctrl, and bands of two
// sizes.
void TestCommanding::clicksAndBandsSelect()
{
    const QString a = QStringLiteral("Izumo");
    const QString b = QStringLiteral("Azuma");
    QTest::mouseClick(mapViewport(), Qt::LeftButton, {}, pixelOf(a));
    QCOMPARE(uiState()->activeObject(), object(a));
    QTest::mouseClick(mapViewport(), Qt::LeftButton, Qt::ControlModifier, pixelOf(b));
    QCOMPARE(uiState()->selectedObjects(), (BattleObjects{object(a), object(b)}));
    // Ctrl adds to the selection but leaves the first ship active. The plain click that follows
    // drops both and selects the third alone.
    QCOMPARE(uiState()->activeObject(), object(a));
    QTest::mouseClick(mapViewport(), Qt::LeftButton, {}, pixelOf(QStringLiteral("Tokiwa")));
    QCOMPARE(uiState()->selectedObjects(), BattleObjects{object(QStringLiteral("Tokiwa"))});

    // A band a few pixels wide is a click into the water; a larger one zooms to it.
    action(QStringLiteral("scaleMode"))->trigger();
    const QRectF visible = map()->view().visibleRect();
    // Sixty pixels below the ship, meant to be open water, so that the short drag has nothing to
    // select there.
    const QPoint water = pixelOf(a) + QPoint(0, 60);
    drag(mapViewport(), water, water + QPoint(3, 3));
    QVERIFY(uiState()->selectedObjects().empty());
    QCOMPARE(map()->view().visibleRect(), visible);
    // The band of 120 by 90 pixels must at least halve the width of the chart that is shown.
    drag(mapViewport(), water, water + QPoint(120, 90));
    QVERIFY(map()->view().visibleRect().width() < visible.width() * 0.5);
    // Takes back the zoom, as the next test needs its ships on the screen again.
    action(QStringLiteral("viewZoomOutAction"))->trigger();
    QCoreApplication::processEvents();
}

// Dragging in connect mode from one ship to another makes the first follow the second.
void TestCommanding::connectDragMakesAConnection()
{
    zoomTo({QStringLiteral("Izumo"), QStringLiteral("Azuma"), QStringLiteral("Tokiwa"),
            QStringLiteral("Yakumo")},
           40);
    action(QStringLiteral("connectMode"))->trigger();
    BattleObject *yakumo = object(QStringLiteral("Yakumo"));
    BattleObject *izumo = object(QStringLiteral("Izumo"));
    drag(mapViewport(), pixelOf(QStringLiteral("Yakumo")), pixelOf(QStringLiteral("Izumo")));
    MAIChasing *made = nullptr;
    int ofYakumo = 0;
    for (MAI *ai : window()->state()->ais()->ais())
        if (auto *c = dynamic_cast<MAIChasing *>(ai); c && c->follower() == yakumo) {
            made = c;
            ++ofYakumo;
        }
    // The ship already had a connection as a follower, so a count of one shows that the new one
    // took its place and did not join it.
    QCOMPARE(ofYakumo, 1);
    QVERIFY(made);
    QCOMPARE(made->leader(), izumo);
    // Drawn, with its arrow at the leader.
    MCanvasChasingConnection *item = map()->connectionItem(made);
    QVERIFY(item);
    QVERIFY(item->isVisible());
    QCOMPARE(item->from(), map()->itemFor(yakumo));
    QCOMPARE(item->to(), map()->itemFor(izumo));
    // A drag that ends on the ship it began at, or in the water, connects nothing.
    drag(mapViewport(), pixelOf(QStringLiteral("Tokiwa")), pixelOf(QStringLiteral("Tokiwa")));
    drag(mapViewport(), pixelOf(QStringLiteral("Tokiwa")),
         pixelOf(QStringLiteral("Tokiwa")) + QPoint(0, 70));
    // Neither drag may have touched this ship, so her leader is still the one the drill gave her.
    for (MAI *ai : window()->state()->ais()->ais())
        if (auto *c = dynamic_cast<MAIChasing *>(ai);
            c && c->follower() == object(QStringLiteral("Tokiwa")))
            QCOMPARE(c->leader(), object(QStringLiteral("Azuma")));
    action(QStringLiteral("selectMode"))->trigger();
}

// Saved, the battle's record and connections hold what was ordered, and its film
// shows every ship where the game had it.
void TestCommanding::theRecordReplaysWhatWasOrdered()
{
    // Goes on to the time at which the film below ends, so that the last half minutes can be
    // compared too.
    runTo(at(10, 30));
    // The answer to the save dialog, queued before the button is pressed. It types the file name
    // and confirms.
    user.dialogs << [](QDialog *dialog) {
        retype(dialog->findChild<QLineEdit *>(QStringLiteral("_fileName")),
               QStringLiteral("commanded"));
        click(dialog->findChild<QPushButton *>(QStringLiteral("buttonOk")));
        return dialog->result();
    };
    pressToolButton(QStringLiteral("file"), QStringLiteral("fileSaveAction"));
    const QString saved = app()->saveDir() + QStringLiteral("/commanded");
    QVERIFY(QFile::exists(saved + QStringLiteral(".xml")));
    const QByteArray ai = testutils::readFile(saved + QStringLiteral("/ai.xml"));
    // The dragged connection as the file spells it: the leader is the Evader and the follower the
    // Pursuier.
    QVERIFY2(ai.contains("Evader=\"Izumo\" Pursuier=\"Yakumo\""), ai.constData());

    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("film.csv"));
    // The film is asked for every 30 seconds, the same instants at which runTo() noted the ships.
    // An empty text means that the runner succeeded.
    QCOMPARE(runner({saved + QStringLiteral(".xml"), QStringLiteral("--mode"),
                     QStringLiteral("film"), QStringLiteral("--every"), QStringLiteral("30"),
                     QStringLiteral("--until"), QStringLiteral("1905-05-20T10:30:00"),
                     QStringLiteral("--quiet"), QStringLiteral("--out"), csv}),
             QString());
    // Counts the rows that were really compared, so that an empty film or one with other times
    // cannot pass. From 10:00:30 to 10:30 there are 60 instants, which gives 840 rows for fourteen
    // ships.
    int compared = 0;
    // Stays at -1 if the film has no row for the ship at 10:04. That is one degree from north, far
    // more than the check below allows.
    double yakumoCourse = -1.0;
    // The first line holds the headings and is left out. The empty piece after the last line break
    // fails the test on the number of fields.
    for (const QByteArray &row : testutils::readFile(csv).split('\n').mid(1)) {
        const QList<QByteArray> fields = row.split(',');
        if (fields.size() != 9)
            continue;
        QDateTime time = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODateWithMs);
        // A text without a zone is read as local time. This relabels the same clock reading as UTC
        // without shifting it, so that it matches the keys of _game.
        time.setTimeSpec(Qt::UTC);
        const QString ship = QString::fromUtf8(fields[1]);
        // Looked up with count() first, since [] would add an empty entry for a time or ship that
        // was not noted.
        if (!_game.count(time) || !_game[time].count(ship))
            continue;
        const QPointF game = _game[time][ship];
        QVERIFY2(std::fabs(fields[2].toDouble() - game.x()) <= 1e-6 &&
                     std::fabs(fields[3].toDouble() - game.y()) <= 1e-6,
                 qPrintable(QStringLiteral("%1 at %2").arg(ship, time.toString(Qt::ISODate))));
        if (ship == QLatin1String("Yakumo") && time == at(10, 4))
            yakumoCourse = fields[4].toDouble();
        ++compared;
    }
    // Ten minutes and more of fourteen ships, twice a minute.
    QVERIFY2(compared > 14 * 40, qPrintable(QString::number(compared)));
    // The turn ordered: from west to north.
    QVERIFY2(courseDifference(yakumoCourse, 0.0) < 1e-3, qPrintable(QString::number(yakumoCourse)));
    // Takes in the log of the tests before as well, from the loading of the drill on.
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

// A scenario built from nothing: two ships dragged from the database onto the chart,
// one moved, both ordered into line, saved and opened again.
void TestCommanding::editPlacesShipsFromTheDatabase()
{
    // Answers the dialog for a new scenario: Edit is chosen, then the first tab, then the name and
    // the file name under which it is saved and opened later.
    user.dialogs << [](QDialog *dialog) {
        click(dialog->findChild<QAbstractButton *>(QStringLiteral("_buttonEdit")));
        clickTab(dialog->findChild<QTabWidget *>(QStringLiteral("_editWidget")), 0);
        retype(dialog->findChild<QLineEdit *>(QStringLiteral("_name")), QStringLiteral("Placing"));
        retype(dialog->findChild<QLineEdit *>(QStringLiteral("_fileName")),
               QStringLiteral("placing"));
        click(dialog->findChild<QPushButton *>(QStringLiteral("_buttonOk")));
        return dialog->result();
    };
    action(QStringLiteral("fileNewAction"))->trigger();
    QTRY_COMPARE(app()->mode(), Edit);
    QTRY_VERIFY(map() && map()->hasView());
    auto *list = window()->findChild<QTreeWidget *>(QStringLiteral("shipslistview"));
    QVERIFY(list);

    // Two battleships of the first file, as the user picks them.
    QTreeWidgetItem *first = nullptr;
    QTreeWidgetItem *second = nullptr;
    // Takes the first two entries that have no children and can be dragged. The conditional picks
    // the variable to fill, the first one while it is null and the second one after that.
    for (QTreeWidgetItemIterator it(list); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->flags().testFlag(Qt::ItemIsDragEnabled)) {
            (first ? second : first) = *it;
            if (second)
                break;
        }
    QVERIFY(first && second);
    const QString leaderName = first->text(0);
    const QString followerName = second->text(0);
    // Brings the row into the visible part of the list, so that the rectangle asked for next lies
    // inside the viewport and the click hits it.
    list->scrollToItem(first);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(first).center());
    list->scrollToItem(second);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(second).center());
    // mimeData() returns a new object that belongs to the caller. It has to outlive the drag
    // events below, which just hold a pointer to it.
    std::unique_ptr<QMimeData> data(
        list->model()->mimeData(list->selectionModel()->selectedIndexes()));
    QVERIFY(data);
    // Each name is followed by a tab, the last one too.
    QCOMPARE(data->text(), leaderName + QLatin1Char('\t') + followerName + QLatin1Char('\t'));

    // Dropped in the middle of the chart.
    const QPoint drop = mapViewport()->rect().center();
    // The events of a drag are sent by hand, in the order Qt delivers them: enter, move, drop. No
    // system drag has to be started that way.
    QDragEnterEvent enter(drop, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mapViewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(drop, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mapViewport(), &move);
    QDropEvent dropped(QPointF(drop), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mapViewport(), &dropped);
    QCoreApplication::processEvents();
    QCOMPARE(map()->ships().size(), std::size_t(2));
    // Placed ships are greyed in the list.
    QTRY_VERIFY(!first->flags().testFlag(Qt::ItemIsSelectable));
    QVERIFY(!second->flags().testFlag(Qt::ItemIsDragEnabled));

    // The follower dragged away to the east.
    QPoint from = pixelOf(followerName);
    // Both ships were dropped at one point and may overlap. The scene lists the topmost item
    // first, so the first ship item found is the one a press would take hold of.
    bool covered = false;
    for (QGraphicsItem *item : map()->scene()->items(QPointF(from)))
        if (item->type() == MCanvasShip::Type) {
            covered = static_cast<MCanvasShip *>(item)->ship()->name() != followerName;
            break;
        }
    if (covered) // the one on top is dragged first, out of the way
        drag(mapViewport(), from, from + QPoint(-150, 0));
    // Asked for again in case the first drag has changed the picture.
    from = pixelOf(followerName);
    const QPoint to = from + QPoint(180, 40);
    drag(mapViewport(), from, to);
    QCoreApplication::processEvents();
    // The point of the chart under the end of the drag, which is where the ship should now be.
    const QPointF put = map()->view().toChartPoint(to.x(), to.y());
    const MKinematicData moved = object(followerName)->state(battle()->currentTime());
    // The width of one pixel in chart units. Two pixels are allowed, since item positions and
    // mouse points are rounded to whole pixels.
    const double pixel = map()->view().visibleRect().width() / mapViewport()->width();
    QVERIFY2(std::fabs(moved.x - put.x()) <= 2 * pixel && std::fabs(moved.y - put.y()) <= 2 * pixel,
             qPrintable(QStringLiteral("at %1 %2, put at %3 %4")
                            .arg(moved.x)
                            .arg(moved.y)
                            .arg(put.x())
                            .arg(put.y())));

    // Both chosen, the leader first, and ordered into line.
    action(QStringLiteral("selectMode"))->trigger();
    // The order of the clicks matters: the ship clicked first is the active one, and the other is
    // placed behind her.
    QTest::mouseClick(mapViewport(), Qt::LeftButton, {}, pixelOf(leaderName));
    QTest::mouseClick(mapViewport(), Qt::LeftButton, Qt::ControlModifier, pixelOf(followerName));
    QCOMPARE(uiState()->activeObject(), object(leaderName));
    QVERIFY(action(QStringLiteral("shipsOrderAction"))->isEnabled());
    pressToolButton(QStringLiteral("ships"), QStringLiteral("shipsOrderAction"));
    QCoreApplication::processEvents();
    battle()->refresh();
    // Holds copies of the states, which stay valid when the scenario is opened again and its ships
    // are made anew.
    std::map<QString, MKinematicData> placed;
    for (const QString &name : {leaderName, followerName})
        placed[name] = object(name)->state(battle()->currentTime());
    // In line astern of the leader, on her course.
    const MKinematicData &l = placed[leaderName];
    const MKinematicData &f = placed[followerName];
    // With the eastward difference first, atan2 gives a bearing clockwise from north: a leader due
    // east gives 90 and one due west -90, which courseDifference() treats as 270. It is rough
    // because a degree of longitude counts as much as a degree of latitude, hence the margin of
    // five degrees.
    const double astern = std::atan2(l.x - f.x, l.y - f.y); // rough bearing, chart degrees
    QVERIFY(std::fabs(f.course - l.course) < 1e-9);
    QVERIFY2(courseDifference(astern * 180.0 / PI_APPROX, courseDegrees(l)) < 5.0,
             qPrintable(QString::number(astern * 180.0 / PI_APPROX)));

    pressToolButton(QStringLiteral("file"), QStringLiteral("fileSaveAction"));
    QVERIFY(!battle()->isModified());

    // Opened again: where they were put, in line, connected.
    user.dialogs << openScenario(QStringLiteral("_buttonEdit"), QStringLiteral("_editWidget"),
                                 QStringLiteral("placing.xml"));
    action(QStringLiteral("fileOpenAction"))->trigger();
    // The battle and the map are tested before they are used, so the condition can be tried again
    // while either is still null.
    QTRY_VERIFY(app()->mode() == Edit && battle() && battle()->ships()->find(leaderName) && map() &&
                map()->hasView());
    // The ships are looked up by name once more, as pointers from before the opening belong to the
    // old battle.
    for (const auto &[name, before] : placed) {
        const MKinematicData after = object(name)->state(battle()->currentTime());
        QVERIFY2(std::fabs(after.x - before.x) < 1e-6 && std::fabs(after.y - before.y) < 1e-6,
                 qPrintable(name));
        QVERIFY(std::fabs(after.course - before.course) < 1e-6);
    }
    int connections = 0;
    for (MAI *ai : window()->state()->ais()->ais())
        if (auto *c = dynamic_cast<MAIChasing *>(ai)) {
            // Each chasing connection found must join these two ships in this direction, and the
            // count below asks for exactly one.
            QCOMPARE(c->follower(), object(followerName));
            QCOMPARE(c->leader(), object(leaderName));
            ++connections;
        }
    QCOMPARE(connections, 1);
    QCOMPARE(map()->ships().size(), std::size_t(2));
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

int main(int argc, char **argv)
{
    // The test is built inside the callback because it needs the program folder, which is known
    // only there. The result of qExec() is passed back as the exit code, so failures reach whoever
    // started the program.
    return runInProgramFolder(argc, argv, [&](const QString &home) {
        TestCommanding test(home);
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_commanding.moc"

// The map's mouse modes, driven with mouse events on the map's window: clicks with
// Ctrl and Shift, select and scale bands, connect drags, ship drags in Edit mode, the
// position text and the cursor.

#include "mapfixture.h"

#include "mernav/ai/maichasing.h"
#include "mernav/map/mcanvasconnection.h"
#include "mernav/map/mcanvasship.h"
#include "mernav/map/moceditstate.h"
#include "mernav/shell/mdisplayunits.h"

#include <QGraphicsLineItem>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace maptest;

// Sends mouse events to the viewport of a small map and reads back what came of them: the
// observer's mouse state, the lines on the canvas, the selection in the UI state, the follow links
// and the ships' positions. The test functions build their own Map, set the map mode and the
// starting selection, and only then send press, move and release. Many checks stand between those
// events, because the gesture's state and its lines exist only until the release. Pixels come from
// pixelOf() and hold for the current view, so they are worked out again after the view changes.
// Mode is declared as a metatype here so that it can be a column of the data tables.
Q_DECLARE_METATYPE(maptest::Mode)

namespace {

// Three ships abreast, 0.2 degrees apart, on a chart of one square degree.
struct Map
{
    // The body uses f, so f has to be built first; the initialiser list does that. The ships are
    // placed before open() is called, and the tests ask for pixels and canvas items only after the
    // constructor is done.
    explicit Map(Mode mode = Mode::Game) : f(mode, QRectF(129.0, 33.0, 1.0, 1.0))
    {
        a = f.place(QStringLiteral("Asahi"), 2, 129.3, 33.5);
        b = f.place(QStringLiteral("Fuji"), 2, 129.5, 33.5);
        c = f.place(QStringLiteral("Mikasa"), 2, 129.7, 33.5);
        f.open();
    }
    QWidget *viewport() const { return f.central()->viewport(); }
    MShip *ship(const QString &name) const { return f.battle->ships()->findShip(name); }
    // Open sea well away from every ship.
    QPoint water() const { return f.pixelOf(a) + QPoint(0, 120); }
    // The cast gives null for a state of another class, so this turns false as soon as a press has
    // started a gesture.
    bool idle() const { return dynamic_cast<MOCEditStateIdle *>(f.observer->mouseState()); }
    // Lines of a gesture still on the canvas.
    int gestureLines() const
    {
        // Gesture lines are told from other canvas items by their z value alone. The comparison
        // adds 1 for a match, so a connect drag counts 1 and a band, with its four sides, counts
        // 4.
        int n = 0;
        for (QGraphicsItem *item : f.central()->canvas()->items())
            n += item->zValue() == MOCEditLine::Depth;
        return n;
    }
    // Gives the first chasing entry whose follower is the given object, or null if it follows
    // nobody. With several entries for one follower only the first would be seen, which is why
    // connectDrag() also checks the number of entries.
    MAIChasing *connectionOf(BattleObject *follower) const
    {
        for (MAI *ai : f.ais->ais())
            if (auto *chasing = dynamic_cast<MAIChasing *>(ai);
                chasing && chasing->follower() == follower)
                return chasing;
        return nullptr;
    }
    // Press and release at the same pixel with no move between them. Tests that look at the state
    // in the middle of a gesture send the single events with mouse() instead.
    void click(const QPoint &at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, at);
    }

    MapFixture f;
    MShip *a = nullptr;
    MShip *b = nullptr;
    MShip *c = nullptr;
};

// Turns a list of names from a data table, parted by spaces, into the set of ships on this map.
// Empty parts are skipped, so an empty string gives the empty set and not a lookup of a ship
// without a name.
BattleObjects objects(const Map &map, const QString &names)
{
    BattleObjects set;
    for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        set.insert(map.ship(name));
    return set;
}

} // namespace

// Qt Test runs the private slots as tests, except for init(), cleanup() and the slots ending in
// _data, which fill the table for the test of the same name. A new test needs its slot declared
// here to be run.
class TestMOCEditState : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row as well as before every plain test, so one row's environment does
    // not reach the next. The Map is a local of the test function and is gone by the time
    // cleanup() drops the environment.
    void init() { env = std::make_unique<testutils::IsolatedEnvironment>(); }
    void cleanup() { env.reset(); }

    void shipClickRule_data();
    void shipClickRule();
    void doubleClickIsASecondClick();
    void scaleBand_data();
    void scaleBand();
    void selectBand_data();
    void selectBand();
    void connectDrag_data();
    void connectDrag();
    void connectModePressOnWaterIdles();
    void gestureOutlivesAViewRebuild();
    void shipDrag_data();
    void shipDrag();
    void positionText();
    void cursorShapes_data();
    void cursorShapes();
    void connectionClicksAndMenu();

private:
    std::unique_ptr<testutils::IsolatedEnvironment> env;
};

void TestMOCEditState::shipClickRule_data()
{
    // Ships are given by name because the objects do not exist yet when the table is filled; the
    // test looks them up on its own map. An empty string stands for no ship.
    QTest::addColumn<QString>("selected"); // before the click
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<QString>("activeAfter");
    // The column holds an int, so the modifiers are kept as ints here and turned back into
    // Qt::KeyboardModifiers at the click.
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("plain click replaces") << "Asahi Fuji"
                                          << "Asahi"
                                          << "Mikasa" << none << "Mikasa"
                                          << "Mikasa";
    QTest::newRow("plain click, none selected") << ""
                                                << ""
                                                << "Fuji" << none << "Fuji"
                                                << "Fuji";
    // Ctrl enlarges the selection without moving the active mark: Asahi stays active and Fuji only
    // joins. In the next row nothing is active beforehand, so the ship that was added becomes the
    // active one.
    QTest::newRow("ctrl adds, active stays") << "Asahi"
                                             << "Asahi"
                                             << "Fuji" << ctrl << "Asahi Fuji"
                                             << "Asahi";
    QTest::newRow("ctrl, none selected") << ""
                                         << ""
                                         << "Fuji" << ctrl << "Fuji"
                                         << "Fuji";
    // Clicking the active ship takes it out of the selection, and the active mark passes to the
    // ship that is left, here Fuji. Ctrl makes no difference to this, and with no ship left there
    // is no active one either.
    QTest::newRow("active one deactivated") << "Asahi Fuji"
                                            << "Asahi"
                                            << "Asahi" << none << "Fuji"
                                            << "Fuji";
    QTest::newRow("ctrl on the active one") << "Asahi Fuji"
                                            << "Asahi"
                                            << "Asahi" << ctrl << "Fuji"
                                            << "Fuji";
    QTest::newRow("last active one leaves") << "Asahi"
                                            << "Asahi"
                                            << "Asahi" << none << ""
                                            << "";
    // A plain click on a ship that is selected but not active keeps the whole selection and only
    // moves the active mark. Compare the first row, where the clicked ship was outside the
    // selection and replaced it.
    QTest::newRow("selected one made active") << "Asahi Fuji"
                                              << "Asahi"
                                              << "Fuji" << none << "Asahi Fuji"
                                              << "Fuji";
    // Shift adds the ship as Ctrl does, but also makes it the active one in place of Asahi.
    QTest::newRow("shift makes active") << "Asahi"
                                        << "Asahi"
                                        << "Mikasa" << shift << "Asahi Mikasa"
                                        << "Mikasa";
}

// A click on a ship, with the keys held at the release, in every map mode but connect.
void TestMOCEditState::shipClickRule()
{
    QFETCH(QString, selected);
    QFETCH(QString, active);
    QFETCH(QString, clicked);
    QFETCH(int, modifiers);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, activeAfter);
    // The same table must hold in both modes. The map is built inside the loop so that the second
    // mode does not start from the selection the first one left.
    for (int mode : {int(MUiState::SelectMode), int(MUiState::ScaleMode)}) {
        Map map;
        map.f.uiState->setMapMode(mode);
        map.f.uiState->setSelectedObjects(objects(map, selected), false);
        // The active ship is set after the selection it belongs to. Rows without an active ship
        // skip the call.
        if (!active.isEmpty())
            map.f.uiState->setActiveObject(map.ship(active));
        // The spy is made after the starting selection is in place, so it counts the click's
        // signals alone. Exactly one is wanted even where the selected set and the active ship
        // both change.
        QSignalSpy changes(map.f.uiState, &MUiState::selectionChanged);
        map.click(map.f.pixelOf(map.ship(clicked)), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(map.f.uiState->selectedObjects(), objects(map, selectedAfter));
        QCOMPARE(map.f.uiState->activeObject(),
                 activeAfter.isEmpty() ? nullptr : map.ship(activeAfter));
        QCOMPARE(changes.count(), 1);
        // The map shows it.
        for (MShip *ship : {map.a, map.b, map.c}) {
            MCanvasShip *item = map.f.central()->itemFor(ship);
            QCOMPARE(item->isActive(), ship == map.f.uiState->activeObject());
            QCOMPARE(item->isMarked(), map.f.uiState->selectedObjects().count(ship) != 0);
        }
        QVERIFY(map.idle());
    }
}

// Qt reports a quick second click as press, release, double click, release: the double
// click counts as the second press.
void TestMOCEditState::doubleClickIsASecondClick()
{
    Map map;
    const QPoint at = map.f.pixelOf(map.b);
    QWidget *v = map.viewport();
    // The last argument is the set of buttons still held after the event: the left one at a press,
    // none at a release.
    mouse(v, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(v, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(map.f.uiState->activeObject(), map.b);
    // The first click made Fuji active, so a second one has to take it out of the selection again.
    // If the double click were not taken as a press, only one click would have counted and Fuji
    // would still be active.
    mouse(v, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    mouse(v, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(map.f.uiState->activeObject(), nullptr);
    QVERIFY(map.f.uiState->selectedObjects().empty());
}

void TestMOCEditState::scaleBand_data()
{
    QTest::addColumn<QPoint>("span"); // from the press point to the release point
    QTest::addColumn<bool>("zooms");
    // Both end pixels count: a span of 3 covers 4 pixels and is too small, while a span of 4
    // covers 5 and is enough. One short side is sufficient to make the band a click, however long
    // the other is.
    QTest::newRow("4 pixels wide") << QPoint(3, 60) << false;
    QTest::newRow("4 pixels high") << QPoint(60, 3) << false;
    QTest::newRow("4 pixels wide, dragged back") << QPoint(-3, -60) << false;
    QTest::newRow("a point") << QPoint(0, 0) << false;
    QTest::newRow("5 by 5 pixels") << QPoint(4, 4) << true;
    QTest::newRow("large") << QPoint(200, 150) << true;
    QTest::newRow("large, dragged back") << QPoint(-200, -150) << true;
    // This band and the next have very different proportions, so the view has to show more than
    // the band along one direction while both corners stay inside.
    QTest::newRow("tall and narrow") << QPoint(40, 200) << true;
    QTest::newRow("wide and flat") << QPoint(300, 30) << true;
}

// A band under 5 pixels either way is a click into the water: the selection goes and
// the view stays. A larger one zooms so that the band's corners are in view, with what
// it framed in the middle of the map.
void TestMOCEditState::scaleBand()
{
    QFETCH(QPoint, span);
    QFETCH(bool, zooms);
    Map map;
    // The link, its mark and the two selected ships are there to be lost: a band too small to zoom
    // has to clear all of them, and one that zooms has to keep the ships.
    MAIChasing *ai = map.f.ais->addChasing(map.a, map.b);
    emit map.f.uiState->showChasingConnections(true);
    map.f.central()->connectionItem(ai)->setMarked(true);
    map.f.uiState->setSelectedObjects(objects(map, QStringLiteral("Asahi Fuji")), false);
    // The mode is not set here; this checks that a fresh map starts in scale mode, which other
    // tests in the class rely on as well.
    QCOMPARE(map.f.uiState->mapMode(), int(MUiState::ScaleMode));
    const QRectF before = map.f.central()->view().visibleRect();
    // This is 210 pixels right of Asahi and 80 below her, which leaves room for drags both ways.
    // The large band dragged back ends 10 pixels right of her and 70 above.
    const QPoint from = map.water() + QPoint(210, -40);
    const QPoint to = from + span;
    // The chart points are taken before the drag, since the same pixels stand for other places
    // once the view has zoomed.
    const QPointF corner1 = map.f.central()->view().toChartPoint(from.x(), from.y());
    const QPointF corner2 = map.f.central()->view().toChartPoint(to.x(), to.y());

    QWidget *v = map.viewport();
    mouse(v, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(dynamic_cast<MOCEditStateScale *>(map.f.observer->mouseState()));
    mouse(v, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    // The static cast rests on the check made after the press and on the move not having ended the
    // gesture. The state is asked for its lines now because the release does away with it.
    auto *band = static_cast<MOCEditStateRect *>(map.f.observer->mouseState());
    for (QGraphicsLineItem *line : band->lines()) {
        QVERIFY(line && line->isVisible() && line->scene() == map.f.central()->canvas());
        QCOMPARE(line->pen().style(), Qt::DashLine);
        QCOMPARE(line->pen().color(), QColor(Qt::black));
    }
    // The first line is the top edge, running left to right whichever way the mouse went. For a
    // span of (-200, -150) from (x, y) it goes from (x - 200, y - 150) to (x, y - 150).
    QCOMPARE(band->lines()[0]->line(),
             QLineF(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                    QPoint(std::max(from.x(), to.x()), std::min(from.y(), to.y()))));
    mouse(v, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QVERIFY(map.idle());
    QCOMPARE(map.gestureLines(), 0);

    const QRectF after = map.f.central()->view().visibleRect();
    if (zooms) {
        QVERIFY(after.width() < before.width() * 0.5);
        // The corners may lie exactly on the edge of the new view, where rounding could put them
        // just outside, so the rectangle is widened by a hair before the test.
        const double slack = 1e-9;
        const QRectF loose = after.adjusted(-slack, -slack, slack, slack);
        QVERIFY(loose.contains(corner1));
        QVERIFY(loose.contains(corner2));
        const QPointF framed = (corner1 + corner2) / 2.0;
        // Chart width of one pixel after the zoom, the unit of the tolerance. The centre may be
        // off by 1.5 of these across and 3 up or down: at 0.2 degrees over 800 pixels that is
        // 0.000375 and 0.00075 degrees.
        const double pixel = after.width() / map.viewport()->width();
        QVERIFY2(std::fabs(after.center().x() - framed.x()) <= 1.5 * pixel &&
                     std::fabs(after.center().y() - framed.y()) <= 1.5 * pixel * 2,
                 qPrintable(QStringLiteral("centre %1 %2, framed %3 %4")
                                .arg(after.center().x())
                                .arg(after.center().y())
                                .arg(framed.x())
                                .arg(framed.y())));
        QCOMPARE(map.f.uiState->selectedObjects(), objects(map, QStringLiteral("Asahi Fuji")));
    } else {
        QCOMPARE(after, before);
        QVERIFY(map.f.uiState->selectedObjects().empty());
        QCOMPARE(map.f.uiState->activeObject(), nullptr);
        QVERIFY(map.f.central()->selectedConnections().empty());
    }
}

void TestMOCEditState::selectBand_data()
{
    QTest::addColumn<QString>("band"); // what the band covers
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<bool>("abMarked"); // the Asahi-Fuji line afterwards
    QTest::addColumn<bool>("bcMarked"); // the Fuji-Mikasa line, marked before
    // The marks tell two cases apart. Over water the mark on the Fuji-Mikasa line goes as well,
    // but when the band touches a ship or a line, that mark stays although the band is nowhere
    // near it.
    QTest::newRow("water") << "water"
                           << "" << false << false;
    QTest::newRow("Asahi and her line") << "Asahi"
                                        << "Asahi" << true << true;
    QTest::newRow("a line only") << "line"
                                 << "" << true << true;
}

// The band selects exactly the ships it touches and marks the connections it touches;
// over open water it clears the ships and unmarks every connection.
void TestMOCEditState::selectBand()
{
    QFETCH(QString, band);
    QFETCH(QString, selectedAfter);
    QFETCH(bool, abMarked);
    QFETCH(bool, bcMarked);
    Map map;
    map.f.uiState->setMapMode(MUiState::SelectMode);
    MAIChasing *ab = map.f.ais->addChasing(map.a, map.b);
    MAIChasing *bc = map.f.ais->addChasing(map.b, map.c);
    emit map.f.uiState->showChasingConnections(true);
    // The marked line and the active Mikasa give every row something to drop or keep. Without them
    // an empty result over water would prove nothing.
    map.f.central()->connectionItem(bc)->setMarked(true);
    map.f.uiState->setActiveObject(map.c);

    QRect r;
    if (band == QLatin1String("water")) {
        r = QRect(map.water(), map.water() + QPoint(60, 40));
    } else if (band == QLatin1String("line")) {
        // The ships lie on one latitude, so the midpoint of their pixels is on the line between
        // them. The box reaches only 10 pixels to either side, to cross the line without touching
        // a ship.
        const QPoint middle = (map.f.pixelOf(map.a) + map.f.pixelOf(map.b)) / 2;
        r = QRect(middle + QPoint(-10, -30), middle + QPoint(10, 30));
    } else {
        // A box of 20 pixels each way round the ship also catches the near end of her line, hence
        // the mark expected on it.
        const QPoint at = map.f.pixelOf(map.ship(band));
        r = QRect(at + QPoint(-20, -20), at + QPoint(20, 20));
    }
    drag(map.viewport(), r.topLeft(), r.bottomRight());
    QVERIFY(map.idle());
    QCOMPARE(map.gestureLines(), 0);
    QCOMPARE(map.f.uiState->selectedObjects(), objects(map, selectedAfter));
    QCOMPARE(map.f.central()->connectionItem(ab)->isMarked(), abMarked);
    QCOMPARE(map.f.central()->connectionItem(bc)->isMarked(), bcMarked);
}

void TestMOCEditState::connectDrag_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("target"); // a ship's name, or empty for water
    QTest::addColumn<bool>("connects");
    QTest::newRow("game, onto another ship") << Mode::Game << "Fuji" << true;
    QTest::newRow("edit, onto another ship") << Mode::Edit << "Mikasa" << true;
    QTest::newRow("onto itself") << Mode::Game << "Asahi" << false;
    QTest::newRow("onto water") << Mode::Game << "" << false;
    QTest::newRow("film") << Mode::Play << "Fuji" << false;
}

// In connect mode a drag from Asahi to another ship makes Asahi follow it, replacing
// her old leader; the line shown meanwhile goes with the gesture.
void TestMOCEditState::connectDrag()
{
    QFETCH(Mode, mode);
    QFETCH(QString, target);
    QFETCH(bool, connects);
    Map map(mode);
    map.f.uiState->setMapMode(MUiState::ConnectMode);
    emit map.f.uiState->showChasingConnections(true);
    // The old leader is chosen to differ from the row's target: Fuji in Edit mode, where the
    // target is Mikasa, and Mikasa otherwise. A link that was merely left alone can therefore not
    // pass for a new one.
    MShip *oldLeader = mode == Mode::Edit ? map.b : map.c;
    map.f.ais->addChasing(map.a, oldLeader);
    const QPoint from = map.f.pixelOf(map.a);
    const QPoint to = target.isEmpty() ? map.water() : map.f.pixelOf(map.ship(target));

    QWidget *v = map.viewport();
    mouse(v, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The 15 pixels take the point off the straight way to the target, so the check of the line
    // shows that it ends at the pointer and not at the place where the drag will finish.
    const QPoint halfway = (from + to) / 2 + QPoint(0, 15);
    mouse(v, QEvent::MouseMove, halfway, Qt::NoButton, Qt::LeftButton);
    if (mode != Mode::Play) {
        auto *connect = dynamic_cast<MOCEditStateConnect *>(map.f.observer->mouseState());
        QVERIFY(connect);
        QGraphicsLineItem *line = connect->line();
        QVERIFY(line->isVisible());
        QCOMPARE(line->line(), QLineF(from, halfway));
        QCOMPARE(line->pen().style(), Qt::DotLine);
        QCOMPARE(line->pen().color(), QColor(Qt::black));
        QCOMPARE(line->zValue(), 3000.0);
    } else {
        QVERIFY(map.idle());
    }
    mouse(v, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QVERIFY(map.idle());
    QCOMPARE(map.gestureLines(), 0);

    MAIChasing *now = map.connectionOf(map.a);
    // One entry is wanted in all rows: a new leader replaces the old link and is not added beside
    // it, and a drag that connects nothing leaves the old link in place.
    QCOMPARE(int(map.f.ais->ais().size()), 1);
    QVERIFY(now);
    if (!connects) {
        QCOMPARE(now->leader(), oldLeader);
        return;
    }
    QCOMPARE(now->leader(), map.ship(target));
    MCanvasChasingConnection *item = map.f.central()->connectionItem(now);
    QVERIFY(item && item->isVisible());
    QCOMPARE(item->from(), map.f.central()->itemFor(map.a));
    QCOMPARE(item->to(), map.f.central()->itemFor(map.ship(target)));
    QCOMPARE(item->line(), QLineF(from, to));
}

// Pressing on open water in connect mode starts nothing: no band, no selection change.
void TestMOCEditState::connectModePressOnWaterIdles()
{
    Map map;
    // Fuji is selected so that a press wrongly taken for a click on water would show: in scale
    // mode that clears the selection, here it has to survive.
    map.f.uiState->setSelectedObjects(objects(map, QStringLiteral("Fuji")), false);
    map.f.uiState->setMapMode(MUiState::SelectMode);
    QWidget *v = map.viewport();
    mouse(v, QEvent::MouseButtonPress, map.water(), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(dynamic_cast<MOCEditStateSelect *>(map.f.observer->mouseState()));
    // The band's release is lost (the mode changes under it): the next press starts over.
    map.f.uiState->setMapMode(MUiState::ConnectMode);
    // This press has to throw away the band left from select mode as well as start nothing of its
    // own, hence the check for no lines right after it.
    mouse(v, QEvent::MouseButtonPress, map.water(), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(map.idle());
    QCOMPARE(map.gestureLines(), 0);
    mouse(v, QEvent::MouseMove, map.water() + QPoint(80, 60), Qt::NoButton, Qt::LeftButton);
    mouse(v, QEvent::MouseButtonRelease, map.water() + QPoint(80, 60), Qt::LeftButton,
          Qt::NoButton);
    QVERIFY(map.idle());
    QCOMPARE(map.gestureLines(), 0);
    QCOMPARE(map.f.uiState->selectedObjects(), objects(map, QStringLiteral("Fuji")));
}

// The view is made anew in the middle of a gesture (a resize, a zoom key): the gesture
// goes on with the new items and leaves nothing behind.
void TestMOCEditState::gestureOutlivesAViewRebuild()
{
    Map map;
    map.f.uiState->setMapMode(MUiState::ConnectMode);
    QWidget *v = map.viewport();
    // The press alone already puts the connect line on the canvas. After fullView() there must
    // still be exactly one: none would mean the gesture lost its line, two that the old one was
    // left behind.
    mouse(v, QEvent::MouseButtonPress, map.f.pixelOf(map.a), Qt::LeftButton, Qt::LeftButton);
    map.f.central()->fullView();
    QCOMPARE(map.gestureLines(), 1);
    mouse(v, QEvent::MouseMove, map.f.pixelOf(map.c), Qt::NoButton, Qt::LeftButton);
    mouse(v, QEvent::MouseButtonRelease, map.f.pixelOf(map.c), Qt::LeftButton, Qt::NoButton);
    QVERIFY(map.connectionOf(map.a) && map.connectionOf(map.a)->leader() == map.c);
    QCOMPARE(map.gestureLines(), 0);

    map.f.uiState->setMapMode(MUiState::SelectMode);
    mouse(v, QEvent::MouseButtonPress, map.water(), Qt::LeftButton, Qt::LeftButton);
    mouse(v, QEvent::MouseMove, map.water() + QPoint(30, 30), Qt::NoButton, Qt::LeftButton);
    map.f.central()->fullView();
    // The band has four sides, and each has to be there once after the rebuild.
    QCOMPARE(map.gestureLines(), 4);
    mouse(v, QEvent::MouseButtonRelease, map.water() + QPoint(30, 30), Qt::LeftButton,
          Qt::NoButton);
    QCOMPARE(map.gestureLines(), 0);
    QVERIFY(map.idle());
}

void TestMOCEditState::shipDrag_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("mapMode");
    QTest::addColumn<bool>("moves");
    QTest::newRow("edit, scale mode") << Mode::Edit << int(MUiState::ScaleMode) << true;
    QTest::newRow("edit, select mode") << Mode::Edit << int(MUiState::SelectMode) << true;
    // In connect mode the same drag asks for a link and not for a move, so the ship stays even in
    // Edit mode.
    QTest::newRow("edit, connect mode") << Mode::Edit << int(MUiState::ConnectMode) << false;
    QTest::newRow("game") << Mode::Game << int(MUiState::ScaleMode) << false;
    QTest::newRow("film") << Mode::Play << int(MUiState::ScaleMode) << false;
}

// In Edit mode a ship dragged away is placed where it was let go, held at the point
// where it was taken, by an order through the battle; elsewhere a drag moves nothing.
void TestMOCEditState::shipDrag()
{
    QFETCH(Mode, mode);
    QFETCH(int, mapMode);
    QFETCH(bool, moves);
    Map map(mode);
    map.f.uiState->setMapMode(mapMode);
    // Fuji follows Asahi, so the dragged ship is at the first end of the line; the check of p1
    // further down depends on that direction.
    MAIChasing *ai = map.f.ais->addChasing(map.b, map.a);
    emit map.f.uiState->showChasingConnections(true);
    const MKinematicData before = map.b->state(map.f.battle->currentTime());
    const QPoint centre = map.f.pixelOf(map.b);
    // The ship is taken 2 pixels right of its centre and 1 above, so that a ship jumping to the
    // pointer would be noticed.
    const QPoint grab = centre + QPoint(2, -1);
    const QPoint to = grab + QPoint(90, 70);

    QWidget *v = map.viewport();
    mouse(v, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    mouse(v, QEvent::MouseMove, grab + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    mouse(v, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    MCanvasShip *item = map.f.central()->itemFor(map.b);
    if (moves) {
        QVERIFY(dynamic_cast<MOCEditStateMove *>(map.f.observer->mouseState()));
        // The offset of the grab is taken off the pointer. With the centre at (400, 300) the grab
        // is at (402, 299) and the release at (492, 369), so the ship's centre has to be at (490,
        // 370).
        QCOMPARE(item->pos().toPoint(), to - (grab - centre));
        QCOMPARE(map.f.central()->connectionItem(ai)->line().p1().toPoint(), item->pos().toPoint());
        QCOMPARE(map.f.uiState->activeObject(), map.b);
    } else {
        QCOMPARE(item->pos().toPoint(), centre);
    }
    mouse(v, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QVERIFY(map.idle());
    // The order travels through the event loop; the ship is not set directly.
    MKinematicData now = map.b->state(map.f.battle->currentTime());
    QCOMPARE(now.x, before.x);
    QCOMPARE(now.y, before.y);
    // Delivers the queued order. The rows where nothing moves are compared once more after this,
    // since an order wrongly sent would not have shown before.
    QCoreApplication::sendPostedEvents();
    now = map.b->state(map.f.battle->currentTime());
    if (!moves) {
        QCOMPARE(now.x, before.x);
        QCOMPARE(now.y, before.y);
        return;
    }
    const QPoint centreAt = to - (grab - centre);
    const QPointF put = map.f.central()->view().toChartPoint(centreAt.x(), centreAt.y());
    // The neighbouring pixel gives the tolerance: the ship may be off by the chart distance of one
    // pixel on each axis. The absolute value is needed because a chart coordinate may fall as the
    // pixel number rises.
    const QPointF next = map.f.central()->view().toChartPoint(centreAt.x() + 1, centreAt.y() + 1);
    QFUZZY(now.x, put.x(), std::abs(next.x() - put.x()));
    QFUZZY(now.y, put.y(), std::abs(next.y() - put.y()));
    // Placed with its course and speed.
    QFUZZY(now.course, before.course, 1e-9);
    QFUZZY(now.speed, before.speed, 1e-9);
    QCOMPARE(map.f.central()->itemFor(map.b)->pos().toPoint(), map.f.pixelOf(map.b));
}

// Every move tells the status bar the pixel, the chart position and the ship under it.
void TestMOCEditState::positionText()
{
    Map map;
    QSignalSpy over(map.f.observer, &MObserverCentral::mouseOver);
    const QPoint water = map.water();
    const QPoint ship = map.f.pixelOf(map.b);
    for (const QPoint &at : {water, ship}) {
        mouse(map.viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        // One signal for one move. takeFirst() empties the spy again, so the count is 1 in the
        // second round as well.
        QCOMPARE(over.count(), 1);
        const QList<QVariant> args = over.takeFirst();
        QCOMPARE(args.at(0).toInt(), at.x());
        QCOMPARE(args.at(1).toInt(), at.y());
        const QPointF chart = map.f.central()->view().toChartPoint(at.x(), at.y());
        // Over water the ship's name is empty and the text ends in the space before it, which the
        // comparison expects too.
        const QString expected =
            QStringLiteral("X=%1(%2), Y=%3(%4) %5")
                .arg(QString::number(at.x()), formatValue(chart.x(), 3, 0), QString::number(at.y()),
                     formatValue(chart.y(), 3, 1), at == ship ? QStringLiteral("Fuji") : QString());
        QCOMPARE(args.at(2).toString(), expected);
    }
}

void TestMOCEditState::cursorShapes_data()
{
    QTest::addColumn<int>("mapMode");
    QTest::addColumn<bool>("overShip");
    QTest::addColumn<int>("shape");
    // The cross belongs to open water in scale mode only; over a ship the hand is shown in all
    // three modes.
    QTest::newRow("scale, water") << int(MUiState::ScaleMode) << false << int(Qt::CrossCursor);
    QTest::newRow("scale, ship") << int(MUiState::ScaleMode) << true << int(Qt::PointingHandCursor);
    QTest::newRow("select, water") << int(MUiState::SelectMode) << false << int(Qt::ArrowCursor);
    QTest::newRow("select, ship") << int(MUiState::SelectMode) << true
                                  << int(Qt::PointingHandCursor);
    QTest::newRow("connect, water") << int(MUiState::ConnectMode) << false << int(Qt::ArrowCursor);
    QTest::newRow("connect, ship")
        << int(MUiState::ConnectMode) << true << int(Qt::PointingHandCursor);
}

void TestMOCEditState::cursorShapes()
{
    QFETCH(int, mapMode);
    QFETCH(bool, overShip);
    QFETCH(int, shape);
    Map map;
    map.f.uiState->setMapMode(mapMode);
    // From the other kind of place, so that the shape has to change.
    const QPoint there = overShip ? map.f.pixelOf(map.c) : map.water();
    const QPoint elsewhere = overShip ? map.water() : map.f.pixelOf(map.c);
    mouse(map.viewport(), QEvent::MouseMove, elsewhere, Qt::NoButton, Qt::NoButton);
    mouse(map.viewport(), QEvent::MouseMove, there, Qt::NoButton, Qt::NoButton);
    QCOMPARE(int(map.f.central()->viewport()->cursor().shape()), shape);
}

// A left click on a connection toggles its mark and leaves the ships alone; a click on
// water unmarks it. The right button opens its "Auto Control" menu without blocking.
void TestMOCEditState::connectionClicksAndMenu()
{
    Map map;
    MAIChasing *ai = map.f.ais->addChasing(map.a, map.b);
    emit map.f.uiState->showChasingConnections(true);
    // Mikasa is not an end of the link, so her staying active shows that a click on the line is
    // not taken for a click on water, which would clear the ships.
    map.f.uiState->setActiveObject(map.c);
    MCanvasChasingConnection *item = map.f.central()->connectionItem(ai);
    const QPoint middle = (map.f.pixelOf(map.a) + map.f.pixelOf(map.b)) / 2;
    map.click(middle);
    QVERIFY(item->isMarked());
    QCOMPARE(map.f.uiState->activeObject(), map.c);
    map.click(middle);
    QVERIFY(!item->isMarked());
    // Marks the line a third time, so that the click on water has a mark to take away.
    map.click(middle);
    map.click(map.water());
    QVERIFY(!item->isMarked());

    // On open water the right button must open nothing. This comes first, as a menu left from the
    // click on the line would spoil the check.
    QTest::mouseClick(map.viewport(), Qt::RightButton, {}, map.water());
    QVERIFY(!map.f.central()->findChild<QMenu *>());
    QTest::mouseClick(map.viewport(), Qt::RightButton, {}, middle);
    // The menu is looked up by its object name among the view's children. Reaching this line with
    // the menu still visible is what shows that the click did not wait for it to close.
    auto *menu = map.f.central()->findChild<QMenu *>(QStringLiteral("_autoControlMenu"));
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().front()->text(), QStringLiteral("Auto Control"));
    // Triggers the action directly, without a mouse click on the menu, and the link has to be in
    // manual control straight afterwards.
    menu->actions().front()->trigger();
    QCOMPARE(ai->controlMode(), MAI::Manual);
    QVERIFY(map.idle());
}

// Supplies main() with an application object, which the widgets need. The class with Q_OBJECT is
// defined in this source file, so the code moc makes for it is included below, where the class is
// known.
QTEST_MAIN(TestMOCEditState)
#include "tst_moceditstate.moc"

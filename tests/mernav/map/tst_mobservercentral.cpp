// The battle map: ship items where the battle puts them, the clock moving them, zoom
// limits, the tiny-ship picture, drops in Edit mode, the Game keys and connections.

#include "mapfixture.h"

#include "mernav/ai/maichasing.h"
#include "mernav/ai/mmode.h"
#include "mernav/map/mcanvasconnection.h"
#include "mernav/map/mcanvasship.h"
#include "mernav/map/mscrollbar.h"
#include "mernav/map/mzoomevent.h"
#include "mernav/model/mprogram.h"

#include <QGraphicsSimpleTextItem>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace maptest;

// Puts ships into a battle, opens the map on it and compares the canvas items with the state of
// the ships at the same moment. Most tests go through MapFixture: ships are placed, open() builds
// the registry, selection and map, and then connections, keys, drops or zoom events are sent in
// and the items read back. Input that travels as posted events has to be flushed before a check
// can see its effect. The last test builds the same chain by hand round a film mode. The
// declaration here lets the fixture's Mode serve as a column of test data.
Q_DECLARE_METATYPE(maptest::Mode)

class TestMObserverCentral : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() round each data row, so no row sees the log or settings of
    // the one before.
    void init() { env = std::make_unique<testutils::IsolatedEnvironment>(); }
    // The fixture is a local of the test function, so it is already destroyed here; its destructor
    // still calls MEnvironment::current().
    void cleanup() { env.reset(); }

    void containerLayout();
    void itemsAtStatePositions_data();
    void itemsAtStatePositions();
    void zoomLimits_data();
    void zoomLimits();
    void tinyShipSilhouette_data();
    void tinyShipSilhouette();
    void largeShipPicture();
    void dropPlacesShipsSouthwards_data();
    void dropPlacesShipsSouthwards();
    void gameArrowKeys_data();
    void gameArrowKeys();
    void playArrowKeysDoNothing();
    void connectionsFollowTheirShips_data();
    void connectionsFollowTheirShips();
    void farShipsHidden_data();
    void farShipsHidden();
    void deleteRemovesSelectedConnections_data();
    void deleteRemovesSelectedConnections();
    void autoControlMenu();
    void scrollBarMovesTheMap();
    void shippedScenarios_data();
    void shippedScenarios();

private:
    std::unique_ptr<testutils::IsolatedEnvironment> env;
};

void TestMObserverCentral::containerLayout()
{
    MapFixture f(Mode::Play, QRectF(129.0, 33.0, 2.0, 1.5));
    f.place(QStringLiteral("Mikasa"), 2, 130.0, 33.7);
    f.open();
    QWidget *container = f.observer->widget();
    QCOMPARE(container->objectName(), QStringLiteral("qt_central_widget"));
    QCOMPARE(f.central()->objectName(), QStringLiteral("_central"));
    // The bars are looked up by object name, so renaming one gives null here and fails the test.
    auto *v = container->findChild<MScrollBar *>(QStringLiteral("_vScrollBar"));
    auto *h = container->findChild<MScrollBar *>(QStringLiteral("_hScrollBar"));
    QVERIFY(v && h);
    QCOMPARE(v->orient(), Qt::Vertical);
    QCOMPARE(v->orientation(), Qt::Vertical);
    QCOMPARE(h->orient(), Qt::Horizontal);
    // The viewport, the view and the background picture must agree on the size, or chart positions
    // and the drawn chart would drift apart.
    QCOMPARE(f.central()->viewport()->size(), f.mapSize);
    QCOMPARE(f.central()->view().size(), f.mapSize);
    QCOMPARE(f.central()->background().size(), f.mapSize);
}

void TestMObserverCentral::itemsAtStatePositions_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::newRow("play") << Mode::Play;
    QTest::newRow("edit") << Mode::Edit;
    QTest::newRow("game") << Mode::Game;
}

// One item per placed ship at the pixel of its state, and after ticks of the clock
// at the pixel of its state then; the ships database has no items.
void TestMObserverCentral::itemsAtStatePositions()
{
    QFETCH(Mode, mode);
    MapFixture f(mode, QRectF(129.0, 33.0, 2.0, 1.5));
    std::vector<MShip *> ships = {
        f.place(QStringLiteral("Mikasa"), 2, 130.0, 33.7, 45.0, 15.0),
        f.place(QStringLiteral("Tsesarevich"), 1, 129.5, 34.2, 270.0, 12.0),
        f.place(QStringLiteral("Retvizan"), 1, 130.6, 33.2, 180.0, 18.0),
    };
    // Goes to the unused ships only, so the count below must stay at three.
    f.stock(QStringLiteral("Spare"), 1);
    f.open();
    QCOMPARE(f.central()->ships().size(), ships.size());
    // The first round checks the items as open() made them, the second after the clock has moved
    // them.
    for (int round = 0; round < 2; ++round) {
        for (MShip *ship : ships) {
            MCanvasShip *item = f.central()->itemFor(ship);
            QVERIFY(item);
            // Both sides are whole pixels, as pixelOf() rounds through the view too.
            QCOMPARE(item->pos().toPoint(), f.pixelOf(ship));
            // The state holds the course in radians and the item its heading in degrees: Mikasa,
            // placed at 45 degrees, must come back as 45.
            QFUZZY(item->heading(), ship->state(f.battle->currentTime()).course * 180.0 / PI_APPROX,
                   1e-9);
            QVERIFY(item->isVisible());
            QCOMPARE(item->time(), f.battle->currentTime());
        }
        const QPoint before = f.pixelOf(ships[0]);
        f.battle->slotSetSpeed(Speed60x);
        // 200 ticks at sixty times speed are enough to carry the first ship over at least one
        // pixel, so the second round compares new positions.
        for (int i = 0; i < 200; ++i)
            f.battle->tick();
        if (mode != Mode::Edit) // the Edit clock stands
            QVERIFY(f.pixelOf(ships[0]) != before);
    }
}

void TestMObserverCentral::zoomLimits_data()
{
    QTest::addColumn<QRectF>("chart");
    QTest::addColumn<QSize>("size");
    // The two rows differ in what limits the full view: a chart of 10 by 4 degrees is wider in
    // shape than the 800 by 600 map and is bound by its width, one of 1 by 3 degrees is bound by
    // its height.
    QTest::newRow("wide chart") << QRectF(120.0, 30.0, 10.0, 4.0) << QSize(800, 600);
    QTest::newRow("tall chart") << QRectF(129.0, 33.0, 1.0, 3.0) << QSize(600, 500);
}

// Zooming in stops at half a minute of latitude; zooming out at the whole chart, after
// which a further zoom out changes nothing.
void TestMObserverCentral::zoomLimits()
{
    QFETCH(QRectF, chart);
    QFETCH(QSize, size);
    MapFixture f(Mode::Play, chart, size);
    f.place(QStringLiteral("Mikasa"), 2, chart.center().x(), chart.center().y());
    f.open();
    const QRectF full = f.central()->view().visibleRect();
    // The chart is shrunk by a hair on each side, so that rounding at the edges does not fail the
    // check.
    QVERIFY(full.contains(chart.adjusted(1e-9, 1e-9, -1e-9, -1e-9)));

    // Sends a zoom the way the program does, as an event posted to the observer, and returns the
    // view that results. The event queue takes ownership of the event, so it must be made with new
    // and not deleted here.
    auto zoom = [&](int kind) {
        QCoreApplication::postEvent(f.observer, new MZoomEvent(kind));
        QCoreApplication::sendPostedEvents(f.observer);
        return f.central()->view().visibleRect();
    };
    QRectF v = full;
    int steps = 0;
    // Forty steps are a bound against an endless loop; reaching it means that the zoom never came
    // to its limit.
    for (; steps < 40; ++steps) {
        const QRectF next = zoom(MZoomEvent::In);
        // A step in may shrink the view or leave it as it is, but must never widen it.
        QVERIFY(next.height() <= v.height() + 1e-12);
        if (qFuzzyCompare(next.height(), v.height()))
            break;
        v = next;
    }
    QVERIFY(steps < 40);
    // A degree has 60 minutes, so half a minute is 1/120 of a degree, about 0.0083.
    QFUZZY(std::min(v.height(), v.width() / milesPerMinuteOfLongitude(chart.y())), 1.0 / 120.0,
           1e-9);
    // Even at the closest zoom some of the chart must be in view.
    QVERIFY(chart.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).intersects(v));

    // The same search outwards, ending at the first step that leaves the rectangle as it was.
    for (steps = 0; steps < 40; ++steps) {
        const QRectF next = zoom(MZoomEvent::Out);
        if (next == v)
            break;
        v = next;
    }
    QVERIFY(steps < 40);
    QCOMPARE(v, full);
    QCOMPARE(zoom(MZoomEvent::Out), full);

    // One step in first, so that the full view has something to undo.
    zoom(MZoomEvent::In);
    QCOMPARE(zoom(MZoomEvent::Full), full);
}

void TestMObserverCentral::tinyShipSilhouette_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("side 1 red") << 1 << QColor(255, 0, 0);
    QTest::newRow("side 2 black") << 2 << QColor(0, 0, 0);
    // Side 0 is neither of the two sides and gets the remaining colour.
    QTest::newRow("other side blue") << 0 << QColor(0, 0, 255);
}

// A ship a few pixels long on a chart of many degrees is the 5 x 7 silhouette in its
// side's colour on a transparent ground.
void TestMObserverCentral::tinyShipSilhouette()
{
    QFETCH(int, side);
    QFETCH(QColor, colour);
    MapFixture f(Mode::Play, QRectF(120.0, 30.0, 10.0, 6.0));
    MShip *ship = f.place(QStringLiteral("Mikasa"), side, 125.0, 33.0);
    f.open();
    MCanvasShip *item = f.central()->itemFor(ship);
    // At this scale 800 pixels span at least ten degrees, so a 120 m hull would be a small part of
    // one pixel. The length is held at 7 pixels and the width at 5.
    QCOMPARE(item->lengthPixels(), 7);
    QCOMPARE(item->widthPixels(), 5);
    QCOMPARE(item->picture().size(), QSize(5, 7));
    // 74 is 5 * 5 + 7 * 7, the square of the picture's diagonal. The diagonal is about 8.6, so a
    // square of 9 holds the picture at any heading.
    QCOMPARE(item->rect().size(), QSizeF(9, 9)); // int(sqrt(74)) + 1 = 9, odd
    // The conversion gives one known pixel format, whatever the platform's pixmaps use.
    const QImage image = item->picture().toImage().convertToFormat(QImage::Format_ARGB32);
    // The tip at the top middle, the body below, the corners beside the tip clear.
    for (const QPoint p : {QPoint(2, 0), QPoint(2, 3), QPoint(0, 6), QPoint(4, 6), QPoint(4, 3)}) {
        // Full opacity is asked for, so a softened edge on one of these pixels would fail too.
        QCOMPARE(qAlpha(image.pixel(p)), 255);
        // QColor made from a pixel value drops the alpha, which is why the alpha is compared on
        // its own.
        QCOMPARE(QColor(image.pixel(p)).rgb(), colour.rgb());
    }
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(4, 0)), 0);
}

// Zoomed in, the ship is drawn by its picture at its size, not as the silhouette.
void TestMObserverCentral::largeShipPicture()
{
    // The 0.05 degrees of latitude are 3 nautical miles on 600 pixels, so a 120 m ship is roughly
    // 13 pixels long.
    MapFixture f(Mode::Play, QRectF(129.0, 33.0, 0.05, 0.05));
    MShip *ship = f.place(QStringLiteral("Mikasa"), 2, 129.025, 33.025);
    f.open();
    MCanvasShip *item = f.central()->itemFor(ship);
    const int length = f.central()->view().pixelsForMiles(ship->length());
    // At 7 or fewer the smallest size would apply and the test would say nothing about the scale.
    QVERIFY(length > 7);
    QCOMPARE(item->lengthPixels(), length);
    // The picture is upright, with the length of the ship as its height, as for the silhouette.
    QCOMPARE(item->picture().size(), QSize(item->widthPixels(), item->lengthPixels()));
}

void TestMObserverCentral::dropPlacesShipsSouthwards_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<QString>("logged");
    QTest::newRow("three known") << QStringLiteral("Asahi\tFuji\tYashima")
                                 << QStringList{QStringLiteral("Asahi"), QStringLiteral("Fuji"),
                                                QStringLiteral("Yashima")}
                                 << QString();
    // Kasuga is never put into the database by the test, which makes it the unknown name.
    QTest::newRow("unknown skipped")
        << QStringLiteral("Asahi\tKasuga\tYashima")
        << QStringList{QStringLiteral("Asahi"), QStringLiteral("Yashima")}
        << QStringLiteral("Unknown object dropped: 'Kasuga'. Skipped");
}

// A text drag of tab-separated names dropped on the Edit map: each known ship leaves
// the database for the chart, the n-th placed one 0.2 nm south of the drop point.
void TestMObserverCentral::dropPlacesShipsSouthwards()
{
    QFETCH(QString, text);
    QFETCH(QStringList, placed);
    QFETCH(QString, logged);
    MapFixture f(Mode::Edit, QRectF(129.0, 33.0, 1.0, 1.0));
    f.place(QStringLiteral("Mikasa"), 2, 129.5, 33.5);
    // The names are stocked in both rows, so the rows differ only in the text that is dragged.
    for (const QString &name :
         {QStringLiteral("Asahi"), QStringLiteral("Fuji"), QStringLiteral("Yashima")})
        f.stock(name, 2);
    f.open();

    QMimeData data;
    data.setText(text);
    const QPoint at(300, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.central()->viewport(), &enter);
    // The drag is accepted only if the database knows each name; a non-empty expected log marks
    // the row with an unknown one.
    QCOMPARE(enter.isAccepted(), logged.isEmpty());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.central()->viewport(), &drop);
    QCoreApplication::sendPostedEvents();
    if (!logged.isEmpty()) {
        // A refused drag drops nothing; the drop handler itself still skips the name.
        QCOMPARE(f.central()->ships().size(), size_t(1));
        // Asahi is in the database by now, but findShip() on the battle's ships must not find it
        // there before it is placed.
        QCOMPARE(f.battle->ships()->findShip(QStringLiteral("Asahi")), nullptr);
        auto *edit = qobject_cast<MCentralEdit *>(f.central());
        QVERIFY(edit);
        // Calls the handler directly, past the refused drag, to reach the code that skips a name
        // and logs it.
        edit->dropShips(text.split(QLatin1Char('\t')), at);
        QCoreApplication::sendPostedEvents();
    }

    const QPointF point = f.central()->view().toChartPoint(at.x(), at.y());
    // A minute of latitude is one mile at every latitude, so the longitude scale at the equator
    // serves for it: 0.2 / 60 is about 0.0033 degrees.
    const double southward = 0.2 / (60.0 * milesPerMinuteOfLongitude(0.0));
    // Here n counts placed ships and not names in the text, so a skipped name leaves no gap: in
    // the second row Yashima is number 1 and lies 0.2 nm south of Asahi.
    for (int n = 0; n < placed.size(); ++n) {
        MShip *ship = f.battle->ships()->findShip(placed[n]);
        QVERIFY2(ship, qPrintable(placed[n]));
        const MKinematicData s = ship->state(f.battle->currentTime());
        QFUZZY(s.x, point.x(), 1e-9);
        QFUZZY(s.y, point.y() - n * southward, 1e-9);
        QVERIFY(f.central()->itemFor(ship));
    }
    // The one more is Mikasa, which was on the chart before the drop.
    QCOMPARE(f.central()->ships().size(), size_t(placed.size() + 1));
    if (logged.isEmpty())
        QVERIFY(!env->environment.logContains(QStringLiteral("Unknown object dropped")));
    else
        QVERIFY(env->environment.logContains(logged));
}

void TestMObserverCentral::gameArrowKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    // A held arrow orders a full circle, so the ship goes on turning for as long as the key is
    // down.
    QTest::addColumn<double>("turn");  // degrees, negative to port
    QTest::addColumn<double>("speed"); // -1: the current speed, else times the top speed
    QTest::newRow("left+up") << QList<int>{Qt::Key_Left, Qt::Key_Up} << -360.0 << 1.0;
    QTest::newRow("left+down") << QList<int>{Qt::Key_Left, Qt::Key_Down} << -360.0 << -1.0;
    QTest::newRow("right+up") << QList<int>{Qt::Key_Right, Qt::Key_Up} << 360.0 << 1.0;
    QTest::newRow("right+down") << QList<int>{Qt::Key_Right, Qt::Key_Down} << 360.0 << -1.0;
    QTest::newRow("left") << QList<int>{Qt::Key_Left} << -360.0 << -2.0;
    QTest::newRow("right") << QList<int>{Qt::Key_Right} << 360.0 << -2.0;
    QTest::newRow("up") << QList<int>{Qt::Key_Up} << 0.0 << 1.0;
    QTest::newRow("down astern") << QList<int>{Qt::Key_Down} << 0.0 << -1.0;
}

// Held arrows steer the active ship; releasing every key orders straight ahead at the
// speed of that moment. The ship leaves automatic control first.
void TestMObserverCentral::gameArrowKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(double, turn);
    QFETCH(double, speed);
    MapFixture f(Mode::Game, QRectF(129.0, 33.0, 1.0, 1.0));
    MShip *ship = f.place(QStringLiteral("Mikasa"), 2, 129.5, 33.5, 90.0, 10.0);
    MShip *leader = f.place(QStringLiteral("Shikishima"), 2, 129.6, 33.5, 90.0, 10.0);
    f.open();
    // Puts the ship under automatic control first, so that there is something for the first key to
    // switch off.
    MAIChasing *chasing = f.ais->addChasing(ship, leader);
    f.uiState->setSelectedObjects(BattleObjects{ship}, false);
    f.uiState->setActiveObject(ship);
    QCOMPARE(f.uiState->activeObject(), ship);
    f.battle->slotSetSpeed(Speed1x);
    for (int i = 0; i < 7; ++i) // the clock off a whole second
        f.battle->tick();
    // A condition for the check of t0() below: on a whole second, an order that failed to cut the
    // milliseconds would pass unnoticed.
    QVERIFY(f.battle->currentTime().time().msec() != 0);

    // Lets the posted order arrive, refreshes the battle and returns the ship's present program as
    // XML, where turn and speed can be read as attributes.
    auto program = [&] {
        QCoreApplication::sendPostedEvents();
        f.battle->refresh();
        QDomDocument document;
        return ship->program()->toDom(document);
    };
    QWidget *map = f.central();
    for (int key : keys)
        QTest::keyPress(map, Qt::Key(key));
    QDomElement held = program();
    // Steering by hand must have taken the ship from its chasing connection.
    QCOMPARE(chasing->controlMode(), MAI::Manual);
    // Orders are dated to the whole second, although the clock stands between two seconds.
    QCOMPARE(ship->program()->t0().time().msec(), 0);
    // A program without a turn may lack the attribute, hence the default of 0.
    QFUZZY(held.attribute(QStringLiteral("TurnAngle"), QStringLiteral("0")).toDouble(), turn, 1e-6);
    const double top = ship->maxSpeed(f.battle->currentTime());
    // The rows without Up or Down carry -2.0 and expect the 10 knots the ship was placed with.
    // Other values are factors of the top speed: 1.0 is full ahead, -1.0 full astern.
    if (speed < -1.5)
        QFUZZY(held.attribute(QStringLiteral("NewSpeed")).toDouble(), 10.0, 1e-6);
    else
        QFUZZY(held.attribute(QStringLiteral("NewSpeed")).toDouble(), speed * top, 1e-6);

    // Lets the ship begin to carry out the order, so that its speed at release can differ from the
    // one at the key press.
    for (int i = 0; i < 20; ++i)
        f.battle->tick();
    QDateTime t = f.battle->currentTime();
    // The order on release is dated to the whole second as well, so the expected speed is taken
    // there: at 12:00:05.300 it is the speed of 12:00:05.
    t = t.addMSecs(-t.time().msec());
    const double now = ship->state(t).speed;
    for (int key : keys)
        QTest::keyRelease(map, Qt::Key(key));
    QDomElement released = program();
    // With the last key up the turn must be gone, whichever keys were held.
    QFUZZY(released.attribute(QStringLiteral("TurnAngle"), QStringLiteral("0")).toDouble(), 0.0,
           1e-9);
    QFUZZY(released.attribute(QStringLiteral("NewSpeed")).toDouble(), now, 1e-6);
}

void TestMObserverCentral::playArrowKeysDoNothing()
{
    MapFixture f(Mode::Play, QRectF(129.0, 33.0, 1.0, 1.0));
    MShip *ship = f.place(QStringLiteral("Mikasa"), 2, 129.5, 33.5, 90.0, 10.0);
    f.open();
    f.uiState->setSelectedObjects(BattleObjects{ship}, false);
    // An order would give the ship another program object, so comparing the pointers is enough to
    // show that none was given.
    MProgram *before = ship->program();
    QTest::keyPress(f.central(), Qt::Key_Left);
    QTest::keyRelease(f.central(), Qt::Key_Left);
    QCoreApplication::sendPostedEvents();
    f.battle->refresh();
    QCOMPARE(ship->program(), before);
}

void TestMObserverCentral::connectionsFollowTheirShips_data()
{
    QTest::addColumn<double>("followerX");
    QTest::addColumn<bool>("shown");
    QTest::newRow("both on the map") << 129.4 << true;
    // 160.0 is 30 degrees east of the chart's edge. With about 500 pixels to a degree in the full
    // view that is some 15000 pixels, far past the distance at which ships are hidden.
    QTest::newRow("follower far off") << 160.0 << false;
}

// A connection is drawn only while both ships are shown and connections are asked for;
// a hidden ship hides its connection whatever the flag says.
void TestMObserverCentral::connectionsFollowTheirShips()
{
    QFETCH(double, followerX);
    QFETCH(bool, shown);
    MapFixture f(Mode::Edit, QRectF(129.0, 33.0, 1.0, 1.0));
    MShip *follower = f.place(QStringLiteral("Fuji"), 2, followerX, 33.5);
    MShip *leader = f.place(QStringLiteral("Mikasa"), 2, 129.6, 33.5);
    f.open();
    // Added when the map is already open: the map has to make the item by itself.
    MAIChasing *ai = f.ais->addChasing(follower, leader);
    MCanvasChasingConnection *item = f.central()->connectionItem(ai);
    QVERIFY(item);
    QCOMPARE(f.central()->itemFor(follower)->isVisible(), shown);
    // Connections stay hidden until they are asked for, even with both ships in view.
    QVERIFY(!item->isVisible());
    emit f.uiState->showChasingConnections(true);
    QCOMPARE(item->isVisible(), shown);
    if (shown) {
        // The line runs from the follower to its leader, in this order.
        QCOMPARE(item->line().p1().toPoint(), f.pixelOf(follower));
        QCOMPARE(item->line().p2().toPoint(), f.pixelOf(leader));
        QCOMPARE(item->zValue(), 4000.0);
    }
    // A view change makes the items anew, with the same rule.
    f.central()->zoomIn();
    f.central()->fullView();
    // The item has to be fetched again, as the pointer from before the zoom belongs to an item
    // that was replaced.
    item = f.central()->connectionItem(ai);
    QVERIFY(item);
    QCOMPARE(item->isVisible(), shown);
    emit f.uiState->showChasingConnections(false);
    QVERIFY(!item->isVisible());
}

void TestMObserverCentral::farShipsHidden_data()
{
    QTest::addColumn<double>("share"); // of the time the ship needs to reach 2000 px
    QTest::addColumn<bool>("shown");
    // The two shares lie five percent on either side of the limit, which leaves room for rounding
    // to whole pixels.
    QTest::newRow("short of 2000 px") << 0.95 << true;
    QTest::newRow("beyond 2000 px") << 1.05 << false;
    QTest::newRow("back at the start") << 0.0 << true;
}

// A ship steaming east off the map is hidden once it is 2000 pixels out, and its
// connection with it; it comes back when the time brings it back.
void TestMObserverCentral::farShipsHidden()
{
    QFETCH(double, share);
    QFETCH(bool, shown);
    MapFixture f(Mode::Play, QRectF(129.0, 33.0, 1.0, 1.0));
    MShip *runner = f.place(QStringLiteral("Novik"), 1, 129.9, 33.5, 90.0, 20.0);
    // The other ship does not move, so only the runner can cause the connection to be hidden.
    MShip *leader = f.place(QStringLiteral("Askold"), 1, 129.8, 33.5, 0.0, 0.0);
    f.open();
    MAIChasing *ai = f.ais->addChasing(leader, runner);
    emit f.uiState->showChasingConnections(true);
    const MChartTransform &view = f.central()->view();
    // The longitude of the pixel column at the hiding distance, counted from the left edge of the
    // map.
    const double edge = view.toChartPoint(MCentral::HideDistance, 0).x();
    // Longitude degrees become miles through 60 minutes and the length of a minute at this
    // latitude. It comes to roughly 140 miles, or seven hours at 20 knots.
    const double miles = (edge - 129.9) * 60.0 * milesPerMinuteOfLongitude(33.0);
    BattleInfo info = f.battle->info();
    // With no changes flagged, the new time is the only news for the map.
    info.changes = 0;
    // Miles over 20 knots give hours, and an hour has 3600e3 milliseconds.
    info.currentTime = f.battle->currentTime().addMSecs(qint64(share * miles / 20.0 * 3600e3));
    // The time is handed straight to the observer. The battle's own clock stays where it was, so
    // the ship's state below is asked for info.currentTime.
    f.observer->slotBattleInfoChanged(info);
    MCanvasShip *item = f.central()->itemFor(runner);
    QCOMPARE(item->isVisible(), shown);
    QCOMPARE(item->time(), info.currentTime);
    QCOMPARE(f.central()->connectionItem(ai)->isVisible(), shown);
    if (shown) {
        const MKinematicData s = runner->state(info.currentTime);
        QCOMPARE(item->pos().toPoint(), view.toPixel(s.x, s.y));
    }
}

void TestMObserverCentral::deleteRemovesSelectedConnections_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("left");
    QTest::newRow("edit") << Mode::Edit << 1;
    QTest::newRow("game") << Mode::Game << 1;
    // A film's connections cannot be edited, so both are still there after the key.
    QTest::newRow("play keeps them") << Mode::Play << 2;
}

void TestMObserverCentral::deleteRemovesSelectedConnections()
{
    QFETCH(Mode, mode);
    QFETCH(int, left);
    MapFixture f(mode, QRectF(129.0, 33.0, 1.0, 1.0));
    MShip *a = f.place(QStringLiteral("Asahi"), 2, 129.4, 33.5);
    MShip *b = f.place(QStringLiteral("Fuji"), 2, 129.5, 33.5);
    MShip *c = f.place(QStringLiteral("Mikasa"), 2, 129.6, 33.5);
    f.open();
    MAIChasing *ab = f.ais->addChasing(a, b);
    MAIChasing *bc = f.ais->addChasing(b, c);
    // Only the first connection is marked, so the second shows that the key spares what is not
    // selected.
    f.central()->connectionItem(ab)->setMarked(true);
    QCOMPARE(f.central()->selectedConnections(), std::vector<MAIChasing *>{ab});
    QTest::keyClick(f.central(), Qt::Key_Delete);
    QCOMPARE(int(f.ais->ais().size()), left);
    if (left == 1) {
        // The right one must be left, and the item of the removed one must have gone from the map
        // with it.
        QCOMPARE(f.ais->ais().front(), static_cast<MAI *>(bc));
        QVERIFY(!f.central()->connectionItem(ab));
    }
}

// "Auto Control" is checked while the connection runs; choosing it hands the ship to
// manual control and greys the line, and every selected connection goes with a
// selected one.
void TestMObserverCentral::autoControlMenu()
{
    MapFixture f(Mode::Game, QRectF(129.0, 33.0, 1.0, 1.0));
    MShip *a = f.place(QStringLiteral("Asahi"), 2, 129.4, 33.5);
    MShip *b = f.place(QStringLiteral("Fuji"), 2, 129.5, 33.5);
    MShip *c = f.place(QStringLiteral("Mikasa"), 2, 129.6, 33.5);
    f.open();
    MAIChasing *ab = f.ais->addChasing(a, b);
    MAIChasing *bc = f.ais->addChasing(b, c);
    MCanvasChasingConnection *item = f.central()->connectionItem(ab);
    // Black is the colour of a connection under automatic control.
    QCOMPARE(item->pen().color(), QColor(Qt::black));

    // The caller owns the menu, so it is held in a smart pointer.
    std::unique_ptr<QMenu> menu(item->createContextMenu(nullptr));
    QCOMPARE(menu->actions().size(), 1);
    QAction *action = menu->actions().front();
    QCOMPARE(action->text(), QStringLiteral("Auto Control"));
    QVERIFY(action->isCheckable() && action->isChecked());
    action->trigger();
    QCOMPARE(ab->controlMode(), MAI::Manual);
    // Neither line is marked yet, so the choice touches only the connection whose menu was opened.
    QCOMPARE(bc->controlMode(), MAI::Automatic);
    QCOMPARE(f.central()->connectionItem(ab)->pen().color(), QColor(Qt::gray));

    // The check mark is set when the menu is made, so a new menu is needed to see the changed
    // mode.
    menu.reset(item->createContextMenu(nullptr));
    QVERIFY(!menu->actions().front()->isChecked());
    item->setMarked(true);
    f.central()->connectionItem(bc)->setMarked(true);
    // With both marked, each one is switched from its own state and not set to a common one: the
    // first goes from manual to automatic, the second from automatic to manual.
    menu->actions().front()->trigger();
    QCOMPARE(ab->controlMode(), MAI::Automatic);
    QCOMPARE(bc->controlMode(), MAI::Manual);
}

// Stepping a bar moves the visible rectangle by the bar's units at once.
void TestMObserverCentral::scrollBarMovesTheMap()
{
    MapFixture f(Mode::Play, QRectF(129.0, 33.0, 4.0, 1.0));
    f.place(QStringLiteral("Mikasa"), 2, 130.0, 33.5);
    f.open();
    // In the full view there is nothing to scroll to; one step in gives the horizontal bar a
    // range.
    f.central()->zoomIn();
    const QRectF before = f.central()->view().visibleRect();
    MScrollBar *h = f.observer->horizontalBar();
    // With a range of zero the step below would do nothing and the test would fail for the wrong
    // reason.
    QVERIFY(h->maximum() > 0);
    const int value = h->value();
    // Acts like one click on the arrow of the bar.
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const QRectF after = f.central()->view().visibleRect();
    QVERIFY(after.x() > before.x());
    // The step must only shift the view: its width and its vertical position stay as they were.
    QFUZZY(after.width(), before.width(), 1e-9);
    QFUZZY(after.y(), before.y(), 1e-9);
    // The bar shows where the view now is, without moving it once more.
    // (up to the one unit that truncating positions to whole units may lose)
    QVERIFY(std::abs(h->value() - (value + h->singleStep())) <= 1);
    QCOMPARE(f.central()->view().visibleRect(), after);
}

void TestMObserverCentral::shippedScenarios_data()
{
    QTest::addColumn<QString>("scenario");
    for (const char *name : {"drill", "tsushima", "yellowsea", "chemulpo", "ulsan"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Each shipped scenario as a film: every placed ship has its item at its state, the
// chart picture fills the map. With MERNAV_SCREENSHOTS set, the map is saved there.
void TestMObserverCentral::shippedScenarios()
{
    QFETCH(QString, scenario);
    // Read from the source tree; nothing is written.
    qputenv("MERNAV_HOME", MERNAV_SOURCE_DIR);
    const QString header = QStringLiteral(MERNAV_SOURCE_DIR "/data/%1.xml").arg(scenario);
    // Declared first and so destroyed last: the registry, the selection and the observer below
    // refer to its battle.
    MMode mode(MMode::Film, MScenarioStart{header, MScenarioHeader(header).beginDate()});
    MEnvironment::current().setBattle(mode.battle());
    // The test owns the registry from here on. It is declared before the selection and the
    // observer that use it, so it outlives them.
    std::unique_ptr<MAIs> ais = mode.takeAIs();
    // From here the test follows MapFixture::open(), with the battle of the mode in place of one
    // made in memory.
    BattleObserver orders(mode.battle());
    MUiState ui(&orders);
    ui.setAIs(ais.get());
    MObserverCentralPlay observer(&ui, mode.battle(), nullptr, QString());
    observer.init();
    QWidget *container = observer.widget();
    container->show();
    container->resize(1000, 760);
    QCoreApplication::sendPostedEvents();
    emit ui.showChasingConnections(true);
    MCentral *central = observer.central();
    // The expected ships are taken from the battle, so the test needs no list of names for each
    // scenario.
    const std::vector<BattleObject *> placed = MCentral::placedShips(mode.battle());
    QVERIFY(!placed.empty());
    QCOMPARE(central->ships().size(), placed.size());
    for (BattleObject *ship : placed) {
        const MKinematicData s = ship->state(mode.battle()->currentTime());
        QCOMPARE(central->itemFor(ship)->pos().toPoint(), central->view().toPixel(s.x, s.y));
    }
    QCOMPARE(central->background().size(), central->viewport()->size());
    // The folder is empty when the variable is not set, and then no picture is written.
    const QString folder = qEnvironmentVariable("MERNAV_SCREENSHOTS");
    if (!folder.isEmpty()) {
        container->grab().save(folder + QStringLiteral("/map-%1.png").arg(scenario));
        // And close up round the first ship, with it selected and active.
        ui.setSelectedObjects(BattleObjects{placed.front()}, false);
        central->setActiveObject(placed.front());
        const MKinematicData s = placed.front()->state(mode.battle()->currentTime());
        // The rectangle is 0.06 by 0.04 degrees with the ship in its middle: 0.03 to either side,
        // 0.02 above and below.
        central->setView(QRectF(s.x - 0.03, s.y - 0.02, 0.06, 0.04));
        container->grab().save(folder + QStringLiteral("/map-%1-close.png").arg(scenario));
    }
    // There is no fixture here to do this, so the pointer is cleared by hand before the locals are
    // destroyed.
    MEnvironment::current().setBattle(nullptr);
}

// The tests show real widgets, so they need the main function that creates a QApplication.
QTEST_MAIN(TestMObserverCentral)
#include "tst_mobservercentral.moc"

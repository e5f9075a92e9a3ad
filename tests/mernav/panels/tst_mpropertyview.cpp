// The "Properties" dock with its real list: the states each mode's factory gives it,
// switching between chart, ship and group, the refresh rule while the battle runs,
// and edits made in the list as a user makes them.

#include "mernav/model/mprogramfactory.h"
#include "mernav/panels/mpropertyview.h"
#include "mernav/panels/mpvstate.h"
#include "mernav/panels/propertyfixture.h"
#include "mernav/panels/propertylist/mproperty.h"
#include "mernav/panels/propertylist/propertylist.h"
#include "mernav/record/meventgroup.h"
#include "mernav/shell/mfactory.h"
#include "testutils.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <memory>

using maptest::Mode;
using proptest::Scene;

namespace {

// The class of a state, most derived first.
QString className(MPVStateBase *state)
{
    // A dynamic_cast also succeeds for a base class, so the Edit and Play classes are tried before
    // the plain one they derive from. Asked the other way round, an MPVStateSeaMapEdit would be
    // reported as MPVStateSeaMap and the Edit rows of statesOfTheFactory would fail.
    if (dynamic_cast<MPVStateSeaMapEdit *>(state))
        return QStringLiteral("MPVStateSeaMapEdit");
    if (dynamic_cast<MPVStateSeaMapPlay *>(state))
        return QStringLiteral("MPVStateSeaMapPlay");
    if (dynamic_cast<MPVStateSeaMap *>(state))
        return QStringLiteral("MPVStateSeaMap");
    if (dynamic_cast<MPVStateShipEdit *>(state))
        return QStringLiteral("MPVStateShipEdit");
    if (dynamic_cast<MPVStateShipPlay *>(state))
        return QStringLiteral("MPVStateShipPlay");
    if (dynamic_cast<MPVStateShip *>(state))
        return QStringLiteral("MPVStateShip");
    if (dynamic_cast<MPVStateShipGroupEdit *>(state))
        return QStringLiteral("MPVStateShipGroupEdit");
    if (dynamic_cast<MPVStateShipGroupPlay *>(state))
        return QStringLiteral("MPVStateShipGroupPlay");
    if (dynamic_cast<MPVStateShipGroup *>(state))
        return QStringLiteral("MPVStateShipGroup");
    // A null state fails every cast above and ends here as well. No row expects an empty name, so
    // a state that was never made shows up as a failed comparison instead of a crash.
    return QString();
}

QStringList rowKeys(const PropertyList *list)
{
    // The keys keep the order of the list, so comparing the joined text checks the order of the
    // rows as well as which rows there are.
    QStringList keys;
    for (const MProperty *property : list->properties())
        keys << property->key();
    return keys;
}

// A child row of a top-level row, by its label.
void screenshot(QWidget *widget, const QString &name)
{
    // Pictures are written when the variable names a directory; an ordinary run leaves no files
    // behind.
    const QString shots = qEnvironmentVariable("MERNAV_SCREENSHOTS");
    if (!shots.isEmpty())
        widget->grab().save(shots + QLatin1Char('/') + name);
}

QTreeWidgetItem *childRow(PropertyList *list, const QString &key, const QString &label)
{
    // The loop condition tests the row too, so an unknown key gives nullptr, just as an unknown
    // label does. Callers check the result before they use it.
    QTreeWidgetItem *row = list->row(key);
    for (int i = 0; row && i < row->childCount(); ++i)
        if (row->child(i)->text(0) == label)
            return row->child(i);
    return nullptr;
}

} // namespace

// Each test builds its own battle and view as locals, scene first, then the factory, then the
// view. Locals are destroyed in reverse order, so the view goes while the battle and the factory
// it was given still exist.
class TestMPropertyView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each data row as well, so a row starts with a new
    // environment and the log lines counted in a test are its own.
    void init() { env = std::make_unique<testutils::IsolatedEnvironment>(); }
    void cleanup() { env.reset(); }

    void construction();
    void statesOfTheFactory_data();
    void statesOfTheFactory();
    void switching();
    void refreshRule_data();
    void refreshRule();
    void userEditsSpeed();
    void playListHasNoEditor();
    void refusedCornerComesBack();
    void removedGroupIsLetGo();

private:
    // Held by pointer so that cleanup can end one environment before init makes the next.
    std::unique_ptr<testutils::IsolatedEnvironment> env;
};

void TestMPropertyView::construction()
{
    Scene scene(Mode::Edit);
    MPropertyView view(scene.orders.get(), nullptr, QStringLiteral("propertyview"));
    QCOMPARE(view.objectName(), QStringLiteral("propertyview"));
    QCOMPARE(view.windowTitle(), QStringLiteral("Properties"));
    // The list itself is the dock's content, with no container between them. The cast is there
    // because QCOMPARE wants the same type on both sides.
    QCOMPARE(view.widget(), static_cast<QWidget *>(view.list()));
    QCOMPARE(view.list()->objectName(), QStringLiteral("proplistview"));
    QVERIFY(view.features() & QDockWidget::DockWidgetClosable);
    QVERIFY(view.features() & QDockWidget::DockWidgetMovable);
    // The ship state with no ship: an empty list; the others are made when needed.
    QCOMPARE(view.showing(), int(MPropertyView::ShowingShip));
    QVERIFY(view.shipState());
    QVERIFY(!view.seaMapState());
    QVERIFY(!view.groupState());
    QCOMPARE(view.list()->topLevelItemCount(), 0);
}

void TestMPropertyView::statesOfTheFactory_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("given");
    QTest::addColumn<QString>("ship");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("group");

    // The mode numbers are those createFactory takes: 0 for Play, 1 for Edit, 2 for Game. Play and
    // Edit have state classes of their own; the other rows end with the plain ones.
    QTest::newRow("Play") << 0 << true << "MPVStateShipPlay"
                          << "MPVStateSeaMapPlay"
                          << "MPVStateShipGroupPlay";
    QTest::newRow("Edit") << 1 << true << "MPVStateShipEdit"
                          << "MPVStateSeaMapEdit"
                          << "MPVStateShipGroupEdit";
    QTest::newRow("Game") << 2 << true << "MPVStateShip"
                          << "MPVStateSeaMap"
                          << "MPVStateShipGroup";
    // Values outside the three modes, below or above, must still give a factory with usable
    // states, so -1 and 7 expect the same classes as Game.
    QTest::newRow("Undefined") << -1 << true << "MPVStateShip"
                               << "MPVStateSeaMap"
                               << "MPVStateShipGroup";
    QTest::newRow("a mode value beyond the modes") << 7 << true << "MPVStateShip"
                                                   << "MPVStateSeaMap"
                                                   << "MPVStateShipGroup";
    // The mode is 0 on purpose: a Play factory is made but not handed to the view, so plain states
    // here show that the view fell back by itself.
    QTest::newRow("no factory and no application") << 0 << false << "MPVStateShip"
                                                   << "MPVStateSeaMap"
                                                   << "MPVStateShipGroup";
}

void TestMPropertyView::statesOfTheFactory()
{
    QFETCH(int, mode);
    QFETCH(bool, given);
    QFETCH(QString, ship);
    QFETCH(QString, map);
    QFETCH(QString, group);
    // The battle is a Game battle in every row while the factory's mode changes, so the classes
    // found can come only from the factory and not from the mode of the battle.
    Scene scene(Mode::Game);
    std::unique_ptr<MFactory> factory(MFactory::createFactory(mode));
    MPropertyView view(scene.orders.get(), nullptr, QStringLiteral("propertyview"),
                       given ? factory.get() : nullptr);
    // The chart and group states are made when first shown. Without these two calls their getters
    // would return null and className would give an empty text.
    view.showSeaMap(scene.get()->seaMap());
    view.showGroup(scene.group);
    QCOMPARE(className(view.shipState()), ship);
    QCOMPARE(className(view.seaMapState()), map);
    QCOMPARE(className(view.groupState()), group);
}

void TestMPropertyView::switching()
{
    Scene scene(Mode::Edit);
    std::unique_ptr<MFactory> factory(MFactory::createFactory(1));
    MPropertyView view(scene.orders.get(), nullptr, QStringLiteral("propertyview"), factory.get());
    view.showSeaMap(scene.get()->seaMap());
    QCOMPARE(view.showing(), int(MPropertyView::ShowingSeaMap));
    QCOMPARE(rowKeys(view.list()).join(QLatin1Char(',')), QStringLiteral("N,X0,Y0,X1,Y1,LK"));
    // Kept to compare addresses later: switching has to reuse these objects, not make new ones of
    // the same class.
    MPVState<MSeaMap> *mapState = view.seaMapState();
    MPVState<MShip> *shipState = view.shipState();

    view.showShip(scene.mikasa);
    QCOMPARE(view.showing(), int(MPropertyView::ShowingShip));
    QCOMPARE(view.list()->row(QStringLiteral("N"))->value().toString(), QStringLiteral("Mikasa"));
    // The thirteen rows of a ship must replace the six of the chart, not be added to them.
    QCOMPARE(view.list()->topLevelItemCount(), 13);

    view.showGroup(scene.group);
    QCOMPARE(view.showing(), int(MPropertyView::ShowingGroup));
    QCOMPARE(rowKeys(view.list()).join(QLatin1Char(',')), QStringLiteral("N,SIDE"));

    // The states stay while others show; the chart state still holds its chart.
    view.showShip(scene.asahi);
    // Showing a second ship gives the existing ship state another object; the state made at the
    // start stays.
    QCOMPARE(view.shipState(), shipState);
    QCOMPARE(view.seaMapState(), mapState);
    QCOMPARE(mapState->object(), scene.get()->seaMap());
    QCOMPARE(view.list()->row(QStringLiteral("N"))->value().toString(), QStringLiteral("Asahi"));

    // An edit goes to the state that shows: here a ship, whatever the chart state holds.
    view.slotValueChanged(MProperty(MProperty::Double, QStringLiteral("V"), QString(), 4.0));
    // One edit makes one order. Mikasa was shown earlier by the same state, so her unchanged 10
    // knots prove that the order names the ship shown now and not the first one.
    QCOMPARE(scene.run(), 1);
    QFUZZY(scene.asahi->state(scene.now()).speed, 4.0, 1e-9);
    QFUZZY(scene.mikasa->state(scene.now()).speed, 10.0, 1e-9);
}

void TestMPropertyView::refreshRule_data()
{
    QTest::addColumn<int>("runState");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<bool>("refreshed");

    // The limit is one second and belongs to a running battle: 999 ms is too early and 1000 ms is
    // enough. A battle that is paused or was never started refreshes without any wait.
    QTest::newRow("running, at once") << int(BattleInfo::Running) << qint64(0) << false;
    QTest::newRow("running, 999 ms on") << int(BattleInfo::Running) << qint64(999) << false;
    QTest::newRow("running, a second on") << int(BattleInfo::Running) << qint64(1000) << true;
    QTest::newRow("paused, at once") << int(BattleInfo::Paused) << qint64(0) << true;
    QTest::newRow("never started, at once") << int(BattleInfo::NeverStarted) << qint64(0) << true;
}

void TestMPropertyView::refreshRule()
{
    QFETCH(int, runState);
    QFETCH(qint64, elapsed);
    QFETCH(bool, refreshed);
    Scene scene(Mode::Game);
    // A clock moved by hand lets the test stand exactly on either side of the limit without
    // sleeping. The lambda captures it by reference, so adding to this variable is what makes time
    // pass for the view.
    qint64 clock = 50000;
    MPropertyView view(scene.orders.get(), nullptr, QStringLiteral("propertyview"));
    // Set before showShip, because showing an object starts the wait and must read the same clock
    // as the refresh that follows.
    view.setClock([&clock] { return clock; });
    view.showShip(scene.mikasa);
    scene.get()->info().runState = runState;

    // The ship is moved behind the panel's back, by giving it a new program directly. No event
    // runs, so refresh is what brings the new place into the list.
    const auto moveTo = [&scene](double x) {
        scene.mikasa->setProgram(MProgramFactory::createAtWith(x, 40.5, 0.0, 10.0, scene.get()),
                                 scene.now());
    };
    const auto shownX = [&view] {
        return view.list()->row(QStringLiteral("X"))->value().toDouble();
    };
    moveTo(11.0);
    clock += elapsed;
    view.refresh();
    // The list was filled with 10.5 when the ship was shown. Running with 999 ms gone it still
    // says 10.5; with 1000 ms gone it says 11.0.
    QFUZZY(shownX(), refreshed ? 11.0 : 10.5, 1e-12);

    // A refresh restarts the wait; a new object shown restarts it as well.
    if (refreshed) {
        // Running: the first refresh came at 51000 and this one at 51999, only 999 ms later, so
        // 11.0 stays although 1999 ms have passed since the ship was shown. Otherwise 11.5 appears
        // at once.
        moveTo(11.5);
        clock += 999;
        view.refresh();
        QFUZZY(shownX(), runState == BattleInfo::Running ? 11.0 : 11.5, 1e-12);
    }
}

void TestMPropertyView::userEditsSpeed()
{
    Scene scene(Mode::Edit);
    std::unique_ptr<MFactory> factory(MFactory::createFactory(1));
    MPropertyView view(scene.orders.get(), nullptr, QStringLiteral("propertyview"), factory.get());
    view.resize(400, 500);
    view.show();
    view.showShip(scene.mikasa);
    // Making a row current opens its editor; there is no separate call to start editing.
    view.list()->setCurrentItem(view.list()->row(QStringLiteral("V")));
    auto *editor = qobject_cast<QLineEdit *>(view.list()->currentEditor());
    QVERIFY(editor);
    // The editor opens with the old speed in it. Unless that text is selected, the typed digits
    // would be added to it instead of replacing it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    // What matters is that the edit arrived; the count is left open and the values below decide.
    // Place and course must still be 10.5 and 30 degrees, as a speed edit changes nothing else.
    QVERIFY(scene.run() >= 1);
    const MKinematicData s = scene.mikasa->state(scene.now());
    QFUZZY(s.speed, 12.0, 1e-9);
    QFUZZY(s.x, 10.5, 1e-9);
    QFUZZY(radiansToDegrees(s.course), 30.0, 1e-9);
    view.refresh();
    QFUZZY(view.list()->row(QStringLiteral("V"))->value().toDouble(), 12.0, 1e-12);
    screenshot(&view, QStringLiteral("propertyview-edit-ship.png"));
}

void TestMPropertyView::playListHasNoEditor()
{
    Scene scene(Mode::Play);
    std::unique_ptr<MFactory> factory(MFactory::createFactory(0));
    MPropertyView view(scene.orders.get(), nullptr, QStringLiteral("propertyview"), factory.get());
    view.show();
    view.showShip(scene.mikasa);
    // The keys stand for three property types, a coordinate, a plain number and a choice, since
    // each might open an editor of its own kind. The key is printed on failure because the loop
    // hides which one it was.
    for (const QString &key : {QStringLiteral("X"), QStringLiteral("V"), QStringLiteral("SIDE")}) {
        view.list()->setCurrentItem(view.list()->row(key));
        QVERIFY2(!view.list()->currentEditor(), qPrintable(key));
    }
    screenshot(&view, QStringLiteral("propertyview-play-ship.png"));
    // The group's name can be edited in Edit and Game, so its row is checked here as well.
    view.showGroup(scene.group);
    view.list()->setCurrentItem(view.list()->row(QStringLiteral("N")));
    QVERIFY(!view.list()->currentEditor());
}

void TestMPropertyView::refusedCornerComesBack()
{
    Scene scene(Mode::Edit);
    std::unique_ptr<MFactory> factory(MFactory::createFactory(1));
    MPropertyView view(scene.orders.get(), nullptr, QStringLiteral("propertyview"), factory.get());
    view.resize(400, 500);
    view.show();
    view.showSeaMap(scene.get()->seaMap());
    // The top right corner at 5 E: west of the bottom left one.
    QTreeWidgetItem *degrees =
        childRow(view.list(), QStringLiteral("X1"), QStringLiteral("Degrees"));
    QVERIFY(degrees);
    view.list()->setCurrentItem(degrees);
    auto *spin = qobject_cast<QSpinBox *>(view.list()->currentEditor());
    QVERIFY(spin);
    // Setting the value in the spin box is enough to send the edit; no Return is needed. The left
    // edge lies at 10, so a right edge at 5 would turn the chart inside out.
    spin->setValue(5);
    // The refusal comes before any order is made, so the battle has nothing to run and the chart
    // needs no repair.
    QCOMPARE(scene.run(), 0);
    QCOMPARE(scene.get()->seaMap()->geometry(), proptest::chart);
    // One refusal in the log (the offscreen platform adds warnings of its own).
    QCOMPARE(env->environment.lines.filter(QStringLiteral("The map stays as it was")).size(), 1);
    // The row must go back to the right edge the chart really has, 12, and not keep the refused 5.
    QFUZZY(view.list()->row(QStringLiteral("X1"))->value().toDouble(), 12.0, 1e-12);
    screenshot(&view, QStringLiteral("propertyview-edit-chart.png"));
}

void TestMPropertyView::removedGroupIsLetGo()
{
    Scene scene(Mode::Game);
    // As a loaded Game battle: without the database group, a removed group is deleted.
    scene.get()->ships()->dropUnusedShips();
    MPropertyView view(scene.orders.get(), nullptr, QStringLiteral("propertyview"));
    view.showGroup(scene.group);
    QCOMPARE(view.list()->topLevelItemCount(), 2);
    // Registering hands the event over; the group is still there until scene.run carries it out.
    scene.orders->registerEvent(
        std::make_unique<MEventGroupRemove>(QStringLiteral("First"), scene.get(), scene.now()),
        false, false);
    QCOMPARE(scene.run(), 1);
    QVERIFY(!scene.get()->ships()->find(QStringLiteral("First")));
    // The group has been deleted by now, so the state must have dropped its pointer. If it kept
    // it, the refresh below would read a dead object.
    QCOMPARE(view.groupState()->object(), nullptr);
    QCOMPARE(view.list()->topLevelItemCount(), 0);
    // A refresh with no object to show is allowed and leaves the list empty.
    view.refresh();
    QCOMPARE(view.list()->topLevelItemCount(), 0);
}

// The generated main sets up the application object that widgets need before any test creates one.
QTEST_MAIN(TestMPropertyView)

#include "tst_mpropertyview.moc"

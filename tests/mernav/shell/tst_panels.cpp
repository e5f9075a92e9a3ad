// The ships tree and the property panel in the window, used as a user uses them:
// clicks in the tree, typing into the rows' editors, drags in the tree, keys. What the
// battle did is checked after saving and opening the scenario again, and in a film.

#include "mernav/map/mcanvasship.h"
#include "mernav/map/mcentral.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/panels/mgroupviewlist.h"
#include "mernav/panels/propertylist/propertylist.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/mmainwindowstate.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/ui/mscenariosave.h"

#include "testutils.h"
#include "userdriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>

using namespace userdriver;

namespace {

// Gives a moment on the drill's day in UTC, for comparison with the battle's clock. For example
// at(10, 5) is 10:05:00 on 20 May 1905.
QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(1905, 5, 20), QTime(h, m, s), Qt::UTC);
}

// Kinematic data keeps courses in radians while rows and files use degrees. Callers compare the
// result to within 1e-9, so the constant has to match the one that turned the degrees into
// radians.
double degrees(double radians)
{
    return radians * 180.0 / PI_APPROX;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one application, so each
// builds on what earlier ones left behind. Izumo is selected, turned and moved; that is saved; she
// is grouped with Azuma and saved again; a game starts from that file; its saved film is what the
// last slot looks at. Moving a slot, or running a later one by itself, takes away the state it
// starts from.
class TestPanels : public QObject
{
    Q_OBJECT

public:
    explicit TestPanels(const QString &home) : _home(home) {}

private slots:
    void initTestCase();
    void treeSelectsForMapAndProperties();
    void propertiesSetCourseAndPosition();
    void badEditsChangeNothing_data();
    void badEditsChangeNothing();
    void editsAreSavedAndReopened();
    void regroupingInTheTreeIsSaved();
    void deleteInEditReturnsAGroupToTheDatabase();
    void deleteInGameFreesTheMembers();
    void gameRenamesAGroupAndTheFilmShowsIt();
    void filmPanelsFollowTheClockAndEditNothing();

private:
    // The tree goes by one of two object names, so both are tried. It is looked up on each call
    // because opening a scenario or changing mode may replace it; null means neither is there,
    // which the waits for a new window rely on.
    QTreeWidget *tree() const
    {
        auto *list = window()->findChild<QTreeWidget *>(QStringLiteral("groupviewlist"));
        return list ? list
                    : window()->findChild<QTreeWidget *>(QStringLiteral("groupviewlistplay"));
    }
    PropertyList *properties() const
    {
        return window()->findChild<PropertyList *>(QStringLiteral("proplistview"));
    }
    // Inside the class this hides the function of the same name in userdriver; both ask the
    // battle's ships. Tests use a null result to show that a name is gone.
    BattleObject *object(const QString &name) const { return battle()->ships()->find(name); }
    QTreeWidgetItem *treeItem(const QString &name) const;
    // A click on the tree's row of that name, with the modifiers held.
    void clickInTree(const QString &name, Qt::KeyboardModifiers modifiers = {});
    // The names under a tree row, in order: "name[child,child]".
    QString treeText(QTreeWidgetItem *item) const;
    PropertyItem *row(const QString &key, const QString &child = QString()) const;
    // Clicks the row and returns the editor the list puts over its value.
    QWidget *openEditor(PropertyItem *item);
    // Types into a spin box row's editor and presses Return.
    void typeIntoSpinBox(PropertyItem *item, const QString &text);
    void openInEdit();
    QStringList errors() const;

    // The run's own program folder, where the edited drill is read back from disk.
    QString _home;
    // Log lines gathered since the last clear. A test that provokes a refusal has to clear them,
    // or errors() reports that refusal in a later check.
    QStringList _log;
    // Izumo's longitude (x) and latitude (y) in degrees after the edits, carried over to the test
    // that reopens the scenario.
    QPointF _izumoMoved;
};

void TestPanels::initTestCase()
{
    // Connected before the first events are processed, so that messages from the opening of the
    // window are kept too.
    QObject::connect(app(), &MApplication::logMessage, app(),
                     [this](const QString &line) { _log << line; });
    // No answer is queued yet, so the dialog hook replies Rejected. An answer queued before this
    // line would be used up here.
    QCoreApplication::processEvents(); // the selection dialog at start: cancelled
    window()->resize(1200, 860);
    window()->show();
    window()->activateWindow();
    // Key presses and shortcuts need an active window, so nothing is typed before this holds.
    QVERIFY(QTest::qWaitForWindowActive(window()));
    openInEdit();
}

void TestPanels::openInEdit()
{
    // The answer has to be in the queue before the action is triggered, since the hook takes the
    // first one in line when the dialog opens.
    user.dialogs << openScenario(QStringLiteral("_buttonEdit"), QStringLiteral("_editWidget"),
                                 QStringLiteral("drill.xml"));
    action(QStringLiteral("fileOpenAction"))->trigger();
    QTRY_VERIFY(app()->mode() == Edit && tree() && properties() && map() && map()->hasView());
    QCoreApplication::processEvents();
}

QStringList TestPanels::errors() const
{
    // A collision is the battle's report, not an error: Izumo, turned about in Edit,
    // meets her own follower.
    return errorsIn(_log, {QStringLiteral(" collides with ")});
}

// Walks the whole tree, rows under collapsed parents included, and returns the first whose first
// column matches. Null when there is none, which several tests check for.
QTreeWidgetItem *TestPanels::treeItem(const QString &name) const
{
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

// A failed check in a helper like this marks the test as failed but returns from the helper alone;
// the calling test runs on to its next check.
void TestPanels::clickInTree(const QString &name, Qt::KeyboardModifiers modifiers)
{
    QTreeWidgetItem *item = treeItem(name);
    QVERIFY2(item, qPrintable(name));
    // Scrolling comes first because the row's rectangle is in viewport coordinates and the click
    // must land on a visible row.
    tree()->scrollToItem(item);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers,
                      tree()->visualItemRect(item).center());
    QCoreApplication::processEvents(); // the posted selection request
}

// Works from the leaves up: a group holding Izumo and Azuma gives "Group1[Izumo,Azuma]". A row
// without children gives its bare name, so an empty group reads like a ship.
QString TestPanels::treeText(QTreeWidgetItem *item) const
{
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << treeText(item->child(i));
    return children.isEmpty() ? item->text(0)
                              : item->text(0) + QLatin1Char('[') + children.join(QLatin1Char(',')) +
                                    QLatin1Char(']');
}

// With a key alone this is the top row; with a child label it is that part of the value, as
// "Minutes" under "X". Null if either is missing. Callers ask again after an edit instead of
// keeping the pointer, so they read the row that is shown now.
PropertyItem *TestPanels::row(const QString &key, const QString &child) const
{
    PropertyItem *found = properties()->row(key);
    if (!found || child.isEmpty())
        return found;
    for (int i = 0; i < found->childCount(); ++i)
        if (auto *c = static_cast<PropertyItem *>(found->child(i)); c->property().label() == child)
            return c;
    return nullptr;
}

// Opens the editor as a user does, by clicking the value's row, and does not ask the list for one
// directly. The film test takes a null result as proof that the click opened nothing.
QWidget *TestPanels::openEditor(PropertyItem *item)
{
    if (!item)
        return nullptr;
    // A row under a collapsed parent has no rectangle to click, so every ancestor is opened first.
    for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    properties()->scrollToItem(item);
    QTest::mouseClick(properties()->viewport(), Qt::LeftButton, {},
                      properties()->visualItemRect(item).center());
    return properties()->currentEditor();
}

// The cast fails for a missing row, for no editor and for an editor of another kind, so all three
// stop here. Ctrl+A selects the old number so that the typed text replaces it, and Return commits
// it.
void TestPanels::typeIntoSpinBox(PropertyItem *item, const QString &text)
{
    auto *box = qobject_cast<QSpinBox *>(openEditor(item));
    QVERIFY(box);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void TestPanels::treeSelectsForMapAndProperties()
{
    // Nothing chosen: the chart's properties.
    QCOMPARE(row(QStringLiteral("N"))->value().toString(), QStringLiteral("Line ahead drill"));
    QVERIFY(row(QStringLiteral("X0")));
    clickInTree(QStringLiteral("Izumo"));
    BattleObject *izumo = object(QStringLiteral("Izumo"));
    QCOMPARE(uiState()->activeObject(), izumo);
    QVERIFY(map()->itemFor(izumo)->isActive());
    QCOMPARE(row(QStringLiteral("N"))->value().toString(), QStringLiteral("Izumo"));
    QVERIFY(row(QStringLiteral("TYPE")));
    // And back from the map: a click there moves the tree's mark.
    // A point of her picture where no ship of her line lies above her.
    const QPoint centre = map()->itemFor(object(QStringLiteral("Mikasa")))->pos().toPoint();
    // The search covers the 9 by 9 pixels around her centre and keeps the last point where she is
    // the topmost ship. If there is none, the click goes to the centre and the checks below fail.
    QPoint onMikasa = centre;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (const MCanvasShip *top = map()->shipAt(centre + QPoint(dx, dy));
                top && top->ship() == object(QStringLiteral("Mikasa")))
                onMikasa = centre + QPoint(dx, dy);
    QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, onMikasa);
    QCoreApplication::processEvents();
    QCOMPARE(uiState()->activeObject(), object(QStringLiteral("Mikasa")));
    // The current row and the selected rows are separate things in a tree widget, so both are
    // checked, and Izumo's old mark must be gone.
    QCOMPARE(tree()->currentItem(), treeItem(QStringLiteral("Mikasa")));
    QVERIFY(treeItem(QStringLiteral("Mikasa"))->isSelected());
    QVERIFY(!treeItem(QStringLiteral("Izumo"))->isSelected());
    QCOMPARE(row(QStringLiteral("N"))->value().toString(), QStringLiteral("Mikasa"));
    // Izumo is chosen again because the next tests edit the rows of the active object without
    // clicking her first.
    clickInTree(QStringLiteral("Izumo"));
    QCOMPARE(uiState()->activeObject(), izumo);
}

void TestPanels::propertiesSetCourseAndPosition()
{
    BattleObject *izumo = object(QStringLiteral("Izumo"));
    const MKinematicData before = izumo->state(battle()->currentTime());
    // The drill starts her heading west, so the 90 typed below turns her right about and cannot
    // pass by being the old value.
    QVERIFY(std::fabs(degrees(before.course) - 270.0) < 1e-9);
    typeIntoSpinBox(row(QStringLiteral("C"), QStringLiteral("Degrees")), QStringLiteral("90"));
    MKinematicData now = izumo->state(battle()->currentTime());
    QVERIFY2(std::fabs(degrees(now.course) - 90.0) < 1e-9, qPrintable(QString::number(now.course)));
    // Changing the course must leave the position alone; further down, moving her must likewise
    // leave the new course alone.
    QCOMPARE(now.x, before.x);
    // Four minutes of longitude further west: E 130 30' 48".
    typeIntoSpinBox(row(QStringLiteral("X"), QStringLiteral("Minutes")), QStringLiteral("30"));
    now = izumo->state(battle()->currentTime());
    // Only the minutes were typed, so degrees and seconds must survive: 130 + 30/60 + 48/3600 =
    // 130.513333.
    QVERIFY2(std::fabs(now.x - (130.0 + 30.0 / 60.0 + 48.0 / 3600.0)) < 1e-9,
             qPrintable(QString::number(now.x, 'f', 9)));
    QCOMPARE(now.y, before.y);
    QVERIFY(std::fabs(degrees(now.course) - 90.0) < 1e-9);
    _izumoMoved = QPointF(now.x, now.y);
    // The rows show what the ship now is.
    QCOMPARE(row(QStringLiteral("X"), QStringLiteral("Minutes"))->value().toInt(), 30);
    QCOMPARE(row(QStringLiteral("C"), QStringLiteral("Degrees"))->value().toInt(), 90);
    // And so does the map.
    const QPoint pixel = map()->view().toPixel(now.x, now.y);
    // The item's position is rounded to whole pixels, so a difference of one pixel is allowed.
    QVERIFY((map()->itemFor(izumo)->pos().toPoint() - pixel).manhattanLength() <= 1);
}

void TestPanels::badEditsChangeNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("typed");
    // Beyond the chart's edges (E 130 0' to 130 36', N 34 24' to 34 44').
    QTest::newRow("latitude off the chart") << "Y"
                                            << "Degrees"
                                            << "40";
    // 40 is a proper number of minutes, but with the 48 seconds kept it gives E 130 40' 48", past
    // the edge at 130 36'. The refusal thus has to come from the whole position, not from the one
    // field.
    QTest::newRow("longitude off the chart") << "X"
                                             << "Minutes"
                                             << "40";
    QTest::newRow("a course of 400 degrees") << "C"
                                             << "Degrees"
                                             << "400";
    // A spin box's validator does not take letters, so Return is pressed on the number that was
    // there.
    QTest::newRow("letters for minutes") << "X"
                                         << "Minutes"
                                         << "ab";
}

// Runs once for each data row on the same Izumo, so a row that did change her would also upset the
// rows after it.
void TestPanels::badEditsChangeNothing()
{
    QFETCH(QString, key);
    QFETCH(QString, child);
    QFETCH(QString, typed);
    BattleObject *izumo = object(QStringLiteral("Izumo"));
    QCOMPARE(uiState()->activeObject(), izumo);
    const MKinematicData before = izumo->state(battle()->currentTime());
    const int shown = row(key, child)->value().toInt();
    // Compared with its value before the typing and not with false, because the earlier edits have
    // not been saved yet.
    const bool modified = battle()->isModified();
    typeIntoSpinBox(row(key, child), typed);
    const MKinematicData after = izumo->state(battle()->currentTime());
    // QCOMPARE on doubles allows a relative difference of about 1e-12, far below any change these
    // edits could make.
    QCOMPARE(after.x, before.x);
    QCOMPARE(after.y, before.y);
    QCOMPARE(after.course, before.course);
    QCOMPARE(battle()->isModified(), modified);
    // The row shows the old value again.
    QTRY_COMPARE(row(key, child)->value().toInt(), shown);
    _log.clear(); // a refusal is said in the log; it is no error of the program
}

void TestPanels::editsAreSavedAndReopened()
{
    pressToolButton(QStringLiteral("file"), QStringLiteral("fileSaveAction"));
    QVERIFY(!battle()->isModified());
    const QByteArray events = testutils::readFile(_home + QStringLiteral("/data/drill/events.xml"));
    // The pattern includes the line break and the six spaces of indentation, so a change in how
    // the file is laid out breaks this search. It also demands that the player's state comes first
    // among her events. The local name hides the helper at() in this function.
    const int at =
        events.indexOf("<Object Name=\"Izumo\">\n      <Event Flags=\"Player\" Type=\"State\"");
    QVERIFY2(at >= 0, events.constData());
    // Cut at her closing tag, so that another ship's course or longitude cannot satisfy the
    // checks.
    const QByteArray state = events.mid(at, events.indexOf("</Object>", at) - at);
    QVERIFY2(state.contains("Course=\"90\"") && state.contains("X=\"E 130D 30M 48S\""),
             state.constData());

    // Opening again reads the scenario from disk, so Izumo has to be looked up anew in the battle
    // that results.
    openInEdit();
    BattleObject *izumo = object(QStringLiteral("Izumo"));
    const MKinematicData now = izumo->state(battle()->currentTime());
    QVERIFY(std::fabs(now.x - _izumoMoved.x()) < 1e-9 && std::fabs(now.y - _izumoMoved.y()) < 1e-9);
    QVERIFY(std::fabs(degrees(now.course) - 90.0) < 1e-6);
    QVERIFY((map()->itemFor(izumo)->pos().toPoint() - map()->view().toPixel(now.x, now.y))
                .manhattanLength() <= 1);
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

void TestPanels::regroupingInTheTreeIsSaved()
{
    // The plain click replaces the selection and the Ctrl clicks add to it, which leaves exactly
    // these three chosen.
    clickInTree(QStringLiteral("Izumo"));
    clickInTree(QStringLiteral("Azuma"), Qt::ControlModifier);
    clickInTree(QStringLiteral("Tokiwa"), Qt::ControlModifier);
    QCOMPARE(uiState()->selectedObjects().size(), std::size_t(3));
    // The Group shortcut, typed into the tree.
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    // A disabled action would ignore its shortcut, so this tells a wrong selection apart from a
    // lost key press.
    QVERIFY(action(QStringLiteral("shipsGroupAction"))->isEnabled());
    QTest::keyClick(tree(), Qt::Key_G, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QTRY_VERIFY(treeItem(QStringLiteral("Group1")));
    QCOMPARE(treeText(treeItem(QStringLiteral("Group1"))),
             QStringLiteral("Group1[Izumo,Azuma,Tokiwa]"));

    // Tokiwa dragged out of the group onto "All ships".
    clickInTree(QStringLiteral("Tokiwa"));
    // The model hands over ownership of the data, and the three events below hold bare pointers to
    // it, so it has to live until the drop is done.
    std::unique_ptr<QMimeData> data(
        tree()->model()->mimeData(tree()->selectionModel()->selectedIndexes()));
    QVERIFY(data);
    QCOMPARE(data->text(), QStringLiteral("Tokiwa\t"));
    QTreeWidgetItem *root = tree()->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("All ships"));
    tree()->scrollToItem(root);
    const QPoint onRoot = tree()->visualItemRect(root).center();
    QWidget *viewport = tree()->viewport();
    // A real drag runs an event loop of its own until the button is released, so the events are
    // sent by hand, in the order Qt delivers them: enter, move, drop. They go to the viewport, in
    // whose coordinates the point is given.
    QDragEnterEvent enter(onRoot, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(onRoot, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(QPointF(onRoot), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QCoreApplication::processEvents();
    QTRY_COMPARE(treeItem(QStringLiteral("Tokiwa"))->parent(), root);
    QCOMPARE(treeText(treeItem(QStringLiteral("Group1"))), QStringLiteral("Group1[Izumo,Azuma]"));
    // Kept as text and not as a tree item, because reopening may rebuild the tree. The text holds
    // names, nesting and order, so one comparison covers them all.
    const QString before = treeText(root);

    pressToolButton(QStringLiteral("file"), QStringLiteral("fileSaveAction"));
    openInEdit();
    QCOMPARE(treeText(tree()->topLevelItem(0)), before);
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

// In Edit, Delete takes a group out of the scenario: its ships go back to Ships Db.
void TestPanels::deleteInEditReturnsAGroupToTheDatabase()
{
    QTreeWidgetItem *root = tree()->topLevelItem(0);
    clickInTree(QStringLiteral("Group1"));
    QTest::keyClick(tree(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QTRY_VERIFY(!treeItem(QStringLiteral("Group1")));
    MShipGroup *database = battle()->ships()->unusedShips();
    // For each ship three places must agree: no row in the tree, an entry among the unused ships,
    // and no picture on the map. The name must still be found in the battle, since the ship itself
    // is not destroyed.
    for (const QString &ship : {QStringLiteral("Izumo"), QStringLiteral("Azuma")}) {
        QVERIFY(!treeItem(ship));
        QVERIFY2(database->collect(BattleObject::All).count(object(ship)), qPrintable(ship));
        QVERIFY(!map()->ships().count(object(ship)));
    }
    // The deleted group was the selection, so it must not stay behind there.
    QVERIFY(uiState()->selectedObjects().empty());
    // Delete on "All ships" removes nothing.
    const QString before = treeText(root);
    clickInTree(QStringLiteral("All ships"));
    QTest::keyClick(tree(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QCOMPARE(treeText(tree()->topLevelItem(0)), before);
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

// In a game the members of a deleted group stay where they are, at the top level.
void TestPanels::deleteInGameFreesTheMembers()
{
    // The dialog hook answers questions with Yes, so an offer to save would be accepted; the game
    // below needs the file as it was before the deletion.
    battle()->setModified(false); // the deletion above is not kept
    user.dialogs << startGame(QStringLiteral("Line ahead drill"));
    action(QStringLiteral("fileNewAction"))->trigger();
    QTRY_VERIFY(app()->mode() == Game && tree() && properties() && map() && map()->hasView());
    QTreeWidgetItem *root = tree()->topLevelItem(0);
    // Shows that the game starts from the saved grouping: the group is there, without Tokiwa, and
    // its deletion in Edit has left no trace.
    QCOMPARE(treeText(treeItem(QStringLiteral("Group1"))), QStringLiteral("Group1[Izumo,Azuma]"));
    clickInTree(QStringLiteral("Group1"));
    QTest::keyClick(tree(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QTRY_VERIFY(!treeItem(QStringLiteral("Group1")));
    QVERIFY(!object(QStringLiteral("Group1")));
    for (const QString &ship : {QStringLiteral("Izumo"), QStringLiteral("Azuma")}) {
        QCOMPARE(treeItem(ship)->parent(), root);
        // The cast is needed because QCOMPARE wants the same type on both sides.
        QCOMPARE(object(ship)->parent(), static_cast<BattleObject *>(battle()->ships()));
        // Here the ships stay on the map, unlike in Edit, where the same key takes them off it.
        QVERIFY(map()->ships().count(object(ship)));
    }
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

void TestPanels::gameRenamesAGroupAndTheFilmShowsIt()
{
    QCOMPARE(app()->mode(), Game);
    action(QStringLiteral("battleUltraFastAction"))->trigger();
    // The ticks are made by hand; the limit of 1000 ends the loop if the clock stops advancing,
    // and the comparison after it then fails.
    for (int i = 0; i < 1000 && battle()->currentTime() < at(10, 5); ++i)
        battle()->tick();
    QCOMPARE(battle()->currentTime(), at(10, 5));

    clickInTree(QStringLiteral("Russian Line"));
    QCOMPARE(row(QStringLiteral("N"))->value().toString(), QStringLiteral("Russian Line"));
    // A name in use is refused and the old one stays.
    auto *name = qobject_cast<QLineEdit *>(openEditor(row(QStringLiteral("N"))));
    QVERIFY(name);
    retype(name, QStringLiteral("Mikasa"));
    QTest::keyClick(name, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(object(QStringLiteral("Russian Line")));
    QTRY_COMPARE(row(QStringLiteral("N"))->value().toString(), QStringLiteral("Russian Line"));
    QVERIFY(std::any_of(_log.cbegin(), _log.cend(), [](const QString &line) {
        return line.contains(QLatin1String("New group name 'Mikasa' already used"));
    }));
    // The refusal just provoked would otherwise count as an error in the check at the end.
    _log.clear();

    // Return ended the first edit, so the editor is opened afresh and the old pointer is not used
    // again.
    name = qobject_cast<QLineEdit *>(openEditor(row(QStringLiteral("N"))));
    QVERIFY(name);
    retype(name, QStringLiteral("Baltic Line"));
    QTest::keyClick(name, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(object(QStringLiteral("Baltic Line")));
    QVERIFY(!object(QStringLiteral("Russian Line")));
    battle()->tick();
    QTRY_VERIFY(treeItem(QStringLiteral("Baltic Line")));
    QVERIFY(!treeItem(QStringLiteral("Russian Line")));
    // Plays five minutes past the rename at 10:05, so that the film has something to show on both
    // sides of it.
    for (int i = 0; i < 1000 && battle()->currentTime() < at(10, 10); ++i)
        battle()->tick();

    // Answers the save dialog that the tool button opens. The name typed becomes the folder read
    // below and the file "renamed.xml" picked for the film.
    user.dialogs << [](QDialog *dialog) {
        retype(dialog->findChild<QLineEdit *>(QStringLiteral("_fileName")),
               QStringLiteral("renamed"));
        click(dialog->findChild<QPushButton *>(QStringLiteral("buttonOk")));
        return dialog->result();
    };
    pressToolButton(QStringLiteral("file"), QStringLiteral("fileSaveAction"));
    const QByteArray events =
        testutils::readFile(app()->saveDir() + QStringLiteral("/renamed/events.xml"));
    QVERIFY2(events.contains("Baltic Line"), events.constData());

    // The film from the start: the old name until the rename, the new one after.
    user.dialogs << [](QDialog *dialog) {
        click(dialog->findChild<QAbstractButton *>(QStringLiteral("_buttonPlay")));
        auto *page = dialog->findChild<QWidget *>(QStringLiteral("_playOpenPage"));
        clickRow(page->findChild<MScenarioTable *>(), MScenarioTable::FileColumn,
                 QStringLiteral("renamed.xml"));
        // Starts the film at 10:00, five minutes before the rename, so the old name has to be
        // shown first.
        page->findChild<QDateTimeEdit *>(QStringLiteral("dtEdit"))->setDateTime(at(10, 0));
        click(dialog->findChild<QPushButton *>(QStringLiteral("_buttonOk")));
        return dialog->result();
    };
    action(QStringLiteral("fileOpenAction"))->trigger();
    QTRY_VERIFY(app()->mode() == Play && tree() && properties());
    QCOMPARE(battle()->currentTime(), at(10, 0));
    QVERIFY(treeItem(QStringLiteral("Russian Line")));
    // Stops at 10:04, a minute short of the rename. The next loop goes on to 10:06, a minute past
    // it, where the new name must have taken over.
    for (int i = 0; i < 1000 && battle()->currentTime() < at(10, 4); ++i)
        battle()->tick();
    QVERIFY(treeItem(QStringLiteral("Russian Line")));
    for (int i = 0; i < 1000 && battle()->currentTime() < at(10, 6); ++i)
        battle()->tick();
    QTRY_VERIFY(treeItem(QStringLiteral("Baltic Line")));
    QVERIFY(!treeItem(QStringLiteral("Russian Line")));
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

void TestPanels::filmPanelsFollowTheClockAndEditNothing()
{
    // Uses the film the test before left open, in which the group is already called Baltic Line.
    QCOMPARE(app()->mode(), Play);
    clickInTree(QStringLiteral("Mikasa"));
    BattleObject *mikasa = object(QStringLiteral("Mikasa"));
    QCOMPARE(uiState()->activeObject(), mikasa);
    const PropertyItem *x = row(QStringLiteral("X"));
    QVERIFY(x);
    const double shownBefore = x->value().toDouble();
    QCOMPARE(shownBefore, mikasa->state(battle()->currentTime()).x);
    for (int i = 0; i < 40; ++i) // two minutes, the clock paused between steps
        battle()->tick();
    // The row is fetched again on each try, since the panel may be refreshed after the last tick
    // and the earlier pointer may no longer be its row.
    QTRY_COMPARE(row(QStringLiteral("X"))->value().toDouble(),
                 mikasa->state(battle()->currentTime()).x);
    // Without this a ship that stood still would pass the comparison above even if the panel had
    // stopped following.
    QVERIFY(row(QStringLiteral("X"))->value().toDouble() != shownBefore);

    // Nothing opens an editor, not even the child rows.
    for (QTreeWidgetItemIterator it(properties()); *it; ++it) {
        auto *item = static_cast<PropertyItem *>(*it);
        QVERIFY2(!item->isEditable(), qPrintable(item->key()));
        QVERIFY2(!openEditor(item), qPrintable(item->key()));
    }
    // The tree neither drags nor drops.
    QVERIFY(!(treeItem(QStringLiteral("Mikasa"))->flags() & Qt::ItemIsDragEnabled));
    const QString before = treeText(tree()->topLevelItem(0));
    // The group's row is selected before Delete is pressed, so the key has something to act on and
    // the unchanged tree means that it was refused.
    clickInTree(QStringLiteral("Baltic Line"));
    QTest::keyClick(tree(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QCOMPARE(treeText(tree()->topLevelItem(0)), before);
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join(QLatin1Char('\n'))));
}

// The test object is made inside the callback because the application has to exist first; it is
// gone again before the application ends. Scenarios are saved to a temporary copy, so a run leaves
// the built ones untouched, and the test's result becomes the exit status.
int main(int argc, char **argv)
{
    return runInProgramFolder(argc, argv, [&](const QString &home) {
        TestPanels test(home);
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_panels.moc"

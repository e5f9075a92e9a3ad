// The ships tree: its rows, the selection both ways, regrouping by drag and drop, the
// open-on-hover timer, the clock held during a drag, and Delete.

#include "mernav/model/battleobserver.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/panels/mgroupview.h"
#include "mernav/panels/mgroupviewlist.h"
#include "mernav/record/meventgroup.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/mexception.h"

#include "mernav/map/mapfixture.h"
#include "testutils.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

using maptest::Mode;

namespace {

// Checks a ships tree widget against a small real battle: what the tree shows, and what the user's
// actions in it do to the battle. Each test builds its own Tree, which makes the battle, the
// observer, the state and the view, and joins them by the two signals the view follows. Tests then
// call the state directly, or hand made-up mouse, key and drag events to the list. What such
// events cause is partly posted, so settle() has to run before the battle and the rows are read
// back. Rows are compared as "name<parent" strings, where this text stands for the root row; the
// battle's own name for that group is "AllShips".
const QString root = QStringLiteral("All ships");

// Group1 {Mikasa, Asahi, Group2 {Fuji}}, Group3 {Shikishima}, Yashima at the top level;
// Hatsuse and Yakumo wait in the ships database (Edit keeps it, the others drop it as
// loading does).
struct Tree
{
    // The chart spans 129 to 131 in x and 33 to 34 in y, so its centre is (130.0, 33.5).
    // shipsDbDropPlacesShipsInGroup depends on that centre; change the rectangle and its numbers
    // change too.
    explicit Tree(Mode mode, int extraShips = 0) : battle(mode, QRectF(129.0, 33.0, 2.0, 1.0))
    {
        const QStringList names = {QStringLiteral("Mikasa"), QStringLiteral("Asahi"),
                                   QStringLiteral("Fuji"), QStringLiteral("Shikishima"),
                                   QStringLiteral("Yashima")};
        // Five separate positions, y from 33.2 for Mikasa to 33.4 for Yashima, all inside the
        // chart.
        for (int i = 0; i < names.size(); ++i)
            battle.place(names[i], 2, 129.5, 33.2 + 0.05 * i);
        // The extra ships stay at the top level and only make the tree longer than its window.
        // With 40 of them y ends at 33.59, still on the chart.
        for (int i = 0; i < extraShips; ++i)
            battle.place(QStringLiteral("Torpedo%1").arg(i), 2, 130.5, 33.2 + 0.01 * i);
        MShips *ships = battle.battle->ships();
        auto *group1 = new MShipGroup(QStringLiteral("Group1"));
        ships->insertChild(group1);
        // The ships already stand at the top level, so inserting one here moves it:
        // fillShowsPlacedObjectsOnly expects each ship in one row only, under its new parent.
        group1->insertChild(at(QStringLiteral("Mikasa")));
        group1->insertChild(at(QStringLiteral("Asahi")));
        auto *group2 = new MShipGroup(QStringLiteral("Group2"));
        group1->insertChild(group2);
        group2->insertChild(at(QStringLiteral("Fuji")));
        auto *group3 = new MShipGroup(QStringLiteral("Group3"));
        ships->insertChild(group3);
        group3->insertChild(at(QStringLiteral("Shikishima")));
        battle.stock(QStringLiteral("Hatsuse"), 2);
        battle.stock(QStringLiteral("Yakumo"), 2);
        if (mode != Mode::Edit)
            ships->dropUnusedShips();
        // Runs after the regrouping and the dropping, so that it works on the final set of ships.
        ships->reindex();

        // The observer is built on the battle, the state on the observer and the view on the
        // state, so this order is fixed.
        battle.orders = new BattleObserver(battle.battle.get());
        battle.uiState = new MUiState(battle.orders);
        ui = battle.uiState;
        if (mode == Mode::Play)
            view = std::make_unique<MGroupViewPlay>(ui, nullptr, QStringLiteral("group_view_play"));
        else
            view = std::make_unique<MGroupView>(ui, nullptr, QStringLiteral("group_view"));
        view->init();
        // As the window wires it.
        QObject::connect(ui, &MUiState::selectionChanged, view.get(),
                         &MGroupView::slotSelectionChanged);
        QObject::connect(battle.battle.get(), &Battle::battleInfoChanged, view.get(),
                         &MGroupView::battleInfoChanged);
        // A shown list of known size gives its rows real rectangles, which pointOf() needs. The
        // 500 pixels also matter to the scrolling test, which needs more rows than fit.
        view->resize(300, 500);
        view->show();
        // Delivers what building and showing the view has posted, so it does not mix with what a
        // test causes later.
        QCoreApplication::sendPostedEvents();
    }

    // Null when the battle has no object of that name; deleteKey reads this as "removed". Callers
    // that go on to use the object do not check, so a misspelt name crashes the test.
    BattleObject *at(const QString &name) const { return battle.battle->ships()->find(name); }
    MGroupViewList *list() const { return view->list(); }
    // The root row is fetched by its own accessor, since its text is not the name of a battle
    // object. Other rows are found by the name the row holds, so a row the battle has since
    // renamed is still found by its old name.
    QTreeWidgetItem *row(const QString &name) const
    {
        return name == root ? list()->rootItem() : list()->findItem(name);
    }
    // A point in viewport coordinates, as the events want it. The row is scrolled into view first,
    // because the rectangle depends on the scroll position; a point taken earlier goes stale if a
    // later call scrolls the list.
    QPoint pointOf(const QString &name) const
    {
        list()->scrollToItem(row(name));
        return list()->visualItemRect(row(name)).center();
    }
    // The parent row's text of every row, "name<parent", sorted.
    QStringList rows() const
    {
        QStringList result;
        // The iterator also visits rows inside closed folders, so the result does not depend on
        // what is open. The root has no parent and is left out.
        for (QTreeWidgetItemIterator it(list()); *it; ++it)
            if ((*it)->parent())
                result.append((*it)->text(0) + QLatin1Char('<') + (*it)->parent()->text(0));
        // Sorted so that tests compare which rows exist and under what parent, not their order in
        // the tree.
        result.sort();
        return result;
    }
    // Reads the state's selection, not the list's, so it shows what the tree's requests led to. A
    // selected group brings its members: clicking Group2 gives Fuji and Group2.
    QStringList selected() const
    {
        QStringList names;
        for (BattleObject *object : ui->selectedObjects())
            names.append(object->name());
        names.sort();
        return names;
    }
    // Runs what was posted: requests to the state, the orders they register, and what
    // those register in turn.
    void settle() const
    {
        // The number of rounds is fixed; a longer chain of posted events needs a higher limit. No
        // event loop runs here, so the tests do not wait for the 750 ms hover timer.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents();
    }

    // Goes to the viewport, where a Qt scroll area takes its mouse and drag events. The event is
    // handled before the call returns, so a test can read isAccepted() on the next line.
    template <class Event> void send(Event &event) const
    {
        QCoreApplication::sendEvent(list()->viewport(), &event);
    }

    // Members are destroyed in reverse order: the view goes first, while the state it was built on
    // still exists, then the battle, and last the environment that both ran in. Keep this order
    // when adding members.
    testutils::IsolatedEnvironment home;
    maptest::MapFixture battle;
    MUiState *ui = nullptr;
    std::unique_ptr<MGroupView> view;
};

// Records the selection requests the tree posts, and lets them through.
class SelectionSpy : public QObject
{
public:
    // Create the spy after the starting selection is made, so that it records only what the click
    // causes.
    explicit SelectionSpy(QObject *target) { target->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The filter sees every event sent to the state, so the type must be checked before the
        // cast.
        if (event->type() == MSelectionEvent::EventType) {
            auto *request = static_cast<MSelectionEvent *>(event);
            added.append(names(request->add));
            removed.append(names(request->remove));
        }
        // True would swallow the request; the state's selection would then stay as it was and the
        // test's final comparison would fail.
        return false;
    }
    // Sorted, so the text does not depend on the order of the container. Nothing to name gives "",
    // so a request that only adds still leaves one empty entry in the list of removals.
    static QString names(const BattleObjects &objects)
    {
        QStringList list;
        for (BattleObject *object : objects)
            list.append(object->name());
        list.sort();
        return list.join(QLatin1Char(','));
    }
    QStringList added;
    QStringList removed;
};

// Skipping empty parts makes "" an empty list rather than a list with one empty name, which would
// then be looked up in the battle.
QStringList split(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs the private slots one by one, and before a test it calls the slot of the same name
// with "_data" to fill the table. The test body then runs once for each row of the table.
class TestMGroupView : public QObject
{
    Q_OBJECT

private slots:
    void fillShowsPlacedObjectsOnly_data();
    void fillShowsPlacedObjectsOnly();
    void selectionColoursRows();
    void dragTextListsSelectedRowsInOrder();
    void sideChangeRedrawsShipIcon();
    void treeSelectionPostsDifferences_data();
    void treeSelectionPostsDifferences();
    void canAccept_data();
    void canAccept();
    void staleTargetRowIsInternalError();
    void dropRegroups_data();
    void dropRegroups();
    void dragHoldsTheClock_data();
    void dragHoldsTheClock();
    void hoverOpensClosedGroup();
    void syncKeepsOpenFoldersAndRows_data();
    void syncKeepsOpenFoldersAndRows();
    void shipsDbDropPlacesShipsInGroup_data();
    void shipsDbDropPlacesShipsInGroup();
    void deleteKey_data();
    void deleteKey();
};

// One flag covers both directions: whether ships can be dragged out of the tree and whether the
// tree takes drops. Only the film's tree refuses, and it has a list name of its own.
void TestMGroupView::fillShowsPlacedObjectsOnly_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<bool>("movable");
    QTest::newRow("edit") << Mode::Edit << QStringLiteral("groupviewlist") << true;
    QTest::newRow("game") << Mode::Game << QStringLiteral("groupviewlist") << true;
    QTest::newRow("film") << Mode::Play << QStringLiteral("groupviewlistplay") << false;
}

// The database group and its ships are never rows; groups are open folders, ships
// carry their 16 x 16 picture.
void TestMGroupView::fillShowsPlacedObjectsOnly()
{
    QFETCH(Mode, mode);
    QFETCH(QString, listName);
    QFETCH(bool, movable);
    Tree t(mode);
    QCOMPARE(t.view->windowTitle(), QStringLiteral("Ships tree"));
    QCOMPARE(t.list()->objectName(), listName);
    // The root is the single top-level item; everything else hangs below it, which is why rows()
    // can skip items without a parent.
    QCOMPARE(t.list()->topLevelItemCount(), 1);
    QCOMPARE(t.list()->rootItem()->text(0), root);
    const QStringList expected = {
        QStringLiteral("Asahi<Group1"),      QStringLiteral("Fuji<Group2"),
        QStringLiteral("Group1<All ships"),  QStringLiteral("Group2<Group1"),
        QStringLiteral("Group3<All ships"),  QStringLiteral("Mikasa<Group1"),
        QStringLiteral("Shikishima<Group3"), QStringLiteral("Yashima<All ships")};
    // The whole list is compared, so a surplus row fails as well. That matters in Edit mode, where
    // Hatsuse and Yakumo are still in the database and must not appear.
    QCOMPARE(t.rows(), expected);
    for (const QString &group :
         {root, QStringLiteral("Group1"), QStringLiteral("Group2"), QStringLiteral("Group3")})
        QVERIFY2(t.row(group)->isExpanded(), qPrintable(group));
    const QPixmap picture = t.row(QStringLiteral("Fuji"))->icon(0).pixmap(QSize(16, 16));
    QVERIFY(!picture.isNull());
    // QIcon may return a smaller pixmap than the one asked for, so being non-null does not yet
    // prove the size.
    QCOMPARE(picture.size(), QSize(16, 16));
    // The cast is needed because QCOMPARE wants both sides of the same type, and the masked flags
    // are not a bool.
    QCOMPARE(bool(t.row(QStringLiteral("Fuji"))->flags() & Qt::ItemIsDragEnabled), movable);
    QCOMPARE(t.list()->viewport()->acceptDrops(), movable);
    QMimeData data;
    data.setText(QStringLiteral("Yashima\t"));
    QDragEnterEvent enter(t.pointOf(QStringLiteral("Group3")), Qt::MoveAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    t.send(enter);
    QCOMPARE(enter.isAccepted(), movable);
}

// Green marks the active object, cyan the others that are selected, white the rest. The state is
// called directly and its signal reaches the view within the call, so no settle() is needed before
// looking at the rows.
void TestMGroupView::selectionColoursRows()
{
    Tree t(Mode::Game);
    t.ui->setActiveObject(t.at(QStringLiteral("Group2")));
    const auto colour = [&](const QString &name) { return t.row(name)->background(0).color(); };
    QCOMPARE(t.list()->currentItem(), t.row(QStringLiteral("Group2")));
    QCOMPARE(colour(QStringLiteral("Group2")), QColor(Qt::green));
    // Only Group2 was made active; Fuji is coloured because it is a member of that group.
    QCOMPARE(colour(QStringLiteral("Fuji")), QColor(Qt::cyan));
    QCOMPARE(colour(QStringLiteral("Mikasa")), QColor(Qt::white));
    QCOMPARE(t.row(QStringLiteral("Fuji"))->foreground(0).color(), QColor(Qt::black));
    QVERIFY(t.row(QStringLiteral("Fuji"))->isSelected());
    QVERIFY(!t.row(QStringLiteral("Mikasa"))->isSelected());

    t.ui->setActiveObject(t.at(QStringLiteral("Mikasa")));
    // Making another object active keeps the earlier selection: Group2 turns from green to cyan,
    // not to white.
    QCOMPARE(colour(QStringLiteral("Group2")), QColor(Qt::cyan));
    QCOMPARE(colour(QStringLiteral("Mikasa")), QColor(Qt::green));

    // A picture is saved only when the variable names a folder. The result of save() is not
    // checked, so a folder that cannot be written does not fail the test.
    const QString shots = qEnvironmentVariable("MERNAV_SCREENSHOTS");
    if (!shots.isEmpty())
        t.view->grab().save(shots + QStringLiteral("/groupview.png"));

    // With nothing selected there is no active object either, so the list must lose its current
    // row along with the colours.
    t.ui->setSelectedObjects({}, false);
    QVERIFY(t.list()->selectedItems().isEmpty());
    QCOMPARE(t.list()->currentItem(), nullptr);
    for (const QString &name : {QStringLiteral("Group2"), QStringLiteral("Mikasa")})
        QCOMPARE(colour(name), QColor(Qt::white));
}

// Rows in the order the tree shows them, not the order they were selected in.
void TestMGroupView::dragTextListsSelectedRowsInOrder()
{
    Tree t(Mode::Edit);
    t.ui->setSelectedObjects({t.at(QStringLiteral("Group2"))}, false);
    t.ui->addSelectedObjects({t.at(QStringLiteral("Shikishima"))}, false);
    t.ui->addSelectedObjects({t.at(QStringLiteral("Mikasa"))}, false);
    // Selected as Group2, Shikishima, Mikasa, but listed from the top of the tree down. Each name
    // ends in a tab, the last one too, which is the form the drop tests feed back in. Fuji is not
    // listed, though its group is.
    QCOMPARE(t.list()->dragText(), QStringLiteral("Mikasa\tGroup2\tShikishima\t"));
}

// A ship's picture shows its side: a side change redraws it at the next sync.
void TestMGroupView::sideChangeRedrawsShipIcon()
{
    Tree t(Mode::Edit);
    MGroupViewListItem *row = t.list()->findItem(QStringLiteral("Yashima"));
    const QImage before = row->icon(0).pixmap(16, 16).toImage();
    const int key = row->iconKey();
    // Changes the battle object only; the row keeps its old picture until the view is told.
    t.at(QStringLiteral("Yashima"))->setSide(1);
    BattleInfo info;
    info.changes = BattleInfo::EventsExecuted;
    // The view's slot is called by hand so that the test can choose the kind of change. A notice
    // that events were executed leaves the picture alone; the notice about states below redraws
    // it.
    t.view->battleInfoChanged(info);
    QCOMPARE(row->iconKey(), key);
    info.changes = BattleInfo::States;
    t.view->battleInfoChanged(info);
    // The row must be updated in place, not replaced. Checking this first also matters to the
    // lines below, which go on using the old pointer.
    QCOMPARE(t.list()->findItem(QStringLiteral("Yashima")), row);
    QCOMPARE(row->iconKey(), 1);
    // Compared as images, since QPixmap has no comparison of contents.
    QVERIFY(row->icon(0).pixmap(16, 16).toImage() != before);
}

// In the two lists an empty list means that no request was posted, while a list holding "" means
// one request with nothing on that side. For "click keeps one", Mikasa and Yashima are selected, a
// plain click on Yashima adds "" and removes "Mikasa", and Yashima remains.
void TestMGroupView::treeSelectionPostsDifferences_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("before"); // the state's selection, the first one active
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QStringList>("added"); // one entry per request
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("after");
    const Mode g = Mode::Game;
    QTest::newRow("ctrl adds one")
        << g << "Mikasa"
        << "Yashima" << true << QStringList{"Yashima"} << QStringList{""} << "Mikasa,Yashima";
    QTest::newRow("click keeps one")
        << g << "Mikasa,Yashima"
        << "Yashima" << false << QStringList{""} << QStringList{"Mikasa"} << "Yashima";
    QTest::newRow("ctrl removes one")
        << g << "Mikasa,Yashima"
        << "Mikasa" << true << QStringList{""} << QStringList{"Mikasa"} << "Yashima";
    // The request names the group alone; Fuji shows up only in the final selection, so the state
    // adds the members and not the tree.
    QTest::newRow("group from nothing")
        << g << ""
        << "Group2" << false << QStringList{"Group2"} << QStringList{""} << "Fuji,Group2";
    QTest::newRow("same again") << g << "Yashima"
                                << "Yashima" << false << QStringList{} << QStringList{}
                                << "Yashima";
    QTest::newRow("film selects") << Mode::Play << "Mikasa"
                                  << "Group3" << true << QStringList{"Group3"} << QStringList{""}
                                  << "Group3,Mikasa,Shikishima";
}

// Only what differs from the state's selection travels, as one request.
void TestMGroupView::treeSelectionPostsDifferences()
{
    QFETCH(Mode, mode);
    QFETCH(QString, before);
    QFETCH(QString, click);
    QFETCH(bool, control);
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    QFETCH(QString, after);
    Tree t(mode);
    const QStringList initial = split(before);
    // An empty start leaves the state untouched; first() must not be called on an empty list.
    if (!initial.isEmpty()) {
        BattleObjects objects;
        for (const QString &name : initial)
            objects.insert(t.at(name));
        t.ui->setSelectedObjects(objects, false);
        t.ui->setActiveObject(t.at(initial.first()));
    }
    SelectionSpy spy(t.ui);
    QTest::mouseClick(t.list()->viewport(), Qt::LeftButton,
                      control ? Qt::ControlModifier : Qt::NoModifier, t.pointOf(click));
    // The click only posts its request, so neither the spy nor the selection has anything to show
    // before this.
    t.settle();
    // Comparing whole lists checks the number of requests too: two requests with the right names
    // between them would fail.
    QCOMPARE(spy.added, added);
    QCOMPARE(spy.removed, removed);
    QCOMPARE(t.selected(), split(after));
}

// The text has the form dragText() gives. One name that cannot go refuses the whole drag, as in
// "Yashima, Varyag", and so does mixing database ships with placed ones. A group may not go into
// itself or anything below it: Fuji sits in Group2, which is in Group1, so Group1 is refused
// there. A ship as target is otherwise allowed.
void TestMGroupView::canAccept_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target"); // empty: over no row
    QTest::addColumn<bool>("accepted");
    const Mode g = Mode::Game;
    QTest::newRow("group into its sub-group") << g << "Group1\t"
                                              << "Group2" << false;
    QTest::newRow("group into its member ship") << g << "Group1\t"
                                                << "Fuji" << false;
    QTest::newRow("group onto itself") << g << "Group2\t"
                                       << "Group2" << false;
    QTest::newRow("group onto root") << g << "Group1\t" << root << true;
    QTest::newRow("sub-group to another group") << g << "Group2\t"
                                                << "Group3" << true;
    QTest::newRow("ships into a group") << g << "Yashima\tFuji\t"
                                        << "Group3" << true;
    QTest::newRow("ship onto a ship") << g << "Yashima\t"
                                      << "Mikasa" << true;
    QTest::newRow("one unknown name") << g << "Yashima\tVaryag\t"
                                      << "Group3" << false;
    // This is the battle's name for its top-level group, not the text of the root row.
    QTest::newRow("top-level group") << g << "AllShips\t"
                                     << "Group3" << false;
    QTest::newRow("no row") << g << "Yashima\t"
                            << "" << false;
    QTest::newRow("empty text") << g << ""
                                << "Group3" << false;
    QTest::newRow("database ships in edit") << Mode::Edit << "Hatsuse\tYakumo\t"
                                            << "Group3" << true;
    QTest::newRow("database and placed") << Mode::Edit << "Hatsuse\tYashima\t"
                                         << "Group3" << false;
    QTest::newRow("database group") << Mode::Edit << "ShipsDb\t" << root << false;
    // Outside Edit mode Tree has dropped the unused ships, so the name Hatsuse is as unknown here
    // as Varyag is above.
    QTest::newRow("database ships in game") << g << "Hatsuse\t" << root << false;
}

void TestMGroupView::canAccept()
{
    QFETCH(Mode, mode);
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(bool, accepted);
    Tree t(mode);
    QMimeData data;
    data.setText(text);
    // Asked directly, with no drag under way, so the answer rests on the text and the row alone. A
    // null row stands for the pointer being over none.
    QCOMPARE(t.list()->canAccept(&data, target.isEmpty() ? nullptr : t.row(target)), accepted);
}

// A row whose object went without a sync (the battle renamed it) cannot be a target.
void TestMGroupView::staleTargetRowIsInternalError()
{
    Tree t(Mode::Game);
    // Renamed straight in the battle, without an event or a notice, so the tree has had no chance
    // to sync and its row is still called Group3.
    t.at(QStringLiteral("Group3"))->setName(QStringLiteral("Squadron"));
    QMimeData data;
    data.setText(QStringLiteral("Yashima\t"));
    try {
        t.list()->canAccept(&data, t.row(QStringLiteral("Group3")));
        // Reached only if the call returns normally. QFAIL leaves the function, so the events
        // below are then not sent.
        QFAIL("no exception");
    } catch (const MInternalException &error) {
        QCOMPARE(error.text(),
                 QStringLiteral("Object 'Group3' specified as target, but not found in battle "
                                "objects"));
    }
    // Dragged over that row, the list refuses and says why, nothing escapes.
    const QPoint at = t.pointOf(QStringLiteral("Group3"));
    // Called from an event handler, the same error must stay inside the list, because Qt does not
    // support exceptions passing through its event delivery. It ends up in the log instead.
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(drop);
    QVERIFY(!drop.isAccepted());
    QVERIFY(t.home.environment.logContains(QStringLiteral("specified as target")));
}

// For a refused drop the list names the parents as they were, so the same checks prove that
// nothing moved. A ship as target stands for its group: Yashima dropped on Fuji ends in Group2. A
// moved group takes its members along.
void TestMGroupView::dropRegroups_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("moved"); // "name<parent" afterwards
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ship into group") << "Yashima\t"
                                     << "Group3" << QStringList{"Yashima<Group3"} << true;
    QTest::newRow("ship onto a ship") << "Yashima\t"
                                      << "Fuji" << QStringList{"Yashima<Group2"} << true;
    QTest::newRow("group onto root")
        << "Group2\t" << root << QStringList{"Group2<All ships", "Fuji<Group2"} << true;
    QTest::newRow("two into a group")
        << "Mikasa\tYashima\t"
        << "Group3" << QStringList{"Mikasa<Group3", "Yashima<Group3"} << true;
    QTest::newRow("group into its member")
        << "Group1\t"
        << "Group2" << QStringList{"Group1<All ships", "Group2<Group1"} << false;
}

// Enter, move, drop on a row: the state regroups and the tree follows the battle.
void TestMGroupView::dropRegroups()
{
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(QStringList, moved);
    QFETCH(bool, accepted);
    Tree t(Mode::Edit);
    QMimeData data;
    data.setText(text);
    const QPoint at = t.pointOf(target);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(enter);
    // Entering is accepted even for the row of the table that must fail; whether the target fits
    // is decided by the move and the drop. Without an accepted enter, Qt would not pass on the
    // events that follow.
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(move);
    QCOMPARE(move.isAccepted(), accepted);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(drop);
    QCOMPARE(drop.isAccepted(), accepted);
    t.settle();
    // A refused drop must not even mark the battle as modified. This also relies on Tree leaving
    // it unmodified after building it.
    QCOMPARE(t.battle.battle->isModified(), accepted);
    const QStringList rows = t.rows();
    for (const QString &expected : moved) {
        QVERIFY2(rows.contains(expected), qPrintable(rows.join(QLatin1Char(' '))));
        // "Yashima<Group3" is cut into Yashima and Group3, so the move is checked twice: once in
        // the tree's rows and once in the battle itself.
        const QString name = expected.section(QLatin1Char('<'), 0, 0);
        const QString parent = expected.section(QLatin1Char('<'), 1);
        // The root row's text is not a battle name, so the battle's own name is put in its place.
        QCOMPARE(t.at(name)->parent()->name(),
                 parent == root ? t.battle.battle->ships()->name() : parent);
    }
}

// Run states are carried as int, the type they are compared in below.
void TestMGroupView::dragHoldsTheClock_data()
{
    QTest::addColumn<int>("runState");
    QTest::addColumn<bool>("drop");
    QTest::newRow("running, drop") << int(BattleInfo::Running) << true;
    QTest::newRow("running, leave") << int(BattleInfo::Running) << false;
    QTest::newRow("paused, drop") << int(BattleInfo::Paused) << true;
    QTest::newRow("paused, leave") << int(BattleInfo::Paused) << false;
}

// A running clock stands while a drag is over the tree and runs again after; a clock
// already paused stays so. Leaving gives the current row back.
void TestMGroupView::dragHoldsTheClock()
{
    QFETCH(int, runState);
    QFETCH(bool, drop);
    Tree t(Mode::Game);
    Battle *battle = t.battle.battle.get();
    // The clock is started in both cases, so the paused case is a battle that ran and was then
    // stopped by the user's own command.
    battle->slotPlay();
    if (runState == BattleInfo::Paused)
        battle->slotPause();
    // Gives the drag a current row to hand back, different from the one it passes over.
    t.list()->setCurrentItem(t.row(QStringLiteral("Asahi")));
    QMimeData data;
    data.setText(QStringLiteral("Yashima\t"));
    const QPoint at = t.pointOf(QStringLiteral("Group3"));
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(enter);
    // Holds for both starting states; which one it was shows only at the end of the drag.
    QCOMPARE(battle->info().runState, int(BattleInfo::Paused));
    QVERIFY(t.list()->isDragging());
    QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(move);
    // While the drag is over the list, the row under the pointer becomes the current one.
    QCOMPARE(t.list()->currentItem(), t.row(QStringLiteral("Group3")));
    if (drop) {
        QDropEvent event(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        t.send(event);
        QVERIFY(event.isAccepted());
    } else {
        QDragLeaveEvent event;
        t.send(event);
        QCOMPARE(t.list()->currentItem(), t.row(QStringLiteral("Asahi")));
    }
    QVERIFY(!t.list()->isDragging());
    // Running goes to Paused and back to Running; Paused stays Paused throughout. It is read
    // without settle(), so the clock must be back by the time the drop or leave has been handled.
    QCOMPARE(battle->info().runState, runState);
    QVERIFY(!t.list()->openTimer()->isActive());
    // Stops the clock before the Tree and its battle are destroyed.
    battle->slotPause();
}

void TestMGroupView::hoverOpensClosedGroup()
{
    Tree t(Mode::Edit);
    QTreeWidgetItem *group = t.row(QStringLiteral("Group3"));
    // The tree opens its folders when filled, so the group has to be closed for the test to have
    // something to open.
    group->setExpanded(false);
    QMimeData data;
    data.setText(QStringLiteral("Yashima\t"));
    // Both points are taken after the group is closed, since closing it can shift the rows below.
    const QPoint over = t.pointOf(QStringLiteral("Group3"));
    const QPoint ship = t.pointOf(QStringLiteral("Yashima"));
    QDragEnterEvent enter(ship, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(enter);
    // Over its own row the ship cannot go: the timer waits for somewhere it can.
    QVERIFY(enter.isAccepted());
    // An accepted enter does not start the timer, and neither does a move over a row that cannot
    // take the drop.
    QDragMoveEvent onItself(ship, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(onItself);
    QVERIFY(!onItself.isAccepted());
    QVERIFY(!t.list()->openTimer()->isActive());
    QDragMoveEvent move(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(move);
    QVERIFY(move.isAccepted());
    QCOMPARE(t.list()->openTarget(), group);
    QVERIFY(t.list()->openTimer()->isActive());
    QCOMPARE(t.list()->openTimer()->interval(), 750);
    QVERIFY(t.list()->openTimer()->isSingleShot());
    // The move only starts the wait; the folder must not open at once.
    QVERIFY(!group->isExpanded());
    // What the timeout runs.
    t.list()->openFolder();
    QVERIFY(group->isExpanded());
    QDragLeaveEvent leave;
    t.send(leave);
    QVERIFY(!t.list()->openTimer()->isActive());
}

// The words in the first column choose the event in the test body, where anything but "rename" and
// "regroup" means removal. Fuji goes to the top level when Group2 is removed, not up into Group1.
void TestMGroupView::syncKeepsOpenFoldersAndRows_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("gone");
    QTest::newRow("rename a group") << "rename" << QStringList{"Squadron<Group1", "Fuji<Squadron"}
                                    << QStringList{"Group2<Group1", "Fuji<Group2"};
    QTest::newRow("regroup a ship")
        << "regroup" << QStringList{"Yashima<Group1"} << QStringList{"Yashima<All ships"};
    QTest::newRow("remove a group")
        << "remove" << QStringList{"Fuji<All ships"} << QStringList{"Group2<Group1", "Fuji<Group2"};
}

// Battle events, then the notice: rows of untouched objects stay the same rows, a closed
// folder stays closed, an open one open, and the list does not scroll.
void TestMGroupView::syncKeepsOpenFoldersAndRows()
{
    QFETCH(QString, change);
    QFETCH(QStringList, present);
    QFETCH(QStringList, gone);
    Tree t(Mode::Game, 40);
    // The folder that none of the events touches is closed here, so a rebuilt tree would give
    // itself away by opening it again.
    t.row(QStringLiteral("Group3"))->setExpanded(false);
    QTreeWidgetItem *mikasa = t.row(QStringLiteral("Mikasa"));
    QTreeWidgetItem *shikishima = t.row(QStringLiteral("Shikishima"));
    QScrollBar *bar = t.list()->verticalScrollBar();
    // A scroll bar cuts values down to its maximum; in a list that fits its window the 2 set below
    // would become 0. The extra ships make 49 rows with the root.
    QVERIFY(bar->maximum() > 2);
    bar->setValue(2);

    Battle *battle = t.battle.battle.get();
    const QDateTime now = battle->currentTime();
    // The changes go through the observer as events, dated with the battle's current time, so the
    // tree learns of them as it would in play.
    if (change == QLatin1String("rename"))
        t.battle.orders->registerEvent(
            std::make_unique<MEventGroupRename>(QStringLiteral("Group2"),
                                                QStringLiteral("Squadron"), battle, now),
            false, false);
    else if (change == QLatin1String("regroup"))
        t.battle.orders->registerEvent(std::make_unique<MEventGroupAdd>(QStringLiteral("Yashima"),
                                                                        QStringLiteral("Group1"),
                                                                        battle, now),
                                       false, false);
    else
        t.battle.orders->registerEvent(
            std::make_unique<MEventGroupRemove>(QStringLiteral("Group2"), battle, now), false,
            false);
    t.settle();

    const QStringList rows = t.rows();
    for (const QString &row : present)
        QVERIFY2(rows.contains(row), qPrintable(row));
    for (const QString &row : gone)
        QVERIFY2(!rows.contains(row), qPrintable(row));
    // Comparing pointers shows that these are the very same items, not new ones with the same
    // text. Only row() is used up to the last check, since pointOf() would scroll the list.
    QCOMPARE(t.row(QStringLiteral("Mikasa")), mikasa);
    QCOMPARE(t.row(QStringLiteral("Shikishima")), shikishima);
    QVERIFY(!t.row(QStringLiteral("Group3"))->isExpanded());
    QVERIFY(t.row(QStringLiteral("Group1"))->isExpanded());
    QCOMPARE(bar->value(), 2);
}

// The first column names a row, the second the battle's group that must receive the ships: a ship
// stands for the group it is in, and the root for "AllShips".
void TestMGroupView::shipsDbDropPlacesShipsInGroup_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("group");
    QTest::newRow("onto a group") << "Group3"
                                  << "Group3";
    QTest::newRow("onto a ship") << "Fuji"
                                 << "Group2";
    QTest::newRow("onto the root") << root << "AllShips";
}

// Names dragged from "Ships Db": the ships leave the database, stand at the chart's
// centre 0.2 nm apart, and end in the target's group, in the battle and in the tree.
void TestMGroupView::shipsDbDropPlacesShipsInGroup()
{
    QFETCH(QString, target);
    QFETCH(QString, group);
    Tree t(Mode::Edit);
    QMimeData data;
    data.setText(QStringLiteral("Hatsuse\tYakumo\t"));
    const QPoint at = t.pointOf(target);
    // A copy, where the regrouping tests send a move.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    t.send(drop);
    QVERIFY(drop.isAccepted());
    t.settle();

    Battle *battle = t.battle.battle.get();
    MShips *ships = battle->ships();
    // Being found in a group is not enough: the ships must also have left the database.
    QVERIFY(!ships->unusedShips()->find(QStringLiteral("Hatsuse")));
    QVERIFY(!ships->unusedShips()->find(QStringLiteral("Yakumo")));
    const QString parentRow = group == QLatin1String("AllShips") ? root : group;
    const QStringList rows = t.rows();
    for (const QString &name : {QStringLiteral("Hatsuse"), QStringLiteral("Yakumo")}) {
        QCOMPARE(t.at(name)->parent()->name(), group);
        QVERIFY2(rows.contains(name + QLatin1Char('<') + parentRow), qPrintable(name));
    }
    const MKinematicData first = t.at(QStringLiteral("Hatsuse"))->state(battle->currentTime());
    const MKinematicData second = t.at(QStringLiteral("Yakumo"))->state(battle->currentTime());
    // The centre of Tree's chart: 129 + 2 / 2 = 130.0 and 33 + 1 / 2 = 33.5.
    QVERIFY(testutils::fuzzyEqual(first.x, 130.0, 1e-9));
    QVERIFY(testutils::fuzzyEqual(first.y, 33.5, 1e-9));
    QVERIFY(testutils::fuzzyEqual(second.x, 130.0, 1e-9));
    // The difference in y is in degrees; times 60 it is in minutes, and the factor for latitude 0
    // turns those into miles, so 0.2 nm is about 0.0033 degrees. The sign counts: Yakumo, second
    // in the text, has the smaller y.
    QVERIFY(testutils::fuzzyEqual((first.y - second.y) * 60.0 * milesPerMinuteOfLongitude(0.0), 0.2,
                                  1e-9));
}

// An empty last column means that the log is not looked at. Only the ship's case must explain
// itself there.
void TestMGroupView::deleteKey_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("logged");
    QTest::newRow("group") << Mode::Game << "Group2" << true << "";
    QTest::newRow("root") << Mode::Edit << root << false << "";
    QTest::newRow("ship") << Mode::Game << "Fuji" << false << "Only a group can be removed";
    QTest::newRow("film") << Mode::Play << "Group2" << false << "";
}

// Delete removes the current group (its ships go to the top level); the root, a
// ship and the film's tree remove nothing.
void TestMGroupView::deleteKey()
{
    QFETCH(Mode, mode);
    QFETCH(QString, current);
    QFETCH(bool, removed);
    QFETCH(QString, logged);
    Tree t(mode);
    const QStringList before = t.rows();
    t.list()->setCurrentItem(t.row(current));
    // Makes sure the key press below acts on the intended row; otherwise the cases that remove
    // nothing could pass for the wrong reason.
    QCOMPARE(t.list()->currentItem(), t.row(current));
    t.list()->setFocus();
    // Keys go to the list itself, while the mouse and drag events go to its viewport.
    QTest::keyClick(t.list(), Qt::Key_Delete);
    t.settle();
    // Group2 is the group to look for in every case, since it is the only one the table ever
    // removes.
    QCOMPARE(t.at(QStringLiteral("Group2")) == nullptr, removed);
    if (removed) {
        QVERIFY(t.rows().contains(QStringLiteral("Fuji<All ships")));
        QVERIFY(!t.rows().contains(QStringLiteral("Group2<Group1")));
    } else {
        QCOMPARE(t.rows(), before);
    }
    if (!logged.isEmpty())
        QVERIFY(t.home.environment.logContains(logged));
}

// QTEST_MAIN creates the QApplication that widgets need. The test class is declared in a source
// file, so the moc output has to be included at its end.
QTEST_MAIN(TestMGroupView)
#include "tst_mgroupview.moc"

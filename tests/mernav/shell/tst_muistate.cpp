// The selection, the active object and the grouping commands of one window state.

#include "mernav/ai/maichasing.h"
#include "mernav/ai/mais.h"
#include "mernav/model/battleobserver.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/record/meventgroup.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/mexception.h"

#include "mernav/ai/aitest.h"
#include "testutils.h"

#include <QCoreApplication>
#include <QTest>

namespace {
// A Game battle of five ships: Mikasa and Asahi in "Group1", Fuji in "Group2" inside
// Group1, Shikishima and Yashima at the top level; all steaming north in line.
struct Scene
{
    // edit: as the Edit battle, whose ships database stays.
    explicit Scene(bool edit = false)
    {
        // Set before any ship is placed. With it on, a removed group is kept among the unused
        // ships; with it off, it can no longer be found by name.
        battle->keepsDatabase = edit;
        const QStringList names = {QStringLiteral("Mikasa"), QStringLiteral("Asahi"),
                                   QStringLiteral("Fuji"), QStringLiteral("Shikishima"),
                                   QStringLiteral("Yashima")};
        // The offsets run 0, -0.25, -0.5, -0.75, -1.0, so Fuji, Shikishima and Yashima follow one
        // another in that order. orderConnectsTheLine() depends on this spacing.
        for (int i = 0; i < names.size(); ++i)
            battle.place(names[i], battle.offset(aitest::origin, 0.0, -0.25 * i), 0.0, 10.0);
        MShips *root = battle->ships();
        auto *group1 = new MShipGroup(QStringLiteral("Group1"));
        root->insertChild(group1);
        // Inserting a ship that is already in the tree moves it: it leaves the top level for the
        // group.
        group1->insertChild(root->find(QStringLiteral("Mikasa")));
        group1->insertChild(root->find(QStringLiteral("Asahi")));
        auto *group2 = new MShipGroup(QStringLiteral("Group2"));
        group1->insertChild(group2);
        group2->insertChild(root->find(QStringLiteral("Fuji")));
        // Called once the hand-built tree is complete; the regroup test does the same after it
        // inserts a group of its own.
        root->reindex();
        // As after loading a Game battle: no database group any more.
        if (!edit)
            root->dropUnusedShips();
        // Connected last, so that notices counts only what a test does and nothing from the
        // set-up. With ui as the context object, the connection ends together with ui.
        QObject::connect(&ui, &MUiState::selectionChanged, &ui,
                         [this](const MUiSelectionInfo &) { ++notices; });
    }

    // Searches the whole tree, so ships inside nested groups are found. A name that is gone gives
    // null, which the tests use to show that a group was removed.
    BattleObject *at(const QString &name) const { return battle->ships()->find(name); }
    BattleObjects set(const QStringList &names) const
    {
        BattleObjects objects;
        for (const QString &name : names)
            objects.insert(at(name));
        return objects;
    }
    // Sorted by name, so that comparisons don't depend on the order in which the selection holds
    // its objects.
    QStringList selected() const
    {
        QStringList names;
        for (BattleObject *object : ui.selectedObjects())
            names.append(object->name());
        names.sort();
        return names;
    }
    QString active() const { return ui.activeObject() ? ui.activeObject()->name() : QString(); }
    // Runs what the commands registered.
    void execute()
    {
        // Posted events go first, so that whatever their handlers register is already there when
        // refresh() runs. Looking for the result of a grouping command before this call would be
        // too early.
        QCoreApplication::sendPostedEvents();
        battle->refresh();
    }

    // The order of these members matters: the isolated environment exists before the battle is
    // made, the observer needs the battle, and the state needs the observer. They are destroyed in
    // reverse.
    testutils::IsolatedEnvironment home;
    aitest::Fixture battle;
    BattleObserver observer{battle.get()};
    MUiState ui{&observer};
    int notices = 0;
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

// Each test builds its own Scene, once per data row where there is a table, so no selection, group
// or notice count carries over from one to the next.
class TestMUiState : public QObject
{
    Q_OBJECT

private slots:
    void selection_data();
    void selection();
    void sameActiveObjectChangesNothing();
    void groupsSkipUsedNames();
    void ungroupDissolves_data();
    void ungroupDissolves();
    void removedGroupLeavesTheSelection();
    void canUngroupAndOrder_data();
    void canUngroupAndOrder();
    void orderConnectsTheLine();
    void removeUnknownGroupThrows();
    void selectionRequest();
    void regroupIntoEmptyGroupPlacesItAtTheCentre();
};

// Steps: "active X", "active -" (none), "add X,Y", "expand X", "remove X", "set X,Y".
void TestMUiState::selection_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("notices");

    // "All inside" goes down every level: Group2 and its ship Fuji are selected along with the
    // direct members, and the whole change is told in one notice.
    QTest::newRow("group active selects all inside")
        << QStringList{"active Group1"} << "Group1"
        << QStringList{"Asahi", "Fuji", "Group1", "Group2", "Mikasa"} << 1;
    // Three steps, three notices: Yashima is selected and becomes active, Group1 joins with all
    // its members and takes over, then Group1 and its members leave and Yashima is active again.
    QTest::newRow("none drops the active with its members")
        << QStringList{"add Yashima", "active Group1", "active -"} << "Yashima"
        << QStringList{"Yashima"} << 3;
    QTest::newRow("none of one leaves nothing")
        << QStringList{"active Shikishima", "active -"} << "" << QStringList{} << 2;
    // The steps name Yashima first, yet Shikishima becomes active: "first" refers to the order
    // within the set, not to the order of adding.
    QTest::newRow("added objects: the first is active")
        << QStringList{"add Yashima,Shikishima"} << "Shikishima"
        << QStringList{"Shikishima", "Yashima"} << 1;
    // Neither Group1 nor Group2 stays in the selection, only the ships found below them. Mikasa is
    // active rather than Asahi, so the order within the set is not alphabetical.
    QTest::newRow("expanded: groups give their ships")
        << QStringList{"expand Group1"} << "Mikasa" << QStringList{"Asahi", "Fuji", "Mikasa"} << 1;
    QTest::newRow("removing the active picks another")
        << QStringList{"active Yashima", "add Shikishima", "remove Yashima"} << "Shikishima"
        << QStringList{"Shikishima"} << 3;
    QTest::newRow("removing the last leaves none")
        << QStringList{"active Yashima", "remove Yashima"} << "" << QStringList{} << 2;
    // Two identical calls give one notice: the state reports a change of the selection, not the
    // call.
    QTest::newRow("setting the same selection is silent")
        << QStringList{"set Yashima,Shikishima", "set Yashima,Shikishima"} << "Shikishima"
        << QStringList{"Shikishima", "Yashima"} << 1;
    QTest::newRow("removing what is not selected is silent")
        << QStringList{"active Yashima", "remove Fuji"} << "Yashima" << QStringList{"Yashima"} << 1;
}

void TestMUiState::selection()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, active);
    QFETCH(QStringList, selected);
    QFETCH(int, notices);

    Scene scene;
    for (const QString &step : steps) {
        // The first word is the verb and everything after the first space is the argument: "add
        // Yashima,Shikishima" gives "add" and "Yashima,Shikishima", which is then split at the
        // comma.
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.section(QLatin1Char(' '), 1);
        const BattleObjects objects = scene.set(arg.split(QLatin1Char(',')));
        // The object set is built for every step but used only by "add", "expand" and "set". "-"
        // is no ship's name; it stands for a null active object here. A verb not in this chain
        // does nothing.
        if (verb == QLatin1String("active"))
            scene.ui.setActiveObject(arg == QLatin1String("-") ? nullptr : scene.at(arg));
        else if (verb == QLatin1String("add"))
            scene.ui.addSelectedObjects(objects, false);
        else if (verb == QLatin1String("expand"))
            scene.ui.setSelectedObjects(objects, true);
        else if (verb == QLatin1String("remove"))
            scene.ui.removeSelectedObject(scene.at(arg), false);
        else if (verb == QLatin1String("set"))
            scene.ui.setSelectedObjects(objects, false);
    }
    QCOMPARE(scene.active(), active);
    QCOMPARE(scene.selected(), sorted(selected));
    QCOMPARE(scene.notices, notices);
    // The right selection is not enough: an assertion logged on the way fails the row too, and the
    // message then shows all the collected log lines.
    QVERIFY2(!scene.home.environment.logContains(QStringLiteral("ASSERT")),
             qPrintable(scene.home.environment.lines.join(QLatin1Char('\n'))));
}

void TestMUiState::sameActiveObjectChangesNothing()
{
    Scene scene;
    scene.ui.setActiveObject(scene.at(QStringLiteral("Fuji")));
    scene.ui.setActiveObject(scene.at(QStringLiteral("Fuji")));
    QCOMPARE(scene.notices, 1);
}

// Group1 and Group2 exist already, so the first free name is Group3. Each slotGroup() needs
// execute() before the new group can be looked up.
void TestMUiState::groupsSkipUsedNames()
{
    Scene scene;
    // Group2 is selected with Group1: it moves with Group1, so only Group1 and
    // Yashima go into the new group.
    scene.ui.setSelectedObjects(scene.set({"Group1", "Group2", "Yashima"}), false);
    scene.ui.slotGroup();
    scene.execute();

    BattleObject *created = scene.at(QStringLiteral("Group3"));
    QVERIFY(created);
    QVERIFY(created->isGroup());
    QCOMPARE(created->parent(), scene.battle->ships());
    QStringList children;
    // Only the direct children are collected, so Group2 would appear here if it had been taken out
    // of Group1 and placed in the new group beside it.
    for (BattleObject *child : created->collect(BattleObject::Children))
        children.append(child->name());
    QCOMPARE(sorted(children), QStringList({"Group1", "Yashima"}));
    QCOMPARE(scene.at(QStringLiteral("Group2"))->parent(), scene.at(QStringLiteral("Group1")));

    // The counter goes on from there.
    scene.ui.setSelectedObjects(scene.set({"Shikishima"}), false);
    scene.ui.slotGroup();
    scene.execute();
    QVERIFY(scene.at(QStringLiteral("Group4")));
}

void TestMUiState::ungroupDissolves_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("game") << false;
    // The removed group goes back to the database there: its ships must not.
    QTest::newRow("edit") << true;
}

void TestMUiState::ungroupDissolves()
{
    QFETCH(bool, edit);
    Scene scene(edit);
    scene.ui.setActiveObject(scene.at(QStringLiteral("Group2")));
    // Yashima is in no group, so ungrouping has nothing to dissolve for it; it has to come through
    // still selected and at the top level.
    scene.ui.addSelectedObjects(scene.set({"Yashima"}), false);
    scene.ui.slotUngroup();
    scene.execute();
    // A search from the root could still meet the group in the Edit battle, so there the test
    // looks among the unused ships instead of expecting null.
    if (edit) // in the database now, with no ship left in it
        QVERIFY(scene.battle->ships()->unusedShips()->find(QStringLiteral("Group2")));
    else
        QCOMPARE(scene.at(QStringLiteral("Group2")), nullptr);
    BattleObject *fuji = scene.at(QStringLiteral("Fuji"));
    // Fuji goes to the top level, not to Group1, although the dissolved Group2 lay inside Group1.
    QCOMPARE(fuji->parent(), static_cast<BattleObject *>(scene.battle->ships()));
    QCOMPARE(scene.selected(), QStringList({"Fuji", "Yashima"}));
    // The active object was the group that has gone, so the role passes to the ship it held.
    QCOMPARE(scene.active(), QStringLiteral("Fuji"));
    QVERIFY(!scene.home.environment.logContains(QStringLiteral("ASSERT")));
}

// A group removed by an event that is not the state's own (a film's record, the
// ships tree's Delete) leaves the selection before it is deleted.
void TestMUiState::removedGroupLeavesTheSelection()
{
    Scene scene;
    scene.ui.setSelectedObjects(scene.set({"Yashima"}), false);
    scene.ui.setActiveObject(scene.at(QStringLiteral("Group2")));
    QCOMPARE(scene.active(), QStringLiteral("Group2"));
    // Taken after the two set-up calls, so that the last check counts only the notices caused by
    // the removal.
    const int before = scene.notices;
    // Runs the event directly, without the state's slots or execute(), and all the checks below
    // expect its effect at once.
    MEventGroupRemove(QStringLiteral("Group2"), scene.battle.get(), scene.battle->currentTime())
        .execute();
    QCOMPARE(scene.at(QStringLiteral("Group2")), nullptr);
    // Its ship, now at the top level, stays chosen.
    QCOMPARE(scene.selected(), QStringList({"Fuji", "Yashima"}));
    // Which of the two ships becomes active is left open; what must hold is that the active object
    // is one of the selected ones.
    QVERIFY(scene.selected().contains(scene.active()));
    // The group leaving the selection and the change of active object come as one notice, not two.
    QCOMPARE(scene.notices, before + 1);
}

void TestMUiState::canUngroupAndOrder_data()
{
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("alsoSelected");
    QTest::addColumn<bool>("canUngroup");
    QTest::addColumn<bool>("canOrder");

    // In these rows ungrouping is possible as soon as a selected object is a group or lies in one,
    // as Mikasa does. Ordering needs an active ship and something else selected: Yashima with
    // Group2 qualifies, Group2 with Yashima does not, because there the group is active.
    QTest::newRow("nothing") << "" << QStringList{} << false << false;
    QTest::newRow("one top-level ship") << "Yashima" << QStringList{} << false << false;
    QTest::newRow("two top-level ships") << "Yashima" << QStringList{"Shikishima"} << false << true;
    QTest::newRow("a ship in a group") << "Mikasa" << QStringList{} << true << false;
    QTest::newRow("a group active") << "Group2" << QStringList{"Yashima"} << true << false;
    QTest::newRow("ship and a group of one") << "Yashima" << QStringList{"Group2"} << true << true;
}

void TestMUiState::canUngroupAndOrder()
{
    QFETCH(QString, active);
    QFETCH(QStringList, alsoSelected);
    QFETCH(bool, canUngroup);
    QFETCH(bool, canOrder);

    Scene scene;
    // An empty name stands for "leave this out"; the first row thus tests a state on which nothing
    // has been called.
    if (!active.isEmpty())
        scene.ui.setActiveObject(scene.at(active));
    if (!alsoSelected.isEmpty())
        scene.ui.addSelectedObjects(scene.set(alsoSelected), false);
    QCOMPARE(scene.ui.canUngroup(), canUngroup);
    QCOMPARE(scene.ui.canOrder(), canOrder);
}

void TestMUiState::orderConnectsTheLine()
{
    Scene scene;
    MAIsEdit ais(scene.battle.get(), nullptr, QStringLiteral("ais"));
    // The state puts the new connections into this collection, so it has to be set before order()
    // is called.
    scene.ui.setAIs(&ais);
    scene.ui.setActiveObject(scene.at(QStringLiteral("Shikishima")));
    // Group2 is there for its ship: Fuji takes part in the line, while the group gets no
    // connection of its own. Shikishima, being active, is the ship the line is formed on.
    scene.ui.addSelectedObjects(scene.set({"Yashima", "Group2"}), false);
    scene.ui.order();
    QStringList connections;
    for (MAI *ai : ais.ais()) {
        auto *chasing = dynamic_cast<MAIChasing *>(ai);
        // Ordering may create nothing but chasing AIs; any other kind makes the cast null and
        // fails the test.
        QVERIFY(chasing);
        connections.append(chasing->follower()->name() + QLatin1Char('>') +
                           chasing->leader()->name());
    }
    // Fuji starts ahead of Shikishima and Yashima astern: in line along Shikishima's
    // course, each follows the ship directly ahead of it, made from the end first.
    QCOMPARE(connections.size(), 2);
    // Either direction between Fuji and Yashima is accepted; only the link to the active ship is
    // fixed, by the next check.
    QVERIFY2(connections.contains(QStringLiteral("Yashima>Fuji")) ||
                 connections.contains(QStringLiteral("Fuji>Yashima")),
             qPrintable(connections.join(QLatin1Char(' '))));
    // Relies on the list keeping the order of creation: the link to the active ship is made last.
    QVERIFY2(connections.last().endsWith(QStringLiteral(">Shikishima")),
             qPrintable(connections.join(QLatin1Char(' '))));
}

void TestMUiState::removeUnknownGroupThrows()
{
    Scene scene;
    try {
        // The unknown name is reported by the call itself, so no execute() is needed to see the
        // exception.
        scene.ui.removeGroup(QStringLiteral("Nowhere"));
        QFAIL("no exception");
    } catch (const MInternalException &e) {
        QVERIFY2(e.message().contains(
                     QStringLiteral("Requested to remove object 'Nowhere' does not exist")),
                 qPrintable(e.message()));
    }
    // After the failed call the same state still works: a known group is removed by name, and its
    // ship Fuji becomes active in its place.
    scene.ui.setActiveObject(scene.at(QStringLiteral("Group2")));
    scene.ui.removeGroup(QStringLiteral("Group2"));
    scene.execute();
    QCOMPARE(scene.at(QStringLiteral("Group2")), nullptr);
    QCOMPARE(scene.active(), QStringLiteral("Fuji"));
}

void TestMUiState::selectionRequest()
{
    Scene scene;
    scene.ui.setActiveObject(scene.at(QStringLiteral("Yashima")));
    // The first set is to be selected, the second to be dropped. postEvent() takes over the event,
    // which therefore has to be created with new and must not be deleted here.
    QCoreApplication::postEvent(&scene.ui,
                                new MSelectionEvent(scene.set({"Group2"}), scene.set({"Yashima"})));
    QCoreApplication::sendPostedEvents(&scene.ui);
    QCOMPARE(scene.active(), QStringLiteral("Group2"));
    QCOMPARE(scene.selected(), QStringList({"Fuji", "Group2"}));
    // One notice is from setActiveObject() and one from the request: adding Group2 and dropping
    // Yashima are reported together.
    QCOMPARE(scene.notices, 2);

    // Nothing new: no notice.
    QCoreApplication::postEvent(&scene.ui,
                                new MSelectionEvent(BattleObjects(), scene.set({"Yashima"})));
    QCoreApplication::sendPostedEvents(&scene.ui);
    QCOMPARE(scene.notices, 2);
}

void TestMUiState::regroupIntoEmptyGroupPlacesItAtTheCentre()
{
    Scene scene;
    auto *empty = new MShipGroup(QStringLiteral("Reserve"));
    scene.battle->ships()->insertChild(empty);
    scene.battle->ships()->reindex();
    // A ship as the target means its group.
    QCoreApplication::postEvent(&scene.ui,
                                new MRegroupEvent({QStringLiteral("Yashima")}, "Reserve"));
    // Delivered and executed before the second request is posted: Yashima has to be inside Reserve
    // already, or naming it as the target would not lead to that group.
    QCoreApplication::sendPostedEvents(&scene.ui);
    scene.execute();
    QCoreApplication::postEvent(
        &scene.ui, new MRegroupEvent({QStringLiteral("Shikishima")}, QStringLiteral("Yashima")));
    QCoreApplication::sendPostedEvents(&scene.ui);
    scene.execute();
    QCOMPARE(scene.at(QStringLiteral("Yashima"))->parent(), empty);
    QCOMPARE(scene.at(QStringLiteral("Shikishima"))->parent(), empty);
    // The group had no ships to take a position from, so it is placed at the centre of the chart,
    // and it is still there after the second ship has joined.
    const MKinematicData state = empty->state(scene.battle->currentTime());
    QFUZZY(state.x, aitest::chart.center().x(), 1e-9);
    QFUZZY(state.y, aitest::chart.center().y(), 1e-9);
}

// As the class is declared in this .cpp file, its moc output is included after it; without that
// the signals and slots code of the class would not be linked.
QTEST_MAIN(TestMUiState)
#include "tst_muistate.moc"

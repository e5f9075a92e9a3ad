// The events panel in the window, as a user finds and uses it: hidden at first in every
// mode with a battle, listed in the window's dock menu, shown behind the log; in a game
// a row marked with "Ask" stops the clock in front of its order, and the rows follow
// the battle as its orders run; the film's panel has no buttons.

#include "mernav/model/battle.h"
#include "mernav/panels/meventsview.h"
#include "mernav/panels/meventsviewlist.h"
#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/shell/mlog.h"

#include "testutils.h"
#include "userdriver.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace userdriver;

namespace {

QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(1905, 5, 20), QTime(h, m, s), Qt::UTC);
}

QStringList pendingDates()
{
    QStringList dates;
    for (const auto &entry : battle()->events()->list())
        dates << entry.second->date().toString() + QLatin1Char(' ') + entry.second->objectName();
    return dates;
}

} // namespace

class TestEventsPanel : public QObject
{
    Q_OBJECT

public:
    explicit TestEventsPanel(const QString &home) : _home(home) {}

private slots:
    void initTestCase();
    void cleanup();
    void hiddenUntilAskedForFromTheDockMenu_data();
    void hiddenUntilAskedForFromTheDockMenu();
    void askStopsTheGameInFrontOfTheOrder();
    void removeInEditAsksToSaveOnLeaving();

private:
    void load(MAppModes mode, const QDateTime &start);
    MEventsView *panel() const { return window()->state()->eventsView(); }
    MEventsListView *rows() const { return panel()->list(); }
    QStringList rowTexts() const;
    // The dock menu's entry for the panel: the one the user ticks.
    QAction *menuEntry(std::unique_ptr<QMenu> &menu) const;
    void showFromTheDockMenu();
    void clickRow(int index);
    void press(const char *button);

    QString _home;
};

void TestEventsPanel::initTestCase()
{
    QCoreApplication::processEvents(); // the selection dialog at start: cancelled
    window()->resize(1200, 860);
    window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
}

void TestEventsPanel::cleanup()
{
    if (battle() && battle()->info().runState == BattleInfo::Running)
        battle()->slotPause();
}

void TestEventsPanel::load(MAppModes mode, const QDateTime &start)
{
    app()->setMode(mode, MScenarioStart{_home + QStringLiteral("/data/drill.xml"), start});
    QVERIFY(window()->state());
    QVERIFY2(battle(), "the drill did not load");
    QVERIFY(panel());
}

QStringList TestEventsPanel::rowTexts() const
{
    QStringList texts;
    for (int i = 0; i < rows()->topLevelItemCount(); ++i)
        texts << rows()->row(i)->text(MEventsListView::DateColumn) + QLatin1Char(' ') +
                     rows()->row(i)->text(MEventsListView::ObjectColumn);
    return texts;
}

QAction *TestEventsPanel::menuEntry(std::unique_ptr<QMenu> &menu) const
{
    menu.reset(window()->createPopupMenu());
    if (!menu)
        return nullptr;
    for (QAction *entry : menu->actions())
        if (entry->text() == QLatin1String("Events"))
            return entry;
    return nullptr;
}

void TestEventsPanel::showFromTheDockMenu()
{
    std::unique_ptr<QMenu> menu;
    QAction *entry = menuEntry(menu);
    QVERIFY(entry);
    QVERIFY(entry->isCheckable() && !entry->isChecked());
    entry->trigger();
    QCoreApplication::processEvents();
    QVERIFY(panel()->isVisible());
    QVERIFY(rows()->isVisible()); // at the front of its tabs
    QVERIFY(menuEntry(menu)->isChecked());
}

void TestEventsPanel::clickRow(int index)
{
    QTreeWidgetItem *item = rows()->topLevelItem(index);
    QVERIFY(item);
    rows()->scrollToItem(item);
    QTest::mouseClick(rows()->viewport(), Qt::LeftButton, {},
                      rows()->visualItemRect(item).center());
    QVERIFY(item->isSelected());
}

void TestEventsPanel::press(const char *button)
{
    auto *tool = panel()->findChild<QToolButton *>(QLatin1String(button));
    QVERIFY(tool);
    click(tool);
}

void TestEventsPanel::hiddenUntilAskedForFromTheDockMenu_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("className");
    QTest::newRow("game") << int(Game) << QStringLiteral("MEventsView");
    QTest::newRow("edit") << int(Edit) << QStringLiteral("MEventsView");
    QTest::newRow("film") << int(Play) << QStringLiteral("MEventsViewPlay");
}

void TestEventsPanel::hiddenUntilAskedForFromTheDockMenu()
{
    QFETCH(int, mode);
    QFETCH(QString, className);
    load(MAppModes(mode), at(10, 0));
    QCOMPARE(panel()->objectName(), QStringLiteral("eventsview"));
    QCOMPARE(QString::fromLatin1(panel()->metaObject()->className()), className);
    QVERIFY(!panel()->isVisible());

    showFromTheDockMenu();
    // Behind the log, where the rows have its width.
    QVERIFY(window()->tabifiedDockWidgets(window()->logDock()).contains(panel()));
    QCOMPARE(window()->dockWidgetArea(panel()), Qt::BottomDockWidgetArea);
    QCOMPARE(rowTexts(), pendingDates());
    QCOMPARE(rowTexts().size(), 7); // the drill's orders from 10:20 on
    for (const char *name : {"executebutton", "askbutton", "removebutton"})
        QCOMPARE(panel()->findChild<QToolButton *>(QLatin1String(name))->isVisible(),
                 MAppModes(mode) != Play);

    // Shown once, the panel comes back with the mode's layout.
    load(MAppModes(mode), at(10, 0));
    QVERIFY(panel()->isVisible());
    panel()->close();
    load(MAppModes(mode), at(10, 0));
    QVERIFY(!panel()->isVisible());
}

void TestEventsPanel::askStopsTheGameInFrontOfTheOrder()
{
    load(Game, at(10, 19));
    showFromTheDockMenu();
    QCOMPARE(rows()->row(0)->text(MEventsListView::DateColumn), at(10, 20).toString());
    QCOMPARE(rows()->row(0)->text(MEventsListView::ObjectColumn), QStringLiteral("Russian Line"));
    clickRow(0);
    press("askbutton");
    action(QStringLiteral("battleUltraFastAction"))->trigger(); // 3 s a step
    pressToolButton(QStringLiteral("battle"), QStringLiteral("battlePlayAction"));
    for (int i = 0; i < 100 && battle()->info().runState == BattleInfo::Running; ++i)
        battle()->tick();

    // Stopped at 10:20 in front of the order, which has not run. The followers' own
    // orders came in meanwhile, and have their rows.
    const QString order = at(10, 20).toString() + QStringLiteral(" Russian Line");
    QCOMPARE(battle()->info().runState, int(BattleInfo::Paused));
    QCOMPARE(battle()->currentTime(), at(10, 20));
    QCOMPARE(pendingDates().value(0), order);
    QCOMPARE(rowTexts(), pendingDates());
    QVERIFY(action(QStringLiteral("battlePlayAction"))->isEnabled());
    QCOMPARE(window()->findChild<QLabel *>(QStringLiteral("clockLabel"))->text(),
             QStringLiteral("1905-05-20 10:20:00"));
    QVERIFY(!rows()->row(0)->icon(MEventsListView::ActionColumn).isNull());
    QVERIFY(window()->logDock()->text()->toPlainText().contains(
        QStringLiteral("The clock stops in front of the event of ") + at(10, 20).toString()));

    // Play goes on: the order runs and its row goes.
    pressToolButton(QStringLiteral("battle"), QStringLiteral("battlePlayAction"));
    battle()->tick();
    QCOMPARE(battle()->info().runState, int(BattleInfo::Running));
    QVERIFY(!pendingDates().contains(order));
    QCOMPARE(rowTexts(), pendingDates());
    // The panel after more orders ran: at 10:45 the drill's orders of 10:30 and 10:40
    // are gone, those of 10:50 on are there.
    for (int i = 0; i < 1000 && battle()->currentTime() < at(10, 45); ++i)
        battle()->tick();
    battle()->slotPause();
    QCOMPARE(rowTexts(), pendingDates());
    for (const auto &entry : battle()->events()->list())
        QVERIFY(entry.second->date() > at(10, 45));
    for (const QString &drillOrder : {at(10, 50).toString() + QStringLiteral(" Russian Line"),
                                      at(11, 5).toString() + QStringLiteral(" Kasuga"),
                                      at(11, 20).toString() + QStringLiteral(" Izumo")})
        QVERIFY2(rowTexts().contains(drillOrder), qPrintable(drillOrder));
    if (const QByteArray folder = qgetenv("MERNAV_SCREENSHOTS"); !folder.isEmpty())
        window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/events.png"));
}

void TestEventsPanel::removeInEditAsksToSaveOnLeaving()
{
    load(Edit, at(10, 0));
    QVERIFY(!battle()->isModified());
    showFromTheDockMenu();
    clickRow(1);
    press("removebutton");
    QCOMPARE(rowTexts(), pendingDates());
    QCOMPARE(rowTexts().size(), 6);
    QVERIFY(!pendingDates().contains(at(10, 30).toString() + QStringLiteral(" Japanese Line")));
    QVERIFY(battle()->isModified());
    user.boxes.clear();
    QVERIFY(window()->state()->canClose()); // the user answers Yes: saved
    QCOMPARE(user.boxes, QStringList({QStringLiteral("Save current battle: Do you want to save "
                                                     "changes?")}));
}

int main(int argc, char **argv)
{
    return runInProgramFolder(argc, argv, [&](const QString &home) {
        TestEventsPanel test(home);
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_eventspanel.moc"

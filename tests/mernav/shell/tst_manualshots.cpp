// The manual's first battle, played through the window as the manual tells it: the
// drill started from the selection dialog, the Russian line ordered in Move Control,
// the battle saved and replayed as a film, the drill opened in Edit with its dialogs.
// With MERNAV_SCREENSHOTS set, each step also leaves the picture the manual shows.

#include "mernav/map/mcanvasship.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/model/ui/mcontrolmove.h"
#include "mernav/model/ui/mcontrolmoveview.h"
#include "mernav/panels/meventsview.h"
#include "mernav/panels/meventsviewlist.h"
#include "mernav/panels/mgroupviewlist.h"
#include "mernav/panels/mshipsdbview.h"
#include "mernav/panels/mtimeline.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mlog.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/mmainwindowstate.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/ui/mscenariotable.h"

#include "testutils.h"
#include "userdriver.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <memory>

using namespace userdriver;

namespace {

QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(1905, 5, 20), QTime(h, m, s), Qt::UTC);
}

// Saves what the widget shows (or the part of it) under the manual's picture name.
void shot(QWidget *widget, const QString &name, const QRect &part = {})
{
    const QString folder = qEnvironmentVariable("MERNAV_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // What the offscreen platform says of itself is no part of the picture.
    if (MApplication::instance()->mainWindow())
        MApplication::instance()->mainWindow()->logDock()->text()->clear();
    QCoreApplication::processEvents(); // the layout settles
    QImage image =
        widget->grab(part.isNull() ? QRect(QPoint(0, 0), QSize(-1, -1)) : part).toImage();
    // The help window is some 760 pixels wide: a picture must fit beside its margins.
    constexpr int widest = 720;
    if (image.width() > widest)
        image = image.scaledToWidth(widest, Qt::SmoothTransformation);
    QVERIFY(image.save(folder + QLatin1Char('/') + name));
}

double courseDegrees(BattleObject *ship, const QDateTime &time)
{
    return std::fmod(ship->state(time).course * 180.0 / PI_APPROX + 360.0, 360.0);
}

} // namespace

class TestManualShots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theSelectionStartsTheDrill();
    void moveControlOrdersTheLine();
    void saveKeepsTheBattle();
    void theFilmReplaysIt();
    void editShowsTheDrillAndItsEvents();
    void propertiesDialog();
    void optionsDialog();
    void theTimeLineJumpsTheFilm();

private:
    void tickTo(const QDateTime &time)
    {
        for (int i = 0; i < 100000 && battle()->currentTime() < time; ++i)
            battle()->tick();
        QCOMPARE(battle()->currentTime(), time);
    }
    // The band of the Scale mode dragged around the ships, as the user zooms to them.
    void zoomTo(const QStringList &ships);

    QStringList _log;
    double _suvorovBefore = 0.0;
};

void TestManualShots::initTestCase()
{
    QObject::connect(app(), &MApplication::logMessage, app(),
                     [this](const QString &line) { _log << line; });
}

void TestManualShots::zoomTo(const QStringList &ships)
{
    QRect band;
    for (const QString &ship : ships)
        band |= QRect(map()->itemFor(object(ship))->pos().toPoint(), QSize(1, 1));
    band.adjust(-60, -45, 60, 45);
    QWidget *viewport = map()->viewport();
    auto send = [viewport](QEvent::Type type, const QPoint &point, Qt::MouseButton button,
                           Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(point), QPointF(viewport->mapToGlobal(point)), button, held,
                          {});
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, band.topLeft(), Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, band.topLeft() + (band.bottomRight() - band.topLeft()) * step / 4,
             Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, band.bottomRight(), Qt::LeftButton, Qt::NoButton);
}

void TestManualShots::theSelectionStartsTheDrill()
{
    // The dialog comes up by itself at start: Game, New, the drill, Start.
    user.dialogs << [](QDialog *dialog) {
        // A failed check stops this answer; the dialog is then rejected.
        [&] {
            dialog->resize(640, 420);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Mernav - Select scenario"));
            // Edit's New page first: the form of a new scenario.
            click(dialog->findChild<QAbstractButton *>(QStringLiteral("_buttonEdit")));
            clickTab(dialog->findChild<QTabWidget *>(QStringLiteral("_editWidget")), 0);
            auto *fresh = dialog->findChild<QWidget *>(QStringLiteral("_editNewPage"));
            QCOMPARE(fresh->findChild<QLineEdit *>(QStringLiteral("_fileName"))->text(),
                     QStringLiteral("new_scenario"));
            shot(dialog, QStringLiteral("selection-edit-new.png"));
            click(dialog->findChild<QAbstractButton *>(QStringLiteral("_buttonGame")));
            auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("_gameWidget"));
            clickTab(tabs, 0);
            QCOMPARE(tabs->tabText(0), QStringLiteral("&New"));
            clickRow(dialog->findChild<MScenarioTable *>(QStringLiteral("gamenewscenarios")),
                     MScenarioTable::BattleColumn, QStringLiteral("Line ahead drill"));
            // The description below the list is the chosen scenario's.
            QVERIFY(dialog->findChild<QPlainTextEdit *>(QStringLiteral("_descriptionText"))
                        ->toPlainText()
                        .startsWith(QStringLiteral("A training exercise")));
            shot(dialog, QStringLiteral("selection-game.png"));
            click(dialog->findChild<QPushButton *>(QStringLiteral("_buttonOk")));
        }();
        return dialog->result();
    };
    QTRY_COMPARE(app()->mode(), Game);
    QCOMPARE(window()->windowTitle(), QStringLiteral("Line ahead drill. Game Mode - Mernav"));
    QCOMPARE(battle()->currentTime(), at(10, 0));
}

void TestManualShots::moveControlOrdersTheLine()
{
    window()->resize(900, 660);
    window()->show();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    QTRY_VERIFY(map() && map()->hasView());
    zoomTo({QStringLiteral("Knyaz Suvorov"), QStringLiteral("Oslyabya")});

    // The group chosen with a click on its row in the Ships tree.
    auto *tree = window()->findChild<MGroupViewList *>();
    QVERIFY(tree);
    const QList<QTreeWidgetItem *> rows =
        tree->findItems(QStringLiteral("Russian Line"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(rows.size(), 1);
    tree->scrollToItem(rows.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(rows.first()).center());
    QTRY_COMPARE(uiState()->activeObject(), object(QStringLiteral("Russian Line")));
    QCOMPARE(inMovePanel<QGroupBox>("_objectName")->title(), QStringLiteral("Russian Line"));

    // 45 degrees to starboard, 12 knots, in succession.
    auto *degrees = inMovePanel<QSpinBox>("_deg");
    degrees->setFocus();
    QTest::keyClick(degrees, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(degrees, QStringLiteral("45"));
    QCOMPARE(inMovePanel<QSlider>("_courseDial")->value(), 45);
    retype(inMovePanel<QLineEdit>("_speed"), QStringLiteral("12"));
    click(inMovePanel<QRadioButton>("_sucOrder"));
    QVERIFY(inMovePanel<QRadioButton>("_sucOrder")->isChecked());
    shot(window(), QStringLiteral("game.png"));
    auto *dock = window()->findChild<MControlMoveView *>();
    QVERIFY(dock && dock->isVisible());
    shot(dock, QStringLiteral("movecontrol.png"));

    BattleObject *suvorov = object(QStringLiteral("Knyaz Suvorov"));
    _suvorovBefore = courseDegrees(suvorov, at(10, 0));
    click(inMovePanel<QPushButton>("_setButton"));
    QCoreApplication::processEvents();
    // The speed steps of the combo box, as the manual lists them.
    auto *speeds =
        window()->findChild<QToolBar *>(QStringLiteral("battle"))->findChild<QComboBox *>();
    QVERIFY(speeds);
    QStringList offered;
    for (int i = 0; i < speeds->count(); ++i)
        offered << speeds->itemText(i);
    QCOMPARE(offered, QStringList({"Realtime (x1)", "Slow (x2)", "Normal (x10)", "Fast (x30)",
                                   "Ultra Fast (x60)"}));
    action(QStringLiteral("battleUltraFastAction"))->trigger();
    tickTo(at(10, 6));
    // The flagship has come round the ordered 45 degrees; the speed rises towards 12.
    const double turned =
        std::fmod(courseDegrees(suvorov, at(10, 6)) - _suvorovBefore + 360.0, 360.0);
    QVERIFY2(std::fabs(turned - 45.0) < 1.0, qPrintable(QString::number(turned)));
    QVERIFY(suvorov->state(at(10, 6)).speed > suvorov->state(at(10, 0)).speed);
    QRect line;
    for (BattleObject *ship :
         dynamic_cast<MShipGroup *>(object(QStringLiteral("Russian Line")))->children())
        line |= QRect(map()->itemFor(ship)->pos().toPoint(), QSize(1, 1));
    // The view draws its viewport; the part is cut from the view around it.
    shot(map(), QStringLiteral("game-turned.png"),
         (line.adjusted(-160, -90, 160, 90) & map()->viewport()->rect())
             .translated(map()->viewport()->pos()));
}

void TestManualShots::saveKeepsTheBattle()
{
    user.dialogs << [](QDialog *dialog) {
        // A failed check stops this answer; the dialog is then rejected.
        [&] {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Mernav - Save as"));
            retype(dialog->findChild<QLineEdit *>(QStringLiteral("_fileName")),
                   QStringLiteral("mydrill"));
            shot(dialog, QStringLiteral("save.png"));
            click(dialog->findChild<QPushButton *>(QStringLiteral("buttonOk")));
        }();
        return dialog->result();
    };
    pressToolButton(QStringLiteral("file"), QStringLiteral("fileSaveAction"));
    const QString saved = app()->saveDir() + QStringLiteral("/mydrill.xml");
    QVERIFY(QFile::exists(saved));
    QCOMPARE(MScenarioHeader(saved).endDate(), at(10, 6));
}

void TestManualShots::theFilmReplaysIt()
{
    user.boxes.clear();
    user.dialogs << [](QDialog *dialog) {
        // A failed check stops this answer; the dialog is then rejected.
        [&] {
            dialog->resize(640, 420);
            click(dialog->findChild<QAbstractButton *>(QStringLiteral("_buttonPlay")));
            auto *page = dialog->findChild<QWidget *>(QStringLiteral("_playOpenPage"));
            clickRow(page->findChild<MScenarioTable *>(), MScenarioTable::FileColumn,
                     QStringLiteral("mydrill.xml"));
            // The slider and the field offer the record's dates, from its start.
            auto *date = page->findChild<QDateTimeEdit *>(QStringLiteral("dtEdit"));
            QCOMPARE(date->dateTime(), at(10, 0));
            shot(dialog, QStringLiteral("selection-film.png"));
            click(dialog->findChild<QPushButton *>(QStringLiteral("_buttonOk")));
        }();
        return dialog->result();
    };
    action(QStringLiteral("fileOpenAction"))->trigger();
    QCOMPARE(user.boxes,
             QStringList{"Stop current battle: Do you really want to stop current battle?"});
    QTRY_COMPARE(app()->mode(), Play);
    QCOMPARE(window()->windowTitle(), QStringLiteral("Line ahead drill. Film Mode - Mernav"));
    QTRY_VERIFY(map() && map()->hasView());
    // No Move Control in a film; the record steers.
    QVERIFY(!movePanel());
    action(QStringLiteral("battleUltraFastAction"))->trigger();
    action(QStringLiteral("battlePlayAction"))->trigger();
    user.boxes.clear();
    for (int i = 0; i < 100000 && battle()->info().runState == BattleInfo::Running; ++i)
        battle()->tick();
    QCOMPARE(battle()->currentTime(), at(10, 6));
    QCOMPARE(user.boxes, QStringList{"Mernav: The battle is finished"});
    const double turned = std::fmod(
        courseDegrees(object(QStringLiteral("Knyaz Suvorov")), at(10, 6)) - _suvorovBefore + 360.0,
        360.0);
    QVERIFY2(std::fabs(turned - 45.0) < 1.0, qPrintable(QString::number(turned)));
    shot(window(), QStringLiteral("film.png"));
}

void TestManualShots::editShowsTheDrillAndItsEvents()
{
    user.dialogs << openScenario(QStringLiteral("_buttonEdit"), QStringLiteral("_editWidget"),
                                 QStringLiteral("drill.xml"));
    action(QStringLiteral("fileOpenAction"))->trigger();
    QTRY_COMPARE(app()->mode(), Edit);
    QCOMPARE(window()->windowTitle(), QStringLiteral("Line ahead drill. Editor Mode - Mernav"));
    QTRY_VERIFY(map() && map()->hasView());

    // The events panel, ticked in the menu of a tool bar's right click.
    std::unique_ptr<QMenu> menu(window()->createPopupMenu());
    QAction *entry = nullptr;
    for (QAction *candidate : menu->actions())
        if (candidate->text() == QLatin1String("Events"))
            entry = candidate;
    QVERIFY(entry && !entry->isChecked());
    entry->trigger();
    auto *events = window()->findChild<MEventsView *>();
    QVERIFY(events);
    QTRY_VERIFY(events->isVisible());
    auto *rows = events->findChild<QTreeWidget *>();
    QVERIFY(rows);
    // The drill's own orders still to come, the first at 10:20 for the Russian line.
    QCOMPARE(rows->topLevelItemCount(), 7);
    QCOMPARE(rows->topLevelItem(0)->text(MEventsListView::ObjectColumn),
             QStringLiteral("Russian Line"));
    for (const char *button : {"executebutton", "askbutton", "removebutton"})
        QVERIFY2(events->findChild<QToolButton *>(QLatin1String(button)), button);
    // One branch of Ships Db open: the ships placed already are greyed.
    auto *database = window()->findChild<MShipsListView *>();
    QVERIFY(database && database->topLevelItemCount() == 2);
    database->expandItem(database->topLevelItem(0));
    shot(window(), QStringLiteral("edit.png"));
    shot(events, QStringLiteral("events.png"));
}

void TestManualShots::propertiesDialog()
{
    QString shownName;
    user.dialogs << [&](QDialog *dialog) {
        // A failed check stops this answer; the dialog is then rejected.
        [&] {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Scenario properties - Mernav"));
            shownName = dialog->findChild<QLineEdit *>(QStringLiteral("_name"))->text();
            // The file name stays what it is.
            QVERIFY(!dialog->findChild<QLineEdit *>(QStringLiteral("_fileName"))->isEnabled());
            dialog->resize(420, 380);
            shot(dialog, QStringLiteral("properties.png"));
            click(dialog->findChild<QPushButton *>(QStringLiteral("cancel")));
        }();
        return dialog->result();
    };
    action(QStringLiteral("fileProperties"))->trigger();
    QCOMPARE(shownName, QStringLiteral("Line ahead drill"));
}

void TestManualShots::optionsDialog()
{
    bool asked = false;
    user.dialogs << [&](QDialog *dialog) {
        // A failed check stops this answer; the dialog is then rejected.
        [&] {
            asked = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Options - Mernav"));
            auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("_tabWidget"));
            const int misc = tabs->indexOf(dialog->findChild<QWidget *>(QStringLiteral("_misc")));
            clickTab(tabs, misc);
            QCOMPARE(tabs->tabText(misc), QStringLiteral("&Misc"));
            QVERIFY(dialog->findChild<QAbstractButton *>(QStringLiteral("_showBallonHelp")));
            shot(dialog, QStringLiteral("options.png"));
            click(dialog->findChild<QPushButton *>(QStringLiteral("_buttonCancel")));
        }();
        return dialog->result();
    };
    action(QStringLiteral("toolsOptionsAction"))->trigger();
    QVERIFY(asked);
    QVERIFY2(errorsIn(_log).isEmpty(), qPrintable(errorsIn(_log).join(QLatin1Char('\n'))));
}

void TestManualShots::theTimeLineJumpsTheFilm()
{
    // The five-hour game of Tsushima, saved and opened as a film, at 14:10 by the time line.
    const QString home = qEnvironmentVariable("MERNAV_HOME");
    const QString saved = home + QStringLiteral("/save/tsushima-game.xml");
    QProcess sim;
    sim.start(QStringLiteral(MERNAV_BIN_DIR "/mernav-sim"),
              {home + QStringLiteral("/data/tsushima.xml"), QStringLiteral("--mode"),
               QStringLiteral("game"), QStringLiteral("--for"), QStringLiteral("300"),
               QStringLiteral("--save-as"), saved, QStringLiteral("--quiet"),
               QStringLiteral("--out"), home + QStringLiteral("/tsushima.csv")});
    QVERIFY(sim.waitForFinished(120000));
    QCOMPARE(sim.exitCode(), 0);
    user.boxes.clear();
    app()->setMode(Play, MScenarioStart{saved, MScenarioHeader(saved).beginDate()});
    QTRY_VERIFY(map() && map()->hasView());
    auto *timeLine = window()->findChild<MTimeLine *>(QStringLiteral("timeline"));
    QVERIFY(timeLine && timeLine->isVisible());
    timeLine->setFocus();
    QTest::keyClick(timeLine, Qt::Key_PageUp); // a tenth of the five hours on
    QCOMPARE(battle()->currentTime(), QDateTime(QDate(1905, 5, 27), QTime(14, 10), Qt::UTC));
    zoomTo({QStringLiteral("Mikasa"), QStringLiteral("Knyaz Suvorov")});
    shot(window(), QStringLiteral("timeline.png"));
    shot(timeLine, QStringLiteral("timeline-marks.png"));
    QVERIFY(user.boxes.isEmpty());
}

int main(int argc, char **argv)
{
    return runInProgramFolder(argc, argv, [&](const QString &) {
        TestManualShots test;
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_manualshots.moc"

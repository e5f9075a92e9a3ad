/*
 * Sets up the main window for replaying a recorded battle and tells the user when playback reaches
 * the scenario's end. Initialisation creates the map first, then wraps it together with the time
 * line, and restores the layout once both exist. Each battle notification refreshes the panels,
 * checks for the end and updates the actions. Two flags carry the end check between notifications.
 */
#include "mernav/shell/mmainwindowstateplay.h"

#include "mernav/panels/mtimeline.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/storage/mscenarioheader.h"

#include <QAction>
#include <QCoreApplication>
#include <QVBoxLayout>

MMainWindowStatePlay::MMainWindowStatePlay(Battle *battle, MMainWindow *window, const QString &name)
    : MMainWindowState(battle, window, name)
{
    window->setWindowTitle(tr("%1. Film Mode - Mernav").arg(battle->header()->name()));
}

MMainWindowStatePlay::~MMainWindowStatePlay()
{
    // Called here because virtual calls from the base destructor would no longer reach this
    // class's layoutName().
    tearDown();
}

void MMainWindowStatePlay::init()
{
    MMainWindowState::init();
    QCoreApplication::processEvents();
    createCentral();
    createTimeLine();
    restoreLayout();
    focusMap();
}

void MMainWindowStatePlay::buildGui()
{
    createFileActions();
    createBattleActions();
    createViewActions();
    initGroupView();
    createPropertyView();
    createEventsView();
    createToolsActions();
    createHelpActions();
    createStatusClock();
}

void MMainWindowStatePlay::createViewActions()
{
    MMainWindowState::createViewActions();
    // A film cannot change who follows whom.
    connectMode->setEnabled(false);
    connectMode->setVisible(false);
}

void MMainWindowStatePlay::updateActions()
{
    updateBattleActions();
}

MTimeLine *MMainWindowStatePlay::timeLine() const
{
    return _timeLine;
}

void MMainWindowStatePlay::createTimeLine()
{
    // Taking the map out leaves it undeleted; the layout below then makes the new area its parent.
    QWidget *map = _window->takeCentralWidget();
    auto *area = new QWidget(_window);
    area->setObjectName(QStringLiteral("filmArea"));
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (map)
        layout->addWidget(map, 1);
    _timeLine = new MTimeLine(_battle, area, QStringLiteral("timeline"));
    layout->addWidget(_timeLine);
    _window->setCentralWidget(area);
    area->show();
}

// With an end of 12:00, a jump to 12:00 disarms the notice and a jump to 11:59 arms it again.
// Without a valid end it never appears.
void MMainWindowStatePlay::slotBattleInfoChanged(const BattleInfo &info)
{
    refreshPanels(info);
    const QDateTime end = _battle->header()->endDate();
    if (info.changes & BattleInfo::Jumped)
        _endArmed = !end.isValid() || info.currentTime < end;
    else if (!_finished && _endArmed && end.isValid() && info.currentTime >= end) {
        // Set before pausing and showing the box, so a notification arriving meanwhile cannot
        // announce the end twice.
        _finished = true;
        // Paused before the box, so the clock stands at the end while it is shown.
        if (_battle->info().runState == BattleInfo::Running)
            _battle->slotPause();
        MDialogs::information(_window, tr("Mernav"), tr("The battle is finished"));
    }
    updateActions();
}

QString MMainWindowStatePlay::layoutName() const
{
    return QStringLiteral("Play");
}

void MMainWindowStatePlay::defaultLayout()
{
    arrangeLayout({QStringLiteral("file"), QStringLiteral("battle"), QStringLiteral("view"),
                   QStringLiteral("help")},
                  141);
    arrangeSidePanels();
}

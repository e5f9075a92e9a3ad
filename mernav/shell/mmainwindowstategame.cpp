/*
 * Sets up the main window for a battle under the user's command and decides where its saves may
 * go. init runs the base set-up, then adds the central part, the control actions and the layout,
 * while buildGui creates the menus, docks and clock. During the battle slotBattleInfoChanged hands
 * the new state to the panels and then refreshes the actions. fileSave writes in place or passes
 * the request on to fileSaveAs, depending on the folder the scenario came from.
 */
#include "mernav/shell/mmainwindowstategame.h"

#include "mernav/ai/mais.h"
#include "mernav/model/ui/mcontrolmove.h"
#include "mernav/model/ui/mcontrolmoveview.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mlog.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace {
// Folders compared as the file system sees them, so a link or a "..\" does not
// make the save folder look like another one.
QString canonicalFolder(const QString &folder)
{
    // canonicalFilePath returns an empty string for a folder that does not exist. The cleaned path
    // stands in then, or two different missing folders would both be empty and compare as equal.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return QDir::toNativeSeparators(canonical.isEmpty() ? QDir::cleanPath(folder) : canonical);
}
} // namespace

MMainWindowStateGame::MMainWindowStateGame(Battle *battle, MMainWindow *window, const QString &name)
    : MMainWindowState(battle, window, name)
{
    window->setWindowTitle(tr("%1. Game Mode - Mernav").arg(battle->header()->name()));
}

MMainWindowStateGame::~MMainWindowStateGame()
{
    // Called here because this class's overrides and members still exist; during the base
    // destructor virtual calls no longer reach them.
    tearDown();
}

void MMainWindowStateGame::init()
{
    MMainWindowState::init();
    createCentral();
    createControlActions(true);
    restoreLayout();
    focusMap();
}

void MMainWindowStateGame::buildGui()
{
    createFileActions();
    createBattleActions();
    createViewActions();
    createToolsActions();
    createShipsActions();
    MApplication::instance()->setProgress(85, QString());
    createHelpActions();
    createPropertyView();
    initGroupView();
    createControlMoveView();
    createEventsView();
    MApplication::instance()->setProgress(90, QString());
    createStatusClock();
}

void MMainWindowStateGame::createFileActions()
{
    // Both calls come before the connects, which need existing save actions: a connect on a null
    // action fails with no more than a warning.
    createBaseFileActions();
    createSaveActions();
    connect(fileSaveAction, &QAction::triggered, this, &MMainWindowStateGame::fileSave);
    connect(fileSaveAsAction, &QAction::triggered, this, &MMainWindowStateGame::fileSaveAs);
    buildFileMenu(
        {fileNewAction, fileOpenAction, fileSaveAction, fileSaveAsAction, nullptr, fileExitAction},
        {fileNewAction, fileOpenAction, fileSaveAction});
}

void MMainWindowStateGame::createControlMoveView()
{
    auto *view = new MControlMoveView(this, _window, QStringLiteral("controlmoveview"));
    _controlMoveView = view;
    view->setAllowedAreas(Qt::AllDockWidgetAreas);
    _window->addDockWidget(Qt::RightDockWidgetArea, view);
    view->hide(); // until the layout is restored
    connect(_uiState, &MUiState::selectionChanged, view, &MControlMoveView::slotSelectionChanged);
    // Without an AI the dock is still built, but this connection is not made.
    if (_ais)
        connect(view->controlMove(), &MControlMove::changeControlMode, _ais, &MAIs::setControlMode);
}

void MMainWindowStateGame::updateActions()
{
    updateBattleActions();
    if (shipsUngroupAction)
        shipsUngroupAction->setEnabled(_uiState->canUngroup());
}

void MMainWindowStateGame::slotBattleInfoChanged(const BattleInfo &info)
{
    refreshPanels(info);
    updateActions();
}

void MMainWindowStateGame::fileSave()
{
    const QString folder = QFileInfo(_battle->header()->fileName()).absolutePath();
    // Only the folder itself matches: a file in a subfolder of the save folder goes to Save As
    // too.
    if (canonicalFolder(folder) != canonicalFolder(MApplication::instance()->saveDir())) {
        fileSaveAs();
        return;
    }
    // The error is shown here because this runs as a slot, and exceptions must not travel through
    // Qt's signal delivery.
    try {
        _battle->save();
    } catch (const MException &error) {
        showError(error.message());
    }
}

void MMainWindowStateGame::fileSaveAs()
{
    saveAsInto(MApplication::instance()->saveDir());
}

QString MMainWindowStateGame::layoutName() const
{
    return QStringLiteral("Game");
}

void MMainWindowStateGame::defaultLayout()
{
    arrangeLayout({QStringLiteral("file"), QStringLiteral("battle"), QStringLiteral("view"),
                   QStringLiteral("ships"), QStringLiteral("control"), QStringLiteral("help")},
                  141);
    arrangeSidePanels();
    // The move control beside the log, the log first.
    if (MControlMoveView *view = _controlMoveView.data()) {
        MLog *log = _window->logDock();
        view->setFloating(false);
        _window->addDockWidget(Qt::BottomDockWidgetArea, view);
        // splitDockWidget places the second dock to the right of the first, so the log keeps the
        // left side; 562 is then the log's width in pixels.
        _window->splitDockWidget(log, view, Qt::Horizontal);
        view->show();
        _window->resizeDocks({log}, {562}, Qt::Horizontal);
    }
}

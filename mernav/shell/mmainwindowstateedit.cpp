/*
 * Runs the main window while a scenario is being edited: it builds the editor's actions and docks,
 * saves the battle, changes its header and adds ships from further files. init sets the window up
 * in a fixed order, and from then on slotBattleInfoChanged brings the clock, panels and actions
 * into line with the battle. Commands that alter the scenario mark the battle as modified, and
 * canClose reads that mark to decide whether the user must be asked. An MException raised by a
 * command is caught in the command and shown.
 */
#include "mernav/shell/mmainwindowstateedit.h"

#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/ui/mscenarioheaderedit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDomDocument>
#include <QMenu>
#include <QToolBar>

MMainWindowStateEdit::MMainWindowStateEdit(Battle *battle, MMainWindow *window, const QString &name)
    : MMainWindowState(battle, window, name)
{
    setTitle();
}

MMainWindowStateEdit::~MMainWindowStateEdit()
{
    // Called here rather than left to the base destructor: while this body runs, virtual calls
    // still reach this class's overrides, such as layoutName.
    tearDown();
}

void MMainWindowStateEdit::setTitle()
{
    // A header name of "Strait" gives "Strait. Editor Mode - Mernav", before translation.
    _window->setWindowTitle(tr("%1. Editor Mode - Mernav").arg(_battle->header()->name()));
}

void MMainWindowStateEdit::init()
{
    MMainWindowState::init();
    QCoreApplication::processEvents();
    createCentral();
    createControlActions(false);
    // Comes after the map and the control tool bar are created, so that both exist when the layout
    // is applied.
    restoreLayout();
    // Called by hand to fill the clock, panels and actions at once, without waiting for the battle
    // to report a change.
    slotBattleInfoChanged(_battle->info());
    focusMap();
}

void MMainWindowStateEdit::buildGui()
{
    createFileActions();
    createViewActions();
    createToolsActions();
    createShipsActions();
    createHelpActions();
    MApplication::instance()->setProgress(85, QString());
    createShipsDbView();
    createPropertyView();
    initGroupView();
    createEventsView();
    createStatusClock();
}

void MMainWindowStateEdit::createFileActions()
{
    createBaseFileActions();
    createSaveActions();
    connect(fileSaveAction, &QAction::triggered, this, &MMainWindowStateEdit::fileSave);
    connect(fileSaveAsAction, &QAction::triggered, this, &MMainWindowStateEdit::fileSaveAs);
    // createAction accepts only slots of the base class, so the editor's own commands pass null
    // and are connected separately.
    filePropertiesAction = createAction(QStringLiteral("fileProperties"), nullptr);
    connect(filePropertiesAction, &QAction::triggered, this, &MMainWindowStateEdit::fileProperties);
    fileLoadShipsAction = createAction(QStringLiteral("fileLoadShips"), nullptr);
    connect(fileLoadShipsAction, &QAction::triggered, this, &MMainWindowStateEdit::fileLoadShips);
    buildFileMenu({fileNewAction, fileOpenAction, fileSaveAction, fileSaveAsAction, nullptr,
                   filePropertiesAction, nullptr, fileLoadShipsAction, nullptr, fileExitAction},
                  {fileNewAction, fileOpenAction, fileSaveAction});
}

void MMainWindowStateEdit::createShipsActions()
{
    shipsOrderAction = createAction(QStringLiteral("shipsOrderAction"), nullptr);
    shipsOrderAction->setIcon(embeddedIcon("order.png"));
    connect(shipsOrderAction, &QAction::triggered, this, &MMainWindowStateEdit::shipsOrder);
    buildShipsActions(2, shipsOrderAction);
}

void MMainWindowStateEdit::createShipsDbView()
{
    _shipsDbView = new MShipsDbView(_battle, _window, QStringLiteral("shipsdbview"));
    _shipsDbView->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    _window->addDockWidget(Qt::LeftDockWidgetArea, _shipsDbView);
    // Stays hidden until a layout shows it; placeShipsDbView does so for the default one.
    _shipsDbView->hide();
}

void MMainWindowStateEdit::updateActions()
{
    if (shipsUngroupAction)
        shipsUngroupAction->setEnabled(_uiState->canUngroup());
    if (shipsOrderAction)
        shipsOrderAction->setEnabled(_uiState->canOrder());
}

void MMainWindowStateEdit::slotBattleInfoChanged(const BattleInfo &info)
{
    setClockText();
    refreshShipsDbView();
    refreshPanels(info);
    updateActions();
}

bool MMainWindowStateEdit::canClose()
{
    if (!_battle)
        return true;
    // Must be read before the pause, as afterwards it could no longer tell whether a cancel has to
    // start the battle again. Every path that returns true leaves the battle paused.
    const bool wasRunning = _battle->info().runState == BattleInfo::Running;
    pauseIfRunning();
    if (!_battle->isModified())
        return true;
    const QMessageBox::StandardButton answer =
        MDialogs::question(_window, tr("Save current battle"), tr("Do you want to save changes?"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                           QMessageBox::Yes, QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        fileSave();
        return true;
    }
    if (answer == QMessageBox::No)
        return true;
    resumeIf(wasRunning);
    return false;
}

void MMainWindowStateEdit::fileSave()
{
    try {
        _battle->save();
    } catch (const MException &error) {
        showError(error.message());
    }
}

void MMainWindowStateEdit::fileSaveAs()
{
    saveAsInto(MApplication::instance()->dataDir());
}

void MMainWindowStateEdit::fileLoadShips()
{
    const QString file =
        MDialogs::openFileName(_window, tr("Load additional ships database"),
                               MEnvironment::current().programDir() + QStringLiteral("/common"),
                               tr("Ships (*.xml);;All (*)"), QStringLiteral("load ships"));
    // No file chosen: nothing has been touched yet.
    if (file.isEmpty())
        return;
    try {
        _battle->ships()->loadShipsFile(file);
        _battle->ships()->reindex();
    } catch (const MException &error) {
        showError(error.message());
        // The scenario's file list and modified mark are still unchanged at this point, so a file
        // that failed to load is not recorded.
        return;
    }
    // The battle has the ships now: a file the panel then fails to show is still
    // the scenario's.
    try {
        if (_shipsDbView)
            _shipsDbView->addShipsFile(file);
    } catch (const MException &error) {
        showError(error.message());
    }
    _battle->addShipsFile(file);
    _battle->setModified(true);
    refreshShipsDbView();
}

void MMainWindowStateEdit::refreshShipsDbView()
{
    if (_shipsDbView && _battle)
        _shipsDbView->refresh(_battle->ships()->unusedShips());
}

// Gives the ships' initial records a new start time. Each ship that has a program writes its state
// to DOM, has its T0 element replaced and reads the state back, so the rest of the state is
// carried over as written. With T0 at 08:00 and a date of 10:00, the ship reads back the same
// state with T0 at 10:00.
void MMainWindowStateEdit::moveInitialRecords(const QDateTime &date)
{
    QDomDocument document;
    const BattleObjects ships = _battle->ships()->collect(BattleObject::Ships);
    for (BattleObject *ship : ships) {
        if (!ship->program())
            continue;
        QDomElement state = ship->stateToDom(document);
        const QDomElement t0 = state.firstChildElement(QStringLiteral("T0"));
        state.replaceChild(MDomUtils::createDateTimeElement(document, QStringLiteral("T0"), date),
                           t0);
        ship->stateFromDom(state);
    }
}

void MMainWindowStateEdit::fileProperties()
{
    MScenarioHeader *header = _battle->header();
    MScenarioHeaderEdit dialog(_window, header, QStringLiteral("header_edit"));
    if (MDialogs::exec(&dialog) != QDialog::Accepted)
        return;
    const QDateTime begin = dialog.beginDate();
    try {
        // Before the side names change: the records name the sides as they are now.
        if (begin != header->beginDate())
            moveInitialRecords(begin);
    } catch (const MException &error) {
        showError(error.message());
        return;
    }
    // Taken before setBeginDate, after which the two dates would be equal and the clock would
    // never be moved.
    const bool moved = begin != header->beginDate();
    header->setBeginDate(begin);
    // In the editor the scenario ends at the moment it begins, so both dates move together.
    header->setEndDate(begin);
    header->setName(dialog.name());
    header->setDescription(dialog.description());
    header->setSideName(1, dialog.side1Name());
    header->setSideName(2, dialog.side2Name());
    // The clock jumps only when the start changed. With a start of 08:00 and the battle at 09:30,
    // editing just the name leaves it at 09:30, while a new start of 10:00 sets it to 10:00.
    if (moved)
        _battle->setCurrentTime(begin);
    _battle->setModified(true);
    // The title contains the scenario name, which may just have changed.
    setTitle();
}

void MMainWindowStateEdit::shipsOrder()
{
    _uiState->order();
}

QString MMainWindowStateEdit::layoutName() const
{
    return QStringLiteral("Edit");
}

void MMainWindowStateEdit::defaultLayout()
{
    arrangeLayout({QStringLiteral("file"), QStringLiteral("view"), QStringLiteral("ships"),
                   QStringLiteral("control"), QStringLiteral("help")},
                  141);
    arrangeSidePanels();
    placeShipsDbView();
}

// Brings the ships database to its default place whatever its present state: docked again if
// floating, moved to the left, shown because it is created hidden, then set to a width of 184
// pixels.
void MMainWindowStateEdit::placeShipsDbView()
{
    if (!_shipsDbView)
        return;
    _shipsDbView->setFloating(false);
    _window->addDockWidget(Qt::LeftDockWidgetArea, _shipsDbView);
    _shipsDbView->show();
    _window->resizeDocks({_shipsDbView}, {184}, Qt::Horizontal);
}

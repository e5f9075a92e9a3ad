/*
 * Builds and runs the main window's contents for a battle: menus, tool bars, docks, status bar and
 * map. Construction sets up the selection state and the AI registry, init clears the window and
 * calls buildGui, and the create methods supply the pieces from which the window is put together.
 * Actions lead to the battle, the selection state or the map, and selection changes come back to
 * the panels and the range text. Commands that open a dialog over a running battle pause it first
 * and resume it if it is kept. tearDown stores the layout before the widgets are deleted.
 */
#include "mernav/shell/mmainwindowstate.h"

#include "mernav/model/mship.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/panels/mgroupview.h"
#include "mernav/panels/mpropertyview.h"

#include "mernav/ai/mais.h"
#include "mernav/map/mcentral.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/map/mzoomevent.h"
#include "mernav/record/mtrackexport.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mappmodes.h"
#include "mernav/shell/mballonhelp.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/shell/mdisplayunits.h"
#include "mernav/shell/mfactory.h"
#include "mernav/shell/mlog.h"
#include "mernav/shell/mmaintexts.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/moptionsdialog.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mimages.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"
#include "mernav/storage/mxmlconfig.h"
#include "mernav/storage/ui/mscenariosave.h"
#include "mernav/storage/ui/mscenarioselection.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressDialog>
#include <QSettings>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

namespace {

// The two names decide where the settings are kept, so changing either would lose the stored
// layouts and units. QSettings cannot be copied; returning it as one expression builds it directly
// in the caller's variable.
QSettings settingsStore()
{
    return QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
}

// The lengths the View menu offers, in minutes; 0 is the whole track.
constexpr int trackLengths[] = {0, 60, 30, 10};

// The file type of an export: the suffix when it names one of the filter's, else the
// chosen filter, whose first suffix is then added.
QString exportFile(QString fileName, const QString &filter, const QStringList &suffixes,
                   const QStringList &filters, int &chosen)
{
    // Lower case lets "TRACKS.CSV" match the suffix "csv".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // indexOf gives -1 for a filter that is not in the list, such as an empty one; the first
    // filter is taken then.
    chosen = std::max(0, int(filters.indexOf(filter)));
    for (int i = 0; i < suffixes.size(); ++i)
        if (suffixes[i].split(QLatin1Char(' ')).contains(suffix)) {
            // A typed suffix wins over the chosen filter: "fight.json" saved under the CSV filter
            // is written as GeoJSON and keeps its name.
            chosen = i;
            return fileName;
        }
    // An unknown suffix counts as part of the name: "fight.v2" under the CSV filter becomes
    // "fight.v2.csv". With "geojson json" the first word is the one added.
    return fileName + QLatin1Char('.') + suffixes[chosen].section(QLatin1Char(' '), 0, 0);
}

// What an export proposes: the scenario's name with the suffix, in its folder.
QString besideScenario(const QString &scenario, const QString &suffix)
{
    // Only the last suffix is replaced, so "/games/a.b.xml" proposes "/games/a.b.csv".
    const QFileInfo info(scenario);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') +
           suffix;
}

// The three file pictures are drawn here rather than embedded.
QImage drawnImage(int kind)
{
    QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the background has to be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its line. With corners at half coordinates such as 3.5 it
    // covers whole pixels, which keeps the outlines sharp under antialiasing.
    painter.setPen(QPen(QColor(40, 40, 60), 1.0));
    if (kind == 0) { // save: a floppy disk
        painter.setBrush(QColor(60, 90, 160));
        painter.drawRect(QRectF(3.5, 3.5, 15, 15));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(6.5, 3.5, 9, 6));
        painter.setBrush(QColor(200, 200, 210));
        painter.drawRect(QRectF(6.5, 12.5, 9, 6));
    } else if (kind == 1) { // new: a sheet with a folded corner
        painter.setBrush(Qt::white);
        const QPointF sheet[] = {{5.5, 2.5}, {13.5, 2.5}, {17.5, 6.5}, {17.5, 19.5}, {5.5, 19.5}};
        painter.drawPolygon(sheet, 5);
        painter.drawPolyline(QPolygonF({{13.5, 2.5}, {13.5, 6.5}, {17.5, 6.5}}));
    } else { // open: a folder
        painter.setBrush(QColor(230, 190, 80));
        const QPointF folder[] = {{2.5, 5.5},  {8.5, 5.5},   {10.5, 7.5},
                                  {19.5, 7.5}, {19.5, 18.5}, {2.5, 18.5}};
        painter.drawPolygon(folder, 6);
        painter.setBrush(QColor(245, 215, 120));
        const QPointF flap[] = {{2.5, 18.5}, {5.5, 10.5}, {21.5, 10.5}, {19.5, 18.5}};
        painter.drawPolygon(flap, 4);
    }
    return image;
}

// Play and pause, 16x16.
QIcon battleIcon(bool play)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without an outline the shapes fill exactly their own area, so whole coordinates give sharp
    // bars here, unlike in drawnImage.
    painter.setPen(Qt::NoPen);
    painter.setBrush(play ? QColor(30, 140, 50) : QColor(40, 60, 140));
    if (play) {
        const QPointF triangle[] = {{4, 2}, {14, 8}, {4, 14}};
        painter.drawPolygon(triangle, 3);
    } else {
        painter.drawRect(QRectF(3, 2, 4, 12));
        painter.drawRect(QRectF(9, 2, 4, 12));
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

QIcon MMainWindowState::embeddedIcon(const char *name)
{
    return QIcon(QPixmap::fromImage(MImages::image(QLatin1String(name))));
}

// The battle may be null, and the methods that use it check for that. The three file pictures are
// drawn once here and turned into icons whenever the actions are created.
MMainWindowState::MMainWindowState(Battle *battle, MMainWindow *window, const QString &name)
    : BattleObserver(battle, window, name), _window(window), _saveImage(drawnImage(0)),
      _newImage(drawnImage(1)), _openImage(drawnImage(2))
{
    _uiState = new MUiState(this, this);
    _uiState->setObjectName(QStringLiteral("uistate"));
    // The registry is made by the current mode's factory with this state as its parent, then
    // handed to the selection state, which must therefore exist already.
    _ais = MApplication::instance()->factory()->createAIs(battle, this);
    _uiState->setAIs(_ais);
    // A request for a new scenario from the window takes the same way as the Open command,
    // including the question about stopping the battle.
    connect(window, &MMainWindow::newScenario, this, &MMainWindowState::fileOpen);
    // Ungroup and Order follow the selection.
    connect(_uiState, &MUiState::selectionChanged, this, &MMainWindowState::slotSelectionChanged);
    // The battle may go before this state does; nothing may reach it then.
    if (battle)
        connect(battle, &QObject::destroyed, this, [this] { _battle = nullptr; });
}

MMainWindowState::~MMainWindowState()
{
    // The observer goes before the window is emptied, the same order as in tearDown. After a
    // tearDown little is left to do here, but a state deleted without one still leaves the window
    // clean of its widgets.
    delete _observerCentral.data();
    clearGui();
    // createCentral made the map the window's focus proxy; with the map gone the window stops
    // passing the focus on.
    _window->setFocusProxy(nullptr);
}

// Clearing comes first so that nothing left in the window mixes with the new menus and docks.
// updateActions follows buildGui because it works on the actions made there.
void MMainWindowState::init()
{
    clearGui();
    buildGui();
    updateActions();
    // With this state as the timer's context, the call is dropped if the state is deleted within
    // the three seconds.
    QTimer::singleShot(3000, this, &MMainWindowState::showBallonHelp);
}

void MMainWindowState::showBallonHelp()
{
    // Not over a dialog the user is busy with: the hint stays due until the window is free.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    //: BALLON_HELP_DOCK_WINDOWS_TEXT
    const QString text =
        tr("You can use menu items or toolbar buttons to control the battle. Also some useful "
           "docked windows exist in application<br><br>To show or hide toolbars and docked "
           "windows call the right mouse button menu in the application menu bar<br><br>Use "
           "<b>What's this?</b> menu or toolbar button to read more about each command");
    BallonHelp::current().showOnce(QStringLiteral("DockWindows"), _window, text);
}

// Empty here; it is called after each step that may change which commands are available, such as a
// pause, a speed change or a new selection.
void MMainWindowState::updateActions() {}

// Tells whether the current battle may be left. On Yes the battle stays paused, so a caller that
// then keeps it after all must have noted beforehand that it was running.
bool MMainWindowState::canClose()
{
    // With no battle there is nothing to lose and no question is asked.
    if (!_battle)
        return true;
    // Read before pausing, since afterwards the state would say Paused and a refusal could not
    // tell whether to resume.
    const bool wasRunning = _battle->info().runState == BattleInfo::Running;
    pauseIfRunning();
    const QMessageBox::StandardButton answer = MDialogs::question(
        _window, tr("Stop current battle"), tr("Do you really want to stop current battle?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        return true;
    resumeIf(wasRunning);
    return false;
}

void MMainWindowState::buildGui() {}

// Takes everything out of the window except the log dock, which belongs to the window and outlives
// the states. Both init and tearDown rely on it, so it has to cope with a window that is empty or
// only half built.
void MMainWindowState::clearGui()
{
    QStatusBar *status = _window->statusBar();
    // The labels exist only after createStatusClock has run.
    for (QLabel *label : {clockLabel.data(), rangeLabel.data()})
        if (label) {
            status->removeWidget(label);
            delete label;
        }
    status->clearMessage();
    // takeCentralWidget hands the ownership over, so the widget must be deleted here or it would
    // stay in memory.
    if (QWidget *central = _window->takeCentralWidget())
        delete central;
    _window->menuBar()->clear();
    // Only direct children are the window's own docks; anything nested deeper goes with its
    // parent. The result is a separate list, so deleting docks does not disturb the loop over it.
    const QList<QDockWidget *> docks =
        _window->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QDockWidget *dock : docks)
        if (dock != _window->logDock())
            delete dock;
    const QList<QToolBar *> toolBars =
        _window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolBar *toolBar : toolBars)
        delete toolBar;
}

// Brings back the stored arrangement, or the default one. Docks and tool bars are matched by
// object name, so all of them must have been created before this call.
void MMainWindowState::restoreLayout()
{
    QSettings settings = settingsStore();
    const QByteArray stored =
        settings.value(QStringLiteral("MainWindow/DockWindows") + layoutName()).toByteArray();
    // Two cases lead to the default: nothing stored yet, or a state that restoreState refuses, for
    // example one saved under another LayoutVersion.
    if (stored.isEmpty() || !_window->restoreState(QByteArray::fromBase64(stored), LayoutVersion)) {
        defaultLayout();
        // The events behind the log, a tab of their own once shown: the rows need the
        // width a side column lacks.
        if (MEventsView *events = _eventsView.data()) {
            // The events dock is tabbed with the log and then hidden, so it takes its place there
            // only when the user asks for it.
            events->setFloating(false);
            _window->tabifyDockWidget(_window->logDock(), events);
            events->hide();
        }
    }
    // The tracks belong to the layout: a film watched with them is opened with them.
    if (viewTracksAction) {
        // A stored length that the menu does not offer matches no action, and the choice made at
        // creation, the whole track, stays.
        const int minutes = settings.value(QStringLiteral("MainWindow/TrackLength"), 0).toInt();
        for (QAction *action : trackLengthGroup->actions())
            if (action->data().toInt() == minutes)
                action->setChecked(true);
        // setChecked does not emit triggered, so the map has to be told the length by a direct
        // call.
        if (QAction *checked = trackLengthGroup->checkedAction())
            viewTrackLength(checked);
        viewTracksAction->setChecked(
            settings.value(QStringLiteral("MainWindow/ShowTracks"), false).toBool());
        // toggled fires only when the check changes. This call also reaches the map when the
        // stored value equals the action's present one.
        viewShowTracks(viewTracksAction->isChecked());
    }
    // From here on tearDown may store the layout.
    _layoutShown = true;
}

// Each layout name has a key of its own for docks and tool bars, while the two track settings are
// shared by all layouts.
void MMainWindowState::saveLayout()
{
    QSettings settings = settingsStore();
    settings.setValue(QStringLiteral("MainWindow/DockWindows") + layoutName(),
                      QString::fromLatin1(_window->saveState(LayoutVersion).toBase64()));
    // The track actions are made only with a battle; without them the stored track settings stay
    // as they were.
    if (viewTracksAction) {
        settings.setValue(QStringLiteral("MainWindow/ShowTracks"), viewTracksAction->isChecked());
        const QAction *length = trackLengthGroup->checkedAction();
        settings.setValue(QStringLiteral("MainWindow/TrackLength"),
                          length ? length->data().toInt() : 0);
    }
}

// Ends the settings key, here "MainWindow/DockWindowsUndefined". Two states returning the same
// name would share one stored layout.
QString MMainWindowState::layoutName() const
{
    return QStringLiteral("Undefined");
}

// Called by restoreLayout when no stored layout can be used; empty here.
void MMainWindowState::defaultLayout() {}

// Makes an action named and labelled from the shared text table, so the name must have a row
// there. A null slot suits actions whose action group reports the click, or which are connected
// elsewhere. The action is a child of this state and goes with it.
QAction *MMainWindowState::createAction(const QString &objectName, void (MMainWindowState::*slot)())
{
    QAction *action = new QAction(this);
    MMainTexts::apply(action, objectName);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    return action;
}

void MMainWindowState::createBaseFileActions()
{
    fileNewAction = createAction(QStringLiteral("fileNewAction"), &MMainWindowState::fileNew);
    fileNewAction->setIcon(QIcon(QPixmap::fromImage(_newImage)));
    fileOpenAction = createAction(QStringLiteral("fileOpenAction"), &MMainWindowState::fileOpen);
    fileOpenAction->setIcon(QIcon(QPixmap::fromImage(_openImage)));
    fileExitAction = createAction(QStringLiteral("fileExitAction"), &MMainWindowState::fileExit);
}

// Both are created without a slot, so choosing them does nothing until they are connected
// elsewhere.
void MMainWindowState::createSaveActions()
{
    fileSaveAction = createAction(QStringLiteral("fileSaveAction"), nullptr);
    fileSaveAction->setIcon(QIcon(QPixmap::fromImage(_saveImage)));
    fileSaveAsAction = createAction(QStringLiteral("fileSaveAsAction"), nullptr);
}

// A null entry in menuItems stands for a separator. toolItems go to the bar unchecked, so that
// list must hold no null.
void MMainWindowState::buildFileMenu(const QList<QAction *> &menuItems,
                                     const QList<QAction *> &toolItems)
{
    QMenu *menu = insertMenu(tr("&File"), QStringLiteral("fileMenu"), 0);
    QList<QAction *> items = menuItems;
    // Only a battle has tracks and a map to export, so without one the menu is just the given
    // items.
    if (_battle) {
        fileExportTracksAction = new QAction(tr("Export &tracks..."), this);
        fileExportTracksAction->setObjectName(QStringLiteral("fileExportTracksAction"));
        fileExportTracksAction->setWhatsThis(
            tr("Writes every ship's track of the whole record as CSV or GeoJSON"));
        connect(fileExportTracksAction, &QAction::triggered, this,
                &MMainWindowState::fileExportTracks);
        // The command stays visible but disabled, and its tool tip says how to get there.
        if (!exportsRecord()) {
            fileExportTracksAction->setEnabled(false);
            fileExportTracksAction->setToolTip(
                tr("Save the battle and open it as a film to export its tracks"));
        }
        fileExportPictureAction = new QAction(tr("Export &picture..."), this);
        fileExportPictureAction->setObjectName(QStringLiteral("fileExportPictureAction"));
        fileExportPictureAction->setWhatsThis(
            tr("Writes the visible map with its scales as a PNG or SVG picture"));
        connect(fileExportPictureAction, &QAction::triggered, this,
                &MMainWindowState::fileExportPicture);
        // The exports go in front of the last separator. New, Open, separator, Exit has it at 2,
        // which gives New, Open, separator, tracks, picture, separator, Exit. Without any
        // separator they are added at the end.
        const qsizetype last = items.lastIndexOf(nullptr);
        const qsizetype at = last < 0 ? items.size() : last;
        items.insert(at, nullptr);
        items.insert(at + 1, fileExportTracksAction);
        items.insert(at + 2, fileExportPictureAction);
    }
    // Menus do not show tool tips unless told to, and the reason for a disabled export is given in
    // one.
    menu->setToolTipsVisible(true);
    for (QAction *action : items) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
    fileToolBar = createToolBar(tr("File"), QStringLiteral("file"));
    for (QAction *action : toolItems)
        fileToolBar->addAction(action);
}

void MMainWindowState::createFileActions()
{
    createBaseFileActions();
    buildFileMenu({fileNewAction, fileOpenAction, nullptr, fileExitAction},
                  {fileNewAction, fileOpenAction});
}

// Puts the new menu before the one now at that position, or at the end when there are fewer. With
// File and View present, Battle at 1 lands between them and Help at 6 is appended. The position
// counts the menus present at the time of the call, so the order of the calls matters.
QMenu *MMainWindowState::insertMenu(const QString &title, const QString &name, int position)
{
    QMenuBar *bar = _window->menuBar();
    QMenu *menu = new QMenu(title, bar);
    menu->setObjectName(name);
    const QList<QAction *> present = bar->actions();
    // A position equal to the number of menus, or a negative one, falls through to appending.
    if (position >= 0 && position < present.size())
        bar->insertMenu(present.at(position), menu);
    else
        bar->addMenu(menu);
    return menu;
}

QToolBar *MMainWindowState::createToolBar(const QString &caption, const QString &name)
{
    QToolBar *toolBar = new QToolBar(caption, _window);
    // The name is what arrangeLayout searches for and what the saved window state uses to
    // recognise the bar.
    toolBar->setObjectName(name);
    _window->addToolBar(Qt::TopToolBarArea, toolBar);
    // Bars start hidden; arrangeLayout or the restored window state shows those that belong to the
    // layout.
    toolBar->hide();
    return toolBar;
}

// Lines up the named tool bars in the given order on a line of their own and docks the log at the
// bottom. Names without a tool bar are skipped, and a height of 0 leaves the log's height alone.
void MMainWindowState::arrangeLayout(const QStringList &toolBars, int logHeight)
{
    bool first = true;
    for (const QString &name : toolBars) {
        QToolBar *toolBar = _window->findChild<QToolBar *>(name, Qt::FindDirectChildrenOnly);
        if (!toolBar)
            continue;
        // The break starts a new line once, before the first bar actually found, so a missing
        // first name does no harm.
        if (first)
            _window->addToolBarBreak(Qt::TopToolBarArea);
        first = false;
        _window->addToolBar(Qt::TopToolBarArea, toolBar); // moves it to the end of the line
        toolBar->show();
    }
    MLog *log = _window->logDock();
    log->setFloating(false);
    _window->addDockWidget(Qt::BottomDockWidgetArea, log);
    log->show();
    if (logHeight > 0)
        _window->resizeDocks({log}, {logHeight}, Qt::Vertical);
}

// Asks about the present battle first, then opens the scenario dialog on page 0; fileOpen does the
// same with page 1.
void MMainWindowState::fileNew()
{
    // canClose pauses the battle, so its running state must be noted before that call for a later
    // cancel to resume it.
    const bool wasRunning = _battle && _battle->info().runState == BattleInfo::Running;
    if (canClose())
        runScenarioSelection(0, wasRunning);
}

void MMainWindowState::fileOpen()
{
    const bool wasRunning = _battle && _battle->info().runState == BattleInfo::Running;
    if (canClose())
        runScenarioSelection(1, wasRunning);
}

void MMainWindowState::fileExit()
{
    _window->close();
}

// The dialog ends in one of three ways: a start in a new mode, a request to quit, or a cancel that
// returns to the present battle.
void MMainWindowState::runScenarioSelection(int page, bool wasRunning)
{
    // The caller's note counts because canClose has already paused the battle; the second part
    // covers a battle still running now.
    wasRunning = wasRunning || (_battle && _battle->info().runState == BattleInfo::Running);
    pauseIfRunning();
    MScenarioSelection dialog(_window, page);
    if (MDialogs::exec(&dialog) == QDialog::Accepted) {
        const MScenarioStart start{dialog.fileName(), dialog.startDate()};
        // Posted rather than handled at once, because the change of mode replaces this state,
        // which is still executing here. The queue takes over the event, and the old battle is not
        // resumed.
        QCoreApplication::postEvent(MApplication::instance(),
                                    new MChangeModeEvent(start, MAppModes(dialog.mode())));
        return;
    }
    if (dialog.exitRequested()) {
        QCoreApplication::quit();
        return;
    }
    resumeIf(wasRunning);
}

// slotPause works as a toggle, so it may be called only on a running battle; a paused one would
// start again.
void MMainWindowState::pauseIfRunning()
{
    if (_battle && _battle->info().runState == BattleInfo::Running) {
        _battle->slotPause();
        updateActions();
    }
}

// The counterpart of pauseIfRunning. It acts only if the battle ran before, still exists and is
// still paused, since any of that may have changed while a dialog was open.
void MMainWindowState::resumeIf(bool wasRunning)
{
    if (wasRunning && _battle && _battle->info().runState == BattleInfo::Paused) {
        _battle->slotPause(); // a paused battle resumes
        updateActions();
    }
}

// Creates the zoom commands, the three mouse modes and, with a battle, the track display. The
// track actions are missing without a battle, so other methods test viewTracksAction before
// touching the track group.
void MMainWindowState::createViewActions()
{
    viewZoomInAction =
        createAction(QStringLiteral("viewZoomInAction"), &MMainWindowState::viewZoomIn);
    viewZoomInAction->setIcon(embeddedIcon("zoomin.png"));
    viewZoomOutAction =
        createAction(QStringLiteral("viewZoomOutAction"), &MMainWindowState::viewZoomOut);
    viewZoomOutAction->setIcon(embeddedIcon("zoomout.png"));
    viewFullViewAction =
        createAction(QStringLiteral("viewFullViewAction"), &MMainWindowState::viewFullView);
    viewFullViewAction->setIcon(embeddedIcon("fullview.png"));

    viewModeActionGroup = new QActionGroup(this);
    viewModeActionGroup->setObjectName(QStringLiteral("viewModeActionGroup"));
    viewModeActionGroup->setExclusive(true);
    // The mode actions have no slots of their own: the group reports whichever was chosen to
    // viewMode.
    selectMode = createAction(QStringLiteral("selectMode"), nullptr);
    selectMode->setIcon(embeddedIcon("select.png"));
    connectMode = createAction(QStringLiteral("connectMode"), nullptr);
    connectMode->setIcon(embeddedIcon("connect.png"));
    scaleMode = createAction(QStringLiteral("scaleMode"), nullptr);
    scaleMode->setIcon(embeddedIcon("scale.png"));
    for (QAction *action : {selectMode, connectMode, scaleMode}) {
        action->setCheckable(true);
        viewModeActionGroup->addAction(action);
    }
    // Checking from code emits no triggered signal, so viewMode does not run for this initial
    // choice.
    scaleMode->setChecked(true);
    connect(viewModeActionGroup, &QActionGroup::triggered, this, &MMainWindowState::viewMode);

    QMenu *menu = insertMenu(tr("&View"), QStringLiteral("viewMenu"), 2);
    viewToolBar = createToolBar(tr("View"), QStringLiteral("view"));
    for (QAction *action : {viewZoomInAction, viewZoomOutAction, viewFullViewAction}) {
        menu->addAction(action);
        viewToolBar->addAction(action);
    }
    menu->addSeparator();
    viewToolBar->addSeparator();
    for (QAction *action : {selectMode, connectMode, scaleMode}) {
        menu->addAction(action);
        viewToolBar->addAction(action);
    }
    if (!_battle)
        return;
    menu->addSeparator();
    viewTracksAction = new QAction(tr("Show &tracks"), this);
    viewTracksAction->setObjectName(QStringLiteral("viewTracksAction"));
    viewTracksAction->setCheckable(true);
    viewTracksAction->setWhatsThis(
        tr("Draws each ship's track so far as a thin line in its side's colour"));
    // toggled, unlike triggered, also follows a setChecked from code, as in restoreLayout.
    connect(viewTracksAction, &QAction::toggled, this, &MMainWindowState::viewShowTracks);
    menu->addAction(viewTracksAction);
    QMenu *lengths = menu->addMenu(tr("Track &length"));
    lengths->setObjectName(QStringLiteral("trackLengthMenu"));
    trackLengthGroup = new QActionGroup(this);
    trackLengthGroup->setObjectName(QStringLiteral("trackLengthGroup"));
    trackLengthGroup->setExclusive(true);
    for (int minutes : trackLengths) {
        QAction *action = new QAction(minutes ? tr("Last %1 minutes").arg(minutes) : tr("&All"),
                                      trackLengthGroup);
        action->setObjectName(QStringLiteral("trackLength%1").arg(minutes));
        action->setCheckable(true);
        // viewTrackLength and the layout code read the minutes from here, not from the translated
        // text; 0 means the whole track.
        action->setData(minutes);
        action->setChecked(minutes == 0);
        lengths->addAction(action);
    }
    connect(trackLengthGroup, &QActionGroup::triggered, this, &MMainWindowState::viewTrackLength);
}

// Null before createCentral has run, and also when the mode's observer is a plain one without a
// map; callers must check.
MCentral *MMainWindowState::mapView() const
{
    auto *observer = qobject_cast<MObserverCentral *>(_observerCentral.data());
    return observer ? observer->central() : nullptr;
}

void MMainWindowState::viewShowTracks(bool show)
{
    if (MCentral *map = mapView())
        map->setShowTracks(show);
}

void MMainWindowState::viewTrackLength(QAction *action)
{
    if (MCentral *map = mapView(); map && action)
        map->setTrackMinutes(action->data().toInt());
}

// The zoom commands are posted to the observer as events, which the queue then owns. The number
// selects the command: 0 zooms in, 1 zooms out and 2 shows the full view.
void MMainWindowState::viewZoomIn()
{
    if (_observerCentral)
        QCoreApplication::postEvent(_observerCentral, new MZoomEvent(0));
}

void MMainWindowState::viewZoomOut()
{
    if (_observerCentral)
        QCoreApplication::postEvent(_observerCentral, new MZoomEvent(1));
}

void MMainWindowState::viewFullView()
{
    if (_observerCentral)
        QCoreApplication::postEvent(_observerCentral, new MZoomEvent(2));
}

// Passes the chosen mouse mode to the selection state and keeps the connection buttons in step.
// Those buttons are made in createControlActions, which may not have run yet, hence the null
// checks.
void MMainWindowState::viewMode(QAction *action)
{
    if (action == selectMode) {
        _uiState->setMapMode(MUiState::SelectMode);
        if (hideConnections)
            hideConnections->setEnabled(true);
    } else if (action == scaleMode) {
        _uiState->setMapMode(MUiState::ScaleMode);
        if (hideConnections)
            hideConnections->setEnabled(true);
    } else if (action == connectMode) {
        _uiState->setMapMode(MUiState::ConnectMode);
        // Connections are edited here, so they must stay visible.
        if (hideConnections)
            hideConnections->setEnabled(false);
        // trigger, not setChecked, so that aiConnections runs and the connections really appear.
        if (showConnections && !showConnections->isChecked())
            showConnections->trigger();
    }
}

// Has the mode's factory make the observer with its map and puts the map in the middle of the
// window. A mode without a map gives a null widget, and then neither the central widget nor the
// focus proxy is set.
void MMainWindowState::createCentral()
{
    MApplication *application = MApplication::instance();
    BattleObserver *observer =
        application->factory()->createObserverCentral(_uiState, _battle, this, QString());
    _observerCentral = observer;
    QWidget *map = observer ? observer->widget() : nullptr;
    if (map) {
        // Changing the parent hides a widget, which is why show follows.
        map->setParent(_window);
        _window->setCentralWidget(map);
        map->show();
        // focusMap finds the map again through this proxy.
        _window->setFocusProxy(map);
    }
    // A plain observer fails the cast and gets no connections.
    if (auto *central = qobject_cast<MObserverCentral *>(observer)) {
        connect(central, &MObserverCentral::mouseOver, this, &MMainWindowState::slotMouseOver);
        connect(_uiState, &MUiState::selectionChanged, central,
                &MObserverCentral::slotSelectionChanged);
    }
}

void MMainWindowState::slotMouseOver(const int, const int, const QString &text)
{
    // The position text disappears by itself after five seconds.
    _window->statusBar()->showMessage(text, 5000);
}

// Shows the active object in the property panel, or the chart when nothing is active. An object
// that is neither a group nor a ship leaves the panel as it was.
void MMainWindowState::slotSelectionChanged(const MUiSelectionInfo &info)
{
    if (_propertyView && _battle) {
        BattleObject *active = info.activeObject;
        if (!active)
            _propertyView->showSeaMap(_battle->seaMap());
        else if (auto *group = dynamic_cast<MShipGroup *>(active))
            _propertyView->showGroup(group);
        else if (auto *ship = dynamic_cast<MShip *>(active))
            _propertyView->showShip(ship);
    }
    updateActions();
    updateRangeText();
}

// Shows range and bearing from the active object to the other selected one. The label stays hidden
// unless exactly two single objects with a program are selected, one of them active.
void MMainWindowState::updateRangeText()
{
    if (!rangeLabel)
        return;
    QString text;
    BattleObject *active = _uiState ? _uiState->activeObject() : nullptr;
    if (_battle && active && !active->isGroup()) {
        BattleObject *other = nullptr;
        int others = 0;
        // "other" ends as the last one found, so it may be used only once the count is known to be
        // 1.
        for (BattleObject *object : _uiState->selectedObjects())
            if (object != active) {
                other = object;
                ++others;
            }
        // The count is tested first because "other" is null when it is 0; && stops before the
        // pointer is used.
        if (others == 1 && !other->isGroup() && active->program() && other->program()) {
            // One time serves both states, so the two positions belong to the same instant.
            const QDateTime now = _battle->currentTime();
            const MKinematicData a = _battle->stateAt(active, now);
            const MKinematicData b = _battle->stateAt(other, now);
            // Without a chart the equator serves as reference, where a minute of longitude has its
            // full length.
            const double latitude =
                _battle->seaMap() ? _battle->seaMap()->referenceLatitude() : 0.0;
            text = rangeBearingText(active->name(), other->name(),
                                    rangeBearing(QPointF(a.x, a.y), QPointF(b.x, b.y), latitude),
                                    MDisplayUnits::current());
        }
    }
    rangeLabel->setText(text);
    // An empty text hides the label, so a pair no longer selected leaves nothing behind.
    rangeLabel->setVisible(!text.isEmpty());
}

// Creates the property dock, hidden until a layout shows it, and fills it with the chart because
// nothing has been selected yet.
void MMainWindowState::createPropertyView()
{
    _propertyView = new MPropertyView(this, _window, QStringLiteral("propertyview"));
    _propertyView->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    _window->addDockWidget(Qt::LeftDockWidgetArea, _propertyView);
    // Adding a dock again moves it, so it ends in the right area.
    _window->addDockWidget(Qt::RightDockWidgetArea, _propertyView);
    _propertyView->hide();
    if (_battle)
        _propertyView->showSeaMap(_battle->seaMap());
}

// Whether there is a ships tree is up to the factory; a null result leaves the window without one,
// and the other methods test _groupView.
void MMainWindowState::initGroupView()
{
    MGroupView *view = MApplication::instance()->factory()->createGroupView(_uiState, _window);
    if (!view)
        return;
    _groupView = view;
    view->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    _window->addDockWidget(Qt::LeftDockWidgetArea, view);
    _window->addDockWidget(Qt::RightDockWidgetArea, view);
    view->hide();
    // The tree follows the selection through its own connection, not through slotSelectionChanged.
    connect(_uiState, &MUiState::selectionChanged, view, &MGroupView::slotSelectionChanged);
}

void MMainWindowState::createEventsView()
{
    MEventsView *view = MApplication::instance()->factory()->createEventsView(_window);
    if (!view)
        return;
    _eventsView = view;
    view->setAllowedAreas(Qt::AllDockWidgetAreas);
    _window->addDockWidget(Qt::BottomDockWidgetArea, view);
    view->hide();
    // Asked for from the dock menu, the panel comes to the front of its tabs.
    connect(view->toggleViewAction(), &QAction::triggered, view, [this, view](bool shown) {
        if (!shown)
            return;
        view->raise();
        // A few rows at least, where the log's strip leaves room for two.
        if (!view->isFloating() && view->height() < 220)
            _window->resizeDocks({view}, {220}, Qt::Vertical);
    });
}

// Stacks the ships tree above the property panel in the right column, using whichever of the two
// exist.
void MMainWindowState::arrangeSidePanels()
{
    QList<QDockWidget *> docks;
    for (QDockWidget *dock : {static_cast<QDockWidget *>(_groupView.data()),
                              static_cast<QDockWidget *>(_propertyView.data())})
        if (dock) {
            // A floating dock is put back first, so that it takes its place in the column.
            dock->setFloating(false);
            _window->addDockWidget(Qt::RightDockWidgetArea, dock, Qt::Vertical);
            dock->show();
            docks << dock;
        }
    if (!docks.isEmpty())
        // Wider than the 174 pixels the panels were first drawn for: at that width the
        // property list shows its labels and no value.
        _window->resizeDocks(docks, QList<int>(docks.size(), 250), Qt::Horizontal);
    if (docks.size() == 2) // the tree and the properties share the column evenly
        _window->resizeDocks(docks, {1, 1}, Qt::Vertical);
}

// Brings the panels up to date with the battle. The range text is included because ships move
// while the selection stays the same.
void MMainWindowState::refreshPanels(const BattleInfo &info)
{
    if (_propertyView)
        _propertyView->refresh();
    if (_groupView)
        _groupView->battleInfoChanged(info);
    updateRangeText();
}

void MMainWindowState::createHelpActions()
{
    helpContentsAction =
        createAction(QStringLiteral("helpContentsAction"), &MMainWindowState::helpContents);
    helpIndexAction = createAction(QStringLiteral("helpIndexAction"), &MMainWindowState::helpIndex);
    helpAboutAction = createAction(QStringLiteral("helpAboutAction"), &MMainWindowState::helpAbout);
    QMenu *menu = insertMenu(tr("&Help"), QStringLiteral("helpMenu"), 6);
    menu->addAction(helpContentsAction);
    menu->addAction(helpIndexAction);
    menu->addSeparator();
    menu->addAction(helpAboutAction);
    helpToolBar = createToolBar(tr("Help"), QStringLiteral("help"));
    // Qt's own action for the What's This mode; as a child of the tool bar it is deleted together
    // with the bar.
    QAction *whatsThis = QWhatsThis::createAction(helpToolBar);
    whatsThis->setObjectName(QStringLiteral("whatsThisAction"));
    helpToolBar->addAction(whatsThis);
}

void MMainWindowState::helpIndex()
{
    MApplication::instance()->showHelp(nullptr);
}

void MMainWindowState::helpContents()
{
    MApplication::instance()->showHelp(nullptr);
}

// Each piece gets its own arg before the pieces are joined, so the %1 for the program's version
// and the %1 for Qt's do not get mixed up.
QString MMainWindowState::aboutText()
{
    return tr("<h2>Mernav v. %1</h2><p>Naval warfare at the turn of the century: 1895 - 1905</p>"
              "<p>A modeller of naval engagements of the steam-and-armour era: build a "
              "scenario on a chart, command the ships while the clock runs, replay the "
              "recorded battle like a film.</p>")
               .arg(MApplication::version()) +
           tr("<p>Mernav is free software: you can redistribute it and/or modify it under "
              "the terms of the GNU General Public License as published by the Free Software "
              "Foundation, either version 3 of the License, or (at your option) any later "
              "version. It comes with ABSOLUTELY NO WARRANTY; see the file LICENSE.</p>") +
           tr("<p><b>Notices</b></p>"
              "<p>This program uses the Qt toolkit %1, used under the GNU Lesser General "
              "Public License version 3 (LGPL v3).</p>"
              "<p>The coastlines of the shipped charts are derived from GSHHG (Global "
              "Self-consistent, Hierarchical, High-resolution Geography Database) by P. Wessel "
              "and W. H. F. Smith, distributed under the GNU Lesser General Public License "
              "(LGPL); the charts are shipped under the same licence.</p>")
               .arg(QString::fromLatin1(qVersion()));
}

void MMainWindowState::helpAbout()
{
    MDialogs::about(_window, tr("Mernav"), aboutText());
}

void MMainWindowState::createShipsActions()
{
    buildShipsActions(3, nullptr);
}

// The extra action may be null; otherwise it follows Group and Ungroup in both the menu and the
// tool bar.
void MMainWindowState::buildShipsActions(int position, QAction *extra)
{
    shipsGroupAction =
        createAction(QStringLiteral("shipsGroupAction"), &MMainWindowState::shipsGroup);
    shipsGroupAction->setIcon(embeddedIcon("group.png"));
    shipsUngroupAction =
        createAction(QStringLiteral("shipsUngroupAction"), &MMainWindowState::shipsUngroup);
    shipsUngroupAction->setIcon(embeddedIcon("ungroup.png"));
    QMenu *menu = insertMenu(tr("&Ships"), QStringLiteral("shipsMenu"), position);
    shipsToolBar = createToolBar(tr("Ships"), QStringLiteral("ships"));
    for (QAction *action : {shipsGroupAction, shipsUngroupAction, extra}) {
        if (!action)
            continue;
        menu->addAction(action);
        shipsToolBar->addAction(action);
    }
}

void MMainWindowState::shipsGroup()
{
    _uiState->slotGroup();
}

void MMainWindowState::shipsUngroup()
{
    _uiState->slotUngroup();
}

void MMainWindowState::createToolsActions()
{
    toolsOptionsAction =
        createAction(QStringLiteral("toolsOptionsAction"), &MMainWindowState::toolsOptions);
    QMenu *menu = insertMenu(tr("Tools"), QStringLiteral("toolsMenu"), 5);
    menu->addAction(toolsOptionsAction);
}

// A cancelled dialog changes nothing here. After acceptance the units are read from the settings
// store rather than from the dialog.
void MMainWindowState::toolsOptions()
{
    MOptionsDialog dialog(_window, QStringLiteral("options_dialog"));
    if (MDialogs::exec(&dialog) != QDialog::Accepted)
        return;
    QSettings settings = settingsStore();
    // Assigned into the application's own record, so whoever holds a reference to that record sees
    // the new units.
    MApplication::instance()->displayUnits() = MDisplayUnits::read(settings);
    // Everything that follows the selection shows its values again, in the new units.
    if (_uiState)
        emit _uiState->selectionChanged(
            MUiSelectionInfo{_uiState->activeObject(), _uiState->selectedObjects()});
}

// Creates the buttons that show or hide the connections and, if wanted, the automatic and manual
// control modes. Without the latter the control actions are not made.
void MMainWindowState::createControlActions(bool withControl)
{
    aiCsActionGroup = new QActionGroup(this);
    aiCsActionGroup->setObjectName(QStringLiteral("aiCsActionGroup"));
    aiCsActionGroup->setExclusive(true);
    showConnections = createAction(QStringLiteral("show_connections"), nullptr);
    showConnections->setIcon(embeddedIcon("show_connections.png"));
    hideConnections = createAction(QStringLiteral("hide_connections"), nullptr);
    hideConnections->setIcon(embeddedIcon("hide_connections.png"));
    for (QAction *action : {showConnections, hideConnections}) {
        action->setCheckable(true);
        aiCsActionGroup->addAction(action);
    }
    // Matches the start with connections hidden; as no triggered signal is emitted, aiConnections
    // does not run.
    hideConnections->setChecked(true);
    connect(aiCsActionGroup, &QActionGroup::triggered, this, &MMainWindowState::aiConnections);

    QMenu *menu = insertMenu(tr("Control"), QStringLiteral("controlMenu"), 4);
    controlToolBar = createToolBar(tr("Control Mode"), QStringLiteral("control"));
    for (QAction *action : {showConnections, hideConnections}) {
        menu->addAction(action);
        controlToolBar->addAction(action);
    }
    if (withControl) {
        createAutoControlActions();
        menu->addSeparator();
        controlToolBar->addSeparator();
        for (QAction *action : {autoControl, manualControl}) {
            menu->addAction(action);
            controlToolBar->addAction(action);
        }
    }
    // A map in the connect mode needs the connections shown.
    if (connectMode && connectMode->isChecked())
        viewMode(connectMode);
}

void MMainWindowState::createAutoControlActions()
{
    aiControlActionGroup = new QActionGroup(this);
    aiControlActionGroup->setObjectName(QStringLiteral("aiControlActionGroup"));
    aiControlActionGroup->setExclusive(true);
    autoControl = createAction(QStringLiteral("auto_control"), nullptr);
    autoControl->setIcon(embeddedIcon("auto.png"));
    manualControl = createAction(QStringLiteral("manual_control"), nullptr);
    manualControl->setIcon(embeddedIcon("manual.png"));
    for (QAction *action : {autoControl, manualControl}) {
        action->setCheckable(true);
        aiControlActionGroup->addAction(action);
    }
    // Only the button is set; the registry is left alone, because aiControls reacts to triggered
    // and not to a check made from code.
    manualControl->setChecked(true);
    connect(aiControlActionGroup, &QActionGroup::triggered, this, &MMainWindowState::aiControls);
}

// The selection state's signal is emitted from here, so this state needs no knowledge of who draws
// the connections.
void MMainWindowState::aiConnections(QAction *action)
{
    if (action == showConnections)
        emit _uiState->showChasingConnections(true);
    else if (action == hideConnections)
        emit _uiState->showChasingConnections(false);
}

// Sets the whole registry to one mode at once; without a registry the buttons have no effect.
void MMainWindowState::aiControls(QAction *action)
{
    if (!_ais)
        return;
    if (action == autoControl)
        _ais->setAllControlModes(MAI::Automatic);
    else if (action == manualControl)
        _ais->setAllControlModes(MAI::Manual);
}

// Creates Play, Pause and the speed choice. A speed appears both as a menu action and as an entry
// of the combo box, and updateBattleActions keeps the two in agreement with the battle.
void MMainWindowState::createBattleActions()
{
    battlePlayAction =
        createAction(QStringLiteral("battlePlayAction"), &MMainWindowState::battlePlay);
    battlePlayAction->setIcon(battleIcon(true));
    battlePauseAction =
        createAction(QStringLiteral("battlePauseAction"), &MMainWindowState::battlePause);
    battlePauseAction->setIcon(battleIcon(false));

    speedActionGroup = new QActionGroup(this);
    speedActionGroup->setObjectName(QStringLiteral("speedActionGroup"));
    speedActionGroup->setExclusive(true);
    // Entries from an earlier build would shift the indices that stand for the speeds.
    speedActions.clear();
    // The order matters: the position in this list, the index in the combo box and the battle's
    // speed value are used as one and the same number. A new speed has to be inserted at the same
    // place in all of them.
    for (const char *name : {"battleRealtimeAction", "battleSlowAction", "battleNormalAction",
                             "battleFastAction", "battleUltraFastAction"}) {
        QAction *action = createAction(QLatin1String(name), nullptr);
        action->setCheckable(true);
        speedActionGroup->addAction(action);
        speedActions.append(action);
    }
    speedActions.at(Speed10x)->setChecked(true);
    connect(speedActionGroup, &QActionGroup::triggered, this,
            qOverload<QAction *>(&MMainWindowState::battleSpeedChanged));

    QMenu *menu = insertMenu(tr("&Battle"), QStringLiteral("battleMenu"), 1);
    menu->addAction(battlePlayAction);
    menu->addAction(battlePauseAction);
    menu->addSeparator();
    for (QAction *action : std::as_const(speedActions))
        menu->addAction(action);

    battleToolBar = createToolBar(tr("Battle"), QStringLiteral("battle"));
    battleToolBar->addAction(battlePlayAction);
    battleToolBar->addAction(battlePauseAction);
    speedCB = new QComboBox(battleToolBar);
    speedCB->setObjectName(QStringLiteral("speedCB"));
    // Without focus of its own the box leaves the arrow keys to the map.
    speedCB->setFocusPolicy(Qt::NoFocus);
    for (QAction *action : std::as_const(speedActions))
        speedCB->addItem(action->text());
    speedCB->setCurrentIndex(Speed10x);
    battleToolBar->addWidget(speedCB);
    // activated is sent only for a choice by the user, so setCurrentIndex in updateBattleActions
    // does not lead back into battleSpeedChanged.
    connect(speedCB, qOverload<int>(&QComboBox::activated), this,
            qOverload<int>(&MMainWindowState::battleSpeedChanged));
}

void MMainWindowState::battlePlay()
{
    if (_battle)
        _battle->slotPlay();
    updateActions();
}

// slotPause toggles, so this command also resumes a paused battle.
void MMainWindowState::battlePause()
{
    if (_battle)
        _battle->slotPause();
    updateActions();
}

void MMainWindowState::battleSpeedChanged(QAction *action)
{
    // An action that is not in the list gives -1 and is reported as an internal error instead of
    // being used as a speed.
    const int index = speedActions.indexOf(action);
    if (index < 0)
        M_THROW(MInternalException, tr("Unknown action"));
    battleSpeedChanged(index);
}

// Both the menu and the combo box end here. An index outside the known speeds changes nothing in
// the battle, but the keyboard still goes back to the map.
void MMainWindowState::battleSpeedChanged(int index)
{
    if (_battle && index >= Speed1x && index <= Speed60x)
        _battle->slotSetSpeed(BattleSpeeds(index));
    focusMap();
    updateActions();
}

// Sets the battle controls from the battle's actual state instead of remembering what was clicked,
// so changes from elsewhere show too. While the battle runs Play is off; while it is paused both
// Play and Pause are on, since either can resume it.
void MMainWindowState::updateBattleActions()
{
    if (!_battle)
        return;
    const BattleInfo &info = _battle->info();
    if (battlePlayAction)
        battlePlayAction->setEnabled(info.runState != BattleInfo::Running);
    if (battlePauseAction)
        battlePauseAction->setEnabled(info.runState == BattleInfo::Running ||
                                      info.runState == BattleInfo::Paused);
    // Checked before use, because the number serves as an index for the combo box and the action
    // list below.
    const int speed = int(info.speed);
    if (speed < Speed1x || speed > Speed60x)
        M_THROW(MInternalException, tr("Unknown battle speed: %1").arg(speed));
    if (speedCB) {
        speedCB->setEnabled(true);
        speedCB->setCurrentIndex(speed);
    }
    // The list is empty when createBattleActions has not run.
    if (speed < speedActions.size())
        speedActions.at(speed)->setChecked(true);
    setClockText();
}

// Adds the range label and then the clock, so the clock stands at the far right.
void MMainWindowState::createStatusClock()
{
    QStatusBar *status = _window->statusBar();
    status->setSizeGripEnabled(false);
    // Apart from the mouse modes' position text, which comes and goes.
    rangeLabel = new QLabel(status);
    rangeLabel->setObjectName(QStringLiteral("rangeLabel"));
    rangeLabel->hide();
    // Permanent widgets stay visible while showMessage displays a temporary text, which would
    // cover ordinary ones.
    status->addPermanentWidget(rangeLabel);
    clockLabel = new QLabel(status);
    clockLabel->setObjectName(QStringLiteral("clockLabel"));
    status->addPermanentWidget(clockLabel);
    setClockText();
}

void MMainWindowState::setClockText()
{
    if (!clockLabel)
        return;
    // Without a battle the computer's own time is shown.
    const QDateTime time = _battle ? _battle->currentTime() : QDateTime::currentDateTime();
    clockLabel->setText(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// The proxy is the map set by createCentral; without a map nothing happens.
void MMainWindowState::focusMap()
{
    if (QWidget *map = _window->focusProxy())
        map->setFocus(Qt::OtherFocusReason);
}

// Logged first, since the dialog blocks until it is closed.
void MMainWindowState::showError(const QString &text)
{
    MEnvironment::current().log(text);
    MDialogs::critical(_window, tr("Error"), text);
}

// Ends the state's hold on the window. The layout is read from the live docks and tool bars, so it
// must be saved before clearGui deletes them.
void MMainWindowState::tearDown()
{
    // A state whose building failed before its layout was laid out has nothing of
    // the user's to keep: its hidden, half-built bars must not become the layout.
    if (_layoutShown)
        saveLayout();
    delete _observerCentral.data();
    clearGui();
}

// Asks for a file name, starting in the given folder, and saves the battle there. A cancel, a
// success and a reported failure all end with the clock as it was before.
void MMainWindowState::saveAsInto(const QString &folder)
{
    if (!_battle)
        return;
    // The battle saved is the one the user chose to save: the clock holds while the
    // dialog is open and goes on afterwards.
    const bool wasRunning = _battle->info().runState == BattleInfo::Running;
    pauseIfRunning();
    const QString current = _battle->header()->fileName();
    MScenarioSave dialog(_window, folder, current, QStringLiteral("savescenariownd"));
    if (MDialogs::exec(&dialog) != QDialog::Accepted) {
        resumeIf(wasRunning);
        return;
    }
    const QString chosen = dialog.fileName();
    try {
        // Absolute paths are compared, so a relative and a full spelling of the same file count as
        // one. Choosing the present file is a plain save; another existing file is replaced only
        // if the dialog obtained the user's confirmation.
        if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(current).absoluteFilePath()) {
            _battle->save();
        } else {
            _battle->saveAs(chosen, dialog.overwriteConfirmed() ? Battle::Overwrite::Confirmed
                                                                : Battle::Overwrite::Refuse);
        }
    } catch (const MException &error) {
        // The failure is shown and the battle then goes on as usual.
        showError(error.message());
    }
    resumeIf(wasRunning);
}

namespace {
// Thrown from the replay's progress when the user cancels.
struct ExportCancelled
{};
} // namespace

// Asks for the sampling interval and the file, replays the record from the scenario's file and
// writes the tracks. The clock is held throughout, and each way out after the pause resumes it.
void MMainWindowState::fileExportTracks()
{
    if (!_battle || !exportsRecord())
        return;
    const bool wasRunning = _battle->info().runState == BattleInfo::Running;
    pauseIfRunning();

    QDialog ask(_window);
    ask.setObjectName(QStringLiteral("exportTracksDialog"));
    ask.setWindowTitle(tr("Export tracks"));
    auto *form = new QFormLayout(&ask);
    auto *every = new QDoubleSpinBox(&ask);
    every->setObjectName(QStringLiteral("everySpinBox"));
    // Finer than a second a long record makes millions of rows for nothing a reader sees.
    every->setRange(1.0, 86400.0);
    // Three decimals reach down to the millisecond, the unit the replay works in.
    every->setDecimals(3);
    every->setSuffix(tr(" s"));
    every->setValue(MTrackExport::DefaultEvery);
    form->addRow(tr("&Sample every:"), every);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    form->addRow(buttons);
    if (MDialogs::exec(&ask) != QDialog::Accepted) {
        resumeIf(wasRunning);
        return;
    }
    // 2.5 seconds become 2500 ms. Rounding keeps a product that falls just below a whole number
    // from losing a millisecond.
    const qint64 everyMs = std::max<qint64>(1, std::llround(every->value() * 1000.0));

    const QString scenario = _battle->header()->fileName();
    const QStringList filters = {tr("CSV files (*.csv)"), tr("GeoJSON files (*.geojson *.json)")};
    QString filter;
    QString chosen = MDialogs::saveFileName(
        _window, tr("Export tracks"), besideScenario(scenario, QStringLiteral("csv")),
        filters.join(QStringLiteral(";;")), QStringLiteral("exporttracksfile"), &filter);
    // An empty name means that the file dialog was cancelled.
    if (chosen.isEmpty()) {
        resumeIf(wasRunning);
        return;
    }
    int kind = 0;
    // kind becomes 0 for CSV and 1 for GeoJSON. The suffixes and the filters must stand in the
    // same order, as one index serves both.
    chosen = exportFile(chosen, filter, {QStringLiteral("csv"), QStringLiteral("geojson json")},
                        filters, kind);

    QProgressDialog progress(tr("Replaying the record..."), tr("Cancel"), 0, 1000, _window);
    progress.setObjectName(QStringLiteral("exportTracksProgress"));
    progress.setWindowTitle(tr("Export tracks"));
    progress.setWindowModality(Qt::WindowModal);
    // The progress window appears only if the export seems likely to take longer than half a
    // second.
    progress.setMinimumDuration(500);
    try {
        const MTrackExport tracks = MTrackExport::replayFilm(
            scenario, everyMs,
            [&progress](const QDateTime &now, const QDateTime &begin, const QDateTime &end) {
                // A record whose begin and end coincide would otherwise lead to a division by
                // zero.
                const qint64 total = std::max<qint64>(1, begin.msecsTo(end));
                // The bar runs from 0 to 1000, so halfway through the record gives 500. For a
                // modal dialog setValue also processes events, which lets a click on Cancel arrive
                // before the next line asks for it.
                progress.setValue(int(1000.0 * double(begin.msecsTo(now)) / double(total)));
                if (progress.wasCanceled())
                    throw ExportCancelled();
            });
        progress.reset();
        // Reached only after a complete replay, so a cancelled export writes no file.
        MXmlConfig::saveBytes(
            tracks.bytes(kind ? MTrackExport::Format::GeoJson : MTrackExport::Format::Csv), chosen);
        MEnvironment::current().log(tr("Tracks written to '%1'").arg(chosen));
    } catch (const ExportCancelled &) {
        // ExportCancelled is not derived from MException, so a cancel leaves just a line in the
        // log and no error box.
        MEnvironment::current().log(tr("Export of the tracks to '%1' cancelled").arg(chosen));
    } catch (const MException &error) {
        // Closes the progress window before the error box opens over the same window.
        progress.reset();
        showError(tr("Cannot export the tracks to '%1': %2").arg(chosen, error.message()));
    }
    resumeIf(wasRunning);
}

// Renders the visible part of the map to a PNG or SVG file and throws an MException kind of error
// when that fails; fileExportPicture turns it into a message.
void MMainWindowState::writePicture(const QString &fileName, bool svg) const
{
    MCentral *map = mapView();
    if (!map || !map->canvas())
        M_THROW(MOutputException,
                tr("Cannot write the picture '%1': no map is shown").arg(fileName));
    // The viewport's size makes the picture show what is on the screen, one unit to a pixel.
    const QSize size = map->viewport()->size();
    QByteArray bytes;
    // The picture is built completely in memory, so a failure while drawing leaves an existing
    // file untouched.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QRect source(QPoint(0, 0), size);
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        // CSS pixels, as browsers and converters read the size.
        generator.setResolution(96);
        generator.setViewBox(source);
        generator.setTitle(_battle ? _battle->header()->name() : QString());
        generator.setDescription(tr("Mernav map at %1")
                                     .arg(_battle ? _battle->currentTime().toString(
                                                        QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                                  : QString()));
        // Declared after the generator, so it is destroyed first and the SVG is finished before
        // the buffer is closed.
        QPainter painter(&generator);
        map->render(&painter, QRectF(source), source);
    } else {
        QImage image(size, QImage::Format_RGB32);
        // The format has no transparency and a new image has undefined pixels, so anything the map
        // does not paint would otherwise be random.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&image);
            map->render(&painter, QRectF(source), source);
        }
        if (!image.save(&buffer, "PNG"))
            M_THROW(MOutputException,
                    tr("Cannot write the picture '%1': the PNG could not be made").arg(fileName));
    }
    buffer.close();
    MXmlConfig::saveBytes(bytes, fileName);
}

// Exports the map as it stands at one moment: the battle is paused while the file is chosen, so
// the ships do not move on before the picture is taken.
void MMainWindowState::fileExportPicture()
{
    // Tested before the pause, so this way out has nothing to resume.
    if (!mapView())
        return;
    const bool wasRunning = _battle && _battle->info().runState == BattleInfo::Running;
    pauseIfRunning();
    const QStringList filters = {tr("PNG pictures (*.png)"), tr("SVG pictures (*.svg)")};
    QString filter;
    const QString scenario = _battle ? _battle->header()->fileName() : QString();
    QString chosen = MDialogs::saveFileName(
        _window, tr("Export picture"), besideScenario(scenario, QStringLiteral("png")),
        filters.join(QStringLiteral(";;")), QStringLiteral("exportpicturefile"), &filter);
    if (!chosen.isEmpty()) {
        int kind = 0;
        // The index follows the two lists: 0 is PNG and 1 is SVG. A typed ".svg" therefore gives
        // an SVG even under the PNG filter.
        chosen = exportFile(chosen, filter, {QStringLiteral("png"), QStringLiteral("svg")}, filters,
                            kind);
        try {
            writePicture(chosen, kind == 1);
            MEnvironment::current().log(tr("Picture written to '%1'").arg(chosen));
        } catch (const MException &error) {
            showError(error.message());
        }
    }
    // Reached after a cancel, a written file and a reported error alike.
    resumeIf(wasRunning);
}

#pragma once

#include "mernav/model/battleobserver.h"
#include "mernav/panels/meventsview.h"
#include "mernav/panels/mgroupview.h"
#include "mernav/panels/mpropertyview.h"

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QStringList>

class MAIs;
class MCentral;
class MMainWindow;
class MUiState;
struct MUiSelectionInfo;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;

// Everything of the main window that depends on the mode: actions, menus, tool bars,
// docks, the map in the centre and the title. A state builds them from nothing and
// takes them down again; the window replaces its state on every mode change.
class MMainWindowState : public BattleObserver
{
    Q_OBJECT

public:
    // Raised whenever a mode gains a dock: a layout stored before would restore
    // with the new dock hidden, so it gives way to the default one.
    static constexpr int LayoutVersion = 4;

    MMainWindowState(Battle *battle, MMainWindow *window, const QString &name);
    ~MMainWindowState() override;

    void init() override;

    MMainWindow *window() const { return _window; }
    MUiState *uiState() const { return _uiState; }
    MAIs *ais() const { return _ais; }
    BattleObserver *observerCentral() const { return _observerCentral; }
    MPropertyView *propertyView() const { return _propertyView; }
    MGroupView *groupView() const { return _groupView; }
    MEventsView *eventsView() const { return _eventsView; }

    virtual void updateActions();
    // Asked before the window closes or another scenario is opened.
    virtual bool canClose();

    // The map of the mode, or null.
    MCentral *mapView() const;
    // Writes the map as it is shown, with its scales, as PNG or SVG (by the suffix).
    // Throws MOutputException naming the file and the problem.
    void writePicture(const QString &fileName, bool svg) const;

public slots:
    virtual void fileNew();
    virtual void fileOpen();
    virtual void fileExit();
    virtual void viewZoomIn();
    virtual void viewZoomOut();
    virtual void viewFullView();
    virtual void viewMode(QAction *action);
    virtual void helpIndex();
    virtual void helpContents();
    virtual void helpAbout();
    virtual void shipsGroup();
    virtual void shipsUngroup();
    virtual void toolsOptions();
    virtual void aiConnections(QAction *action);
    virtual void aiControls(QAction *action);
    virtual void battlePlay();
    virtual void battlePause();
    virtual void battleSpeedChanged(QAction *action);
    virtual void battleSpeedChanged(int index);
    virtual void fileExportTracks();
    virtual void fileExportPicture();
    void viewShowTracks(bool show);
    void viewTrackLength(QAction *action);
    // The once-only hint about the tool bars and docks.
    virtual void showBallonHelp();
    void slotMouseOver(const int x, const int y, const QString &text);
    void slotSelectionChanged(const MUiSelectionInfo &info);
    // The ships tree from the mode's factory, docked at the right.
    virtual void initGroupView();

protected:
    virtual void buildGui();
    virtual void clearGui();
    virtual void restoreLayout();
    virtual void saveLayout();
    virtual QString layoutName() const;
    // Arranges the tool bars and docks of a layout that was never stored.
    virtual void defaultLayout();

    virtual void createFileActions();
    virtual void createViewActions();
    virtual void createCentral();
    virtual void createHelpActions();
    virtual void createShipsActions();
    virtual void createToolsActions();
    virtual void createControlActions(bool withControl);
    virtual void createAutoControlActions();
    virtual void createBattleActions();
    virtual void createStatusClock();
    // The property panel, docked at the right, showing the chart.
    virtual void createPropertyView();
    // The events panel from the mode's factory, at the bottom beside the log, hidden
    // until the user shows it (the window's dock menu lists it).
    virtual void createEventsView();

    // Helpers of the building blocks.
    QAction *createAction(const QString &objectName, void (MMainWindowState::*slot)());
    // The embedded picture of that name as an icon.
    static QIcon embeddedIcon(const char *name);
    // Group and Ungroup, then `extra` when given, in a menu at `position` and a tool bar.
    void buildShipsActions(int position, QAction *extra);
    // New, Open and Exit, without menu or tool bar.
    void createBaseFileActions();
    // Save and Save as of the Edit and Game forms.
    void createSaveActions();
    // Whether File > Export tracks replays this mode's record (a film's file).
    virtual bool exportsRecord() const { return false; }
    // The range and bearing of the two selected ships, or nothing.
    void updateRangeText();
    // Null entries are separators; with a battle the exports come before the last one.
    void buildFileMenu(const QList<QAction *> &menuItems, const QList<QAction *> &toolItems);
    QMenu *insertMenu(const QString &title, const QString &name, int position);
    QToolBar *createToolBar(const QString &caption, const QString &name);
    // Tool bars by name, first on a new line, then the log at the bottom.
    void arrangeLayout(const QStringList &toolBars, int logHeight);
    // The ships tree above the property panel, one column at the right.
    void arrangeSidePanels();
    // The panels follow the battle: the tree when groups, states or names changed,
    // the properties at most once a second while the clock runs.
    void refreshPanels(const BattleInfo &info);
    // The battle actions, the speed box and the clock from the battle's state.
    void updateBattleActions();
    // The selection dialog on page 0 (New) or 1 (Open); `wasRunning`: the battle ran
    // before the user was asked, so a cancel lets it run again.
    void runScenarioSelection(int page, bool wasRunning);
    void pauseIfRunning();
    void resumeIf(bool wasRunning);
    void setClockText();
    void focusMap();
    // Saves the layout, deletes the map and takes the window's widgets down: the
    // teardown of the modes with a battle.
    void tearDown();
    // Save as through the save dialog listing `folder`; Save when the user picked the
    // current file.
    void saveAsInto(const QString &folder);
    // The text of the About box: version, what the program is, the notices of what it ships.
    static QString aboutText();
    // Shows an error of a command to the user; the program goes on.
    void showError(const QString &text);

    MMainWindow *_window;
    QImage _saveImage;
    QImage _newImage;
    QImage _openImage;

    QAction *fileNewAction = nullptr;
    QAction *fileOpenAction = nullptr;
    QAction *fileExitAction = nullptr;
    QAction *fileSaveAction = nullptr;
    QAction *fileSaveAsAction = nullptr;
    QAction *fileExportTracksAction = nullptr;
    QAction *fileExportPictureAction = nullptr;
    QToolBar *fileToolBar = nullptr;

    QAction *viewZoomInAction = nullptr;
    QAction *viewZoomOutAction = nullptr;
    QAction *viewFullViewAction = nullptr;
    QAction *selectMode = nullptr;
    QAction *scaleMode = nullptr;
    QAction *connectMode = nullptr;
    QActionGroup *viewModeActionGroup = nullptr;
    QAction *viewTracksAction = nullptr;
    QActionGroup *trackLengthGroup = nullptr;
    QToolBar *viewToolBar = nullptr;

    QPointer<BattleObserver> _observerCentral;

    QAction *helpContentsAction = nullptr;
    QAction *helpIndexAction = nullptr;
    QAction *helpAboutAction = nullptr;
    QToolBar *helpToolBar = nullptr;

    QAction *shipsGroupAction = nullptr;
    QAction *shipsUngroupAction = nullptr;
    QToolBar *shipsToolBar = nullptr;

    QAction *toolsOptionsAction = nullptr;

    MUiState *_uiState = nullptr;

    QToolBar *controlToolBar = nullptr;
    QAction *showConnections = nullptr;
    QAction *hideConnections = nullptr;
    QActionGroup *aiCsActionGroup = nullptr;
    QAction *autoControl = nullptr;
    QAction *manualControl = nullptr;
    QActionGroup *aiControlActionGroup = nullptr;

    MAIs *_ais = nullptr;

    QComboBox *speedCB = nullptr;
    QAction *battlePlayAction = nullptr;
    QAction *battlePauseAction = nullptr;
    QToolBar *battleToolBar = nullptr;
    QActionGroup *speedActionGroup = nullptr;
    QList<QAction *> speedActions;

    QPointer<QLabel> clockLabel;
    QPointer<QLabel> rangeLabel;
    // The window deletes its docks on every rebuild.
    QPointer<MPropertyView> _propertyView;
    QPointer<MGroupView> _groupView;
    QPointer<MEventsView> _eventsView;
    // restoreLayout ran: the layout on screen is the user's to keep.
    bool _layoutShown = false;
};

#pragma once

#include "mernav/shell/mappmodes.h"

#include <QString>

class Battle;
class BattleObserver;
class MAIs;
class MAppState;
class MEventsView;
class MGroupView;
class MMainWindow;
class MMainWindowState;
class MSeaMap;
class MShip;
class MShipGroup;
class MUiState;
class PropertyList;
class QObject;
template <class T> class MPVState;

// The maker of everything that differs between the modes: views ask the current
// factory instead of testing the mode. Every "create" returns a new object that the
// caller owns unless it was given a parent.
class MFactory
{
public:
    virtual ~MFactory();

    virtual MAppState *createAppState() = 0;
    // The state comes back initialised: menus, tool bars, docks and map built.
    virtual MMainWindowState *createMainWindowState(Battle *battle, MMainWindow *window) = 0;
    // The observer that owns the map view, initialised.
    virtual BattleObserver *createObserverCentral(MUiState *uiState, Battle *battle,
                                                  QObject *parent, const QString &name) = 0;
    // The property panel's states for the chart, a ship and a group; observer: the
    // main-window state through which their edits are registered. These are the
    // Undefined and Game forms.
    virtual MPVState<MSeaMap> *createSeaMapPropertyState(PropertyList *list,
                                                         BattleObserver *observer);
    virtual MPVState<MShip> *createShipPropertyState(PropertyList *list, BattleObserver *observer);
    virtual MPVState<MShipGroup> *createGroupPropertyState(PropertyList *list,
                                                           BattleObserver *observer);
    // The ships tree dock, initialised; a child of the window.
    virtual MGroupView *createGroupView(MUiState *uiState, MMainWindow *window);
    // The events dock of the current battle; a child of the window.
    virtual MEventsView *createEventsView(MMainWindow *window);
    // The mode's registry, its AI file read: the one the mode state loaded with the
    // battle when it is still there, else a fresh one. Init has been called.
    virtual MAIs *createAIs(Battle *battle, QObject *parent);

    // 0 Play, 1 Edit, 2 Game; any other value Undefined.
    static MFactory *createFactory(int mode);

    virtual MAppModes mode() const = 0;
};

class MFactoryUndefined : public MFactory
{
public:
    MAppState *createAppState() override;
    MMainWindowState *createMainWindowState(Battle *battle, MMainWindow *window) override;
    // A plain observer: there is no map without a battle.
    BattleObserver *createObserverCentral(MUiState *uiState, Battle *battle, QObject *parent,
                                          const QString &name) override;
    MAppModes mode() const override { return Undefined; }
};

class MFactoryPlay : public MFactory
{
public:
    MAppState *createAppState() override;
    MMainWindowState *createMainWindowState(Battle *battle, MMainWindow *window) override;
    BattleObserver *createObserverCentral(MUiState *uiState, Battle *battle, QObject *parent,
                                          const QString &name) override;
    MPVState<MSeaMap> *createSeaMapPropertyState(PropertyList *list,
                                                 BattleObserver *observer) override;
    MPVState<MShip> *createShipPropertyState(PropertyList *list, BattleObserver *observer) override;
    MPVState<MShipGroup> *createGroupPropertyState(PropertyList *list,
                                                   BattleObserver *observer) override;
    MAppModes mode() const override { return Play; }
    MGroupView *createGroupView(MUiState *uiState, MMainWindow *window) override;
    // Read-only: a film shows its events and changes none.
    MEventsView *createEventsView(MMainWindow *window) override;
};

class MFactoryEdit : public MFactory
{
public:
    MAppState *createAppState() override;
    MMainWindowState *createMainWindowState(Battle *battle, MMainWindow *window) override;
    BattleObserver *createObserverCentral(MUiState *uiState, Battle *battle, QObject *parent,
                                          const QString &name) override;
    MPVState<MSeaMap> *createSeaMapPropertyState(PropertyList *list,
                                                 BattleObserver *observer) override;
    MPVState<MShip> *createShipPropertyState(PropertyList *list, BattleObserver *observer) override;
    MPVState<MShipGroup> *createGroupPropertyState(PropertyList *list,
                                                   BattleObserver *observer) override;
    MAppModes mode() const override { return Edit; }
};

class MFactoryGame : public MFactory
{
public:
    MAppState *createAppState() override;
    MMainWindowState *createMainWindowState(Battle *battle, MMainWindow *window) override;
    BattleObserver *createObserverCentral(MUiState *uiState, Battle *battle, QObject *parent,
                                          const QString &name) override;
    MAppModes mode() const override { return Game; }
};

#pragma once

#include "mernav/map/mcentral.h"
#include "mernav/model/battleobserver.h"
#include "mernav/shell/muistate.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class BattleObject;
class MOCEditState;
class MScrollBar;
class QMouseEvent;

// The map as a battle observer: the container with the map view and its two scroll
// bars, battle and selection changes turned into map updates, and the mode's keys.
class MObserverCentral : public BattleObserver
{
    Q_OBJECT

public:
    MObserverCentral(MUiState *uiState, Battle *battle, QObject *parent, const QString &name);
    ~MObserverCentral() override;

    // Builds the container, the map and the scroll bars and shows the whole chart.
    void init() override;

    MUiState *uiState() const { return _uiState; }
    MCentral *central() const { return _central; }
    MScrollBar *verticalBar() const { return _vScrollBar; }
    MScrollBar *horizontalBar() const { return _hScrollBar; }

    // The gesture the map is in; never null.
    MOCEditState *mouseState() const { return _mouseState.get(); }
    // The state that handles this event: a left press may start a new gesture, which
    // replaces (and deletes) the current state.
    virtual MOCEditState *stateFor(QMouseEvent *event);
    // A state ending its gesture replaces itself: it is kept until dropReplacedState,
    // which the map calls once the event is handled.
    void setMouseState(MOCEditState *state);
    void dropReplacedState();

public slots:
    void slotBattleInfoChanged(const BattleInfo &info) override;
    void slotAboutToQuitBattle() override;
    void slotSelectionChanged(const MUiSelectionInfo &info);

signals:
    void mouseOver(const int x, const int y, const QString &text);

protected:
    virtual MCentral *createCentral();
    // The mode's keys: each action is told whether the key went down or up.
    virtual void installKeys() {}
    void bindKey(int key, std::function<void(bool pressed)> action);
    // Removes the leader-follower connections whose items are selected.
    void removeSelectedConnections();
    // Whether a drag between two ships may connect them.
    virtual bool connectsShips() const { return true; }
    bool inConnectMode() const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;

    QPointer<MUiState> _uiState;
    // The main window may delete the container before the observer goes.
    QPointer<QWidget> _container;
    QPointer<MCentral> _central;
    MScrollBar *_vScrollBar = nullptr;
    MScrollBar *_hScrollBar = nullptr;
    QHash<int, std::function<void(bool)>> _keys;
    std::unique_ptr<MOCEditState> _mouseState;
    std::unique_ptr<MOCEditState> _replacedState;
};

class MObserverCentralEdit : public MObserverCentral
{
    Q_OBJECT

public:
    MObserverCentralEdit(MUiState *uiState, Battle *battle, QObject *parent, const QString &name);
    void init() override;
    // A ship dragged with the left button while nothing else goes on is moved.
    MOCEditState *stateFor(QMouseEvent *event) override;

public slots:
    void slotBattleObjectAdded(BattleObject *object);
    void slotBattleObjectRemoved(BattleObject *object);

signals:
    void activeObjectChanged(BattleObject *object);

protected:
    MCentral *createCentral() override;
    void installKeys() override;
};

// Game mode steers the active ship with the arrow keys while they are held.
class MObserverCentralGame : public MObserverCentral
{
    Q_OBJECT

public:
    MObserverCentralGame(MUiState *uiState, Battle *battle, QObject *parent, const QString &name);

protected:
    MCentral *createCentral() override;
    void installKeys() override;

private:
    // Orders the active object what the held keys ask for.
    void steer();

    bool _up = false;
    bool _down = false;
    bool _left = false;
    bool _right = false;
};

// A film is watched, not steered: the arrow keys do nothing.
class MObserverCentralPlay : public MObserverCentral
{
    Q_OBJECT

public:
    MObserverCentralPlay(MUiState *uiState, Battle *battle, QObject *parent, const QString &name);

protected:
    MCentral *createCentral() override;
    void installKeys() override;
    // A film's connections are the recorded ones.
    bool connectsShips() const override { return false; }
};

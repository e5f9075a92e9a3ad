/*
 * Ties a battle map to its user: it builds the container with the map and scroll bars, and turns
 * mouse, key and zoom events and battle changes into calls on the map. init() calls
 * createCentral() and installKeys(), through which the edit, game and film variants supply their
 * own map class and key actions. For a mouse event stateFor() returns the gesture object to handle
 * it, starting another gesture where the event calls for one. Keys arrive through eventFilter()
 * and are looked up in the table filled by bindKey(). The map pointer is empty before init() and
 * once the map is deleted, so methods that may run then test it first.
 */
#include "mernav/map/mobservercentral.h"

#include "mernav/ai/mai.h"
#include "mernav/ai/maichasing.h"
#include "mernav/ai/mais.h"
#include "mernav/map/mcanvasship.h"
#include "mernav/map/mcentral.h"
#include "mernav/map/moceditstate.h"
#include "mernav/map/mscrollbar.h"
#include "mernav/map/mzoomevent.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/munits.h"
#include "mernav/record/meventprogram.h"
#include "mernav/shell/muistate.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

// The idle state is made here, before any map exists, so mouseState() has something to return even
// before init().
MObserverCentral::MObserverCentral(MUiState *uiState, Battle *battle, QObject *parent,
                                   const QString &name)
    : BattleObserver(battle, parent, name), _uiState(uiState),
      _mouseState(std::make_unique<MOCEditStateIdle>(this))
{}

// The states go first because their lines must leave the canvas while it still exists. If the main
// window has already deleted the container, the QPointer is null and the delete does nothing.
MObserverCentral::~MObserverCentral()
{
    // The gesture's lines lie on the map's canvas.
    _replacedState.reset();
    _mouseState.reset();
    // The container holds the map, whose items point into the battle.
    delete _container.data();
}

// Takes ownership of the new state. The old one is parked instead of deleted, because the call may
// come from that state's own release(), which still has to return.
void MObserverCentral::setMouseState(MOCEditState *state)
{
    // Deletes a state still parked from an earlier change; one replaced state is held at a time.
    _replacedState = std::move(_mouseState);
    _mouseState.reset(state);
}

void MObserverCentral::dropReplacedState()
{
    _replacedState.reset();
}

bool MObserverCentral::inConnectMode() const
{
    return _uiState && _uiState->mapMode() == MUiState::ConnectMode && connectsShips();
}

// Only a left press or double click can change the gesture here; moves, releases and other buttons
// go to the current state. A left press on open water in scale mode, for example, returns a new
// MOCEditStateScale, which then gets that same press.
MOCEditState *MObserverCentral::stateFor(QMouseEvent *event)
{
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (!press || event->button() != Qt::LeftButton || !_central)
        return _mouseState.get();
    const QPoint p = event->position().toPoint();
    MCanvasShip *ship = _central->shipAt(p);
    // An idle state already in place is kept for presses on ships and connections, so next stays
    // null for them.
    const bool idle = dynamic_cast<MOCEditStateIdle *>(_mouseState.get()) != nullptr;
    MOCEditState *next = nullptr;
    if (ship) {
        // Connecting needs a ship to start from; in connect mode a press on water falls to the
        // default case below and gives an idle state.
        if (inConnectMode())
            next = new MOCEditStateConnect(this, ship, p);
        else if (!idle)
            next = new MOCEditStateIdle(this);
    } else if (_central->connectionAt(p)) {
        if (!idle)
            next = new MOCEditStateIdle(this);
    } else {
        // Without a UI state, a press on water frames a rectangle to zoom to, as in scale mode.
        switch (_uiState ? _uiState->mapMode() : int(MUiState::ScaleMode)) {
        case MUiState::SelectMode:
            next = new MOCEditStateSelect(this);
            break;
        case MUiState::ScaleMode:
            next = new MOCEditStateScale(this);
            break;
        default:
            next = new MOCEditStateIdle(this);
            break;
        }
    }
    if (next) {
        setMouseState(next);
        // The replaced state is not running: it can go at once.
        dropReplacedState();
    }
    return _mouseState.get();
}

// Must run after construction: createCentral() and installKeys() are virtual and would not reach
// the derived class from the base constructor.
void MObserverCentral::init()
{
    auto *container = new QWidget();
    container->setObjectName(QStringLiteral("qt_central_widget"));
    container->setFocusPolicy(Qt::StrongFocus);
    // Set before createCentral(), which uses _widget as the map's parent.
    _widget = container;
    _container = container;
    auto *layout = new QGridLayout(container);
    layout->setObjectName(QStringLiteral("MMainWindowBaseLayout"));
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    MCentral *central = createCentral();
    _central = central;
    _vScrollBar = new MScrollBar(container, QStringLiteral("_vScrollBar"));
    _vScrollBar->setProperty("orient", QStringLiteral("Vertical"));
    _hScrollBar = new MScrollBar(container, QStringLiteral("_hScrollBar"));
    layout->addWidget(central, 0, 0);
    layout->addWidget(_vScrollBar, 0, 1);
    layout->addWidget(_hScrollBar, 1, 0);
    container->setFocusProxy(central);

    // One signal serves both bars, and both bars report to the same slot; the orientation argument
    // tells the directions apart.
    connect(central, &MCentral::visiblePart, _vScrollBar, &MScrollBar::setVisiblePartSlot);
    connect(central, &MCentral::visiblePart, _hScrollBar, &MScrollBar::setVisiblePartSlot);
    connect(_vScrollBar, &MScrollBar::contentsMoved, central, &MCentral::contentsMovedSlot);
    connect(_hScrollBar, &MScrollBar::contentsMoved, central, &MCentral::contentsMovedSlot);
    if (_uiState) {
        connect(_uiState, &MUiState::showChasingConnections, central,
                &MCentral::slotShowChasingConnections);
        if (MAIs *ais = _uiState->ais())
            connect(ais, &MAIs::chasingConnectionChanged, central,
                    &MCentral::slotChasingConnectionChanged);
    }
    // Watching both widgets catches the bound keys whether the map or the container receives them.
    central->installEventFilter(this);
    container->installEventFilter(this);
    installKeys();
    // Comes last, so that anything the map emits while taking the battle reaches the bars
    // connected above.
    central->setBattle(_battle);
}

MCentral *MObserverCentral::createCentral()
{
    return new MCentral(this, _widget, QStringLiteral("_central"));
}

// Binding a key a second time replaces its earlier action.
void MObserverCentral::bindKey(int key, std::function<void(bool)> action)
{
    _keys.insert(key, std::move(action));
}

void MObserverCentral::slotBattleInfoChanged(const BattleInfo &info)
{
    if (_central)
        _central->slotBattleInfoChanged(info);
}

void MObserverCentral::slotAboutToQuitBattle()
{
    // A gesture under way refers to ships of this battle.
    setMouseState(new MOCEditStateIdle(this));
    // setMouseState() merely parks the old gesture; it has to be gone before the map lets go of
    // the battle.
    dropReplacedState();
    if (_central)
        _central->setBattle(nullptr);
    _battle = nullptr;
}

void MObserverCentral::slotSelectionChanged(const MUiSelectionInfo &info)
{
    if (!_central)
        return;
    _central->setActiveObject(info.activeObject);
    _central->setSelectedObjects(info.selectedObjects);
}

void MObserverCentral::removeSelectedConnections()
{
    if (!_uiState || !_uiState->ais() || !_central)
        return;
    // selectedConnections() returns a vector of its own, so items that vanish as their AIs are
    // removed do not disturb the loop.
    for (MAIChasing *ai : _central->selectedConnections())
        _uiState->ais()->removeAI(ai);
}

// A bound key is consumed on press, on release and on auto-repeat, but repeats do not run the
// action. Holding Left for a second thus gives one call with true and one with false.
bool MObserverCentral::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto found = _keys.constFind(key->key());
        if (found != _keys.constEnd()) {
            if (!key->isAutoRepeat())
                (*found)(event->type() == QEvent::KeyPress);
            return true;
        }
    }
    return BattleObserver::eventFilter(watched, event);
}

void MObserverCentral::customEvent(QEvent *event)
{
    // The cast below is valid only for this event type.
    if (event->type() != MZoomEvent::EventType || !_central)
        return;
    switch (static_cast<MZoomEvent *>(event)->zoom()) {
    case MZoomEvent::In:
        _central->zoomIn();
        break;
    case MZoomEvent::Out:
        _central->zoomOut();
        break;
    case MZoomEvent::Full:
        _central->fullView();
        break;
    default:
        break;
    }
}

MObserverCentralEdit::MObserverCentralEdit(MUiState *uiState, Battle *battle, QObject *parent,
                                           const QString &name)
    : MObserverCentral(uiState, battle, parent, name)
{}

void MObserverCentralEdit::init()
{
    MObserverCentral::init();
    if (_battle) {
        connect(_battle, &Battle::battleObjectAdded, this,
                &MObserverCentralEdit::slotBattleObjectAdded);
        connect(_battle, &Battle::battleObjectRemoved, this,
                &MObserverCentralEdit::slotBattleObjectRemoved);
    }
}

MCentral *MObserverCentralEdit::createCentral()
{
    return new MCentralEdit(this, _widget, QStringLiteral("_central"));
}

// Turns a drag that began as an idle press into a ship move, and the move state handles this same
// event. In connect mode the drag belongs to the connection line instead.
MOCEditState *MObserverCentralEdit::stateFor(QMouseEvent *event)
{
    if (event->type() == QEvent::MouseMove && (event->buttons() & Qt::LeftButton) && _central &&
        !inConnectMode()) {
        if (auto *idle = dynamic_cast<MOCEditStateIdle *>(_mouseState.get())) {
            // The ship the button went down on: a quick drag may have left it by the
            // first move the window system reports.
            MCanvasShip *ship =
                idle->pressPoint() ? _central->shipAt(*idle->pressPoint()) : nullptr;
            if (!ship)
                ship = _central->shipAt(event->position().toPoint());
            if (ship) {
                // Held where it was taken, so the ship does not jump to the cursor.
                setMouseState(new MOCEditStateMove(this, ship, idle->pressPoint()));
                dropReplacedState();
                return _mouseState.get();
            }
        }
    }
    return MObserverCentral::stateFor(event);
}

void MObserverCentralEdit::installKeys()
{
    bindKey(Qt::Key_Delete, [this](bool pressed) {
        if (pressed)
            removeSelectedConnections();
    });
}

void MObserverCentralEdit::slotBattleObjectAdded(BattleObject *)
{
    // The items are made for one view: a new ship needs the view made again.
    if (_central && _central->hasView())
        _central->setView(_central->view().visibleRect());
}

void MObserverCentralEdit::slotBattleObjectRemoved(BattleObject *object)
{
    // A ship without an item on this map leaves the view as it is.
    if (_central && _central->hasView() && _central->ships().count(object))
        _central->setView(_central->view().visibleRect());
}

MObserverCentralGame::MObserverCentralGame(MUiState *uiState, Battle *battle, QObject *parent,
                                           const QString &name)
    : MObserverCentral(uiState, battle, parent, name)
{}

MCentral *MObserverCentralGame::createCentral()
{
    return new MCentralGame(this, _widget, QStringLiteral("_central"));
}

void MObserverCentralGame::installKeys()
{
    // The returned action refers to the member flag itself, not to a local copy, so it stays valid
    // after this function returns. Press and release both steer again.
    auto hold = [this](bool &flag) {
        return [this, &flag](bool pressed) {
            flag = pressed;
            steer();
        };
    };
    bindKey(Qt::Key_Left, hold(_left));
    bindKey(Qt::Key_Right, hold(_right));
    bindKey(Qt::Key_Up, hold(_up));
    bindKey(Qt::Key_Down, hold(_down));
    bindKey(Qt::Key_Delete, [this](bool pressed) {
        if (pressed)
            removeSelectedConnections();
    });
}

// Reads the held keys afresh on each change. Left wins over Right and Up over Down when opposite
// keys are held, because of the order of the tests.
void MObserverCentralGame::steer()
{
    BattleObject *object = _uiState ? _uiState->activeObject() : nullptr;
    if (!object || !_battle)
        return;
    QDateTime t = _battle->currentTime();
    // Cuts the time to the whole second: 12:00:05.730 becomes 12:00:05.000. The ship's state and
    // the order both use this time.
    t = t.addMSecs(-t.time().msec());
    const MKinematicData state = object->state(t);
    const double maxSpeed = object->maxSpeed(t);
    // One full turn in radians: a side key orders a whole circle, negative to the left, and
    // letting it go orders a turn of 0.
    const double circle = 2.0 * PI_APPROX;
    double turn = 0.0;
    // Without Up or Down the present speed is kept. At speed 5 with a maximum of 12, Left alone
    // orders 5 and Left with Up orders 12.
    double speed = state.speed;
    if (_left && _up) {
        turn = -circle;
        speed = maxSpeed;
    } else if (_left && _down) {
        turn = -circle;
        speed = -maxSpeed;
    } else if (_right && _up) {
        turn = circle;
        speed = maxSpeed;
    } else if (_right && _down) {
        turn = circle;
        speed = -maxSpeed;
    } else if (_left) {
        turn = -circle;
    } else if (_right) {
        turn = circle;
    } else if (_up) {
        speed = maxSpeed;
    } else if (_down) {
        speed = -maxSpeed;
    }
    if (MAIs *ais = _uiState->ais())
        ais->setControlMode(MAI::Manual, object);
    registerEvent(
        std::make_unique<MEventProgram>(MProgramFactory::createTurnAccelerate(_battle, turn, speed),
                                        object->name(), t),
        true, false);
}

MObserverCentralPlay::MObserverCentralPlay(MUiState *uiState, Battle *battle, QObject *parent,
                                           const QString &name)
    : MObserverCentral(uiState, battle, parent, name)
{}

MCentral *MObserverCentralPlay::createCentral()
{
    return new MCentralPlay(this, _widget, QStringLiteral("_central"));
}

void MObserverCentralPlay::installKeys()
{
    // The empty actions still matter: a bound key is consumed by the event filter and does not
    // reach the map view.
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        bindKey(key, [](bool) {});
}

/*
 * Fills one dock's property list from whichever of three states, ship, group or chart, was asked
 * for last. A show call records the kind, makes its state on first use, lets that state fill the
 * list and restarts the refresh interval. Later refreshes and edits go to the state of the
 * recorded kind, while the other states keep their last object without touching the list they
 * share. When the battle removes an object, the ship and group states are both checked, showing or
 * not. An MException thrown while a state shows, updates or takes an edit ends here as a log line.
 */
#include "mernav/panels/mpropertyview.h"

#include "mernav/model/battle.h"
#include "mernav/model/battleobserver.h"
#include "mernav/model/mship.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/panels/mpvstate.h"
#include "mernav/panels/propertylist/mproperty.h"
#include "mernav/panels/propertylist/propertylist.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mfactory.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

#include <QElapsedTimer>

namespace {

// The timer starts on the first call, so readings count from that moment. They do not follow the
// wall clock, so setting the system time cannot stall or hasten refreshes.
qint64 monotonicMilliseconds()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

// True when `object` is `removed` or lies inside it.
bool isWithin(const BattleObject *object, const BattleObject *removed)
{
    // Climbing the parents makes the removal of a group match the ships and groups inside it at
    // any depth. A null object gives false.
    for (; object; object = object->parent())
        if (object == removed)
            return true;
    return false;
}

// A state that shows an object the battle is deleting lets it go; the showing one
// also empties the list.
template <class T> void release(MPVState<T> *state, const BattleObject *removed, bool isShowing)
{
    if (!state || !state->object() || !isWithin(state->object(), removed))
        return;
    // Showing null clears the shared list, so a hidden state must not do it: it would wipe the
    // rows of the state on display.
    if (isShowing)
        state->show(nullptr);
    else
        state->forget();
}

} // namespace

MPropertyView::MPropertyView(BattleObserver *mainWindowState, QWidget *parent, const QString &name,
                             MFactory *factory)
    : QDockWidget(parent), _list(new PropertyList(this, QStringLiteral("proplistview"))),
      _clock(monotonicMilliseconds), _mainWindowState(mainWindowState), _factory(factory)
{
    setObjectName(name);
    setWidget(_list);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    setWindowTitle(tr("Properties"));
    connect(_list, &PropertyList::valueChanged, this, &MPropertyView::slotValueChanged);
    if (Battle *battle = mainWindowState ? mainWindowState->battle() : nullptr)
        connect(battle, &Battle::battleObjectRemoved, this, &MPropertyView::slotObjectRemoved);
    // Makes the ship state at once and starts with an empty list. It runs last because it needs
    // the list, the clock and the factory in place.
    showShip(nullptr);
}

MPropertyView::~MPropertyView() = default;

MFactory *MPropertyView::factory() const
{
    if (_factory)
        return _factory;
    if (MApplication *application = MApplication::instance())
        if (MFactory *current = application->factory())
            return current;
    // The fallback is made on demand inside a const method, hence the cast. It is kept so that all
    // states made without a factory or application come from the same one.
    auto *self = const_cast<MPropertyView *>(this);
    if (!self->_fallbackFactory)
        self->_fallbackFactory.reset(MFactory::createFactory(Undefined));
    return self->_fallbackFactory.get();
}

void MPropertyView::showShip(MShip *ship)
{
    // Set before the state does its work, so edits and refreshes go to the ship state even when
    // show throws.
    _showing = ShowingShip;
    if (!_shipState)
        _shipState.reset(factory()->createShipPropertyState(_list, _mainWindowState));
    try {
        _shipState->show(ship);
    } catch (const MException &error) {
        MEnvironment::current().log(error.message());
    }
    restartTimer();
}

void MPropertyView::showGroup(MShipGroup *group)
{
    _showing = ShowingGroup;
    if (!_groupState)
        _groupState.reset(factory()->createGroupPropertyState(_list, _mainWindowState));
    try {
        _groupState->show(group);
    } catch (const MException &error) {
        MEnvironment::current().log(error.message());
    }
    restartTimer();
}

void MPropertyView::showSeaMap(MSeaMap *seaMap)
{
    _showing = ShowingSeaMap;
    if (!_seaMapState)
        _seaMapState.reset(factory()->createSeaMapPropertyState(_list, _mainWindowState));
    try {
        _seaMapState->show(seaMap);
    } catch (const MException &error) {
        MEnvironment::current().log(error.message());
    }
    restartTimer();
}

void MPropertyView::refresh()
{
    const Battle *battle = _mainWindowState ? _mainWindowState->battle() : nullptr;
    const bool running = battle && battle->info().runState == BattleInfo::Running;
    // With the last refresh at 5000 ms, a call at 5999 is dropped and one at 6000 goes through.
    if (running && _clock() - _lastRefresh < RefreshInterval)
        return;
    if (MPVStateBase *state = showingState()) {
        try {
            state->update();
        } catch (const MException &error) {
            MEnvironment::current().log(error.message());
        }
    }
    // Restarted after a failed update too, so while the battle runs a failure is logged at most
    // once per interval.
    restartTimer();
}

void MPropertyView::setClock(Clock clock)
{
    // An empty function brings the default clock back. The restart is needed because readings of
    // two clocks have no common zero.
    _clock = clock ? std::move(clock) : Clock(monotonicMilliseconds);
    restartTimer();
}

void MPropertyView::slotValueChanged(const MProperty &property)
{
    if (MPVStateBase *state = showingState()) {
        try {
            state->valueChanged(property);
        } catch (const MException &error) {
            MEnvironment::current().log(error.message());
        }
    }
}

void MPropertyView::slotObjectRemoved(BattleObject *object)
{
    release(_shipState.get(), object, _showing == ShowingShip);
    release(_groupState.get(), object, _showing == ShowingGroup);
}

MPVStateBase *MPropertyView::showingState() const
{
    switch (_showing) {
    case ShowingShip:
        return _shipState.get();
    case ShowingGroup:
        return _groupState.get();
    case ShowingSeaMap:
        return _seaMapState.get();
    }
    return nullptr;
}

void MPropertyView::restartTimer()
{
    _lastRefresh = _clock();
}

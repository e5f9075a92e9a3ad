/*
 * Builds the objects that differ between the Play, Edit, Game and Undefined modes. createFactory
 * turns a mode number into one concrete factory, and callers then work through the MFactory
 * interface. The base class supplies common forms of the property states, docks and AI registry,
 * which a mode overrides where it needs its own. Main-window states and central observers pass
 * through one helper that runs their init and deletes them if it throws, while application states
 * and property states are returned as constructed.
 */
#include "mernav/shell/mfactory.h"

#include "mernav/ai/mais.h"
#include "mernav/ai/mmode.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/model/battleobserver.h"
#include "mernav/panels/meventsview.h"
#include "mernav/panels/mgroupview.h"
#include "mernav/panels/mpvstate.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mappstate.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/mmainwindowstateedit.h"
#include "mernav/shell/mmainwindowstategame.h"
#include "mernav/shell/mmainwindowstateplay.h"
#include "mernav/shell/mmainwindowstateundefined.h"

namespace {
// Every product comes back with its second construction stage done; one whose second
// stage fails goes again, so that no half-built state stays behind in the window.
template <typename T> T *initialised(T *object)
{
    // init runs on the finished object, so virtual calls made from it reach the concrete class,
    // which they would not do from a base constructor.
    try {
        object->init();
    } catch (...) {
        delete object;
        // The exception goes on to the caller, who thus gets either an initialised object or none.
        throw;
    }
    return object;
}
} // namespace

MFactory::~MFactory() = default;

MAIs *MFactory::createAIs(Battle *battle, QObject *parent)
{
    // Holds the registry until it has a parent, so an exception on the way, such as one from init,
    // does not leak it.
    std::unique_ptr<MAIs> ais;
    MApplication *application = MApplication::instance();
    // A registry can be taken over only with a battle, a running application and a mode state;
    // without any one of these a fresh one is made.
    if (battle && application && application->appState())
        ais = application->appState()->takeAIs(battle);
    // A registry taken from the mode state skips this block, so init is not run on it a second
    // time here.
    if (!ais) {
        // Only Game steers; Play and Edit show connections without running them.
        const MMode::Kind kind = mode() == Play   ? MMode::Film
                                 : mode() == Edit ? MMode::Edit
                                                  : MMode::Game;
        // Undefined, like Game, ends up with the Game kind, as only Play and Edit are tested for.
        ais = MMode::createAIs(kind, battle);
        ais->init();
    }
    ais->setParent(parent);
    // With a parent set, Qt deletes the registry together with it, so the smart pointer must let
    // go. With a null parent the caller has to delete it.
    return ais.release();
}

MPVState<MSeaMap> *MFactory::createSeaMapPropertyState(PropertyList *list, BattleObserver *observer)
{
    return new MPVStateSeaMap(list, observer);
}

MPVState<MShip> *MFactory::createShipPropertyState(PropertyList *list, BattleObserver *observer)
{
    return new MPVStateShip(list, observer);
}

MPVState<MShipGroup> *MFactory::createGroupPropertyState(PropertyList *list,
                                                         BattleObserver *observer)
{
    return new MPVStateShipGroup(list, observer);
}

MGroupView *MFactory::createGroupView(MUiState *uiState, MMainWindow *window)
{
    auto *view = new MGroupView(uiState, window, QStringLiteral("group_view"));
    view->init();
    return view;
}

MGroupView *MFactoryPlay::createGroupView(MUiState *uiState, MMainWindow *window)
{
    // The name differs from the base form's group_view, so code that looks the dock up by name
    // must know both.
    auto *view = new MGroupViewPlay(uiState, window, QStringLiteral("group_view_play"));
    view->init();
    return view;
}

MEventsView *MFactory::createEventsView(MMainWindow *window)
{
    // Needs a running application, since instance() is used without a test; createAIs can do
    // without one.
    return new MEventsView(MApplication::instance()->battle(), window,
                           QStringLiteral("eventsview"));
}

MEventsView *MFactoryPlay::createEventsView(MMainWindow *window)
{
    // Passes the same name as the base form, so the name does not tell the two kinds of view
    // apart.
    return new MEventsViewPlay(MApplication::instance()->battle(), window,
                               QStringLiteral("eventsview"));
}

MFactory *MFactory::createFactory(int mode)
{
    // modeOf reduces the number to one of the four modes first. Undefined leaves the switch and
    // gets the factory after it, so the result is never null. The caller owns it.
    switch (MApplication::modeOf(mode)) {
    case Play:
        return new MFactoryPlay;
    case Edit:
        return new MFactoryEdit;
    case Game:
        return new MFactoryGame;
    case Undefined:
        break;
    }
    return new MFactoryUndefined;
}

MAppState *MFactoryUndefined::createAppState()
{
    return new MAppStateUndefined;
}

MMainWindowState *MFactoryUndefined::createMainWindowState(Battle *battle, MMainWindow *window)
{
    return initialised(
        new MMainWindowStateUndefined(battle, window, QStringLiteral("mainWindowStateUndefined")));
}

BattleObserver *MFactoryUndefined::createObserverCentral(MUiState *, Battle *battle,
                                                         QObject *parent, const QString &)
{
    // The UI state and the name are ignored here; the other modes hand both to their observers.
    return initialised(new BattleObserver(battle, parent, QString()));
}

MPVState<MSeaMap> *MFactoryPlay::createSeaMapPropertyState(PropertyList *list,
                                                           BattleObserver *observer)
{
    // Play and Edit each replace all three property states, for chart, ship and group. Game
    // overrides none and so uses the base forms.
    return new MPVStateSeaMapPlay(list, observer);
}

MPVState<MShip> *MFactoryPlay::createShipPropertyState(PropertyList *list, BattleObserver *observer)
{
    return new MPVStateShipPlay(list, observer);
}

MPVState<MShipGroup> *MFactoryPlay::createGroupPropertyState(PropertyList *list,
                                                             BattleObserver *observer)
{
    return new MPVStateShipGroupPlay(list, observer);
}

MAppState *MFactoryPlay::createAppState()
{
    return new MAppStatePlay;
}

MMainWindowState *MFactoryPlay::createMainWindowState(Battle *battle, MMainWindow *window)
{
    return initialised(
        new MMainWindowStatePlay(battle, window, QStringLiteral("mainWindowStatePlay")));
}

BattleObserver *MFactoryPlay::createObserverCentral(MUiState *uiState, Battle *battle,
                                                    QObject *parent, const QString &name)
{
    return initialised(new MObserverCentralPlay(uiState, battle, parent, name));
}

MPVState<MSeaMap> *MFactoryEdit::createSeaMapPropertyState(PropertyList *list,
                                                           BattleObserver *observer)
{
    return new MPVStateSeaMapEdit(list, observer);
}

MPVState<MShip> *MFactoryEdit::createShipPropertyState(PropertyList *list, BattleObserver *observer)
{
    return new MPVStateShipEdit(list, observer);
}

MPVState<MShipGroup> *MFactoryEdit::createGroupPropertyState(PropertyList *list,
                                                             BattleObserver *observer)
{
    return new MPVStateShipGroupEdit(list, observer);
}

MAppState *MFactoryEdit::createAppState()
{
    return new MAppStateEdit;
}

MMainWindowState *MFactoryEdit::createMainWindowState(Battle *battle, MMainWindow *window)
{
    return initialised(
        new MMainWindowStateEdit(battle, window, QStringLiteral("mainWindowStateEdit")));
}

BattleObserver *MFactoryEdit::createObserverCentral(MUiState *uiState, Battle *battle,
                                                    QObject *parent, const QString &name)
{
    return initialised(new MObserverCentralEdit(uiState, battle, parent, name));
}

MAppState *MFactoryGame::createAppState()
{
    return new MAppStateGame;
}

MMainWindowState *MFactoryGame::createMainWindowState(Battle *battle, MMainWindow *window)
{
    return initialised(
        new MMainWindowStateGame(battle, window, QStringLiteral("mainWindowStateGame")));
}

BattleObserver *MFactoryGame::createObserverCentral(MUiState *uiState, Battle *battle,
                                                    QObject *parent, const QString &name)
{
    return initialised(new MObserverCentralGame(uiState, battle, parent, name));
}

#pragma once

#include <QDockWidget>

#include <functional>
#include <memory>

class BattleObject;
class BattleObserver;
class MFactory;
class MProperty;
class MPVStateBase;
class MSeaMap;
class MShip;
class MShipGroup;
class PropertyList;
template <class T> class MPVState;

// The "Properties" dock: the chart, the active ship or the active group in one
// property list. It keeps one state per kind of object, made by the mode's factory
// when first needed, and hands edits to the state that is showing.
class MPropertyView : public QDockWidget
{
    Q_OBJECT

public:
    enum Showing { ShowingShip = 1, ShowingSeaMap = 2, ShowingGroup = 3 };
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;

    // factory: where the states come from; null asks the application's current one,
    // and without an application the states of the base factory are made.
    MPropertyView(BattleObserver *mainWindowState, QWidget *parent, const QString &name,
                  MFactory *factory = nullptr);
    ~MPropertyView() override;

    void showShip(MShip *ship);
    void showGroup(MShipGroup *group);
    void showSeaMap(MSeaMap *seaMap);
    // While the battle runs at most once a second; otherwise at once.
    void refresh();

    PropertyList *list() const { return _list; }
    int showing() const { return _showing; }
    MPVState<MShip> *shipState() const { return _shipState.get(); }
    MPVState<MShipGroup> *groupState() const { return _groupState.get(); }
    MPVState<MSeaMap> *seaMapState() const { return _seaMapState.get(); }

    // Replaces the time source of the refresh rule (tests step it by hand).
    void setClock(Clock clock);

    static constexpr qint64 RefreshInterval = 1000; // ms while the battle runs

public slots:
    void slotValueChanged(const MProperty &property);

private slots:
    // The object is about to be deleted: no state may keep it.
    void slotObjectRemoved(BattleObject *object);

private:
    MFactory *factory() const;
    MPVStateBase *showingState() const;
    void restartTimer();

    std::unique_ptr<MPVState<MShip>> _shipState;
    std::unique_ptr<MPVState<MShipGroup>> _groupState;
    std::unique_ptr<MPVState<MSeaMap>> _seaMapState;
    PropertyList *_list;
    int _showing = ShowingShip;
    Clock _clock;
    qint64 _lastRefresh = 0;
    BattleObserver *_mainWindowState;
    MFactory *_factory;
    // Used when neither a factory was given nor an application runs.
    std::unique_ptr<MFactory> _fallbackFactory;
};

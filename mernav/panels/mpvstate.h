#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class Battle;
class BattleObserver;
class MEvent;
class MProperties;
class MProperty;
class MSeaMap;
class MShip;
class MShipGroup;
class PropertyList;

// What the property panel needs of a state without knowing the kind of object it
// shows: refresh the values and take an edit.
class MPVStateBase
{
public:
    // observer: through whose registerEvent every edit enters the battle.
    MPVStateBase(PropertyList *list, BattleObserver *observer);
    virtual ~MPVStateBase();
    MPVStateBase(const MPVStateBase &) = delete;
    MPVStateBase &operator=(const MPVStateBase &) = delete;

    // Rebuilds the set of the current object and refreshes the values shown.
    virtual void update() = 0;
    // An edit of the list; here nothing happens.
    virtual void valueChanged(const MProperty &property);

    PropertyList *list() const { return _list; }
    BattleObserver *observer() const { return _observer; }
    // The set last built, or null.
    MProperties *properties() const { return _properties.get(); }

protected:
    Battle *battle() const;
    QDateTime now() const;
    // Only rows the set offers for editing may change the battle: a reset of a
    // read-only row must not move a ship in Game or Film mode.
    bool isEditable(const QString &key) const;
    void send(std::unique_ptr<MEvent> event);
    // The side chosen by its text among sideNames, as a side event for the object; a
    // text that names no side is refused.
    void sendSide(const QVariant &value, const QStringList &sideNames, const QString &objectName);
    // A bad edit: one log line, no event, and the list shows the old value again once
    // the editor that sent it is done.
    void refuse(const QString &text);

    std::unique_ptr<MProperties> _properties;
    PropertyList *_list;
    BattleObserver *_observer;

private:
    // Lets a deferred refresh see whether the state still exists.
    std::shared_ptr<int> _alive;
};

// The state of one kind of object: builds its property set and turns edits into
// events. The object is not owned.
template <class T> class MPVState : public MPVStateBase
{
public:
    using MPVStateBase::MPVStateBase;
    ~MPVState() override;

    void update() override;
    // Makes the object current and fills the list anew (an empty list for null).
    virtual void show(T *object);
    // Null for a null object or without a battle.
    virtual std::unique_ptr<MProperties> createProperties(T *object) = 0;

    T *object() const { return _object; }
    // The object is about to go: the state keeps nothing of it, the list is left alone.
    void forget();

protected:
    T *_object = nullptr;
};

extern template class MPVState<MSeaMap>;
extern template class MPVState<MShip>;
extern template class MPVState<MShipGroup>;

// The chart: name, corners and the scale of the bottom edge, all read-only.
class MPVStateSeaMap : public MPVState<MSeaMap>
{
    Q_DECLARE_TR_FUNCTIONS(MPVStateSeaMap)

public:
    using MPVState<MSeaMap>::MPVState;
    std::unique_ptr<MProperties> createProperties(MSeaMap *object) override;
    // A corner: a chart change when the rectangle differs and is a proper one.
    void valueChanged(const MProperty &property) override;
};

// Edit mode: the four corners can be typed.
class MPVStateSeaMapEdit : public MPVStateSeaMap
{
public:
    using MPVStateSeaMap::MPVStateSeaMap;
    std::unique_ptr<MProperties> createProperties(MSeaMap *object) override;
};

class MPVStateSeaMapPlay : public MPVStateSeaMap
{
public:
    using MPVStateSeaMap::MPVStateSeaMap;
    std::unique_ptr<MProperties> createProperties(MSeaMap *object) override;
};

// A ship: its state now and its class data; the side can be chosen.
class MPVStateShip : public MPVState<MShip>
{
    Q_DECLARE_TR_FUNCTIONS(MPVStateShip)

public:
    MPVStateShip(PropertyList *list, BattleObserver *observer);
    std::unique_ptr<MProperties> createProperties(MShip *object) override;
    // "SIDE" gives a side event; "X", "Y", "C" and "V" a program from now on.
    void valueChanged(const MProperty &property) override;

    // "Neutral", then the scenario's two sides, as the "SIDE" row offers them.
    const QStringList &sideNames() const { return _sideNames; }
    // The help text of the "SIDE" row, shared with the group state.
    static QString sideHelp();

private:
    QStringList _sideNames;
};

// Edit mode: position, course and speed can be set as well.
class MPVStateShipEdit : public MPVStateShip
{
public:
    using MPVStateShip::MPVStateShip;
    std::unique_ptr<MProperties> createProperties(MShip *object) override;
};

class MPVStateShipPlay : public MPVStateShip
{
public:
    using MPVStateShip::MPVStateShip;
    std::unique_ptr<MProperties> createProperties(MShip *object) override;
};

// A group: its name and side, both editable.
class MPVStateShipGroup : public MPVState<MShipGroup>
{
    Q_DECLARE_TR_FUNCTIONS(MPVStateShipGroup)

public:
    MPVStateShipGroup(PropertyList *list, BattleObserver *observer);
    std::unique_ptr<MProperties> createProperties(MShipGroup *object) override;
    // "SIDE" gives a side event; "N" a rename, or a rename to the old name when the
    // new one is empty or taken.
    void valueChanged(const MProperty &property) override;

    const QStringList &sideNames() const { return _sideNames; }

private:
    QStringList _sideNames;
};

class MPVStateShipGroupEdit : public MPVStateShipGroup
{
public:
    using MPVStateShipGroup::MPVStateShipGroup;
};

class MPVStateShipGroupPlay : public MPVStateShipGroup
{
public:
    using MPVStateShipGroup::MPVStateShipGroup;
    std::unique_ptr<MProperties> createProperties(MShipGroup *object) override;
};

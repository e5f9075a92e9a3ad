#pragma once

#include "mernav/model/battleobject.h"

#include <QEvent>
#include <QObject>
#include <QStringList>

class Battle;
class BattleObserver;
class MAIs;

// What a selectionChanged signal carries: the active object (may be null) and the
// selection it belongs to.
struct MUiSelectionInfo
{
    BattleObject *activeObject;
    const BattleObjects &selectedObjects;
};

// Request of the ships tree (posted, type 1005): add the first list's objects to the
// selection (groups expanded), remove the second's; one added object becomes active.
class MSelectionEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1005);
    MSelectionEvent(const BattleObjects &add, const BattleObjects &remove)
        : QEvent(EventType), add(add), remove(remove)
    {}
    BattleObjects add;
    BattleObjects remove;
};

// Request of the ships tree (posted, type 1006): move the named objects into a group.
class MRegroupEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1006);
    MRegroupEvent(const QStringList &names, const QString &group)
        : QEvent(EventType), names(names), group(group)
    {}
    QStringList names;
    QString group;
};

// The selection and active object of one main-window state, and the grouping and
// line-ordering commands on them. Every view asks it which objects are active and
// selected; every change is announced once through selectionChanged.
class MUiState : public QObject
{
    Q_OBJECT

public:
    enum MapMode { SelectMode = 0, ScaleMode = 1, ConnectMode = 2 };

    // observer: through which grouping and ordering events are registered.
    MUiState(BattleObserver *observer, QObject *parent = nullptr);
    ~MUiState() override;

    BattleObject *activeObject() const { return _activeObject; }
    const BattleObjects &selectedObjects() const { return _selectedObjects; }
    int mapMode() const { return _mapMode; }
    void setMapMode(int mode) { _mapMode = mode; }

    MAIs *ais() const { return _ais; }
    void setAIs(MAIs *ais) { _ais = ais; }
    BattleObserver *observer() const { return _observer; }

    void setActiveObject(BattleObject *object);
    void setSelectedObjects(const BattleObjects &objects, bool expand);
    void addSelectedObjects(const BattleObjects &objects, bool expand);
    void removeSelectedObject(BattleObject *object, bool expand);

    bool canUngroup() const;
    bool canOrder() const;
    // Edit mode's "Order": the selected ships into line behind the active one, each
    // chasing the ship ahead.
    void order();
    // Throws MInternalException for an unknown name.
    void removeGroup(const QString &name);

public slots:
    void slotGroup();
    void slotUngroup();
    // The object and its members leave the selection before they go.
    void slotBattleObjectRemoved(BattleObject *object);

signals:
    void selectionChanged(const MUiSelectionInfo &info);
    void showChasingConnections(bool show);

protected:
    void customEvent(QEvent *event) override;

private:
    Battle *battle() const;
    // Warns when the active object and the selection disagree; the program goes on.
    void checkInvariant() const;
    void changed();
    // The active object must be selected: else the first selected one is active.
    void keepActiveSelected();
    QString newGroupName();
    // Moves the object into the group (a ship target: its group); an empty group gets
    // its first program at the centre of the chart.
    void regroup(const QString &objectName, const QString &groupName);

    BattleObserver *_observer = nullptr;
    MAIs *_ais = nullptr;
    int _mapMode = ScaleMode;
    int _groupCounter = 0;
    BattleObject *_activeObject = nullptr;
    BattleObjects _selectedObjects;
};

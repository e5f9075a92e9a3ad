#pragma once

#include "mernav/model/mshipgroup.h"

#include <QDomDocument>

#include <unordered_map>
#include <vector>

class MShip;

// The root of the ship tree ("AllShips"). While a battle loads, and in Edit mode,
// its first child "ShipsDb" holds the ships of the loaded ships files that are not
// placed in the scenario yet.
class MShips : public MShipGroup
{
    Q_DECLARE_TR_FUNCTIONS(MShips)

public:
    MShips();
    ~MShips() override;

    QString fileName() const { return _fileName; }

    // Reads a ships file into the database group as one group named by the file.
    // A failing file leaves the tree as it was. The caller reindexes afterwards.
    void loadShipsFile(const QString &fileName);
    // Checks the group's names against the tree ("Object '%1' already exists") and
    // puts it into the database group (the root when there is none). Takes ownership.
    void addGroup(MShipGroup *group);
    // Back into the database group, or, without one, deletes an empty group.
    void removeObject(BattleObject *object);
    // Checks the placed ships: throws for a leaf that is not a ship ("Object '%1' is not
    // ship") and for two placed ships of one name ("Ship %1 duplicated"). The index
    // itself follows every change of the tree.
    void reindex();
    // The placed ship of the name; null for an unknown name or one the database group
    // holds.
    MShip *findShip(const QString &name) const;
    BattleObjects collect(Collect kind) const override;
    MShipGroup *unusedShips() const { return _unusedShips; }
    // Deletes the database group with every ship still in it.
    void dropUnusedShips();

    // The initial-state battle record of the placed ships, dated `time`.
    QDomDocument toEventsDocument(const QDateTime &time) const;
    // Writes toEventsDocument atomically.
    void save(const QString &fileName, const QDateTime &time) const;

    void joined(BattleObject *member) override;
    void left(BattleObject *member) override;
    void renamed(BattleObject *member, const QString &oldName) override;
    bool lookUp(const QString &name, const BattleObject *within,
                BattleObject *&found) const override;
    // Grows with every object that joins or leaves the tree and every rename: a reader
    // that saw the same revision sees the same leaves under the same names.
    quint64 revision() const { return _revision; }

private:
    void addName(BattleObject *object, const QString &name);
    void removeName(BattleObject *object, const QString &name);

    QString _fileName;
    // Every object of the tree by name, each list in creation order: names are meant
    // to be unique, but a list of several must still answer as a walk would.
    std::unordered_map<QString, std::vector<BattleObject *>> _names;
    // Names with more than one leaf, and leaves that are not ships: only then can
    // reindex find a fault.
    int _sharedLeafNames = 0;
    int _foreignLeaves = 0;
    // Every leaf of the tree, the database group's included.
    BattleObjects _ships;
    MShipGroup *_unusedShips = nullptr;
    quint64 _revision = 0;
};

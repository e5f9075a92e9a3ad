#pragma once

#include "mernav/model/mshipgroup.h"

#include <QDomDocument>

#include <map>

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
    // Rebuilds the name index of the placed ships.
    void reindex();
    MShip *findShip(const QString &name) const;
    MShipGroup *unusedShips() const { return _unusedShips; }
    // Deletes the database group with every ship still in it.
    void dropUnusedShips();

    // The initial-state battle record of the placed ships, dated `time`.
    QDomDocument toEventsDocument(const QDateTime &time) const;
    // Writes toEventsDocument atomically.
    void save(const QString &fileName, const QDateTime &time) const;

private:
    QString _fileName;
    std::map<QString, MShip *> _index;
    MShipGroup *_unusedShips = nullptr;
};

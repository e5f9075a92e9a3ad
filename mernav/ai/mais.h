#pragma once

#include "mernav/ai/mai.h"
#include "mernav/model/battleobserver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class BattleObject;
class MAIChasing;
struct MAILookAheads;

// The automatic-control connections of one mode: read from the scenario's AI file,
// written back when the battle saves, dropped when their ships leave, and run once
// every 12 s of simulated time.
class MAIs : public BattleObserver
{
    Q_OBJECT

public:
    // Simulated seconds between two runs of the connections.
    static constexpr int RunInterval = 12;

    MAIs(Battle *battle, QObject *parent = nullptr, const QString &name = QString());
    ~MAIs() override;

    // Starts the clock of the runs and reads the scenario's AI file. Loading leaves
    // the battle's modified flag as it was. A failing file throws and leaves none
    // of its connections behind.
    void init() override;

    // Replaces any connection of the follower: a ship has at most one leader.
    MAIChasing *addChasing(BattleObject *follower, BattleObject *leader);
    // The same by ship names; throws MInternalException when a name matches no ship.
    MAIChasing *addChasing(const QString &follower, const QString &leader);
    // Deletes the connection.
    void removeAI(MAI *ai);
    void setAllControlModes(MAI::ControlModes mode);
    // The connections announce their changes through the registry's signal.
    void announceChasingChange(MAIChasing *connection, const bool *add, const bool *isAuto);

    // In the order they were added.
    std::vector<MAI *> ais() const;
    // The connection that steers `follower` (a ship has at most one), null for none.
    MAIChasing *chasingOf(const BattleObject *follower) const;
    QDateTime lastRun() const { return _lastRun; }
    // Shared by the look-aheads of the connections.
    MAILookAheads &lookAheads() const;
    // The battle while it exists; null once it is gone or for a registry without one.
    Battle *liveBattle() const { return _liveBattle.data(); }

public slots:
    void slotBattleInfoChanged(const BattleInfo &info) override;
    // Writes the connections to the file; an empty name writes nothing.
    void slotSaveAI(const QString &fileName);
    void slotBattleObjectRemoved(BattleObject *object);
    void setControlMode(const MAI::ControlModes mode, BattleObject *object);
    // One step of every connection, in list order.
    virtual void runAll();

signals:
    // Either pointer may be null: that aspect did not change.
    void chasingConnectionChanged(MAIChasing *connection, const bool *add, const bool *isAuto);

private:
    // Deletes the connections that meet the condition, keeping the order of the rest.
    void takeIf(const std::function<bool(const MAI *)> &condition);

    std::vector<std::unique_ptr<MAI>> _ais;
    // The same by follower: every follower that holds back asks after its leader's.
    std::unordered_map<const BattleObject *, MAIChasing *> _chasing;
    QDateTime _lastRun;
    mutable std::unique_ptr<MAILookAheads> _lookAheads;
    // A connection going with the registry must not touch a battle deleted first.
    QPointer<Battle> _liveBattle;
};

// The Edit-mode registry: connections are made, shown and saved but never steer.
class MAIsEdit : public MAIs
{
    Q_OBJECT

public:
    using MAIs::MAIs;

public slots:
    void runAll() override;
};

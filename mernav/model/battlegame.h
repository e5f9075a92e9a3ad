#pragma once

#include "mernav/model/battle.h"

#include <QList>
#include <QPair>
#include <QString>

class MCollisions;

// The Game battle: orders posted while paused take effect at once, and every new
// contact between two ships is recorded as a collision event.
class BattleGame : public Battle
{
    Q_OBJECT

public:
    using ShipPair = QPair<QString, QString>;

    explicit BattleGame(const MScenarioStart &scenario, QObject *parent = nullptr);
    BattleGame(std::unique_ptr<MScenarioHeader> header, std::unique_ptr<MSeaMap> seaMap,
               std::unique_ptr<MShips> ships, const QDateTime &currentTime,
               QObject *parent = nullptr);
    ~BattleGame() override;

    void tickWork() override;
    QObject *collisionsDetector() const override;
    MCollisions *collisions() const { return _collisions; }

    // The ships in contact at the current time, by name.
    virtual QList<ShipPair> collidingPairs() const;

protected:
    void customEvent(QEvent *event) override;

private:
    void createCollisions();

    MCollisions *_collisions = nullptr; // a child of this battle
    QList<ShipPair> _lastCollisions;
};

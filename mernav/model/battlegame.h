#pragma once

#include "mernav/model/battle.h"

#include <QList>
#include <QPair>
#include <QString>

// The Game battle: orders posted while paused take effect at once, and every new
// contact between two ships is recorded as a collision event.
class BattleGame : public Battle
{
    Q_OBJECT

public:
    using ShipPair = QPair<QString, QString>;

    using Battle::Battle;

    void tickWork() override;

    // The ships in contact at the current time; empty until a collision watch is set.
    virtual QList<ShipPair> collidingPairs() const;

protected:
    void customEvent(QEvent *event) override;

private:
    QList<ShipPair> _lastCollisions;
};

#include "mernav/model/battlegame.h"

#include "mernav/model/battleobserver.h"
#include "mernav/record/meventcollision.h"

QList<BattleGame::ShipPair> BattleGame::collidingPairs() const
{
    return {};
}

void BattleGame::tickWork()
{
    const QList<ShipPair> pairs = collidingPairs();
    for (const ShipPair &pair : pairs) {
        const bool known = _lastCollisions.contains(pair) ||
                           _lastCollisions.contains(ShipPair(pair.second, pair.first));
        if (!known)
            submitEvent(
                this,
                std::make_unique<MEventCollision>(pair.first, pair.second, this, _info.currentTime),
                false, false);
    }
    _lastCollisions = pairs;
}

void BattleGame::customEvent(QEvent *event)
{
    if (event->type() == BattleEvent::EventType)
        handleBattleEvent(static_cast<BattleEvent *>(event));
    else
        Battle::customEvent(event);
}

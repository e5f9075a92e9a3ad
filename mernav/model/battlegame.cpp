/*
 * Records each new contact between two ships as a collision event. Both constructors finish by
 * creating the detector, which the later queries use without a null check. On a tick, the pairs
 * touching now are compared with those of the previous tick, and the new list then becomes the
 * reference for the next one.
 */
#include "mernav/model/battlegame.h"

#include "mernav/ai/mcollisions.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/record/meventcollision.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

BattleGame::BattleGame(const MScenarioStart &scenario, QObject *parent) : Battle(scenario, parent)
{
    createCollisions();
}

BattleGame::BattleGame(std::unique_ptr<MScenarioHeader> header, std::unique_ptr<MSeaMap> seaMap,
                       std::unique_ptr<MShips> ships, const QDateTime &currentTime, QObject *parent)
    : Battle(std::move(header), std::move(seaMap), std::move(ships), currentTime, parent)
{
    createCollisions();
}

BattleGame::~BattleGame() = default;

void BattleGame::createCollisions()
{
    _collisions = new MCollisions(this, this);
    _collisions->setObjectName(QStringLiteral("collisions"));
    _collisions->init();
}

QObject *BattleGame::collisionsDetector() const
{
    return _collisions;
}

QList<BattleGame::ShipPair> BattleGame::collidingPairs() const
{
    QList<ShipPair> pairs;
    for (const MCollisions::Pair &pair : _collisions->detect(_info.currentTime))
        pairs.append(ShipPair(pair.first->name(), pair.second->name()));
    return pairs;
}

void BattleGame::tickWork()
{
    const QList<ShipPair> pairs = collidingPairs();
    for (const ShipPair &pair : pairs) {
        // Order within a pair does not count: if (A, B) touched last tick, (B, A) now is the same
        // contact and is not recorded again.
        const bool known = _lastCollisions.contains(pair) ||
                           _lastCollisions.contains(ShipPair(pair.second, pair.first));
        if (!known)
            _collisions->registerEvent(
                std::make_unique<MEventCollision>(pair.first, pair.second, this, _info.currentTime),
                false, false);
    }
    // Replaced, not merged: a pair that parts drops out, so its next contact counts as new.
    _lastCollisions = pairs;
}

void BattleGame::customEvent(QEvent *event)
{
    if (event->type() == BattleEvent::EventType)
        handleBattleEvent(static_cast<BattleEvent *>(event));
    else
        Battle::customEvent(event);
}

#pragma once

// A small battle for the property panel: one ship in a group, one on its own, and a
// record of the orders that reached the battle.

#include "mernav/map/mapfixture.h"
#include "mernav/model/battleobserver.h"
#include "mernav/model/mshipgroup.h"

#include <QCoreApplication>
#include <QList>

#include <memory>

namespace proptest {

using maptest::Mode;

inline const QRectF chart(10.0, 40.0, 2.0, 1.0);

// A battle of the mode with one ship "Mikasa" (side 2, at 10.5 E 40.5 N, course 30
// degrees, 10 knots) in the group "First", and a single ship "Asahi" (side 1).
struct Scene
{
    explicit Scene(Mode mode) : battle(mode, chart)
    {
        group = new MShipGroup(QStringLiteral("First"));
        battle.battle->ships()->insertChild(group);
        mikasa = battle.place(QStringLiteral("Mikasa"), 2, 10.5, 40.5, 30.0, 10.0);
        group->insertChild(mikasa);
        asahi = battle.place(QStringLiteral("Asahi"), 1, 11.0, 40.2, 90.0, 5.0);
        battle.battle->ships()->reindex();
        orders = std::make_unique<BattleObserver>(battle.battle.get());
        QObject::connect(battle.battle.get(), &Battle::battleInfoChanged,
                         [this](const BattleInfo &info) { changes.append(info.changes); });
    }

    // Lets the posted orders reach the battle; the number of orders that ran.
    int run()
    {
        QCoreApplication::sendPostedEvents();
        return int(changes.size());
    }

    Battle *get() const { return battle.battle.get(); }
    QDateTime now() const { return get()->currentTime(); }

    // The change bits of every notice the battle gave: one per order that ran. First,
    // so that it outlives the battle that reports into it.
    QList<quint32> changes;
    maptest::MapFixture battle;
    MShipGroup *group = nullptr;
    MShip *mikasa = nullptr;
    MShip *asahi = nullptr;
    std::unique_ptr<BattleObserver> orders;
};

} // namespace proptest

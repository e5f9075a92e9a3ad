#pragma once

// A battle of N ships spread over a one-degree chart, each in the middle of a long turn,
// with orders falling due on every tick of the fastest speed.

#include "mernav/model/battle.h"
#include "mernav/model/battlegame.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/record/meventprogram.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QRectF>

#include <cmath>
#include <memory>
#include <vector>

namespace benchfixture {

inline constexpr int ordersPerTick = 3;
inline constexpr int refillTicks = 256; // orders are added in batches, outside the timing

// Battle::tick() processes pending events: it needs an application object. Made once
// and never destroyed, so no benchmark outlives it.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "mernav-bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *application = new QCoreApplication(argc, argv);
    (void)application;
}

class TickFixture
{
public:
    // game: the Game battle, whose tick also runs the collision watch over every pair.
    explicit TickFixture(int shipCount, bool game = false)
    {
        ensureApplication();
        const QDateTime begin(QDate(1905, 5, 27), QTime(13, 45), Qt::UTC);
        const QRectF chart(129.5, 34.0, 1.0, 1.0);
        auto header = std::make_unique<MScenarioHeader>();
        header->setName(QStringLiteral("Bench"));
        header->setSideName(1, QStringLiteral("Russia"));
        header->setSideName(2, QStringLiteral("Japan"));
        header->setBeginDate(begin);
        if (game)
            battle = std::make_unique<BattleGame>(std::move(header),
                                                  std::make_unique<MSeaMap>(chart), nullptr, begin);
        else
            battle = std::make_unique<Battle>(std::move(header), std::make_unique<MSeaMap>(chart),
                                              nullptr, begin);
        MEnvironment::current().setBattle(battle.get());
        battle->slotSetSpeed(Speed60x);

        QDomDocument document;
        const int columns = int(std::ceil(std::sqrt(double(shipCount))));
        for (int i = 0; i < shipCount; ++i) {
            QDomElement element = document.createElement(QStringLiteral("Ship"));
            element.setAttribute(QStringLiteral("Name"), QStringLiteral("Ship %1").arg(i));
            element.setAttribute(QStringLiteral("VesselType"), QStringLiteral("Battleship"));
            element.setAttribute(QStringLiteral("Speed"), QStringLiteral("18"));
            auto ship = std::make_unique<MShip>();
            ship->fromDom(element);
            MShip *raw = ship.get();
            battle->ships()->insertChild(ship.release());
            ships.push_back(raw);

            // A grid over the chart, courses all round the compass, then a long turn
            // with a change of speed, so every state goes through the arc.
            const double x = 129.55 + 0.9 * (i % columns) / columns;
            const double y = 34.05 + 0.9 * (i / columns) / columns;
            const double course = degreesToRadians(double((i * 37) % 360));
            raw->setProgram(MProgramFactory::createAtWith(x, y, course, 10.0, battle.get()), begin);
            raw->setProgram(MProgramFactory::createTurnAccelerate(
                                battle.get(), degreesToRadians(i % 2 ? 720.0 : -720.0), 16.0),
                            begin);
        }
        battle->ships()->reindex();
        nextOrder = begin;
    }

    ~TickFixture() { MEnvironment::current().setBattle(nullptr); }

    // Orders for the next ticks: each lands exactly on a tick, round-robin over the ships.
    void refill()
    {
        const int step = battleSpeed(Speed60x).millisecondsPerTick;
        for (int tick = 0; tick < refillTicks; ++tick) {
            nextOrder = nextOrder.addMSecs(step);
            for (int k = 0; k < ordersPerTick; ++k, ++orderCount) {
                const MShip *ship = ships[orderCount % ships.size()];
                const double angle = degreesToRadians(double(30 + (orderCount * 53) % 120) *
                                                      (orderCount % 2 ? 1.0 : -1.0));
                const double speed = 8.0 + double(orderCount % 11);
                battle->addEvent(std::make_unique<MEventProgram>(
                    MProgramFactory::createTurnAccelerate(battle.get(), angle, speed), ship->name(),
                    nextOrder));
            }
        }
        ticksLeft = refillTicks;
    }

    // Keeps orders ahead of the clock; the refill is not part of the measurement.
    void beforeTick(benchmark::State &state)
    {
        if (ticksLeft > 0) {
            --ticksLeft;
            return;
        }
        state.PauseTiming();
        refill();
        --ticksLeft;
        state.ResumeTiming();
    }

    std::unique_ptr<Battle> battle;
    std::vector<MShip *> ships;
    QDateTime nextOrder;
    long long orderCount = 0;
    int ticksLeft = 0;
};

} // namespace benchfixture

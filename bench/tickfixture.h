#pragma once

// A battle of N ships on a one-degree chart with orders falling due on every tick of the
// fastest speed: either spread over a grid, each in the middle of a long turn, or in
// columns of ten steaming north two cables apart, each ship following the one ahead
// under automatic control.

#include "mernav/ai/maichasing.h"
#include "mernav/ai/mais.h"
#include "mernav/model/battle.h"
#include "mernav/model/battlegame.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mship.h"
#include "mernav/model/mshipgroup.h"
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
inline constexpr int columnLength = 10;
inline constexpr double cable = 0.1; // nautical miles

// Columns: only the heads are given orders; Followers: the same columns with every other
// ship following the one ahead under automatic control.
enum class Layout { Grid, Columns, Followers };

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
    // game: the Game battle, whose tick also runs the collision watch.
    explicit TickFixture(int shipCount, bool game = false, Layout layout = Layout::Grid)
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

        // Ships go into groups of ten before the groups go into the tree: every
        // insertion looks the group's leader up again.
        QDomDocument document;
        const int groups = (shipCount + columnLength - 1) / columnLength;
        // Three times as many columns abreast as rows, so that a row lies farther
        // behind the one ahead than a column is long.
        const int rows = int(std::ceil(std::sqrt(groups / 3.0)));
        const int across = (groups + rows - 1) / rows;
        const int columns = int(std::ceil(std::sqrt(double(shipCount))));
        const double northMiles = 60.0 * milesPerMinuteOfLongitude(0.0);
        MShipGroup *group = nullptr;
        for (int i = 0; i < shipCount; ++i) {
            if (i % columnLength == 0) {
                if (group)
                    battle->ships()->insertChild(group);
                group = new MShipGroup(QStringLiteral("Column %1").arg(i / columnLength));
            }
            QDomElement element = document.createElement(QStringLiteral("Ship"));
            element.setAttribute(QStringLiteral("Name"), QStringLiteral("Ship %1").arg(i));
            element.setAttribute(QStringLiteral("VesselType"), QStringLiteral("Battleship"));
            element.setAttribute(QStringLiteral("Speed"), QStringLiteral("18"));
            auto ship = std::make_unique<MShip>();
            ship->fromDom(element);
            MShip *raw = ship.get();
            group->insertChild(ship.release());
            ships.push_back(raw);

            if (layout == Layout::Grid) {
                // A grid over the chart, courses all round the compass, then a long turn
                // with a change of speed, so every state goes through the arc.
                const double x = 129.55 + 0.9 * (i % columns) / columns;
                const double y = 34.05 + 0.9 * (i / columns) / columns;
                const double course = degreesToRadians(double((i * 37) % 360));
                raw->setProgram(MProgramFactory::createAtWith(x, y, course, 10.0, battle.get()),
                                begin);
                raw->setProgram(MProgramFactory::createTurnAccelerate(
                                    battle.get(), degreesToRadians(i % 2 ? 720.0 : -720.0), 16.0),
                                begin);
            } else {
                // Heads of the columns on a grid, each next ship two cables astern.
                const int column = i / columnLength;
                const double x = 129.55 + 0.9 * (column % across) / across;
                const double head = 34.1 + 0.85 * (column / across) / rows;
                const double y = head - (i % columnLength) * 2.0 * cable / northMiles;
                // At the speed that puts two cables between the ships in one lag.
                columnSpeed = 2.0 * cable / MAIChasingTracks::lagFor(raw, begin);
                raw->setProgram(MProgramFactory::createAtWith(x, y, 0.0, columnSpeed, battle.get()),
                                begin);
                if (i % columnLength == 0)
                    heads.push_back(raw);
            }
        }
        if (group)
            battle->ships()->insertChild(group);
        battle->ships()->reindex();
        if (layout == Layout::Followers) {
            ais = std::make_unique<MAIs>(battle.get());
            ais->init();
            for (std::size_t i = 0; i < ships.size(); ++i)
                if (i % columnLength != 0)
                    ais->addChasing(ships[i], ships[i - 1]);
        }
        nextOrder = begin;
    }

    // The state a reader of the tick sees.
    MKinematicData stateOf(const MShip *ship, const QDateTime &t) const
    {
        return battle->stateAt(ship, t);
    }

    ~TickFixture()
    {
        ais.reset();
        MEnvironment::current().setBattle(nullptr);
    }

    // Orders for the next ticks: each lands exactly on a tick, round-robin over the ships.
    void refill()
    {
        const int step = battleSpeed(Speed60x).millisecondsPerTick;
        for (int tick = 0; tick < refillTicks; ++tick) {
            nextOrder = nextOrder.addMSecs(step);
            for (int k = 0; k < ordersPerTick; ++k, ++orderCount) {
                // In columns only the heads are given orders, gentle ones: the rest follow.
                const bool columns = !heads.empty();
                const MShip *ship =
                    columns ? heads[orderCount % heads.size()] : ships[orderCount % ships.size()];
                const double turn = columns ? double(5 + (orderCount * 7) % 20)
                                            : double(30 + (orderCount * 53) % 120);
                const double angle = degreesToRadians(turn * (orderCount % 2 ? 1.0 : -1.0));
                const double speed = columns ? columnSpeed : 8.0 + double(orderCount % 11);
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
    std::vector<MShip *> heads; // of the columns
    double columnSpeed = 0.0;   // knots
    std::unique_ptr<MAIs> ais;
    QDateTime nextOrder;
    long long orderCount = 0;
    int ticksLeft = 0;
};

} // namespace benchfixture

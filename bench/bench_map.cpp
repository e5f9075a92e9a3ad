// The battle map: bringing every ship item to a new time and repainting, with 100 and
// 1000 ships (the clock's 50 ms tick must keep its pace), the clock tick with the map
// as its observer, a zoom (a whole view change) on the shipped charts with their
// fleets, and the tick of a long film with and without the ships' tracks. Runs on the
// offscreen platform.

#include "savedgame.h"

#include "mernav/ai/mais.h"
#include "mernav/ai/mmode.h"
#include "mernav/map/mcanvastracks.h"
#include "mernav/map/mcentral.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/model/battle.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

namespace {

QApplication *application()
{
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The shipped scenarios and ship classes of the source tree.
        qputenv("MERNAV_HOME", MERNAV_SOURCE_DIR);
        static int argc = 1;
        static char name[] = "mernav-bench-map";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return app;
}

// The map of a battle on a window of 1000 x 800 pixels.
struct Map
{
    explicit Map(Battle *battle, MAIs *ais = nullptr)
    {
        orders = std::make_unique<BattleObserver>(battle);
        ui = std::make_unique<MUiState>(orders.get());
        ui->setAIs(ais);
        observer = std::make_unique<MObserverCentralPlay>(ui.get(), battle, nullptr, QString());
        observer->init();
        QWidget *container = observer->widget();
        container->show();
        container->resize(QSize(1000, 800) +
                          (container->size() - observer->central()->viewport()->size()));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    MCentral *central() const { return observer->central(); }

    std::unique_ptr<BattleObserver> orders;
    std::unique_ptr<MUiState> ui;
    std::unique_ptr<MObserverCentral> observer;
};

// Counts the map's paints, so a figure shows it includes them.
struct PaintCounter : QObject
{
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    long long paints = 0;
};

// N ships over a one-degree chart, each in a long turn, so every item moves and turns.
struct Fleet
{
    explicit Fleet(int count)
    {
        const QDateTime begin(QDate(1905, 5, 27), QTime(13, 45), Qt::UTC);
        auto header = std::make_unique<MScenarioHeader>();
        header->setName(QStringLiteral("Bench"));
        header->setSideName(1, QStringLiteral("Russia"));
        header->setSideName(2, QStringLiteral("Japan"));
        header->setBeginDate(begin);
        battle = std::make_unique<Battle>(std::move(header),
                                          std::make_unique<MSeaMap>(QRectF(129.5, 34.0, 1.0, 1.0)),
                                          nullptr, begin);
        MEnvironment::current().setBattle(battle.get());
        battle->slotSetSpeed(Speed60x);
        QDomDocument document;
        const int columns = int(std::ceil(std::sqrt(double(count))));
        for (int i = 0; i < count; ++i) {
            QDomElement element = document.createElement(QStringLiteral("Ship"));
            element.setAttribute(QStringLiteral("Name"), QStringLiteral("Ship %1").arg(i));
            element.setAttribute(QStringLiteral("VesselType"),
                                 i % 3 ? QStringLiteral("Battleship")
                                       : QStringLiteral("ArmoredCruiser"));
            element.setAttribute(QStringLiteral("Speed"), QStringLiteral("18"));
            auto ship = std::make_unique<MShip>();
            ship->fromDom(element);
            ship->setSide(1 + i % 2);
            MShip *raw = ship.get();
            battle->ships()->insertChild(ship.release());
            const double x = 129.55 + 0.9 * (i % columns) / columns;
            const double y = 34.05 + 0.9 * (i / columns) / columns;
            raw->setProgram(MProgramFactory::createAtWith(
                                x, y, degreesToRadians(double((i * 37) % 360)), 10.0, battle.get()),
                            begin);
            raw->setProgram(MProgramFactory::createTurnAccelerate(
                                battle.get(), degreesToRadians(i % 2 ? 720.0 : -720.0), 16.0),
                            begin);
        }
        battle->ships()->reindex();
    }
    ~Fleet()
    {
        map.reset();
        MEnvironment::current().setBattle(nullptr);
    }

    std::unique_ptr<Battle> battle;
    std::unique_ptr<Map> map;
};

// Items to the next time of the fastest speed, then the pending work of the scene and
// the paint of the map, as the clock's event processing does them.
void BM_mapUpdate(benchmark::State &state)
{
    application();
    Fleet fleet(int(state.range(0)));
    fleet.map = std::make_unique<Map>(fleet.battle.get());
    MCentral *central = fleet.map->central();
    BattleInfo info = fleet.battle->info();
    const int step = battleSpeed(Speed60x).millisecondsPerTick;
    PaintCounter counter;
    central->viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        info.currentTime = info.currentTime.addMSecs(step);
        central->slotBattleInfoChanged(info);
        QCoreApplication::processEvents();
    }
    central->viewport()->removeEventFilter(&counter);
    state.counters["ships"] = double(central->ships().size());
    state.counters["paints/iter"] = double(counter.paints) / double(state.iterations());
}
BENCHMARK(BM_mapUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One whole tick of the clock with the map as its observer: advance, due events,
// notify (the map moves its items), pending events (the map paints).
void BM_clockTickWithMap(benchmark::State &state)
{
    application();
    Fleet fleet(int(state.range(0)));
    fleet.map = std::make_unique<Map>(fleet.battle.get());
    for (auto _ : state)
        fleet.battle->tick();
}
BENCHMARK(BM_clockTickWithMap)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A zoom in and back out on a shipped scenario: two view changes, each rendering the
// chart and making every item, grid line and label anew.
void BM_mapZoom(benchmark::State &state, const char *scenario)
{
    application();
    const QString header =
        QStringLiteral(MERNAV_SOURCE_DIR "/data/%1.xml").arg(QLatin1String(scenario));
    MMode mode(MMode::Film, MScenarioStart{header, MScenarioHeader(header).beginDate()});
    MEnvironment::current().setBattle(mode.battle());
    std::unique_ptr<MAIs> ais = mode.takeAIs();
    {
        Map map(mode.battle(), ais.get());
        MCentral *central = map.central();
        for (auto _ : state) {
            central->zoomIn();
            QCoreApplication::processEvents();
            central->fullView();
            QCoreApplication::processEvents();
        }
        state.counters["ships"] = double(central->ships().size());
        state.counters["islands"] = double(mode.battle()->seaMap()->items().size());
    }
    MEnvironment::current().setBattle(nullptr);
}
BENCHMARK_CAPTURE(BM_mapZoom, chemulpo, "chemulpo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_mapZoom, tsushima, "tsushima")->Unit(benchmark::kMillisecond);

// The film's jump as the window makes it: the five-hour Tsushima game saved and opened
// as a film with its map, the clock jumping to random instants (a fixed seed) forward and
// back, each jump followed by the map's repaint.
void BM_filmJumpWithMap(benchmark::State &state)
{
    application();
    const QString header = benchfixture::fiveHourTsushimaGame();
    MMode mode(MMode::Film, MScenarioStart{header, MScenarioHeader(header).beginDate()});
    Battle *battle = mode.battle();
    MEnvironment::current().setBattle(battle);
    std::unique_ptr<MAIs> ais = mode.takeAIs();
    {
        Map map(battle, ais.get());
        const QDateTime begin = battle->header()->beginDate();
        std::mt19937 random(1905);
        std::uniform_int_distribution<qint64> pick(0,
                                                   begin.secsTo(battle->header()->endDate()) * 2);
        double slowest = 0.0;
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            battle->seek(begin.addMSecs(pick(random) * 500));
            QCoreApplication::processEvents();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - started;
            slowest = std::max(slowest, took.count());
        }
        state.counters["max_ms"] = slowest;
        state.counters["ships"] = double(map.central()->ships().size());
    }
    MEnvironment::current().setBattle(nullptr);
}
BENCHMARK(BM_filmJumpWithMap)->Unit(benchmark::kMillisecond);

// The clock tick of a long film with every ship's track drawn (1) and without (0): the
// last half hour of the five-hour Tsushima game, when the tracks are longest. Each step
// only adds its piece.
void BM_tracksTick(benchmark::State &state)
{
    application();
    const QString header = benchfixture::fiveHourTsushimaGame();
    MMode mode(MMode::Film, MScenarioStart{header, MScenarioHeader(header).beginDate()});
    MEnvironment::current().setBattle(mode.battle());
    std::unique_ptr<MAIs> ais = mode.takeAIs();
    {
        Map map(mode.battle(), ais.get());
        Battle *battle = mode.battle();
        battle->slotSetSpeed(Speed60x);
        const QDateTime from = battle->header()->endDate().addSecs(-1800);
        while (battle->currentTime() < from)
            battle->tick();
        map.central()->setShowTracks(state.range(0) != 0);
        QCoreApplication::processEvents();
        PaintCounter counter;
        map.central()->viewport()->installEventFilter(&counter);
        for (auto _ : state)
            battle->tick();
        map.central()->viewport()->removeEventFilter(&counter);
        state.counters["paints/iter"] = double(counter.paints) / double(state.iterations());
        double points = 0;
        if (MCanvasTracks *tracks = map.central()->tracksItem())
            for (std::size_t i = 0; i < map.central()->trackRecord().tracks().size(); ++i)
                points += double(tracks->line(i).size());
        state.counters["ships"] = double(map.central()->ships().size());
        state.counters["points"] = points;
        state.counters["minutes"] =
            double(mode.battle()->header()->beginDate().secsTo(battle->currentTime())) / 60.0;
    }
    MEnvironment::current().setBattle(nullptr);
}
BENCHMARK(BM_tracksTick)->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMillisecond);

} // namespace

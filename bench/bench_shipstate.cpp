// A ship's state against the motion law on the same orders: each kind of order runs
// twice, as MShip::state at chart instants and as turnAccelerate on the inputs that
// state hands the law, so the pair shows what the ship adds around the closed form.
// --benchmark_filter=ShipState runs the pairs side by side.

#include "mernav/model/battle.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"
#include "navkin/navkin.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDomDocument>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr int shipCount = 256;
constexpr int instantsPerShip = 4;
constexpr std::size_t sampleCount = shipCount * instantsPerShip; // a power of two

enum class Order {
    Turning,
    Accelerating,
    TurnAndAccelerate,
    Straight,
    Stopped,
    Stopping,
    Reversal
};

struct Sample
{
    const MShip *ship = nullptr;
    QDateTime t;
    MTurnAccelerateInput input;
};

// Ships on a chart away from the equator (so the longitude stretch is not 1), each
// with one order of the kind, asked at instants over every phase of it; the clock
// starts before midnight so that part of the instants fall on the next day.
class ShipStateFixture
{
public:
    explicit ShipStateFixture(Order order)
    {
        const QDateTime begin(QDate(1905, 5, 27), QTime(23, 10), Qt::UTC);
        auto header = std::make_unique<MScenarioHeader>();
        header->setName(QStringLiteral("Bench"));
        header->setBeginDate(begin);
        battle = std::make_unique<Battle>(std::move(header),
                                          std::make_unique<MSeaMap>(QRectF(129.5, 34.0, 1.0, 1.0)),
                                          nullptr, begin);
        MEnvironment::current().setBattle(battle.get());

        std::mt19937 random(19050527u + static_cast<unsigned>(order));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::uniform_real_distribution<double> speed(4.0, 16.0);
        std::uniform_real_distribution<double> angle(30.0, 200.0);
        std::uniform_real_distribution<double> radius(0.3, 1.2);
        std::uniform_real_distribution<double> rate(40.0, 120.0);
        QDomDocument document;
        for (int i = 0; i < shipCount; ++i) {
            QDomElement element = document.createElement(QStringLiteral("Ship"));
            element.setAttribute(QStringLiteral("Name"), QStringLiteral("Ship %1").arg(i));
            element.setAttribute(QStringLiteral("VesselType"), QStringLiteral("Battleship"));
            element.setAttribute(QStringLiteral("Speed"), QStringLiteral("18"));
            auto ship = std::make_unique<MShip>();
            ship->fromDom(element);

            const double sign = i % 2 ? 1.0 : -1.0;
            double start = speed(random);
            std::optional<double> turn = degreesToRadians(sign * angle(random));
            std::optional<double> newSpeed = start;
            switch (order) {
            case Order::Turning:
                break;
            case Order::Accelerating:
                turn.reset();
                newSpeed = speed(random);
                break;
            case Order::TurnAndAccelerate:
                newSpeed = speed(random);
                break;
            case Order::Straight:
                turn.reset();
                break;
            case Order::Stopped:
                start = 0.0;
                newSpeed = 0.0;
                break;
            case Order::Stopping:
                newSpeed = 0.0;
                break;
            case Order::Reversal:
                newSpeed = -speed(random) * 0.5;
                break;
            }
            const double x = 129.55 + 0.9 * unit(random);
            const double y = 34.05 + 0.9 * unit(random);
            const double course = degreesToRadians(360.0 * unit(random));
            ship->setProgram(MProgramFactory::createAtWith(x, y, course, start, battle.get()),
                             begin);
            ship->setProgram(MProgramFactory::createTurnAccelerate(battle.get(), turn, newSpeed,
                                                                   rate(random), radius(random)),
                             begin);

            const auto *program = static_cast<const MProgramTurnAccelerate *>(ship->program());
            const auto *law = static_cast<const MPTAStrategyBiDir *>(program->strategy());
            MTurnAccelerateInput input;
            input.turnAngle = law->turnAngle();
            input.speed = program->speed();
            input.newSpeed = law->newSpeed();
            input.turnRadius = law->turnRadius();
            input.absA = law->acceleration();
            input.turnSpeedFactor = law->turnSpeedFactor();
            // Long enough for the turn, the change of speed and a run after both.
            const double slowest = std::max(std::min(std::fabs(start), std::fabs(*newSpeed)), 4.0);
            const double span =
                input.turnRadius * std::fabs(input.turnAngle) / (input.turnSpeedFactor * slowest) +
                (std::fabs(start) + std::fabs(*newSpeed)) / input.absA;
            for (int k = 0; k < instantsPerShip; ++k) {
                Sample sample;
                sample.ship = ship.get();
                sample.t = begin.addMSecs(qint64(1.5 * span * unit(random) * 3600000.0));
                sample.input = input;
                sample.input.t = hoursBetween(begin, sample.t);
                samples.push_back(sample);
            }
            ships.push_back(std::move(ship));
        }
        std::shuffle(samples.begin(), samples.end(), random);
    }

    ~ShipStateFixture() { MEnvironment::current().setBattle(nullptr); }

    // Both sides of the pair must compute the same thing, or the comparison is void.
    bool agrees() const
    {
        for (const Sample &sample : samples) {
            const MKinematicData s = sample.ship->state(sample.t);
            const MPoint p = turnAccelerate(sample.input);
            if (s.speed != p.speed || s.trackSpeed != p.trackSpeed)
                return false;
        }
        return true;
    }

    std::unique_ptr<Battle> battle;
    std::vector<std::unique_ptr<MShip>> ships;
    std::vector<Sample> samples;
};

// Building the ships and orders through Qt's DOM may leave the upper halves of the
// vector registers in use, and on CPUs with AVX every SSE instruction then pays for
// merging them (navkin clears them on entry, the code around it does not). Both sides
// of a pair start from clean registers, so that the pair compares the work and not that
// state; MERNAV_BENCH_KEEP_VECTOR_STATE=1 keeps it, as a program that reads its orders
// through the DOM runs. The UpperHalvesSet cases set them before every call.
void clearVectorUpperHalves()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (__builtin_cpu_supports("avx") &&
        !qEnvironmentVariableIsSet("MERNAV_BENCH_KEEP_VECTOR_STATE"))
        asm volatile("vzeroupper" ::: "memory");
#endif
}

void runState(benchmark::State &state, Order order)
{
    const ShipStateFixture fixture(order);
    if (!fixture.agrees()) {
        state.SkipWithError("the ship's state and the law disagree");
        return;
    }
    clearVectorUpperHalves();
    std::size_t i = 0;
    for (auto _ : state) {
        const Sample &sample = fixture.samples[i];
        const MKinematicData s = sample.ship->state(sample.t);
        benchmark::DoNotOptimize(s);
        i = (i + 1) & (sampleCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void runLaw(benchmark::State &state, Order order)
{
    const ShipStateFixture fixture(order);
    clearVectorUpperHalves();
    std::size_t i = 0;
    for (auto _ : state) {
        const MPoint p = turnAccelerate(fixture.samples[i].input);
        benchmark::DoNotOptimize(p);
        i = (i + 1) & (sampleCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

// The ship's state with the upper halves set before every call (by an AVX instruction,
// where the CPU has one): what the state costs after code that leaves them in use.
void runStateUpperHalvesSet(benchmark::State &state, Order order)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (!__builtin_cpu_supports("avx")) {
        state.SkipWithError("no AVX on this CPU");
        return;
    }
    const ShipStateFixture fixture(order);
    std::size_t i = 0;
    for (auto _ : state) {
        asm volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
        const Sample &sample = fixture.samples[i];
        const MKinematicData s = sample.ship->state(sample.t);
        benchmark::DoNotOptimize(s);
        i = (i + 1) & (sampleCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
#else
    (void)order;
    state.SkipWithError("x86-64 only");
#endif
}

#define MERNAV_STATE_PAIR(order)                                                                   \
    void BM_ShipStateLaw_##order(benchmark::State &state)                                          \
    {                                                                                              \
        runLaw(state, Order::order);                                                               \
    }                                                                                              \
    void BM_ShipState_##order(benchmark::State &state)                                             \
    {                                                                                              \
        runState(state, Order::order);                                                             \
    }                                                                                              \
    BENCHMARK(BM_ShipStateLaw_##order);                                                            \
    BENCHMARK(BM_ShipState_##order)

MERNAV_STATE_PAIR(Turning);
MERNAV_STATE_PAIR(Accelerating);
MERNAV_STATE_PAIR(TurnAndAccelerate);
MERNAV_STATE_PAIR(Straight);
MERNAV_STATE_PAIR(Stopped);
MERNAV_STATE_PAIR(Stopping);
MERNAV_STATE_PAIR(Reversal);

void BM_ShipState_TurningUpperHalvesSet(benchmark::State &state)
{
    runStateUpperHalvesSet(state, Order::Turning);
}
void BM_ShipState_StoppedUpperHalvesSet(benchmark::State &state)
{
    runStateUpperHalvesSet(state, Order::Stopped);
}
BENCHMARK(BM_ShipState_TurningUpperHalvesSet);
BENCHMARK(BM_ShipState_StoppedUpperHalvesSet);

} // namespace

// Cost of one clock step at the fastest speed (3 s of battle per tick) with N ships,
// each in the middle of a turn, and a few orders falling due on every tick. A tick
// itself moves nothing, so the figure a user feels is the second one: the tick plus
// every ship's state at the new time, which is what a map view asks for each step.

#include "tickfixture.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

namespace {

using benchfixture::TickFixture;

void BM_Tick(benchmark::State &state)
{
    TickFixture fixture(int(state.range(0)));
    fixture.refill();
    for (auto _ : state) {
        fixture.beforeTick(state);
        fixture.battle->tick();
    }
    state.counters["ships"] = double(fixture.ships.size());
}

// The tick, then every ship's state at the new time; game: in the Game battle, whose
// tick also runs the collision watch.
void tickAndStates(benchmark::State &state, bool game)
{
    TickFixture fixture(int(state.range(0)), game);
    fixture.refill();
    for (auto _ : state) {
        fixture.beforeTick(state);
        fixture.battle->tick();
        const QDateTime now = fixture.battle->currentTime();
        double sum = 0.0;
        for (const MShip *ship : fixture.ships)
            sum += ship->state(now).x;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ships"] = double(fixture.ships.size());
}

void BM_TickAndStates(benchmark::State &state)
{
    tickAndStates(state, false);
}

void BM_GameTickAndStates(benchmark::State &state)
{
    tickAndStates(state, true);
}

// The clock step alone, with nothing falling due: what the orders above add is the
// difference.
void BM_TickWithoutOrders(benchmark::State &state)
{
    TickFixture fixture(int(state.range(0)));
    for (auto _ : state)
        fixture.battle->tick();
    state.counters["ships"] = double(fixture.ships.size());
}

} // namespace

BENCHMARK(BM_Tick)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickAndStates)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameTickAndStates)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickWithoutOrders)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Cost of one clock step at the fastest speed (3 s of battle per tick) with N ships,
// each in the middle of a turn, and a few orders falling due on every tick. A tick
// itself moves nothing, so the figure a user feels is the second one: the tick plus
// every ship's state at the new time, which is what a map view asks for each step.
// The columns cases are a large fleet as it is sailed: columns of ten steaming north,
// led by their heads, and the same with every other ship following the one ahead under
// automatic control, whose registry runs every fourth tick.

#include "tickfixture.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

namespace {

using benchfixture::Layout;
using benchfixture::TickFixture;

// 32 runs of the registry: 384 s of battle at the fastest speed.
constexpr int followerTicks = 128;
// 20 minutes at 3 s a tick.
constexpr int followersUnderWay = 400;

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
// warmUp: ticks run before the timing, with their orders refilled as the timed ones are.
void tickAndStates(benchmark::State &state, bool game, Layout layout = Layout::Grid, int warmUp = 0)
{
    TickFixture fixture(int(state.range(0)), game, layout);
    fixture.refill();
    for (int i = 0; i < warmUp; ++i) {
        if (fixture.ticksLeft == 0)
            fixture.refill();
        --fixture.ticksLeft;
        fixture.battle->tick();
    }
    for (auto _ : state) {
        fixture.beforeTick(state);
        fixture.battle->tick();
        const QDateTime now = fixture.battle->currentTime();
        double sum = 0.0;
        for (const MShip *ship : fixture.ships)
            sum += fixture.stateOf(ship, now).x;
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

void BM_GameColumnsTickAndStates(benchmark::State &state)
{
    tickAndStates(state, true, Layout::Columns);
}

// The battle under way: twenty minutes on, the followers keep station on their leaders'
// tracks and repeat their orders.
void BM_GameFollowersTickAndStates(benchmark::State &state)
{
    tickAndStates(state, true, Layout::Followers, followersUnderWay);
}

// The first minutes, once the first plans are made (two registry runs): every follower
// closes up on its leader's track at once and its orders travel down the column.
void BM_GameFollowersStartTickAndStates(benchmark::State &state)
{
    tickAndStates(state, true, Layout::Followers, 8);
}

// The floor of the figures above: every ship's state computed directly at each new
// time, with nothing else of a tick.
void BM_ShipStatesOnly(benchmark::State &state)
{
    TickFixture fixture(int(state.range(0)));
    QDateTime now = fixture.battle->currentTime();
    const int step = battleSpeed(Speed60x).millisecondsPerTick;
    for (auto _ : state) {
        now = now.addMSecs(step);
        double sum = 0.0;
        for (const MShip *ship : fixture.ships)
            sum += ship->state(now).x;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ships"] = double(fixture.ships.size());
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
BENCHMARK(BM_GameTickAndStates)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameColumnsTickAndStates)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);
// The followers' ticks differ: every fourth runs the registry, and the orders of their first
// plans travel down the columns for minutes. A fixed count measures the same ticks in
// every run, however fast they go; left to itself the library would average over more
// ticks for a faster build, and so over more of the costly ones.
BENCHMARK(BM_GameFollowersTickAndStates)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(followerTicks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFollowersStartTickAndStates)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(followerTicks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShipStatesOnly)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickWithoutOrders)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

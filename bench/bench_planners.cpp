// What the automatic control costs over a fleet: one path plan per ship (as when every
// follower re-plans in the same run), one hull test per pair, and the collision watch's
// sweep over a whole battle. N is the number of ships; every figure is per run over N.

#include "mernav/ai/mcollisions.h"
#include "navkin/navkin.h"
#include "plannermiss/plannertrial.h"
#include "tickfixture.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

std::vector<MFinder::PathFinderInput> planningCases(std::size_t n, bool circle)
{
    plannertrial::Cases cases(circle ? 1906u : 1905u);
    std::vector<MFinder::PathFinderInput> inputs;
    inputs.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        inputs.push_back(circle ? cases.circleCase() : cases.pathCase());
    return inputs;
}

template <MFinder::PathFinderOutput (*planner)(const MFinder::PathFinderInput &)>
void planFleet(benchmark::State &state, bool circle)
{
    const std::vector<MFinder::PathFinderInput> inputs =
        planningCases(std::size_t(state.range(0)), circle);
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const MFinder::PathFinderInput &in : inputs) {
            try {
                found += planner(in).count > 0 ? 1 : 0;
            } catch (const MathExc &) {
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["with_path"] = double(found) / double(inputs.size());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
}

void BM_findPathFleet(benchmark::State &state)
{
    planFleet<findPath>(state, false);
}

void BM_findCPathFleet(benchmark::State &state)
{
    planFleet<findCPath>(state, true);
}

// Pairs of hulls a ship length or two apart at all headings, about a third touching.
void BM_collidesPairs(benchmark::State &state)
{
    std::mt19937 random(1904);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<MCollisionsData> pairs(std::size_t(state.range(0)));
    for (MCollisionsData &d : pairs) {
        d.length1 = 0.04 + 0.04 * unit(random);
        d.length2 = 0.04 + 0.04 * unit(random);
        d.width1 = d.length1 / 6.0;
        d.width2 = d.length2 / 6.0;
        d.x1 = unit(random);
        d.y1 = unit(random);
        d.x2 = d.x1 + 0.12 * (unit(random) - 0.5);
        d.y2 = d.y1 + 0.12 * (unit(random) - 0.5);
        d.course1 = 2 * NAVKIN_PI * unit(random);
        d.course2 = 2 * NAVKIN_PI * unit(random);
    }
    std::size_t touching = 0;
    for (auto _ : state) {
        touching = 0;
        for (const MCollisionsData &d : pairs)
            touching += collides(d) ? 1 : 0;
        benchmark::DoNotOptimize(touching);
    }
    state.counters["touching"] = double(touching) / double(pairs.size());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
}

// The Game battle's collision watch at one instant over every ship of the battle.
void BM_detect(benchmark::State &state)
{
    benchfixture::TickFixture fixture(int(state.range(0)), true);
    MCollisions collisions(fixture.battle.get());
    const QDateTime t = fixture.battle->currentTime().addSecs(60);
    for (auto _ : state)
        benchmark::DoNotOptimize(collisions.detect(t).size());
    state.counters["ships"] = double(fixture.ships.size());
}

} // namespace

BENCHMARK(BM_findPathFleet)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_findCPathFleet)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_collidesPairs)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_detect)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

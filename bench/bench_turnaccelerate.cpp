// Cost of one turnAccelerate call per kind of order, against one sin+cos+sqrt, the
// arithmetic the closed form cannot avoid. Inputs cycle through a table of varied
// orders so neither the branch predictor nor the compiler sees one repeated call.

#include "navkin/navkin.h"

#include <benchmark/benchmark.h>

#include <QDomDocument>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace {

constexpr std::size_t inputCount = 1024; // a power of two: the index wraps with a mask

enum class Order { ConstantSpeed, Stop, ChangeOfSpeed, Reversal };

// Orders in the program's units (knots, nautical miles, hours), with t spread over
// every phase: on the arc, after the turn, while and after the speed changes.
std::vector<MTurnAccelerateInput> makeInputs(Order order)
{
    std::mt19937 random(20240611u + static_cast<unsigned>(order));
    std::uniform_real_distribution<double> speed(4.0, 20.0);
    std::uniform_real_distribution<double> angle(-NAVKIN_PI, NAVKIN_PI);
    std::uniform_real_distribution<double> radius(0.2, 1.5);
    std::uniform_real_distribution<double> accel(30.0, 240.0);
    std::uniform_real_distribution<double> factor(0.6, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::bernoulli_distribution astern(0.2);

    std::vector<MTurnAccelerateInput> inputs;
    inputs.reserve(inputCount);
    while (inputs.size() < inputCount) {
        MTurnAccelerateInput in;
        in.turnAngle = angle(random);
        in.turnRadius = radius(random);
        in.absA = accel(random);
        in.turnSpeedFactor = factor(random);
        const double direction = astern(random) ? -1.0 : 1.0;
        switch (order) {
        case Order::ConstantSpeed:
            in.speed = in.newSpeed = direction * speed(random);
            break;
        case Order::Stop:
            in.speed = direction * speed(random);
            in.newSpeed = 0.0;
            break;
        case Order::ChangeOfSpeed:
            in.speed = unit(random) < 0.2 ? 0.0 : direction * speed(random);
            do {
                in.newSpeed = direction * speed(random);
            } while (in.newSpeed == in.speed);
            break;
        case Order::Reversal:
            in.speed = direction * speed(random);
            in.newSpeed = -direction * speed(random);
            break;
        }
        // Long enough to cover the turn, the speed change and a straight run after.
        const double slowest = std::max(std::min(std::abs(in.speed), std::abs(in.newSpeed)), 4.0);
        const double span =
            in.turnRadius * std::abs(in.turnAngle) / (in.turnSpeedFactor * slowest) +
            (std::abs(in.speed) + std::abs(in.newSpeed)) / in.absA;
        in.t = 1.5 * span * unit(random);
        inputs.push_back(in);
    }
    return inputs;
}

void runOrder(benchmark::State &state, Order order)
{
    const std::vector<MTurnAccelerateInput> inputs = makeInputs(order);
    std::size_t i = 0;
    for (auto _ : state) {
        const MPoint p = turnAccelerate(inputs[i]);
        benchmark::DoNotOptimize(p);
        i = (i + 1) & (inputCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

// What a program does before it steers: read a document through Qt's DOM, write it
// out and read it back. The parse leaves the upper halves of some vector registers in
// use (XGETBV says so even inside the loop below); where the law's SSE code writes those
// registers, it pays for them until something clears them.
void parseAndSerialiseDom()
{
    QString text = QStringLiteral("<Ships>");
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("<Ship Name='Ship %1' VesselType='Battleship' Speed='18' "
                               "Length='131.7' Width='23.2'/>")
                    .arg(i);
    text += QStringLiteral("</Ships>");
    QDomDocument document;
    document.setContent(text);
    QDomDocument again;
    again.setContent(document.toString(1));
    benchmark::DoNotOptimize(again.documentElement().childNodes().size());
}

// The same in its plainest form, before every call: an AVX instruction that leaves
// the upper half of a register set, or (the control) its 128-bit form, which clears it.
template <bool upper> void touchVectorRegister()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if constexpr (upper)
        asm volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
    else
        asm volatile("vpcmpeqd %%xmm15, %%xmm15, %%xmm15" ::: "xmm15");
#endif
}

template <bool upper> void runTouching(benchmark::State &state)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (!__builtin_cpu_supports("avx")) {
        state.SkipWithError("no AVX on this CPU");
        return;
    }
#endif
    const std::vector<MTurnAccelerateInput> inputs = makeInputs(Order::ChangeOfSpeed);
    std::size_t i = 0;
    for (auto _ : state) {
        touchVectorRegister<upper>();
        const MPoint p = turnAccelerate(inputs[i]);
        benchmark::DoNotOptimize(p);
        i = (i + 1) & (inputCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void runAfter(benchmark::State &state, void (*before)())
{
    const std::vector<MTurnAccelerateInput> inputs = makeInputs(Order::ChangeOfSpeed);
    before();
    std::size_t i = 0;
    for (auto _ : state) {
        const MPoint p = turnAccelerate(inputs[i]);
        benchmark::DoNotOptimize(p);
        i = (i + 1) & (inputCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

// Against BM_TurnAccelerate_ChangeOfSpeed: equal figures mean the law is not slowed by
// whatever vector state came before it.
void BM_TurnAccelerate_ChangeOfSpeedAfterDom(benchmark::State &state)
{
    runAfter(state, parseAndSerialiseDom);
}
void BM_TurnAccelerate_ChangeOfSpeedUpperHalvesSet(benchmark::State &state)
{
    runTouching<true>(state);
}
void BM_TurnAccelerate_ChangeOfSpeedUpperHalvesClear(benchmark::State &state)
{
    runTouching<false>(state);
}

void BM_TurnAccelerate_ConstantSpeed(benchmark::State &state)
{
    runOrder(state, Order::ConstantSpeed);
}
void BM_TurnAccelerate_Stop(benchmark::State &state)
{
    runOrder(state, Order::Stop);
}
void BM_TurnAccelerate_ChangeOfSpeed(benchmark::State &state)
{
    runOrder(state, Order::ChangeOfSpeed);
}
void BM_TurnAccelerate_Reversal(benchmark::State &state)
{
    runOrder(state, Order::Reversal);
}

// The yardstick: one sine and cosine of an arc angle and one square root of a
// discriminant, from the same orders. The angles lie within the order's turn, as the
// arc angles of the library do. Sine and cosine of one angle become one sincos call,
// exactly as in the library.
struct BaselineInputs
{
    std::vector<double> angles;
    std::vector<double> discriminants;
};

BaselineInputs makeBaselineInputs()
{
    const std::vector<MTurnAccelerateInput> inputs = makeInputs(Order::ChangeOfSpeed);
    BaselineInputs b;
    for (std::size_t j = 0; j < inputs.size(); ++j) {
        const MTurnAccelerateInput &in = inputs[j];
        b.angles.push_back(in.turnAngle * double(j % 16) / 15.0);
        b.discriminants.push_back(in.speed * in.speed + 2.0 * in.absA * in.turnRadius *
                                                            std::abs(in.turnAngle) /
                                                            in.turnSpeedFactor);
    }
    return b;
}

void BM_BaselineSinCosSqrt(benchmark::State &state)
{
    const BaselineInputs b = makeBaselineInputs();
    std::size_t i = 0;
    for (auto _ : state) {
        const double phi = b.angles[i];
        const double s = std::sin(phi);
        const double c = std::cos(phi);
        const double r = std::sqrt(b.discriminants[i]);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (inputCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

// The same with the sine and cosine of different angles, so that they stay two calls:
// the price of a sin, a cos and a sqrt taken one by one.
void BM_BaselineSinCosSqrtUnfused(benchmark::State &state)
{
    const BaselineInputs b = makeBaselineInputs();
    std::size_t i = 0;
    for (auto _ : state) {
        const double s = std::sin(b.angles[i]);
        const double c = std::cos(b.angles[(i + 1) & (inputCount - 1)]);
        const double r = std::sqrt(b.discriminants[i]);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (inputCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// The kinds of order carry TurnAccelerate in their names, so that
// --benchmark_filter='TurnAccelerate|Baseline' runs them against the yardsticks.
BENCHMARK(BM_BaselineSinCosSqrt);
BENCHMARK(BM_BaselineSinCosSqrtUnfused);
BENCHMARK(BM_TurnAccelerate_ConstantSpeed);
BENCHMARK(BM_TurnAccelerate_Stop);
BENCHMARK(BM_TurnAccelerate_ChangeOfSpeed);
BENCHMARK(BM_TurnAccelerate_Reversal);
BENCHMARK(BM_TurnAccelerate_ChangeOfSpeedAfterDom);
BENCHMARK(BM_TurnAccelerate_ChangeOfSpeedUpperHalvesSet);
BENCHMARK(BM_TurnAccelerate_ChangeOfSpeedUpperHalvesClear);

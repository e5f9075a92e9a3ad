// The film's jump on the five-hour Tsushima game: the game is played and saved once, as
// `mernav-sim data/tsushima.xml --mode game --for 300 --save-as DIR/ts` does, and opened
// as a film; then the clock jumps to random instants of the record (a fixed seed),
// forward only, back only, and mixed. Each iteration is one jump; "max_ms" is the
// slowest of them.

#include "savedgame.h"
#include "tickfixture.h"

#include "mernav/ai/mmode.h"
#include "mernav/model/mbattlereplay.h"
#include "mernav/record/mevents.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// The saved game, made once for every case.
QString savedGame()
{
    benchfixture::ensureApplication();
    return benchfixture::fiveHourTsushimaGame();
}

enum class Direction { Forward, Back, Mixed };

void BM_filmJump(benchmark::State &state, Direction direction)
{
    const QString header = savedGame();
    MMode film(MMode::Film, MScenarioStart{header, MScenarioHeader(header).beginDate()});
    Battle *battle = film.battle();
    MEnvironment::current().setBattle(battle);
    const QDateTime begin = battle->header()->beginDate();
    const QDateTime end = std::max(battle->header()->endDate(), battle->replay().lastEventDate());
    const qint64 span = begin.msecsTo(end);
    const double pending = double(battle->events()->size());
    std::mt19937 random(1905);
    // On the clock's half-second step, as the time line gives them.
    std::uniform_int_distribution<qint64> pick(0, span / 500);
    const auto instant = [&] { return begin.addMSecs(pick(random) * 500); };

    double slowest = 0.0;
    for (auto _ : state) {
        QDateTime t = instant();
        if (direction != Direction::Mixed) {
            // The start of the jump is placed outside the timing.
            state.PauseTiming();
            QDateTime from = instant();
            if ((direction == Direction::Forward) != (from < t))
                std::swap(from, t);
            battle->seek(from);
            state.ResumeTiming();
        }
        const auto started = std::chrono::steady_clock::now();
        battle->seek(t);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - started;
        slowest = std::max(slowest, took.count());
        benchmark::DoNotOptimize(battle->events()->size());
    }
    state.counters["max_ms"] = slowest;
    state.counters["pending_at_begin"] = pending;
    MEnvironment::current().setBattle(nullptr);
}
BENCHMARK_CAPTURE(BM_filmJump, forward, Direction::Forward)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_filmJump, back, Direction::Back)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_filmJump, mixed, Direction::Mixed)->Unit(benchmark::kMillisecond);

} // namespace

// Loading the shipped charts made from real coastlines: thousands of island points, each
// two coordinate texts, read at every scenario start.

#include "mernav/storage/mseamap.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// Times building a whole MSeaMap from a chart's map.xml on every iteration; counting its island
// points and destroying the chart fall inside the timed loop too.
void BM_loadChart(benchmark::State &state, const char *name)
{
    const QString file =
        QStringLiteral(MERNAV_SOURCE_DIR "/data/%1/map.xml").arg(QLatin1String(name));
    std::size_t points = 0;
    for (auto _ : state) {
        MSeaMap chart(file);
        benchmark::DoNotOptimize(chart.items().size());
        // Starts again on each pass, so the value left after the loop is one chart's count, not a
        // sum over iterations.
        points = 0;
        for (const auto &item : chart.items())
            if (const auto *island = dynamic_cast<const MMapIsland *>(item.get()))
                points += std::size_t(island->points().size());
    }
    state.counters["points"] = double(points);
    // Makes the rate points per second: 10 iterations over 5000 points count as 50000 items.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(points));
}

BENCHMARK_CAPTURE(BM_loadChart, tsushima, "tsushima")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_loadChart, yellowsea, "yellowsea")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_loadChart, chemulpo, "chemulpo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_loadChart, ulsan, "ulsan")->Unit(benchmark::kMillisecond);

} // namespace

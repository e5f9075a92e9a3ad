// Cost of reading and writing coordinate text. Every chart corner, island point and
// typed position goes through these; a large island file holds thousands of points.
// Inputs cycle through a table of varied texts and values, so no single branch or
// string length dominates.

#include "mernav/storage/mcoordinates.h"
#include "mernav/storage/mexception.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cstddef>
#include <random>
#include <vector>

namespace {

constexpr std::size_t inputCount = 1024; // a power of two: the index wraps with a mask

struct Text
{
    QString text;
    MCoordinateKind kind;
};

// What files and users write: the full file form, lower case, missing parts, extra
// blanks, fractional and exponent seconds, both hemispheres of both kinds.
std::vector<Text> makeTexts()
{
    std::mt19937 random(20240612u);
    std::uniform_int_distribution<int> degrees(0, 179);
    std::uniform_int_distribution<int> minutes(0, 59);
    std::uniform_real_distribution<double> seconds(0.0, 60.0);
    std::uniform_int_distribution<int> shape(0, 5);
    std::bernoulli_distribution latitude(0.5);
    std::bernoulli_distribution negative(0.5);

    std::vector<Text> texts;
    texts.reserve(inputCount);
    while (texts.size() < inputCount) {
        const MCoordinateKind kind =
            latitude(random) ? MCoordinateKind::Latitude : MCoordinateKind::Longitude;
        const bool lat = kind == MCoordinateKind::Latitude;
        const QString letter = lat ? (negative(random) ? QStringLiteral("S") : QStringLiteral("N"))
                                   : (negative(random) ? QStringLiteral("W") : QStringLiteral("E"));
        const int d = lat ? degrees(random) / 2 : degrees(random);
        const QString dd = QString::number(d);
        const QString mm = QString::number(minutes(random));
        QString text;
        switch (shape(random)) {
        case 0:
            text = QStringLiteral("%1 %2D %3M %4S")
                       .arg(letter, dd, mm, QString::number(seconds(random), 'g', 6));
            break;
        case 1:
            text = QStringLiteral("%1 %2D %3M 0S").arg(letter, dd, mm);
            break;
        case 2:
            text = QStringLiteral("%1 %2d %3m").arg(letter.toLower(), dd, mm);
            break;
        case 3:
            text = QStringLiteral("%1 %2D").arg(letter, dd);
            break;
        case 4:
            text = QStringLiteral("  %1  %2 D  %3 M  %4 S  ")
                       .arg(letter, dd, mm, QString::number(seconds(random), 'f', 2));
            break;
        default:
            text = QStringLiteral("%1%2D%3M%4S")
                       .arg(letter, dd, mm, QString::number(seconds(random) * 1e-7, 'g', 6));
            break;
        }
        texts.push_back({text, kind});
    }
    return texts;
}

struct Value
{
    double value;
    MCoordinateKind kind;
};

// Values anywhere on the globe, some of them a hair off a minute or second boundary,
// where the seconds carry.
std::vector<Value> makeValues()
{
    std::mt19937 random(20240613u);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    std::uniform_int_distribution<int> arcSeconds(-90 * 3600, 90 * 3600);
    std::bernoulli_distribution latitude(0.5);
    std::bernoulli_distribution boundary(0.25);

    std::vector<Value> values;
    values.reserve(inputCount);
    while (values.size() < inputCount) {
        const MCoordinateKind kind =
            latitude(random) ? MCoordinateKind::Latitude : MCoordinateKind::Longitude;
        double value = boundary(random) ? (arcSeconds(random) - 1e-9) / 3600.0 : longitude(random);
        if (kind == MCoordinateKind::Latitude)
            value *= 0.5;
        values.push_back({value, kind});
    }
    return values;
}

void BM_parseCoordinate(benchmark::State &state)
{
    const std::vector<Text> texts = makeTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        const Text &input = texts[i++ & (inputCount - 1)];
        double value = parseCoordinate(input.text, input.kind);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_parseCoordinate);

// A rejected text costs an exception: the editor pays it on every wrong keystroke.
void BM_parseCoordinateRejected(benchmark::State &state)
{
    const QStringList texts{QStringLiteral("X 10D"),  QStringLiteral("E 10"),
                            QStringLiteral("E 1X0D"), QStringLiteral("E 5D 3M NANS"),
                            QStringLiteral("E 181D"), QStringLiteral("E 5D 30")};
    qsizetype i = 0;
    for (auto _ : state) {
        try {
            double value = parseCoordinate(texts[i++ % texts.size()], MCoordinateKind::Longitude);
            benchmark::DoNotOptimize(value);
        } catch (const MConfigException &e) {
            benchmark::DoNotOptimize(e.line());
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_parseCoordinateRejected);

void BM_formatCoordinate(benchmark::State &state)
{
    const bool compact = state.range(0) != 0;
    const std::vector<Value> values = makeValues();
    std::size_t i = 0;
    for (auto _ : state) {
        const Value &input = values[i++ & (inputCount - 1)];
        QString text = formatCoordinate(input.value, input.kind, compact);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_formatCoordinate)->ArgName("compact")->Arg(0)->Arg(1);

} // namespace

#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

// The start-up picture: a shipped scenario's chart with both fleets as they steam at
// one instant, their wakes behind them, and the program's name across the top.
namespace MSplash {

constexpr int Width = 500;
constexpr int Height = 293;

// Runs the scenario headless (Game mode, followers steered) from its begin date to
// `at` and draws `milesTall` nautical miles about the fleets. Throws the core's
// MException when the scenario cannot be loaded or run.
QImage picture(const QString &scenarioFile, const QDateTime &at, double milesTall);

} // namespace MSplash

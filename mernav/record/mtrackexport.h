#pragma once

#include "mernav/model/battle.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The ships' tracks as the runner writes them: one row per ship with a program at each
// sampled instant, written as CSV or GeoJSON. The runner and the window's export share
// it, so both give the same bytes for the same record.
class MTrackExport
{
public:
    enum class Format { Csv, GeoJson };

    struct Row
    {
        QDateTime time;
        QString ship;
        double x, y, course, speed, trackSpeed, acceleration, turnRadius;
    };

    // The clock step of a replay: the runner's default speed.
    static constexpr BattleSpeeds ReplaySpeed = Speed10x;
    static constexpr double DefaultEvery = 60.0; // seconds between samples

    // One row for every ship on the chart with a program, at the battle's current time.
    void sample(const Battle *battle);
    // Samples now, then ticks the clock up to `end`, sampling whenever it reaches the
    // next multiple of `everyMs` after the start. `progress` is told the time after
    // every sample; it may throw to stop the run.
    void run(Battle *battle, const QDateTime &end, qint64 everyMs,
             const std::function<void(const QDateTime &)> &progress = {});

    const std::vector<Row> &rows() const { return _rows; }
    // Ship names in the order they were first sampled.
    const QStringList &ships() const { return _shipOrder; }

    QByteArray csv() const;
    QByteArray geoJson() const;
    QByteArray bytes(Format format) const { return format == Format::Csv ? csv() : geoJson(); }

    // The whole record of a scenario, as `mernav-sim --mode film` samples it: a film
    // battle of its own from the begin date to the end date at the replay speed. The
    // environment's current battle is that film's while it runs (events find their
    // ships through it), then the previous one again. Throws the loaders' MException
    // and whatever `progress` throws.
    static MTrackExport
    replayFilm(const QString &scenario, qint64 everyMs,
               const std::function<void(const QDateTime &now, const QDateTime &begin,
                                        const QDateTime &end)> &progress = {});

private:
    std::vector<Row> _rows;
    QStringList _shipOrder;
};

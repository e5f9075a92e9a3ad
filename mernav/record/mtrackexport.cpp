/*
 * Samples the ships of a running battle into rows and writes the rows out as CSV or GeoJSON text.
 * replayFilm builds a film battle under a temporary environment, and run drives its clock while
 * sample adds rows and notes new ship names. Both writers read the same rows, csv in sampling
 * order and geoJson grouped by ship in order of first appearance. Rows pile up over calls, since
 * nothing here clears them.
 */
#include "mernav/record/mtrackexport.h"

#include "mernav/ai/mmode.h"
#include "mernav/model/battleobject.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mscenarioheader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {
QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString number(double value)
{
    // Plain notation with six decimals and a dot whatever the locale, so a number never brings a
    // comma into a CSV row.
    return QString::number(value, 'f', 6);
}

// The film's own battle for the core while it replays: the window's battle must not
// receive the film's events. Log and folders stay those of the environment before.
class ReplayEnvironment : public MEnvironment
{
public:
    explicit ReplayEnvironment(MEnvironment &previous) : _previous(previous)
    {
        MEnvironment::install(this);
    }
    ~ReplayEnvironment() override { MEnvironment::install(&_previous); }
    QString programDir() const override { return _previous.programDir(); }
    void log(const QString &line) override { _previous.log(line); }

private:
    MEnvironment &_previous;
};
} // namespace

void MTrackExport::sample(const Battle *battle)
{
    const QDateTime t = battle->currentTime();
    MShips *ships = battle->ships();
    MShipGroup *database = ships->unusedShips();
    for (BattleObject *object : ships->collect(BattleObject::Ships)) {
        // The unused group is asked by name but compared by object: a ship on the chart that
        // shares a name with an unused one is still sampled.
        if (!object->program() || (database && database->find(object->name()) == object))
            continue;
        const MKinematicData s = object->state(t);
        if (!_shipOrder.contains(object->name()))
            _shipOrder.append(object->name());
        // Only the course is converted, from radians to degrees; the rest is stored as the state
        // gives it.
        _rows.push_back({t, object->name(), s.x, s.y, radiansToDegrees(s.course), s.speed,
                         s.trackSpeed, s.acceleration, s.turnRadius});
    }
}

void MTrackExport::run(Battle *battle, const QDateTime &end, qint64 everyMs,
                       const std::function<void(const QDateTime &)> &progress)
{
    QDateTime next = battle->currentTime();
    sample(battle);
    next = next.addMSecs(everyMs);
    while (battle->currentTime() < end) {
        battle->tick();
        if (battle->currentTime() >= next) {
            sample(battle);
            // One tick may pass several sampling times, which then share one sample. With everyMs
            // 1000 and a tick of 2500 ms, next goes from 1000 to 3000, still counted from the
            // start time. everyMs must be above zero, or this loop would not end.
            while (next <= battle->currentTime())
                next = next.addMSecs(everyMs);
            if (progress)
                progress(battle->currentTime());
        }
    }
}

QByteArray MTrackExport::csv() const
{
    QByteArray text("time,ship,lon,lat,course_deg,speed_kn,track_speed_kn,acceleration,"
                    "turn_radius_nm\n");
    for (const Row &row : _rows) {
        QString name = row.ship;
        // A name with a comma or a quote is wrapped in quotes and its own quotes are doubled:
        // A"B,1 becomes "A""B,1".
        if (name.contains(QLatin1Char(',')) || name.contains(QLatin1Char('"')))
            name = QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                   QLatin1Char('"');
        const QStringList fields = {timeText(row.time),     name,
                                    number(row.x),          number(row.y),
                                    number(row.course),     number(row.speed),
                                    number(row.trackSpeed), number(row.acceleration),
                                    number(row.turnRadius)};
        text += fields.join(QLatin1Char(',')).toUtf8() + '\n';
    }
    return text;
}

QByteArray MTrackExport::geoJson() const
{
    QJsonArray features;
    for (const QString &ship : _shipOrder) {
        QJsonArray coordinates;
        QJsonArray times;
        for (const Row &row : _rows) {
            if (row.ship != ship)
                continue;
            // Rounded to the six decimals the CSV has: 12.34567891 becomes 12.345679. Position and
            // time are appended together, so equal indexes in the two arrays belong to one sample.
            coordinates.append(
                QJsonArray{std::round(row.x * 1e6) / 1e6, std::round(row.y * 1e6) / 1e6});
            times.append(timeText(row.time));
        }
        features.append(QJsonObject{
            {QStringLiteral("type"), QStringLiteral("Feature")},
            {QStringLiteral("properties"),
             QJsonObject{{QStringLiteral("name"), ship}, {QStringLiteral("times"), times}}},
            {QStringLiteral("geometry"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("LineString")},
                         {QStringLiteral("coordinates"), coordinates}}},
        });
    }
    const QJsonObject collection{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                                 {QStringLiteral("features"), features}};
    return QJsonDocument(collection).toJson(QJsonDocument::Indented);
}

MTrackExport MTrackExport::replayFilm(
    const QString &scenario, qint64 everyMs,
    const std::function<void(const QDateTime &, const QDateTime &, const QDateTime &)> &progress)
{
    // Declared before the mode, so destroyed after it: the film's battle is torn down while its
    // own environment is still installed, also when progress throws.
    ReplayEnvironment environment(MEnvironment::current());
    const QDateTime begin = MScenarioHeader(scenario).beginDate();
    MMode mode(MMode::Film, MScenarioStart{scenario, begin});
    Battle *battle = mode.battle();
    battle->slotSetSpeed(ReplaySpeed);
    const QDateTime end = battle->header()->endDate();
    MTrackExport tracks;
    tracks.run(battle, end, everyMs, [&](const QDateTime &now) {
        if (progress)
            progress(now, begin, end);
    });
    return tracks;
}

#include "msimulation.h"

#include "mernav/ai/mais.h"
#include "mernav/model/battleedit.h"
#include "mernav/model/battlegame.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mxmlconfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("MSimulation", text);
}

// Date-times on the command line are wall-clock values like every time of a battle.
QDateTime parseTime(QString text)
{
    if (text.endsWith(QLatin1Char('Z')))
        text.chop(1);
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid())
        value = QDateTime::fromString(text, Qt::ISODate);
    if (value.isValid())
        value = QDateTime(value.date(), value.time(), Qt::UTC);
    return value;
}

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString number(double value)
{
    return QString::number(value, 'f', 6);
}
} // namespace

QString MSimulation::usage()
{
    return QStringLiteral(
        "Usage: mernav-sim SCENARIO.xml [--mode game|film|edit] [--start ISO-8601]\n"
        "                  [--for MINUTES | --until ISO-8601] [--speed 0..4] [--every SECONDS]\n"
        "                  [--format csv|geojson] [--out FILE] [--save-as PATH] [--quiet]\n"
        "Runs a scenario without a window and writes every ship's track.\n");
}

bool MSimulation::parseArguments(const QStringList &arguments, Options &options, QString &error)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        auto value = [&](QString &into) {
            if (i + 1 >= arguments.size()) {
                error = tr("Option %1 needs a value").arg(argument);
                return false;
            }
            into = arguments[++i];
            return true;
        };
        QString text;
        if (argument == QLatin1String("--mode")) {
            if (!value(text))
                return false;
            if (text == QLatin1String("game"))
                options.mode = Mode::Game;
            else if (text == QLatin1String("film") || text == QLatin1String("play"))
                options.mode = Mode::Film;
            else if (text == QLatin1String("edit"))
                options.mode = Mode::Edit;
            else
                return error = tr("Unknown mode '%1': game, film or edit").arg(text), false;
        } else if (argument == QLatin1String("--start")) {
            if (!value(text))
                return false;
            options.start = parseTime(text);
            if (!options.start.isValid())
                return error = tr("Bad date-time '%1' for --start").arg(text), false;
        } else if (argument == QLatin1String("--until")) {
            if (!value(text))
                return false;
            options.until = parseTime(text);
            if (!options.until.isValid())
                return error = tr("Bad date-time '%1' for --until").arg(text), false;
        } else if (argument == QLatin1String("--for")) {
            if (!value(text))
                return false;
            bool ok = false;
            options.minutes = text.toDouble(&ok);
            if (!ok || !std::isfinite(options.minutes) || options.minutes < 0)
                return error = tr("Bad number of minutes '%1'").arg(text), false;
        } else if (argument == QLatin1String("--speed")) {
            if (!value(text))
                return false;
            bool ok = false;
            const int speed = text.toInt(&ok);
            if (!ok || speed < 0 || speed > 4)
                return error = tr("Speed must be 0 to 4, not '%1'").arg(text), false;
            options.speed = BattleSpeeds(speed);
        } else if (argument == QLatin1String("--every")) {
            if (!value(text))
                return false;
            bool ok = false;
            options.every = text.toDouble(&ok);
            if (!ok || !std::isfinite(options.every) || options.every <= 0)
                return error = tr("Bad number of seconds '%1' for --every").arg(text), false;
        } else if (argument == QLatin1String("--format")) {
            if (!value(text))
                return false;
            if (text == QLatin1String("csv"))
                options.format = Format::Csv;
            else if (text == QLatin1String("geojson"))
                options.format = Format::GeoJson;
            else
                return error = tr("Unknown format '%1': csv or geojson").arg(text), false;
        } else if (argument == QLatin1String("--out")) {
            if (!value(options.out))
                return false;
        } else if (argument == QLatin1String("--save-as")) {
            if (!value(options.saveAs))
                return false;
        } else if (argument == QLatin1String("--quiet")) {
            options.quiet = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return error = tr("Unknown option %1").arg(argument), false;
        } else if (options.scenario.isEmpty()) {
            options.scenario = argument;
        } else {
            return error = tr("Only one scenario file, please: '%1'").arg(argument), false;
        }
    }
    if (options.scenario.isEmpty())
        return error = tr("No scenario file given"), false;
    if (options.minutes >= 0 && options.until.isValid())
        return error = tr("Give --for or --until, not both"), false;
    return true;
}

MSimulation::MSimulation(const Options &options) : _options(options) {}

MSimulation::~MSimulation()
{
    _ais.reset();
    if (MEnvironment::current().battle() == _battle.get())
        MEnvironment::current().setBattle(nullptr);
}

void MSimulation::run()
{
    MEnvironment &environment = MEnvironment::current();
    const QString scenario = QFileInfo(_options.scenario).absoluteFilePath();
    QDateTime start = _options.start;
    if (!start.isValid())
        start = MScenarioHeader(scenario).beginDate();

    // As the mode state builds its battle.
    environment.setProgress(5, tr("Creating new scenario..."));
    const MScenarioStart reference{scenario, start};
    switch (_options.mode) {
    case Mode::Film:
        _battle = std::make_unique<Battle>(reference);
        break;
    case Mode::Edit:
        _battle = std::make_unique<BattleEdit>(reference);
        break;
    case Mode::Game:
        _battle = std::make_unique<BattleGame>(reference);
        break;
    }
    environment.setBattle(_battle.get());
    environment.setProgress(25, tr("New scenario initialization..."));
    _battle->load();
    // The mode's automatic control: it steers in Game mode only. A film shows the
    // orders the record holds, so its registry, like the Edit one, never runs.
    if (_options.mode == Mode::Game)
        _ais = std::make_unique<MAIs>(_battle.get(), nullptr, QStringLiteral("ais"));
    else
        _ais = std::make_unique<MAIsEdit>(_battle.get(), nullptr, QStringLiteral("ais"));
    _ais->init();
    _battle->slotSetSpeed(_options.speed);

    QDateTime end = _battle->header()->endDate();
    if (_options.until.isValid())
        end = _options.until;
    else if (_options.minutes >= 0)
        end = start.addMSecs(qint64(std::llround(_options.minutes * 60000.0)));

    const qint64 every = std::max<qint64>(1, std::llround(_options.every * 1000.0));
    QDateTime next = _battle->currentTime();
    sample();
    next = next.addMSecs(every);
    while (_battle->currentTime() < end) {
        _battle->tick();
        if (_battle->currentTime() >= next) {
            sample();
            while (next <= _battle->currentTime())
                next = next.addMSecs(every);
        }
    }

    const QByteArray output = _options.format == Format::Csv ? csv() : geoJson();
    if (_options.out.isEmpty()) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(output) != output.size())
            M_THROW(MOutputException, QStringLiteral("stdout"));
    } else {
        MXmlConfig::saveBytes(output, _options.out);
    }

    if (!_options.saveAs.isEmpty())
        _battle->saveAs(QFileInfo(_options.saveAs).absoluteFilePath());
}

void MSimulation::sample()
{
    const QDateTime t = _battle->currentTime();
    MShips *ships = _battle->ships();
    MShipGroup *database = ships->unusedShips();
    for (BattleObject *object : ships->collect(BattleObject::Ships)) {
        if (!object->program() || (database && database->find(object->name()) == object))
            continue;
        const MKinematicData s = object->state(t);
        if (!_shipOrder.contains(object->name()))
            _shipOrder.append(object->name());
        _rows.push_back({t, object->name(), s.x, s.y, radiansToDegrees(s.course), s.speed,
                         s.trackSpeed, s.acceleration, s.turnRadius});
    }
}

QByteArray MSimulation::csv() const
{
    QByteArray text("time,ship,lon,lat,course_deg,speed_kn,track_speed_kn,acceleration,"
                    "turn_radius_nm\n");
    for (const Row &row : _rows) {
        QString name = row.ship;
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

QByteArray MSimulation::geoJson() const
{
    QJsonArray features;
    for (const QString &ship : _shipOrder) {
        QJsonArray coordinates;
        QJsonArray times;
        for (const Row &row : _rows) {
            if (row.ship != ship)
                continue;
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

/*
 * Runs a scenario without a window, from the command line to the written tracks. parseArguments()
 * turns the arguments into Options and checks what can be judged without the scenario; run()
 * checks the rest against the start date, opens the mode, lets the track export drive the battle
 * to its end and writes the result. Wrong arguments come back as false with a text, while refusals
 * in run() are thrown. battle() and ais() give access to the mode that run() created and are null
 * before that.
 */
#include "msimulation.h"

#include "mernav/ai/mais.h"
#include "mernav/ai/mmode.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mxmlconfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {
// Looks texts up under the fixed context "MSimulation", so their entries in the translation files
// must stand under that name. Without a matching translation the English text itself comes back.
QString tr(const char *text)
{
    return QCoreApplication::translate("MSimulation", text);
}

// Date-times on the command line are wall-clock values like every time of a battle.
QDateTime parseTime(QString text)
{
    // With or without the Z the same digits give the same time.
    if (text.endsWith(QLatin1Char('Z')))
        text.chop(1);
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid())
        value = QDateTime::fromString(text, Qt::ISODate);
    // Keeps date and time as written and only relabels them as UTC, with no conversion:
    // "1905-05-27T14:00:00+09:00" becomes 14:00 UTC, not 05:00. Text that cannot be parsed stays
    // invalid, which the callers test for.
    if (value.isValid())
        value = QDateTime(value.date(), value.time(), Qt::UTC);
    return value;
}

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// The clock counts milliseconds in a qint64: 2^63, exactly representable.
constexpr double clockLimit = 9223372036854775808.0;

// Whether the clock reaches `start` + `ms` and can tell that distance again.
bool reaches(const QDateTime &start, qint64 ms)
{
    // Near the ends of the clock's range the sum can be invalid or differ from what was asked.
    // Measuring the distance back catches both.
    const QDateTime end = start.addMSecs(ms);
    return end.isValid() && start.msecsTo(end) == ms;
}
} // namespace

QString MSimulation::usage()
{
    return QStringLiteral(
        "Usage: mernav-sim SCENARIO.xml [--mode game|film|edit] [--start ISO-8601]\n"
        "                  [--for MINUTES | --until ISO-8601] [--speed 0..4] [--every SECONDS]\n"
        "                  [--format csv|geojson] [--out FILE] [--save-as PATH [--overwrite]]\n"
        "                  [--quiet]\n"
        "Runs a scenario without a window and writes every ship's track.\n"
        "--out - (or no --out) writes to standard output; a device or a pipe is written\n"
        "directly, a regular file is replaced only by the complete output.\n"
        "--save-as saves the battle at the end as a new scenario: the header PATH (\".xml\"\n"
        "added when it has no suffix, any other suffix refused) and beside it a folder of\n"
        "its base name with the chart, events and AI files. If any of them exists, the\n"
        "run is refused unless --overwrite is given.\n"
        "--for and --every must fit the clock: whole milliseconds, reachable from the\n"
        "start date.\n"
        "Exit status: 0 done, 1 the scenario or a file failed, 2 a wrong command line.\n");
}

// Expects the arguments without the program name, as the first one that is no option is taken for
// the scenario. Options are read in one pass and a repeated one overrides the earlier; on false,
// `error` holds the message and `options` may already be partly changed.
bool MSimulation::parseArguments(const QStringList &arguments, Options &options, QString &error)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Takes the next argument whatever it looks like, which lets "--out -" work. It moves `i`
        // on, so the loop does not see the value again, while `argument` still names the option
        // for the message.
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
            // "play" is accepted as a second name for film, though the usage text does not list
            // it.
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
            // The comma operator stores the message first and then returns false; the other
            // refusals here use the same form.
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
            // Checked as a double before run() rounds to qint64, because rounding a value out of
            // range has no defined result. The limit 2^63 is itself one more than a qint64 holds,
            // therefore >=. The largest whole number of minutes is 153722867280912.
            if (options.minutes * 60000.0 >= clockLimit)
                return error = tr("Too long a run '%1' for --for: the clock counts at most %2 "
                                  "minutes")
                                   .arg(text)
                                   .arg(std::floor(clockLimit / 60000.0), 0, 'f', 0),
                       false;
        } else if (argument == QLatin1String("--speed")) {
            if (!value(text))
                return false;
            bool ok = false;
            const int speed = text.toInt(&ok);
            // The range is checked before the cast, so no number outside 0 to 4 becomes a
            // BattleSpeeds value.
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
            if (options.every * 1000.0 >= clockLimit)
                return error = tr("Too long an interval '%1' for --every: the clock counts at "
                                  "most %2 seconds")
                                   .arg(text)
                                   .arg(std::floor(clockLimit / 1000.0), 0, 'f', 0),
                       false;
            // run() rounds in the same way: 0.0004 seconds are 0.4 ms and would become an interval
            // of 0, while 0.0006 seconds become 1 ms.
            if (std::llround(options.every * 1000.0) < 1)
                return error = tr("Too short an interval '%1' for --every: the clock counts "
                                  "whole milliseconds")
                                   .arg(text),
                       false;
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
        } else if (argument == QLatin1String("--overwrite")) {
            options.overwrite = true;
        } else if (argument == QLatin1String("--quiet")) {
            options.quiet = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Must come after all known options, or it would refuse them. An argument with a
            // single dash does not match and counts as a scenario name.
            return error = tr("Unknown option %1").arg(argument), false;
        } else if (options.scenario.isEmpty()) {
            options.scenario = argument;
        } else {
            return error = tr("Only one scenario file, please: '%1'").arg(argument), false;
        }
    }
    // Rules about combinations wait until all arguments are read, so the order in which they were
    // given does not matter.
    if (options.scenario.isEmpty())
        return error = tr("No scenario file given"), false;
    // A number of minutes not below zero means that --for was given, so "--for 0" with --until is
    // refused too. run() uses the same sign.
    if (options.minutes >= 0 && options.until.isValid())
        return error = tr("Give --for or --until, not both"), false;
    if (options.overwrite && options.saveAs.isEmpty())
        return error = tr("--overwrite goes with --save-as"), false;
    return true;
}

MSimulation::MSimulation(const Options &options) : _options(options) {}

MSimulation::~MSimulation() = default;

// The mode owns the battle: the pointer stays good after run() has returned, but not beyond this
// object or a further run().
Battle *MSimulation::battle() const
{
    return _mode ? _mode->battle() : nullptr;
}

MAIs *MSimulation::ais() const
{
    return _mode ? _mode->ais() : nullptr;
}

// Everything that can be refused early is checked before the battle is opened, so a long run is
// not lost to a bad option at its end. The output is written before the battle is saved; if saving
// then fails, the tracks are already there.
void MSimulation::run()
{
    const QString scenario = QFileInfo(_options.scenario).absoluteFilePath();
    QDateTime start = _options.start;
    // Without --start the scenario's own begin date counts, and the header is read for it alone
    // before the battle is loaded.
    if (!start.isValid())
        start = MScenarioHeader(scenario).beginDate();

    // Refused before the run, not after it.
    const qint64 every = std::llround(_options.every * 1000.0);
    // parseArguments() knows only the length of the interval. Whether the clock can hold it
    // depends also on the start date, which is first known here.
    if (!reaches(start, every))
        M_THROW(MUsageException, tr("Too long an interval '%1' for --every: the clock cannot "
                                    "count that far from %2")
                                     .arg(_options.every)
                                     .arg(timeText(start)));
    // -1 means that no length was given; a length of 0 is a valid run. 1.5 minutes give 90000 ms.
    qint64 length = -1;
    if (_options.minutes >= 0) {
        length = std::llround(_options.minutes * 60000.0);
        if (!reaches(start, length))
            M_THROW(MUsageException, tr("Too long a run '%1' for --for: the clock cannot count "
                                        "that far from %2")
                                         .arg(_options.minutes)
                                         .arg(timeText(start)));
    }
    const QString saveAs =
        _options.saveAs.isEmpty() ? QString() : QFileInfo(_options.saveAs).absoluteFilePath();
    // The same overwrite choice goes to saveAs() at the end. Asking here reports an existing
    // target before any time is spent on the run.
    if (!saveAs.isEmpty())
        Battle::checkSaveAsTarget(saveAs, _options.overwrite ? Battle::Overwrite::Confirmed
                                                             : Battle::Overwrite::Refuse);

    // Indexed by the number of the option's mode, so the order here must follow the order of the
    // Mode enumeration. A change to one without the other would open the scenario in the wrong
    // mode.
    static constexpr MMode::Kind kinds[] = {MMode::Film, MMode::Edit, MMode::Game};
    _mode = std::make_unique<MMode>(kinds[int(_options.mode)], MScenarioStart{scenario, start});
    Battle *battle = _mode->battle();
    battle->slotSetSpeed(_options.speed);

    // --until goes before --for, and the header's end date serves when neither is given.
    // parseArguments() refuses both together, but a caller that fills Options itself can still set
    // them.
    QDateTime end = battle->header()->endDate();
    if (_options.until.isValid())
        end = _options.until;
    else if (length >= 0)
        end = start.addMSecs(length);

    _tracks.run(battle, end, every);
    // The whole output is built in memory before anything is written, so a run that throws leaves
    // an existing output file as it was.
    const QByteArray output = _tracks.bytes(
        _options.format == Format::Csv ? MTrackExport::Format::Csv : MTrackExport::Format::GeoJson);
    MXmlConfig::saveBytes(output, _options.out.isEmpty() ? QStringLiteral("-") : _options.out);

    // Saves the battle in the state the run left it in, which is why this comes after the tracks
    // have been run.
    if (!saveAs.isEmpty())
        _mode->saveAs(saveAs, _options.overwrite ? Battle::Overwrite::Confirmed
                                                 : Battle::Overwrite::Refuse);
}

// How long a Game battle takes to load a long record, and how much memory it needs.
//
//   mernav-bench-load --events N [--pending|--executed] [--ships S] [--group G]
//                     [--folder DIR]
//
// Writes a scenario whose record places S ships (50 by default) at the begin date, one
// by one or with --group in groups of G, and then gives N orders, one a second,
// round-robin over the ships. --pending starts the battle at the begin date, so every
// order stays in memory; --executed starts it after the last one, so every order is
// executed while loading and goes to the temporary record. Only the construction and
// load() of the battle are timed. With --folder the scenario is written there and
// kept; a later run with the same N and S reuses it, so /usr/bin/time -v of that run
// sees the load alone. After the load, the floor: one bare QXmlStreamReader pass over
// the same events file, timed the same way.

#include "mernav/model/battlegame.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/mcoordinates.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <optional>

namespace {

const QDateTime beginDate(QDate(1905, 5, 27), QTime(13, 45), Qt::UTC);

const char usageText[] =
    "usage: mernav-bench-load --events N [--pending|--executed] [--ships S] [--group G]\n"
    "                         [--folder DIR]\n"
    "  Writes a scenario with S ships (50) and N orders, then times its load as a game.\n"
    "  --group     place the ships in groups of G (the last one may be smaller), not one\n"
    "              by one at the top level\n"
    "  --pending   start at the begin date: the orders stay in memory (the default)\n"
    "  --executed  start after the last order: the load executes them all\n"
    "  --folder    write the scenario there and keep it; a later run with the same N\n"
    "              and S loads it without writing it again\n"
    "  Prints the floor too: a bare stream-reader pass over the same events file.\n"
    "  Run it under /usr/bin/time -v for the peak memory.\n";

[[noreturn]] void usage(bool asked = false)
{
    std::fputs(usageText, asked ? stdout : stderr);
    std::exit(asked ? 0 : 2);
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long statusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Bytes the heap holds for live objects: freed memory that malloc keeps for reuse
// shows in the resident size but not here.
double heapInUseMegabytes()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// Seconds of one pass of the stream reader over the file, reading every token and
// nothing else; -1 when the file cannot be read or is not well formed.
double readerPassSeconds(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1.0;
    QXmlStreamReader xml(&file);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd())
        xml.readNext();
    return xml.hasError() ? -1.0 : timer.nsecsElapsed() / 1e9;
}

QByteArray dateAttributes(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    QByteArray text = "Y=\"" + QByteArray::number(d.year()) + "\" M=\"" +
                      QByteArray::number(d.month()) + "\" D=\"" + QByteArray::number(d.day()) +
                      "\" h=\"" + QByteArray::number(h.hour()) + "\" m=\"" +
                      QByteArray::number(h.minute()) + '"';
    if (h.second() != 0)
        text += " s=\"" + QByteArray::number(h.second()) + '"';
    return text;
}

// Numbers as the program writes them into a Program element.
QByteArray exponent(double value)
{
    return QByteArray::number(value, 'e', 12);
}

QByteArray shipName(int i)
{
    return "Ship " + QByteArray::number(i + 1);
}

class Writer
{
public:
    explicit Writer(const QString &path) : _file(path)
    {
        if (!_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    ~Writer()
    {
        flush();
        _file.close();
    }
    Writer &operator<<(const QByteArray &text)
    {
        _buffer += text;
        if (_buffer.size() > (1 << 20))
            flush();
        return *this;
    }

private:
    void flush()
    {
        if (_file.write(_buffer) != _buffer.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(_file.fileName()));
            std::exit(1);
        }
        _buffer.clear();
    }
    QFile _file;
    QByteArray _buffer;
};

// The date of order k (0-based): one a second after the begin date.
QDateTime orderDate(long long k)
{
    return beginDate.addSecs(k + 1);
}

void generate(const QString &folder, long long events, int ships, int group)
{
    const QString shipsFile = folder + QStringLiteral("/ships.xml");
    const QString mapFile = folder + QStringLiteral("/map.xml");
    const QString eventsFile = folder + QStringLiteral("/events.xml");
    {
        Writer out(shipsFile);
        out << "<?xml version='1.0' encoding='UTF-8'?>\n<Ships Name=\"Bench fleet\">\n";
        for (int i = 0; i < ships; ++i)
            out << " <Ship Name=\"" + shipName(i) + "\" VesselType=\"Battleship\" Speed=\"18\"/>\n";
        out << "</Ships>\n";
    }
    {
        Writer out(mapFile);
        out << "<?xml version='1.0' encoding='UTF-8'?>\n<Map>\n <Geometry>\n"
               "  <BottomLeft X=\"E 129D 0M 0S\" Y=\"N 33D 30M 0S\"/>\n"
               "  <TopRight X=\"E 131D 0M 0S\" Y=\"N 35D 30M 0S\"/>\n"
               " </Geometry>\n</Map>\n";
    }
    {
        Writer out(folder + QStringLiteral("/scenario.xml"));
        out << "<?xml version='1.0' encoding='UTF-8'?>\n<Scenario>\n <Name>Load bench</Name>\n"
               " <Side1 Name=\"Russia\"/>\n <Side2 Name=\"Japan\"/>\n"
               " <ShipsFileName>" +
                   shipsFile.toUtf8() + "</ShipsFileName>\n <MapFileName>" + mapFile.toUtf8() +
                   "</MapFileName>\n <EventsFileName>" + eventsFile.toUtf8() +
                   "</EventsFileName>\n <BeginDate " + dateAttributes(beginDate) +
                   "/>\n</Scenario>\n";
    }
    Writer out(eventsFile);
    out << "<?xml version='1.0' encoding='UTF-8'?>\n<Events>\n";
    // The opening: every ship placed, as the record of a new scenario has it.
    out << " <Date " + dateAttributes(beginDate) + ">\n";
    if (group > 0) {
        for (int first = 0; first < ships; first += group) {
            out << "  <Object Name=\"AllShips\">\n   <Event Flags=\"Player\" "
                   "Type=\"CreateGroup\">\n    <Ships Name=\"Group " +
                       QByteArray::number(first / group + 1) + "\">\n";
            for (int i = first; i < std::min(ships, first + group); ++i)
                out << "     <Ship Name=\"" + shipName(i) + "\"/>\n";
            out << "    </Ships>\n   </Event>\n  </Object>\n";
        }
    } else {
        for (int i = 0; i < ships; ++i)
            out << "  <Object Name=\"AllShips\">\n   <Event Flags=\"Player\" "
                   "Type=\"CreateGroup\">\n    <Ship Name=\"" +
                       shipName(i) + "\"/>\n   </Event>\n  </Object>\n";
    }
    // A square grid a degree wide north-east of (129.5 E, 34 N), inside the chart for any
    // count; up to 100 ships a tenth of a degree apart.
    const int columns = std::max(10, int(std::ceil(std::sqrt(double(ships)))));
    const double step = 1.0 / columns;
    for (int i = 0; i < ships; ++i) {
        const double x = 129.5 + (i % columns) * step;
        const double y = 34.0 + (i / columns) * step;
        const bool russian = i < ships / 2;
        out << "  <Object Name=\"" + shipName(i) +
                   "\">\n   <Event Flags=\"Player\" Type=\"State\">\n    <State Side=\"" +
                   (russian ? "Russia" : "Japan") +
                   "\">\n     <Program Type=\"turn_accelerate\" X=\"" +
                   formatCoordinate(x, MCoordinateKind::Longitude, false).toUtf8() + "\" Y=\"" +
                   formatCoordinate(y, MCoordinateKind::Latitude, false).toUtf8() + "\" Course=\"" +
                   QByteArray::number(russian ? 60 : 240) +
                   "\" Speed=\"10\" TurnAngle=\"0\"/>\n     <T0 " + dateAttributes(beginDate) +
                   "/>\n    </State>\n   </Event>\n  </Object>\n";
    }
    out << " </Date>\n";
    // The orders, as a save writes the pending ones.
    for (long long k = 0; k < events; ++k) {
        const double turn = double(30 + (k * 53) % 120) * (k % 2 ? 1.0 : -1.0);
        const double speed = 8.0 + double(k % 11);
        out << " <Date " + dateAttributes(orderDate(k)) + ">\n  <Object Name=\"" +
                   shipName(int(k % ships)) +
                   "\">\n   <Event Flags=\"SavedUser\" Type=\"Program\">\n"
                   "    <Program Type=\"turn_accelerate\" TurnAngle=\"" +
                   exponent(turn) + "\" NewSpeed=\"" + exponent(speed) +
                   "\"/>\n   </Event>\n  </Object>\n </Date>\n";
    }
    out << "</Events>\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    long long events = -1;
    int ships = 50;
    int group = 0;
    bool executed = false;
    QString folder;
    const QStringList arguments = application.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--events") && hasValue)
            events = arguments[++i].toLongLong();
        else if (argument == QLatin1String("--ships") && hasValue)
            ships = arguments[++i].toInt();
        else if (argument == QLatin1String("--group") && hasValue)
            group = arguments[++i].toInt();
        else if (argument == QLatin1String("--folder") && hasValue)
            folder = arguments[++i];
        else if (argument == QLatin1String("--pending"))
            executed = false;
        else if (argument == QLatin1String("--executed"))
            executed = true;
        else if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            usage(true);
        else
            usage();
    }
    if (events < 0 || ships < 1 || group < 0)
        usage();

    std::optional<QTemporaryDir> temporary;
    if (folder.isEmpty()) {
        temporary.emplace();
        if (!temporary->isValid()) {
            std::fprintf(stderr, "no temporary folder\n");
            return 1;
        }
        folder = temporary->path();
    }
    folder = QDir(folder).absolutePath();
    QDir().mkpath(folder);

    // A kept folder made for the same counts is used again as it is.
    QByteArray stamp =
        "events=" + QByteArray::number(events) + " ships=" + QByteArray::number(ships);
    if (group > 0)
        stamp += " group=" + QByteArray::number(group);
    stamp += '\n';
    QFile stampFile(folder + QStringLiteral("/bench.txt"));
    bool reuse = false;
    if (stampFile.open(QIODevice::ReadOnly)) {
        reuse = stampFile.readAll() == stamp;
        stampFile.close();
    }
    if (reuse) {
        std::printf("scenario    reused in %s\n", qPrintable(folder));
    } else {
        QElapsedTimer generation;
        generation.start();
        generate(folder, events, ships, group);
        if (stampFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            stampFile.write(stamp);
        stampFile.close();
        std::printf("scenario    generated in %s (%.2f s, not counted)\n", qPrintable(folder),
                    generation.nsecsElapsed() / 1e9);
    }
    const qint64 fileBytes = QFileInfo(folder + QStringLiteral("/events.xml")).size();

    const QDateTime start = executed ? orderDate(events) : beginDate;
    const QString scenarioPath = folder + QStringLiteral("/scenario.xml");
    const long rssBefore = statusKilobytes("VmRSS");
    const long peakBefore = statusKilobytes("VmHWM");
    const double heapBefore = heapInUseMegabytes();

    double constructSeconds = 0.0;
    double loadSeconds = 0.0;
    std::size_t pending = 0;
    long rssLoaded = 0;
    double heapLoaded = 0.0;
    try {
        QElapsedTimer timer;
        timer.start();
        BattleGame battle({scenarioPath, start});
        MEnvironment::current().setBattle(&battle);
        constructSeconds = timer.nsecsElapsed() / 1e9;
        timer.restart();
        battle.load();
        loadSeconds = timer.nsecsElapsed() / 1e9;
        pending = battle.events()->size();
        rssLoaded = statusKilobytes("VmRSS");
        heapLoaded = heapInUseMegabytes();
        MEnvironment::current().setBattle(nullptr);
    } catch (const MException &e) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    const long peakAfter = statusKilobytes("VmHWM");
    const double floorSeconds = readerPassSeconds(folder + QStringLiteral("/events.xml"));

    const double total = constructSeconds + loadSeconds;
    std::printf("mode        %s\n", executed ? "executed" : "pending");
    const int placings = group > 0 ? (ships + group - 1) / group : ships;
    std::printf("events      %lld (+%d opening events), file %.1f MB\n", events, placings + ships,
                fileBytes / 1e6);
    std::printf("pending     %zu after the load\n", pending);
    std::printf("construct   %.4f s\n", constructSeconds);
    std::printf("load()      %.4f s\n", loadSeconds);
    std::printf("total       %.4f s, %.3f us per event\n", total,
                events > 0 ? total * 1e6 / double(events) : 0.0);
    std::printf("floor       %.4f s, %.3f us per event (stream reader pass alone)\n", floorSeconds,
                events > 0 ? floorSeconds * 1e6 / double(events) : 0.0);
    std::printf("rss         %.1f MB before, %.1f MB loaded; peak %.1f MB before, %.1f MB "
                "after\n",
                rssBefore / 1024.0, rssLoaded / 1024.0, peakBefore / 1024.0, peakAfter / 1024.0);
    std::printf("heap        %.1f MB in use before, %.1f MB loaded\n", heapBefore, heapLoaded);
    return 0;
}

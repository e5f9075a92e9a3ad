// The headless runner, in-process and as the program a user runs.

#include "msimulation.h"

#include "mernav/model/battle.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

#include "mernav/storage/fifo.h"
#include "testutils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <map>

namespace {
// The built program folder, set at compile time. It serves as MERNAV_HOME, as the place of the
// mernav-sim program and as the root of the shipped data.
const QString binDir = QStringLiteral(MERNAV_BIN_DIR);
const QString drill = binDir + QStringLiteral("/data/drill.xml");

// One row of the CSV output, reduced to the columns the tests use. The ship's name is not kept
// here because it is the key of Tracks.
struct Sample
{
    // Kept as the text of the CSV. The form 1905-05-20T10:00:00.000 has a fixed width, so
    // comparing two of these strings compares the moments.
    QString time;
    // x is the longitude and y the latitude, both in degrees. The course is in degrees and the
    // speed in knots, as the CSV header names them.
    double x, y, course, speed;
};
using Tracks = std::map<QString, std::vector<Sample>>;

// Groups the CSV rows by ship and keeps their order in the file, so a ship's samples run forward
// in time and the sample index can stand for elapsed time.
Tracks tracks(const QByteArray &csv)
{
    Tracks result;
    const QList<QByteArray> lines = csv.split('\n');
    // Starts at 1 to leave out the header line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split(',');
        // A final newline leaves an empty last element after the split, which has one field and is
        // dropped here. The nine columns are those of the header checked in
        // printsTracksOfTheDrill.
        if (f.size() != 9)
            continue;
        result[QString::fromUtf8(f[1])].push_back({QString::fromUtf8(f[0]), f[2].toDouble(),
                                                   f[3].toDouble(), f[4].toDouble(),
                                                   f[5].toDouble()});
    }
    return result;
}

// Nautical miles between two chart points, the chart taken flat at the drill's latitude.
double miles(const Sample &a, const Sample &b)
{
    // Degrees times 60 are minutes of arc. 34.4 is a fixed latitude, so the result fits positions
    // near it and not charts elsewhere.
    const double dx = (b.x - a.x) * 60.0 * milesPerMinuteOfLongitude(34.4);
    // A minute of latitude is taken to be as long as a minute of longitude at the equator, hence
    // the argument 0.0.
    const double dy = (b.y - a.y) * 60.0 * milesPerMinuteOfLongitude(0.0);
    return std::sqrt(dx * dx + dy * dy);
}

// Where a ship first steers off a course.
const Sample *turningPoint(const std::vector<Sample> &track, double course)
{
    // Returns the first sample more than 1e-6 degrees off the course, which lets rounding in the
    // printed numbers pass. The pointer leads into the caller's vector and is valid only as long
    // as that vector lives unchanged.
    for (const Sample &s : track)
        if (std::fabs(s.course - course) > 1e-6)
            return &s;
    // The ship held the course in all its samples. Callers must check for null before they use the
    // result.
    return nullptr;
}

// What a run of the program left behind. A status of -1 means that there is no exit code: the
// program did not start, did not finish in time or crashed.
struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs mernav-sim to its end and collects both output streams separately. The child inherits this
// process's environment, so the MERNAV_HOME set in initTestCase reaches it. An empty folder keeps
// the current working directory.
Run runSim(const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(binDir + QStringLiteral("/mernav-sim"), arguments);
    Run run;
    // Two minutes at most. On a timeout or a failed start the Run goes back with status -1 and no
    // output, and the QProcess destructor kills a child that is still running.
    if (!process.waitForFinished(120000))
        return run;
    // After a crash exitCode() has no meaning, so the exit status is asked first.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Runs a scenario inside the test process and returns the CSV as bytes. minutes is the length of
// the run and every the seconds between two rows. Any mode other than "film" runs as a game.
QByteArray simulate(const QString &scenario, const QString &mode, double minutes, double every,
                    const QString &saveAs = QString())
{
    MSimulation::Options options;
    options.scenario = scenario;
    options.mode =
        mode == QLatin1String("film") ? MSimulation::Mode::Film : MSimulation::Mode::Game;
    options.minutes = minutes;
    options.every = every;
    options.saveAs = saveAs;
    // The folder is deleted when the function returns, so the tracks are read into memory before
    // that. A scenario to be kept needs a saveAs path outside it.
    QTemporaryDir folder;
    options.out = folder.filePath(QStringLiteral("tracks.csv"));
    MSimulation simulation(options);
    simulation.run();
    return testutils::readFile(options.out);
}
} // namespace

// Qt Test calls the private slots in their order of declaration, with initTestCase first. A slot
// whose name ends in _data is not a test but fills the table for the slot of the same name without
// that ending.
class TestMSimulation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printsTracksOfTheDrill();
    void turnInSuccessionTurnsWhereTheHeadTurned();
    void followersKeepStationOnTheirLeadersTrack();
    void filmOfASavedGameReplaysItExactly();
    void geoJsonHasALinePerShip();
    void badInput_data();
    void badInput();
    void usageErrors_data();
    void usageErrors();
    void outputIntoAPipeOrStandardOutput();
    void saveAsRefusesExistingFiles();
};

// A failure here keeps Qt Test from running the test functions, so a missing drill is reported
// once and not by each of them.
void TestMSimulation::initTestCase()
{
    // The runner takes the shipped scenario from the built program folder.
    qputenv("MERNAV_HOME", binDir.toUtf8());
    QVERIFY2(QFile::exists(drill), qPrintable(drill));
}

void TestMSimulation::printsTracksOfTheDrill()
{
    const Run run =
        runSim({drill, QStringLiteral("--mode"), QStringLiteral("game"), QStringLiteral("--for"),
                QStringLiteral("90"), QStringLiteral("--every"), QStringLiteral("60")});
    QCOMPARE(run.status, 0);
    // The drill has to run without a single message, debug lines included, since they go to stderr
    // too.
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QVERIFY(run.out.startsWith("time,ship,lon,lat,course_deg,speed_kn,track_speed_kn,"
                               "acceleration,turn_radius_nm\n"));
    const Tracks t = tracks(run.out);
    QCOMPARE(t.size(), std::size_t(14));
    for (const auto &[ship, samples] : t) {
        QCOMPARE(samples.size(), std::size_t(91)); // 10:00 to 11:30 every minute
        QCOMPARE(samples.front().time, QStringLiteral("1905-05-20T10:00:00.000"));
        QCOMPARE(samples.back().time, QStringLiteral("1905-05-20T11:30:00.000"));
    }
    // The speed change of 10:50 and the ship that left the line show in the tracks.
    QCOMPARE(t.at(QStringLiteral("Borodino")).back().speed, 11.0);
    // Kasuga ends at 14 knots on course 225 while Mikasa ends on 285, so orders to one ship must
    // not spill over to the others.
    QCOMPARE(t.at(QStringLiteral("Kasuga")).back().speed, 14.0);
    QCOMPARE(t.at(QStringLiteral("Mikasa")).back().course, 285.0);
    QCOMPARE(t.at(QStringLiteral("Kasuga")).back().course, 225.0);
}

void TestMSimulation::turnInSuccessionTurnsWhereTheHeadTurned()
{
    // Collects log lines in place of the program's own output. It lives on the stack, so it is
    // uninstalled before the first check: a failing QVERIFY2 returns at once and would leave a
    // dangling pointer installed.
    testutils::CapturingEnvironment environment;
    MEnvironment::install(&environment);
    const Tracks t = tracks(simulate(drill, QStringLiteral("game"), 40, 0.5));
    MEnvironment::install(nullptr);
    QVERIFY2(environment.lines.isEmpty(), qPrintable(environment.lines.join(QLatin1Char('\n'))));

    const QStringList line = {QStringLiteral("Knyaz Suvorov"),
                              QStringLiteral("Imperator Aleksandr III"), QStringLiteral("Borodino"),
                              QStringLiteral("Oryol"), QStringLiteral("Oslyabya")};
    // 60 degrees is the course before the turn, so the first sample off it marks the point where
    // the head began to turn.
    const Sample *head = turningPoint(t.at(line.front()), 60.0);
    QVERIFY(head);
    QString previous = head->time;
    // mid(1) leaves out the head. previous moves down the line, so the times are compared between
    // neighbours, while the distance is measured to the head's point and errors cannot add up
    // unseen along the line.
    for (const QString &ship : line.mid(1)) {
        const Sample *turn = turningPoint(t.at(ship), 60.0);
        QVERIFY2(turn, qPrintable(ship));
        // Each one later than the one ahead, and where the head put its helm over: the
        // tracks are sampled every half second, at nine knots 2.3 metres apart.
        QVERIFY2(turn->time > previous, qPrintable(ship));
        // miles() gives nautical miles of 1852 metres, so the limit is 10 metres, or about four
        // samples at nine knots.
        QVERIFY2(miles(*turn, *head) < 10.0 / 1852.0,
                 qPrintable(QStringLiteral("%1 turned %2 m from the head's turning point")
                                .arg(ship)
                                .arg(miles(*turn, *head) * 1852.0)));
        previous = turn->time;
    }
}

void TestMSimulation::followersKeepStationOnTheirLeadersTrack()
{
    // Set up by hand and not through simulate(), because the ships of the finished battle are
    // needed below for their turn radius, speed and length.
    MSimulation::Options options;
    options.scenario = drill;
    options.mode = MSimulation::Mode::Game;
    options.minutes = 120;
    options.every = 0.5;
    QTemporaryDir folder;
    options.out = folder.filePath(QStringLiteral("tracks.csv"));
    testutils::CapturingEnvironment environment;
    MEnvironment::install(&environment);
    MSimulation simulation(options);
    simulation.run();
    MEnvironment::install(nullptr);
    QVERIFY2(environment.lines.isEmpty(), qPrintable(environment.lines.join(QLatin1Char('\n'))));
    const Tracks t = tracks(testutils::readFile(options.out));

    // Each cruiser follows the one ahead: over the last half hour (after both of the
    // leader's turns) it must be where the ship ahead was one lag earlier.
    const QStringList column = {QStringLiteral("Izumo"), QStringLiteral("Azuma"),
                                QStringLiteral("Tokiwa"), QStringLiteral("Yakumo")};
    // Starts at 1 because the first ship of the column has none ahead of it to be compared with.
    for (qsizetype i = 1; i < column.size(); ++i) {
        const MShip *follower = simulation.battle()->ships()->findShip(column[i]);
        QVERIFY(follower);
        const QDateTime never;
        // The lag in hours: the turn radius in nautical miles over two thirds of the top speed in
        // knots. With a radius of 0.2 and 18 knots it is 0.2 / 12 = 0.0167 hours, or one minute.
        double lag = follower->turnRadius(never) / (follower->maxSpeed(never) * 2.0 / 3.0);
        // From size 30 upwards the lag is at least 0.0125 hours, which is 45 seconds. Smaller
        // ships keep the plain quotient.
        if (follower->size() >= 30)
            lag = std::max(lag, 0.0125);
        const std::vector<Sample> &own = t.at(column[i]);
        const std::vector<Sample> &ahead = t.at(column[i - 1]);
        // Hours to seconds to samples: 0.0125 hours are 45 seconds, or 90 samples at half a
        // second. The result is usually not whole, hence the interpolation below.
        const double lagSamples = lag * 3600.0 / options.every;
        double worst = 0.0;
        // 3600 samples of half a second are the last 30 minutes. The subtraction is unsigned, so
        // the track must hold at least that many; two hours give 14401.
        for (std::size_t k = own.size() - 3600; k < own.size(); ++k) {
            // The leader's position one lag earlier, between two half-second samples.
            const double at = double(k) - lagSamples;
            // Cutting off the fraction gives the sample before the wanted moment, and f is the way
            // to the next one: 14310.4 becomes j = 14310 and f = 0.4. A positive lag keeps j + 1
            // inside a track of equal length, and the lag must stay below the 90 minutes before
            // the window.
            const auto j = std::size_t(at);
            const double f = at - double(j);
            const Sample past{QString(), ahead[j].x + f * (ahead[j + 1].x - ahead[j].x),
                              ahead[j].y + f * (ahead[j + 1].y - ahead[j].y), 0.0, 0.0};
            worst = std::max(worst, miles(own[k], past));
        }
        qInfo("%s: largest distance from where %s was one lag (%.1f s) earlier: %.1f m "
              "(%.3f of its length)",
              qPrintable(column[i]), qPrintable(column[i - 1]), lag * 3600.0, worst * 1852.0,
              worst / follower->length());
        // The allowed error is one length of the follower, in nautical miles like worst. The
        // figures are printed before this check, so they also show how close a passing run came.
        QVERIFY2(worst < follower->length(), qPrintable(column[i]));
    }
}

void TestMSimulation::filmOfASavedGameReplaysItExactly()
{
    QTemporaryDir folder;
    // The header's name without its suffix names the folder of the record: save/drill-game.xml
    // goes with save/drill-game/events.xml.
    const QString saved = folder.filePath(QStringLiteral("save/drill-game.xml"));
    const QByteArray game = simulate(drill, QStringLiteral("game"), 90, 30, saved);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("save/drill-game/events.xml"))));
    const QByteArray film = simulate(saved, QStringLiteral("film"), 90, 30);
    // readFile returns an empty array for a file it cannot open, so two failed runs would compare
    // equal without this check.
    QVERIFY(!game.isEmpty());
    QCOMPARE(film, game);

    // Saving again with nothing executed in between writes the same record.
    const QString again = folder.filePath(QStringLiteral("save/again.xml"));
    {
        // A run of zero minutes loads the saved game and writes it out again. The tracks are not
        // looked at, so both runs may share none.csv.
        MSimulation::Options options;
        options.scenario = saved;
        options.mode = MSimulation::Mode::Game;
        options.minutes = 0;
        options.out = folder.filePath(QStringLiteral("none.csv"));
        options.saveAs = again;
        MSimulation(options).run();
    }
    // The copy is loaded and saved once more, and the two copies are compared with each other.
    // Loading and saving must therefore reach a form that no longer changes.
    const QString third = folder.filePath(QStringLiteral("save/third.xml"));
    {
        MSimulation::Options options;
        options.scenario = again;
        options.mode = MSimulation::Mode::Game;
        options.minutes = 0;
        options.out = folder.filePath(QStringLiteral("none.csv"));
        options.saveAs = third;
        MSimulation(options).run();
    }
    QCOMPARE(testutils::readFile(folder.filePath(QStringLiteral("save/third/events.xml"))),
             testutils::readFile(folder.filePath(QStringLiteral("save/again/events.xml"))));
}

void TestMSimulation::geoJsonHasALinePerShip()
{
    // Without --out the result comes on stdout, where the test reads it.
    const Run run = runSim({drill, QStringLiteral("--for"), QStringLiteral("10"),
                            QStringLiteral("--format"), QStringLiteral("geojson")});
    QCOMPARE(run.status, 0);
    const QJsonDocument document = QJsonDocument::fromJson(run.out);
    const QJsonArray features = document.object().value(QStringLiteral("features")).toArray();
    // JSON that cannot be parsed gives an empty array, so it fails here and first() below is not
    // called on an empty list.
    QCOMPARE(features.size(), 14);
    const QJsonObject geometry =
        features.first().toObject().value(QStringLiteral("geometry")).toObject();
    QCOMPARE(geometry.value(QStringLiteral("type")).toString(), QStringLiteral("LineString"));
    // Ten minutes give 11 points, both ends counted, so the interval without --every is one
    // minute.
    QCOMPARE(geometry.value(QStringLiteral("coordinates")).toArray().size(), 11);
}

void TestMSimulation::badInput_data()
{
    QTest::addColumn<QByteArray>("events"); // written as the events file of a drill copy
    QTest::addColumn<QString>("expected");  // a regular expression on stderr
    // The expressions begin with ^ and end with $ without the multiline option, so they cover all
    // of stderr and an extra message fails the row. A dot does not match a newline, so each .*
    // stays within its line.
    const QByteArray head = "<?xml version='1.0' encoding='UTF-8'?>\n<Events>\n"
                            "<Date Y='1905' M='5' D='20' h='10' m='0'>\n";
    // head leaves Events and Date open, and a row closes them or not as its case needs. Here
    // Object is still open when Events is closed.
    QTest::newRow("malformed") << head + "<Object Name='Mikasa'>\n</Events>\n"
                               << "^Error in line '\\d+', column '\\d+': .*\nError processing "
                                  "file '.*/copy/events.xml'\n$";
    QTest::newRow("truncated")
        << head + "<Object Name='Mikasa'><Event Flags='Player'"
        << "^Error in line .*\nError processing file '.*/copy/events.xml'\n$";
    // The explicit QByteArray matches the type of the column; Qt Test would store a bare literal
    // as a QString. The Debug: in the expected text also tells badInput that this run must
    // succeed.
    QTest::newRow("wrong root is only reported")
        << QByteArray("<Record/>")
        // No ship is placed, so the cruisers' connections cannot be made either.
        << "^Debug: Unsupported tag: Record\n(Pursuier does not exist:'\\w+'\nConnection not "
           "added\n){3}$";
    QTest::newRow("unknown type")
        << head + "<Object Name='Mikasa'><Event Flags='Player' Type='Sink'/></Object></Date>"
                  "</Events>"
        << "^Unsupported event type: 'Sink'\nError processing file '.*/copy/events.xml'\n$";
    // The inner Date is complete in itself. What is refused is its place inside a Date that is
    // still open.
    QTest::newRow("nested date")
        << head + "<Date Y='1905' M='5' D='20' h='10' m='1'/></Date></Events>"
        << "^Error in line '\\d+', column '\\d+': 'Nested 'Date' element'\nError processing "
           "file '.*/copy/events.xml'\n$";
    QTest::newRow("bad side")
        << head + "<Object Name='Mikasa'><Event Flags='Player' Type='Side' SideName='Prussia'/>"
                  "</Object></Date></Events>"
        << "^Bad side 'PRUSSIA'. Should be 'RUSSIA' or 'JAPAN'\nError processing file "
           "'.*/copy/events.xml'\n$";
    QTest::newRow("unknown ship")
        << head + "<Object Name='AllShips'><Event Flags='Player' Type='CreateGroup'><Ship "
                  "Name='Potemkin'/></Event></Object></Date></Events>"
        << "^Unknown ship 'Potemkin'\nError processing file '.*/copy/events.xml'\n$";
}

void TestMSimulation::badInput()
{
    QFETCH(QByteArray, events);
    QFETCH(QString, expected);
    // A copy of the drill whose events file is replaced; its other files are the drill's.
    QTemporaryDir folder;
    // The copied header keeps its other references. If the path replaced below were not in it, the
    // drill's own events would load and the expected message would not appear.
    QByteArray header = testutils::readFile(drill);
    const QString copy = folder.filePath(QStringLiteral("copy"));
    QDir().mkpath(copy);
    header.replace("data/drill/events.xml", (copy + QStringLiteral("/events.xml")).toUtf8());
    QFile(copy + QStringLiteral("/events.xml")).open(QIODevice::WriteOnly);
    QFile eventsFile(copy + QStringLiteral("/events.xml"));
    QVERIFY(eventsFile.open(QIODevice::WriteOnly));
    eventsFile.write(events);
    // Closing flushes the buffered bytes, which must be on disk before the child process reads the
    // file.
    eventsFile.close();
    const QString scenario = folder.filePath(QStringLiteral("copy.xml"));
    QFile headerFile(scenario);
    QVERIFY(headerFile.open(QIODevice::WriteOnly));
    headerFile.write(header);
    headerFile.close();

    const QString out = folder.filePath(QStringLiteral("tracks.csv"));
    const Run run = runSim(
        {scenario, QStringLiteral("--for"), QStringLiteral("1"), QStringLiteral("--out"), out});
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(QRegularExpression(expected).match(err).hasMatch(), qPrintable(err));
    // Rows that expect a debug line are warnings: the run goes on and ends with 0. The other rows
    // must end with 1 and leave no track file.
    if (expected.contains(QLatin1String("Debug:"))) {
        QCOMPARE(run.status, 0);
        return;
    }
    QCOMPARE(run.status, 1);
    // Nothing half written.
    QVERIFY(!QFile::exists(out));
}

void TestMSimulation::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the scenario
    QTest::addColumn<QString>("message");       // the first line on stderr
    // Milliseconds beyond a qint64 once wrapped to a row on every tick, or to a run
    // that ended at once.
    QTest::newRow("every beyond the clock")
        << QStringList{"--every", "1e300"}
        << "Too long an interval '1e300' for --every: the clock counts at most "
           "9223372036854776 seconds";
    // 2^63 - 1 milliseconds are about 153722867280912.9 minutes, which is the limit in the message
    // with its fraction cut off. The same count gives about 9223372036854775.8 seconds, rounded up
    // in the message for --every.
    QTest::newRow("for beyond the clock")
        << QStringList{"--for", "1e300"}
        << "Too long a run '1e300' for --for: the clock counts at most 153722867280912 minutes";
    QTest::newRow("every under a millisecond")
        << QStringList{"--every", "1e-300"}
        << "Too short an interval '1e-300' for --every: the clock counts whole milliseconds";
    // Milliseconds that fit, but not added to a late start.
    QTest::newRow("for beyond the dates")
        << QStringList{"--start", "2200-01-01T00:00:00", "--for", "153722867280000"}
        << "Too long a run '1.53723e+14' for --for: the clock cannot count that far from "
           "2200-01-01T00:00:00.000";
    // 9.22337e15 seconds fit with about 2.04e12 milliseconds to spare, but the year 2200 already
    // lies some 7.26e12 milliseconds after 1970. The message shows the parsed number in six
    // digits, not the text as typed.
    QTest::newRow("every beyond the dates")
        << QStringList{"--start", "2200-01-01T00:00:00", "--every", "9.22337e15"}
        << "Too long an interval '9.22337e+15' for --every: the clock cannot count that far "
           "from 2200-01-01T00:00:00.000";
    QTest::newRow("overwrite without save")
        << QStringList{"--overwrite"} << "--overwrite goes with --save-as";
}

void TestMSimulation::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("tracks.csv"));
    // --out is given so that the test can check that a refused command line creates no file.
    const Run run = runSim(QStringList{drill, QStringLiteral("--out"), out} + arguments);
    // Status 2 marks a command line that was refused, as against 1 for a scenario or a file that
    // failed.
    QCOMPARE(run.status, 2);
    const QString err = QString::fromUtf8(run.err);
    QCOMPARE(err.section(QLatin1Char('\n'), 0, 0), message);
    QVERIFY2(err.contains(QStringLiteral("\nUsage: mernav-sim ")), qPrintable(err));
    QVERIFY(!QFile::exists(out));
}

void TestMSimulation::outputIntoAPipeOrStandardOutput()
{
    QTemporaryDir folder;
    const QStringList run10 = {drill, QStringLiteral("--for"), QStringLiteral("10")};
    // The tracks written to an ordinary file are the reference, which the pipe and standard output
    // must match byte for byte.
    const Run reference = runSim(
        run10 + QStringList{QStringLiteral("--out"), folder.filePath(QStringLiteral("t.csv"))});
    QCOMPARE(reference.status, 0);
    const QByteArray tracks = testutils::readFile(folder.filePath(QStringLiteral("t.csv")));
    QVERIFY(tracks.startsWith("time,ship,"));

    // Written through, as a device would be; the pipe stays a pipe.
    testutils::Fifo fifo(folder.filePath(QStringLiteral("pipe")));
    // The pipe has to be open before the program starts, since opening a pipe for writing can
    // block while nobody reads it.
    QVERIFY(fifo.isOpen());
    const Run piped = runSim(run10 + QStringList{QStringLiteral("--out"), fifo.path()});
    QCOMPARE(piped.status, 0);
    QCOMPARE(fifo.read(), tracks);
    QVERIFY2(fifo.isStillAFifo(), "the pipe was replaced by a file");

    // "-" is standard output, not a file of that name.
    const Run dash =
        runSim(run10 + QStringList{QStringLiteral("--out"), QStringLiteral("-")}, folder.path());
    QCOMPARE(dash.status, 0);
    QCOMPARE(dash.out, tracks);
    // The program ran with this folder as its working directory, so a file named "-" would have
    // appeared here.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("-"))));
}

void TestMSimulation::saveAsRefusesExistingFiles()
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("save/drill.xml"));
    const QString out = folder.filePath(QStringLiteral("t.csv"));
    const QStringList arguments = {
        drill, QStringLiteral("--for"), QStringLiteral("1"), "--out", out, "--save-as", target};
    // Only the events file exists beforehand, not the header named on the command line. The
    // refusal must therefore cover the files of the record folder too.
    QDir().mkpath(folder.filePath(QStringLiteral("save/drill")));
    const QByteArray foreign("someone else's");
    QFile events(folder.filePath(QStringLiteral("save/drill/events.xml")));
    QVERIFY(events.open(QIODevice::WriteOnly));
    events.write(foreign);
    events.close();

    // Refused before the run: nothing is written.
    const Run refused = runSim(arguments);
    QCOMPARE(refused.status, 1);
    QCOMPARE(QString::fromUtf8(refused.err),
             QStringLiteral("Error writing to file '%1'\nThe file exists. It is replaced only "
                            "when you confirm the overwrite.\n")
                 .arg(events.fileName()));
    QCOMPARE(testutils::readFile(events.fileName()), foreign);
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(out));

    // The same command line with the confirmation added, so the flag alone makes the difference.
    const Run confirmed = runSim(arguments + QStringList{QStringLiteral("--overwrite")});
    QCOMPARE(confirmed.status, 0);
    QVERIFY(testutils::readFile(events.fileName()) != foreign);
    // Replaying the replaced save as a film shows that it is complete enough to load. The tracks
    // file exists from the run before and is written again without --overwrite, which concerns the
    // saved scenario.
    QCOMPARE(runSim({target, QStringLiteral("--mode"), QStringLiteral("film"),
                     QStringLiteral("--out"), out})
                 .status,
             0);

    // Any other suffix is refused, so an unrelated file cannot be taken for a header.
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    // --overwrite is given to show that it does not lift the check of the suffix.
    const Run text = runSim({drill, QStringLiteral("--save-as"), notes, QStringLiteral("--out"),
                             out, QStringLiteral("--overwrite")});
    QCOMPARE(text.status, 1);
    QCOMPARE(QString::fromUtf8(text.err),
             QStringLiteral("Error writing to file '%1'\nA scenario is saved as a \".xml\" "
                            "file, not as \".txt\".\n")
                 .arg(notes));
    QVERIFY(!QFile::exists(notes));
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMSimulation)
#include "tst_msimulation.moc"

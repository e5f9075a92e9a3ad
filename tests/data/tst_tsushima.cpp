// The shipped Tsushima battle as its tracks show it: the Japanese line turns in
// succession at one turning point, and the Russian ships turn only when ordered.

#include "msimulation.h"

#include "mernav/ai/maichasing.h"
#include "mernav/ai/mais.h"
#include "mernav/model/battleobject.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include "testutils.h"

#include <QDomDocument>
#include <QHash>
#include <QTest>

#include <algorithm>

namespace {
const QString binDir = QStringLiteral(MERNAV_BIN_DIR);

// Order matters here: the first entry supplies the reference turning points, and each later one
// must begin its second turn after the entry before it.
const QStringList mainLine = {
    QStringLiteral("Mikasa"), QStringLiteral("Shikishima"), QStringLiteral("Fuji"),
    QStringLiteral("Asahi"),  QStringLiteral("Kasuga"),     QStringLiteral("Nisshin"),
    QStringLiteral("Izumo"),  QStringLiteral("Azuma"),      QStringLiteral("Tokiwa"),
    QStringLiteral("Yakumo"), QStringLiteral("Asama"),      QStringLiteral("Iwate")};

// One row of the track file for one ship; course is in degrees and speed in knots.
struct Sample
{
    QDateTime t;
    double x = 0;
    double y = 0;
    double course = 0;
    double speed = 0;
    bool turning = false;
};

// Ship name -> its samples in time order, from the exported CSV.
QHash<QString, QList<Sample>> readTracks(const QByteArray &csv)
{
    QHash<QString, QList<Sample>> tracks;
    const QList<QByteArray> lines = csv.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split(',');
        // Skips short rows, such as the empty piece split() leaves after a final newline. Field 8
        // is the highest read below, so a row needs nine.
        if (f.size() < 9)
            continue;
        Sample s;
        s.t = QDateTime::fromString(QString::fromLatin1(f[0]), Qt::ISODateWithMs);
        // Relabels the clock reading as UTC without shifting it, so 14:02 in the file equals
        // japanese(14, 2) whatever the time zone of the machine.
        s.t.setTimeSpec(Qt::UTC);
        s.x = f[2].toDouble();
        s.y = f[3].toDouble();
        s.course = f[4].toDouble();
        s.speed = f[5].toDouble();
        s.turning = f[8].toDouble() > 0;
        tracks[QString::fromUtf8(f[1])].append(s);
    }
    return tracks;
}

// The samples at which the ship begins a turn.
QList<Sample> turnStarts(const QList<Sample> &track)
{
    QList<Sample> starts;
    // A start is a turning sample whose predecessor was not turning: flags 0 1 1 0 1 give starts
    // at indexes 1 and 4. A track that opens in a turn counts as a start, and two turns with no
    // straight sample between them count as one.
    for (qsizetype i = 0; i < track.size(); ++i)
        if (track[i].turning && (i == 0 || !track[i - 1].turning))
            starts.append(track[i]);
    return starts;
}

// Plays the battle once in its constructor and keeps what the tests examine afterwards: the
// captured lines, the finished simulation and the tracks.
class Run
{
public:
    Run(const QDateTime &until, double every)
    {
        MSimulation::Options options;
        options.scenario = binDir + QStringLiteral("/data/tsushima.xml");
        options.mode = MSimulation::Mode::Game;
        options.until = until;
        options.every = every;
        options.out = folder.filePath(QStringLiteral("tracks.csv"));
        // Installed before the simulation is constructed, so that lines from loading are captured
        // as well as those from the run, and removed afterwards because the environment dies with
        // this object.
        MEnvironment::install(&environment);
        simulation = std::make_unique<MSimulation>(options);
        simulation->run();
        MEnvironment::install(nullptr);
        tracks = readTracks(testutils::readFile(options.out));
    }

    // Members are destroyed in reverse order, so the simulation goes before the environment and
    // the folder it was run with.
    QTemporaryDir folder;
    testutils::CapturingEnvironment environment;
    std::unique_ptr<MSimulation> simulation;
    QHash<QString, QList<Sample>> tracks;
};

// A clock time on the day of the battle, labelled UTC like the samples so that the two compare
// directly.
QDateTime japanese(int h, int m)
{
    return QDateTime(QDate(1905, 5, 27), QTime(h, m), Qt::UTC);
}
} // namespace

class TestTsushima : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("MERNAV_HOME", binDir.toUtf8()); }
    void lineTurnsWhereTheFlagshipTurned();
    void russiansTurnOnlyWhenOrdered();
};

// The flagship's turn starts serve as reference points. Each ship astern must start as many turns,
// each within her own length of the matching point. Final courses are compared in tenths of a
// degree, 67.5 becoming 675.
void TestTsushima::lineTurnsWhereTheFlagshipTurned()
{
    // To 14:20: the alteration to SW 56 at 14:02 and the turn to ENE at 14:04.
    Run run(japanese(14, 20), 1.0);
    QVERIFY2(run.environment.lines.isEmpty(),
             qPrintable(run.environment.lines.join(QLatin1Char('\n'))));
    Battle *battle = run.simulation->battle();
    const MSeaMap *chart = battle->seaMap();

    const QList<Sample> flagship = turnStarts(run.tracks.value(mainLine.first()));
    // A failed QCOMPARE leaves the function, so the indexing below is reached only with two starts
    // present.
    QCOMPARE(flagship.size(), 2);
    QCOMPARE(flagship[0].t, japanese(14, 2));
    QCOMPARE(flagship[1].t, japanese(14, 4));
    // Only the second turn is checked for order; the comparison is strict, so two ships starting
    // it in the same sample fail.
    QDateTime previous = flagship[1].t;
    for (qsizetype i = 1; i < mainLine.size(); ++i) {
        const QString &name = mainLine[i];
        const BattleObject *ship = battle->ships()->findShip(name);
        QVERIFY2(ship, qPrintable(name));
        const double length = ship->length(); // nautical miles
        const QList<Sample> starts = turnStarts(run.tracks.value(name));
        QCOMPARE(starts.size(), flagship.size());
        for (qsizetype k = 0; k < starts.size(); ++k) {
            const double miles =
                chart->distance(starts[k].x, starts[k].y, flagship[k].x, flagship[k].y);
            QVERIFY2(miles <= length,
                     qPrintable(QStringLiteral("%1 starts turn %2 at %3 nm from Mikasa's point")
                                    .arg(name)
                                    .arg(k + 1)
                                    .arg(miles, 0, 'f', 4)));
        }
        // One after another, in the order of the line.
        QVERIFY2(starts[1].t > previous, qPrintable(name));
        previous = starts[1].t;
    }
    // The whole line came round to east-north-east.
    for (const QString &name : mainLine)
        QCOMPARE(qRound(run.tracks.value(name).last().course * 10), 675);
}

// Gathers the scheduled orders and the leader of each ship, then requires every turn start on a
// Russian track to be accounted for by an order.
void TestTsushima::russiansTurnOnlyWhenOrdered()
{
    Run run(QDateTime(), 30.0);
    QVERIFY2(run.environment.lines.isEmpty(),
             qPrintable(run.environment.lines.join(QLatin1Char('\n'))));
    Battle *battle = run.simulation->battle();

    // The scheduled orders of each ship, from the events file.
    QDomDocument events;
    QVERIFY(events.setContent(
        testutils::readFile(binDir + QStringLiteral("/data/tsushima/events.xml"))));
    QHash<QString, QList<QDateTime>> orders;
    for (QDomElement date = events.documentElement().firstChildElement(QStringLiteral("Date"));
         !date.isNull(); date = date.nextSiblingElement(QStringLiteral("Date"))) {
        const QDateTime t = MDomUtils::dateTime(date);
        // Only the first Event of an Object is looked at, so a Program standing behind another
        // Event is not collected.
        for (QDomElement object = date.firstChildElement(QStringLiteral("Object"));
             !object.isNull(); object = object.nextSiblingElement(QStringLiteral("Object")))
            if (object.firstChildElement(QStringLiteral("Event"))
                    .attribute(QStringLiteral("Type")) == QLatin1String("Program"))
                orders[object.attribute(QStringLiteral("Name"))].append(t);
    }
    QHash<QString, QString> leaderOf;
    // Other kinds of MAI are passed over; a ship without a MAIChasing entry counts as a leader
    // below.
    for (const MAI *ai : run.simulation->ais()->ais())
        if (const auto *chasing = dynamic_cast<const MAIChasing *>(ai))
            leaderOf[chasing->object()->name()] = chasing->leader()->name();

    // Ties the number 1 used in the loop to the Russian side.
    QCOMPARE(battle->header()->side(1).name(), QStringLiteral("Russia"));
    const int russia = 1;
    int leaders = 0;
    int followers = 0;
    for (BattleObject *ship : battle->ships()->collect(BattleObject::Ships)) {
        if (ship->side() != russia)
            continue;
        const QList<Sample> track = run.tracks.value(ship->name());
        // A ship missing from the tracks yields an empty list, which would otherwise pass the
        // loops below with nothing checked.
        QVERIFY2(track.size() > 600, qPrintable(ship->name()));
        // A follower turns where its leader turned, so only after the leader did; a
        // leader only at its own orders.
        QString root = ship->name();
        // Climbs the chain to its head: if C follows B and B follows A, C is judged by A's orders.
        // The loop ends only if the connections form no circle.
        while (leaderOf.contains(root))
            root = leaderOf.value(root);
        const QList<QDateTime> ordered = orders.value(root);
        const bool follower = leaderOf.contains(ship->name());
        follower ? ++followers : ++leaders;
        for (const Sample &start : turnStarts(track)) {
            // A leader's start must equal an order time exactly, so orders have to fall on sampled
            // moments. A follower has forty minutes, both ends included: an order at 14:00 covers
            // starts from 14:00 to 14:40.
            const bool explained =
                follower ? std::any_of(ordered.begin(), ordered.end(),
                                       [&](const QDateTime &t) {
                                           return start.t >= t && start.t <= t.addSecs(40 * 60);
                                       })
                         : ordered.contains(start.t);
            QVERIFY2(explained, qPrintable(QStringLiteral("%1 turns unordered at %2")
                                               .arg(ship->name(), start.t.toString(Qt::ISODate))));
        }
        // Followers trim their speed for a few minutes after a turn to keep station.
        const double margin = follower ? 1.5 : 1e-6;
        // Followers may range from 7.5 to 10.5 knots; for leaders the margin only absorbs
        // rounding.
        for (const Sample &s : track)
            QVERIFY2(qAbs(s.speed - 9.0) <= margin,
                     qPrintable(QStringLiteral("%1 at %2 kn at %3")
                                    .arg(ship->name())
                                    .arg(s.speed)
                                    .arg(s.t.toString(Qt::ISODate))));
    }
    // Without these minimums the test would pass even if the loop met no Russian ships or no
    // connections had been loaded.
    QVERIFY(leaders >= 3);
    QVERIFY(followers >= 10);
}

QTEST_GUILESS_MAIN(TestTsushima)
#include "tst_tsushima.moc"

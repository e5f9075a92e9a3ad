// Every shipped scenario: it loads and runs through its period in Game and Film mode with
// a clean log, no ship starts on land, and the ships of each line keep station.

#include "msimulation.h"

#include "mernav/ai/mai.h"
#include "mernav/ai/maichasing.h"
#include "mernav/ai/mais.h"
#include "mernav/model/mlineordering.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mscenarioheaders.h"
#include "mernav/storage/mseamap.h"

#include "testutils.h"

#include <QPolygonF>
#include <QTest>

#include <cmath>

namespace {
const QString binDir = QStringLiteral(MERNAV_BIN_DIR);

// Lines whose intervals the facts give otherwise than the usual two cables.
struct Interval
{
    const char *scenario;
    // Names the ship astern, because intervalFor is asked about the follower of a pair.
    const char *ship;
    // Bounds in nautical miles, both counted as in station. A cable is about 0.1 nm, so Korietz's
    // 0.07 to 0.15 brackets one cable.
    double low;
    double high;
};
const Interval exceptions[] = {
    // Korietz followed one cable astern of Varyag.
    {"Chemulpo 1904", "Korietz", 0.07, 0.15},
};

// Starts from 0.13 to 0.3 nm, which brackets two cables (about 0.2 nm), and replaces both bounds
// when the scenario name and the ship name both match an entry. A Korietz in another scenario
// would keep the default.
void intervalFor(const QString &scenario, const QString &ship, double &low, double &high)
{
    low = 0.13;
    high = 0.3;
    for (const Interval &e : exceptions)
        if (scenario == QLatin1String(e.scenario) && ship == QLatin1String(e.ship)) {
            low = e.low;
            high = e.high;
        }
}

// The chart's islands as polygons, in degrees.
class Land
{
public:
    // Picks out the chart items that are islands and stores each polygon with its bounding box,
    // worked out once because contains is asked about many positions.
    explicit Land(const MSeaMap &chart)
    {
        for (const auto &item : chart.items())
            if (const auto *island = dynamic_cast<const MMapIsland *>(item.get())) {
                QPolygonF polygon(QList<QPointF>(island->points().begin(), island->points().end()));
                _islands.emplace_back(polygon.boundingRect(), polygon);
            }
    }

    bool contains(const QPointF &p) const
    {
        // The cheap box test comes first, so the edges of a polygon are walked only for points
        // that could lie in it.
        for (const auto &[box, polygon] : _islands)
            if (box.contains(p) && polygon.containsPoint(p, Qt::OddEvenFill))
                return true;
        return false;
    }

private:
    std::vector<std::pair<QRectF, QPolygonF>> _islands;
};

// Every sampled position of the tracks lies outside the chart's islands.
std::pair<bool, QString> staysAfloat(const QByteArray &csv, const MSeaMap &chart)
{
    const Land land(chart);
    const QList<QByteArray> lines = csv.split('\n');
    // Index 0 is the heading line. A table without samples would count as afloat, so
    // runsThroughItsPeriod checks for more than one line before it calls this.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The fields used are time, ship, x and y. A shorter piece, such as the empty one after
        // the last newline, is skipped.
        const QList<QByteArray> f = lines[i].split(',');
        if (f.size() < 4)
            continue;
        const QPointF p(f[2].toDouble(), f[3].toDouble());
        if (land.contains(p))
            return {false, QStringLiteral("%1 is on land at %2")
                               .arg(QString::fromUtf8(f[1]), QString::fromUtf8(f[0]))};
    }
    return {true, QString()};
}

// Hands back the finished simulation so that startsAtSeaInLine can look into its battle and ais;
// runsThroughItsPeriod drops it and judges the CSV written to out.
std::unique_ptr<MSimulation> simulate(const QString &scenario, MSimulation::Mode mode,
                                      double minutes, const QString &out)
{
    MSimulation::Options options;
    options.scenario = scenario;
    options.mode = mode;
    options.minutes = minutes;
    options.every = 60.0;
    options.out = out;
    auto simulation = std::make_unique<MSimulation>(options);
    simulation->run();
    return simulation;
}
} // namespace

class TestScenarios : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runsThroughItsPeriod_data();
    void runsThroughItsPeriod();
    // Qt Test finds the rows of a test by its name with _data added, so this slot forwards to give
    // both tests the same scenarios.
    void startsAtSeaInLine_data() { runsThroughItsPeriod_data(); }
    void startsAtSeaInLine();
};

// Qt Test runs this slot before any data function, so the variable is set by the time the first
// scenario is read.
void TestScenarios::initTestCase()
{
    // The scenarios refer to their files relative to the program folder.
    qputenv("MERNAV_HOME", binDir.toUtf8());
}

void TestScenarios::runsThroughItsPeriod_data()
{
    QTest::addColumn<QString>("file");
    testutils::CapturingEnvironment environment;
    // Installed before the headers are read, to catch what the reading logs, and removed before
    // the check: a failing QVERIFY2 returns at once and destroys the local environment, which must
    // not still be installed then.
    MEnvironment::install(&environment);
    const MScenarioHeaders headers(binDir + QStringLiteral("/data"));
    MEnvironment::install(nullptr);
    QVERIFY2(environment.lines.isEmpty(), qPrintable(environment.lines.join(QLatin1Char('\n'))));
    // The drill and the four battles.
    QVERIFY(headers.size() >= 5);
    for (const auto &header : headers)
        QTest::newRow(qPrintable(header->name())) << header->fileName();
}

void TestScenarios::runsThroughItsPeriod()
{
    QFETCH(QString, file);
    const MScenarioHeader header(file);
    // A period from 13:00 to 15:30 is 9000 seconds, so 150 minutes. An invalid date gives 0 and an
    // end before the beginning a negative number; both fail the next check.
    const double minutes = double(header.beginDate().secsTo(header.endDate())) / 60.0;
    QVERIFY(minutes > 0);
    for (const MSimulation::Mode mode : {MSimulation::Mode::Game, MSimulation::Mode::Film}) {
        // Folder and log are new for each mode, so the Film pass cannot be judged by tracks or
        // messages left from the Game pass.
        QTemporaryDir folder;
        testutils::CapturingEnvironment environment;
        MEnvironment::install(&environment);
        try {
            simulate(file, mode, minutes, folder.filePath(QStringLiteral("tracks.csv")));
        } catch (const MException &e) {
            // QFAIL returns from the test, so the environment has to be removed before it, as on
            // the normal path.
            MEnvironment::install(nullptr);
            QFAIL(qPrintable(e.message()));
        }
        MEnvironment::install(nullptr);
        QVERIFY2(environment.lines.isEmpty(),
                 qPrintable(environment.lines.join(QLatin1Char('\n'))));
        const QByteArray tracks =
            testutils::readFile(folder.filePath(QStringLiteral("tracks.csv")));
        QVERIFY(tracks.count('\n') > 1);
        const auto [afloat, why] = staysAfloat(tracks, MSeaMap(header.mapFileName()));
        QVERIFY2(afloat, qPrintable(why));
    }
}

void TestScenarios::startsAtSeaInLine()
{
    QFETCH(QString, file);
    QTemporaryDir folder;
    testutils::CapturingEnvironment environment;
    MEnvironment::install(&environment);
    // Zero minutes of play, so the ships are examined where the scenario places them.
    const auto simulation =
        simulate(file, MSimulation::Mode::Game, 0.0, folder.filePath(QStringLiteral("tracks.csv")));
    MEnvironment::install(nullptr);
    Battle *battle = simulation->battle();
    MEnvironment::current().setBattle(battle);
    const QDateTime t = battle->currentTime();
    const QString scenario = battle->header()->name();

    // No hull on land: its centre, bow and stern outside every island.
    const Land land(*battle->seaMap());
    // Miles per degree: m0 at the equator, used for latitude, and mx for longitude at the
    // reference latitude. Were the function to give 1.0 at the equator and 0.8 there, m0 would be
    // 60 and mx 48.
    const double m0 = milesPerMinuteOfLongitude(0.0) * 60.0;
    const double mx = m0 * milesPerMinuteOfLongitude(battle->seaMap()->referenceLatitude());
    int ships = 0;
    for (BattleObject *object : battle->ships()->collect(BattleObject::Ships)) {
        if (!object->program())
            continue;
        // Counts the ships really examined, so that a battle in which none has a program fails
        // below instead of passing unchecked.
        ++ships;
        const MKinematicData s = object->state(t);
        QVERIFY2(battle->seaMap()->geometry().contains(QPointF(s.x, s.y)),
                 qPrintable(object->name() + QStringLiteral(" starts off the chart")));
        for (const double along : {0.0, 0.5, -0.5}) {
            // Half a length forward for 0.5 and aft for -0.5. The course is in radians clockwise
            // from north, hence sine for x and cosine for y: heading due east, the bow moves only
            // in longitude.
            const double d = along * object->length();
            const QPointF p(s.x + d * std::sin(s.course) / mx, s.y + d * std::cos(s.course) / m0);
            QVERIFY2(!land.contains(p),
                     qPrintable(object->name() + QStringLiteral(" starts on land")));
        }
    }
    QVERIFY(ships > 0);

    // Lines: the groups' columns, and every follower behind its leader.
    auto check = [&](const BattleObject *ahead, const BattleObject *astern) {
        // The caller decides who is ahead: the order of the column for a group, the leader for a
        // chasing ship. The interval is looked up by the ship astern.
        const MKinematicData a = ahead->state(t);
        const MKinematicData b = astern->state(t);
        const double miles = battle->seaMap()->distance(a.x, a.y, b.x, b.y);
        double low = 0.0;
        double high = 0.0;
        intervalFor(scenario, astern->name(), low, high);
        // Verdict and message go back as a pair because QVERIFY2 contains a bare return, which
        // only the test function itself can use.
        return std::make_pair(miles >= low && miles <= high,
                              QStringLiteral("%1 is %2 nm astern of %3, not %4 to %5")
                                  .arg(astern->name())
                                  .arg(miles, 0, 'f', 3)
                                  .arg(ahead->name())
                                  .arg(low)
                                  .arg(high));
    };
    for (BattleObject *object : battle->ships()->collect(BattleObject::All)) {
        // Passes over single ships, the top group that holds the whole battle, and groups with
        // fewer than two children, which have no interval to measure.
        auto *group = dynamic_cast<MShipGroup *>(object);
        if (!group || group == battle->ships() || group->children().size() < 2)
            continue;
        const MColumn column = orderColumn(
            group->children(), t, milesPerMinuteOfLongitude(battle->seaMap()->referenceLatitude()));
        // Neighbours only: a column of four ships gives three checks.
        for (std::size_t i = 1; i < column.size(); ++i) {
            const auto [ok, why] = check(column[i - 1].member, column[i].member);
            QVERIFY2(ok, qPrintable(why));
        }
    }
    for (const MAI *ai : simulation->ais()->ais()) {
        const auto *chasing = dynamic_cast<const MAIChasing *>(ai);
        if (!chasing)
            continue;
        // Followers steered by a leader keep the same intervals as ships in a group's column.
        const auto [ok, why] = check(chasing->leader(), chasing->object());
        QVERIFY2(ok, qPrintable(why));
        // A ship is steered by its leader or by its group's orders, never both.
        const BattleObject *parent = chasing->object()->parent();
        QVERIFY2(parent == battle->ships(),
                 qPrintable(chasing->object()->name() +
                            QStringLiteral(" follows a leader but sits in a group")));
    }
    MEnvironment::current().setBattle(nullptr);
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestScenarios)
#include "tst_scenarios.moc"

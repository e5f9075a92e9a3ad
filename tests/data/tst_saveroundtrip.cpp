// Every shipped scenario, played for a while and saved as a new battle, reads back as
// the scenario it was (chart, header, connections) and replays as the game that was
// played.

#include "msimulation.h"

#include "mernav/ai/mai.h"
#include "mernav/ai/mais.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include "mernav/storage/seamapdiff.h"
#include "testutils.h"

#include <QDir>
#include <QDomDocument>
#include <QTest>

namespace {
const QString binDir = QStringLiteral(MERNAV_BIN_DIR);
constexpr double playedMinutes = 45.0;

std::unique_ptr<MSimulation> simulate(const QString &scenario, MSimulation::Mode mode,
                                      double minutes, const QString &out,
                                      const QString &saveAs = QString())
{
    MSimulation::Options options;
    options.scenario = scenario;
    options.mode = mode;
    options.minutes = minutes;
    options.every = 30.0;
    options.out = out;
    options.saveAs = saveAs;
    auto simulation = std::make_unique<MSimulation>(options);
    simulation->run();
    return simulation;
}

// The leader-follower pairs of a registry, as its file holds them.
QStringList connections(const MAIs &ais)
{
    QDomDocument document;
    QStringList pairs;
    for (const MAI *ai : ais.ais()) {
        const QDomElement e = ai->toElement(document);
        pairs.append(QStringLiteral("%1 %2 after %3")
                         .arg(e.attribute(QStringLiteral("Type")),
                              e.attribute(QStringLiteral("Pursuier")),
                              e.attribute(QStringLiteral("Evader"))));
    }
    return pairs;
}
} // namespace

class TestSaveRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savedGameReadsBackAsTheScenario_data();
    void savedGameReadsBackAsTheScenario();
};

void TestSaveRoundTrip::initTestCase()
{
    // The scenarios name their files relative to the built program folder.
    qputenv("MERNAV_HOME", binDir.toUtf8());
}

void TestSaveRoundTrip::savedGameReadsBackAsTheScenario_data()
{
    QTest::addColumn<QString>("file");
    const QStringList shipped =
        QDir(binDir + QStringLiteral("/data")).entryList({QStringLiteral("*.xml")}, QDir::Files);
    for (const char *name :
         {"chemulpo.xml", "drill.xml", "tsushima.xml", "ulsan.xml", "yellowsea.xml"})
        QVERIFY2(shipped.contains(QLatin1String(name)), name);
    for (const QString &name : shipped)
        QTest::newRow(qPrintable(name)) << binDir + QStringLiteral("/data/") + name;
}

void TestSaveRoundTrip::savedGameReadsBackAsTheScenario()
{
    QFETCH(QString, file);
    testutils::CapturingEnvironment environment;
    MEnvironment::install(&environment);
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("battle.xml"));

    const auto game = simulate(file, MSimulation::Mode::Game, playedMinutes,
                               folder.filePath(QStringLiteral("game.csv")), saved);
    const auto scenario =
        simulate(file, MSimulation::Mode::Film, 0.0, folder.filePath(QStringLiteral("none.csv")));
    const auto film = simulate(saved, MSimulation::Mode::Film, playedMinutes,
                               folder.filePath(QStringLiteral("film.csv")));
    MEnvironment::install(nullptr);
    QVERIFY2(environment.lines.isEmpty(), qPrintable(environment.lines.join(QLatin1Char('\n'))));

    // The saved set lies where it was asked for, and its chart is the scenario's.
    const MScenarioHeader original(file);
    const MScenarioHeader copy(saved);
    QCOMPARE(copy.mapFileName(), folder.filePath(QStringLiteral("battle/map.xml")));
    QCOMPARE(copy.eventsFileName(), folder.filePath(QStringLiteral("battle/events.xml")));
    QCOMPARE(copy.aiFileName(), folder.filePath(QStringLiteral("battle/ai.xml")));
    const QString chart =
        testutils::seaMapDifference(MSeaMap(copy.mapFileName()), MSeaMap(original.mapFileName()));
    QVERIFY2(chart.isEmpty(), qPrintable(chart));
    QCOMPARE(film->battle()->seaMap()->items().size(),
             scenario->battle()->seaMap()->items().size());

    // The header is the scenario's, ending where the game was saved.
    QCOMPARE(copy.name(), original.name());
    QCOMPARE(copy.side(1).name(), original.side(1).name());
    QCOMPARE(copy.side(2).name(), original.side(2).name());
    QCOMPARE(copy.description(), original.description());
    QCOMPARE(copy.shipsFileNames(), original.shipsFileNames());
    QCOMPARE(copy.beginDate(), original.beginDate());
    QCOMPARE(copy.endDate(), original.beginDate().addSecs(qint64(playedMinutes * 60.0)));
    QCOMPARE(copy.endDate(), game->battle()->currentTime());

    // The connections are the scenario's.
    QCOMPARE(connections(*film->ais()), connections(*scenario->ais()));
    QCOMPARE(connections(*film->ais()), connections(*game->ais()));

    // The film of the saved battle shows the game that was played, sample by sample.
    const QByteArray played = testutils::readFile(folder.filePath(QStringLiteral("game.csv")));
    const QByteArray replayed = testutils::readFile(folder.filePath(QStringLiteral("film.csv")));
    QVERIFY(played.count('\n') > 1);
    QCOMPARE(replayed, played);
}

QTEST_GUILESS_MAIN(TestSaveRoundTrip)
#include "tst_saveroundtrip.moc"

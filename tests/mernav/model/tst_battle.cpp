#include "mernav/model/battle.h"
#include "mernav/model/mships.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include "testutils.h"

#include <QTest>

namespace {
const QByteArray header = R"(<Scenario>
  <Name>Drill</Name>
  <Side1 Name="Russia"/>
  <Side2 Name="Japan"/>
  <ShipsFileName>common/a.xml</ShipsFileName>
  <ShipsFileName>common/b.xml</ShipsFileName>
  <MapFileName>data/drill/map.xml</MapFileName>
  <EventsFileName>data/drill/events.xml</EventsFileName>
  <BeginDate Y="1905" M="5" D="27" h="13" m="45"/>
</Scenario>)";
const QByteArray chart = R"(<Map><Geometry><BottomLeft X="E 129D 30M 0S" Y="N 34D 0M 0S"/>
  <TopRight X="E 130D 0M 0S" Y="N 34D 20M 0S"/></Geometry></Map>)";
const QByteArray shipsA =
    R"(<Ships Name="A"><Ship Name="Suvorov" VesselType="Battleship" Speed="18"/></Ships>)";
const QByteArray shipsB =
    R"(<Ships Name="B"><Ship Name="Mikasa" VesselType="Battleship" Speed="18"/></Ships>)";

void writeScenario(const testutils::IsolatedEnvironment &env)
{
    env.write(QStringLiteral("data/drill.xml"), header);
    env.write(QStringLiteral("data/drill/map.xml"), chart);
    env.write(QStringLiteral("common/a.xml"), shipsA);
    env.write(QStringLiteral("common/b.xml"), shipsB);
}

const QDateTime start(QDate(1905, 5, 27), QTime(14, 0), Qt::UTC);
} // namespace

class TestBattle : public QObject
{
    Q_OBJECT

private slots:
    void constructionLoadsHeaderShipsAndChart();
    void failuresNameTheFile_data();
    void failuresNameTheFile();
};

void TestBattle::constructionLoadsHeaderShipsAndChart()
{
    testutils::IsolatedEnvironment env;
    writeScenario(env);
    const Battle battle({env.path(QStringLiteral("data/drill.xml")), start});
    QCOMPARE(battle.objectName(), QStringLiteral("battle"));
    QCOMPARE(battle.header()->name(), QStringLiteral("Drill"));
    QCOMPARE(battle.currentTime(), start);
    QCOMPARE(battle.info().speed, 2);
    QCOMPARE(battle.info().speedFactor, 10.0);
    QCOMPARE(battle.info().runState, 0);
    QCOMPARE(battle.seaMap()->geometry(), QRectF(129.5, 34.0, 0.5, 20.0 / 60.0));
    // Each ships file is one group of the database, in the header's order.
    QStringList groups;
    for (const BattleObject *group : battle.ships()->unusedShips()->collect(BattleObject::Children))
        groups.append(group->name());
    QCOMPARE(groups, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QVERIFY(battle.ships()->find(QStringLiteral("Mikasa")));
    QCOMPARE(env.environment.progress, QStringList({QStringLiteral("10 Loading ships..."),
                                                    QStringLiteral("15 Loading seamap...")}));
}

void TestBattle::failuresNameTheFile_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("expected"); // %1 = the missing file's path
    QTest::newRow("chart") << "data/drill/map.xml"
                           << "File does not exists\nError processing file '%1'";
    QTest::newRow("ships file") << "common/b.xml"
                                << "File '%1' does not exists";
    QTest::newRow("header") << "data/drill.xml"
                            << "File does not exists\nError processing file '%1'";
}

void TestBattle::failuresNameTheFile()
{
    QFETCH(QString, removed);
    QFETCH(QString, expected);
    testutils::IsolatedEnvironment env;
    writeScenario(env);
    QFile::remove(env.path(removed));
    try {
        Battle battle({env.path(QStringLiteral("data/drill.xml")), start});
        QFAIL("loaded without a file");
    } catch (const MException &e) {
        QCOMPARE(e.message(), expected.arg(env.path(removed)));
    }
}

QTEST_GUILESS_MAIN(TestBattle)
#include "tst_battle.moc"

// The one place a mode is assembled: battle class, registry, load order, save.

#include "mernav/ai/mais.h"
#include "mernav/ai/mmode.h"
#include "mernav/model/battleedit.h"
#include "mernav/model/battlegame.h"
#include "mernav/model/mships.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"

#include "testutils.h"

#include <QTest>

namespace {
// Builds an MMode for the film, edit and game kinds out of a copy of the drill scenario and checks
// the battle class, the steering, the order of the progress messages, the state after a broken
// file, and what save() writes. Each test makes an IsolatedEnvironment, copies the scenario into
// it and only then constructs the mode, which reads its files from that folder. The mode's battle
// is also visible through MEnvironment::current(), so several tests check that shared pointer
// during the mode's life or after its end.
const QString source = QStringLiteral(MERNAV_SOURCE_DIR);

// The drill scenario, copied into the temporary program folder.
void copyDrill(const testutils::IsolatedEnvironment &home)
{
    for (const QString &file :
         {QStringLiteral("data/drill.xml"), QStringLiteral("data/drill/map.xml"),
          QStringLiteral("data/drill/events.xml"), QStringLiteral("data/drill/ai.xml"),
          QStringLiteral("common/russia.xml"), QStringLiteral("common/japan.xml")})
        home.write(file, testutils::readFile(source + QLatin1Char('/') + file));
}

// The begin time comes from the copied header itself, so copyDrill() has to run before this.
MScenarioStart drillStart(const testutils::IsolatedEnvironment &home)
{
    const QString header = home.path(QStringLiteral("data/drill.xml"));
    return {header, MScenarioHeader(header).beginDate()};
}

// Whether any ship was given a program after the start, as a steering registry does.
bool steeredAfter(Battle *battle, const QString &ship, const QDateTime &start)
{
    // A record dated exactly at the start does not count, as it came with the scenario; only a
    // strictly later one is an order given while the clock ran. The ship must exist, since the
    // result of find() is used directly.
    for (const MProgramRecord &record : battle->ships()->find(ship)->history())
        if (record.time > start)
            return true;
    return false;
}
} // namespace

class TestMMode : public QObject
{
    Q_OBJECT

private slots:
    void buildsTheModesBattle_data();
    void buildsTheModesBattle();
    void loadsInOrder();
    void brokenFilesLeaveNothing_data();
    void brokenFilesLeaveNothing();
    void saveWritesTheConnections();
    void takenRegistryOutlivesTheMode();
};

void TestMMode::buildsTheModesBattle_data()
{
    // The kind travels as an int and is cast back in the test, so the enum needs no metatype of
    // its own.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("battleClass");
    QTest::addColumn<bool>("collisionWatch");
    QTest::addColumn<bool>("steers");

    QTest::newRow("film") << int(MMode::Film) << "Battle" << false << false;
    QTest::newRow("edit") << int(MMode::Edit) << "BattleEdit" << false << false;
    QTest::newRow("game") << int(MMode::Game) << "BattleGame" << true << true;
}

void TestMMode::buildsTheModesBattle()
{
    QFETCH(int, kind);
    QFETCH(QString, battleClass);
    QFETCH(bool, collisionWatch);
    QFETCH(bool, steers);

    testutils::IsolatedEnvironment home;
    copyDrill(home);
    const MScenarioStart start = drillStart(home);
    MMode mode(MMode::Kind(kind), start);

    QCOMPARE(QString::fromLatin1(mode.battle()->metaObject()->className()), battleClass);
    QCOMPARE(MEnvironment::current().battle(), mode.battle());
    // The cast gives null for the film and edit battles, so the next comparison yields false for
    // them without asking for collisions().
    auto *game = qobject_cast<BattleGame *>(mode.battle());
    QCOMPARE(game && game->collisions(), collisionWatch);
    QVERIFY(mode.ais());
    QCOMPARE(mode.ais()->ais().size(), std::size_t(3));
    QCOMPARE(mode.ais()->objectName(), QStringLiteral("ais"));
    // Checked before the clock runs, so it speaks of loading alone.
    QVERIFY(!mode.battle()->isModified());

    // Four minutes of clock: a steering registry has given its followers orders.
    mode.battle()->slotSetSpeed(Speed60x);
    while (mode.battle()->currentTime() < start.start.addSecs(240))
        mode.battle()->tick();
    // Azuma is the pursuer of one of the drill's connections, so a registry that steers must have
    // given it a later program.
    QCOMPARE(steeredAfter(mode.battle(), QStringLiteral("Azuma"), start.start), steers);
}

void TestMMode::loadsInOrder()
{
    testutils::IsolatedEnvironment home;
    copyDrill(home);
    MMode mode(MMode::Game, drillStart(home));
    const QStringList expected = {QStringLiteral("5 Creating new scenario..."),
                                  QStringLiteral("10 Loading ships..."),
                                  QStringLiteral("15 Loading seamap..."),
                                  QStringLiteral("20 Loading events..."),
                                  QStringLiteral("25 New scenario initialization..."),
                                  QStringLiteral("30 Parsing events...")};
    // Only the first six messages are compared, in their order; whatever follows them is free to
    // change.
    QCOMPARE(home.environment.progress.mid(0, expected.size()), expected);
    QVERIFY(home.environment.progress.contains(QStringLiteral("60 Processing events...")));
}

void TestMMode::brokenFilesLeaveNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind");

    // The tag is cut off in the middle, so no XML parser can accept the file.
    const QByteArray broken("<?xml version='1.0'?>\n<Broken");
    QTest::newRow("chart") << "data/drill/map.xml" << broken << int(MMode::Game);
    QTest::newRow("events") << "data/drill/events.xml" << broken << int(MMode::Film);
    QTest::newRow("ai file") << "data/drill/ai.xml" << broken << int(MMode::Edit);
    // This file is well-formed, so the exception has to come from what its entries say and not
    // from the parser.
    QTest::newRow("ai names no ship")
        << "data/drill/ai.xml"
        << QByteArray("<?xml version='1.0'?>\n<AIs>\n  <AI Type=\"chasing\" Pursuier=\"Azuma\" "
                      "Evader=\"Izumo\"/>\n  <AI Type=\"unknown\" Pursuier=\"Tokiwa\" "
                      "Evader=\"Azuma\"/>\n</AIs>\n")
        << int(MMode::Game);
}

void TestMMode::brokenFilesLeaveNothing()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, kind);

    testutils::IsolatedEnvironment home;
    copyDrill(home);
    // Written after copyDrill(), which would otherwise put the good file back.
    home.write(file, content);
    bool thrown = false;
    try {
        // When a constructor throws, the destructor of that object never runs. The null battle
        // checked below therefore proves that the half-built mode withdrew its battle from the
        // environment by itself.
        MMode mode(MMode::Kind(kind), drillStart(home));
    } catch (const MException &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(MEnvironment::current().battle(), nullptr);
}

void TestMMode::saveWritesTheConnections()
{
    testutils::IsolatedEnvironment home;
    copyDrill(home);
    MMode mode(MMode::Game, drillStart(home));
    // With the loaded file gone, whatever is read back below can only have been written by save().
    QVERIFY(QFile::remove(home.path(QStringLiteral("data/drill/ai.xml"))));
    // The last of the three connections is the one that names Yakumo.
    mode.ais()->removeAI(mode.ais()->ais().back());

    mode.save();
    const QByteArray saved = testutils::readFile(home.path(QStringLiteral("data/drill/ai.xml")));
    // The search is on raw bytes, so it also fixes the order of the attributes: Evader before
    // Pursuier.
    QVERIFY2(saved.contains("Evader=\"Izumo\" Pursuier=\"Azuma\""), saved.constData());
    QVERIFY2(saved.contains("Evader=\"Azuma\" Pursuier=\"Tokiwa\""), saved.constData());
    QVERIFY2(!saved.contains("Yakumo"), saved.constData());

    // Read back, the same two connections.
    MMode again(MMode::Film, drillStart(home));
    QCOMPARE(again.ais()->ais().size(), std::size_t(2));
}

void TestMMode::takenRegistryOutlivesTheMode()
{
    testutils::IsolatedEnvironment home;
    copyDrill(home);
    // Declared outside the inner block, so that the registry is still there when the mode and its
    // battle are gone.
    std::unique_ptr<MAIs> ais;
    {
        MMode mode(MMode::Game, drillStart(home));
        // Ownership moves to the test: the mode then has no registry, while the registry still
        // knows the mode's battle.
        ais = mode.takeAIs();
        QCOMPARE(mode.ais(), nullptr);
        QCOMPARE(ais->liveBattle(), mode.battle());
    }
    // The registry must notice that the battle has ended instead of keeping a dangling pointer.
    QCOMPARE(ais->liveBattle(), nullptr);
    QCOMPARE(MEnvironment::current().battle(), nullptr);
    // Destroys the registry with no battle left, which its destructor has to bear.
    ais.reset();
}

QTEST_GUILESS_MAIN(TestMMode)
#include "tst_mmode.moc"

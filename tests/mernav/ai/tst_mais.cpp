/*
 * Checks the registry that keeps which ship chases which, from loading an XML file through its
 * timed runs to saving. Each test sets up an isolated environment, then a battle, then a registry
 * on top of it, and calls for changes either directly or through the battle's clock, signals and
 * removal events. Results are read back as text: the list of connections, the announcements a
 * listener recorded, the log lines and the saved bytes. The order of construction matters, because
 * a dying registry still announces its connections and marks the battle as modified.
 */
#include "mernav/ai/maichasing.h"
#include "mernav/ai/mais.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/record/meventgroup.h"
#include "mernav/storage/mexception.h"

#include "mernav/ai/aitest.h"
#include "testutils.h"

#include <QDir>
#include <QTest>

namespace {

// Every announcement as text: "Asahi>Mikasa add=1 auto=1"; "-" for an aspect that
// did not change.
class Announcements
{
public:
    // Records only what is announced after construction, so a test places it before or after its
    // setup calls to choose what counts.
    explicit Announcements(MAIs *ais)
    {
        // The connection goes with the listener, which may die before the registry.
        QObject::connect(ais, &MAIs::chasingConnectionChanged, &_context,
                         [this](MAIChasing *c, const bool *add, const bool *isAuto) {
                             // The pointers carry three states: null becomes "-", a pointer to
                             // false "0" and a pointer to true "1". They are read during the
                             // signal and not kept.
                             const auto flag = [](const bool *value) {
                                 return value ? QString::number(int(*value)) : QStringLiteral("-");
                             };
                             // The names are fetched while the signal is being delivered, so both
                             // ships must still be alive when a connection is announced as
                             // dropped. The four values go into one arg() call, which does not
                             // substitute inside text already inserted.
                             lines.append(QStringLiteral("%1>%2 add=%3 auto=%4")
                                              .arg(c->follower()->name(), c->leader()->name(),
                                                   flag(add), flag(isAuto)));
                         });
    }
    QStringList lines;

private:
    // Declared after the lines and therefore destroyed before them: the connection is cut while
    // the list the lambda appends to still exists.
    QObject _context;
};

// Isolates the timing: the registry decides when a run is due, and the override replaces the
// steering with a counter.
class CountingAIs : public MAIs
{
public:
    using MAIs::MAIs;
    void runAll() override { ++runs; }
    int runs = 0;
};

// Keeps the registry's own order, which the tests compare too. An AI of another kind shows up as
// "?" instead of being skipped, so it cannot go unnoticed.
QStringList pairs(const MAIs &ais)
{
    QStringList list;
    for (MAI *ai : ais.ais()) {
        auto *chasing = dynamic_cast<MAIChasing *>(ai);
        list.append(chasing
                        ? chasing->follower()->name() + QLatin1Char('>') + chasing->leader()->name()
                        : QStringLiteral("?"));
    }
    return list;
}

// The body is inserted as it stands. A row that compares complete lines brings its own indentation
// and line ends; an empty body leaves a root element without children.
QByteArray aiFile(const QByteArray &body)
{
    return "<?xml version='1.0' encoding='UTF-8'?>\n<AIs>\n" + body + "</AIs>\n";
}

// The XML bodies and the expected texts spell these names out literally, so a changed name has to
// be changed there as well.
const QString asahi = QStringLiteral("Asahi");
const QString mikasa = QStringLiteral("Mikasa");
const QString fuji = QStringLiteral("Fuji");
const QString shikishima = QStringLiteral("Shikishima");

} // namespace

// Every test creates its own environment and battle, so no row sees ships, files or log lines of
// another. A slot ending in _data supplies the rows for the slot of the same name.
class TestMAIs : public QObject
{
    Q_OBJECT

private:
    // Four battleships in line ahead, north-bound.
    void placeSquadron(aitest::Fixture &battle)
    {
        // The order is the order in the line: Mikasa leads at offset 0, followed by Asahi at
        // -0.25, Fuji at -0.5 and Shikishima at -0.75.
        const QStringList names = {mikasa, asahi, fuji, shikishima};
        for (int i = 0; i < names.size(); ++i)
            battle.place(names[i], battle.offset(aitest::origin, 0.0, -0.25 * i), 0.0, 10.0);
    }

private slots:
    void loadsConnections_data();
    void loadsConnections();
    void loadFailuresNameTheFile_data();
    void loadFailuresNameTheFile();
    void noFileNameLoadsNothing();
    void loadingKeepsTheModifiedFlag_data();
    void loadingKeepsTheModifiedFlag();
    void savesAnEmptyRoot();
    void saveRoundTrip();
    void saveWithoutNameWritesNothing();
    void unwritableFileThrows();
    void runsEveryTwelveSeconds_data();
    void runsEveryTwelveSeconds();
    void editRegistryNeverSteers();
    void newLeaderReplacesTheOldConnection();
    void removedObjects_data();
    void removedObjects();
    void controlModes();
    void removeAndDestroyAnnounce();
};

void TestMAIs::loadsConnections_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("connections");
    QTest::addColumn<QStringList>("log"); // %1 = the file

    QTest::newRow("two") << QByteArray(R"(  <AI Type="chasing" Pursuier="Asahi" Evader="Mikasa"/>
  <AI Type="chasing" Pursuier="Fuji" Evader="Asahi"/>
)") << QStringList{"Asahi>Mikasa", "Fuji>Asahi"}
                         << QStringList{};
    // A ship that is not in the battle costs only its own connection: the element after it is
    // still loaded, and the log gets the cause followed by the consequence.
    QTest::newRow("unknown evader")
        << QByteArray(R"(  <AI Type="chasing" Pursuier="Asahi" Evader="Mikasa"/>
  <AI Type="chasing" Pursuier="Fuji" Evader="Yashima"/>
  <AI Type="chasing" Pursuier="Shikishima" Evader="Fuji"/>
)") << QStringList{"Asahi>Mikasa", "Shikishima>Fuji"}
        << QStringList{"Evader does not exist:'Yashima'", "Connection not added"};
    QTest::newRow("unknown pursuer")
        << QByteArray(R"(  <AI Type="chasing" Pursuier="Hatsuse" Evader="Mikasa"/>
  <AI Type="chasing" Pursuier="Fuji" Evader="Asahi"/>
)") << QStringList{"Fuji>Asahi"}
        << QStringList{"Pursuier does not exist:'Hatsuse'", "Connection not added"};
    // The quoted element lists its attributes alphabetically, Evader before Type, although the
    // file has them the other way round.
    QTest::newRow("pursuer attribute missing")
        << QByteArray(R"(  <AI Type="chasing" Evader="Mikasa"/>
)") << QStringList{}
        << QStringList{"Attribute 'Pursuier' does not exist in element '<AI Evader=\"Mikasa\" "
                       "Type=\"chasing\"/>'",
                       "Connection not added"};
    // An unknown tag is merely logged for debugging and loading goes on, unlike an unknown AI
    // type, which aborts the load.
    QTest::newRow("comment") << QByteArray(R"(  <Comment>line ahead</Comment>
  <AI Type="chasing" Pursuier="Asahi" Evader="Mikasa"/>
)") << QStringList{"Asahi>Mikasa"}
                             << QStringList{"Debug: Unsupported tag 'Comment' in file '%1'"};
    // A ship follows one leader at a time, so the later element replaces the earlier one, without
    // a log line.
    QTest::newRow("second leader wins")
        << QByteArray(R"(  <AI Type="chasing" Pursuier="Asahi" Evader="Mikasa"/>
  <AI Type="chasing" Pursuier="Asahi" Evader="Fuji"/>
)") << QStringList{"Asahi>Fuji"}
        << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{} << QStringList{};
}

void TestMAIs::loadsConnections()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, connections);
    QFETCH(QStringList, log);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    placeSquadron(battle);
    const QString file = env.write(QStringLiteral("data/drill/ai.xml"), aiFile(body));
    battle->header()->setAIFileName(file);

    // Declared after the battle so that it is destroyed first; its destructor still marks the
    // battle as modified.
    MAIs ais(battle.get(), nullptr, QStringLiteral("ais"));
    ais.init();
    QCOMPARE(pairs(ais), connections);
    // Most expected lines have no placeholder. replace() leaves those untouched, whereas arg()
    // would issue a warning for them.
    for (QString &line : log)
        line.replace(QStringLiteral("%1"), file);
    // Joined into one string, the comparison covers number, order and wording of the lines at
    // once, and a failure shows the log as a whole.
    QCOMPARE(env.environment.lines.join(QLatin1Char('|')), log.join(QLatin1Char('|')));
    for (MAI *ai : ais.ais())
        QCOMPARE(ai->controlMode(), MAI::Automatic);
    // Loading is not a run: the twelve seconds to the first one count from the start of the
    // battle.
    QCOMPARE(ais.lastRun(), aitest::start);
}

void TestMAIs::loadFailuresNameTheFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // %1 = the file
    QTest::addColumn<QStringList>("heard");

    // Stands in front of the faulty element, so a connection already exists when the error occurs
    // and has to be taken back.
    const QByteArray good = R"(<AI Type="chasing" Pursuier="Asahi" Evader="Mikasa"/>)";
    // The connection read before the error goes again.
    const QStringList madeAndDropped = {"Asahi>Mikasa add=1 auto=1", "Asahi>Mikasa add=0 auto=-"};
    QTest::newRow("other type") << aiFile(good + R"(<AI Type="formation" Pursuier="Fuji"/>)")
                                << "Unsupported AI type 'formation'\nError processing file '%1'"
                                << madeAndDropped;
    QTest::newRow("no type") << aiFile(good + R"(<AI Pursuier="Fuji" Evader="Asahi"/>)")
                             << "Attribute 'Type' does not exist in element '<AI Evader=\"Asahi\" "
                                "Pursuier=\"Fuji\"/>'\nError processing file '%1'"
                             << madeAndDropped;
    // The root's name is checked before its children are read. The valid connection inside is
    // therefore never made, and nothing is heard.
    QTest::newRow("root") << QByteArray("<Ships>" + good + "</Ships>")
                          << "File '%1' is not 'AIs' file but 'Ships'\nError processing file '%1'"
                          << QStringList{};
    // Empty content tells the test not to create the file at all.
    QTest::newRow("missing file") << QByteArray()
                                  << "File does not exists\nError processing file '%1'"
                                  << QStringList{};
}

void TestMAIs::loadFailuresNameTheFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QStringList, heard);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    placeSquadron(battle);
    const QString file = env.path(QStringLiteral("data/drill/ai.xml"));
    if (!content.isEmpty())
        env.write(QStringLiteral("data/drill/ai.xml"), content);
    battle->header()->setAIFileName(file);
    // Cleared after placing the ships and naming the file, so that a flag set at the end can only
    // come from the failed load.
    battle->setModified(false);

    MAIs ais(battle.get());
    // Attached before init(), because the connections made and dropped during the load are part of
    // what is checked.
    Announcements announced(&ais);
    try {
        ais.init();
        QFAIL("the file loaded");
    } catch (const MException &e) {
        // The message has two parts: the cause, and on a second line the file it occurred in.
        QCOMPARE(e.message(), message.arg(file));
    }
    // A failed load leaves nothing of the file behind.
    QVERIFY(ais.ais().empty());
    QCOMPARE(announced.lines, heard);
    QVERIFY(!battle->isModified());
}

void TestMAIs::noFileNameLoadsNothing()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    placeSquadron(battle);
    MAIs ais(battle.get());
    ais.init();
    QVERIFY(ais.ais().empty());
    QCOMPARE(env.environment.lines, QStringList());
    // Saving still works once the registry is set up.
    const QString file = env.path(QStringLiteral("save/ai.xml"));
    // The folder has to be there first, since saving does not create one; unwritableFileThrows
    // relies on the same behaviour.
    QDir().mkpath(env.path(QStringLiteral("save")));
    emit battle->saveAI(file);
    QVERIFY(QFile::exists(file));
}

void TestMAIs::loadingKeepsTheModifiedFlag_data()
{
    QTest::addColumn<bool>("modified");
    QTest::newRow("unmodified") << false;
    QTest::newRow("modified") << true;
}

void TestMAIs::loadingKeepsTheModifiedFlag()
{
    QFETCH(bool, modified);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    placeSquadron(battle);
    battle->header()->setAIFileName(
        env.write(QStringLiteral("data/drill/ai.xml"),
                  aiFile(R"(<AI Type="chasing" Pursuier="Asahi" Evader="Mikasa"/>)")));
    // Both values are needed: false reveals a load that sets the flag, true one that clears it
    // instead of restoring it.
    battle->setModified(modified);
    MAIs ais(battle.get());
    ais.init();
    QCOMPARE(ais.ais().size(), std::size_t(1));
    QCOMPARE(battle->isModified(), modified);
    // A connection made afterwards is a change to save.
    battle->setModified(false);
    ais.addChasing(battle->ships()->findShip(fuji), battle->ships()->findShip(asahi));
    QVERIFY(battle->isModified());
}

void TestMAIs::savesAnEmptyRoot()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    MAIs ais(battle.get());
    ais.init();
    const QString file = env.path(QStringLiteral("ai.xml"));
    ais.slotSaveAI(file);
    QCOMPARE(testutils::readFile(file),
             QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<AIs/>\n"));
}

void TestMAIs::saveRoundTrip()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    placeSquadron(battle);
    MShips *ships = battle->ships();
    const QString file = env.path(QStringLiteral("ai.xml"));
    QByteArray saved;
    {
        // The inner block ends this registry before the next one is created, so only one at a time
        // answers the battle's signals.
        MAIs ais(battle.get());
        ais.init();
        // Added in an order that is neither alphabetical nor that of the line, which shows that
        // the file keeps the order of adding.
        ais.addChasing(ships->findShip(shikishima), ships->findShip(fuji));
        ais.addChasing(ships->findShip(asahi), ships->findShip(mikasa));
        ais.setControlMode(MAI::Manual, ships->findShip(asahi)); // not saved
        emit battle->saveAI(file);
        saved = testutils::readFile(file);
        QCOMPARE(saved,
                 QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n"
                            "<AIs>\n"
                            "  <AI Evader=\"Fuji\" Pursuier=\"Shikishima\" Type=\"chasing\"/>\n"
                            "  <AI Evader=\"Mikasa\" Pursuier=\"Asahi\" Type=\"chasing\"/>\n"
                            "</AIs>\n"));
    }
    battle->header()->setAIFileName(file);
    MAIs again(battle.get());
    again.init();
    QCOMPARE(pairs(again), QStringList({"Shikishima>Fuji", "Asahi>Mikasa"}));
    // Asahi was under manual control when saved; the mode is not in the file, so the connection
    // comes back as automatic.
    for (MAI *ai : again.ais())
        QCOMPARE(ai->controlMode(), MAI::Automatic);
    const QString copy = env.path(QStringLiteral("copy.xml"));
    // Saving what was just loaded must give the same bytes, so nothing is lost or reordered on the
    // way through the file.
    again.slotSaveAI(copy);
    QCOMPARE(testutils::readFile(copy), saved);
}

void TestMAIs::saveWithoutNameWritesNothing()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    placeSquadron(battle);
    MAIs ais(battle.get());
    ais.init();
    ais.addChasing(battle->ships()->findShip(asahi), battle->ships()->findShip(mikasa));
    // The listing before and after the save reveals a stray file in the top folder of the
    // environment, whatever name it might have been given.
    const QStringList before =
        QDir(env.home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    emit battle->saveAI(QString());
    QCOMPARE(QDir(env.home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(env.environment.lines, QStringList());
}

void TestMAIs::unwritableFileThrows()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    MAIs ais(battle.get());
    const QString file = env.path(QStringLiteral("no/such/folder/ai.xml"));
    try {
        // Called directly and without init(), as writing the file needs only the registry itself.
        ais.slotSaveAI(file);
        QFAIL("saved into a missing folder");
    } catch (const MOutputException &e) {
        // Only the beginning with the file name is fixed; the rest of the message may vary.
        QVERIFY2(e.message().startsWith(QStringLiteral("Error writing to file '%1'").arg(file)),
                 qPrintable(e.message()));
    }
}

void TestMAIs::runsEveryTwelveSeconds_data()
{
    // Each value is an offset from the battle's start, not from the previous value. A run is due
    // once at least 12000 ms have passed since the last one, so 11999 gives none and 12000 gives
    // one.
    QTest::addColumn<QList<int>>("milliseconds"); // clock after the last run, in order
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("lastRun"); // ms after the start

    QTest::newRow("5 s") << QList<int>{5000} << 0 << 0;
    QTest::newRow("11 s") << QList<int>{11000} << 0 << 0;
    QTest::newRow("11.999 s") << QList<int>{11999} << 0 << 0;
    QTest::newRow("12 s") << QList<int>{12000} << 1 << 12000;
    QTest::newRow("5, 11, 12 s") << QList<int>{5000, 11000, 12000} << 1 << 12000;
    // The interval counts from the actual run, not from a fixed grid: after a run at 12500 the
    // clock at 20000 is only 7500 ms further. In the next row 24500 is exactly 12000 ms further
    // and runs again.
    QTest::newRow("12.5 then 20 s") << QList<int>{12500, 20000} << 1 << 12500;
    QTest::newRow("12.5 then 24.5 s") << QList<int>{12500, 24500} << 2 << 24500;
    // A negative interval is no reason to run, and the time of the last run stays at the start.
    QTest::newRow("clock set back") << QList<int>{-60000} << 0 << 0;
}

void TestMAIs::runsEveryTwelveSeconds()
{
    QFETCH(QList<int>, milliseconds);
    QFETCH(int, runs);
    QFETCH(int, lastRun);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    CountingAIs ais(battle.get());
    ais.init();
    for (int ms : milliseconds)
        battle->setCurrentTime(aitest::start.addMSecs(ms));
    QCOMPARE(ais.runs, runs);
    QCOMPARE(ais.lastRun(), aitest::start.addMSecs(lastRun));
}

void TestMAIs::editRegistryNeverSteers()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    placeSquadron(battle);
    MShips *ships = battle->ships();
    MAIsEdit ais(battle.get());
    ais.init();
    ais.addChasing(ships->findShip(asahi), ships->findShip(mikasa));
    // Far off the leader's track, where any steering would have to order something.
    ships->findShip(asahi)->setProgram(MProgramFactory::createAtWith(aitest::origin.x() + 0.1,
                                                                     aitest::origin.y(), 3.0, 5.0,
                                                                     battle.get()),
                                       aitest::start);
    // Five steps of exactly twelve seconds, so that each of them makes a run due.
    for (int s = 12; s <= 60; s += 12)
        battle->setCurrentTime(aitest::start.addSecs(s));
    // A direct call must give no orders either, not just the runs started by the clock.
    ais.runAll();
    QCOMPARE(battle->orders.size(), 0);
    // The time of the last run moves on to the fifth step even though no order was given.
    QCOMPARE(ais.lastRun(), aitest::start.addSecs(60));
}

void TestMAIs::newLeaderReplacesTheOldConnection()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    placeSquadron(battle);
    MShips *ships = battle->ships();
    MAIs ais(battle.get());
    ais.init();
    ais.addChasing(ships->findShip(fuji), ships->findShip(asahi));
    ais.addChasing(ships->findShip(asahi), ships->findShip(mikasa));
    // Attached after the two setup connections, so only the replacement is recorded.
    Announcements heard(&ais);
    // Fuji already follows Asahi, so this closes a ring of two ships. The registry accepts it:
    // only the follower's own old connection is dropped, and the one in which it leads stays.
    MAIChasing *added = ais.addChasing(ships->findShip(asahi), ships->findShip(fuji));
    // The old connection is announced as gone before the new one is announced as made, so a
    // listener never sees two leaders for one ship.
    QCOMPARE(heard.lines, QStringList({"Asahi>Mikasa add=0 auto=-", "Asahi>Fuji add=1 auto=1"}));
    QCOMPARE(pairs(ais), QStringList({"Fuji>Asahi", "Asahi>Fuji"}));
    QCOMPARE(ais.ais().back(), added);
    QCOMPARE(ais.chasingOf(ships->findShip(asahi)), added);
    // Looking up goes by follower; Mikasa was only ever a leader and has no connection of its own.
    QCOMPARE(ais.chasingOf(ships->findShip(mikasa)), nullptr);
}

void TestMAIs::removedObjects_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("gone"); // the ship that leaves the chart with it
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QStringList>("heard");

    QTest::newRow("leader") << mikasa << mikasa << QStringList{"Fuji>Asahi"}
                            << QStringList{"Asahi>Mikasa add=0 auto=-"};
    QTest::newRow("follower") << fuji << fuji << QStringList{"Asahi>Mikasa"}
                              << QStringList{"Fuji>Asahi add=0 auto=-"};
    // Asahi is follower in one connection and leader in the other, so both go, announced in the
    // order of the list.
    QTest::newRow("follower and leader")
        << asahi << asahi << QStringList{}
        << QStringList{"Asahi>Mikasa add=0 auto=-", "Fuji>Asahi add=0 auto=-"};
    QTest::newRow("unrelated") << shikishima << shikishima
                               << QStringList{"Asahi>Mikasa", "Fuji>Asahi"} << QStringList{};
    // A group going back to the database takes its ships off the chart.
    QTest::newRow("group of the leader")
        << QStringLiteral("Squadron") << mikasa << QStringList{"Fuji>Asahi"}
        << QStringList{"Asahi>Mikasa add=0 auto=-"};
}

void TestMAIs::removedObjects()
{
    QFETCH(QString, removed);
    QFETCH(QString, gone);
    QFETCH(QStringList, remaining);
    QFETCH(QStringList, heard);
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    battle->keepsDatabase = true; // removed from the scenario in Edit
    placeSquadron(battle);
    MShips *ships = battle->ships();
    auto *group = new MShipGroup(QStringLiteral("Squadron"));
    ships->insertChild(group);
    // Puts Mikasa below the group, so that removing the group by name takes the leader along
    // without naming it.
    group->insertChild(ships->findShip(mikasa));
    ships->reindex();

    MAIs ais(battle.get());
    ais.init();
    ais.addChasing(ships->findShip(asahi), ships->findShip(mikasa));
    ais.addChasing(ships->findShip(fuji), ships->findShip(asahi));
    // Collected before the removal, because findShip() does not return the removed ship
    // afterwards.
    const QList<BattleObject *> squadron = {ships->findShip(mikasa), ships->findShip(asahi),
                                            ships->findShip(fuji), ships->findShip(shikishima)};
    Announcements announced(&ais);
    MEventGroupRemove(removed, battle.get(), aitest::start).execute();
    QVERIFY(!ships->findShip(gone));
    QCOMPARE(pairs(ais), remaining);
    QCOMPARE(announced.lines, heard);
    // Asked by follower, the registry answers as its list does.
    for (const BattleObject *ship : squadron) {
        MAI *listed = nullptr;
        for (MAI *ai : ais.ais())
            if (ai->object() == ship)
                listed = ai;
        // For the removed ship and for one without a leader the list has no entry, and the lookup
        // must give null as well. The cast gives both sides the same type, which QCOMPARE needs.
        QCOMPARE(static_cast<MAI *>(ais.chasingOf(ship)), listed);
    }
}

void TestMAIs::controlModes()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    placeSquadron(battle);
    MShips *ships = battle->ships();
    MAIs ais(battle.get());
    ais.init();
    ais.addChasing(ships->findShip(asahi), ships->findShip(mikasa));
    ais.addChasing(ships->findShip(fuji), ships->findShip(asahi));
    Announcements heard(&ais);

    // A hand order to one ship takes only that ship's connection out of control.
    ais.setControlMode(MAI::Manual, ships->findShip(fuji));
    QCOMPARE(heard.lines, QStringList({"Fuji>Asahi add=- auto=0"}));
    QCOMPARE(ais.ais()[0]->controlMode(), MAI::Automatic);
    QCOMPARE(ais.ais()[1]->controlMode(), MAI::Manual);
    // Mikasa follows nobody, so the call finds no connection to change and the count of
    // announcements stays at one.
    ais.setControlMode(MAI::Manual, ships->findShip(mikasa)); // a leader only
    QCOMPARE(heard.lines.size(), 1);

    heard.lines.clear();
    // Both connections are announced although Asahi's was automatic already: setting all modes
    // does not leave out unchanged ones.
    ais.setAllControlModes(MAI::Automatic);
    QCOMPARE(heard.lines, QStringList({"Asahi>Mikasa add=- auto=1", "Fuji>Asahi add=- auto=1"}));
    for (MAI *ai : ais.ais())
        QCOMPARE(ai->controlMode(), MAI::Automatic);
}

void TestMAIs::removeAndDestroyAnnounce()
{
    testutils::IsolatedEnvironment env;
    aitest::Fixture battle;
    placeSquadron(battle);
    MShips *ships = battle->ships();
    // Held by pointer so that the test can destroy the registry at a chosen point and still
    // examine the battle and the recorded lines.
    auto ais = std::make_unique<MAIs>(battle.get());
    ais->init();
    MAIChasing *first = ais->addChasing(ships->findShip(asahi), ships->findShip(mikasa));
    ais->addChasing(ships->findShip(fuji), ships->findShip(asahi));
    Announcements heard(ais.get());
    ais->removeAI(first);
    QCOMPARE(pairs(*ais), QStringList({"Fuji>Asahi"}));
    QCOMPARE(heard.lines, QStringList({"Asahi>Mikasa add=0 auto=-"}));
    // Cleared after removeAI(), so the flag checked at the end can only have been set by the
    // destructor.
    battle->setModified(false);
    // Destroying the registry drops the remaining connection with the same announcement as an
    // explicit removal; the first one is not announced again.
    ais.reset();
    QCOMPARE(heard.lines, QStringList({"Asahi>Mikasa add=0 auto=-", "Fuji>Asahi add=0 auto=-"}));
    QVERIFY(battle->isModified());
}

QTEST_GUILESS_MAIN(TestMAIs)
#include "tst_mais.moc"

/*
 * Runs a small scenario on disk through loading, playing, editing and saving, and checks both the
 * objects and the files that result. Each test writes the scenario into its own isolated
 * environment, constructs a battle from the header's path and a start time, and where it goes
 * further registers that battle as the current one before calling load(). Construction reads the
 * header, ships and chart; load() then processes the record up to the start time. The saving tests
 * read the written files back or load them again, and the last ones force single writes to fail to
 * see which set of files survives.
 */
#include "mernav/ai/mais.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleedit.h"
#include "mernav/model/battlegame.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/moutputfile.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include "testutils.h"

#include <QTest>

#include <cmath>

namespace {
// The paths are relative to the environment's folder. The scenario begins at 13:45, fifteen
// minutes before the start time the tests use, so loading has some record to process.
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
// The corners give half a degree of longitude and 20 minutes of latitude, read back in the first
// test as a rectangle of 0.5 by 20 / 60.
const QByteArray chart = R"(<Map><Geometry><BottomLeft X="E 129D 30M 0S" Y="N 34D 0M 0S"/>
  <TopRight X="E 130D 0M 0S" Y="N 34D 20M 0S"/></Geometry></Map>)";
const QByteArray shipsA =
    R"(<Ships Name="A"><Ship Name="Suvorov" VesselType="Battleship" Speed="18"/></Ships>)";
// Mikasa is in the ships database but in no event, so she shows what becomes of a ship the
// scenario does not use.
const QByteArray shipsB =
    R"(<Ships Name="B"><Ship Name="Mikasa" VesselType="Battleship" Speed="18"/></Ships>)";

// Two moments matter: at 13:45 Suvorov gets her state with course 45, and at 14:30 an order to
// turn by 90 degrees. A start between them leaves the first processed and the second pending.
const QByteArray events = R"(<?xml version='1.0' encoding='UTF-8'?>
<Events>
  <Date Y="1905" M="5" D="27" h="13" m="45">
    <Object Name="AllShips">
      <Event Flags="Player" Type="CreateGroup"><Ship Name="Suvorov"/></Event>
    </Object>
    <Object Name="Suvorov">
      <Event Flags="Player" Type="State"><State Side="Russia"><Program Type="turn_accelerate"
        X="E 129D 40M 0S" Y="N 34D 10M 0S" Course="45" Speed="9"/>
        <T0 Y="1905" M="5" D="27" h="13" m="45"/></State></Event>
    </Object>
  </Date>
  <Date Y="1905" M="5" D="27" h="14" m="30">
    <Object Name="Suvorov">
      <Event Flags="Player" Type="Program"><Program Type="turn_accelerate" TurnAngle="90"/></Event>
    </Object>
  </Date>
</Events>
)";

void writeScenario(const testutils::IsolatedEnvironment &env)
{
    env.write(QStringLiteral("data/drill/events.xml"), events);
    env.write(QStringLiteral("data/drill.xml"), header);
    env.write(QStringLiteral("data/drill/map.xml"), chart);
    env.write(QStringLiteral("common/a.xml"), shipsA);
    env.write(QStringLiteral("common/b.xml"), shipsB);
}

// Fifteen minutes after the scenario's beginning and thirty before the pending order. UTC keeps
// the comparisons independent of the machine's time zone.
const QDateTime start(QDate(1905, 5, 27), QTime(14, 0), Qt::UTC);

// The drill with an AI file, as the shipped scenarios have.
void writeScenarioWithAI(const testutils::IsolatedEnvironment &env)
{
    writeScenario(env);
    // QByteArray::replace() changes the array it is called on, so it works on a copy of the shared
    // constant. The drill.xml that writeScenario() has just written is overwritten.
    env.write(QStringLiteral("data/drill.xml"),
              QByteArray(header).replace("</Scenario>",
                                         "<AIFileName>data/drill/ai.xml</AIFileName></Scenario>"));
    env.write(QStringLiteral("data/drill/ai.xml"), "<AIs/>");
}

// Makes the writes the hook picks fail while it lives.
struct FailingWrite
{
    explicit FailingWrite(MOutputFile::FailureHook hook)
    {
        // The hook is a static setting of MOutputFile and so affects every writer. It returns true
        // for a file whose writing is to fail.
        MOutputFile::setFailureHook(std::move(hook));
    }
    // Clearing the hook here covers early returns from a failed check as well, so later tests can
    // write again.
    ~FailingWrite() { MOutputFile::setFailureHook({}); }
};

// Loads the scenario as a Game mode does, registry included. Throws what a load throws.
void loadGame(const QString &header)
{
    // The two values in braces are the header's path and the time at which the battle starts.
    BattleGame battle({header, start});
    MEnvironment::current().setBattle(&battle);
    battle.load();
    MAIs ais(&battle);
    ais.init();
    MEnvironment::current().setBattle(nullptr);
}
} // namespace

class TestBattle : public QObject
{
    Q_OBJECT

private slots:
    void constructionLoadsHeaderShipsAndChart();
    void failuresNameTheFile_data();
    void failuresNameTheFile();
    void gameLoadBringsTheRecordUpToTheStart();
    void saveAndSaveAs();
    void savingOutsideTheScenarioIsRefused();
    void editKeepsDatabaseAndSavesInitialState();
    void saveAsWritesOnlyWhereConfirmed_data();
    void saveAsWritesOnlyWhereConfirmed();
    void interruptedSaveKeepsACompleteSet_data();
    void interruptedSaveKeepsACompleteSet();
};

void TestBattle::constructionLoadsHeaderShipsAndChart()
{
    testutils::IsolatedEnvironment env;
    writeScenario(env);
    // No battle is registered and load() is not called, so all that is checked here is the work of
    // the constructor.
    const Battle battle({env.path(QStringLiteral("data/drill.xml")), start});
    QCOMPARE(battle.objectName(), QStringLiteral("battle"));
    QCOMPARE(battle.header()->name(), QStringLiteral("Drill"));
    // The clock takes the time passed in, 14:00, not the header's 13:45.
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
    // A ship that is still in the unused database is found through the ships object too; after a
    // Game load the same search for Mikasa returns null.
    QVERIFY(battle.ships()->find(QStringLiteral("Mikasa")));
    // The whole list is compared, so the order and the absence of further steps count as well. The
    // messages for parsing and processing events appear only with load().
    QCOMPARE(env.environment.progress, QStringList({QStringLiteral("10 Loading ships..."),
                                                    QStringLiteral("15 Loading seamap..."),
                                                    QStringLiteral("20 Loading events...")}));
}

void TestBattle::failuresNameTheFile_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("expected"); // %1 = the missing file's path
    // The row texts differ in form: for the chart and the header the path stands in a second line,
    // for a ships file within the message itself.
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
    // The scenario is written complete and then loses one file, so the failure can have no other
    // cause.
    QFile::remove(env.path(removed));
    try {
        Battle battle({env.path(QStringLiteral("data/drill.xml")), start});
        QFAIL("loaded without a file");
    } catch (const MException &e) {
        // The full text is compared, which proves that the path named is that of the missing file
        // and not of the header that refers to it.
        QCOMPARE(e.message(), expected.arg(env.path(removed)));
    }
}

void TestBattle::gameLoadBringsTheRecordUpToTheStart()
{
    testutils::IsolatedEnvironment env;
    writeScenario(env);
    BattleGame battle({env.path(QStringLiteral("data/drill.xml")), start});
    MEnvironment::current().setBattle(&battle);
    battle.load();
    QCOMPARE(battle.ships()->unusedShips(), nullptr); // the database is gone
    // Suvorov is named in the record, so she has moved out of the database into the battle; Mikasa
    // is not and has gone with it.
    auto *suvorov = battle.ships()->findShip(QStringLiteral("Suvorov"));
    QVERIFY(suvorov);
    QCOMPARE(battle.ships()->find(QStringLiteral("Mikasa")), nullptr);
    QCOMPARE(suvorov->side(), 1);
    // The record gives the course in degrees and the state holds radians, hence the factor pi /
    // 180.
    QFUZZY(suvorov->state(start).course, 45.0 * 3.1415926535 / 180.0, 1e-9);
    QCOMPARE(battle.events()->size(), std::size_t(1)); // the 14:30 order is still to come
    // Processing the 13:45 events while loading must not count as a change by the player.
    QVERIFY(!battle.isModified());
    QVERIFY(env.environment.progress.contains(QStringLiteral("30 Parsing events...")));
    QVERIFY(env.environment.progress.contains(QStringLiteral("60 Processing events...")));
}

void TestBattle::saveAndSaveAs()
{
    testutils::IsolatedEnvironment env;
    writeScenario(env);
    BattleGame battle({env.path(QStringLiteral("data/drill.xml")), start});
    MEnvironment::current().setBattle(&battle);
    battle.load();
    // A marker that no path can equal, so that a signal that was not sent shows up in the
    // comparison.
    QString aiSaved = QStringLiteral("<none>");
    // The battle does not write the AI file here; it announces the path through this signal, and
    // the lambda only records it.
    QObject::connect(&battle, &Battle::saveAI, [&](const QString &file) { aiSaved = file; });
    for (int i = 0; i < 5; ++i)
        battle.tick();
    const QDateTime now = battle.currentTime();

    // The name is relative and has no suffix. It becomes save/copy.xml below the environment's
    // folder, with the other files in a folder named after it.
    battle.saveAs(QStringLiteral("save/copy"), Battle::Overwrite::Refuse);
    QCOMPARE(battle.header()->fileName(), env.path(QStringLiteral("save/copy.xml")));
    for (const char *file : {"save/copy.xml", "save/copy/map.xml", "save/copy/events.xml"})
        QVERIFY2(QFile::exists(env.path(QString::fromLatin1(file))), file);
    QCOMPARE(aiSaved, env.path(QStringLiteral("save/copy/ai.xml")));
    // Saving stamps the header with the battle's time, which is later than the start because of
    // the ticks.
    QCOMPARE(battle.header()->endDate(), now);
    const QString text =
        QString::fromUtf8(testutils::readFile(env.path(QStringLiteral("save/copy/events.xml"))));
    // What happened, then the pending order.
    QVERIFY(text.indexOf(QStringLiteral("Type=\"State\"")) <
            text.indexOf(QStringLiteral("Type=\"Program\"")));

    // The saved battle loads again and continues from where it was saved.
    BattleGame again({env.path(QStringLiteral("save/copy.xml")), now});
    MEnvironment::current().setBattle(&again);
    again.load();
    const QDateTime later = QDateTime(QDate(1905, 5, 27), QTime(15, 0), Qt::UTC);
    auto *original = battle.ships()->findShip(QStringLiteral("Suvorov"));
    auto *copy = again.ships()->findShip(QStringLiteral("Suvorov"));
    // The current battle is switched before each query, so that each ship is asked for her state
    // while her own battle is registered.
    MEnvironment::current().setBattle(&battle);
    const MKinematicData a = original->state(now);
    MEnvironment::current().setBattle(&again);
    const MKinematicData b = copy->state(now);
    // The position has been through text in the file, so it is compared with a tolerance.
    QFUZZY(b.x, a.x, 1e-7);
    QFUZZY(b.y, a.y, 1e-7);
    QCOMPARE(again.events()->size(), std::size_t(1));
    // Running to 15:00 passes the 14:30 order. It turns by an angle relative to the course held,
    // so 45 becomes 45 + 90 = 135 degrees, proving that the order survived the save.
    again.events()->executeUntil(later);
    QFUZZY(copy->state(later).course, (45.0 + 90.0) * 3.1415926535 / 180.0, 1e-6);
    MEnvironment::current().setBattle(nullptr);
}

void TestBattle::savingOutsideTheScenarioIsRefused()
{
    testutils::IsolatedEnvironment env;
    writeScenario(env);
    // A second temporary folder, so the events file really lies outside the environment's tree.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("events.xml"));
    QFile::copy(env.path(QStringLiteral("data/drill/events.xml")), outside);
    // The header now holds an absolute path to the events, while its other paths stay relative.
    env.write(QStringLiteral("data/drill.xml"),
              QByteArray(header).replace("data/drill/events.xml", outside.toUtf8()));
    BattleGame battle({env.path(QStringLiteral("data/drill.xml")), start});
    MEnvironment::current().setBattle(&battle);
    battle.load(); // reading from anywhere is fine
    const QByteArray before = testutils::readFile(outside);
    try {
        battle.save();
        QFAIL("wrote outside the scenario");
    } catch (const MOutputException &e) {
        // Only the start is compared, as the first line must name the file. The advice that
        // follows is checked for the words that point the user to the way out.
        QVERIFY2(
            e.message().startsWith(QStringLiteral("Error writing to file '%1'\n").arg(outside)),
            qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("Save as")));
    }
    QCOMPARE(testutils::readFile(outside), before);
    // Save as lays the scenario out anew, inside the save folder.
    battle.saveAs(env.path(QStringLiteral("save/moved.xml")), Battle::Overwrite::Refuse);
    QVERIFY(QFile::exists(env.path(QStringLiteral("save/moved/events.xml"))));
    MEnvironment::current().setBattle(nullptr);
}

void TestBattle::editKeepsDatabaseAndSavesInitialState()
{
    testutils::IsolatedEnvironment env;
    writeScenario(env);
    BattleEdit battle({env.path(QStringLiteral("data/drill.xml")), start});
    MEnvironment::current().setBattle(&battle);
    battle.load();
    // Unlike a Game load, an Edit load keeps the database, since ships can still be added from it.
    QVERIFY(battle.ships()->unusedShips());
    QVERIFY(battle.ships()->unusedShips()->find(QStringLiteral("Mikasa")));
    QVERIFY(battle.ships()->findShip(QStringLiteral("Suvorov")));
    battle.save();
    const QString text =
        QString::fromUtf8(testutils::readFile(env.path(QStringLiteral("data/drill/events.xml"))));
    // The initial state at the clock's time, then the order still to come.
    QCOMPARE(text.count(QStringLiteral("Type=\"Program\"")), 1);
    QVERIFY(text.indexOf(QStringLiteral("Type=\"State\"")) <
            text.indexOf(QStringLiteral("Type=\"Program\"")));
    // The save moves the scenario's beginning from 13:45 to the clock's 14:00, first in memory and
    // then, as the new reading below shows, in the file.
    QCOMPARE(battle.header()->beginDate(), start);
    const MScenarioHeader reread(env.path(QStringLiteral("data/drill.xml")));
    QCOMPARE(reread.beginDate(), start);
    MEnvironment::current().setBattle(nullptr);

    // Opened again, the turn is still due at 14:30 and Suvorov makes it.
    Battle film({env.path(QStringLiteral("data/drill.xml")), start});
    MEnvironment::current().setBattle(&film);
    film.load();
    QCOMPARE(int(film.events()->size()), 1);
    QCOMPARE(film.events()->list().begin()->second->date(), start.addSecs(30 * 60));
    QCOMPARE(film.events()->list().begin()->second->objectName(), QStringLiteral("Suvorov"));
    // Ten minutes past the order, enough for the turn to show.
    film.events()->executeUntil(start.addSecs(40 * 60));
    const double course =
        film.ships()->findShip(QStringLiteral("Suvorov"))->state(start.addSecs(40 * 60)).course;
    // The turn is 90 degrees in all, but it takes time, so the test asks only for more than 30
    // degrees away from the old course of 45.
    QVERIFY2(std::abs(course - degreesToRadians(45.0)) > degreesToRadians(30.0),
             qPrintable(QString::number(radiansToDegrees(course))));
    MEnvironment::current().setBattle(nullptr);
}

void TestBattle::saveAsWritesOnlyWhereConfirmed_data()
{
    QTest::addColumn<QString>("target");   // given to saveAs, below the program folder
    QTest::addColumn<QString>("existing"); // a file there before the save, or empty
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("refusal"); // the error's second line; empty: saved
    const QString exists =
        QStringLiteral("The file exists. It is replaced only when you confirm the overwrite.");
    // Confirming the overwrite does not help here: a wrong suffix is refused whatever the user
    // agreed to.
    QTest::newRow("another suffix")
        << "save/notes.txt"
        << "save/notes.txt" << true << "A scenario is saved as a \".xml\" file, not as \".txt\".";
    QTest::newRow("no file name") << "save/.xml"
                                  << "" << true << "A scenario needs a file name before \".xml\".";
    QTest::newRow("existing header") << "save/copy.xml"
                                     << "save/copy.xml" << false << exists;
    // The target header does not exist in this row, yet the save is refused because a file of the
    // set it would write does.
    QTest::newRow("existing chart") << "save/copy.xml"
                                    << "save/copy/map.xml" << false << exists;
    QTest::newRow("existing events") << "save/copy"
                                     << "save/copy/events.xml" << false << exists;
    // The suffix is recognised in capitals too, and the set's folder is still save/copy.
    QTest::newRow("existing AI file") << "save/copy.XML"
                                      << "save/copy/ai.xml" << false << exists;
    QTest::newRow("confirmed") << "save/copy.xml"
                               << "save/copy/events.xml" << true << "";
    QTest::newRow("new name") << "save/copy"
                              << "" << false << "";
}

void TestBattle::saveAsWritesOnlyWhereConfirmed()
{
    QFETCH(QString, target);
    QFETCH(QString, existing);
    QFETCH(bool, confirmed);
    QFETCH(QString, refusal);
    testutils::IsolatedEnvironment env;
    writeScenario(env);
    // Someone else's files beside the target: none of them may change unless confirmed.
    const QByteArray foreign("not a scenario");
    // The file in save/notes is present in every row. It is where the events would go if the
    // suffix of notes.txt were simply dropped.
    for (const QString &file : {QStringLiteral("save/notes/events.xml"), existing})
        if (!file.isEmpty())
            env.write(file, foreign);
    BattleGame battle({env.path(QStringLiteral("data/drill.xml")), start});
    MEnvironment::current().setBattle(&battle);
    battle.load();
    // A local path that hides the header constant above; it is kept to show later that a refused
    // save leaves the battle's file name alone.
    const QString header = battle.header()->fileName();
    const Battle::Overwrite overwrite =
        confirmed ? Battle::Overwrite::Confirmed : Battle::Overwrite::Refuse;

    if (refusal.isEmpty()) {
        battle.saveAs(env.path(target), overwrite);
        QCOMPARE(battle.header()->fileName(), env.path(QStringLiteral("save/copy.xml")));
        // For the confirmed row this proves that the foreign events file was replaced, not kept.
        for (const char *file : {"save/copy/map.xml", "save/copy/events.xml", "save/copy/ai.xml"})
            QVERIFY2(testutils::readFile(env.path(QString::fromLatin1(file))) != foreign, file);
        // Loading the result proves that the files fit together and not merely that they exist.
        loadGame(battle.header()->fileName());
    } else {
        // A name without a suffix is completed with .xml before it is reported, so save/copy
        // appears in a message as save/copy.xml.
        const QString resolved = QFileInfo(env.path(target)).suffix().isEmpty()
                                     ? env.path(target) + ".xml"
                                     : env.path(target);
        // Refusals over an existing file name that file, such as save/copy/map.xml, so the user
        // knows what is in the way. The other refusals are about the target's name and so give the
        // target.
        const QString named =
            existing.isEmpty() || !refusal.startsWith("The file") ? resolved : env.path(existing);
        try {
            battle.saveAs(env.path(target), overwrite);
            QFAIL("saved");
        } catch (const MOutputException &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Error writing to file '%1'\n%2").arg(named, refusal));
        }
        QCOMPARE(battle.header()->fileName(), header);
        if (!existing.isEmpty())
            QCOMPARE(testutils::readFile(env.path(existing)), foreign);
        // A refused save creates no header; the only row where the file may exist is the one that
        // put it there beforehand.
        QVERIFY(!QFile::exists(env.path(QStringLiteral("save/copy.xml"))) ||
                existing == QLatin1String("save/copy.xml"));
    }
    QCOMPARE(testutils::readFile(env.path(QStringLiteral("save/notes/events.xml"))), foreign);
    MEnvironment::current().setBattle(nullptr);
}

void TestBattle::interruptedSaveKeepsACompleteSet_data()
{
    QTest::addColumn<int>("order"); // the failing file's place in the writing
    // The number is an index into the list built by setOf, which follows the order in which a save
    // writes its files.
    QTest::newRow("chart") << 0;
    QTest::newRow("events") << 1;
    QTest::newRow("AI file") << 2;
    QTest::newRow("header") << 3; // last
}

void TestBattle::interruptedSaveKeepsACompleteSet()
{
    QFETCH(int, order);
    testutils::IsolatedEnvironment env;
    writeScenarioWithAI(env);
    BattleGame battle({env.path(QStringLiteral("data/drill.xml")), start});
    MEnvironment::current().setBattle(&battle);
    battle.load();
    MAIs ais(&battle);
    ais.init();
    for (int i = 0; i < 5; ++i)
        battle.tick();
    // This save succeeds and gives a complete set to compare with.
    battle.save();
    // The order of this list matters: chart, events, AI file, header. Both the row numbers and the
    // loops that start at the failing file depend on it.
    const auto setOf = [&](const QString &header, const QString &folder) {
        return QStringList{folder + "/map.xml", folder + "/events.xml", folder + "/ai.xml", header};
    };
    const QStringList files =
        setOf(env.path(QStringLiteral("data/drill.xml")), env.path(QStringLiteral("data/drill")));
    QList<QByteArray> before;
    for (const QString &file : files)
        before.append(testutils::readFile(file));
    for (int i = 0; i < 20; ++i) // a later save has more to write
        battle.tick();

    // Save fails at `failing`: the header on disk still names the set it named.
    QString target = files.at(order);
    // The hook holds a reference to target, so assigning another path later redirects the failure
    // without a new hook. Target is declared first and therefore outlives it.
    const FailingWrite failure([&target](const QString &file) { return file == target; });
    try {
        battle.save();
        QFAIL("saved");
    } catch (const MOutputException &e) {
        QCOMPARE(e.message(), QStringLiteral("Error writing to file '%1'").arg(target));
    }
    // Files before the failing one may already be new, so only those from it onwards must be
    // unchanged. If the AI file fails, for example, the chart and events may differ but the AI
    // file and header may not.
    for (int i = order; i < files.size(); ++i)
        QVERIFY2(testutils::readFile(files.at(i)) == before.at(i), qPrintable(files.at(i)));
    // A mixture of newer and older files must still load, since the header on disk refers to all
    // of them.
    loadGame(files.last());

    // Save as fails there too: no header names the new, incomplete set.
    const QStringList copy =
        setOf(env.path(QStringLiteral("save/copy.xml")), env.path(QStringLiteral("save/copy")));
    target = copy.at(order);
    try {
        battle.saveAs(copy.last(), Battle::Overwrite::Refuse);
        QFAIL("saved as");
    } catch (const MOutputException &e) {
        QCOMPARE(e.message(), QStringLiteral("Error writing to file '%1'").arg(target));
    }
    // The header is written last, so a failure anywhere in the set, its own included, leaves none
    // behind.
    QVERIFY(!QFile::exists(copy.last()));
    // After the failure the battle still belongs to its old file, so the next plain save goes
    // there and not to the incomplete copy.
    QCOMPARE(battle.header()->fileName(), files.last());
    for (int i = order; i < files.size(); ++i)
        QVERIFY2(testutils::readFile(files.at(i)) == before.at(i), qPrintable(files.at(i)));
    MEnvironment::current().setBattle(nullptr);
}

// No widgets are used here, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestBattle)
#include "tst_battle.moc"

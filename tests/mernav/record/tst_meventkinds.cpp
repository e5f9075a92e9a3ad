/*
 * Runs the kinds of battle event through reading from XML, execution, writing back and the text of
 * the game record, and checks what they leave in the battle. A scene is built from a squadron
 * file, an event is made by its constructor or from an XML element, and the outcome is compared as
 * text: the ship tree, the change flags, the log lines or the written element. Which scene is used
 * matters, because the same event can act differently in the Edit battle, in a record being loaded
 * and in a running battle. Errors are compared by their full message, so rewording a message in
 * the library breaks rows here.
 */
#include "mernav/model/battle.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mship.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/record/meventclear.h"
#include "mernav/record/meventcollision.h"
#include "mernav/record/meventfactory.h"
#include "mernav/record/meventgroup.h"
#include "mernav/record/meventprogram.h"
#include "mernav/record/mevents.h"
#include "mernav/record/meventseamap.h"
#include "mernav/record/meventside.h"
#include "mernav/record/meventstate.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTest>

#include <functional>

namespace {
// UTC keeps the minutes counted from this moment independent of the time zone of the machine.
// Ships get their first program at noon, so it is also the earliest date at which an order to them
// is accepted.
const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);
// Spans 120 to 130 by 30 to 40, so the ships placed at 125, 35 stand in its middle.
const QRectF chart(120.0, 30.0, 10.0, 10.0);

using Maker = std::function<std::unique_ptr<MEvent>(Battle *)>;

// A battle with the squadron file loaded: "First Division" (Alpha, Bravo, both
// under way) placed at the top level, Charlie still in the database group. Placed
// scenes drop the database group, as a running battle has.
// Placed: the ships database is gone, as in a loaded game or film. Not placed: the
// Edit battle, whose database stays.
struct Scene
{
    // The two flags give three battles. Scene() is an Edit battle with its database, Scene(false,
    // false) has the database but is not an Edit battle, and Scene(true) has neither, since placed
    // overrides edit.
    explicit Scene(bool placed = false, bool edit = true) : battle{chart, noon, edit && !placed}
    {
        // The battle owns the tree; the member is a shortcut to it and is valid as long as the
        // battle member lives.
        ships = battle->ships();
        ships->loadShipsFile(testutils::fixture(QStringLiteral("ships/squadron.xml")));
        // Inserting a group that already stands in the database moves it, with its members:
        // afterwards the database holds Test Squadron with Charlie alone, as loadingTree spells
        // out.
        ships->insertChild(ships->find(QStringLiteral("First Division")));
        // Both ships start at the same point with a program dated noon. Tests that give orders
        // rely on that date: an order for 11:59 is refused, one for 12:10 is taken.
        for (const char *name : {"Alpha", "Bravo"})
            ships->find(QLatin1String(name))
                ->setProgram(MProgramFactory::createAtWith(125.0, 35.0, 0.0, 10.0, battle.get()),
                             noon);
        // The name index has to match the tree before a test starts, because several tests compare
        // findShip() with find().
        if (placed)
            ships->dropUnusedShips();
        else
            ships->reindex();
        // Loading and placing have set change flags of their own. Cleared here, the flags that
        // kinds() reads afterwards come from the event alone.
        battle->info().changes = 0;
        // The fixture file's unknown tag is not what the tests look for.
        env.environment.lines.clear();
    }
    // Searches the tree by name for ships and groups alike, unlike findShip(), which asks the
    // index of placed ships.
    BattleObject *find(const char *name) const { return ships->find(QLatin1String(name)); }

    // Declared before the battle, so it is built first and destroyed last: whatever the battle
    // logs from its construction to its end has a place to go.
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle;
    // Set in the constructor body, because it comes from the finished battle.
    MShips *ships = nullptr;
};

// The tree as text: groups with their members in set order, sides in brackets.
QString tree(const BattleObject *object)
{
    // A group Van of side 2 holding Alpha gives "Van[2](Alpha[2])", so one string shows names,
    // nesting and sides together and a failed comparison prints the whole tree.
    QString text = object->name();
    // The value -1 is the neutral side and leaves no bracket. A ship that was reset to neutral
    // therefore reads the same as one that never had a side.
    if (object->side() != -1)
        text += QStringLiteral("[%1]").arg(object->side());
    // A ship ends the recursion here and gets no parentheses, which tells it from an empty group,
    // written as "Test Squadron()".
    if (!object->isGroup())
        return text;
    QStringList members;
    for (const BattleObject *child : object->collect(BattleObject::Children))
        members.append(tree(child));
    return text + QLatin1Char('(') + members.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The element refers into the document's tree, and that tree goes away with the document. The
// caller therefore passes the document in and must keep it as long as it uses the element.
QDomElement parse(const QString &xml, QDomDocument &document)
{
    QString error;
    int line = 0;
    int column = 0;
    // Broken XML here is a mistake in the test itself, so it aborts the run and does not count as
    // a failed comparison.
    if (!MDomUtils::setContent(document, xml.toUtf8(), &error, &line, &column))
        qFatal("bad test XML: %s", qPrintable(error));
    return document.documentElement();
}

QString text(const QDomElement &element)
{
    return MDomUtils::toString(element, -1);
}

// Sends expected XML through the same parser and writer as the event's element. The rows can then
// use single quotes and still be compared as exact text; numbers are not touched and must be given
// in the form the event writes.
QString normalised(const QString &xml)
{
    QDomDocument document;
    return text(parse(xml, document));
}

// A new document for each call, turned to text before it goes away, so an element written earlier
// can't leak into a later comparison.
QString elementOf(const MEvent &event)
{
    QDomDocument document;
    return text(event.toElement(document));
}

// An event as the file reader makes it: by type, with the flags of the element.
std::unique_ptr<MEvent> read(const QString &xml, const QString &objectName, Battle *battle)
{
    // Lives until the event is returned and no longer. Tests that write the event afterwards also
    // show that it does not depend on the document it was read from.
    QDomDocument document;
    const QDomElement element = parse(xml, document);
    // The date is noon for all events read this way, whatever the XML says. The object name is
    // that of the enclosing object; load() may replace it, as it does for AddToGroup, RemoveGroup
    // and RenameGroup.
    std::unique_ptr<MEvent> event =
        MEventFactory::create(element.attribute(QStringLiteral("Type")), objectName, noon);
    event->setFlags(MEvent::flagsFromText(element.attribute(QStringLiteral("Flags"))));
    event->load(element, battle);
    return event;
}

// Gives the message of the exception, or "<no error>" so that a call that wrongly succeeds shows
// up in the comparison as readable text. Exceptions of other types pass through and fail the test.
QString failure(const std::function<void()> &action)
{
    try {
        action();
    } catch (const MException &e) {
        return e.text();
    }
    return QStringLiteral("<no error>");
}

// What a call gives: its text, or the error it throws.
QString outcome(const std::function<QString()> &call)
{
    // The "<error> " prefix keeps a refusal apart from a result that happens to have the same
    // text, and lets the caller see by the prefix that nothing was written.
    try {
        return call();
    } catch (const MException &e) {
        return QStringLiteral("<error> ") + e.text();
    }
}

// Minutes since noon, by whole division: an event for Alpha 300 seconds after noon gives
// "Alpha@5", and one 59 seconds after noon would give "Alpha@0".
QString datedName(const MEvent &event)
{
    return QStringLiteral("%1@%2").arg(event.objectName()).arg(noon.secsTo(event.date()) / 60);
}

// The events still waiting in the battle's list, in the order of that list. Nothing is run or
// removed by looking.
QStringList pending(const Battle *battle)
{
    QStringList result;
    for (const auto &entry : battle->events()->list())
        result.append(datedName(*entry.second));
    return result;
}

// The tree of a scene that is not placed. Tests of failing events compare with it to show that
// nothing was moved before the error.
const QString loadingTree =
    QStringLiteral("AllShips(ShipsDb(Test Squadron(Charlie)),First Division(Alpha,Bravo))");
// The tree of a placed scene: the database group is gone, and Charlie with it.
const QString placedTree = QStringLiteral("AllShips(First Division(Alpha,Bravo))");
} // namespace

// Lets QVariant hold a Maker, which addColumn and QFETCH need for a column of this type. The macro
// specialises a template of Qt and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Maker)

class TestMEventKinds : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the tests by their names: a slot ending in _data fills the table for the slot
    // without that ending and is itself not run as a test. Renaming one of a pair without the
    // other leaves the test without its rows.
    void kinds_data();
    void kinds();
    void roundTrip_data();
    void roundTrip();
    void loadErrors_data();
    void loadErrors();
    void sideNames_data();
    void sideNames();
    void createGroupWritesItsStructure();
    void createGroupSideRange_data();
    void createGroupSideRange();
    void createGroupReadsNestedGroups();
    void createGroupErrors_data();
    void createGroupErrors();
    void failingEventIsLoggedAndDropped();
    void addToGroupErrors_data();
    void addToGroupErrors();
    void addToGroupAnnounces_data();
    void addToGroupAnnounces();
    void removeGroupTopLevel_data();
    void removeGroupTopLevel();
    void removalInARecordBeingLoadedUngroups();
    void removeGroupAnnouncesBeforeRemoving_data();
    void removeGroupAnnouncesBeforeRemoving();
    void renameToTakenName();
    void programExecutedKeepsHandedOverElement();
    void programEarlierThanCurrentStaysWithEvent();
    void programEarlierThanCurrentIsLogged();
    void clear_data();
    void clear();
    void collisionGoesToLog();
    void seaMap();
    void factoryRejectsUnknownType();
    void recordTextIsTheElementText_data();
    void recordTextIsTheElementText();
};

// Each row gives a way to make an event, so that the event is built inside the scene it will run
// in. The flags are compared as a whole: a flag too many fails as much as a missing one.
void TestMEventKinds::kinds_data()
{
    QTest::addColumn<bool>("placed");
    QTest::addColumn<Maker>("maker");
    QTest::addColumn<QString>("description");
    QTest::addColumn<quint32>("changes");
    QTest::addColumn<QString>("treeAfter");

    // Copied to quint32 so that the combined values have exactly the column's type; QFETCH checks
    // the type of the column.
    const quint32 groups = BattleInfo::Groups;
    const quint32 states = BattleInfo::States;
    const quint32 names = BattleInfo::Names;

    // A program changes neither groups, names nor sides, so the expected flags are zero and the
    // tree stays as it was.
    QTest::newRow("Program") << false << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventProgram>(
            MProgramFactory::createTurnAccelerate(battle, M_PI / 2, 12.0), QStringLiteral("Alpha"),
            noon.addSecs(600));
    }) << QStringLiteral("Set program for object 'Alpha'")
                             << 0u << loadingTree;
    // Members may come from different places. Alpha leaves First Division, Charlie leaves the
    // database, the emptied Test Squadron stays behind, and side 2 given to the group shows up on
    // both ships.
    QTest::newRow("CreateGroup of ships")
        << false << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
               MShips *ships = battle->ships();
               return std::make_unique<MEventGroupCreate>(
                   QStringLiteral("AllShips"), battle, QStringLiteral("Van"), 2,
                   BattleObjects{ships->find(QStringLiteral("Alpha")),
                                 ships->find(QStringLiteral("Charlie"))},
                   noon);
           })
        << QStringLiteral("Create group 'Van'") << (groups | names)
        << QStringLiteral("AllShips(ShipsDb(Test Squadron()),First Division(Bravo),"
                          "Van[2](Alpha[2],Charlie[2]))");
    // A lone Ship element makes no group at all: Charlie goes straight into the object the event
    // is for, First Division, and the description names the ship.
    QTest::newRow("CreateGroup of one ship")
        << false << Maker([](Battle *battle) {
               return read(
                   QStringLiteral(
                       "<Event Flags='Player' Type='CreateGroup'><Ship Name='Charlie'/></Event>"),
                   QStringLiteral("First Division"), battle);
           })
        << QStringLiteral("Create group 'Charlie'") << (groups | names)
        << QStringLiteral("AllShips(ShipsDb(Test Squadron()),First Division(Alpha,Bravo,Charlie))");
    // Moving a ship already placed sets the group flag without the name flag, because the set of
    // names stays the same.
    QTest::newRow("AddToGroup") << false << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventGroupAdd>(QStringLiteral("Alpha"), QStringLiteral("AllShips"),
                                                battle, noon);
    }) << QStringLiteral("Add object 'Alpha' to group 'AllShips'")
                                << groups
                                << QStringLiteral("AllShips(ShipsDb(Test Squadron(Charlie)),"
                                                  "First Division(Bravo),Alpha)");
    // In a running battle the group is dissolved: its ships go to the top level and its name
    // disappears, hence both flags.
    QTest::newRow("RemoveGroup of a group")
        << true << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
               return std::make_unique<MEventGroupRemove>(QStringLiteral("First Division"), battle,
                                                          noon);
           })
        << QStringLiteral("Remove object 'First Division' from its group") << (groups | names)
        << QStringLiteral("AllShips(Alpha,Bravo)");
    // The same event in an Edit battle puts the group back into the database whole, beside Test
    // Squadron. The name lives on, so the name flag is not set.
    QTest::newRow("RemoveGroup while loading")
        << false << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
               return std::make_unique<MEventGroupRemove>(QStringLiteral("First Division"), battle,
                                                          noon);
           })
        << QStringLiteral("Remove object 'First Division' from its group") << groups
        << QStringLiteral("AllShips(ShipsDb(Test Squadron(Charlie),First Division(Alpha,Bravo)))");
    // A placed ship can't be taken out of a running battle this way. The event does nothing, sets
    // no flag and raises no error.
    QTest::newRow("RemoveGroup of a ship")
        << true << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
               return std::make_unique<MEventGroupRemove>(QStringLiteral("Alpha"), battle, noon);
           })
        << QStringLiteral("Remove object 'Alpha' from its group") << 0u << placedTree;
    // Renaming leaves the structure alone and therefore sets the name flag without the group flag.
    QTest::newRow("RenameGroup") << true << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventGroupRename>(QStringLiteral("First Division"),
                                                   QStringLiteral("Van"), battle, noon);
    }) << QStringLiteral("Rename object 'First Division' to 'Van'")
                                 << names << QStringLiteral("AllShips(Van(Alpha,Bravo))");
    // Restores the state the ship already has. The flag is set all the same, so it tells that a
    // state was restored and not that something differs.
    QTest::newRow("State") << true << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
        // This document ends with the lambda, before the event is executed, so the event must not
        // need it any more by then.
        QDomDocument document;
        BattleObject *alpha = battle->ships()->find(QStringLiteral("Alpha"));
        return std::make_unique<MEventState>(QStringLiteral("Alpha"), alpha->stateToDom(document),
                                             noon);
    }) << QStringLiteral("Restore state for 'Alpha'")
                           << states << placedTree;
    // The side of a group is passed down to its members, as the brackets on Alpha and Bravo show.
    // The description takes the name of side 2 from the battle.
    QTest::newRow("Side") << true << Maker([](Battle *) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventSide>(QStringLiteral("First Division"), 2, noon);
    }) << QStringLiteral("Change side for 'First Division' to 'JAPAN'")
                          << states
                          << QStringLiteral("AllShips(First Division[2](Alpha[2],Bravo[2]))");
    QTest::newRow("Side read without name") << true << Maker([](Battle *battle) {
        // Alpha gets a side first, otherwise the return to neutral could not be seen: tree() shows
        // no bracket for -1, and a reset that did nothing would pass.
        battle->ships()->find(QStringLiteral("Alpha"))->setSide(1);
        return read(QStringLiteral("<Event Flags='Player' Type='Side'/>"), QStringLiteral("Alpha"),
                    battle);
    }) << QStringLiteral("Change side for 'Alpha' to 'Neutral'")
                                            << states << placedTree;
    // Execution alone changes nothing in the tree or the flags; the effect on waiting events is
    // tested in clear().
    QTest::newRow("Clear") << true << Maker([](Battle *) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventClear>(QStringLiteral("Alpha"), noon);
    })
                           << QStringLiteral(
                                  "Remove all events for 'Alpha' and childrens starting from '%1'")
                                  .arg(noon.toString())
                           << 0u << placedTree;
    QTest::newRow("SeaMap") << true << Maker([](Battle *) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventSeaMap>(noon, QRectF(121.0, 31.0, 5.0, 4.0));
    }) << QStringLiteral("Change map size")
                            << 0u << placedTree;
}

void TestMEventKinds::kinds()
{
    QFETCH(bool, placed);
    QFETCH(Maker, maker);
    QFETCH(QString, description);
    QFETCH(quint32, changes);
    QFETCH(QString, treeAfter);

    // The scene has just cleared its flags and log, so all that is found after execute() comes
    // from making and running this one event.
    Scene scene(placed);
    std::unique_ptr<MEvent> event = maker(scene.battle.get());
    QCOMPARE(event->description(), description);
    event->execute();
    QCOMPARE(scene.battle->info().changes, changes);
    QCOMPARE(tree(scene.ships), treeAfter);
    // No kind in the table may log anything on a normal run. Collision is not among them, as its
    // whole effect is a log line.
    QCOMPARE(scene.env.environment.lines, QStringList());
}

// The second column is the name the event is read under, the third the name it must have
// afterwards. They differ where the element names its own object: AddToGroup read under
// "Enclosing" ends up with "Alpha".
void TestMEventKinds::roundTrip_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("enclosingName");
    QTest::addColumn<QString>("objectName");

    const QString alpha = QStringLiteral("Alpha");
    // The numbers stand in the form in which the program writes them, 9.000000000000e+01 for 90,
    // because the comparison is by text and not by value.
    QTest::newRow("Program")
        << QStringLiteral("<Event Flags='Player' Type='Program'><Program Type='turn_accelerate' "
                          "TurnAngle='9.000000000000e+01' NewSpeed='1.200000000000e+01'/></Event>")
        << alpha << alpha;
    // Left and Van don't exist in the scene. That is no obstacle, since groups are checked when
    // the event runs and this test does not run it; Alpha and Bravo must exist, because ships are
    // looked up on reading.
    QTest::newRow("CreateGroup nested")
        << QStringLiteral("<Event Flags='Player' Type='CreateGroup' Side='RUSSIA'>"
                          "<Ships Name='Van'><Ships Name='Left'><Ship Name='Alpha'/></Ships>"
                          "<Ship Name='Bravo'/></Ships></Event>")
        << QStringLiteral("AllShips") << QStringLiteral("AllShips");
    QTest::newRow("CreateGroup ship")
        << QStringLiteral(
               "<Event Flags='SavedUser' Type='CreateGroup'><Ship Name='Alpha'/></Event>")
        << QStringLiteral("AllShips") << QStringLiteral("AllShips");
    QTest::newRow("AddToGroup")
        << QStringLiteral("<Event Flags='Player' Type='AddToGroup' Object='Alpha' Group='Van'/>")
        << QStringLiteral("Enclosing") << alpha;
    QTest::newRow("RemoveGroup") << QStringLiteral(
                                        "<Event Flags='Player' Type='RemoveGroup' Object='Van'/>")
                                 << QStringLiteral("Enclosing") << QStringLiteral("Van");
    QTest::newRow("RenameGroup")
        << QStringLiteral("<Event Flags='Player' Type='RenameGroup' OldName='Van' NewName='Rear'/>")
        << QStringLiteral("Enclosing") << QStringLiteral("Van");
    // The state comes back as it was read: TurnAngle='0' stays "0" and is not turned into the
    // exponent form that a program writes, so the content is carried along and not interpreted.
    QTest::newRow("State")
        << QStringLiteral(
               "<Event Flags='SavedUser' Type='State'><State Side='Russia'><Program "
               "Type='turn_accelerate' TurnAngle='0' X='125E00.000' Y='35N00.000'/><T0 Y='1905' "
               "M='5' D='27' h='12' m='0'/></State></Event>")
        << alpha << alpha;
    QTest::newRow("Side named") << QStringLiteral(
                                       "<Event Flags='Player' Type='Side' SideName='JAPAN'/>")
                                << alpha << alpha;
    // A missing SideName means neutral and must be missing again when written, not come back as an
    // empty attribute.
    QTest::newRow("Side neutral") << QStringLiteral("<Event Flags='Player' Type='Side'/>") << alpha
                                  << alpha;
    QTest::newRow("Clear") << QStringLiteral("<Event Flags='Player' Type='Clear'/>") << alpha
                           << alpha;
    QTest::newRow("Collision") << QStringLiteral(
                                      "<Event Flags='Player' Type='Collision' Second='Bravo'/>")
                               << alpha << alpha;
}

void TestMEventKinds::roundTrip()
{
    QFETCH(QString, xml);
    QFETCH(QString, enclosingName);
    QFETCH(QString, objectName);

    Scene scene;
    std::unique_ptr<MEvent> event = read(xml, enclosingName, scene.battle.get());
    QCOMPARE(event->objectName(), objectName);
    // Compared with the normalised source first. Without that step, a reader that loses an
    // attribute would still agree with itself on the second pass.
    const QString written = elementOf(*event);
    QCOMPARE(written, normalised(xml));
    // And once more through the reader, as a saved battle is read back.
    QCOMPARE(elementOf(*read(written, enclosingName, scene.battle.get())), written);
}

// Events whose element lacks a part they can't do without. The error must come while reading,
// before there is an event that could be put into a list.
void TestMEventKinds::loadErrors_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("error");

    // Builds the expected message with the faulty element quoted in it, using the library's own
    // elementText() so that the rows don't depend on how an element is shown.
    const auto missing = [](const QString &attribute, const QString &xml) {
        QDomDocument document;
        return QStringLiteral("Attribute '%1' does not exist in element '%2'")
            .arg(attribute, MDomUtils::elementText(parse(xml, document)));
    };
    QTest::newRow("Program without program")
        << QStringLiteral("<Event Flags='Player' Type='Program'><State/></Event>")
        << QStringLiteral("Element 'Program' does not exist");
    // A child of another name does not count as a structure. The message asks for 'Ships', though
    // a single Ship element is accepted as well.
    QTest::newRow("CreateGroup without structure")
        << QStringLiteral("<Event Flags='Player' Type='CreateGroup'><Group Name='Van'/></Event>")
        << QStringLiteral("Element 'Ships' does not exist");
    QTest::newRow("State without state") << QStringLiteral("<Event Flags='Player' Type='State'/>")
                                         << QStringLiteral("Element 'State' does not exist");
    const QString noGroup =
        QStringLiteral("<Event Flags='Player' Type='AddToGroup' Object='Alpha'/>");
    QTest::newRow("AddToGroup without group")
        << noGroup << missing(QStringLiteral("Group"), noGroup);
    const QString noObject =
        QStringLiteral("<Event Flags='Player' Type='AddToGroup' Group='Van'/>");
    QTest::newRow("AddToGroup without object")
        << noObject << missing(QStringLiteral("Object"), noObject);
    // The test reads this under the name Alpha. The enclosing name must not stand in for the
    // missing attribute, or the wrong object would be removed.
    const QString noRemoved = QStringLiteral("<Event Flags='Player' Type='RemoveGroup'/>");
    QTest::newRow("RemoveGroup without object")
        << noRemoved << missing(QStringLiteral("Object"), noRemoved);
    const QString noNewName =
        QStringLiteral("<Event Flags='Player' Type='RenameGroup' OldName='Van'/>");
    QTest::newRow("RenameGroup without new name")
        << noNewName << missing(QStringLiteral("NewName"), noNewName);
    const QString noOldName =
        QStringLiteral("<Event Flags='Player' Type='RenameGroup' NewName='Rear'/>");
    QTest::newRow("RenameGroup without old name")
        << noOldName << missing(QStringLiteral("OldName"), noOldName);
    const QString noSecond = QStringLiteral("<Event Flags='Player' Type='Collision'/>");
    QTest::newRow("Collision without second")
        << noSecond << missing(QStringLiteral("Second"), noSecond);
}

void TestMEventKinds::loadErrors()
{
    QFETCH(QString, xml);
    QFETCH(QString, error);

    Scene scene;
    // The event returned by read() is dropped at once; what counts is the message, and a
    // successful read would show as "<no error>".
    QCOMPARE(failure([&] { read(xml, QStringLiteral("Alpha"), scene.battle.get()); }), error);
}

// Sides are matched by name without regard to case: 'russia' gives 1 and 'jApAn' gives 2. The 0 in
// the rows with an error is a filler, as the test ends before it would be compared.
void TestMEventKinds::sideNames_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("error");

    QTest::newRow("first side in lower case")
        << QStringLiteral("<Event Flags='Player' Type='Side' SideName='russia'/>") << 1
        << QString();
    QTest::newRow("second side in mixed case")
        << QStringLiteral("<Event Flags='Player' Type='Side' SideName='jApAn'/>") << 2 << QString();
    // The message shows the name in capitals, 'CHINA' for 'China', which is how it is compared.
    QTest::newRow("unknown side")
        << QStringLiteral("<Event Flags='Player' Type='Side' SideName='China'/>") << 0
        << QStringLiteral("Bad side 'CHINA'. Should be 'RUSSIA' or 'JAPAN'");
    QTest::newRow("group side in mixed case")
        << QStringLiteral(
               "<Event Flags='Player' Type='CreateGroup' Side='Japan'><Ship Name='Alpha'/></Event>")
        << 2 << QString();
    QTest::newRow("unknown group side")
        << QStringLiteral(
               "<Event Flags='Player' Type='CreateGroup' Side='Korea'><Ship Name='Alpha'/></Event>")
        << 0 << QStringLiteral("Bad side 'KOREA'. Should be 'RUSSIA' or 'JAPAN'");
}

void TestMEventKinds::sideNames()
{
    QFETCH(QString, xml);
    QFETCH(int, side);
    QFETCH(QString, error);

    Scene scene(true);
    std::unique_ptr<MEvent> event;
    // If read() throws, the assignment doesn't take place and the pointer stays null; the next
    // check relies on this to end the rows that expect an error.
    QCOMPARE(failure([&] { event = read(xml, QStringLiteral("Alpha"), scene.battle.get()); }),
             error.isEmpty() ? QStringLiteral("<no error>") : error);
    if (!event)
        return;
    // All rows are read under the name Alpha. For Side that is the object to change, but for
    // CreateGroup it is the parent, and a ship can't be one, so the root is put in its place.
    if (event->typeName() == QLatin1String("CreateGroup"))
        event->setObjectName(QStringLiteral("AllShips"));
    event->execute();
    QCOMPARE(scene.find("Alpha")->side(), side);
}

// The event describes its structure from the objects it is given, before it is executed. The group
// First Division is passed as one object and is written with its members, and the order written is
// not that of the list.
void TestMEventKinds::createGroupWritesItsStructure()
{
    Scene scene;
    const MEventGroupCreate event(
        QStringLiteral("AllShips"), scene.battle.get(), QStringLiteral("Van"), 2,
        BattleObjects{scene.find("Charlie"), scene.find("First Division")}, noon);
    QCOMPARE(elementOf(event),
             normalised(QStringLiteral(
                 "<Event Flags='Player' Type='CreateGroup' Side='JAPAN'><Ships Name='Van'>"
                 "<Ships Name='First Division'><Ship Name='Alpha'/><Ship Name='Bravo'/></Ships>"
                 "<Ship Name='Charlie'/></Ships></Event>")));
    QCOMPARE(event.side(), 2);
    QCOMPARE(event.objectName(), QStringLiteral("AllShips"));
}

// Allowed are 1, 2 and the neutral -1. Zero is refused too, with the same message, although it
// lies between the two limits named there.
void TestMEventKinds::createGroupSideRange_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("zero") << 0;
    QTest::newRow("three") << 3;
    QTest::newRow("minus two") << -2;
}

void TestMEventKinds::createGroupSideRange()
{
    QFETCH(int, side);
    Scene scene;
    // The constructor itself must throw, so a temporary is enough: for side 3 the text is "Range
    // limits: from -1 to 2. Value 3 requested".
    QCOMPARE(failure([&] {
                 MEventGroupCreate(QStringLiteral("AllShips"), scene.battle.get(),
                                   QStringLiteral("Van"), side, BattleObjects{scene.find("Alpha")},
                                   noon);
             }),
             QStringLiteral("Range limits: from -1 to 2. Value %1 requested").arg(side));
}

void TestMEventKinds::createGroupReadsNestedGroups()
{
    Scene scene(true);
    // The new group is placed inside First Division and takes that group's own ships: Alpha goes
    // into Van and Bravo one level deeper into Left. The side given once on the event reaches both
    // levels.
    std::unique_ptr<MEvent> event =
        read(QStringLiteral("<Event Flags='Player' Type='CreateGroup' Side='JAPAN'>"
                            "<Ships Name='Van'><Ships Name='Left'><Ship Name='Bravo'/></Ships>"
                            "<Flagship Name='Alpha'/><Ship Name='Alpha'/></Ships></Event>"),
             QStringLiteral("First Division"), scene.battle.get());
    event->execute();
    QCOMPARE(tree(scene.ships),
             QStringLiteral("AllShips(First Division(Van[2](Alpha[2],Left[2](Bravo[2]))))"));
    // An unknown tag within the structure is reported in the log and skipped; the elements after
    // it are still read, as Alpha's place in the tree shows.
    QVERIFY(scene.env.environment.logContains(QStringLiteral("Debug: Unsupported tag 'Flagship'")));
    // The index follows the placed ships.
    QCOMPARE(static_cast<BattleObject *>(scene.ships->findShip(QStringLiteral("Bravo"))),
             scene.find("Bravo"));
}

void TestMEventKinds::createGroupErrors_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QString>("error");

    const QString root = QStringLiteral("AllShips");
    // Group names are checked against the whole tree, the database included: Test Squadron is
    // refused although it is not placed.
    QTest::newRow("existing group") << root << QStringLiteral("<Ships Name='First Division'/>")
                                    << QStringLiteral("Group 'First Division' already exists");
    QTest::newRow("existing nested group")
        << root << QStringLiteral("<Ships Name='Van'><Ships Name='Test Squadron'/></Ships>")
        << QStringLiteral("Group 'Test Squadron' already exists");
    // Neither group exists before the event, so a check against the tree alone would let this
    // pass. The names within the structure have to be checked against each other as well.
    QTest::newRow("same new name twice")
        << root << QStringLiteral("<Ships Name='Van'><Ships Name='Van'/></Ships>")
        << QStringLiteral("Group 'Van' already exists");
    QTest::newRow("unknown ship") << root << QStringLiteral("<Ship Name='Zulu'/>")
                                  << QStringLiteral("Unknown ship 'Zulu'");
    // The name exists but belongs to a group. A Ship element must name a ship, so it counts as
    // unknown.
    QTest::newRow("group named as a ship")
        << root << QStringLiteral("<Ship Name='First Division'/>")
        << QStringLiteral("Unknown ship 'First Division'");
    // The known ship comes first on purpose. An event that moved ships while it was still reading
    // would have taken Alpha out of its division before it met Zulu.
    QTest::newRow("unknown ship after a known one")
        << root
        << QStringLiteral("<Ships Name='Van'><Ship Name='Alpha'/><Ship Name='Zulu'/></Ships>")
        << QStringLiteral("Unknown ship 'Zulu'");
    QTest::newRow("unknown parent")
        << QStringLiteral("Nowhere") << QStringLiteral("<Ship Name='Alpha'/>")
        << QStringLiteral("No object named 'Object does not exist:'Nowhere''");
}

void TestMEventKinds::createGroupErrors()
{
    QFETCH(QString, parent);
    QFETCH(QString, structure);
    QFETCH(QString, error);

    Scene scene;
    // Unknown ships are found when the event is read, the rest when it runs.
    QCOMPARE(failure([&] {
                 // Reading and running stand in one action, so a row need not say which of the two
                 // raises its error.
                 std::unique_ptr<MEvent> event =
                     read(QStringLiteral("<Event Flags='Player' Type='CreateGroup'>%1</Event>")
                              .arg(structure),
                          parent, scene.battle.get());
                 event->execute();
             }),
             error);
    // An event that fails leaves the tree untouched: all checks have to come before the first
    // move.
    QCOMPARE(tree(scene.ships), loadingTree);
}

void TestMEventKinds::failingEventIsLoggedAndDropped()
{
    Scene scene(false, false); // a battle whose events go to its list
    // This can be read without trouble, because the clash of names is found on execution; only so
    // does the event get into the list and fail there.
    const QString xml = QStringLiteral(
        "<Event Flags='Player' Type='CreateGroup'><Ships Name='First Division'/></Event>");
    scene.battle->addEvent(read(xml, QStringLiteral("AllShips"), scene.battle.get()));
    scene.battle->addEvent(std::make_unique<MEventSide>(QStringLiteral("Alpha"), 1, noon));
    // The limit is included: both events are dated noon and both are run. The error of the first
    // must not come out of this call.
    scene.battle->events()->executeUntil(noon);

    const QStringList &lines = scene.env.environment.lines;
    // Two entries for one failure: the first ends with the message of the exception, the second
    // holds the event as XML so that it can be identified.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].endsWith(QStringLiteral("\nGroup 'First Division' already exists")),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("Unknown error executing command:\n") + normalised(xml));
    // The failed event is removed like the one that succeeded. Left in the list, it would be tried
    // and logged again on the next run.
    QVERIFY(scene.battle->events()->isEmpty());
    // The next event still ran.
    QCOMPARE(scene.find("Alpha")->side(), 1);
}

void TestMEventKinds::addToGroupErrors_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing group") << QStringLiteral("Alpha") << QStringLiteral("Nowhere")
                                   << QStringLiteral("Group 'Nowhere' does not exist");
    // Bravo exists, but as a ship it can't hold members and is reported just like a name that is
    // not there.
    QTest::newRow("ship as group") << QStringLiteral("Alpha") << QStringLiteral("Bravo")
                                   << QStringLiteral("Group 'Bravo' does not exist");
    QTest::newRow("missing object")
        << QStringLiteral("Zulu") << QStringLiteral("First Division")
        << QStringLiteral("No object named 'Object does not exist:'Zulu''");
    // A group inside itself would make the tree a loop.
    QTest::newRow("group into itself")
        << QStringLiteral("First Division") << QStringLiteral("First Division")
        << QStringLiteral("Object 'First Division' can not be added to its own member "
                          "'First Division'");
    // The root contains First Division, so the test for a loop has to look at all ancestors of the
    // target and not merely compare the two names.
    QTest::newRow("root into a member")
        << QStringLiteral("AllShips") << QStringLiteral("First Division")
        << QStringLiteral("Object 'AllShips' can not be added to its own member 'First Division'");
}

void TestMEventKinds::addToGroupErrors()
{
    QFETCH(QString, object);
    QFETCH(QString, group);
    QFETCH(QString, error);

    Scene scene;
    // Making the event with wrong names raises nothing; the names are resolved in execute(), when
    // the tree may have changed since the event was made.
    MEventGroupAdd event(object, group, scene.battle.get(), noon);
    QCOMPARE(failure([&] { event.execute(); }), error);
    QCOMPARE(tree(scene.ships), loadingTree);
}

// Leaving the database is what counts as being added to the battle. A ship that moves from one
// placed group to another was there before and is not announced.
void TestMEventKinds::addToGroupAnnounces_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("announced");

    QTest::newRow("ship from the loading group") << QStringLiteral("Charlie") << true;
    QTest::newRow("group from the loading group") << QStringLiteral("Test Squadron") << true;
    QTest::newRow("placed ship") << QStringLiteral("Alpha") << false;
}

void TestMEventKinds::addToGroupAnnounces()
{
    QFETCH(QString, object);
    QFETCH(bool, announced);

    Scene scene;
    // Looked up before the move and compared by address later, which shows that the same object is
    // moved and not replaced by a new one.
    BattleObject *moved = scene.ships->find(object);
    // Placed ships stay known by name while they move between groups.
    BattleObject *alpha = scene.find("Alpha");
    QList<BattleObject *> added;
    connect(scene.battle.get(), &Battle::battleObjectAdded, this,
            [&](BattleObject *object) { added.append(object); });
    // The signal is received during execute(), as the list is checked directly afterwards without
    // an event loop.
    MEventGroupAdd(object, QStringLiteral("First Division"), scene.battle.get(), noon).execute();

    QCOMPARE(moved->parent(), scene.find("First Division"));
    // A group is announced once, as itself: for Test Squadron the list holds the group and no
    // separate entry for Charlie.
    QCOMPARE(added, announced ? QList<BattleObject *>{moved} : QList<BattleObject *>());
    // The index knows placed ships. Charlie is found once it has left the database, directly or
    // with its group, and gives null when Alpha was the one moved. The cast is there because
    // QCOMPARE wants both sides of one type.
    QCOMPARE(static_cast<BattleObject *>(scene.ships->findShip(QStringLiteral("Charlie"))),
             announced ? scene.find("Charlie") : nullptr);
    QCOMPARE(static_cast<BattleObject *>(scene.ships->findShip(QStringLiteral("Alpha"))), alpha);
}

void TestMEventKinds::removeGroupTopLevel_data()
{
    QTest::addColumn<bool>("placed");
    QTest::newRow("placed") << true;
    QTest::newRow("loading") << false;
}

void TestMEventKinds::removeGroupTopLevel()
{
    QFETCH(bool, placed);
    Scene scene(placed);
    // Taken from the scene itself, as the two rows start from different trees.
    const QString before = tree(scene.ships);
    MEventGroupRemove event(QStringLiteral("AllShips"), scene.battle.get(), noon);
    // Unlike a placed ship, whose removal is passed over in silence, the root is refused with an
    // error, and in both kinds of scene.
    QCOMPARE(failure([&] { event.execute(); }),
             QStringLiteral("Requested to remove top level group"));
    QCOMPARE(tree(scene.ships), before);
}

// A game's record holds the groups its player removed. Read back while the film or the
// continued game loads, such a removal ungroups as it did in the game: the ships must
// not go with the loading group.
void TestMEventKinds::removalInARecordBeingLoadedUngroups()
{
    // Database present but not an Edit battle: the state in which a film or a continued game reads
    // its record. The same event in an Edit battle would send the whole division back to the
    // database.
    Scene scene(false, false);
    QVERIFY(scene.ships->unusedShips());
    // Alpha and Bravo go to the top level while the emptied division moves to the database, so it
    // disappears when the database is dropped.
    MEventGroupRemove(QStringLiteral("First Division"), scene.battle.get(), noon).execute();
    QCOMPARE(
        tree(scene.ships),
        QStringLiteral("AllShips(ShipsDb(Test Squadron(Charlie),First Division()),Alpha,Bravo)"));
    // The step that ends loading. Ships that had gone to the database with their group would be
    // lost here.
    scene.ships->dropUnusedShips();
    QCOMPARE(tree(scene.ships), QStringLiteral("AllShips(Alpha,Bravo)"));
    // The database group itself is never taken apart.
    Scene other(false, false);
    // No error is expected either; Charlie still being inside shows that the event passed over the
    // database group.
    MEventGroupRemove(QStringLiteral("ShipsDb"), other.battle.get(), noon).execute();
    QVERIFY(other.ships->unusedShips()->find(QStringLiteral("Charlie")));
}

// The signal follows an actual removal. A placed ship stays where it is and nothing is announced;
// while loading in an Edit battle, ships and groups alike go back to the database and are
// announced.
void TestMEventKinds::removeGroupAnnouncesBeforeRemoving_data()
{
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("announced");

    QTest::newRow("placed group") << true << QStringLiteral("Van") << true;
    QTest::newRow("placed ship") << true << QStringLiteral("Alpha") << false;
    QTest::newRow("group while loading") << false << QStringLiteral("Van") << true;
    QTest::newRow("ship while loading") << false << QStringLiteral("Alpha") << true;
}

void TestMEventKinds::removeGroupAnnouncesBeforeRemoving()
{
    QFETCH(bool, placed);
    QFETCH(QString, object);
    QFETCH(bool, announced);

    Scene scene(placed);
    // A nested group, so every level of ships goes to the top.
    MEventGroupCreate(QStringLiteral("AllShips"), scene.battle.get(), QStringLiteral("Van"), -1,
                      BattleObjects{scene.find("Alpha")}, noon)
        .execute();
    // Gives First Division(Bravo,Van(Alpha)). Van has to be made first, as an object can be added
    // only if its name is in the tree.
    MEventGroupAdd(QStringLiteral("Van"), QStringLiteral("First Division"), scene.battle.get(),
                   noon)
        .execute();
    BattleObject *removed = scene.ships->find(object);
    QStringList seen;
    // Connected after the setup, so that the signals of the two events above are not counted.
    connect(scene.battle.get(), &Battle::battleObjectRemoved, this, [&](BattleObject *o) {
        // Observers still find the object when they are told.
        seen.append(scene.ships->find(o->name()) == o ? o->name() : QStringLiteral("<gone>"));
    });
    MEventGroupRemove(object, scene.battle.get(), noon).execute();

    // One announcement for the removed object. Alpha, which leaves Van along with it, is not
    // announced, since it stays in the battle.
    QCOMPARE(seen, announced ? QStringList{object} : QStringList());
    // In the Edit battle the object itself, not a copy, is found in the database afterwards.
    if (!placed) {
        QVERIFY(scene.ships->unusedShips()->find(object) == removed);
        return;
    }
    // Without Van, Alpha goes to the top level and not to First Division, the group Van stood in.
    // For the ship the tree remains as the setup made it.
    QCOMPARE(tree(scene.ships), object == QLatin1String("Van")
                                    ? QStringLiteral("AllShips(First Division(Bravo),Alpha)")
                                    : QStringLiteral("AllShips(First Division(Bravo,Van(Alpha)))"));
}

void TestMEventKinds::renameToTakenName()
{
    Scene scene(true);
    // Ships and groups share one set of names, so a group can't take the name of a ship.
    MEventGroupRename event(QStringLiteral("First Division"), QStringLiteral("Alpha"),
                            scene.battle.get(), noon);
    QCOMPARE(failure([&] { event.execute(); }), QStringLiteral("Object 'Alpha' already exists"));
    QCOMPARE(tree(scene.ships), placedTree);

    // A ship can be renamed by the same event. The index must follow: the new name finds the ship
    // and the old one no longer finds anything.
    MEventGroupRename ship(QStringLiteral("Alpha"), QStringLiteral("Askold"), scene.battle.get(),
                           noon);
    ship.execute();
    QCOMPARE(static_cast<BattleObject *>(scene.ships->findShip(QStringLiteral("Askold"))),
             scene.find("Askold"));
    QVERIFY(!scene.ships->findShip(QStringLiteral("Alpha")));
}

// Execution hands the program over to the ship, yet the event must still be able to write itself
// for the record. It does so from a saved form, which later changes to the ship must not reach.
void TestMEventKinds::programExecutedKeepsHandedOverElement()
{
    Scene scene(true);
    BattleObject *alpha = scene.find("Alpha");
    const QDateTime at = noon.addSecs(600);
    MEventProgram event(MProgramFactory::createTurnAccelerate(scene.battle.get(), M_PI / 2),
                        QStringLiteral("Alpha"), at);
    event.setFlags(MEvent::SavedUser);
    event.execute();

    // Null after execution: the program now belongs to the ship, and savedProgram() is what the
    // event has left to write from.
    QVERIFY(!event.program());
    // The flags of the event pass to the program, so the ship's program still tells where its
    // order came from.
    QCOMPARE(alpha->program()->flags(), int(MEvent::SavedUser));
    // The front of the history is the newest entry: the first program of noon is in it too, but
    // the one from 12:10 stands first.
    QCOMPARE(alpha->history().front().time, at);
    QDomDocument document;
    const QString handedOver = text(alpha->history().front().program->toDom(document));
    // Built from what the ship holds, so the test does not depend on what the hand-over fills in;
    // a program may be written differently after it than before.
    const QString expected =
        QStringLiteral("<Event Flags=\"SavedUser\" Type=\"Program\">%1</Event>").arg(handedOver);
    QCOMPARE(elementOf(event), normalised(expected));
    QCOMPARE(text(event.savedProgram()->toDom(document)), handedOver);

    // A later order changes the ship, not what the record says of this one.
    alpha->setProgram(MProgramFactory::createTurnAccelerate(scene.battle.get(), -M_PI / 4, 5.0),
                      noon.addSecs(1200));
    // Makes sure that the ship's text has really changed; otherwise the next comparison would
    // prove nothing.
    QVERIFY(text(alpha->history().front().program->toDom(document)) != handedOver);
    QCOMPARE(elementOf(event), normalised(expected));
}

// An order for 11:59 to a ship whose program starts at noon is refused. The program must then
// still be with the event, since the log entry is written from it.
void TestMEventKinds::programEarlierThanCurrentStaysWithEvent()
{
    Scene scene(true);
    BattleObject *alpha = scene.find("Alpha");
    const MProgram *current = alpha->program();
    MEventProgram event(MProgramFactory::createTurnAccelerate(scene.battle.get(), M_PI / 2),
                        QStringLiteral("Alpha"), noon.addSecs(-60));
    // The address is kept to show that the very same program is still in the event, neither moved
    // away nor rebuilt.
    const MProgram *given = event.program();
    const QString pendingElement = elementOf(event);

    bool timeError = false;
    // Caught by its own type and not through failure(), which sees only the message: the type of
    // this exception is part of what is tested.
    try {
        event.execute();
    } catch (const MProgramTimeException &) {
        timeError = true;
    }
    QVERIFY(timeError);
    QCOMPARE(event.program(), given);
    QCOMPARE(alpha->program(), current);
    QCOMPARE(elementOf(event), pendingElement);
    // Guards the comparison above, which two elements without a program would pass as well.
    QVERIFY(pendingElement.contains(QStringLiteral("<Program ")));
}

void TestMEventKinds::programEarlierThanCurrentIsLogged()
{
    // A placed scene is not an Edit battle, so the event goes to the list and runs in
    // executeUntil().
    Scene scene(true);
    const QDateTime early = noon.addSecs(-60);
    scene.battle->addEvent(std::make_unique<MEventProgram>(
        MProgramFactory::createTurnAccelerate(scene.battle.get(), M_PI / 2),
        QStringLiteral("Alpha"), early));
    scene.battle->events()->executeUntil(noon);

    const QStringList &lines = scene.env.environment.lines;
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Error settin program with time '%1' after program with "
                                      "time '%2' for object 'Alpha'")
                           .arg(early.toString(), noon.toString()));
    // Only the beginning is compared, enough to show that the program is still in the logged
    // element after the refusal.
    QVERIFY(lines[1].startsWith(
        QStringLiteral("Unknown error executing command:\n<Event Flags=\"Player\" Type=\"Program\">"
                       "<Program ")));
    QVERIFY(scene.battle->events()->isEmpty());
    // The newest entry is still the one from noon, so the refused order left no trace in the
    // history.
    QCOMPARE(scene.find("Alpha")->history().front().time, noon);
}

void TestMEventKinds::clear_data()
{
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<QStringList>("left");

    // Ghost is no object of the battle, yet its later event goes: the name is compared, and the
    // object need not exist.
    QTest::newRow("unknown object")
        << QStringLiteral("Ghost")
        << QStringList{"Ghost@0", "Alpha@0", "First Division@5", "Alpha@5", "Bravo@5", "Charlie@5"};
    // The events of Alpha and Bravo go with those of their group. Charlie was dropped with the
    // database and belongs to no group, so its event stays.
    QTest::newRow("group and its members")
        << QStringLiteral("First Division")
        << QStringList{"Ghost@0", "Alpha@0", "Ghost@5", "Charlie@5"};
    // Clearing works downwards only: the event of First Division stays although Alpha is a member
    // of it.
    QTest::newRow("ship only") << QStringLiteral("Alpha")
                               << QStringList{"Ghost@0",          "Alpha@0", "Ghost@5",
                                              "First Division@5", "Bravo@5", "Charlie@5"};
}

void TestMEventKinds::clear()
{
    QFETCH(QString, cleared);
    QFETCH(QStringList, left);

    Scene scene(true);
    Battle *battle = scene.battle.get();
    const QDateTime later = noon.addSecs(300);
    // Events at the Clear's own date stay: only later ones go.
    for (const auto &[name, date] :
         std::initializer_list<std::pair<const char *, QDateTime>>{{"Ghost", noon},
                                                                   {"Alpha", noon},
                                                                   {"Ghost", later},
                                                                   {"First Division", later},
                                                                   {"Alpha", later},
                                                                   {"Bravo", later},
                                                                   {"Charlie", later}})
        battle->addEvent(std::make_unique<MEventCollision>(QLatin1String(name), QStringLiteral("X"),
                                                           battle, date));
    // Adding the event is enough, executeUntil() is not called. The Clear acts at once and does
    // not wait in the list itself, which is why it appears in none of the expected lists. The
    // collisions are mere carriers of a name and a date and are not run.
    battle->addEvent(std::make_unique<MEventClear>(cleared, noon));
    QCOMPARE(pending(battle), left);
}

// A collision is a note in the record: executing it writes one log line and changes neither flags
// nor tree.
void TestMEventKinds::collisionGoesToLog()
{
    Scene scene(true);
    const QDateTime at = noon.addSecs(90);
    MEventCollision(QStringLiteral("Alpha"), QStringLiteral("Bravo"), scene.battle.get(), at)
        .execute();
    QCOMPARE(
        scene.env.environment.lines,
        QStringList{QStringLiteral("Date:%1. 'Alpha' collides with 'Bravo'").arg(at.toString())});
    QCOMPARE(scene.battle->info().changes, 0u);
    QCOMPARE(tree(scene.ships), placedTree);
}

void TestMEventKinds::seaMap()
{
    Scene scene(true);
    // Lies wholly within the chart of the scene, 121 to 126 by 31 to 35, and differs from it in
    // position and size.
    const QRectF smaller(121.0, 31.0, 5.0, 4.0);
    MEventSeaMap event(noon, smaller);
    // A change of the map belongs to the program and not to a player: it has the System flag, no
    // object name, and is kept out of the record.
    QCOMPARE(event.flags(), int(MEvent::System));
    QVERIFY(event.objectName().isEmpty());
    QVERIFY(!event.isRecorded());
    event.execute();
    QCOMPARE(scene.battle->seaMap()->geometry(), smaller);

    const QString error = QStringLiteral("MEventSeaMap can not be saved in XML");
    // Writing and reading refuse with the same message, so a map change can neither get into a
    // file nor be taken from one.
    QCOMPARE(failure([&] { elementOf(event); }), error);
    QDomDocument document;
    const QDomElement element = parse(QStringLiteral("<Event Flags='Player'/>"), document);
    QCOMPARE(failure([&] { event.load(element, scene.battle.get()); }), error);
}

void TestMEventKinds::factoryRejectsUnknownType()
{
    QCOMPARE(failure([] { MEventFactory::create(QStringLiteral("Teleport"), QString(), noon); }),
             QStringLiteral("Unsupported event type: 'Teleport'"));
    // The class exists, but its type is unknown to the factory like any other, which fits its
    // refusal to load from XML.
    QCOMPARE(failure([] { MEventFactory::create(QStringLiteral("SeaMap"), QString(), noon); }),
             QStringLiteral("Unsupported event type: 'SeaMap'"));
}

// Makes main() with a QCoreApplication, so the test runs without a display. It needs the class
// declaration alone and may stand before the last methods; the moc file must be included below
// because the class is declared in a source file.
QTEST_GUILESS_MAIN(TestMEventKinds)
void TestMEventKinds::recordTextIsTheElementText_data()
{
    QTest::addColumn<Maker>("maker");
    QTest::addColumn<bool>("executed"); // executed first, as the record takes it
    QTest::addColumn<QDateTime>("date");

    // Names and values a writer gets wrong: markup, quotes, white space an attribute
    // would lose, letters outside ASCII, nothing at all.
    const QString awkward = QStringLiteral(
        "Mikasa \"<flag>\" & 'Co'\tA\nB\rC \u041C\u0438\u043A\u0430\u0441\u0430 \U0001F6A2");
    // The same name as it must stand in an XML attribute. Tab, line feed and carriage return are
    // given as character references, because a parser turns them into plain spaces when they stand
    // there raw.
    const QString awkwardXml =
        QStringLiteral("Mikasa &quot;&lt;flag>&quot; &amp; &apos;Co&apos;&#9;A&#10;B&#13;C "
                       "\u041C\u0438\u043A\u0430\u0441\u0430 \U0001F6A2");
    // 12:01:15 here and 12:00:01.001 below, so the dates tested also have seconds and
    // milliseconds.
    const QDateTime seconds = noon.addSecs(75);
    const QDateTime milliseconds = noon.addMSecs(1001);

    // Read without the scene where the names are of no ship of it.
    const auto fromXml = [](const QString &xml, const QString &objectName, bool scene = true) {
        // Captures by value: the function runs after this data method has returned. Without the
        // scene it passes a null battle, and ship names are then not looked up, which an invented
        // name would not survive.
        return Maker([xml, objectName, scene](Battle *battle) {
            return read(xml, objectName, scene ? battle : nullptr);
        });
    };
    QTest::newRow("Program pending, initial values")
        << fromXml(
               QStringLiteral("<Event Flags='SavedUser' Type='Program'><Program "
                              "Type='turn_accelerate' TurnAngle='-3.3333333333333e+01' "
                              "X='E 125D 30M 15.5S' Y='S 35D 15M 0S' Course='271.5' Speed='0.1' "
                              "AbsA='1.234567890122e+12'/></Event>"),
               awkward)
        << false << noon;
    // Executed, so the text comes from the saved program and no longer from the one the event was
    // made with. The values have no short decimal form and show any difference in how numbers are
    // written.
    QTest::newRow("Program executed") << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventProgram>(
            MProgramFactory::createTurnAccelerate(battle, 1.0 / 3.0, 7.7777777777777, 0.0),
            QStringLiteral("Alpha"), noon.addSecs(600));
    }) << true << noon.addSecs(600);
    // The order goes to a group. Its date is one second and one millisecond past noon, late enough
    // to follow the programs the ships already have.
    QTest::newRow("group order executed")
        << Maker([milliseconds](Battle *battle) -> std::unique_ptr<MEvent> {
               return std::make_unique<MEventProgram>(
                   MProgramFactory::createTurnInSuccession(battle, -M_PI / 2, 5.0),
                   QStringLiteral("First Division"), milliseconds);
           })
        << true << milliseconds;
    // The same awkward name serves a group and a ship, and one group has an empty name. This is
    // possible because the event is neither bound to a scene nor executed.
    QTest::newRow("CreateGroup nested, awkward names")
        << fromXml(QStringLiteral("<Event Flags='Player' Type='CreateGroup'><Ships Name='%1'>"
                                  "<Ships Name=''><Ship Name='%1'/></Ships><Ship Name='Bravo'/>"
                                  "</Ships></Event>")
                       .arg(awkwardXml),
                   QStringLiteral("AllShips"), false)
        << false << seconds;
    QTest::newRow("CreateGroup of the scene with a side")
        << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
               // Side names are data of the battle and are written into the element, so they need
               // the same escaping as object names.
               battle->header()->setSideName(2, QStringLiteral("Nippon \"<&>\" \u65E5\u672C"));
               MShips *ships = battle->ships();
               return std::make_unique<MEventGroupCreate>(
                   QStringLiteral("AllShips"), battle, QStringLiteral("Van"), 2,
                   BattleObjects{ships->find(QStringLiteral("Alpha")),
                                 ships->find(QStringLiteral("Bravo"))},
                   noon);
           })
        << false << noon;
    // Not executed, so neither the object nor the empty group name has to exist; the attribute
    // with an empty value must still be written alike in both ways.
    QTest::newRow("AddToGroup") << Maker([awkward](Battle *battle) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventGroupAdd>(awkward, QString(), battle, noon);
    }) << false << milliseconds;
    QTest::newRow("RemoveGroup") << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventGroupRemove>(QString(), battle, noon);
    }) << false << noon;
    QTest::newRow("RenameGroup") << Maker([awkward](Battle *battle) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventGroupRename>(QStringLiteral("ms"), awkward, battle, noon);
    }) << false << seconds;
    // The state is carried as it was read, so the direct writer has to deal with node kinds that
    // other events don't have: a comment, mixed text with escapes, and a CDATA section that must
    // not be escaped.
    QTest::newRow("State with text, comment and CDATA")
        << fromXml(QStringLiteral(
                       "<Event Flags='SavedUser' Type='State'><State Side='%1'><!-- kept -->"
                       "<Program Type='turn_accelerate' TurnAngle='0' X='125E00.000' "
                       "Y='35N00.000'>a &lt; b &amp; \"c\"<![CDATA[x <y> & z]]></Program>"
                       "<T0 Y='1905' M='5' D='27' h='12' m='0' s='1' ms='2'/></State></Event>")
                       .arg(awkwardXml),
                   awkward)
        << false << noon;
    QTest::newRow("State of the scene") << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
        QDomDocument document;
        BattleObject *alpha = battle->ships()->find(QStringLiteral("Alpha"));
        return std::make_unique<MEventState>(QStringLiteral("Alpha"), alpha->stateToDom(document),
                                             noon);
    }) << false << noon;
    QTest::newRow("Side named") << Maker([](Battle *battle) -> std::unique_ptr<MEvent> {
        battle->header()->setSideName(
            1, QStringLiteral("\u0420\u043E\u0441\u0441\u0438\u044F & <Co>"));
        return std::make_unique<MEventSide>(QStringLiteral("First Division"), 1, noon);
    }) << true << noon;
    QTest::newRow("Side neutral") << Maker([awkward](Battle *) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventSide>(awkward, -1, noon);
    }) << false << seconds;
    QTest::newRow("Collision") << Maker([awkward](Battle *battle) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventCollision>(QString(), awkward, battle, noon);
    }) << true << noon;
    QTest::newRow("Clear") << Maker([awkward](Battle *) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventClear>(awkward, noon);
    }) << false << milliseconds;
    // For a kind that can't be saved, both ways must give the same error, which outcome() turns
    // into comparable text.
    QTest::newRow("SeaMap refuses both") << Maker([](Battle *) -> std::unique_ptr<MEvent> {
        return std::make_unique<MEventSeaMap>(noon, QRectF(121.0, 31.0, 5.0, 4.0));
    }) << false << noon;
}

// The record's text is written straight from the event; it must be the text of the
// record element, byte for byte, or saved records would change.
void TestMEventKinds::recordTextIsTheElementText()
{
    QFETCH(Maker, maker);
    QFETCH(bool, executed);
    QFETCH(QDateTime, date);

    Scene scene(true);
    std::unique_ptr<MEvent> event = maker(scene.battle.get());
    // Set before execution, because a program takes effect at the event's date and is refused if
    // that lies before the ship's current one.
    event->setDate(date);
    if (executed) {
        event->execute();
        // Done before either text is made, so that both show the same flags.
        event->setFlags(MEvent::Player);
    }
    const QString fromElement = outcome([&] {
        QDomDocument document;
        QString text = MDomUtils::toString(MEvents::toRecordElement(*event, document), 1);
        // The element's text may end in line breaks while the record text has none at its end, so
        // they are cut before the comparison.
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text;
    });
    // The element is the measure and the direct text must follow it. A change to how an event is
    // written has to be made in both places.
    QCOMPARE(outcome([&] { return MEvents::recordText(*event); }), fromElement);
    // The executed events go into the record as UTF-8 lines, made without the text.
    if (fromElement.startsWith(QLatin1String("<error>")))
        return; // the kind refused: nothing is recorded
    // Starts with content to show that the line is appended and what was there stays. For a text T
    // the result is "kept", a line break, T in UTF-8 and exactly one more line break.
    QByteArray line("kept\n");
    MEvents::appendRecordLine(*event, line);
    QCOMPARE(line, "kept\n" + fromElement.toUtf8() + '\n');
}

#include "tst_meventkinds.moc"

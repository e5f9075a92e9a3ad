/*
 * Checks the tree of ships and groups that MShips keeps: loading it from XML files, moving,
 * renaming and removing members, looking names up, and writing the tree out as an events document.
 * Files are read into the group that unusedShips returns, and a ship counts as placed once it sits
 * anywhere else in the tree. The tests load a fixture or a file written on the spot, act on the
 * tree and compare names, parents or exact error messages. The walk functions at the top compute
 * lookups the slow way, by visiting the tree, and indexFollowsTreeChanges holds them against the
 * real ones after each step.
 */
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/mprogramturnsimultaneous.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QTest>

namespace {
// Fixed and in UTC, so results do not depend on the clock or time zone of the machine. Battles
// start at this moment and the programs given to ships start with them.
const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);

// Sorted, so that a comparison does not depend on the order of the set. Equal names are kept, so a
// surplus object shows up as a longer list.
QStringList names(const BattleObjects &objects)
{
    QStringList result;
    for (const BattleObject *object : objects)
        result.append(object->name());
    result.sort();
    return result;
}

// Returns the message of a failed load. Success gives a marker text instead of an empty string, so
// it can't be mistaken for an error without a message. Exceptions not derived from MException pass
// through to the test.
QString loadError(MShips &ships, const QString &path)
{
    try {
        ships.loadShipsFile(path);
    } catch (const MException &e) {
        return e.message();
    }
    return QStringLiteral("<loaded>");
}

// Moves a ship out of the database group into `group` at a position, as placing it
// in a scenario does.
MShip *place(MShips &ships, MShipGroup *group, const QString &name, double x, double y,
             Battle *battle)
{
    // The search covers the database group too, which is where the ship normally still is. The
    // name must belong to a ship: a group or an unknown name would give a null pointer, which is
    // used below.
    auto *ship = dynamic_cast<MShip *>(ships.find(name));
    group->insertChild(ship);
    ship->setProgram(MProgramFactory::createAtWith(x, y, 0.0, 10.0, battle), noon);
    return ship;
}

// The tree as a plain walk sees it, the index's reference: members in creation order,
// depth first.
BattleObject *walkFind(BattleObject *object, const QString &name)
{
    // The object itself comes before its children, so a group wins over a ship inside it that has
    // the same name.
    if (object->name() == name)
        return object;
    // Only groups are descended into; for a ship the cast gives null and the search ends there.
    if (const auto *group = dynamic_cast<const MShipGroup *>(object))
        for (BattleObject *child : group->children())
            if (BattleObject *found = walkFind(child, name))
                return found;
    return nullptr;
}

// Appends the starting object first and then its descendants, groups as well as ships. The list is
// only added to, so the caller passes an empty one.
void walkAll(BattleObject *object, QList<BattleObject *> &out)
{
    out.append(object);
    if (const auto *group = dynamic_cast<const MShipGroup *>(object))
        for (BattleObject *child : group->children())
            walkAll(child, out);
}

// Collecting into BattleObjects puts the ships in the order of that set, which is creation order,
// whatever group each is in. Empty groups leave no trace.
BattleObjects walkLeaves(BattleObject *object)
{
    QList<BattleObject *> all;
    walkAll(object, all);
    BattleObjects leaves;
    for (BattleObject *o : all)
        if (!o->isGroup())
            leaves.insert(o);
    return leaves;
}

// The placed ship of a name as the walk sees it: none when the database group holds
// the name, else the first leaf of that name.
BattleObject *walkPlacedShip(MShips &ships, const QString &name)
{
    // The database group is null once dropped, and then no name is hidden. A name held there by a
    // group hides a placed ship just as one held by a ship does.
    if (ships.unusedShips() && walkFind(ships.unusedShips(), name))
        return nullptr;
    // This visits the database's ships as well, but none of them can match: the check above has
    // already returned if the name occurs there.
    for (BattleObject *leaf : walkLeaves(&ships))
        if (leaf->name() == name)
            return leaf;
    return nullptr;
}

// What reindex must report: the first placed ship whose name an earlier one has.
QString walkReindexError(MShips &ships)
{
    // Holds names of placed ships only, those that passed the database check below.
    QSet<QString> seen;
    for (BattleObject *leaf : walkLeaves(&ships)) {
        // A placed ship that shares its name with something in the database is skipped, not
        // reported. With Bravo in the database, even two placed ships called Bravo would give no
        // error here.
        if (ships.unusedShips() && walkFind(ships.unusedShips(), leaf->name()))
            continue;
        if (seen.contains(leaf->name()))
            return QStringLiteral("Ship %1 duplicated").arg(leaf->name());
        seen.insert(leaf->name());
    }
    return QString();
}

// An empty result means that reindex accepted the tree, the same convention as in
// walkReindexError, so the two can be compared directly.
QString reindexError(MShips &ships)
{
    try {
        ships.reindex();
    } catch (const MException &e) {
        return e.message();
    }
    return QString();
}

// The ship takes its place in the creation order here, not when it is inserted. It has no parent
// until the caller hands it to insertChild.
MShip *newShip(const QString &name)
{
    auto *ship = new MShip;
    ship->setName(name);
    return ship;
}
} // namespace

// Qt Test calls the private slots one by one; a slot with a matching _data slot runs once for each
// row of it. Each test builds its own objects, so none relies on what another left behind.
class TestMShips : public QObject
{
    Q_OBJECT

private slots:
    void loadsNestedGroupsWithDefaults();
    void shipDefaults_data();
    void shipDefaults();
    void fileErrors_data();
    void fileErrors();
    void failingFileLeavesTreeUnchanged();
    void sameFileTwice();
    void wrongShipElement();
    void collectKinds();
    void reindexSkipsDatabaseAndFindsDuplicates();
    void removeObject();
    void dropUnusedShips();
    void eventsDocument();
    void nestedGroupsInShipsFile_data();
    void nestedGroupsInShipsFile();
    void groupNestingIsBounded();
    void duplicateNamesInOneFile_data();
    void duplicateNamesInOneFile();
    void indexFollowsTreeChanges_data();
    void indexFollowsTreeChanges();
};

void TestMShips::loadsNestedGroupsWithDefaults()
{
    // Declared before the tree, so it is destroyed after it; it also captures the log that is
    // searched below.
    testutils::IsolatedEnvironment env;
    MShips ships;
    QCOMPARE(ships.name(), QStringLiteral("AllShips"));
    QCOMPARE(ships.unusedShips()->name(), QStringLiteral("ShipsDb"));
    ships.loadShipsFile(testutils::fixture(QStringLiteral("ships/squadron.xml")));
    // Run although nothing is placed: the null result of findShip below then shows that reindexing
    // itself leaves out the database's ships.
    ships.reindex();

    // The root element of the file becomes a group of its own below ShipsDb; its members are not
    // merged into ShipsDb directly.
    QCOMPARE(names(ships.unusedShips()->collect(BattleObject::Children)),
             QStringList{QStringLiteral("Test Squadron")});
    BattleObject *division = ships.find(QStringLiteral("First Division"));
    QVERIFY(division && division->isGroup());
    QCOMPARE(names(division->collect(BattleObject::Children)),
             QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo")}));
    // The unknown tag is warned about and skipped.
    QVERIFY(env.environment.logContains(
        QStringLiteral("Warning: Unsupported tag 'Flagship' in 'Ships'")));
    // Ships in the database group are not placed, so not indexed.
    QCOMPARE(ships.findShip(QStringLiteral("Alpha")), nullptr);

    auto *alpha = dynamic_cast<MShip *>(ships.find(QStringLiteral("Alpha")));
    QVERIFY(alpha);
    QCOMPARE(alpha->vesselType(), Battleship);
    QCOMPARE(alpha->size(), 50);
    // 1852 metres make a nautical mile, so 121 becomes about 0.0653 and the width of 23.2 about
    // 0.0125.
    QCOMPARE(alpha->length(), 121.0 / 1852.0);
    QCOMPARE(alpha->width(), 23.2 / 1852.0);
    QCOMPARE(alpha->maxSpeed(noon), 18.0);
    // 18 knots at a third times 20: full speed from rest in 0.15 hour.
    QFUZZY(alpha->acceleration(noon), 120.0, 1e-12);
    // About 0.273. Size 50 gets the same default radius as size 36 does in shipDefaults_data.
    QCOMPARE(alpha->turnRadius(noon), 43000.0 / (1852.0 * 85.0));
}

// The expected accelerations are the speed times 20/3, except for the destroyer, which gets twice
// that: 24 gives 160 for the torpedo boat, while 27 gives 360 and not 180.
void TestMShips::shipDefaults_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("turnRadius");
    QTest::addColumn<double>("acceleration");

    QTest::newRow("destroyer from three attributes")
        << "VesselType='Destroyer' Speed='27'" << int(Destroyer) << 1 << 21000.0 / (1852.0 * 85.0)
        << 360.0;
    // This row and the next sit on the two sides of a step in the default turn radius: size 35
    // still gives 32000 in the numerator, size 36 already 43000.
    QTest::newRow("size 35") << "VesselType='GunBoat' Size='35' Speed='12'" << int(GunBoat) << 35
                             << 32000.0 / (1852.0 * 85.0) << 80.0;
    QTest::newRow("size 36") << "VesselType='Battleship' Size='36' Speed='15'" << int(Battleship)
                             << 36 << 43000.0 / (1852.0 * 85.0) << 100.0;
    // The next step lies above size 50, which still gives 43000 for Alpha in the squadron file,
    // and not above 66.
    QTest::newRow("size 66") << "VesselType='Battleship' Size='66' Speed='15'" << int(Battleship)
                             << 66 << 55000.0 / (1852.0 * 85.0) << 100.0;
    // The type is spelled in capitals here and still recognised, so letter case does not matter.
    // Without a Size it gets 15, which falls in the same radius class as 35.
    QTest::newRow("coast defence default size")
        << "VesselType='COASTDEFENSEBATTLESHIP' Speed='15'" << int(CoastDefenseBattleship) << 15
        << 32000.0 / (1852.0 * 85.0) << 100.0;
    QTest::newRow("torpedo boats accelerate like big ships")
        << "VesselType='TorpedoBoat' Speed='24'" << int(TorpedoBoat) << 1
        << 21000.0 / (1852.0 * 85.0) << 160.0;
    // A given radius is taken as it stands, with no conversion, and replaces the default that size
    // 15 would bring.
    QTest::newRow("turn radius given")
        << "VesselType='ProtectedCruiser' Speed='21' TurnRadius='0.5'" << int(ProtectedCruiser)
        << 15 << 0.5 << 140.0;
}

void TestMShips::shipDefaults()
{
    QFETCH(QString, attributes);
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(double, turnRadius);
    QFETCH(double, acceleration);
    QDomDocument document;
    // The attributes of the row are pasted into the element as text, so a row lists just what it
    // wants to set and everything else falls back to a default.
    QVERIFY(document.setContent(QStringLiteral("<Ship Name='X' %1/>").arg(attributes)));
    MShip ship;
    ship.fromDom(document.documentElement());
    QCOMPARE(int(ship.vesselType()), type);
    QCOMPARE(ship.size(), size);
    QCOMPARE(ship.turnRadius(noon), turnRadius);
    // Compared with a tolerance because the value comes out of a computation that involves a
    // third; the turn radius above is expected to match exactly.
    QFUZZY(ship.acceleration(noon), acceleration, 1e-9);
    // No row gives a width or a length, so these are the defaults for all types tested: 20 and 100
    // metres in nautical miles.
    QCOMPARE(ship.width(), 20.0 / 1852.0);
    QCOMPARE(ship.length(), 100.0 / 1852.0);
}

void TestMShips::fileErrors_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("expected");   // %1 = the file's path

    // The path is part of the message itself here, so there is no second line naming the file as
    // in the other rows.
    QTest::newRow("missing") << QByteArray() << "File '%1' does not exists";
    QTest::newRow("wrong root") << QByteArray("<Map Name='x'/>")
                                << "Element is not 'Ships' but 'Map'\nError processing file '%1'";
    QTest::newRow("nameless root") << QByteArray("<Ships/>")
                                   << "Attribute 'Name' does not exist in element '<Ships/>'\n"
                                      "Error processing file '%1'";
    // What fails is the VesselType of a ship inside a nested group. The error passes up through
    // both groups and the file is named once, at the end.
    QTest::newRow("nested group not Ships")
        << QByteArray("<Ships Name='N'><Ships Name='G'><Ship Name='A' VesselType='x' "
                      "Speed='1'/></Ships></Ships>")
        << "Invalid VesselType: 'x'\nError processing file '%1'";
    // A missing VesselType is read as an empty string, so the message is that of an invalid type
    // with nothing between the quotes, unlike a missing Speed below.
    QTest::newRow("missing vessel type")
        << QByteArray("<Ships Name='N'><Ship Name='A' Speed='1'/></Ships>")
        << "Invalid VesselType: ''\nError processing file '%1'";
    QTest::newRow("missing speed")
        << QByteArray("<Ships Name='N'><Ship Name='A' VesselType='GunBoat'/></Ships>")
        << "Attribute 'Speed' does not exist in element '<Ship Name=\"A\" "
           "VesselType=\"GunBoat\"/>'\nError processing file '%1'";
    // Zero is a valid number but not a valid speed; the message names the ship instead of quoting
    // the element.
    QTest::newRow("speed zero")
        << QByteArray("<Ships Name='N'><Ship Name='A' VesselType='GunBoat' Speed='0'/></Ships>")
        << "Attribute 'Speed' has not positive value '0' in ship 'A'\nError processing file '%1'";
    // The quoted element lists its attributes in alphabetical order, not in the order of the file.
    QTest::newRow("bad size")
        << QByteArray("<Ships Name='N'><Ship Name='A' VesselType='GunBoat' Size='big' "
                      "Speed='9'/></Ships>")
        << "Attribute 'Size' has not integer value 'big' in element '<Ship Name=\"A\" "
           "Size=\"big\" Speed=\"9\" VesselType=\"GunBoat\"/>'\nError processing file '%1'";
}

void TestMShips::fileErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    testutils::IsolatedEnvironment env;
    // An empty content column means that nothing is written, so this path leads to no file.
    const QString path = content.isEmpty() ? env.path(QStringLiteral("common/none.xml"))
                                           : env.write(QStringLiteral("common/bad.xml"), content);
    MShips ships;
    QCOMPARE(loadError(ships, path), expected.arg(path));
}

// Loading is all or nothing: whatever goes wrong in a file, the tree must hold the same names as
// before the attempt.
void TestMShips::failingFileLeavesTreeUnchanged()
{
    testutils::IsolatedEnvironment env;
    MShips ships;
    ships.loadShipsFile(testutils::fixture(QStringLiteral("ships/squadron.xml")));
    const QStringList before = names(ships.collect(BattleObject::All));
    // Delta is valid and comes before the faulty Echo. If ships went into the tree as they were
    // read, Delta and the group Second would turn up in the list compared below.
    const QString broken =
        env.write(QStringLiteral("common/broken.xml"),
                  "<Ships Name='Second'><Ship Name='Delta' VesselType='Destroyer' Speed='27'/>"
                  "<Ship Name='Echo' VesselType='Destroyer' Speed='fast'/></Ships>");
    QVERIFY(
        loadError(ships, broken).startsWith(QStringLiteral("Attribute 'Speed' has not double")));
    QCOMPARE(names(ships.collect(BattleObject::All)), before);

    // A well-formed file without an XML error but a parse failure names line and column.
    const QString malformed = env.write(QStringLiteral("common/malformed.xml"),
                                        "<Ships Name='M'>\n<Ship Name='A'>\n</Ships>");
    // The Ship element is still open when the closing tag of Ships comes on the third line, hence
    // Line '3'. The parser's own wording and the column are left out of the comparison.
    const QString message = loadError(ships, malformed);
    QVERIFY2(message.startsWith(QStringLiteral("Error parsing file: '")), qPrintable(message));
    QVERIFY2(message.contains(
                 QStringLiteral("\nError processing file '%1' Line '3', Column ").arg(malformed)),
             qPrintable(message));
    QCOMPARE(names(ships.collect(BattleObject::All)), before);
}

// Names must be unique across loads. The group of the file is the first thing to clash, so it is
// the name reported, although its ships exist already too.
void TestMShips::sameFileTwice()
{
    testutils::IsolatedEnvironment env;
    MShips ships;
    const QString path = testutils::fixture(QStringLiteral("ships/squadron.xml"));
    ships.loadShipsFile(path);
    const QStringList before = names(ships.collect(BattleObject::All));
    QCOMPARE(loadError(ships, path),
             QStringLiteral("Object 'Test Squadron' already exists\nError processing file '%1'")
                 .arg(path));
    QCOMPARE(names(ships.collect(BattleObject::All)), before);
}

void TestMShips::wrongShipElement()
{
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral("<Vessel Name='A'/>")));
    MShip ship;
    // QFAIL returns from the test, so a read that succeeds can't go unnoticed. Catching
    // MConfigException checks the kind of error as well as its text: another kind would escape.
    try {
        ship.fromDom(document.documentElement());
        QFAIL("read a Vessel element");
    } catch (const MConfigException &e) {
        QCOMPARE(e.message(), QStringLiteral("Element 'Ship' expected, 'Vessel' found"));
    }
}

// All includes the group that is asked, Ships goes down through subgroups and leaves groups out,
// and Children stops at the direct members.
void TestMShips::collectKinds()
{
    testutils::IsolatedEnvironment env;
    MShipGroup group(QStringLiteral("G"));
    auto *sub = new MShipGroup(QStringLiteral("S"));
    auto *a = new MShip;
    a->setName(QStringLiteral("A"));
    auto *b = new MShip;
    b->setName(QStringLiteral("B"));
    // Inserted in the reverse of the order in which they were made, so that the checks of begin
    // and leader below can tell creation order from insertion order.
    sub->insertChild(b);
    sub->insertChild(a);
    group.insertChild(sub);
    // An empty group counts among All and Children but adds nothing to Ships.
    group.insertChild(new MShipGroup(QStringLiteral("Empty")));

    QCOMPARE(names(group.collect(BattleObject::All)),
             QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Empty"),
                          QStringLiteral("G"), QStringLiteral("S")}));
    QCOMPARE(names(group.collect(BattleObject::Ships)),
             QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(names(group.collect(BattleObject::Children)),
             QStringList({QStringLiteral("Empty"), QStringLiteral("S")}));
    // Creation order, not insertion order: a was made first.
    QCOMPARE(*group.collect(BattleObject::Ships).begin(), a);
    QCOMPARE(group.leader(), a);
    QCOMPARE(group.find(QStringLiteral("B")), b);
    QCOMPARE(group.find(QStringLiteral("Z")), nullptr);
}

void TestMShips::reindexSkipsDatabaseAndFindsDuplicates()
{
    testutils::IsolatedEnvironment env;
    // The rectangle spans 129.5 to 130 and 34 to 34.25; the positions given to ships in these
    // tests lie within it.
    testutils::BattleFixture battle(QRectF(129.5, 34.0, 0.5, 0.25), noon);
    MShips &ships = *battle->ships();
    ships.loadShipsFile(testutils::fixture(QStringLiteral("ships/squadron.xml")));
    place(ships, &ships, QStringLiteral("Alpha"), 129.6, 34.1, battle.get());
    ships.reindex();
    QVERIFY(ships.findShip(QStringLiteral("Alpha")));
    // Bravo was left in the database group, so reindex passes over it even though find would
    // return it.
    QCOMPARE(ships.findShip(QStringLiteral("Bravo")), nullptr);

    auto *twin = new MShip;
    twin->setName(QStringLiteral("Alpha"));
    // Inserting a second Alpha raises no error; the clash is reported only when the index is
    // built. Loading a file is stricter and refuses a name that exists already.
    ships.insertChild(twin);
    try {
        ships.reindex();
        QFAIL("duplicate accepted");
    } catch (const MConfigException &e) {
        QCOMPARE(e.message(), QStringLiteral("Ship Alpha duplicated"));
    }
}

void TestMShips::removeObject()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(QRectF(129.5, 34.0, 0.5, 0.25), noon);
    MShips &ships = *battle->ships();
    ships.loadShipsFile(testutils::fixture(QStringLiteral("ships/squadron.xml")));
    auto *group = new MShipGroup(QStringLiteral("Line"));
    ships.insertChild(group);
    // Placed in a subgroup, so removal has to bring the ship back from below the root, not just
    // from the root's own children.
    MShip *alpha = place(ships, group, QStringLiteral("Alpha"), 129.6, 34.1, battle.get());
    ships.reindex();
    QCOMPARE(ships.findShip(QStringLiteral("Alpha")), alpha);

    // With the database group a removed ship goes back into it.
    ships.removeObject(alpha);
    // The ship goes directly under the database group, not back into First Division, where it came
    // from.
    QCOMPARE(alpha->parent(), ships.unusedShips());
    QCOMPARE(ships.findShip(QStringLiteral("Alpha")), nullptr);

    // Alpha is in the database group by now and leaves the tree with it, so its pointer is not
    // used after this. The group Line stays behind, empty.
    ships.dropUnusedShips();
    try {
        ships.removeObject(&ships);
        QFAIL("removed the root");
    } catch (const MInternalException &e) {
        // Only the end is compared: an internal error puts further text in front of this line.
        QVERIFY(e.message().endsWith(QStringLiteral("\nRequested to remove top level group")));
    }
    // Without the database group there is nowhere for the ships of a removed group to go, so a
    // group that still has members must be refused.
    auto *full = new MShipGroup(QStringLiteral("Full"));
    ships.insertChild(full);
    auto *ship = new MShip;
    ship->setName(QStringLiteral("Z"));
    full->insertChild(ship);
    try {
        ships.removeObject(full);
        QFAIL("removed a group with ships");
    } catch (const MInternalException &e) {
        QVERIFY(e.message().endsWith(
            QStringLiteral("\nAttempt to remove object 'Full' when unUsedShips is 0")));
    }
    ships.removeObject(group); // empty now: deleted
    QCOMPARE(ships.find(QStringLiteral("Line")), nullptr);
}

// Dropping the database takes everything not placed with it, groups included. Charlie survives
// because it was moved out first.
void TestMShips::dropUnusedShips()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(QRectF(129.5, 34.0, 0.5, 0.25), noon);
    MShips &ships = *battle->ships();
    ships.loadShipsFile(testutils::fixture(QStringLiteral("ships/squadron.xml")));
    place(ships, &ships, QStringLiteral("Charlie"), 129.6, 34.1, battle.get());
    ships.dropUnusedShips();
    QCOMPARE(ships.unusedShips(), nullptr);
    QCOMPARE(names(ships.collect(BattleObject::All)),
             QStringList({QStringLiteral("AllShips"), QStringLiteral("Charlie")}));
    // Found without a call of reindex in this test: placing the ship was enough to index it.
    QVERIFY(ships.findShip(QStringLiteral("Charlie")));
}

void TestMShips::eventsDocument()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(QRectF(129.5, 34.0, 0.5, 0.25), noon);
    MShips &ships = *battle->ships();
    ships.loadShipsFile(testutils::fixture(QStringLiteral("ships/squadron.xml")));
    auto *line = new MShipGroup(QStringLiteral("Line"));
    ships.insertChild(line);
    place(ships, line, QStringLiteral("Alpha"), 129.75, 34.125, battle.get());
    place(ships, line, QStringLiteral("Bravo"), 129.75, 34.1, battle.get());
    MShip *charlie = place(ships, &ships, QStringLiteral("Charlie"), 129.6, 34.2, battle.get());
    // Set for one ship only, so the document can show both cases: a Side attribute where a side
    // was set and none where it was not.
    charlie->setSide(2);

    // Ninety seconds after the start, 12:01:30, so the date in the document has to come from the
    // argument of save and not from the start of the battle.
    const QDateTime saved = noon.addSecs(90);
    const QString path = env.path(QStringLiteral("events.xml"));
    ships.save(path, saved);
    const QString text = QString::fromUtf8(testutils::readFile(path));
    QVERIFY(text.startsWith(QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n<Events>\n")));

    QDomDocument document;
    QVERIFY(document.setContent(text));
    // The document nests Events, Date, Object and then the events of that object. There is a
    // single Date to look into, since the tree is saved for one moment.
    const QDomElement date = document.documentElement().firstChildElement();
    QCOMPARE(date.tagName(), QStringLiteral("Date"));
    QCOMPARE(MDomUtils::dateTime(date), saved);
    // AllShips first, with one CreateGroup per placed child of the root.
    QDomElement object = date.firstChildElement();
    QCOMPARE(object.attribute(QStringLiteral("Name")), QStringLiteral("AllShips"));
    QStringList created;
    for (QDomElement e = object.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        QCOMPARE(e.attribute(QStringLiteral("Flags")), QStringLiteral("Player"));
        QCOMPARE(e.attribute(QStringLiteral("Type")), QStringLiteral("CreateGroup"));
        // The structure inside a CreateGroup event is either a single Ship or a Ships element with
        // its members, so both kinds of child are recorded by tag and name.
        const QDomElement structure = e.firstChildElement();
        created.append(structure.tagName() + QLatin1Char(':') +
                       structure.attribute(QStringLiteral("Name")));
        if (structure.tagName() == QLatin1String("Ships"))
            QCOMPARE(structure.elementsByTagName(QStringLiteral("Ship")).count(), 2);
    }
    // Children in creation order: Charlie came with the ships file, before the group.
    QCOMPARE(created, QStringList({QStringLiteral("Ship:Charlie"), QStringLiteral("Ships:Line")}));
    // Then one State per placed ship, none for the database's ships.
    QStringList states;
    // Carries on from the AllShips object read above, so the loop sees only the objects that
    // follow it.
    for (object = object.nextSiblingElement(); !object.isNull();
         object = object.nextSiblingElement()) {
        const QDomElement event = object.firstChildElement();
        QCOMPARE(event.attribute(QStringLiteral("Type")), QStringLiteral("State"));
        states.append(object.attribute(QStringLiteral("Name")));
        const QDomElement state = event.firstChildElement(QStringLiteral("State"));
        QVERIFY(!state.firstChildElement(QStringLiteral("Program")).isNull());
        QVERIFY(!state.firstChildElement(QStringLiteral("T0")).isNull());
        if (states.last() == QLatin1String("Charlie"))
            QCOMPARE(state.attribute(QStringLiteral("Side")), QStringLiteral("Japan"));
        else
            QVERIFY(!state.hasAttribute(QStringLiteral("Side")));
    }
    // Sorted before comparing, so the order of the State objects is not checked, unlike the order
    // of the CreateGroup events.
    states.sort();
    QCOMPARE(states, QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo"),
                                  QStringLiteral("Charlie")}));

    // Saved twice, the same bytes.
    const QString again = env.path(QStringLiteral("again.xml"));
    // Compared as bytes and not as parsed documents, so even a different order of attributes would
    // show.
    ships.save(again, saved);
    QCOMPARE(testutils::readFile(again), testutils::readFile(path));
}

void TestMShips::nestedGroupsInShipsFile_data()
{
    QTest::addColumn<int>("depth");        // of the file's elements, the root's group included
    QTest::addColumn<bool>("named");       // whether the nested groups have names
    QTest::addColumn<QString>("expected"); // empty: loads; %1 = the file

    // AllShips and ShipsDb hold the file's groups: its deepest ship sits two levels lower
    // than in the file.
    QTest::newRow("deepest that a record can hold")
        << MShipGroup::MaxLevel - 1 << true << QString();
    // The ship would end up at MaxLevel + 1. The message names G1 and ShipsDb, not the ship,
    // because the check is made when the whole group of the file is put into the database.
    QTest::newRow("one level more")
        << MShipGroup::MaxLevel << true
        << QStringLiteral("Object 'G1' can not be nested deeper than ") +
               QString::number(MShipGroup::MaxLevel) +
               QStringLiteral(" levels in 'ShipsDb'\nError processing file '%1'");
    // The error about the first nameless group used to quote the whole nest.
    QTest::newRow("20000 nameless groups")
        << 20000 << false
        << "Error parsing file: 'Elements nested deeper than 256 levels'\nError processing file "
           "'%1' Line '257', Column '7'";
}

void TestMShips::nestedGroupsInShipsFile()
{
    QFETCH(int, depth);
    QFETCH(bool, named);
    QFETCH(QString, expected);
    testutils::IsolatedEnvironment env;
    // One element per line: the element at depth d is on line d; a ship at the bottom.
    QByteArray xml;
    for (int i = 1; i < depth; ++i)
        xml += named || i == 1 ? "<Ships Name='G" + QByteArray::number(i) + "'>\n"
                               : QByteArray("<Ships>\n");
    xml += "<Ship Name='Deep' VesselType='GunBoat' Speed='12'/>\n";
    xml += QByteArray("</Ships>").repeated(depth - 1);
    const QString path = env.write(QStringLiteral("common/deep.xml"), xml);

    MShips ships;
    const QStringList before = names(ships.collect(BattleObject::All));
    const QString message = loadError(ships, path);
    if (expected.isEmpty()) {
        QCOMPARE(message, QStringLiteral("<loaded>"));
        const BattleObject *deep = ships.find(QStringLiteral("Deep"));
        QVERIFY(deep);
        int level = 0;
        // Counts the steps up to the root. A ship at depth 3 of the file passes G2, G1, ShipsDb
        // and AllShips, which makes 4, or depth + 1.
        for (const BattleObject *o = deep; o != &ships; o = o->parent())
            ++level;
        QCOMPARE(level, depth + 1);
        return;
    }
    QCOMPARE(message, expected.arg(path));
    QCOMPARE(names(ships.collect(BattleObject::All)), before);
}

void TestMShips::groupNestingIsBounded()
{
    testutils::IsolatedEnvironment env;
    testutils::BattleFixture battle(QRectF(129.5, 34.0, 0.5, 0.25), noon);
    MShips &ships = *battle->ships();
    // Leaves just the chain and Extra in the tree, so that the levels count from AllShips alone.
    ships.dropUnusedShips();
    auto addShip = [&](MShipGroup *group, const QString &name) {
        auto *ship = new MShip;
        ship->setName(name);
        group->insertChild(ship);
        ship->setProgram(MProgramFactory::createAtWith(129.6, 34.1, 0.0, 10.0, battle.get()), noon);
    };

    // Regrouping nests groups without any nesting in a file: a chain as deep as allowed,
    // with a ship at the deepest level.
    MShipGroup *deepest = &ships;
    // Makes MaxLevel - 1 groups, one inside the other. The last is at level MaxLevel - 1, so the
    // ship added to it lands exactly on MaxLevel.
    for (int level = 1; level < MShipGroup::MaxLevel; ++level) {
        auto *group = new MShipGroup(QStringLiteral("L%1").arg(level));
        deepest->insertChild(group);
        deepest = group;
    }
    addShip(deepest, QStringLiteral("Bottom"));
    auto *extra = new MShipGroup(QStringLiteral("Extra"));
    ships.insertChild(extra);
    addShip(extra, QStringLiteral("Spare"));
    ships.reindex();

    // A group with a ship one level below the deepest group: refused, nothing moves.
    try {
        // Extra alone would fit, at level MaxLevel, but its ship Spare would come to MaxLevel + 1.
        // The check therefore has to look at the contents of what is moved, and to do so before
        // anything is detached.
        deepest->insertChild(extra);
        QFAIL("nested too deep");
    } catch (const MConfigException &e) {
        QCOMPARE(e.message(), QStringLiteral("Object 'Extra' can not be nested deeper than %1 "
                                             "levels in '%2'")
                                  .arg(MShipGroup::MaxLevel)
                                  .arg(deepest->name()));
    }
    QCOMPARE(extra->parent(), &ships);
    // A subtree counts with its own depth: the chain does not fit one level lower.
    BattleObject *top = ships.find(QStringLiteral("L1"));
    // The reverse case: the target is near the root, but the chain brings its own depth. L1 would
    // go from level 1 to 2 and push Bottom past the limit.
    QVERIFY_THROWS_EXCEPTION(MConfigException, extra->insertChild(top));
    QCOMPARE(top->parent(), &ships);
    QCOMPARE(names(extra->collect(BattleObject::Children)), QStringList{"Spare"});

    // The record of the deepest tree allowed reads back.
    const QString record = MDomUtils::toString(ships.toEventsDocument(noon), 1);
    QDomDocument document;
    QString error;
    int line = -1;
    int column = -1;
    QVERIFY2(MDomUtils::setContent(document, record.toUtf8(), &error, &line, &column),
             qPrintable(error));
    // The chain and Extra.
    QCOMPARE(document.elementsByTagName(QStringLiteral("Ships")).count(), MShipGroup::MaxLevel);
}

void TestMShips::duplicateNamesInOneFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    const QByteArray ship = "VesselType='GunBoat' Speed='12'";
    QTest::newRow("two ships in one group") << "<Ships Name='N'><Ship Name='Koreets' " + ship +
                                                   "/><Ship Name='Koreets' " + ship + "/></Ships>"
                                            << "Koreets";
    // Names have to be unique in the whole file, not just within one group.
    QTest::newRow("in different groups")
        << "<Ships Name='N'><Ships Name='A'><Ship Name='Sivuch' " + ship +
               "/></Ships><Ships Name='B'><Ship Name='Sivuch' " + ship + "/></Ships></Ships>"
        << "Sivuch";
    // Ships and groups share one set of names, so a ship can't be called like the group around it.
    QTest::newRow("a ship named like a group")
        << "<Ships Name='N'><Ships Name='Boats'><Ship Name='Boats' " + ship + "/></Ships></Ships>"
        << "Boats";
}

void TestMShips::duplicateNamesInOneFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    testutils::IsolatedEnvironment env;
    MShips ships;
    ships.loadShipsFile(testutils::fixture(QStringLiteral("ships/squadron.xml")));
    const QStringList before = names(ships.collect(BattleObject::All));
    const QString path = env.write(QStringLiteral("common/twice.xml"), content);
    // Nothing in these files clashes with the squadron loaded before, so the error can only come
    // from the pair within the file.
    QCOMPARE(
        loadError(ships, path),
        QStringLiteral("Object '%1' already exists\nError processing file '%2'").arg(name, path));
    QCOMPARE(names(ships.collect(BattleObject::All)), before);
}

void TestMShips::indexFollowsTreeChanges_data()
{
    // Steps: "ship NAME INTO", "group NAME INTO", "move NAME INTO", "rename NAME NEW",
    // "remove NAME" (back to the database, or deleted without it), "drop" (the
    // database group), "load" (the squadron file into the database).
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("placing from the database") << QStringList{"load",
                                                              "group Line AllShips",
                                                              "move Bravo Line",
                                                              "move Alpha Line",
                                                              "move Charlie AllShips",
                                                              "remove Alpha",
                                                              "move Alpha AllShips"};
    // First_Division stands for First Division and takes Alpha and Bravo along, so each move of
    // Rear shifts ships two levels down in or out of the placed part.
    QTest::newRow("groups carry their members") << QStringList{"load",
                                                               "group Van AllShips",
                                                               "group Rear Van",
                                                               "move First_Division Rear",
                                                               "move Rear AllShips",
                                                               "move Charlie Van",
                                                               "remove Rear",
                                                               "move Test_Squadron AllShips"};
    // Names change hands between a placed ship and one in the database: the placed Alpha becomes
    // Asahi, the database's Bravo takes the name Alpha, and Asahi then becomes Bravo. The two top
    // groups are renamed at the end, which must not disturb what is placed.
    QTest::newRow("renames") << QStringList{"load",
                                            "move Alpha AllShips",
                                            "rename Alpha Asahi",
                                            "rename Bravo Alpha",
                                            "rename First_Division Main",
                                            "rename Asahi Bravo",
                                            "rename AllShips Fleet",
                                            "rename ShipsDb Reserve"};
    // Bravo is back in the database when that is dropped, so it vanishes. Alpha has to leave Line
    // before the last step, since a group with ships can't be removed without the database.
    QTest::newRow("removals and the database dropped") << QStringList{
        "load", "group Line AllShips", "move Alpha Line", "move Bravo Line",     "remove Bravo",
        "drop", "group Empty Line",    "remove Empty",    "move Alpha AllShips", "remove Line"};
    // Creation order is Old, Mid, Young. Line is led by Mid, then by Old while that is in Sub, by
    // Mid again, by Young once Mid has gone, by nobody when Sub leaves, and at last by Young
    // again.
    QTest::newRow("leaders as members come and go") << QStringList{
        "ship Old ShipsDb", "group Line AllShips", "ship Mid Line",     "group Sub Line",
        "ship Young Sub",   "move Old Sub",        "move Old AllShips", "move Mid ShipsDb",
        "move Sub ShipsDb", "move Young Line"};
    // Two placed ships are called Alpha, while the placed Bravo is hidden by the one in the
    // database. The renames hit the database's objects, which the walk meets first: the placed
    // Bravo can then be found, and Charlie is left as the name of a group, which findShip must not
    // return.
    QTest::newRow("names shared for a while") << QStringList{"load",
                                                             "move Alpha AllShips",
                                                             "ship Alpha AllShips",
                                                             "ship Bravo AllShips",
                                                             "group Charlie AllShips",
                                                             "rename Bravo Delta",
                                                             "rename Charlie Echo"};
}

void TestMShips::indexFollowsTreeChanges()
{
    QFETCH(QStringList, steps);
    testutils::IsolatedEnvironment env;
    MShips ships;
    // Starts with a name no object has, to test a failed lookup. Names are added and never taken
    // out, so those that were renamed away or removed go on being looked up and must not be found
    // where the walk finds nothing.
    QStringList names{QStringLiteral("nobody")};
    // Objects are named without spaces in the steps.
    const auto named = [&](const QString &word) {
        BattleObject *object =
            walkFind(&ships, QString(word).replace(QLatin1Char('_'), QLatin1Char(' ')));
        // A misspelt step ends the program at once, as it is a mistake in the data and not a
        // result of the test.
        if (!object)
            qFatal("no object %s", qPrintable(word));
        return object;
    };
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString &verb = words[0];
        if (verb == QLatin1String("load")) {
            ships.loadShipsFile(testutils::fixture(QStringLiteral("ships/squadron.xml")));
        } else if (verb == QLatin1String("ship")) {
            named(words[2])->insertChild(newShip(words[1]));
        } else if (verb == QLatin1String("group")) {
            named(words[2])->insertChild(new MShipGroup(words[1]));
        } else if (verb == QLatin1String("move")) {
            // The object is still in its old group here; insertChild takes it out of there and
            // puts it under the new parent.
            named(words[2])->insertChild(named(words[1]));
        } else if (verb == QLatin1String("rename")) {
            named(words[1])->setName(words[2]);
        } else if (verb == QLatin1String("remove")) {
            ships.removeObject(named(words[1]));
        } else if (verb == QLatin1String("drop")) {
            ships.dropUnusedShips();
        } else {
            qFatal("unknown step %s", qPrintable(step));
        }

        // Walked anew after each step, because a step can add objects or delete them and an older
        // list could hold dead pointers.
        QList<BattleObject *> all;
        walkAll(&ships, all);
        for (const BattleObject *object : all)
            if (!names.contains(object->name()))
                names.append(object->name());
        // Each group is asked for each name, not just the root, so a group that still knows a
        // departed member, or misses a new one deeper down, is noticed.
        for (const QString &name : names) {
            QCOMPARE(ships.find(name), walkFind(&ships, name));
            QCOMPARE(ships.findShip(name), walkPlacedShip(ships, name));
            for (BattleObject *object : all)
                if (object->isGroup())
                    QCOMPARE(object->find(name), walkFind(object, name));
        }
        QCOMPARE(ships.collect(BattleObject::Ships), walkLeaves(&ships));
        // Comes after the lookups, so that they test the index as the step itself left it and not
        // one that reindex has just gone over.
        QCOMPARE(reindexError(ships), walkReindexError(ships));
        for (BattleObject *object : all) {
            if (!object->isGroup())
                continue;
            const BattleObjects leaves = walkLeaves(object);
            // The leader is the first ship in creation order from anywhere below the group, or
            // null when there is none.
            BattleObject *first = leaves.empty() ? nullptr : *leaves.begin();
            QCOMPARE(object->leader(), first);
            QCOMPARE(static_cast<MShipGroup *>(object)->firstShip(), first);
        }
    }
}

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMShips)
#include "tst_mships.moc"

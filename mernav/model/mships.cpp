/*
 * Keeps an index beside the ship tree: a name table, the set of leaves and two fault counters,
 * which joined, left and renamed adjust for the object or subtree they are given. Name lookups,
 * the collection of ships and the duplicate check read that index instead of walking the tree. A
 * ships file is parsed into a detached group, checked name by name, and only then put under the
 * database group. Ships outside that group count as placed, and the export writes just those,
 * first as group structure and then as ship states.
 */
#include "mernav/model/mships.h"

#include "mernav/model/mship.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mxmlconfig.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {
QDomElement playerEvent(QDomDocument &document, const QString &type)
{
    QDomElement event = document.createElement(QStringLiteral("Event"));
    event.setAttribute(QStringLiteral("Flags"), QStringLiteral("Player"));
    event.setAttribute(QStringLiteral("Type"), type);
    return event;
}

QDomElement objectElement(QDomDocument &document, const QString &name)
{
    QDomElement object = document.createElement(QStringLiteral("Object"));
    object.setAttribute(QStringLiteral("Name"), name);
    return object;
}

// An object counts as within itself, since the climb starts at the object. A null object or a null
// group gives false.
bool isWithin(const BattleObject *object, const BattleObject *group)
{
    for (; object; object = object->parent())
        if (object == group)
            return true;
    return false;
}

int leafCount(const std::vector<BattleObject *> &objects)
{
    return int(std::count_if(objects.begin(), objects.end(),
                             [](const BattleObject *object) { return !object->isGroup(); }));
}

// Calls `visit` for `top` and everything below it.
template <typename Visit> void forEachBelow(BattleObject *top, Visit visit)
{
    // The walk keeps its own stack, so a deep tree costs no recursion; the last child is visited
    // first. Children are read after the visit, so `visit` must leave the object alive.
    std::vector<BattleObject *> open{top};
    while (!open.empty()) {
        BattleObject *next = open.back();
        open.pop_back();
        visit(next);
        if (const auto *group = dynamic_cast<const MShipGroup *>(next))
            open.insert(open.end(), group->children().begin(), group->children().end());
    }
}
} // namespace

MShips::MShips() : MShipGroup(QStringLiteral("AllShips"))
{
    // The root is nobody's child, so its own name is entered by hand. Without this, addGroup would
    // accept a second object called AllShips.
    addName(this, name());
    _unusedShips = new MShipGroup(QStringLiteral("ShipsDb"));
    insertChild(_unusedShips);
}

MShips::~MShips() = default;

void MShips::loadShipsFile(const QString &fileName)
{
    const QString path = MEnvironment::current().absolutePath(fileName);
    _fileName = path;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        M_THROW(MConfigException, tr("File '%1' does not exists").arg(path));
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            M_THROW(MInputException, path);
        QDomDocument document;
        QString errorText;
        int errorLine = -1;
        int errorColumn = -1;
        if (!MDomUtils::setContent(document, file.readAll(), &errorText, &errorLine, &errorColumn))
            throw MFileException(MConfigException(mModuleName(__FILE__), __LINE__,
                                                  QCoreApplication::translate(
                                                      "MXmlConfig", "Error parsing file: '%1'")
                                                      .arg(errorText)),
                                 path, errorLine, errorColumn);
        // The pointer owns the group until addGroup returns, so a throw while reading or checking
        // deletes it. The release afterwards leaves it to the tree; without it the group would be
        // destroyed while still linked there.
        auto group = std::make_unique<MShipGroup>();
        group->fromDom(document.documentElement());
        addGroup(group.get());
        group.release();
    } catch (const MConfigException &e) {
        // Which ships file failed matters when a scenario names several.
        throw MFileException(e, path);
    }
}

void MShips::addGroup(MShipGroup *group)
{
    // Names are unique in the whole tree, the new group's own included: a file that
    // names a ship twice would otherwise lose one of them.
    QSet<QString> names;
    // The whole group is checked before anything is inserted, so a throw leaves tree and index
    // untouched and the group still with the caller. If a file names ship A twice, the first A
    // goes into `names` and the second is found there and throws.
    for (const BattleObject *object : group->collect(All)) {
        if (_names.count(object->name()) || names.contains(object->name()))
            M_THROW(MConfigException, tr("Object '%1' already exists").arg(object->name()));
        names.insert(object->name());
    }
    if (_unusedShips)
        _unusedShips->insertChild(group);
    else
        insertChild(group);
}

void MShips::removeObject(BattleObject *object)
{
    // With a database group the object is only moved and its ships survive. Without one there is
    // nowhere to keep ships, so the code below accepts only a group that has none.
    if (_unusedShips) {
        _unusedShips->insertChild(object);
        reindex();
        return;
    }
    if (object == this)
        M_THROW(MInternalException,
                QCoreApplication::translate("MEventGroupRemove",
                                            "Requested to remove top level group"));
    if (!object->collect(Ships).empty())
        M_THROW(MInternalException,
                tr("Attempt to remove object '%1' when unUsedShips is 0").arg(object->name()));
    if (BattleObject *parent = object->parent())
        parent->removeChild(object);
    delete object;
    reindex();
}

void MShips::reindex()
{
    // Both counters at zero prove that no two leaves share a name and that every leaf is an MShip,
    // so the usual call ends without a walk.
    if (_sharedLeafNames == 0 && _foreignLeaves == 0)
        return;
    // Faults are rare: walked as the ships come, so that the first one is reported.
    QSet<QString> placed;
    for (BattleObject *leaf : _ships) {
        auto *ship = dynamic_cast<MShip *>(leaf);
        if (!ship)
            M_THROW(MInternalException, tr("Object '%1' is not ship").arg(leaf->name()));
        // The type check comes first, so a leaf that is not a ship is reported even inside the
        // database group. A name held there exempts every ship bearing it from the duplicate
        // check.
        if (_unusedShips && _unusedShips->find(ship->name()))
            continue;
        if (placed.contains(ship->name()))
            M_THROW(MConfigException, tr("Ship %1 duplicated").arg(ship->name()));
        placed.insert(ship->name());
    }
}

MShip *MShips::findShip(const QString &name) const
{
    const auto found = _names.find(name);
    if (found == _names.end())
        return nullptr;
    // A name the database group holds is not a placed ship's, whoever else has it.
    if (_unusedShips)
        for (const BattleObject *object : found->second)
            if (isWithin(object, _unusedShips))
                return nullptr;
    // The list is in creation order, so the oldest leaf of the name answers and groups are passed
    // over. A leaf that is not an MShip yields null.
    for (BattleObject *object : found->second)
        if (!object->isGroup())
            return dynamic_cast<MShip *>(object);
    return nullptr;
}

BattleObjects MShips::collect(Collect kind) const
{
    return kind == Ships ? _ships : MShipGroup::collect(kind);
}

void MShips::joined(BattleObject *member)
{
    ++_revision;
    forEachBelow(member, [this](BattleObject *object) {
        addName(object, object->name());
        if (object->isGroup())
            return;
        _ships.insert(object);
        if (!dynamic_cast<MShip *>(object))
            ++_foreignLeaves;
    });
}

// Must be called while the objects are still whole. In a base class destructor the cast to MShip
// would fail, and _foreignLeaves would drop for a ship it had never counted.
void MShips::left(BattleObject *member)
{
    ++_revision;
    forEachBelow(member, [this](BattleObject *object) {
        removeName(object, object->name());
        if (object->isGroup())
            return;
        _ships.erase(object);
        if (!dynamic_cast<MShip *>(object))
            --_foreignLeaves;
    });
}

// The object must already bear its new name, which is read from it; the old one is passed in
// because it is the key of the list to leave.
void MShips::renamed(BattleObject *member, const QString &oldName)
{
    ++_revision;
    removeName(member, oldName);
    addName(member, member->name());
}

// True means `found` is the final answer, null included, for an unknown name or an object outside
// `within`. False means several objects share the name: `found` is left unset and the caller has
// to search for itself.
bool MShips::lookUp(const QString &name, const BattleObject *within, BattleObject *&found) const
{
    const auto named = _names.find(name);
    if (named == _names.end()) {
        found = nullptr;
        return true;
    }
    if (named->second.size() > 1)
        return false;
    BattleObject *object = named->second.front();
    found = isWithin(object, within) ? object : nullptr;
    return true;
}

void MShips::addName(BattleObject *object, const QString &name)
{
    std::vector<BattleObject *> &objects = _names[name];
    // The counter holds names, not leaves, so only the step across one leaf changes it. A second
    // leaf of a name gives 1 - 0 and adds one, while a third gives 1 - 1 and adds nothing.
    const bool shared = leafCount(objects) > 1;
    objects.insert(std::upper_bound(objects.begin(), objects.end(), object, BattleObjectOrder()),
                   object);
    _sharedLeafNames += int(leafCount(objects) > 1) - int(shared);
}

void MShips::removeName(BattleObject *object, const QString &name)
{
    const auto named = _names.find(name);
    if (named == _names.end())
        return;
    std::vector<BattleObject *> &objects = named->second;
    const bool shared = leafCount(objects) > 1;
    objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
    _sharedLeafNames += int(leafCount(objects) > 1) - int(shared);
    // An empty list must not stay behind: addGroup takes the mere presence of a key as a name in
    // use, and lookUp reads the front of the list it finds.
    if (objects.empty())
        _names.erase(named);
}

void MShips::dropUnusedShips()
{
    if (!_unusedShips)
        return;
    MShipGroup *database = _unusedShips;
    // Cleared before the removal, so that nothing called from here on reaches the dying group
    // through the member. The final reindex then also checks names that the database group had
    // exempted.
    _unusedShips = nullptr;
    removeChild(database);
    delete database;
    reindex();
}

QDomDocument MShips::toEventsDocument(const QDateTime &time) const
{
    QDomDocument document = MDomUtils::newDocument();
    QDomElement root = document.createElement(QStringLiteral("Events"));
    document.appendChild(root);
    QDomElement date = MDomUtils::createDateTimeElement(document, QStringLiteral("Date"), time);
    root.appendChild(date);

    QDomElement all = objectElement(document, name());
    date.appendChild(all);
    for (BattleObject *child : children()) {
        if (child == _unusedShips)
            continue;
        // The structure comes from the root's placed children, one CreateGroup event each under
        // the root's element; a child that returns a null element is left out.
        QDomElement structure = child->toDom(document, false);
        if (structure.isNull())
            continue;
        QDomElement event = playerEvent(document, QStringLiteral("CreateGroup"));
        event.appendChild(structure);
        all.appendChild(event);
    }
    for (BattleObject *ship : _ships) {
        // Compared by object and not by name, so a placed ship still gets its State event when the
        // database search finds a different ship of that name.
        if (_unusedShips && _unusedShips->find(ship->name()) == ship)
            continue;
        QDomElement object = objectElement(document, ship->name());
        QDomElement event = playerEvent(document, QStringLiteral("State"));
        event.appendChild(ship->stateToDom(document));
        object.appendChild(event);
        date.appendChild(object);
    }
    return document;
}

void MShips::save(const QString &fileName, const QDateTime &time) const
{
    MXmlConfig::saveDocument(toEventsDocument(time), fileName);
}

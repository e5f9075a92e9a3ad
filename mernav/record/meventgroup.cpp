/*
 * Changes the ship tree through dated events that create, fill, dissolve and rename groups. An
 * event gets its data from the constructor that takes a battle, or from load after MEventFactory
 * made it bare; one of the two must come before execute. Execute looks its objects up by name at
 * that moment, makes its own checks before it touches the tree, then ORs change bits into the
 * battle's info so that bits set earlier survive. MEvents writes the event to the record after
 * execute, so the fields must still describe the order as given.
 */
#include "mernav/record/meventgroup.h"

#include <QDomNodeList>

#include "mernav/model/battle.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/record/meventside.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"

namespace {
// load, toElement and writeElement share these names; changing one changes the record format and
// leaves older records unreadable.
const QString attrType = QStringLiteral("Type");
const QString attrName = QStringLiteral("Name");
const QString attrSide = QStringLiteral("Side");
const QString attrObject = QStringLiteral("Object");
const QString attrGroup = QStringLiteral("Group");
const QString attrOldName = QStringLiteral("OldName");
const QString attrNewName = QStringLiteral("NewName");
const QString groupTag = QStringLiteral("Ships");
const QString shipTag = QStringLiteral("Ship");

// Common start of the toElement overrides. The call names MEvent explicitly: a plain virtual call
// would come back to the override that called this and never end.
QDomElement typedElement(const MEvent &event, QDomDocument &document)
{
    QDomElement element = event.MEvent::toElement(document);
    element.setAttribute(attrType, event.typeName());
    return element;
}
} // namespace

MEventGroup::~MEventGroup() = default;

// ---------------------------------------------------------------------------------------

MEventGroupCreate::MEventGroupCreate(const QString &objectName, const QDateTime &date)
    : MEventGroup(objectName, date)
{}

MEventGroupCreate::MEventGroupCreate(const QString &parentName, Battle *battle,
                                     const QString &groupName, int side,
                                     const BattleObjects &members, const QDateTime &date)
    : MEventGroup(parentName, date), _battle(battle)
{
    // 0 is refused too, although it lies between the bounds -1 and 2 given to the exception.
    if (side != 1 && side != 2 && side != -1)
        M_THROW(MRangeException, -1, 2, side);
    // Built the way the record holds it and read back, so this event and one loaded
    // from a file cannot differ.
    QDomDocument scratch;
    QDomElement element = scratch.createElement(QStringLiteral("Event"));
    element.setAttribute(attrType, typeName());
    // For -1 the attribute is left out, which load reads back as -1.
    if (side != -1)
        element.setAttribute(attrSide, MEventSide::sideText(side, battle));
    QDomElement group = scratch.createElement(groupTag);
    group.setAttribute(attrName, groupName);
    for (BattleObject *member : members)
        group.appendChild(member->toDom(scratch, false));
    element.appendChild(group);
    load(element, battle);
}

MEventGroupCreate::~MEventGroupCreate() = default;

// Takes the first "Ships" or "Ship" child and ignores later ones. Only ship names are checked
// here; whether the group names are free is left to execute, because events due earlier may still
// create or rename objects.
void MEventGroupCreate::load(const QDomElement &element, Battle *battle)
{
    _battle = battle;
    _side = element.hasAttribute(attrSide)
                ? MEventSide::sideFromText(element.attribute(attrSide), battle)
                : -1;
    QDomElement found;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() == groupTag || child.tagName() == shipTag) {
            found = child;
            break;
        }
    }
    if (found.isNull())
        MDomUtils::noElement(groupTag);
    // Our own copy: the reader's document goes away with its "Date" element.
    _document = QDomDocument();
    // importNode makes a deep copy that belongs to _document but has no parent yet, so it still
    // has to be appended.
    _structure = _document.importNode(found, true).toElement();
    _document.appendChild(_structure);
    // Ships come from the ships files, which are loaded before any event: a name that is
    // not among them is a broken record, reported with the file rather than dropped.
    if (battle && battle->ships()) {
        const QDomNodeList ships = _structure.elementsByTagName(shipTag);
        // elementsByTagName returns descendants only, so index -1 stands for the structure itself.
        // A lone "Ship" has a count of 0 and is checked in that one pass; a "Ships" element with
        // two ships is skipped at -1 by its tag, then 0 and 1 are checked.
        for (int i = -1; i < ships.count(); ++i) {
            const QDomElement ship = i < 0 ? _structure : ships.item(i).toElement();
            if (ship.tagName() != shipTag)
                continue;
            const QString name = MDomUtils::stringAttribute(ship, attrName);
            const BattleObject *object = battle->ships()->find(name);
            if (!object || object->isGroup())
                M_THROW(MConfigException, tr("Unknown ship '%1'").arg(name));
        }
    }
}

// Walks the structure from the top down, collecting the names of the groups to be made. The tree
// alone would not show a clash inside the structure: for a group "A" holding another "A", neither
// exists yet, so the second is caught through newNames. Ships are looked up again because the tree
// may have changed since load.
void MEventGroupCreate::check(const QDomElement &structure, QStringList &newNames) const
{
    MShips *ships = _battle->ships();
    const QString name = MDomUtils::stringAttribute(structure, attrName);
    if (structure.tagName() == shipTag) {
        const BattleObject *ship = ships->find(name);
        if (!ship || ship->isGroup())
            M_THROW(MConfigException, tr("Unknown ship '%1'").arg(name));
        return;
    }
    if (ships->find(name) || newNames.contains(name))
        M_THROW(MInternalException, tr("Group '%1' already exists").arg(name));
    newNames.append(name);
    for (QDomElement child = structure.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        if (child.tagName() == groupTag || child.tagName() == shipTag)
            check(child, newNames);
}

// Inserts the still empty group first, then fills it, calling itself for nested groups. The
// unique_ptr keeps the group until insertChild has returned, so a throw there does not leak it;
// after that the parent is responsible for it.
BattleObject *MEventGroupCreate::build(const QDomElement &structure, BattleObject *parent)
{
    auto group = std::make_unique<MShipGroup>(structure.attribute(attrName));
    BattleObject *made = group.get();
    parent->insertChild(made);
    group.release();
    for (QDomElement child = structure.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() == groupTag)
            build(child, made);
        else if (child.tagName() == shipTag)
            moveShip(child, made);
        else
            qDebug("Unsupported tag '%s'", qPrintable(child.tagName()));
    }
    return made;
}

// The lookup is not tested here: check has already made sure that the name exists and is a ship.
BattleObject *MEventGroupCreate::moveShip(const QDomElement &structure, BattleObject *parent)
{
    BattleObject *ship = _battle->ships()->find(structure.attribute(attrName));
    parent->insertChild(ship);
    return ship;
}

// The order matters: check must pass before build creates or moves anything, and reindex comes
// last, when the new groups are in place. The side is set on the topmost object only, be it a
// group or a single ship; -1 leaves it alone.
void MEventGroupCreate::execute()
{
    BattleObject *parent = object();
    QStringList newNames;
    check(_structure, newNames);
    BattleObject *made =
        _structure.tagName() == groupTag ? build(_structure, parent) : moveShip(_structure, parent);
    if (_side != -1)
        made->setSide(_side);
    _battle->info().changes |= BattleInfo::Groups | BattleInfo::Names;
    _battle->ships()->reindex();
}

// The structure belongs to this event's own document, so it is imported as a copy and the event
// can be written again later.
QDomElement MEventGroupCreate::toElement(QDomDocument &document) const
{
    QDomElement element = typedElement(*this, document);
    if (_side == 1 || _side == 2)
        element.setAttribute(attrSide, MEventSide::sideText(_side, _battle));
    if (!_structure.isNull())
        element.appendChild(document.importNode(_structure, true));
    return element;
}

// Must stay in step with toElement, since both forms are read by the same load. The side has to be
// written before the child node, while the start tag can still take attributes.
void MEventGroupCreate::writeElement(MDomUtils::TextWriter &writer) const
{
    startElement(writer);
    if (_side == 1 || _side == 2)
        writer.attribute(attrSide, MEventSide::sideText(_side, _battle));
    if (!_structure.isNull())
        writer.node(_structure);
    writer.endElement();
}

QString MEventGroupCreate::description() const
{
    return tr("Create group '%1'").arg(_structure.attribute(attrName));
}

QString MEventGroupCreate::typeName() const
{
    return QStringLiteral("CreateGroup");
}

// ---------------------------------------------------------------------------------------

MEventGroupAdd::MEventGroupAdd(const QString &objectName, const QDateTime &date)
    : MEventGroup(objectName, date)
{}

MEventGroupAdd::MEventGroupAdd(const QString &objectName, const QString &groupName, Battle *battle,
                               const QDateTime &date)
    : MEventGroup(objectName, date), _battle(battle), _groupName(groupName)
{}

MEventGroupAdd::~MEventGroupAdd() = default;

void MEventGroupAdd::execute()
{
    BattleObject *moved = object();
    MShips *ships = _battle->ships();
    BattleObject *group = ships->find(_groupName);
    if (!group || !group->isGroup())
        M_THROW(MConfigException, tr("Group '%1' does not exist").arg(_groupName));
    // A group put inside itself would make the tree a loop.
    if (moved->find(_groupName) == group)
        M_THROW(
            MConfigException,
            tr("Object '%1' can not be added to its own member '%2'").arg(_objectName, _groupName));
    MShipGroup *loading = ships->unusedShips();
    // Has to be worked out before insertChild, which takes the object out of the loading group.
    // Comparing pointers keeps another object of the same name from counting.
    const bool fromLoading = loading && loading->find(moved->name()) == moved;
    group->insertChild(moved);
    if (fromLoading) {
        // The index is rebuilt before the signal, so directly connected slots can already look the
        // object up by name.
        ships->reindex();
        emit _battle->battleObjectAdded(moved);
    }
    _battle->info().changes |= BattleInfo::Groups;
}

// The group is not looked up until execute, so it may be one that an earlier event in the record
// creates. The object name must be final before MEvents::add, which files pending events under it.
void MEventGroupAdd::load(const QDomElement &element, Battle *battle)
{
    const QString name = MDomUtils::stringAttribute(element, attrObject);
    _groupName = MDomUtils::stringAttribute(element, attrGroup);
    _objectName = name;
    _battle = battle;
}

QDomElement MEventGroupAdd::toElement(QDomDocument &document) const
{
    QDomElement element = typedElement(*this, document);
    element.setAttribute(attrObject, _objectName);
    element.setAttribute(attrGroup, _groupName);
    return element;
}

void MEventGroupAdd::writeElement(MDomUtils::TextWriter &writer) const
{
    startElement(writer);
    writer.attribute(attrObject, _objectName);
    writer.attribute(attrGroup, _groupName);
    writer.endElement();
}

QString MEventGroupAdd::description() const
{
    return tr("Add object '%1' to group '%2'").arg(_objectName, _groupName);
}

QString MEventGroupAdd::typeName() const
{
    return QStringLiteral("AddToGroup");
}

// ---------------------------------------------------------------------------------------

MEventGroupRemove::MEventGroupRemove(const QString &objectName, const QDateTime &date)
    : MEventGroup(objectName, date)
{}

MEventGroupRemove::MEventGroupRemove(const QString &groupName, Battle *battle,
                                     const QDateTime &date)
    : MEventGroup(groupName, date), _battle(battle)
{}

MEventGroupRemove::~MEventGroupRemove() = default;

// The cases exclude each other and are tested in turn: the top-level group throws, the loading
// group is left as it is, a battle that keeps its ships database hands the object to removeObject
// whole, and otherwise a group is dissolved.
void MEventGroupRemove::execute()
{
    BattleObject *removed = object();
    MShips *ships = _battle->ships();
    // Checked while loading too: the root put into its own database group would make
    // the tree a loop.
    if (removed == ships)
        M_THROW(MInternalException, tr("Requested to remove top level group"));
    MShipGroup *loading = ships->unusedShips();
    // Only in Edit is the database the scenario's own, to which a removed group goes
    // back with its ships. A record being loaded holds a game's removals: they
    // ungroup, or the ships would vanish with the loading group.
    // The database group itself has nowhere to go.
    if (loading && removed == loading)
        return;
    if (loading && _battle->keepsShipsDatabase()) {
        emit _battle->battleObjectRemoved(removed);
        ships->removeObject(removed);
        _battle->info().changes |= BattleInfo::Groups;
        return;
    }
    // A single ship has nothing to dissolve, so the event ends without setting change bits.
    if (!removed->isGroup())
        return;
    for (BattleObject *ship : removed->collect(BattleObject::Ships))
        ships->insertChild(ship);
    // Sent before removeObject, while the group is still in the tree but its ships have already
    // moved to the top level.
    emit _battle->battleObjectRemoved(removed);
    ships->removeObject(removed);
    _battle->info().changes |= BattleInfo::Names | BattleInfo::Groups;
}

void MEventGroupRemove::load(const QDomElement &element, Battle *battle)
{
    _objectName = MDomUtils::stringAttribute(element, attrObject);
    _battle = battle;
}

QDomElement MEventGroupRemove::toElement(QDomDocument &document) const
{
    QDomElement element = typedElement(*this, document);
    element.setAttribute(attrObject, _objectName);
    return element;
}

void MEventGroupRemove::writeElement(MDomUtils::TextWriter &writer) const
{
    startElement(writer);
    writer.attribute(attrObject, _objectName);
    writer.endElement();
}

QString MEventGroupRemove::description() const
{
    return tr("Remove object '%1' from its group").arg(_objectName);
}

QString MEventGroupRemove::typeName() const
{
    return QStringLiteral("RemoveGroup");
}

// ---------------------------------------------------------------------------------------

MEventGroupRename::MEventGroupRename(const QString &objectName, const QDateTime &date)
    : MEventGroup(objectName, date)
{}

MEventGroupRename::MEventGroupRename(const QString &oldName, const QString &newName, Battle *battle,
                                     const QDateTime &date)
    : MEventGroup(oldName, date), _newName(newName), _battle(battle)
{}

MEventGroupRename::~MEventGroupRename() = default;

// Giving an object the name it already has is allowed; without the first test the lookup would
// find the object itself and throw. _objectName keeps the old name on purpose: the record is
// written after this and needs it for "OldName".
void MEventGroupRename::execute()
{
    BattleObject *renamed = object();
    MShips *ships = _battle->ships();
    // Every lookup, the record's included, goes by name: two objects of one name
    // would send later events to the wrong one.
    if (_newName != renamed->name() && ships->find(_newName))
        M_THROW(MConfigException,
                QCoreApplication::translate("MShips", "Object '%1' already exists").arg(_newName));
    renamed->setName(_newName);
    ships->reindex();
    _battle->info().changes |= BattleInfo::Names;
}

// The old name becomes the event's object name, replacing the empty one given by the factory, so
// object() can find the target.
void MEventGroupRename::load(const QDomElement &element, Battle *battle)
{
    const QString oldName = MDomUtils::stringAttribute(element, attrOldName);
    _newName = MDomUtils::stringAttribute(element, attrNewName);
    _objectName = oldName;
    _battle = battle;
}

QDomElement MEventGroupRename::toElement(QDomDocument &document) const
{
    QDomElement element = typedElement(*this, document);
    element.setAttribute(attrOldName, _objectName);
    element.setAttribute(attrNewName, _newName);
    return element;
}

void MEventGroupRename::writeElement(MDomUtils::TextWriter &writer) const
{
    startElement(writer);
    writer.attribute(attrOldName, _objectName);
    writer.attribute(attrNewName, _newName);
    writer.endElement();
}

QString MEventGroupRename::description() const
{
    return tr("Rename object '%1' to '%2'").arg(_objectName, _newName);
}

// The factory compares against this text, so the two must change together.
QString MEventGroupRename::typeName() const
{
    return QStringLiteral("RenameGroup");
}

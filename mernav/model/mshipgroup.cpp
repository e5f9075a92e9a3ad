/*
 * Keeps a group's members in creation order and derives the rest of the group from them: its
 * leader is the first ship found below it, and its limits are those that every member can meet.
 * Orders pass through setProgram to the current group state, which hands them to the members and
 * also answers for position and motion. insertChild and removeChild are where the tree changes:
 * they tell the root, pass a changed first ship up through the enclosing groups, then refresh the
 * leaders, in that order. The group state is used without a null check, so one has to be in place
 * at all times.
 */
#include "mernav/model/mshipgroup.h"

#include "mernav/model/battle.h"
#include "mernav/model/mprogramturninsuccession.h"
#include "mernav/model/mprogramturnsimultaneous.h"
#include "mernav/model/mship.h"
#include "mernav/model/mshipgroupstate.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Levels of members below an object: 0 for a ship or an empty group. Walked without
// recursion, since it guards the depth of the tree.
int height(const BattleObject *object)
{
    // A lone ship gives 0, a group holding a ship 1, and a group holding that group 2.
    int result = 0;
    std::vector<std::pair<const BattleObject *, int>> open{{object, 0}};
    while (!open.empty()) {
        const auto [next, level] = open.back();
        open.pop_back();
        result = std::max(result, level);
        if (const auto *group = dynamic_cast<const MShipGroup *>(next))
            for (const BattleObject *child : group->children())
                open.emplace_back(child, level + 1);
    }
    return result;
}

// The first object of the name, depth first and members in creation order.
BattleObject *findByWalk(BattleObject *object, const QString &name)
{
    const auto *group = dynamic_cast<const MShipGroup *>(object);
    // A leaf answers for itself; a group is walked here rather than through its find, which would
    // ask the root's index again.
    if (!group)
        return object->find(name);
    if (object->name() == name)
        return object;
    for (BattleObject *child : group->children())
        if (BattleObject *found = findByWalk(child, name))
            return found;
    return nullptr;
}
} // namespace

MShipGroup::MShipGroup(const QString &name)
{
    _name = name;
    _groupState = std::make_unique<MShipGroupStateG>(this);
}

MShipGroup::~MShipGroup()
{
    // The set is emptied before the first delete, so a removeChild arriving during the loop finds
    // nothing to erase and returns at once.
    const BattleObjects members = std::move(_children);
    for (BattleObject *member : members)
        delete member;
}

void MShipGroup::setGroupState(std::unique_ptr<MShipGroupState> state)
{
    // Must not be null: state, motionData and setProgram call through it unchecked.
    _groupState = std::move(state);
}

void MShipGroup::setSide(int side)
{
    for (BattleObject *child : _children)
        child->setSide(side);
    BattleObject::setSide(side);
}

MKinematicData MShipGroup::state(const QDateTime &t) const
{
    return _groupState->state(t);
}

MShipMotionData MShipGroup::motionData(const QDateTime &t) const
{
    return _groupState->motionData(t);
}

void MShipGroup::setProgram(std::unique_ptr<MProgram> &&program, const QDateTime &t)
{
    // Only a change of manner replaces the state. A second in-succession order keeps the column
    // ordered for the first, and a program of neither kind goes out through whichever state is
    // current. The program must not be null, since it is dereferenced below.
    if (dynamic_cast<const MProgramTurnSimultaneous *>(program.get()) &&
        _groupState->isInSuccession())
        _groupState = std::make_unique<MShipGroupStateG>(this);
    else if (dynamic_cast<const MProgramTurnInSuccession *>(program.get()) &&
             !_groupState->isInSuccession())
        // Ordered now, once: the column of this order is the one the members follow.
        _groupState = std::make_unique<MShipGroupStateD>(this, t);
    // The members get copies of the order as given: each starts it where it is, within
    // its own limits. The group keeps the order unstarted, as given, so that the record
    // (which writes it from here) replays the same member orders.
    _groupState->distribute(*program, t);
    // Moved last, because distribute still reads the program; if that throws, the group keeps its
    // previous one.
    _program = std::move(program);
}

void MShipGroup::fromDom(const QDomElement &element)
{
    const QString groupTag = QStringLiteral("Ships");
    const QString shipTag = QStringLiteral("Ship");
    const QString nameAttribute = QStringLiteral("Name");
    if (element.tagName() != groupTag)
        M_THROW(MConfigException,
                QCoreApplication::translate("MXmlConfig", "Element is not '%1' but '%2'")
                    .arg(groupTag, element.tagName()));
    // A name given beforehand, as by the constructor, gives way only to a Name attribute that is
    // present.
    if (_name.isEmpty())
        _name = MDomUtils::stringAttribute(element, nameAttribute);
    else if (element.hasAttribute(nameAttribute))
        _name = element.attribute(nameAttribute);

    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        std::unique_ptr<BattleObject> member;
        if (tag == shipTag)
            member = std::make_unique<MShip>();
        else if (tag == groupTag)
            member = std::make_unique<MShipGroup>();
        if (!member) {
            qWarning("Unsupported tag '%s' in '%s'", qPrintable(tag),
                     qPrintable(element.tagName()));
            continue;
        }
        // Read before it is inserted, so that the root is told of a member that already has its
        // name, and the depth check and first ship cover its whole subtree.
        member->fromDom(child);
        insertChild(member.release());
    }
    updateLeaders();
}

BattleObjects MShipGroup::collect(Collect kind) const
{
    if (kind == Children)
        return _children;
    BattleObjects result;
    // The group itself is listed only for All; for other kinds the result is what the members
    // report. The set holds non-const pointers, hence the cast.
    if (kind == All)
        result.insert(const_cast<MShipGroup *>(this));
    for (BattleObject *child : _children) {
        const BattleObjects below = child->collect(kind);
        result.insert(below.begin(), below.end());
    }
    return result;
}

QString MShipGroup::iconName() const
{
    return _leader ? _leader->iconName() : QString();
}

QImage MShipGroup::icon() const
{
    return _leader ? _leader->icon() : QImage();
}

void MShipGroup::setLeader(BattleObject *leader)
{
    BattleObject::setLeader(leader);
    // These are copies of the leader's values, taken at an invalid date and zeroed without a
    // leader. The group's maxSpeed, turnRadius and acceleration do not read them but ask the
    // members each time.
    _turnRadius = leader ? leader->turnRadius(QDateTime()) : 0.0;
    _maxSpeed = leader ? leader->maxSpeed(QDateTime()) : 0.0;
    _acceleration = leader ? leader->acceleration(QDateTime()) : 0.0;
    _width = leader ? leader->width() : 0.0;
    _length = leader ? leader->length() : 0.0;
    _vesselType = leader ? leader->vesselType() : NoVesselType;
    _size = leader ? leader->size() : 0;
}

void MShipGroup::insertChild(BattleObject *object)
{
    // A direct member of the root sits at level 1. In a group two levels below the root the count
    // reaches 3, so an object of height 1 needs a MaxLevel of at least 4.
    int level = 1;
    for (const BattleObject *above = parent(); above; above = above->parent())
        ++level;
    if (level + height(object) > MaxLevel)
        M_THROW(MConfigException, tr("Object '%1' can not be nested deeper than %2 levels in '%3'")
                                      .arg(object->name(), QString::number(MaxLevel), _name));
    // Only after the depth check, so that a refused object stays with its old parent.
    if (BattleObject *previous = object->parent())
        previous->removeChild(object);
    _children.insert(object);
    object->setParent(this);
    root()->joined(object);
    memberFirstShipChanged(nullptr, firstShipOf(object));
    // A side of -1 is not imposed: the newcomer then keeps its own.
    if (_side != -1)
        object->setSide(_side);
    updateLeaders();
}

void MShipGroup::removeChild(BattleObject *object)
{
    if (_children.erase(object) == 0)
        return;
    // The root is told while the object still has its parent. The object is detached, not deleted,
    // so the caller has to take care of it from here.
    root()->left(object);
    memberFirstShipChanged(firstShipOf(object), nullptr);
    object->setParent(nullptr);
    // The leader may sit below the removed member, not only be it.
    updateLeaders();
}

BattleObject *MShipGroup::firstShipOf(BattleObject *member)
{
    if (const auto *group = dynamic_cast<const MShipGroup *>(member))
        return group->_firstShip;
    // Any leaf counts as a ship here; updateLeaders is what rejects one that is not.
    return member;
}

void MShipGroup::memberFirstShipChanged(BattleObject *before, BattleObject *after)
{
    // Say this group's shares are ships 3 and 7, by creation. Adding 9 leaves 3 first, so before
    // and after become equal and the walk ends. Adding 1 makes it first, and the parent then
    // replaces 3 with 1 in its own set.
    for (MShipGroup *group = this; group && before != after;
         group = static_cast<MShipGroup *>(group->parent())) {
        if (before)
            group->_firstShips.erase(before);
        if (after)
            group->_firstShips.insert(after);
        BattleObject *first = group->_firstShips.empty() ? nullptr : *group->_firstShips.begin();
        before = std::exchange(group->_firstShip, first);
        after = first;
    }
}

void MShipGroup::updateLeaders()
{
    for (BattleObject *group = this; group; group = group->parent()) {
        auto *g = static_cast<MShipGroup *>(group);
        BattleObject *first = g->_firstShip;
        if (first && !dynamic_cast<MShip *>(first))
            M_THROW(MInternalException, QCoreApplication::translate(
                                            "MShipGroupStateG", "Leaf object '%1' is not a ship")
                                            .arg(first->name()));
        g->setLeader(first);
    }
}

bool MShipGroup::isGroup() const
{
    return true;
}

BattleObject *MShipGroup::find(const QString &name)
{
    BattleObject *found = nullptr;
    // When the root can answer, its result is final, null included; otherwise the tree is walked.
    if (root()->lookUp(name, this, found))
        return found;
    return findByWalk(this, name);
}

QDomElement MShipGroup::toDom(QDomDocument &document, bool shallow) const
{
    QDomElement element = document.createElement(QStringLiteral("Ships"));
    element.setAttribute(QStringLiteral("Name"), _name);
    // Shallow leaves out the members altogether; when they are written, they are written in full.
    if (!shallow)
        for (BattleObject *child : _children)
            element.appendChild(child->toDom(document, false));
    return element;
}

void MShipGroup::setInSuccession(bool inSuccession)
{
    if (inSuccession && !_groupState->isInSuccession()) {
        // No order supplies a time here, so the column is ordered at the battle's current time, or
        // at an invalid date without a battle.
        const Battle *battle = MEnvironment::current().battle();
        // Made first: an empty group throws and stays as it was.
        auto state =
            std::make_unique<MShipGroupStateD>(this, battle ? battle->currentTime() : QDateTime());
        _groupState = std::move(state);
    } else if (!inSuccession && _groupState->isInSuccession()) {
        _groupState = std::make_unique<MShipGroupStateG>(this);
    }
    BattleObject::setInSuccession(inSuccession);
}

void MShipGroup::clearMotion()
{
    BattleObject::clearMotion();
    // Drops any column order along with the motion, so the next in-succession order forms its
    // column afresh.
    _groupState = std::make_unique<MShipGroupStateG>(this);
}

double MShipGroup::maxSpeed(const QDateTime &t) const
{
    if (_children.empty())
        return 0.0;
    // The slowest member sets the pace: 18, 15 and 20 knots give 15. The first member is the
    // starting value because a start of 0 would win every comparison.
    double value = (*_children.begin())->maxSpeed(t);
    for (BattleObject *child : _children)
        value = std::min(value, child->maxSpeed(t));
    return value;
}

double MShipGroup::turnRadius(const QDateTime &t) const
{
    if (_children.empty())
        return 0.0;
    double value = (*_children.begin())->turnRadius(t);
    // The largest radius, unlike the other two limits, since the widest-turning member restricts
    // the group.
    for (BattleObject *child : _children)
        value = std::max(value, child->turnRadius(t));
    return value;
}

double MShipGroup::acceleration(const QDateTime &t) const
{
    if (_children.empty())
        return 0.0;
    double value = (*_children.begin())->acceleration(t);
    for (BattleObject *child : _children)
        value = std::min(value, child->acceleration(t));
    return value;
}

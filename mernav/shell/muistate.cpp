/*
 * Keeps the selection and the active object in step, and turns the user's grouping and ordering
 * commands into events and chasing orders. Methods that change the selection edit
 * _selectedObjects, settle _activeObject and finish in changed, which checks the pair and emits
 * the signal. Group commands do not touch the ship tree directly but register events with the
 * observer. Requests from the ships tree arrive in customEvent, and slotBattleObjectRemoved drops
 * objects that are about to leave the battle.
 */
#include "mernav/shell/muistate.h"

#include "mernav/ai/mais.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobserver.h"
#include "mernav/model/mlineordering.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/record/meventgroup.h"
#include "mernav/record/meventprogram.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

#include <algorithm>

namespace {
// The object and everything it contains.
BattleObjects withMembers(BattleObject *object)
{
    BattleObjects objects{object};
    if (object->isGroup()) {
        const BattleObjects members = object->collect(BattleObject::All);
        objects.insert(members.begin(), members.end());
    }
    return objects;
}

// Groups replaced by all their ships.
BattleObjects expanded(const BattleObjects &objects)
{
    BattleObjects result;
    for (BattleObject *object : objects) {
        if (object->isGroup()) {
            // The group itself does not enter the result, so a group without ships disappears
            // altogether. Callers that also mean the group must handle it separately.
            const BattleObjects ships = object->collect(BattleObject::Ships);
            result.insert(ships.begin(), ships.end());
        } else {
            result.insert(object);
        }
    }
    return result;
}

BattleObject *first(const BattleObjects &objects)
{
    // "First" follows the container's own order, not the order in which objects were selected.
    return objects.empty() ? nullptr : *objects.begin();
}
} // namespace

MUiState::MUiState(BattleObserver *observer, QObject *parent) : QObject(parent), _observer(observer)
{
    setObjectName(QStringLiteral("uistate"));
    // Only the battle present at construction is watched; without one the connection is not made
    // later.
    if (Battle *b = battle())
        connect(b, &Battle::battleObjectRemoved, this, &MUiState::slotBattleObjectRemoved);
}

void MUiState::slotBattleObjectRemoved(BattleObject *object)
{
    // Told before the object goes: a removed group is deleted, and what leaves the
    // chart for the ships database is no longer on the map to be chosen.
    if (!object)
        return;
    // Members are collected while the object can still be asked for them. If group G with ships A
    // and B goes while A, B and C are selected and A is active, A and B are erased, C becomes
    // active and one signal follows.
    BattleObjects gone = object->collect(BattleObject::All);
    gone.insert(object);
    std::size_t erased = 0;
    for (BattleObject *o : gone)
        erased += _selectedObjects.erase(o);
    const bool wasActive = _activeObject && gone.count(_activeObject) != 0;
    if (wasActive)
        _activeObject = first(_selectedObjects);
    if (erased || wasActive)
        changed();
}

MUiState::~MUiState() = default;

Battle *MUiState::battle() const
{
    return _observer ? _observer->battle() : nullptr;
}

void MUiState::checkInvariant() const
{
    // Only emptiness is compared: both must be empty or both filled. Whether the active object is
    // itself in the selection is left to keepActiveSelected.
    if (!(((_activeObject == nullptr) && _selectedObjects.empty()) ||
          ((_activeObject != nullptr) && !_selectedObjects.empty())))
        qWarning("ASSERT: \"%s\" in %s (%d)",
                 "((_activeObject == 0) && (_selectedObjects.size() == 0)) || ((_activeObject != "
                 "0) && (_selectedObjects.size() != 0))",
                 __FILE__, __LINE__);
}

void MUiState::changed()
{
    checkInvariant();
    // The info refers to _selectedObjects itself, so a receiver that wants to keep this selection
    // must copy it.
    emit selectionChanged(MUiSelectionInfo{_activeObject, _selectedObjects});
}

void MUiState::keepActiveSelected()
{
    // An empty selection leaves the active object null, which is the state checkInvariant expects.
    if (!_activeObject || !_selectedObjects.count(_activeObject))
        _activeObject = first(_selectedObjects);
}

void MUiState::setActiveObject(BattleObject *object)
{
    // This also covers null while nothing is active, so the else branch below can rely on a
    // non-null _activeObject.
    if (object == _activeObject)
        return;
    if (object) {
        _activeObject = object;
        const BattleObjects added = withMembers(object);
        _selectedObjects.insert(added.begin(), added.end());
    } else {
        // Null deselects the active object with its members, yet another may take its place: from
        // A and B with A active, B remains and becomes active.
        for (BattleObject *gone : withMembers(_activeObject))
            _selectedObjects.erase(gone);
        _activeObject = first(_selectedObjects);
    }
    changed();
}

void MUiState::setSelectedObjects(const BattleObjects &objects, bool expand)
{
    const BattleObjects wanted = expand ? expanded(objects) : objects;
    // An equal selection ends here without a signal, which keeps views that answer a signal by
    // setting the same selection from looping.
    if (wanted == _selectedObjects)
        return;
    _selectedObjects = wanted;
    keepActiveSelected();
    changed();
}

void MUiState::addSelectedObjects(const BattleObjects &objects, bool expand)
{
    const BattleObjects added = expand ? expanded(objects) : objects;
    const std::size_t before = _selectedObjects.size();
    _selectedObjects.insert(added.begin(), added.end());
    BattleObject *active = _activeObject;
    keepActiveSelected();
    // Comparing sizes is enough because this method only inserts.
    if (_selectedObjects.size() != before || active != _activeObject)
        changed();
}

void MUiState::removeSelectedObject(BattleObject *object, bool expand)
{
    const BattleObjects gone = expand ? expanded(BattleObjects{object}) : BattleObjects{object};
    std::size_t removed = 0;
    for (BattleObject *o : gone)
        removed += _selectedObjects.erase(o);
    // Expanding replaced a group by its ships, so the group's own entry has to be erased
    // separately. For a ship this second erase finds nothing.
    if (expand)
        removed += _selectedObjects.erase(object);
    BattleObject *active = _activeObject;
    keepActiveSelected();
    if (removed || active != _activeObject)
        changed();
}

bool MUiState::canUngroup() const
{
    Battle *b = battle();
    // The battle's ships object is the top level: a ship directly below it counts as ungrouped,
    // one below any other parent as grouped.
    const BattleObject *root = b ? b->ships() : nullptr;
    for (BattleObject *object : _selectedObjects) {
        if (object->isGroup() && !object->collect(BattleObject::Children).empty())
            return true;
        if (!object->isGroup() && object->parent() && object->parent() != root)
            return true;
    }
    return false;
}

bool MUiState::canOrder() const
{
    if (!_activeObject || _activeObject->isGroup())
        return false;
    if (_selectedObjects.size() == 1 && *_selectedObjects.begin() == _activeObject)
        return false;
    // Counted in ships, not entries: active ship A with an empty group gives 1 and is refused,
    // while A with a group holding B gives 2.
    return expanded(_selectedObjects).size() >= 2;
}

void MUiState::order()
{
    if (!canOrder())
        return;
    Battle *b = battle();
    if (!b)
        return;
    BattleObjects ships = expanded(_selectedObjects);
    // The leader is taken out, or it would be placed in the line behind itself.
    ships.erase(_activeObject);
    const MColumn line = orderInLine(*_activeObject, ships, b->currentTime());
    if (!_ais)
        return;
    // From the end of the line towards the leader: each ship follows the one ahead.
    for (std::size_t i = line.size(); i-- > 0;) {
        // For a line of B, C, D behind A, D chases C, then C chases B, then B chases A. The loop
        // tests before it decrements, so index 0 is handled and the unsigned counter ends
        // correctly.
        BattleObject *ahead = i == 0 ? _activeObject : line[i - 1].member;
        _ais->addChasing(line[i].member, ahead);
    }
}

QString MUiState::newGroupName()
{
    Battle *b = battle();
    QString name;
    do {
        // The counter only rises, so a number is not used twice by this object even if its group
        // has gone; names already in the battle are skipped.
        ++_groupCounter;
        name = tr("Group%1").arg(_groupCounter);
    } while (b && b->ships()->find(name));
    return name;
}

void MUiState::slotGroup()
{
    Battle *b = battle();
    if (!b || !_observer || _selectedObjects.empty())
        return;
    const QString name = newGroupName();
    // An object whose group is selected moves with that group.
    std::vector<BattleObject *> kept;
    for (BattleObject *object : _selectedObjects) {
        bool underSelected = false;
        for (BattleObject *up = object->parent(); up; up = up->parent())
            if (_selectedObjects.count(up))
                underSelected = true;
        // With group G, its ship A and a separate ship B selected, G and B are kept; adding A too
        // would pull it out of G.
        if (!underSelected)
            kept.push_back(object);
    }
    const QDateTime now = b->currentTime();
    // Registered before the additions, which refer to the new group by name. All of them carry the
    // same time.
    _observer->registerEvent(
        std::make_unique<MEventGroupCreate>(b->ships()->name(), b, name, -1, BattleObjects(), now),
        false, false);
    for (BattleObject *object : kept)
        _observer->registerEvent(std::make_unique<MEventGroupAdd>(object->name(), name, b, now),
                                 false, false);
}

void MUiState::slotUngroup()
{
    Battle *b = battle();
    if (!b || !_observer)
        return;
    // Collected into a separate list because the loop below erases from _selectedObjects.
    std::vector<BattleObject *> groups;
    for (BattleObject *object : _selectedObjects)
        if (object->isGroup())
            groups.push_back(object);
    for (BattleObject *group : groups) {
        // Copied because the group may be deleted once its removal is registered.
        const QString name = group->name();
        // In Edit a removed group goes back to the ships database with its ships:
        // they are taken out to the top level first, so that Ungroup keeps them.
        if (b->keepsShipsDatabase())
            for (BattleObject *ship : group->collect(BattleObject::Ships))
                _observer->registerEvent(std::make_unique<MEventGroupAdd>(
                                             ship->name(), b->ships()->name(), b, b->currentTime()),
                                         false, false);
        _observer->registerEvent(std::make_unique<MEventGroupRemove>(name, b, b->currentTime()),
                                 false, false);
        // The pointer serves only as a key here and must not be followed. If
        // slotBattleObjectRemoved has already dropped it, nothing is erased.
        _selectedObjects.erase(group);
    }
    if (!groups.empty()) {
        keepActiveSelected();
        changed();
    }
}

void MUiState::removeGroup(const QString &name)
{
    Battle *b = battle();
    BattleObject *group = b ? b->ships()->find(name) : nullptr;
    if (!group)
        M_THROW(MInternalException, tr("Requested to remove object '%1' does not exist").arg(name));
    // Only the group's own entry leaves the selection at this point, before the event is
    // registered; ships selected in their own right are not touched here.
    if (_selectedObjects.erase(group)) {
        keepActiveSelected();
        changed();
    }
    if (_observer)
        _observer->registerEvent(std::make_unique<MEventGroupRemove>(name, b, b->currentTime()),
                                 false, false);
}

void MUiState::regroup(const QString &objectName, const QString &groupName)
{
    Battle *b = battle();
    if (!b || !_observer)
        return;
    BattleObject *target = b->ships()->find(groupName);
    if (!target)
        return;
    // Dropping onto a ship means joining its parent, which for an ungrouped ship is the top level.
    if (!target->isGroup())
        target = target->parent();
    if (!target)
        return;
    // Must be asked before the add event, after which the group may already have its first member.
    const bool wasEmpty = target->collect(BattleObject::Children).empty();
    const QDateTime now = b->currentTime();
    _observer->registerEvent(std::make_unique<MEventGroupAdd>(objectName, target->name(), b, now),
                             false, false);
    if (wasEmpty) {
        const QPointF centre = b->seaMap()->geometry().center();
        _observer->registerEvent(
            std::make_unique<MEventProgram>(MProgramFactory::createAt(centre.x(), centre.y(), b),
                                            target->name(), now),
            false, false);
    }
}

void MUiState::customEvent(QEvent *event)
{
    if (event->type() == MSelectionEvent::EventType) {
        auto *request = static_cast<MSelectionEvent *>(event);
        const std::size_t before = _selectedObjects.size();
        BattleObject *active = _activeObject;
        const BattleObjects added = expanded(request->add);
        const BattleObjects selectionBefore = _selectedObjects;
        // Additions come before removals, so an object named in both lists ends up unselected.
        _selectedObjects.insert(added.begin(), added.end());
        for (BattleObject *object : expanded(request->remove))
            _selectedObjects.erase(object);
        // expanded leaves out the groups themselves, so their own entries are erased in this
        // second pass.
        for (BattleObject *object : request->remove)
            _selectedObjects.erase(object);
        if (request->add.size() == 1) {
            BattleObject *only = *request->add.begin();
            // A group was added only as its ships, so it is let through without being selected and
            // inserted below: adding G with A and B yields A, B and G, with G active. A ship that
            // was also in the remove list does not become active.
            if (_selectedObjects.count(only) || only->isGroup()) {
                _activeObject = only;
                _selectedObjects.insert(only);
            }
        }
        keepActiveSelected();
        // The contents are compared, not just the sizes: adding one ship while removing another
        // leaves the size unchanged.
        if (_selectedObjects != selectionBefore || active != _activeObject ||
            before != _selectedObjects.size())
            changed();
        return;
    }
    if (event->type() == MRegroupEvent::EventType) {
        auto *request = static_cast<MRegroupEvent *>(event);
        // The names are moved one by one, so for an empty group normally only the first move
        // brings the starting program.
        for (const QString &name : request->names)
            regroup(name, request->group);
        return;
    }
    QObject::customEvent(event);
}

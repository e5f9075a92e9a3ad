/*
 * Decides how a group's orders reach its members and which member stands for the group's position.
 * In the simultaneous formation each member gets its own copy of the order, and the column is
 * worked out afresh for each question. In succession the column is recorded once, when the state
 * is made, and both the head and the orders follow it from then on.
 */
#include "mernav/model/mshipgroupstate.h"

#include "mernav/model/battle.h"
#include "mernav/model/mship.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/munits.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

#include <algorithm>

MShipGroupState::~MShipGroupState() = default;

BattleObject *MShipGroupState::leader() const
{
    // Relies on the set being in creation order, so its first element is the oldest ship below the
    // group.
    const BattleObjects ships = _group->collect(BattleObject::Ships);
    if (ships.empty())
        return nullptr;
    BattleObject *first = *ships.begin();
    if (!dynamic_cast<MShip *>(first))
        M_THROW(MInternalException, tr("Leaf object '%1' is not a ship").arg(first->name()));
    return first;
}

MColumn MShipGroupState::column(const QDateTime &t) const
{
    const Battle *battle = MEnvironment::current().battle();
    // Without a battle or a sea map, minutes of longitude are scaled as on the equator.
    const double latitude =
        battle && battle->seaMap() ? battle->seaMap()->referenceLatitude() : 0.0;
    return orderColumn(_group->children(), t, milesPerMinuteOfLongitude(latitude));
}

MShipMotionData MShipGroupState::emptyMotionData()
{
    MShipMotionData m;
    m.turnSpeedFactor = 1.0;
    return m;
}

MShipGroupStateG::MShipGroupStateG(MShipGroup *group) : MShipGroupState(group)
{
    group->setFlags(0, 1);
    for (BattleObject *child : group->children())
        child->setInSuccession(false);
}

void MShipGroupStateG::distribute(const MProgram &program, const QDateTime &t)
{
    for (BattleObject *child : _group->children()) {
        // setProgram takes ownership, so each member needs a clone of its own. FromGroup is added
        // to the flags the order already has; a member that is a group hands its copy on in turn.
        std::unique_ptr<MProgram> copy = program.clone();
        copy->setFlags(copy->flags() | MProgram::FromGroup);
        child->setProgram(std::move(copy), t);
    }
}

MKinematicData MShipGroupStateG::state(const QDateTime &t) const
{
    const MColumn c = column(t);
    return c.empty() ? MKinematicData() : c.front().member->state(t);
}

MShipMotionData MShipGroupStateG::motionData(const QDateTime &t) const
{
    const MColumn c = column(t);
    return c.empty() ? emptyMotionData() : c.front().member->motionData(t);
}

MShipGroupStateD::MShipGroupStateD(MShipGroup *group, const QDateTime &t) : MShipGroupState(group)
{
    // Tested before flags or members are touched, so a refused group stays as it was.
    if (group->children().empty())
        M_THROW(MInternalException, QCoreApplication::translate(
                                        "MShipGroupStateG", "Command to order empty objects list"));
    group->setFlags(1, 1);
    for (BattleObject *child : group->children())
        child->setInSuccession(true);
    // Recorded for the instant t and not sorted again, even if the members later change places.
    _column = column(t);
}

bool MShipGroupStateD::isMember(const BattleObject *member) const
{
    // By address only: a member taken out and deleted since must not be touched.
    const BattleObjects &children = _group->children();
    return std::any_of(children.begin(), children.end(),
                       [member](const BattleObject *child) { return child == member; });
}

const BattleObject *MShipGroupStateD::head() const
{
    // If the leading member has left the group, the next one in the column that is still a member
    // takes over.
    for (const MColumnEntry &entry : _column)
        if (isMember(entry.member))
            return entry.member;
    return nullptr;
}

void MShipGroupStateD::distribute(const MProgram &program, const QDateTime &t)
{
    // One marked clone serves the whole column. It is issued entry by entry from the front,
    // passing over those that have left the group.
    std::unique_ptr<MProgram> order = program.clone();
    order->setFlags(order->flags() | MProgram::FromGroup);
    const MIssueInSuccession issue(*order, t);
    for (const MColumnEntry &entry : _column)
        if (isMember(entry.member))
            issue(entry);
}

MKinematicData MShipGroupStateD::state(const QDateTime &t) const
{
    const BattleObject *h = head();
    return h ? h->state(t) : MKinematicData();
}

MShipMotionData MShipGroupStateD::motionData(const QDateTime &t) const
{
    const BattleObject *h = head();
    return h ? h->motionData(t) : emptyMotionData();
}

#pragma once

#include "mernav/model/mlineordering.h"

#include <QCoreApplication>

class MShipGroup;

// How a group is steered: it turns group orders into member programs and answers for
// the group's position.
class MShipGroupState
{
    Q_DECLARE_TR_FUNCTIONS(MShipGroupStateG)

public:
    explicit MShipGroupState(MShipGroup *group) : _group(group) {}
    virtual ~MShipGroupState();

    // The first ship of the group's ships, in creation order; null without ships.
    virtual BattleObject *leader() const;
    virtual void distribute(const MProgram &program, const QDateTime &t) = 0;
    virtual MKinematicData state(const QDateTime &t) const = 0;
    virtual MShipMotionData motionData(const QDateTime &t) const = 0;
    // True for the in-succession (column) state.
    virtual bool isInSuccession() const = 0;

    MShipGroup *group() const { return _group; }

protected:
    // The members' column at t, head first.
    MColumn column(const QDateTime &t) const;
    static MShipMotionData emptyMotionData();

    MShipGroup *_group;
};

// Simultaneous turns: every member starts the order at once; the group is where its
// foremost member is at the moment asked.
class MShipGroupStateG : public MShipGroupState
{
public:
    explicit MShipGroupStateG(MShipGroup *group);

    void distribute(const MProgram &program, const QDateTime &t) override;
    MKinematicData state(const QDateTime &t) const override;
    MShipMotionData motionData(const QDateTime &t) const override;
    bool isInSuccession() const override { return false; }
};

// Turns in succession: the column is ordered once, when the order is issued, and each
// member starts the order when it reaches the point where the head started it. The
// group is where that head is.
class MShipGroupStateD : public MShipGroupState
{
public:
    // Throws MInternalException for a group without members.
    MShipGroupStateD(MShipGroup *group, const QDateTime &t);

    void distribute(const MProgram &program, const QDateTime &t) override;
    MKinematicData state(const QDateTime &t) const override;
    MShipMotionData motionData(const QDateTime &t) const override;
    bool isInSuccession() const override { return true; }

    // The column as ordered at construction, head first.
    const MColumn &orderedColumn() const { return _column; }

private:
    // The foremost entry whose member is still in the group; null when none is.
    const BattleObject *head() const;
    bool isMember(const BattleObject *member) const;

    MColumn _column;
};

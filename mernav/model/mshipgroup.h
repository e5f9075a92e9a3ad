#pragma once

#include "mernav/model/battleobject.h"
#include "mernav/storage/mdomutils.h"

class MShipGroupState;

// A group of ships and groups. It owns its members; its position is that of the
// member its group state names, and its class data are its leader's.
class MShipGroup : public BattleObject
{
    Q_DECLARE_TR_FUNCTIONS(MShipGroup)

public:
    // Deepest level below the root an object may sit at. Everything that walks the tree
    // recurses once per level, and the record writes the tree below four elements of its
    // own (Events, Date, Object, Event): deeper, it could not be read back.
    static constexpr int MaxLevel = MDomUtils::maxDepth - 4;

    explicit MShipGroup(const QString &name = QString());
    ~MShipGroup() override;

    void setSide(int side) override;
    MKinematicData state(const QDateTime &t) const override;
    MShipMotionData motionData(const QDateTime &t) const override;
    void setProgram(std::unique_ptr<MProgram> &&program, const QDateTime &t) override;
    // Reads a "Ships" element: nested groups and ships.
    void fromDom(const QDomElement &element) override;
    BattleObjects collect(Collect kind) const override;
    QString iconName() const override;
    QImage icon() const override;
    void setLeader(BattleObject *leader) override;
    // Throws MConfigException, and moves nothing, when the object's members would sit
    // deeper than MaxLevel.
    void insertChild(BattleObject *object) override;
    void removeChild(BattleObject *object) override;
    bool isGroup() const override;
    BattleObject *find(const QString &name) override;
    QDomElement toDom(QDomDocument &document, bool shallow) const override;
    void setInSuccession(bool inSuccession) override;
    void clearMotion() override;
    double maxSpeed(const QDateTime &t) const override;
    double turnRadius(const QDateTime &t) const override;
    double acceleration(const QDateTime &t) const override;

    const BattleObjects &children() const { return _children; }
    // The first ship below, in creation order; null without ships. Kept as members come
    // and go, so that no change walks the whole tree.
    BattleObject *firstShip() const { return _firstShip; }
    MShipGroupState *groupState() const { return _groupState.get(); }
    void setGroupState(std::unique_ptr<MShipGroupState> state);

protected:
    // Sets the leader, the first ship below, here and in every group above.
    void updateLeaders();

private:
    // A member's share of firstShip(): itself when a ship, else its own first ship.
    static BattleObject *firstShipOf(BattleObject *member);
    // A member's share changed from `before` to `after` (either may be null); passes the
    // change up while this group's first ship changes with it.
    void memberFirstShipChanged(BattleObject *before, BattleObject *after);

    std::unique_ptr<MShipGroupState> _groupState;
    BattleObjects _children;
    // The members' shares of firstShip(), in creation order.
    BattleObjects _firstShips;
    BattleObject *_firstShip = nullptr;
};

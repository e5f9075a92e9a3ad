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
    double maxSpeed(const QDateTime &t) const override;
    double turnRadius(const QDateTime &t) const override;
    double acceleration(const QDateTime &t) const override;

    const BattleObjects &children() const { return _children; }
    MShipGroupState *groupState() const { return _groupState.get(); }
    void setGroupState(std::unique_ptr<MShipGroupState> state);

protected:
    // The leader as the group state chooses it, here and in every group above.
    void updateLeaders();

private:
    std::unique_ptr<MShipGroupState> _groupState;
    BattleObjects _children;
};

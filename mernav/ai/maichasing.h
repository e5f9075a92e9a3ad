#pragma once

#include "mernav/ai/mai.h"
#include "mernav/model/mkinematicdata.h"
#include "navkin/navkin.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointF>

#include <deque>
#include <memory>
#include <utility>

class Battle;
class BattleObject;
class MAICollisions;
class MAIs;

// What the algorithms of one chasing connection share: the chart frame the motion
// library works in, and the way their orders reach the battle.
class MAIChasingAlg
{
public:
    virtual ~MAIChasingAlg();

    // A chart position (degrees) as nautical miles east and north, longitude scaled
    // at the chart's bottom edge as chart distances are.
    static QPointF chartMiles(const Battle *battle, double x, double y);

protected:
    // Each order becomes a turn-and-accelerate program for the follower at start +
    // its time, recorded like an order given by hand. The first one clears the
    // follower's later pending orders: the new plan replaces whatever was left.
    static void issueOrders(MAIs *owner, const BattleObject *follower,
                            const MFinder::PathFinderOutput &output, const QDateTime &start);
};

// Brings the follower onto its leader's track one lag behind, then repeats every
// program of the leader after the lag. The planners differ only in the motion
// library's path function they call.
class MAIChasingTracks : public MAIChasingAlg
{
    Q_DECLARE_TR_FUNCTIONS(MAIChasingTracks)

public:
    // Where the leader was, stamped with the time the follower is due there.
    using Checkpoint = std::pair<QDateTime, MKinematicData>;
    enum State { NoTargetTime = 0, Following = 1 };

    MAIChasingTracks(MAIs *owner, BattleObject *follower, BattleObject *leader);
    ~MAIChasingTracks() override;

    MAIChasingTracks(const MAIChasingTracks &) = delete;
    MAIChasingTracks &operator=(const MAIChasingTracks &) = delete;

    // In the library's units: ship lengths and hours.
    virtual MFinder::PathFinderOutput findPath(const MFinder::PathFinderInput &input) = 0;
    virtual double timeTo(const MFinder::PathFinderInput &input, bool *found);
    // At least a tenth of the follower's length between two chart positions.
    virtual bool isApart(const MKinematicData &a, const MKinematicData &b) const;

    // Plans or follows at the battle's current time. A failure leaves the tracker
    // not ok, its plan forgotten, and passes the exception on; success makes it ok.
    void step();
    // Not ok also forgets the plan: the next step plans the approach afresh.
    void setOk(bool ok);

    bool ok() const { return _ok; }
    double lag() const { return _lag; }
    int nextSerial() const { return _nextSerial; }
    State state() const { return _state; }
    // Stopping short of a leader that stops, until she gets under way again.
    bool holdingBack() const { return _holding; }
    // Nautical miles astern of the leader at the last step both were under way; 0
    // before there was one.
    double keptAstern() const { return _keptAstern; }
    const std::deque<Checkpoint> &checkpoints() const { return _checkpoints; }
    BattleObject *follower() const { return _follower; }
    BattleObject *leader() const { return _leader; }

    // Hours by which a follower trails its leader: long enough to turn onto the
    // track at two thirds of full speed, and never under 45 s for a big ship.
    static double lagFor(const BattleObject *follower, const QDateTime &t);

private:
    void plan(const QDateTime &t);
    // True while the leader is stopping or lies stopped: repeating her orders one lag
    // late would bring the follower onto her, so it stops short instead.
    bool holdBack(const QDateTime &t);
    // True when the leader is a follower the automatic control steers and not one
    // holding back: her stops are passing ones.
    bool steeredThrough(const BattleObject *leader) const;
    void planApproach(const QDateTime &t);
    void follow(const QDateTime &t);
    void check(const QDateTime &t);
    // Plans from the follower's state `ship` to `aim`, to be there `hours` after t,
    // and issues the orders. Throws when there is no such path.
    void planPath(const MKinematicData &aim, const MKinematicData &ship, const QDateTime &t,
                  double hours);

    MAIs *_owner = nullptr;
    BattleObject *_follower = nullptr;
    BattleObject *_leader = nullptr;
    std::deque<Checkpoint> _checkpoints; // newest first
    bool _ok = false;
    double _lag = 0.0;
    int _nextSerial = -1; // history serial of the next leader program to repeat
    State _state = NoTargetTime;
    bool _holding = false;
    double _keptAstern = 0.0;
};

// Plans with the arc-straight-arc path finder.
class MAIChasingTracksPF : public MAIChasingTracks
{
public:
    using MAIChasingTracks::MAIChasingTracks;
    MFinder::PathFinderOutput findPath(const MFinder::PathFinderInput &input) override;
};

// Plans with the circle path finder.
class MAIChasingTracksCF : public MAIChasingTracks
{
public:
    using MAIChasingTracks::MAIChasingTracks;
    MFinder::PathFinderOutput findPath(const MFinder::PathFinderInput &input) override;
};

// A follower keeping station astern of its leader. When neither planner can plan,
// the follower is steered straight at the leader; after every step the collision
// watch of the connection may order an evasion.
class MAIChasing : public MAI
{
    Q_DECLARE_TR_FUNCTIONS(MAIChasing)

public:
    // The last argument is not used. Starts automatic and announces itself.
    MAIChasing(MAIs *owner, BattleObject *follower, BattleObject *leader, double = 0.0);
    ~MAIChasing() override;

    void process() override;
    // The follower's or the leader's leaving ends the connection, and so does the
    // leaving of a group that takes one of them along.
    bool objectRemoved(BattleObject *object) override;
    QDomElement toElement(QDomDocument &document) const override;
    // Both planners start afresh on a switch to automatic; manual forgets the plans.
    bool setControlMode(ControlModes mode) override;

    // Heads for the leader: full ahead at half the rate while it is farther than
    // the follower runs in one lag, else a full stop.
    void steerDirectly();

    BattleObject *follower() const { return _object; }
    BattleObject *leader() const { return _leader; }
    MAIChasingTracksPF *tracksPF() const { return _tracksPF.get(); }
    MAIChasingTracksCF *tracksCF() const { return _tracksCF.get(); }
    MAICollisions *collisions() const { return _collisions.get(); }

private:
    void announce(const bool *add, const bool *isAuto);

    BattleObject *_leader = nullptr;
    std::unique_ptr<MAIChasingTracksPF> _tracksPF;
    std::unique_ptr<MAIChasingTracksCF> _tracksCF;
    std::unique_ptr<MAICollisions> _collisions;
    // Removal is announced once, whether the connection ends or is deleted.
    bool _removalAnnounced = false;
};

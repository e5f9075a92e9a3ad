#include "mernav/ai/maichasing.h"

#include "mernav/ai/maicollisions.h"
#include "mernav/ai/mais.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/mptastrategy.h"
#include "mernav/model/munits.h"
#include "mernav/record/meventprogram.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

// Big ships never trail by less than this, however tightly they turn.
constexpr double minimumLag = 0.0125;
constexpr int bigShipSize = 30;
// Turns below 0.01 degree are noise of the bearing, not orders.
constexpr double turnDeadBand = 2.0 * PI_APPROX * 2.777777777777778e-05;

// Where the object was at c. Its current program only knows the time since it
// started; for an earlier instant the history record in force then is replayed.
std::optional<MKinematicData> stateAt(const BattleObject *object, const QDateTime &c,
                                      Battle *battle)
{
    const MProgram *program = object->program();
    if (program && program->isStarted() && program->t0() <= c)
        return object->state(c);
    for (const MProgramRecord &record : object->history()) {
        if (record.time > c)
            continue;
        std::unique_ptr<MProgram> replay = record.program->readBack(battle);
        MShipMotionData m;
        m.state = record.state;
        m.minTurnRadius = object->turnRadius(c);
        m.maxSpeed = object->maxSpeed(c);
        m.acceleration = object->acceleration(c);
        m.turnSpeedFactor = turnSpeedFactorForSize(object->size());
        replay->start(m, record.time);
        return replay->state(c);
    }
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------------------

MAIChasingAlg::~MAIChasingAlg() = default;

QPointF MAIChasingAlg::chartMiles(const Battle *battle, double x, double y)
{
    const double latitude = battle ? battle->seaMap()->referenceLatitude() : 0.0;
    return QPointF(x * 60.0 * milesPerMinuteOfLongitude(latitude),
                   y * 60.0 * milesPerMinuteOfLongitude(0.0));
}

void MAIChasingAlg::issueOrders(MAIs *owner, const BattleObject *follower,
                                const MFinder::PathFinderOutput &output, const QDateTime &start)
{
    Battle *battle = owner->battle();
    const int count = std::clamp(output.count, 0, int(std::size(output.programs)));
    for (int i = 0; i < count; ++i) {
        const MFinder::PathProgramData &order = output.programs[i];
        auto program = MProgramFactory::createTurnAccelerate(battle, order.turnAngle, order.speed,
                                                             std::fabs(order.a), order.turnRadius);
        owner->registerEvent(std::make_unique<MEventProgram>(std::move(program), follower->name(),
                                                             addHours(start, order.t)),
                             i == 0, false);
    }
}

// ---------------------------------------------------------------------------------------

MAIChasingTracks::MAIChasingTracks(MAIs *owner, BattleObject *follower, BattleObject *leader)
    : _owner(owner), _follower(follower), _leader(leader)
{
    const Battle *battle = owner ? owner->battle() : nullptr;
    _lag = lagFor(follower, battle ? battle->currentTime() : QDateTime());
}

MAIChasingTracks::~MAIChasingTracks() = default;

double MAIChasingTracks::lagFor(const BattleObject *follower, const QDateTime &t)
{
    const double lag = follower->turnRadius(t) / (follower->maxSpeed(t) * 2.0 / 3.0);
    if (follower->size() >= bigShipSize && lag < minimumLag)
        return minimumLag;
    return lag;
}

double MAIChasingTracks::timeTo(const MFinder::PathFinderInput &input, bool *found)
{
    return ::timeTo(input, found);
}

bool MAIChasingTracks::isApart(const MKinematicData &a, const MKinematicData &b) const
{
    const Battle *battle = _owner->battle();
    const QPointF pa = chartMiles(battle, a.x, a.y);
    const QPointF pb = chartMiles(battle, b.x, b.y);
    const double dx = pb.x() - pa.x();
    const double dy = pb.y() - pa.y();
    const double length = _follower->length();
    return dx * dx + dy * dy >= 0.01 * length * length;
}

void MAIChasingTracks::step()
{
    try {
        plan(_owner->battle()->currentTime());
    } catch (...) {
        // Whatever was planned is no longer to be trusted: next time from the start.
        setOk(false);
        throw;
    }
    _ok = true;
}

void MAIChasingTracks::setOk(bool ok)
{
    _ok = ok;
    if (!ok) {
        _checkpoints.clear();
        _state = NoTargetTime;
        _holding = false;
    }
}

void MAIChasingTracks::plan(const QDateTime &t)
{
    if (holdBack(t))
        return;
    if (_state == NoTargetTime)
        planApproach(t);
    follow(t);
}

bool MAIChasingTracks::steeredThrough(const BattleObject *leader) const
{
    // A leader that follows a ship of her own under automatic control stops only for
    // a moment (a full stop near her leader, an evasion) unless she is holding back
    // herself; her next run puts her under way again.
    const MAIChasing *chasing = _owner->chasingOf(leader);
    if (!chasing || chasing->isFinished() || chasing->controlMode() != MAI::Automatic)
        return false;
    return !chasing->tracksPF()->holdingBack() && !chasing->tracksCF()->holdingBack();
}

bool MAIChasingTracks::holdBack(const QDateTime &t)
{
    const auto *program = dynamic_cast<const MProgramTurnAccelerate *>(_leader->program());
    Battle *battle = _owner->battle();
    const MKinematicData leader = battle->stateAt(_leader, t);
    const MKinematicData follower = battle->stateAt(_follower, t);
    const double apart = battle->seaMap()->distance(follower.x, follower.y, leader.x, leader.y);
    const bool stopping = program && program->isStarted() && program->info().newSpeed == 0.0 &&
                          !steeredThrough(_leader);
    if (!stopping) {
        if (_holding) {
            // Under way again: join her track afresh from where the follower lies.
            _holding = false;
            _state = NoTargetTime;
        } else if (_state == Following && leader.trackSpeed > 0.0 && follower.trackSpeed > 0.0) {
            _keptAstern = apart;
        }
        return false;
    }
    const std::deque<MProgramRecord> &history = _leader->history();
    _nextSerial = history.empty() ? -1 : history.front().serial + 1;
    if (_holding)
        return true;
    _holding = true;
    _state = NoTargetTime;
    _checkpoints.clear();

    // Where she comes to rest: her speed runs down at the rate her program uses.
    const double rate = std::fabs(leader.acceleration);
    const double stopsIn = leader.speed != 0.0 && rate > 0.0 ? std::fabs(leader.speed) / rate : 0.0;
    const MKinematicData rest = _leader->state(addHours(t, stopsIn));
    // The distance kept while under way, and never less than the two hulls; a follower
    // that never steamed astern of her keeps one lag's run.
    const double hulls = _follower->length() + _leader->length();
    const double kept = _keptAstern > 0.0 ? _keptAstern : _lag * std::fabs(follower.speed);
    const double keep = std::max(kept, hulls) + 0.1 * _follower->length();

    const double speed = std::fabs(follower.speed);
    if (speed == 0.0)
        return true; // lying stopped already, wherever that is
    // Slowing evenly over what is left of the way to the stop point: run along a track,
    // however it bends, the follower cannot end nearer to her than `keep`. When too
    // little is left, all it can do is stop as hard as it can.
    const double full = _follower->acceleration(t);
    const double room = battle->seaMap()->distance(follower.x, follower.y, rest.x, rest.y) - keep;
    double absA = full;
    if (room > 0.0)
        absA = std::min(full, speed * speed / (2.0 * room));
    if (!(absA > 0.0))
        absA = full;

    // The follower goes on with the turn it is making while it slows.
    double turn = 0.0;
    double radius = _follower->turnRadius(t);
    if (const std::unique_ptr<MProgram> left = _follower->restOfProgram(t)) {
        if (const auto *remaining = dynamic_cast<const MProgramTurnAccelerate *>(left.get())) {
            if (const auto *strategy =
                    dynamic_cast<const MPTAStrategyBiDir *>(remaining->strategy())) {
                turn = strategy->turnAngle();
                if (strategy->hasTurnRadius())
                    radius = strategy->turnRadius();
            }
        }
    }
    auto stop = MProgramFactory::createTurnAccelerate(battle, turn, 0.0, absA, radius);
    _owner->registerEvent(std::make_unique<MEventProgram>(std::move(stop), _follower->name(), t),
                          true, false);
    return true;
}

void MAIChasingTracks::planApproach(const QDateTime &t)
{
    const Battle *battle = _owner->battle();
    const MKinematicData leaderNow = battle->stateAt(_leader, t);
    const MKinematicData followerNow = battle->stateAt(_follower, t);
    const std::deque<MProgramRecord> &history = _leader->history();

    // The oldest point of the leader's track that the follower can still reach in
    // time; a stopped leader leaves no track to join.
    for (auto record = history.rbegin(); record != history.rend(); ++record) {
        if (record->state.trackSpeed <= 0.0)
            continue;
        const QDateTime due = addHours(record->time, _lag);
        if (due < t)
            continue;
        try {
            planPath(record->state, followerNow, t, hoursBetween(t, due));
        } catch (const MException &) {
            continue;
        } catch (const MathExc &) {
            continue;
        }
        _state = Following;
        _nextSerial = record->serial;
        return;
    }

    // Otherwise to where the leader is now, one lag from now, and on with what is
    // left of its current order.
    planPath(leaderNow, followerNow, t, _lag);
    _owner->registerEvent(std::make_unique<MEventProgram>(_leader->restOfProgram(t),
                                                          _follower->name(), addHours(t, _lag)),
                          false, false);
    _state = Following;
    _nextSerial = history.empty() ? -1 : history.front().serial + 1;
}

void MAIChasingTracks::follow(const QDateTime &t)
{
    if (_state != Following)
        M_THROW(MInternalException, tr("No target time"));
    check(t);
    Battle *battle = _owner->battle();
    const std::deque<MProgramRecord> &history = _leader->history();
    // Serials fall from the newest record at the front: the ones still to repeat come
    // first, and the rest need not be read at all.
    auto older = history.begin();
    while (older != history.end() && older->serial >= _nextSerial)
        ++older;
    for (auto record = std::make_reverse_iterator(older); record != history.rend(); ++record) {
        std::unique_ptr<MProgram> program = record->program->readBack(battle);
        _owner->registerEvent(std::make_unique<MEventProgram>(std::move(program), _follower->name(),
                                                              addHours(record->time, _lag)),
                              false, false);
        _nextSerial = record->serial + 1;
    }
}

void MAIChasingTracks::check(const QDateTime &t)
{
    _checkpoints.emplace_front(addHours(t, _lag), _owner->battle()->stateAt(_leader, t));
    std::optional<Checkpoint> due;
    while (!_checkpoints.empty() && _checkpoints.back().first <= t) {
        due = _checkpoints.back();
        _checkpoints.pop_back();
    }
    if (!due)
        return;
    // A follower that has drifted off the leader's track needs a new plan.
    const std::optional<MKinematicData> there = stateAt(_follower, due->first, _owner->battle());
    if (there && isApart(*there, due->second))
        M_THROW(MInternalException, tr("Check failed"));
}

void MAIChasingTracks::planPath(const MKinematicData &aim, const MKinematicData &ship,
                                const QDateTime &t, double hours)
{
    const Battle *battle = _owner->battle();
    // The library plans in ship lengths.
    const double length = _follower->length();
    const QPointF aimAt = chartMiles(battle, aim.x, aim.y) / length;
    const QPointF shipAt = chartMiles(battle, ship.x, ship.y) / length;
    const double acceleration = _follower->acceleration(t) / length;
    const double maxSpeed = _follower->maxSpeed(t) / length;

    MFinder::PathFinderInput input;
    input.aimX = aimAt.x();
    input.aimY = aimAt.y();
    input.aimSpeed = aim.speed / length;
    input.aimCourse = aim.course;
    input.shipX = shipAt.x();
    input.shipY = shipAt.y();
    input.shipSpeed = ship.speed / length;
    input.shipCourse = ship.course;
    input.accelUp = acceleration;
    input.accelDown = -acceleration;
    input.turnRadius = _follower->turnRadius(t) / length;
    input.turnSpeedFactor = turnSpeedFactorForSize(_follower->size());
    input.speedMax = maxSpeed;
    input.speedMin = -maxSpeed;
    input.time = hours;

    MFinder::PathFinderOutput output = findPath(input);
    if (output.count <= 0)
        M_THROW(MInternalException, tr("Path not found"));
    const int count = std::min(output.count, int(std::size(output.programs)));
    for (int i = 0; i < count; ++i) {
        output.programs[i].speed *= length;
        output.programs[i].a *= length;
        output.programs[i].turnRadius *= length;
    }
    issueOrders(_owner, _follower, output, t);
}

// ---------------------------------------------------------------------------------------

MFinder::PathFinderOutput MAIChasingTracksPF::findPath(const MFinder::PathFinderInput &input)
{
    return ::findPath(input);
}

MFinder::PathFinderOutput MAIChasingTracksCF::findPath(const MFinder::PathFinderInput &input)
{
    return ::findCPath(input);
}

// ---------------------------------------------------------------------------------------

MAIChasing::MAIChasing(MAIs *owner, BattleObject *follower, BattleObject *leader, double)
    : MAI(follower, owner, Automatic), _leader(leader),
      _tracksPF(std::make_unique<MAIChasingTracksPF>(owner, follower, leader)),
      _tracksCF(std::make_unique<MAIChasingTracksCF>(owner, follower, leader)),
      _collisions(std::make_unique<MAICollisions>(owner, follower, leader))
{
    const bool add = true;
    const bool isAuto = true;
    announce(&add, &isAuto);
}

MAIChasing::~MAIChasing()
{
    if (!_removalAnnounced) {
        const bool add = false;
        announce(&add, nullptr);
    }
}

void MAIChasing::announce(const bool *add, const bool *isAuto)
{
    if (_owner)
        _owner->announceChasingChange(this, add, isAuto);
}

void MAIChasing::process()
{
    if (_controlMode != Automatic)
        return;
    // A failed step only means no plan this time: the next run tries again.
    const auto run = [](MAIChasingTracks &tracks) {
        try {
            tracks.step();
        } catch (...) {
        }
    };
    bool ranPF = false;
    bool ranCF = false;
    if (_tracksPF->ok()) {
        run(*_tracksPF);
        ranPF = true;
    } else if (_tracksCF->ok()) {
        run(*_tracksCF);
        ranCF = true;
    }
    if (!_tracksPF->ok() && !_tracksCF->ok()) {
        bool planned = false;
        if (!ranPF) {
            run(*_tracksPF);
            planned = _tracksPF->ok();
        }
        if (!planned && !ranCF) {
            run(*_tracksCF);
            planned = _tracksCF->ok();
        }
        if (!planned) {
            try {
                steerDirectly();
            } catch (...) {
            }
        }
    }
    try {
        if (_collisions->check()) {
            // The evasion has replaced the plan.
            _tracksPF->setOk(false);
            _tracksCF->setOk(false);
        }
    } catch (...) {
    }
}

bool MAIChasing::objectRemoved(BattleObject *object)
{
    bool concerned = object == _object || object == _leader;
    if (!concerned && object && object->isGroup()) {
        const BattleObjects ships = object->collect(BattleObject::Ships);
        concerned = ships.count(_object) || ships.count(_leader);
    }
    if (!concerned)
        return false;
    if (!_removalAnnounced) {
        const bool add = false;
        announce(&add, nullptr);
        _removalAnnounced = true;
    }
    _finished = true;
    return true;
}

QDomElement MAIChasing::toElement(QDomDocument &document) const
{
    QDomElement element = MAI::toElement(document);
    element.setAttribute(QStringLiteral("Type"), QStringLiteral("chasing"));
    element.setAttribute(QStringLiteral("Pursuier"), _object->name());
    element.setAttribute(QStringLiteral("Evader"), _leader->name());
    return element;
}

bool MAIChasing::setControlMode(ControlModes mode)
{
    _controlMode = mode;
    const bool isAuto = mode == Automatic;
    announce(nullptr, &isAuto);
    _tracksPF->setOk(isAuto);
    _tracksCF->setOk(isAuto);
    return true;
}

void MAIChasing::steerDirectly()
{
    Battle *battle = _owner->battle();
    const QDateTime t = battle->currentTime();
    const MKinematicData leader = battle->stateAt(_leader, t);
    const MKinematicData follower = battle->stateAt(_object, t);
    const double distance = battle->seaMap()->distance(follower.x, follower.y, leader.x, leader.y);

    const double a = _object->acceleration(t);
    double newSpeed = 0.0;
    double absA = a;
    if (_tracksPF->lag() * follower.trackSpeed <= distance) {
        newSpeed = _object->maxSpeed(t);
        absA = a / 2.0;
    }

    const QPointF from = MAIChasingAlg::chartMiles(battle, follower.x, follower.y);
    const QPointF to = MAIChasingAlg::chartMiles(battle, leader.x, leader.y);
    const double east = to.x() - from.x();
    const double north = to.y() - from.y();
    const double r = std::sqrt(east * east + north * north);
    double turn = 0.0;
    // On the leader's very position there is no bearing to turn to.
    if (r > 0.0) {
        double angle = std::acos(std::clamp(east / r, -1.0, 1.0));
        if (north > 0.0)
            angle = -angle;
        const double bearing = PI_APPROX * 0.5 + angle;
        turn = bearing - follower.course;
        if (turn < -PI_APPROX)
            turn += 2.0 * PI_APPROX;
        if (turn > PI_APPROX)
            turn -= 2.0 * PI_APPROX;
        if (std::fabs(turn) < turnDeadBand)
            turn = 0.0;
    }

    auto program =
        MProgramFactory::createTurnAccelerate(battle, turn, newSpeed, absA, _object->turnRadius(t));
    _owner->registerEvent(std::make_unique<MEventProgram>(std::move(program), _object->name(), t),
                          true, false);
}

#include "mernav/ai/maicollisions.h"

#include "mernav/ai/mais.h"
#include "mernav/model/battle.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/storage/mseamap.h"

#include <algorithm>
#include <cmath>

namespace {
// The most instants one prediction looks at.
constexpr int predictionSteps = 256;

// The chart's distance with its two scales worked out once, not at every pair: the
// same operations in the same order, so the same results.
struct ChartDistance
{
    explicit ChartDistance(const MSeaMap *seaMap)
        : east(milesPerMinuteOfLongitude(seaMap->referenceLatitude())),
          north(milesPerMinuteOfLongitude(0.0))
    {}
    double squared(const MKinematicData &a, const MKinematicData &b) const
    {
        const double dx = (b.x - a.x) * 60.0 * east;
        const double dy = (b.y - a.y) * 60.0 * north;
        return dx * dx + dy * dy;
    }
    double operator()(const MKinematicData &a, const MKinematicData &b) const
    {
        return std::sqrt(squared(a, b));
    }
    double east;
    double north;
};
} // namespace

MAICollisions::MAICollisions(MAIs *owner, BattleObject *follower, BattleObject *leader)
    : _owner(owner), _follower(follower), _leader(leader)
{}

MAICollisions::~MAICollisions() = default;

void MAICollisions::nearby(const QDateTime &t, std::vector<std::uint32_t> &near,
                           std::vector<std::uint32_t> &found) const
{
    near.clear();
    found.clear();
    const Battle *battle = _owner->battle();
    const ChartDistance distance(battle->seaMap());
    const double reach = MAIChasingTracks::lagFor(_follower, t) * _follower->maxSpeed(t);
    const MKinematicData own = battle->stateAt(_follower, t);
    // The shared states, only those in the cells around the follower.
    const MTickStates &states = battle->tickStates();
    states.near(chartMiles(battle, own.x, own.y), reach, near);
    const MTickStates::Instant now = states.instant(t);
    for (const std::uint32_t i : near) {
        const MKinematicData other = states.stateAt(i, now);
        const MTickState &entry = states.entry(i);
        // Ships still in the database are not on the chart.
        if (entry.ship == _follower || !entry.placed)
            continue;
        if (distance(own, other) < reach)
            found.push_back(i);
    }
    // The table lists the ships in their set order.
    std::sort(found.begin(), found.end());
}

BattleObjects MAICollisions::candidates(const QDateTime &t) const
{
    const Battle *battle = _owner->battle();
    BattleObjects found;
    if (t == battle->currentTime()) {
        const MTickStates &states = battle->tickStates();
        MAILookAheads &shared = _owner->lookAheads();
        nearby(t, shared.near, shared.found);
        for (const std::uint32_t i : shared.found)
            found.insert(states.entry(i).ship);
        return found;
    }
    const MShips *ships = battle->ships();
    const ChartDistance distance(battle->seaMap());
    const double reach = MAIChasingTracks::lagFor(_follower, t) * _follower->maxSpeed(t);
    const MKinematicData own = battle->stateAt(_follower, t);
    for (BattleObject *object : ships->collect(BattleObject::Ships)) {
        auto *ship = dynamic_cast<MShip *>(object);
        // Ships still in the database are not on the chart.
        if (!ship || ship == _follower || ships->findShip(ship->name()) != ship)
            continue;
        if (distance(own, ship->state(t)) < reach)
            found.insert(ship);
    }
    return found;
}

namespace {
// How the look-ahead steps through one lag: half a length at full speed, unless that
// takes more than predictionSteps looks to cover the lag. A hull of a millimetre or a
// speed of a million knots would otherwise keep the clock waiting for millions of them.
// Such a ship is seen more coarsely; every real one keeps its step.
bool lookAhead(const BattleObject *follower, const QDateTime &t, double &lag, double &step)
{
    lag = MAIChasingTracks::lagFor(follower, t);
    if (!(lag >= 0.0))
        return false;
    step = follower->length() / (2.0 * follower->maxSpeed(t));
    if (!(step >= lag / predictionSteps))
        step = lag / predictionSteps;
    return true;
}

// With no lag (or a step beyond any battle) one look is all there is.
bool oneLook(double step)
{
    return !(step > 0.0) || std::isinf(step);
}
} // namespace

const std::vector<MTickStates::Instant> &MAICollisions::instants(const QDateTime &t, double lag,
                                                                 double step) const
{
    // Followers of one class step alike: their instants are worked out once a step.
    const MTickStates &states = _owner->battle()->tickStates();
    MAILookAheads &shared = _owner->lookAheads();
    const quint32 stamp = states.instant(t).stamp;
    for (const MAILookAheads::Steps &known : shared.steps)
        if (known.stamp == stamp && known.lag == lag && known.step == step && known.from == t)
            return known.instants;
    constexpr std::size_t patterns = 8;
    if (shared.steps.size() < patterns)
        shared.steps.emplace_back();
    MAILookAheads::Steps &steps =
        shared.steps[shared.steps.size() < patterns ? shared.steps.size() - 1
                                                    : shared.nextSteps++ % patterns];
    steps.from = t;
    steps.lag = lag;
    steps.step = step;
    steps.stamp = stamp;
    steps.instants.clear();
    for (int k = 0; k <= predictionSteps; ++k) {
        // Counted, not summed, so that the last step lands where it should.
        const double tau = k * step;
        if (tau > lag)
            break;
        steps.instants.push_back(states.instant(addHours(t, tau)));
        if (oneLook(step))
            break;
    }
    return steps.instants;
}

std::optional<MAICollisions::Prediction> MAICollisions::predictAhead(const QDateTime &t) const
{
    MAILookAheads &shared = _owner->lookAheads();
    nearby(t, shared.near, shared.found);
    const std::vector<std::uint32_t> &near = shared.found;
    if (near.empty())
        return std::nullopt;
    const Battle *battle = _owner->battle();
    const ChartDistance distance(battle->seaMap());
    double lag = 0.0;
    double step = 0.0;
    if (!lookAhead(_follower, t, lag, step))
        return std::nullopt;
    // Every follower near these ships asks them for the same instants: the shared
    // states keep them for the step.
    const MTickStates &states = battle->tickStates();
    const std::ptrdiff_t self = states.indexOf(_follower);
    const double length = _follower->length();
    std::vector<MAILookAheads::Reach> &reaches = shared.reach;
    reaches.clear();
    for (const std::uint32_t i : near)
        reaches.emplace_back((states.entry(i).ship->length() + length) / 2.0);
    for (const MTickStates::Instant &at : instants(t, lag, step)) {
        const MKinematicData own =
            self >= 0 ? states.stateAt(std::size_t(self), at) : battle->stateAt(_follower, at.at);
        for (std::size_t j = 0; j < near.size(); ++j) {
            const MKinematicData other = states.stateAt(near[j], at);
            if (reaches[j].within(distance.squared(own, other)))
                return Prediction{at.at, states.entry(near[j]).ship};
        }
    }
    return std::nullopt;
}

std::optional<MAICollisions::Prediction> MAICollisions::predict(const QDateTime &t) const
{
    const Battle *battle = _owner->battle();
    if (t == battle->currentTime())
        return predictAhead(t);
    const BattleObjects near = candidates(t);
    if (near.empty())
        return std::nullopt;
    const ChartDistance distance(battle->seaMap());
    double lag = 0.0;
    double step = 0.0;
    if (!lookAhead(_follower, t, lag, step))
        return std::nullopt;
    for (int k = 0; k <= predictionSteps; ++k) {
        const double tau = k * step;
        if (tau > lag)
            break;
        const QDateTime at = addHours(t, tau);
        const MKinematicData own = battle->stateAt(_follower, at);
        for (BattleObject *ship : near) {
            const MKinematicData other = battle->stateAt(ship, at);
            const double reach = (ship->length() + _follower->length()) / 2.0;
            if (distance(own, other) < reach)
                return Prediction{at, ship};
        }
        if (oneLook(step))
            break;
    }
    return std::nullopt;
}

bool MAICollisions::check()
{
    Battle *battle = _owner->battle();
    const QDateTime t = battle->currentTime();
    const std::optional<Prediction> contact = predict(t);
    if (!contact)
        return false;

    const MKinematicData own = _follower->state(contact->time);
    const MKinematicData other = contact->ship->state(contact->time);
    const QPointF ownAt = chartMiles(battle, own.x, own.y);
    const QPointF otherAt = chartMiles(battle, other.x, other.y);
    const double acceleration = _follower->acceleration(t);
    const double maxSpeed = _follower->maxSpeed(t);

    MFinder::PathFinderInput input;
    input.aimX = ownAt.x();
    input.aimY = ownAt.y();
    input.aimSpeed = own.speed;
    input.aimCourse = own.course;
    input.shipX = otherAt.x();
    input.shipY = otherAt.y();
    input.shipSpeed = other.speed;
    input.shipCourse = other.course;
    input.accelUp = acceleration;
    input.accelDown = -acceleration;
    input.turnRadius = _follower->turnRadius(t);
    input.turnSpeedFactor = turnSpeedFactorForSize(_follower->size());
    input.speedMax = maxSpeed;
    input.speedMin = -maxSpeed;
    input.time = 0.0;
    const double sizes[4] = {_follower->length(), contact->ship->length(), _follower->width(),
                             contact->ship->width()};

    const MFinder::PathFinderOutput evasion = evadeCollision(input, sizes);
    if (evasion.count <= 0)
        return false;
    issueOrders(_owner, _follower, evasion, contact->time);
    return true;
}

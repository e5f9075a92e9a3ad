#include "mernav/ai/maicollisions.h"

#include "mernav/ai/mais.h"
#include "mernav/model/battle.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/storage/mseamap.h"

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
    double operator()(const MKinematicData &a, const MKinematicData &b) const
    {
        const double dx = (b.x - a.x) * 60.0 * east;
        const double dy = (b.y - a.y) * 60.0 * north;
        return std::sqrt(dx * dx + dy * dy);
    }
    double east;
    double north;
};
} // namespace

MAICollisions::MAICollisions(MAIs *owner, BattleObject *follower, BattleObject *leader)
    : _owner(owner), _follower(follower), _leader(leader)
{}

MAICollisions::~MAICollisions() = default;

BattleObjects MAICollisions::candidates(const QDateTime &t) const
{
    const Battle *battle = _owner->battle();
    const MShips *ships = battle->ships();
    const ChartDistance distance(battle->seaMap());
    const double reach = MAIChasingTracks::lagFor(_follower, t) * _follower->maxSpeed(t);
    const MKinematicData own = battle->stateAt(_follower, t);
    BattleObjects found;
    const auto consider = [&](MShip *ship, const MKinematicData &other) {
        // Ships still in the database are not on the chart.
        if (ship == _follower || ships->findShip(ship->name()) != ship)
            return;
        if (distance(own, other) < reach)
            found.insert(ship);
    };
    if (t == battle->currentTime()) {
        // The shared states, only those in the cells around the follower.
        const MTickStates &states = battle->tickStates();
        const QPointF at = chartMiles(battle, own.x, own.y);
        states.visitNear(at, reach, [&](const MTickState &entry) {
            consider(entry.ship, battle->stateAt(entry.ship, t));
        });
        return found;
    }
    for (BattleObject *object : ships->collect(BattleObject::Ships))
        if (auto *ship = dynamic_cast<MShip *>(object))
            consider(ship, ship->state(t));
    return found;
}

std::optional<MAICollisions::Prediction> MAICollisions::predict(const QDateTime &t) const
{
    const BattleObjects near = candidates(t);
    if (near.empty())
        return std::nullopt;
    const Battle *battle = _owner->battle();
    const ChartDistance distance(battle->seaMap());
    const double lag = MAIChasingTracks::lagFor(_follower, t);
    if (!(lag >= 0.0))
        return std::nullopt;
    // Half a length at full speed, unless that takes more than predictionSteps looks
    // to cover the lag: a hull of a millimetre or a speed of a million knots would
    // otherwise keep the clock waiting for millions of them. Such a ship is seen
    // more coarsely; every real one keeps its step.
    double step = _follower->length() / (2.0 * _follower->maxSpeed(t));
    if (!(step >= lag / predictionSteps))
        step = lag / predictionSteps;
    for (int k = 0; k <= predictionSteps; ++k) {
        // Counted, not summed, so that the last step lands where it should.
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
        // With no lag (or a step beyond any battle) one look is all there is.
        if (!(step > 0.0) || std::isinf(step))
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

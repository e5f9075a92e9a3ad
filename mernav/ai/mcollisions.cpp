#include "mernav/ai/mcollisions.h"

#include "mernav/model/mship.h"

#include <optional>
#include <vector>

MCollisions::MCollisions(Battle *battle, QObject *parent)
    : BattleObserver(battle, parent, QStringLiteral("collisions"))
{}

MCollisions::~MCollisions() = default;

QList<MCollisions::Pair> MCollisions::detect(const QDateTime &t) const
{
    QList<Pair> pairs;
    if (!_battle)
        return pairs;
    // At the current time the states every reader of the step shares; at any other
    // instant the same table, computed for it alone.
    std::optional<MTickStates> other;
    if (t != _battle->currentTime())
        other.emplace(_battle, t);
    const MTickStates &states = other ? *other : _battle->tickStates();
    const std::vector<MTickState> &hulls = states.entries();
    // Only pairs within their two lengths reach the hull test, in the ships' set order.
    for (const auto &[i, j] : states.closePairs()) {
        const MTickState &a = hulls[i];
        const MTickState &b = hulls[j];
        MCollisionsData data;
        data.x1 = a.miles.x();
        data.x2 = b.miles.x();
        data.y1 = a.miles.y();
        data.y2 = b.miles.y();
        data.length1 = a.ship->length();
        data.length2 = b.ship->length();
        data.width1 = a.ship->width();
        data.width2 = b.ship->width();
        data.course1 = a.state.course;
        data.course2 = b.state.course;
        if (overlaps(data))
            pairs.append(Pair(a.ship, b.ship));
    }
    return pairs;
}

bool MCollisions::overlaps(const MCollisionsData &data) const
{
    return ::collides(data);
}

#include "mernav/ai/mcollisions.h"

#include "mernav/ai/maichasing.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"

#include <algorithm>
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
    struct Hull
    {
        MShip *ship;
        QPointF at;
        double course;
    };
    std::vector<Hull> hulls;
    double longest = 0.0;
    for (BattleObject *object : _battle->ships()->collect(BattleObject::Ships)) {
        auto *ship = dynamic_cast<MShip *>(object);
        // A ship without a program is not on the chart yet.
        if (!ship || !ship->program())
            continue;
        const MKinematicData state = ship->state(t);
        hulls.push_back({ship, MAIChasingAlg::chartMiles(_battle, state.x, state.y), state.course});
        longest = std::max(longest, ship->length());
    }
    // Sorted west to east, a ship is compared only with those within two lengths east
    // of it; the pairs are put back into the ships' set order afterwards.
    std::vector<std::size_t> byX(hulls.size());
    for (std::size_t i = 0; i < byX.size(); ++i)
        byX[i] = i;
    std::sort(byX.begin(), byX.end(),
              [&](std::size_t a, std::size_t b) { return hulls[a].at.x() < hulls[b].at.x(); });
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t p = 0; p < byX.size(); ++p) {
        for (std::size_t q = p + 1; q < byX.size(); ++q) {
            if (hulls[byX[q]].at.x() - hulls[byX[p]].at.x() > 2.0 * longest)
                break;
            const std::size_t i = std::min(byX[p], byX[q]);
            const std::size_t j = std::max(byX[p], byX[q]);
            const Hull &a = hulls[i];
            const Hull &b = hulls[j];
            const double dx = b.at.x() - a.at.x();
            const double dy = b.at.y() - a.at.y();
            // Farther apart than their lengths together, they cannot touch.
            const double reach = a.ship->length() + b.ship->length();
            if (reach * reach < dx * dx + dy * dy)
                continue;
            MCollisionsData data;
            data.x1 = a.at.x();
            data.x2 = b.at.x();
            data.y1 = a.at.y();
            data.y2 = b.at.y();
            data.length1 = a.ship->length();
            data.length2 = b.ship->length();
            data.width1 = a.ship->width();
            data.width2 = b.ship->width();
            data.course1 = a.course;
            data.course2 = b.course;
            if (overlaps(data))
                found.emplace_back(i, j);
        }
    }
    std::sort(found.begin(), found.end());
    for (const auto &[i, j] : found)
        pairs.append(Pair(hulls[i].ship, hulls[j].ship));
    return pairs;
}

bool MCollisions::overlaps(const MCollisionsData &data) const
{
    return ::collides(data);
}

#pragma once

#include "mernav/ai/maichasing.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"

#include <QDateTime>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

class MAIs;

// What the look-aheads of one registry share: the instants of each step pattern at the
// current time, and memory for the candidates.
struct MAILookAheads
{
    // Whether a chart distance, given as its square, is below `reach`: a square clearly on
    // one side (by a margin far beyond the roundings of the square and of the root) tells
    // it alone; any other takes the root, as the distance itself does.
    struct Reach
    {
        explicit Reach(double reach)
            : reach(reach), inside(reach * reach * (1.0 - 1e-9)),
              outside(reach * reach * (1.0 + 1e-9))
        {
            // Near the ends of the doubles the margin proves nothing: always the root.
            if (!(reach > 0.0) || !(inside >= 4.0 * std::numeric_limits<double>::min()) ||
                !std::isfinite(outside))
                inside = outside = std::numeric_limits<double>::quiet_NaN();
        }
        bool within(double squared) const
        {
            if (squared >= 0.0 && squared < inside)
                return true;
            if (squared > outside)
                return false;
            return std::sqrt(squared) < reach;
        }
        double reach;
        double inside;
        double outside;
    };
    struct Steps
    {
        QDateTime from;
        double lag = 0.0;
        double step = 0.0;
        quint32 stamp = 0;
        std::vector<MTickStates::Instant> instants;
    };
    std::vector<Steps> steps;
    std::size_t nextSteps = 0;
    std::vector<std::uint32_t> near;
    std::vector<std::uint32_t> found;
    std::vector<Reach> reach;
};

// Looks one lag ahead along the follower's motion and, when it would touch another
// ship, gives it one evasive order.
class MAICollisions : public MAIChasingAlg
{
public:
    struct Prediction
    {
        QDateTime time;
        BattleObject *ship = nullptr;
    };

    MAICollisions(MAIs *owner, BattleObject *follower, BattleObject *leader);
    ~MAICollisions() override;

    MAICollisions(const MAICollisions &) = delete;
    MAICollisions &operator=(const MAICollisions &) = delete;

    // True when it has just given the follower an evasive order.
    virtual bool check();

    // The placed ships the follower could reach within one lag at full speed.
    BattleObjects candidates(const QDateTime &t) const;
    // The first contact with a candidate within one lag of t, searched in steps of
    // half the follower's length at full speed, but at no more than 257 instants.
    std::optional<Prediction> predict(const QDateTime &t) const;

private:
    // At the battle's current time: the candidates as indices of the shared states, in
    // the ships' set order, into `found` (`near` is scratch).
    void nearby(const QDateTime &t, std::vector<std::uint32_t> &near,
                std::vector<std::uint32_t> &found) const;
    const std::vector<MTickStates::Instant> &instants(const QDateTime &t, double lag,
                                                      double step) const;
    std::optional<Prediction> predictAhead(const QDateTime &t) const;

    MAIs *_owner = nullptr;
    BattleObject *_follower = nullptr;
    BattleObject *_leader = nullptr;
};

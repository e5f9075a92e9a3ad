#pragma once

#include "mernav/ai/maichasing.h"
#include "mernav/model/battleobject.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <vector>

class MAIs;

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
    // the ships' set order.
    std::vector<std::uint32_t> nearby(const QDateTime &t) const;
    std::optional<Prediction> predictAhead(const QDateTime &t) const;

    MAIs *_owner = nullptr;
    BattleObject *_follower = nullptr;
    BattleObject *_leader = nullptr;
};

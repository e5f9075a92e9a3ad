#pragma once

#include "mernav/model/battleobserver.h"
#include "navkin/navkin.h"

#include <QDateTime>
#include <QList>
#include <QPair>

class MShip;

// Finds the ships whose hulls overlap at an instant; the Game battle records a
// collision when an overlap begins.
class MCollisions : public BattleObserver
{
    Q_OBJECT

public:
    using Pair = QPair<MShip *, MShip *>;

    MCollisions(Battle *battle, QObject *parent = nullptr);
    ~MCollisions() override;

    // Every overlapping pair, each in the ships' set order.
    QList<Pair> detect(const QDateTime &t) const;

protected:
    // The hull test of the motion library.
    virtual bool overlaps(const MCollisionsData &data) const;
};

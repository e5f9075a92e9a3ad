#pragma once

#include "mernav/model/battleobject.h"

#include <QDateTime>

#include <vector>

// The line algorithms shared by group manoeuvres, the line test and the Order
// command. Each is a small function object applied to ships or column entries one
// at a time, in the caller's order.

// One place of a column.
struct MColumnEntry
{
    BattleObject *member = nullptr;
    // First the coordinate along the reference course (degrees of latitude, larger =
    // further ahead); after MColumnDistance the distance from the reference in
    // nautical miles (positive ahead, negative astern).
    double distance = 0.0;
    double delay = 0.0; // hours the member needs to cover |distance|
};
using MColumn = std::vector<MColumnEntry>;

// Appends each ship with its place along the reference ship's course at t.
class MAlongCourse
{
public:
    // scale: miles per minute of longitude at the chart's reference latitude, so a
    // degree of longitude counts as that many degrees of latitude.
    MAlongCourse(MColumn &column, const QDateTime &t, const BattleObject &reference, double scale);
    void operator()(BattleObject *ship);

private:
    MColumn &_column;
    QDateTime _t;
    double _x0;
    double _y0;
    double _sinCourse;
    double _cosCourse;
    double _scale;
};

// Turns a coordinate into a distance from d0 in nautical miles and a delay.
class MColumnDistance
{
public:
    MColumnDistance(double d0, const QDateTime &t) : _d0(d0), _t(t) {}
    void operator()(MColumnEntry &entry) const;

private:
    double _d0;
    QDateTime _t;
};

// Foremost first; entries with equal coordinates keep the order they were added in.
void sortColumn(MColumn &column);

// The column of a group's members at t as the group states order it: along the first
// member's course, foremost first, distances from the foremost (0 or negative) and
// the time each member needs to reach its present position.
MColumn orderColumn(const BattleObjects &members, const QDateTime &t, double milesPerMinute);

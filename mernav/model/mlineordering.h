#pragma once

#include "mernav/model/battleobject.h"

#include <QDateTime>
#include <QTransform>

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

class Battle;
class MProgram;

// A turn in succession: each entry's member gets a copy of the program at t plus its
// delay, so it starts where the head of the column started it.
class MIssueInSuccession
{
public:
    // The program is copied for every entry; it has to outlive the pass.
    MIssueInSuccession(const MProgram &program, const QDateTime &t);
    void operator()(const MColumnEntry &entry) const;

private:
    const MProgram &_program;
    QDateTime _t;
};

// Puts ships one after another astern of a leader, on its course and at its speed,
// each spaced by the distance the leader runs in the ship's follower lag, but never
// closer than one own length of clear water.
class MPlaceInLine
{
public:
    // referenceLatitude: latitude of the chart's reference corner (degrees).
    MPlaceInLine(const BattleObject &leader, const QDateTime &t, double referenceLatitude);
    void operator()(const MColumnEntry &entry);

private:
    Battle &_battle;
    QDateTime _t;
    double _x;
    double _y;
    double _course;
    double _speed;
    double _sinCourse;
    double _cosCourse;
    double _previousLength;
    double _milesPerMinute; // at the reference latitude
};

// Whether ships form a line ahead on the head's course: each steers the head's course
// (within 1/1200 rad) and lies no more than its own beam off the head's course line.
class MLineTest
{
public:
    // scale: as for MAlongCourse. result is set to true here and only ever cleared.
    MLineTest(const BattleObject &head, const QDateTime &t, double scale, bool &result);
    void operator()(const BattleObject *ship);

private:
    const BattleObject *_head;
    QDateTime _t;
    double _scale;
    bool &_result;
    double _course;
    QTransform _toHead; // chart nautical miles -> head's frame (ahead, to port)
};

// A group may be ordered in succession when it is so already or its members form a
// line at t.
bool canOrderInColumn(const BattleObject *object, const QDateTime &t);

// The Order command: the ships are put in line astern of the leader in their order
// along its course (those ahead of it first), by program events at t to the current
// battle. The leader itself is not placed when it is among the ships. Returns the
// line, first ship (directly astern of the leader) first, so that the caller can
// connect each ship to the one ahead of it.
MColumn orderInLine(const BattleObject &leader, const BattleObjects &ships, const QDateTime &t);

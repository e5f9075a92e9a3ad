#include "mernav/model/mlineordering.h"

#include "mernav/model/munits.h"

#include <algorithm>
#include <cmath>

MAlongCourse::MAlongCourse(MColumn &column, const QDateTime &t, const BattleObject &reference,
                           double scale)
    : _column(column), _t(t), _scale(scale)
{
    const MKinematicData head = reference.state(t);
    _x0 = head.x;
    _y0 = head.y;
    _sinCourse = std::cos(PI_APPROX * 0.5 - head.course);
    _cosCourse = std::sin(PI_APPROX * 0.5 - head.course);
}

void MAlongCourse::operator()(BattleObject *ship)
{
    const MKinematicData s = ship->state(_t);
    _column.push_back({ship, (s.x - _x0) * _sinCourse * _scale + (s.y - _y0) * _cosCourse, 0.0});
}

void MColumnDistance::operator()(MColumnEntry &entry) const
{
    entry.distance = milesPerMinuteOfLongitude(0.0) * (entry.distance - _d0) * 60.0;
    const double speed = entry.member->state(_t).speed;
    // A stopped member waits for nothing: without a speed there is no time to cover.
    entry.delay = speed == 0.0 ? 0.0 : std::fabs(entry.distance / speed);
}

void sortColumn(MColumn &column)
{
    std::stable_sort(
        column.begin(), column.end(),
        [](const MColumnEntry &a, const MColumnEntry &b) { return a.distance > b.distance; });
}

MColumn orderColumn(const BattleObjects &members, const QDateTime &t, double milesPerMinute)
{
    MColumn column;
    if (members.empty())
        return column;
    column.reserve(members.size());
    MAlongCourse along(column, t, **members.begin(), milesPerMinute);
    for (BattleObject *member : members)
        along(member);
    sortColumn(column);
    const MColumnDistance distance(column.front().distance, t);
    for (MColumnEntry &entry : column)
        distance(entry);
    return column;
}

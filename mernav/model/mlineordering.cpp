#include "mernav/model/mlineordering.h"

#include "mernav/model/battle.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/munits.h"
#include "mernav/record/meventprogram.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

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

namespace {
Battle &currentBattle()
{
    Battle *battle = MEnvironment::current().battle();
    if (!battle)
        M_THROW(MInternalException, QStringLiteral("No current battle"));
    return *battle;
}

double referenceLatitude(const Battle *battle)
{
    return battle && battle->seaMap() ? battle->seaMap()->referenceLatitude() : 0.0;
}

// How long a ship trails its leader when it follows it (as chasing keeps it); big
// ships never closer than 45 s.
double followerLag(const BattleObject &ship, const QDateTime &t)
{
    const double maxSpeed = ship.maxSpeed(t);
    // A ship that cannot move has no lag to keep; its spacing is the minimum one.
    double lag = maxSpeed > 0.0 ? ship.turnRadius(t) / (maxSpeed * 2.0 / 3.0) : 0.0;
    if (ship.size() >= 30 && lag < 0.0125)
        lag = 0.0125;
    return lag;
}

// Chart degrees to nautical miles as the line test measures: a degree of longitude
// is `scale` degrees of latitude.
QPointF toMiles(const MKinematicData &s, double scale)
{
    const double m0 = milesPerMinuteOfLongitude(0.0);
    return QPointF(m0 * s.x * scale * 60.0, m0 * s.y * 60.0);
}
} // namespace

MIssueInSuccession::MIssueInSuccession(const MProgram &program, const QDateTime &t)
    : _program(program), _t(t)
{}

void MIssueInSuccession::operator()(const MColumnEntry &entry) const
{
    // Whole seconds, cut toward zero, of the delay taken to the clock's millisecond
    // first: a delay that is 180 s but for rounding in the degrees must not start the
    // member a second early.
    const qint64 milliseconds = qRound64(entry.delay * 3600000.0);
    const QDateTime start = _t.addSecs(milliseconds / 1000);
    std::unique_ptr<MProgram> copy = _program.clone();
    const int flags = copy->flags();
    auto event = std::make_unique<MEventProgram>(std::move(copy), entry.member->name(), start);
    event->setFlags(flags);
    currentBattle().addEvent(std::move(event));
}

MPlaceInLine::MPlaceInLine(const BattleObject &leader, const QDateTime &t, double referenceLatitude)
    : _battle(currentBattle()), _t(t), _previousLength(leader.length()),
      _milesPerMinute(milesPerMinuteOfLongitude(referenceLatitude))
{
    const MKinematicData s = leader.state(t);
    _x = s.x;
    _y = s.y;
    _course = s.course;
    _speed = s.speed;
    _sinCourse = std::cos(PI_APPROX * 0.5 - s.course);
    _cosCourse = std::sin(PI_APPROX * 0.5 - s.course);
}

void MPlaceInLine::operator()(const MColumnEntry &entry)
{
    const BattleObject &ship = *entry.member;
    double spacing = followerLag(ship, _t) * _speed;
    const double minimum = _previousLength * 0.5 + ship.length() * 1.5;
    if (spacing < minimum)
        spacing = minimum;
    _previousLength = ship.length();
    _x -= _sinCourse * spacing / (_milesPerMinute * 60.0);
    _y -= _cosCourse * spacing / (milesPerMinuteOfLongitude(0.0) * 60.0);
    _battle.addEvent(std::make_unique<MEventProgram>(
        MProgramFactory::createAtWith(_x, _y, _course, _speed, &_battle), ship.name(), _t));
}

MLineTest::MLineTest(const BattleObject &head, const QDateTime &t, double scale, bool &result)
    : _head(&head), _t(t), _scale(scale), _result(result)
{
    _result = true;
    const MKinematicData s = head.state(t);
    _course = s.course;
    // The head's frame in chart miles, as a manoeuvre's frame is laid: rotation, then
    // the shift to the head; the test needs the way back.
    const double theta = s.course - PI_APPROX * 0.5;
    const double c = std::cos(theta);
    const double sn = std::sin(theta);
    const QPointF origin = toMiles(s, scale);
    const QTransform toChart =
        QTransform(c, -sn, sn, c, 0.0, 0.0) * QTransform::fromTranslate(origin.x(), origin.y());
    _toHead = toChart.inverted();
}

void MLineTest::operator()(const BattleObject *ship)
{
    if (!_result || ship == _head)
        return;
    const MKinematicData s = ship->state(_t);
    double difference = std::fabs(_course - s.course);
    if (difference > PI_APPROX)
        difference = std::fabs(2.0 * PI_APPROX - difference);
    if (difference > 0.0008333333333333334) {
        _result = false;
        return;
    }
    const QPointF local = _toHead.map(toMiles(s, _scale));
    // How far along the line the ship is does not matter, only how far off it.
    if (std::fabs(local.y() / ship->width()) > 1.0)
        _result = false;
}

bool canOrderInColumn(const BattleObject *object, const QDateTime &t)
{
    if (!object || !object->isGroup())
        return false;
    const BattleObjects members = object->collect(BattleObject::Children);
    if (members.empty())
        return false;
    if (object->flags() & 1)
        return true;
    const double scale =
        milesPerMinuteOfLongitude(referenceLatitude(MEnvironment::current().battle()));
    const MColumn column = orderColumn(members, t, scale);
    bool inLine = true;
    MLineTest test(*column.front().member, t, scale, inLine);
    for (const MColumnEntry &entry : column)
        test(entry.member);
    return inLine;
}

MColumn orderInLine(const BattleObject &leader, const BattleObjects &ships, const QDateTime &t)
{
    Battle &battle = currentBattle();
    const double latitude = referenceLatitude(&battle);
    MColumn column;
    column.reserve(ships.size());
    MAlongCourse along(column, t, leader, milesPerMinuteOfLongitude(latitude));
    for (BattleObject *ship : ships)
        if (ship != &leader)
            along(ship);
    // Measured from the leader: ships ahead of it come first and go directly astern.
    const MColumnDistance distance(0.0, t);
    for (MColumnEntry &entry : column)
        distance(entry);
    sortColumn(column);
    MPlaceInLine place(leader, t, latitude);
    for (const MColumnEntry &entry : column)
        place(entry);
    return column;
}

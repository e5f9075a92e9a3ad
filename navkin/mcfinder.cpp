#include "navkin/mcfinder.h"

#include "navkin/rigidframe.h"
#include "navkin/vectorstate.h"

#include <algorithm>
#include <cmath>

using navkin::intoFrame;
using navkin::rigidFrame;

MCFinder::~MCFinder() = default;

void MCFinder::transformToAO()
{
    const double c = _input.aimCourse - NAVKIN_PI / 2;
    _aToWorld = rigidFrame(std::cos(c), -std::sin(c), _input.aimX, _input.aimY);
    _inA = _input;
    _inA.aimX = 0.0;
    _inA.aimY = 0.0;
    _inA.aimCourse = 0.0;
    intoFrame(_aToWorld, _input.shipX, _input.shipY, &_inA.shipX, &_inA.shipY);
    _inA.shipCourse = _input.aimCourse - _input.shipCourse;
}

bool MCFinder::check1() const
{
    return std::fabs(_inA.shipY) <= _input.turnRadius;
}

void MCFinder::transformToBC()
{
    const double r = _input.turnRadius;
    const double beta = _inA.shipCourse;
    // The ship's circle lies to starboard on the port side of the line (or on it).
    const double localY = _inA.shipY >= 0 ? -r : r;
    // The ship seen from the circle's centre: the local centre turned by beta, reversed.
    const double sx = std::sin(beta) * localY;
    const double sy = -std::cos(beta) * localY;
    const double c1x = _inA.shipX - sx;
    const double c1y = _inA.shipY - sy;
    _cToA = rigidFrame(1.0, 0.0, c1x, c1y);
    _inC = _inA;
    _inC.aimX = -c1x;
    _inC.aimY = -c1y;
    _inC.shipX = sx;
    _inC.shipY = sy;
}

bool MCFinder::calcAC()
{
    const double r = _input.turnRadius;
    const double ay = _inC.aimY;
    _centreY = ay >= 0 ? ay + r : ay - r;
    const double d2 = 4 * r * r - _centreY * _centreY;
    if (d2 < 0)
        return false;
    _centreX = std::sqrt(d2);
    return true;
}

void MCFinder::calcO1()
{
    _o1x = _centreX / 2;
    _o1y = _centreY / 2;
}

void MCFinder::calcO2()
{
    _o2x = _centreX;
    _o2y = _inC.aimY;
}

bool MCFinder::check2() const
{
    // The arcs are planned clockwise first when the track line runs to port of the
    // ship-circle centre or through it (ay >= 0); the ship runs clockwise round its circle
    // when that circle is to starboard (by >= 0). Where the two differ the turns would
    // take the ship round circles the plan never drew, so there is no path.
    const bool sameSense = (_inA.shipY >= 0) == (_inC.aimY >= 0);
    return _o1x >= _inC.shipX && std::fabs(_inC.shipY) >= std::fabs(_o1y) && _o2x <= _inC.aimX &&
           _inC.shipX >= 0 && sameSense;
}

void MCFinder::calcAngle1()
{
    const double r = _input.turnRadius;
    _arc1 = turnAngle(angle(_inC.shipY / r, _inC.shipX / r), angle(_o1y / r, _o1x / r),
                      _inC.aimY < 0, 0);
}

void MCFinder::calcAngle2()
{
    const double r = _input.turnRadius;
    _arc2 = turnAngle(angle((_o1y - _centreY) / r, (_o1x - _centreX) / r),
                      angle((_o2y - _centreY) / r, (_o2x - _centreX) / r), _inC.aimY >= 0, 0);
}

void MCFinder::calcLength()
{
    const double r = _input.turnRadius;
    const double k = _input.turnSpeedFactor;
    _length1 = r * _arc1 / k;
    _length2 = r * _arc2 / k;
    _straightLength = _inC.aimX - _o2x;
}

MFinder::Programs MCFinder::addTurnPrograms(const Programs &speedOrders) const
{
    const double T = _input.time;
    const double v0 = _input.shipSpeed;
    // Positive is to starboard, so the two turns always go opposite ways.
    const double turn1 = _inC.aimY < 0 ? -_arc1 : _arc1;
    const double turn2 = _inC.aimY >= 0 ? -_arc2 : _arc2;
    if (runsAstern(speedOrders, v0))
        return layTurnsBothWays(speedOrders, v0, T,
                                {{_length1, turn1}, {_length2, turn2}, {_straightLength, 0.0}});

    Programs orders = speedOrders;
    auto endOf = [&orders, T](std::size_t i) {
        return i + 1 < orders.size() ? orders[i + 1].t : T;
    };
    const std::size_t split =
        turn2 != 0 ? splitAt(orders, t_s(_length1, v0, T, speedOrders), v0, T) : orders.size();

    double run = 0.0;
    double given1 = 0.0;
    double given2 = 0.0;
    for (std::size_t j = 0; j < orders.size(); ++j) {
        const double dt = endOf(j) - orders[j].t;
        const double vStart = j > 0 ? orders[j - 1].speed : v0;
        const double dj = (vStart + orders[j].a * dt / 2) * dt;
        run += dj;
        if (_length2 != 0 && j >= split && run < _length1 + _length2) {
            double turn = turn2 * dj / _length2;
            if (std::fabs(given2 + turn) > std::fabs(turn2))
                turn = turn2 - given2;
            given2 += turn;
            orders[j].turnAngle = turn;
            continue;
        }
        if ((given2 != 0 || j == split) && given2 != turn2) {
            // The order in which the second arc ends takes what is left of it.
            orders[j].turnAngle = turn2 - given2;
            given2 = turn2;
            continue;
        }
        double turn = turn1 - given1;
        if (run < _length1) {
            const double share = turn1 * dj / _length1;
            if (std::fabs(given1 + share) <= std::fabs(turn1))
                turn = share;
        }
        given1 += turn;
        orders[j].turnAngle = turn;
    }
    return orders;
}

MFinder::PathFinderOutput MCFinder::findPath(const PathFinderInput &input)
{
    PathFinderOutput out;
    _input = input;
    transformToAO();
    if (!check1())
        return out;
    transformToBC();
    if (!calcAC())
        return out;
    calcO1();
    calcO2();
    if (!check2())
        return out;
    calcAngle1();
    calcAngle2();
    calcLength();

    SpeedProgramIn in;
    in.startSpeed = _input.shipSpeed;
    in.endSpeed = _input.aimSpeed;
    in.time = _input.time;
    in.length = _straightLength + _length2 + _length1;
    in.accelUp = _input.accelUp;
    in.accelDown = _input.accelDown;
    in.speedMax = _input.speedMax;
    in.speedMin = _input.speedMin;
    in.turnRadius = _input.turnRadius;
    Programs speeds;
    if (!speedProgram(in, speeds))
        return out;
    const Programs orders = addTurnPrograms(speeds);
    // A plan cut into more orders than the answer holds cannot be carried out.
    if (orders.size() > std::size(out.programs))
        return out;
    const std::size_t n = std::min(orders.size(), std::size(out.programs));
    std::copy_n(orders.begin(), n, out.programs);
    out.count = int(n);
    return out;
}

MFinder::PathFinderOutput findCPath(const MFinder::PathFinderInput &input)
{
    navkin_detail::clearVectorUpperHalves();
    MCFinder finder;
    return finder.findPath(input);
}

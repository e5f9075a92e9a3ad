#include "navkin/mpathfinder.h"

#include "navkin/rigidframe.h"
#include "navkin/vectorstate.h"

#include <algorithm>
#include <cmath>

using navkin::cross;
using navkin::intoFrame;
using navkin::outOfFrame;
using navkin::rigidFrame;
using navkin::sign;

MPathFinder::~MPathFinder() = default;

bool MPathFinder::rightWins(double left, double right)
{
    return right >= 0 && (left < 0 || right <= left);
}

double MPathFinder::shipCircleSide() const
{
    return _inO.aimY >= 0 ? _input.turnRadius : -_input.turnRadius;
}

MFinder::PathFinderInput MPathFinder::transformToBOrigin(const PathFinderInput &input)
{
    // O is turned clockwise by course - pi/2 against the world: its +x is the course.
    const double c = input.shipCourse - NAVKIN_PI / 2;
    _oToWorld = rigidFrame(std::cos(c), -std::sin(c), input.shipX, input.shipY);
    PathFinderInput o = input;
    intoFrame(_oToWorld, input.aimX, input.aimY, &o.aimX, &o.aimY);
    o.aimCourse = input.shipCourse - input.aimCourse;
    o.shipX = 0.0;
    o.shipY = 0.0;
    o.shipCourse = 0.0;
    return o;
}

void MPathFinder::aCenter(const PathFinderInput &inO, bool left, double *x, double *y) const
{
    const double r = inO.turnRadius;
    const double phi = inO.aimCourse;
    const double side = left ? 1.0 : -1.0;
    *x = inO.aimX - side * r * std::sin(phi);
    *y = inO.aimY + side * r * std::cos(phi);
}

MFinder::PathFinderInput MPathFinder::transformToBCenter(const PathFinderInput &inO, bool left)
{
    aCenter(inO, left, &_aimCentreX, &_aimCentreY);
    const double rB = inO.aimY >= 0 ? inO.turnRadius : -inO.turnRadius;
    const double vx = _aimCentreX;
    const double vy = _aimCentreY - rB;
    const double l = std::hypot(vx, vy);
    // Coinciding centres leave no direction: C is then O moved to the ship-circle centre
    // (and pathExists finds no tangent).
    const double cosA = l > 0 ? vx / l : 1.0;
    const double sinA = l > 0 ? vy / l : 0.0;
    _cToO = rigidFrame(cosA, sinA, 0.0, rB);
    const double alpha = std::atan2(sinA, cosA);
    PathFinderInput c = inO;
    intoFrame(_cToO, inO.aimX, inO.aimY, &c.aimX, &c.aimY);
    intoFrame(_cToO, inO.shipX, inO.shipY, &c.shipX, &c.shipY);
    c.aimCourse = inO.aimCourse - alpha;
    c.shipCourse = inO.shipCourse - alpha;
    return c;
}

bool MPathFinder::pathExists(double *x1, double *y1, double *x2, double *y2) const
{
    const double r = _input.turnRadius;
    const double rB = shipCircleSide();
    double l = 0.0;
    double unused = 0.0;
    intoFrame(_cToO, _aimCentreX, _aimCentreY, &l, &unused);
    // Two circles on one centre have no common tangent to run along.
    if (!(l > 0))
        return false;

    // The sense in which the aim moves about its circle's centre. An aim that lies still
    // is still to be reached on its course: left without a sense, any tangent would do,
    // and the second turn, turned the way of the side, would then run the arc the wrong
    // way round and miss the aim point.
    const double phi = _inO.aimCourse;
    const double along = _inO.aimSpeed != 0 ? _inO.aimSpeed : 1.0;
    const double aimSense = sign(cross(_inO.aimX - _aimCentreX, _inO.aimY - _aimCentreY,
                                       along * std::cos(phi), along * std::sin(phi)));

    // The common tangents of two circles of radius r, in C: the ship circle on the
    // origin, the aim circle on (l, 0).
    //   outer   (0, r) to (l, r) and (0, -r) to (l, -r): parallel to the line of centres,
    //           both circles on one side of it, so the two arcs turn the same way.
    //   inner   cross the line of centres at its middle M = (l/2, 0). A touch point P
    //           on the ship circle has OP perpendicular to PM, so the angle at the
    //           origin has cos = r / (l/2) = 2r/l: P = (r c, +-r s) with c = 2r/l,
    //           s = sqrt(1 - c^2), and by symmetry about M the other end is (l - r c, -+r s).
    //           The circles lie on opposite sides: the arcs turn opposite ways. They exist
    //           only for l >= 2r; closer circles overlap and have no tangent between them
    //           (s would be the root of a negative number).
    // The one taken leaves the ship circle in the ship's sense about its centre (departs)
    // and joins the aim circle in the aim's sense (arrives).
    struct Tangent
    {
        double x1, y1, x2, y2;
    };
    Tangent candidates[4] = {{0.0, r, l, r}, {0.0, -r, l, -r}, {}, {}};
    int count = 2;
    if (l >= 2 * r) {
        const double c = 2 * r / l;
        const double s = std::sqrt(1 - c * c);
        candidates[2] = {c * r, s * r, l - c * r, -s * r};
        candidates[3] = {c * r, -s * r, l - c * r, s * r};
        count = 4;
    }
    for (int i = 0; i < count; ++i) {
        const Tangent &q = candidates[i];
        // Senses about the centres are the same in C as in O: C is only turned and moved.
        const double dx = q.x2 - q.x1;
        const double dy = q.y2 - q.y1;
        const bool departs = sign(cross(q.x1, q.y1, dx, dy)) * rB >= 0;
        const bool arrives = aimSense * sign(cross(q.x2 - l, q.y2, dx, dy)) >= 0;
        if (departs && arrives) {
            outOfFrame(_cToO, q.x1, q.y1, x1, y1);
            outOfFrame(_cToO, q.x2, q.y2, x2, y2);
            return true;
        }
    }
    return false;
}

double MPathFinder::length(double x1, double y1, double x2, double y2)
{
    const double r = _input.turnRadius;
    const double k = _input.turnSpeedFactor;
    double l = 0.0;
    double cy = 0.0;
    intoFrame(_cToO, _aimCentreX, _aimCentreY, &l, &cy);
    const double dx = x2 - x1;
    const double dy = y2 - y1;

    const double shipAt = angle(_inC.shipY / r, _inC.shipX / r);
    const double leaveAt = angle(y1 / r, x1 / r);
    _firstArc = turnAngle(shipAt, leaveAt, cross(x1, y1, dx, dy) > 0, 0);
    _firstLength = _firstArc * r / k;

    _straightLength = std::hypot(dx, dy);

    const double aimAt = angle((_inC.aimY - cy) / r, (_inC.aimX - l) / r);
    const double joinAt = angle((y2 - cy) / r, (x2 - l) / r);
    _secondArc = turnAngle(joinAt, aimAt, cross(x2 - l, y2 - cy, dx, dy) > 0, 0);
    _secondLength = _secondArc * r / k;

    return totalLength();
}

MFinder::Programs MPathFinder::addTurnPrograms(const Programs &speedOrders) const
{
    const double T = _input.time;
    const double v0 = _input.shipSpeed;
    // Positive turns go to starboard: a ship circle to port (or an aim circle on the
    // left) is turned to port.
    const double turn1 = _inO.aimY >= 0 ? -_firstArc : _firstArc;
    const double turn2 = _left ? -_secondArc : _secondArc;
    if (runsAstern(speedOrders, v0))
        return layTurnsBothWays(
            speedOrders, v0, T,
            {{_firstLength, turn1}, {_straightLength, 0.0}, {_secondLength, turn2}});

    Programs orders = speedOrders;
    auto endOf = [&orders, T](std::size_t i) {
        return i + 1 < orders.size() ? orders[i + 1].t : T;
    };
    // The second arc starts a new order, so that its turn begins where the arc does.
    const std::size_t split =
        turn2 != 0 ? splitAt(orders, t_s(_straightLength + _firstLength, v0, T, speedOrders), v0, T)
                   : orders.size();

    double run = 0.0;
    double given1 = 0.0;
    double given2 = 0.0;
    for (std::size_t j = 0; j < orders.size(); ++j) {
        const double dt = endOf(j) - orders[j].t;
        const double vStart = j > 0 ? orders[j - 1].speed : v0;
        const double dj = (vStart + orders[j].a * dt / 2) * dt;
        run += dj;
        if (_secondLength != 0 && j >= split) {
            double turn = turn2 * dj / _secondLength;
            if (std::fabs(given2 + turn) > std::fabs(turn2))
                turn = turn2 - given2;
            given2 += turn;
            orders[j].turnAngle = turn;
            continue;
        }
        double turn = turn1 - given1;
        if (run < _firstLength) {
            const double share = turn1 * dj / _firstLength;
            if (std::fabs(given1 + share) <= std::fabs(turn1))
                turn = share;
        }
        given1 += turn;
        orders[j].turnAngle = turn;
    }
    return orders;
}

bool MPathFinder::sideLength(bool left, double *l)
{
    _left = left;
    _inC = transformToBCenter(_inO, left);
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    if (!pathExists(&x1, &y1, &x2, &y2))
        return false;
    intoFrame(_cToO, x1, y1, &x1, &y1);
    intoFrame(_cToO, x2, y2, &x2, &y2);
    *l = length(x1, y1, x2, y2);
    return true;
}

bool MPathFinder::findPathInternal(bool left, Programs &out)
{
    double l = 0.0;
    if (!sideLength(left, &l))
        return false;
    SpeedProgramIn in;
    in.startSpeed = _input.shipSpeed;
    in.endSpeed = _input.aimSpeed;
    in.time = _input.time;
    in.length = l;
    in.accelUp = _input.accelUp;
    in.accelDown = _input.accelDown;
    in.speedMax = _input.speedMax;
    in.speedMin = _input.speedMin;
    in.turnRadius = _input.turnRadius;
    Programs speeds;
    if (!speedProgram(in, speeds))
        return false;
    out = addTurnPrograms(speeds);
    // A plan cut into more orders than the answer holds cannot be carried out.
    return out.size() <= std::size(PathFinderOutput{}.programs);
}

MFinder::PathFinderOutput MPathFinder::findPath(const PathFinderInput &input)
{
    _input = input;
    _inO = transformToBOrigin(input);
    Programs leftOrders;
    Programs rightOrders;
    double leftLength = -1;
    double rightLength = -1;
    if (findPathInternal(true, leftOrders))
        leftLength = totalLength();
    if (findPathInternal(false, rightOrders))
        rightLength = totalLength();

    PathFinderOutput out;
    const Programs *chosen = nullptr;
    if (rightWins(leftLength, rightLength))
        chosen = &rightOrders;
    else if (leftLength >= 0)
        chosen = &leftOrders;
    if (chosen) {
        const std::size_t n = std::min(chosen->size(), std::size(out.programs));
        std::copy_n(chosen->begin(), n, out.programs);
        out.count = int(n);
    }
    return out;
}

void MPathFinder::timeToSpeedProgram(double startSpeed, double endSpeed, double length,
                                     double accelUp, double accelDown, double speedMax,
                                     double speedMin, double *t, bool *found) const
{
    const double v0 = startSpeed;
    const double v1 = endSpeed;
    *found = false;
    if (v1 < speedMin || v1 > speedMax || v0 < speedMin || v0 > speedMax)
        return;
    if (length < 0 || accelUp < 0 || accelDown > 0 || speedMax < 0 || speedMin > 0)
        throw InputData();
    const double a = v0 < v1 ? accelUp : accelDown;
    if (a == 0 && v1 != v0)
        throw InputData();
    const double tA = v1 == v0 ? 0.0 : (v1 - v0) / a;
    const double rem = length - (v0 + a * tA / 2) * tA;
    if (rem < 0)
        return;
    if (accelUp == 0) {
        // No bump without acceleration: the rest is run at the end speed.
        if (rem > 0 && !(v1 > 0))
            return;
        *t = rem > 0 ? tA + rem / v1 : tA;
        *found = true;
        return;
    }
    // Up from the end speed and back down, the top covering the rest: the two ramps at
    // accelUp run (top^2 - v1^2) / accelUp = rem.
    const double top = std::sqrt(accelUp * rem + v1 * v1);
    const bool limited = top > speedMax;
    const double vq = limited ? speedMax : top;
    const double tRamp = std::fabs(2 * (vq - v1) / accelUp);
    if (limited) {
        const double ramps = (vq * vq - v1 * v1) / accelUp;
        *t = tA + tRamp + (rem - ramps) / speedMax;
    } else {
        *t = tA + tRamp;
    }
    *found = true;
}

void MPathFinder::timeToInternal(bool left, double *t, bool *found)
{
    *found = false;
    double l = 0.0;
    if (!sideLength(left, &l))
        return;
    timeToSpeedProgram(_input.shipSpeed, _input.aimSpeed, l, _input.accelUp, _input.accelDown,
                       _input.speedMax, _input.speedMin, t, found);
}

double MPathFinder::timeTo(const PathFinderInput &input, bool *found)
{
    _input = input;
    _inO = transformToBOrigin(input);
    double leftTime = -1;
    double rightTime = -1;
    bool leftFound = false;
    bool rightFound = false;
    timeToInternal(true, &leftTime, &leftFound);
    timeToInternal(false, &rightTime, &rightFound);
    const bool any = leftFound || rightFound;
    if (found)
        *found = any;
    if (!any)
        return -1;
    if (rightWins(leftFound ? leftTime : -1, rightFound ? rightTime : -1))
        return rightTime;
    return leftTime;
}

MFinder::PathFinderOutput findPath(const MFinder::PathFinderInput &input)
{
    navkin_detail::clearVectorUpperHalves();
    MPathFinder finder;
    return finder.findPath(input);
}

double timeTo(const MFinder::PathFinderInput &input, bool *found)
{
    navkin_detail::clearVectorUpperHalves();
    MPathFinder finder;
    return finder.timeTo(input, found);
}

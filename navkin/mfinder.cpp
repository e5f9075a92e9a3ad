#include "navkin/navkin.h"
#include "navkin/rootin.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double twoPi = 2 * NAVKIN_PI;

using navkin_detail::rootIn;

// Written so that a NaN (a ramp without acceleration, a valley below zero) never agrees.
bool agrees(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

MFinder::PathProgramData order(double t, double speed, double a, double radius)
{
    MFinder::PathProgramData p;
    p.t = t;
    p.speed = speed;
    p.a = a;
    p.turnAngle = 0.0;
    p.turnRadius = radius;
    return p;
}

} // namespace

std::size_t MFinder::splitAt(Programs &orders, double tTurn, double startSpeed, double T)
{
    for (std::size_t i = 0; i < orders.size(); ++i) {
        const double end = i + 1 < orders.size() ? orders[i + 1].t : T;
        if (orders[i].t <= tTurn && tTurn < end) {
            const double vStart = i > 0 ? orders[i - 1].speed : startSpeed;
            PathProgramData second = orders[i];
            second.t = tTurn;
            orders[i].speed = vStart + (tTurn - orders[i].t) * orders[i].a;
            orders.insert(orders.begin() + std::ptrdiff_t(i + 1), second);
            return i + 1;
        }
    }
    return orders.size();
}

double MFinder::angle(double sinValue, double cosValue)
{
    double r = std::acos(cosValue);
    if (sinValue < 0)
        r = -r;
    if (r < 0)
        r += twoPi;
    return r;
}

double MFinder::turnAngle(double from, double to, bool counterClockwise, double eps)
{
    const double d = from - to;
    if (std::fabs(d) < eps)
        return 0.0;
    const double r = from <= to ? to - from : twoPi - d;
    return counterClockwise ? r : twoPi - r;
}

double MFinder::t_s(double s, double startSpeed, double T, const Programs &programs) const
{
    double d = 0.0;
    double v = startSpeed;
    double tp = 0.0;
    double acc = 0.0;
    for (std::size_t i = 0; i <= programs.size(); ++i) {
        const bool last = i == programs.size();
        const double end = last ? T : programs[i].t;
        const double dt = end - tp;
        const double dEnd = d + (v + acc * dt / 2) * dt;
        if (s > dEnd) {
            if (last)
                throw MathExc();
            d = dEnd;
            v += acc * dt;
            tp = end;
            acc = programs[i].a;
            continue;
        }
        if (acc == 0)
            return tp + (s - d) / v;
        const double r = rootIn(acc / 2, v, -(s - d), 0, dt);
        if (r < 0)
            throw MathExc();
        return tp + r;
    }
    throw MathExc(); // not reached: the last interval either holds s or throws
}

bool MFinder::speedProgram(const SpeedProgramIn &in, Programs &out) const
{
    try {
        if (speedProgramInternal(in, out))
            return true;
    } catch (...) {
    }
    out.clear();
    return false;
}

bool MFinder::speedProgramInternal(const SpeedProgramIn &in, Programs &out) const
{
    const double v0 = in.startSpeed;
    const double v1 = in.endSpeed;
    if (v1 < in.speedMin || v1 > in.speedMax || v0 < in.speedMin || v0 > in.speedMax)
        return false;
    if (in.time < 0 || in.length < 0 || in.accelUp < 0 || in.accelDown > 0 || in.speedMax < 0 ||
        in.speedMin > 0)
        throw InputData();
    if (speedProgramUpDown(in, out) || speedProgramDownUp(in, out))
        return true;

    // Change to the end speed at once, then make up the distance still missing (or run
    // over) with one bump of speed, triangular or cut flat at a speed limit.
    out.clear();
    const double T = in.time;
    const double R = in.turnRadius;
    const double a = v0 >= v1 ? in.accelDown : in.accelUp;
    if (a == 0 && v1 != v0)
        throw InputData();
    // Already at the end speed there is nothing to change, whatever the deceleration.
    const double t1 = v1 == v0 ? 0.0 : (v1 - v0) / a;
    if (T - t1 < 0)
        return false;
    const double d1 = (v0 + a * t1 / 2) * t1;
    const double rem = (in.length - d1) - (T - t1) * v1;
    if (rem == 0) {
        out = {order(0, v1, a, R), order(t1, v1, 0, R)};
        return true;
    }
    const double a2 = rem > 0 ? in.accelUp : in.accelDown;
    // Without acceleration there is no bump (and no 0/0 in its times).
    if (a2 == 0)
        return false;
    double q = std::sqrt(a2 * rem);
    if (rem < 0)
        q = -q;
    const double dv = std::clamp(q, in.speedMin - v1, in.speedMax - v1);
    const double t2 = std::fabs(2 * dv / a2);
    if (dv == q) {
        if (t2 > T - t1)
            return false;
        out = {order(0, v1, a, R), order(t1, v1 + dv, a2, R), order(t1 + t2 / 2, v1, -a2, R),
               order(t1 + t2, v1, 0, R)};
        return true;
    }
    const double x = (T - t1) - t2;
    if (x < 0)
        return false;
    // The plateau must fit into the time left. Compared as times, so that a bump below
    // the end speed (dv < 0) is not judged the wrong way round; at a limit already
    // (dv = 0) there is no plateau to run.
    if (dv == 0)
        return false;
    const double tp = (rem - dv * dv / a2) / dv;
    if (!(tp <= x))
        return false;
    out = {order(0, v1, a, R), order(t1, v1 + dv, a2, R), order(t1 + t2 / 2, v1 + dv, 0, R),
           order(t1 + t2 / 2 + tp, v1, -a2, R), order(t1 + t2 + tp, v1, 0, R)};
    return true;
}

bool MFinder::speedProgramUpDown(const SpeedProgramIn &in, Programs &out) const
{
    const double v0 = in.startSpeed;
    const double v1 = in.endSpeed;
    const double T = in.time;
    const double L = in.length;
    const double a = in.accelUp;
    const double vp = std::min(std::sqrt((2 * a * L + v0 * v0 + v1 * v1) / 2), in.speedMax);
    const double tA = std::fabs((vp - v0) / a);
    const double tB = std::fabs((vp - v1) / a);
    if (tA + tB > T)
        return false;
    const double dA = (vp * vp - v0 * v0) / (2 * a);
    const double dB = (vp * vp - v1 * v1) / (2 * a);
    if (dA < 0 || dB < 0 || dA + dB > L)
        return false;
    const double tRest = T - tA - tB;
    const double tC = (L - dA - dB - tRest * v1) / (vp - v1);
    if (tC < 0)
        return false;
    const double tH = tRest - tC;
    if (tH < 0)
        return false;
    if (!agrees(tH * v1 + tC * vp + dB + dA, L) || !agrees(tH + tC + tB + tA, T) ||
        !agrees(tH * v1 + (v0 + a * tA / 2) * tA + tC * vp + (vp * tB - a * tB * tB / 2), L) ||
        !agrees(v0 + a * tA - a * tB, v1))
        return false;
    const double R = in.turnRadius;
    out = {order(0, vp, a, R), order(tA, vp, 0, R), order(tA + tC, v1, -a, R),
           order(tA + tC + tB, v1, 0, R)};
    return true;
}

bool MFinder::speedProgramDownUp(const SpeedProgramIn &in, Programs &out) const
{
    const double v0 = in.startSpeed;
    const double v1 = in.endSpeed;
    const double T = in.time;
    const double L = in.length;
    const double a = in.accelUp;
    const double vv = std::min(std::sqrt((v0 * v0 + v1 * v1 - 2 * a * L) / 2), in.speedMax);
    const double tE = std::fabs((vv - v1) / a);
    const double tS = std::fabs((vv - v0) / a);
    if (tE + tS > T)
        return false;
    const double dE = (v1 * v1 - vv * vv) / (2 * a);
    const double dS = (v0 * v0 - vv * vv) / (2 * a);
    if (dE < 0 || dS < 0 || dE + dS > L)
        return false;
    const double tRest = T - tE - tS;
    const double tC = (L - dE - dS - tRest * v1) / (vv - v1);
    if (tC < 0)
        return false;
    const double tH = tRest - tC;
    if (tH < 0)
        return false;
    if (!agrees(tH * v1 + tC * vv + dE + dS, L) || !agrees(tH + tC + tE + tS, T) ||
        !agrees(tH * v1 + (tS * v0 - a * tS * tS / 2) + tC * vv + (vv + a * tE / 2) * tE, L) ||
        !agrees(v0 - a * tS + a * tE, v1))
        return false;
    const double R = in.turnRadius;
    out = {order(0, vv, -a, R), order(tS, vv, 0, R), order(tS + tC, v1, a, R),
           order(tS + tC + tE, v1, 0, R)};
    return true;
}

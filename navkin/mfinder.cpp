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

bool MFinder::runsAstern(const Programs &speedOrders, double startSpeed)
{
    return startSpeed < 0 || std::any_of(speedOrders.begin(), speedOrders.end(),
                                         [](const PathProgramData &o) { return o.speed < 0; });
}

// Let s(t) be the signed distance run, s' = v, and sigma(t) the lowest s still to come,
// min of s over [t, T]. The ship is laid on the path at sigma: wherever s > sigma it is on
// an excursion that will bring it back to sigma, and it runs it without turning, out
// and back along the path's tangent at sigma, so that it ends where it began; its
// position is path(sigma) + (s - sigma) * tangent(sigma), which is path(L) at T. The turn
// of an order is then H(sigma at its end) - H(sigma at its start), H(s) being the turn
// the path has taken by s (0 before the path, the whole turn beyond its end).
//
// The motion law turns first and runs straight after: it turns by theta over the first
// R |theta| / k of the distance run, whatever its sign. So within an order the turning,
// that is sigma rising on an arc, must come first. sigma rises only where the ship runs
// ahead on its lowest s to come, so an order is cut
//   - where the ship stops backing and goes ahead (it may go on along an arc at once),
//   - where sigma reaches the start of an arc after a straight run in the same order.
// Going from ahead to astern needs no cut: the turning is over before the excursion.
MFinder::Programs MFinder::layTurnsBothWays(const Programs &speedOrders, double startSpeed,
                                            double T, const Stretch (&path)[3])
{
    constexpr std::size_t stretches = 3;
    double bounds[stretches + 1] = {0.0};
    for (std::size_t i = 0; i < stretches; ++i)
        bounds[i + 1] = bounds[i] + path[i].length;
    auto turnBy = [&path, &bounds](double s) {
        double turn = 0.0;
        for (std::size_t i = 0; i < stretches; ++i) {
            if (s >= bounds[i + 1]) {
                turn += path[i].turn;
                continue;
            }
            if (s > bounds[i] && path[i].length > 0)
                turn += path[i].turn * ((s - bounds[i]) / path[i].length);
            break;
        }
        return turn;
    };
    auto endOf = [T](const Programs &orders, std::size_t i) {
        return i + 1 < orders.size() ? orders[i + 1].t : T;
    };
    // Cuts closer than this to either end of an order are not worth an order.
    auto inside = [](double tau, double dt) {
        const double slack = 1e-12 * dt;
        return tau > slack && tau < dt - slack;
    };

    // The orders cut where backing turns into going ahead, with the speed, the distance
    // run and sigma at the start of each; one more entry holds sigma at T.
    Programs pieces;
    struct At
    {
        double v;
        double s;
        double sigma;
    };
    std::vector<At> at;
    pieces.reserve(2 * speedOrders.size());
    at.reserve(2 * speedOrders.size() + 1);
    double s = 0.0;
    for (std::size_t j = 0; j < speedOrders.size(); ++j) {
        const PathProgramData &o = speedOrders[j];
        const double dt = endOf(speedOrders, j) - o.t;
        const double vs = j > 0 ? speedOrders[j - 1].speed : startSpeed;
        const double a = o.a;
        pieces.push_back(o);
        at.push_back({vs, s, 0.0});
        if (vs < 0 && a > 0 && inside(-vs / a, dt)) {
            pieces.back().speed = 0.0;
            PathProgramData ahead = o;
            ahead.t = o.t - vs / a;
            pieces.push_back(ahead);
            at.push_back({0.0, s - vs * vs / (2 * a), 0.0});
        }
        s += (vs + a * dt / 2) * dt;
    }

    // sigma at the start of each piece: the lowest s of a piece lies at one of its ends,
    // backing having been cut off from going ahead.
    const std::size_t n = pieces.size();
    at.push_back({0.0, s, s});
    for (std::size_t k = n; k-- > 0;)
        at[k].sigma = std::min(at[k].s, at[k + 1].sigma);

    Programs out;
    out.reserve(n + stretches);
    for (std::size_t k = 0; k < n; ++k) {
        const PathProgramData &o = pieces[k];
        const double dt = endOf(pieces, k) - o.t;
        const double vs = at[k].v;
        const double a = o.a;
        double from = 0.0; // start of the part not yet given out, from o.t
        double sigma0 = at[k].sigma;
        const double sigma1 = at[k + 1].sigma;
        // Where sigma passes the start of an arc: s(tau) = b going ahead, once only in
        // this piece since s starts at sigma0 and never falls back below sigma1. The
        // bounds rise, and so do the cuts.
        for (std::size_t i = 0; i < stretches; ++i) {
            const double b = bounds[i];
            if (path[i].turn == 0 || !(sigma0 < b && b < sigma1))
                continue;
            const double c = at[k].s - b;
            double tau = -1.0;
            if (a == 0) {
                tau = vs > 0 ? -c / vs : -1.0;
            } else {
                // a tau^2 / 2 + vs tau + c = 0, the root with the ship going ahead,
                // solved without cancellation.
                const double d = vs * vs - 2 * a * c;
                if (d > 0) {
                    const double q = -(vs + std::copysign(std::sqrt(d), vs)) / 2;
                    for (const double r : {q / (a / 2), q != 0 ? c / q : -1.0})
                        if (inside(r, dt) && vs + a * r > 0)
                            tau = r;
                }
            }
            if (!inside(tau, dt) || !(tau > from))
                continue;
            PathProgramData part = o;
            part.t = o.t + from;
            part.speed = vs + a * tau;
            part.turnAngle = turnBy(b) - turnBy(sigma0);
            out.push_back(part);
            from = tau;
            sigma0 = b;
        }
        PathProgramData rest = o;
        rest.t = o.t + from;
        rest.turnAngle = turnBy(sigma1) - turnBy(sigma0);
        out.push_back(rest);
    }
    return out;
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
    //   after the change (t1, d1) the rest of the time at v1 leaves rem = L - d1 - (T - t1) v1;
    //   a triangle of height dv, up and down at a2 (the sign of rem), lasts t2 = 2 |dv / a2|
    //   and adds dv |dv| / |a2| = rem: dv = sign(rem) sqrt(a2 rem);
    //   cut flat at a limit, the plateau tp adds dv tp: tp = (rem - dv^2 / a2) / dv.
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

// Up from v0 to a peak vp at a, a plateau at vp, down to v1 at -a, then v1 to T. Without
// a plateau the ramps run L: (vp^2 - v0^2) / 2a + (vp^2 - v1^2) / 2a = L, so
// vp = sqrt((2 a L + v0^2 + v1^2) / 2), at most speedMax. The time left after the ramps,
// tRest = T - tA - tB, is shared between the plateau (tC) and the end speed (tH) so that
// vp tC + v1 tH = L - dA - dB.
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

// The mirror: down from v0 to a valley vv at -a, a plateau, up to v1 at a. Without a
// plateau (v0^2 - vv^2) / 2a + (v1^2 - vv^2) / 2a = L, so vv = sqrt((v0^2 + v1^2 - 2 a L) / 2)
// (NaN when L is too long to be run below both speeds: no such program).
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

#include "navkin/navkin.h"
#include "navkin/rootin.h"
#include "navkin/vectorstate.h"

#include <algorithm>
#include <cmath>

// Closed-form turn-and-accelerate: an arc of the turning circle followed by a straight
// run, with the speed changing linearly until the new speed is reached. Everything
// stays on the stack: the battle model calls this for every ship on every tick.
//
// The equations. Frame: +x along the initial heading, +y to port; the heading change
// ("course") is positive to starboard. v0 the speed at the start, v1 the ordered speed
// (either may be negative: astern), A = |a| the acceleration's magnitude, a = sign(v1 - v0) A,
// R the turning radius, k the turn speed factor, theta the ordered turn.
//   run        s(t) = v0 t + a t^2 / 2 while the speed changes, t <= tA = |v1 - v0| / A;
//              s(t) = s(tA) + v1 (t - tA) after. Signed: it counts backwards astern.
//   circle     Rs = -sign(theta v0) R (from v1 when v0 = 0): the centre lies at (0, Rs),
//              to starboard going ahead to starboard, to port going astern to starboard,
//              so that the bow swings the ordered way either way.
//   arc angle  on the arc the ship runs k times the nominal speed: phi = k s / Rs, the
//              heading change is -phi. The turn is over when |k s| = R |theta|, that is
//              after the unsigned run R |theta| / k, whatever the sign of the speed;
//              phi = -theta from then on.
//   position   x = Rs sin phi + d cos phi, y = Rs (1 - cos phi) + d sin phi, where d is
//              the straight run after the turn, s - s(turn's end) = s + Rs theta / k
//              (0 while on the arc).
//   turn's end tau solves a tau^2 / 2 + v0 tau + Rs theta / k = 0 on [0, tA] when the
//              arc is shorter than the ramp's arc k (v1^2 - v0^2) / (2 a); otherwise
//              tau = tA + (R |theta| - |k (v1^2 - v0^2) / (2 a)|) / (k |v1|).
//   stop       to v1 = 0: tS = |v0| / A, arc run up to it dS = k v0^2 / (2 A). If
//              R |theta| > dS the ship lies still on the arc at the stop angle
//              psi = k s(tS) / Rs = -k v0^2 / (2 a Rs) (s(tS) = v0 |v0| / (2 A)), heading -psi.
//   reversal   a stop, then from rest the other way with the rest of the turn,
//              theta2 = theta + psi, on Rs2 = -sign(v1 theta2) R; that leg's own frame
//              is the stop frame turned by psi counter-clockwise and moved to the arc
//              point (Rs sin psi, Rs (1 - cos psi)).
//
// Where the time goes, and so how this is written:
// - a sine and cosine cost more than the rest of a leg together, so each leg takes one:
//   once the turn is complete the arc angle is minus the ordered angle by construction,
//   and the arc end and the straight run share the sine and cosine of that angle;
// - the angle fed to sincos should be ready early: divisions by the input alone come
//   first, where they overlap, and the way from them to sincos is mostly multiplication;
// - the root of the run is needed only when the turn ends before the speed does, so it
//   stays behind that branch and off the common path.

namespace {

// Side of the turning circle for the product q of the turn angle and a speed, as +-1:
// the centre lies to starboard (negative) when going ahead to starboard; astern the
// sign flips so the bow still swings the ordered way. When q is 0 (or NaN) the side is
// taken from elsewhere.
double sideOf(double q, double otherwise)
{
    return std::abs(q) > 0 ? std::copysign(1.0, -q) : otherwise;
}

using navkin_detail::rootIn;

// The moment a turn ends inside a speed change lies in [lo, hi] in exact arithmetic. An
// order planned to end its turn just as the speed is reached (or the ship stops) can
// put the computed root an ulp or so past the bound, or make the discriminant of a
// double root a hair negative. Such a root is taken at the bound rather than refused:
// refusing it would make the order impossible to carry out at all.
double rootWithin(double p, double q, double c, double lo, double hi)
{
    const double r = rootIn(p, q, c, lo, hi);
    if (r >= lo)
        return r;
    const double slack = 1e-9 * std::max({std::abs(lo), std::abs(hi), 1e-12});
    double d = q * q - 4 * p * c;
    if (d < 0) {
        if (d < -1e-12 * q * q)
            return lo - 1;
        d = 0;
    }
    const double sq = std::sqrt(d);
    const double r1 = (sq - q) / (2 * p);
    const double r2 = (-q - sq) / (2 * p);
    const bool in1 = r1 >= lo - slack && r1 <= hi + slack;
    const bool in2 = r2 >= lo - slack && r2 <= hi + slack;
    if (in1 == in2 && !(in1 && d == 0))
        return lo - 1;
    return std::clamp(in1 ? r1 : r2, lo, hi);
}

struct SinCos
{
    double s;
    double c;
};

SinCos sinCos(double x)
{
    SinCos r;
#if defined(__GLIBC__)
    ::sincos(x, &r.s, &r.c); // the same bits as sin and cos, for about the price of one
#else
    r.s = std::sin(x);
    r.c = std::cos(x);
#endif
    return r;
}

// One leg of the motion before the trigonometry: the arc angle phi run on the circle of
// signed radius rs (minus the ordered angle once the turn is complete) and the straight
// run d after it. The heading change is -phi. The straight run is the run so far less
// the arc's, not a sum from the turn's end: the root for that moment can be poor when
// the turn is tiny, and the arc end and the run then still fit together.
struct Leg
{
    double rs;
    double phi;
    double d;
    double speed;
    double trackSpeed;
    double acceleration;
    double turnRadius;
};

// Arc end plus straight run on the arc end's heading; the run is 0 while on the arc.
MPoint place(const Leg &g, const SinCos &f)
{
    MPoint p;
    p.x = g.rs * f.s + g.d * f.c;
    p.y = g.rs * (1 - f.c) + g.d * f.s;
    p.course = -g.phi;
    p.speed = g.speed;
    p.trackSpeed = g.trackSpeed;
    p.acceleration = g.acceleration;
    p.turnRadius = g.turnRadius;
    return p;
}

MPoint constantSpeed(const MTurnAccelerateInput &in)
{
    const double v0 = in.speed;
    if (v0 == 0)
        return MPoint{}; // a ship at rest neither moves nor turns
    const double t = in.t;
    const double theta = in.turnAngle;
    const double k = in.turnSpeedFactor;
    const double r = in.turnRadius;
    const double side = sideOf(theta * v0, 0.0);
    const double tT = std::abs(theta * r / (k * v0));
    const bool onArc = t < tT;
    // On the arc, side is not 0 (tT > 0); off it this may be inf or NaN, unused.
    const double phiArc = t * k * v0 * (side / r);
    Leg g;
    g.rs = side * r; // 0 for no turn or an instant one: the arc then adds nothing
    g.phi = onArc ? phiArc : -theta;
    g.d = onArc ? 0.0 : (t - tT) * v0;
    g.speed = v0;
    g.trackSpeed = onArc ? k * v0 : v0;
    g.acceleration = 0;
    g.turnRadius = onArc ? r : 0.0;
    return place(g, sinCos(g.phi));
}

// Slowing down to a stop from v0 at a = +-absA while turning towards theta; tS is the
// stop time, dS the run to the stop (unsigned), ir = 1/r.
MPoint stop(double t, double theta, double v0, double r, double ir, double k, double a, double tS,
            double dS)
{
    const double side = sideOf(theta * v0, -1.0);
    const double rs = side * r;

    // Lying stopped, the ship stays where it was at tS.
    const double te = std::min(t, tS);
    const double run = (a * te / 2 + v0) * te;
    const double v = t < tS ? a * t + v0 : 0.0;
    Leg g;
    g.rs = rs;
    g.phi = run * k * (side * ir);
    g.d = 0;
    g.speed = v;
    g.trackSpeed = k * v;
    // The deceleration stays in the result after the stop: the order is still running.
    g.acceleration = a;
    g.turnRadius = r;
    // A turn longer than the run to the stop leaves the ship on the arc; otherwise the
    // turn ends at the root.
    if (!(std::abs(rs * theta) > dS)) {
        const double c = rs * theta / k; // minus the run the whole turn takes
        const double tau = rootWithin(a / 2, v0, c, 0, tS);
        if (tau < 0)
            throw BadRoot();
        if (!(tau > t)) {
            g.phi = -theta;
            g.d = run + c;
            g.trackSpeed = v;
            g.turnRadius = 0;
        }
    }
    return place(g, sinCos(g.phi));
}

// Change of speed from v0 to v1 in the same direction (v0 may be 0); ir = 1/r.
MPoint changeSpeed(double t, double theta, double v0, double v1, double r, double ir, double absA,
                   double k)
{
    // A start from rest takes the side from where the ship is going to.
    const double side = sideOf(theta * v0, sideOf(v1 * theta, -1.0));
    const double rs = side * r;
    const double a = std::copysign(1.0, v1 - v0) * absA; // v1 - v0 is not 0
    const double tA = std::abs(v1 - v0) / absA;          // = (v1 - v0) / a, without waiting for a
    const double dA = (v1 * v1 - v0 * v0) * k / (2 * a);
    const double ikv1 = 1 / (k * v1);
    const double c = rs * theta / k; // minus the run the whole turn takes

    double tau;
    if (std::abs(rs * theta) >= std::abs(dA)) {
        // The turn outlasts the speed change: the rest of the arc is run at v1.
        tau = tA + (-rs * theta - dA) * ikv1;
    } else {
        tau = rootWithin(a / 2, v0, c, 0, tA);
        if (tau < 0)
            throw BadRoot();
    }

    // Run so far: the ramp up to tA, then v1.
    const double te = std::min(t, tA);
    const bool ramping = t < tA;
    const double run = (a * te / 2 + v0) * te + (std::max(t, tA) - tA) * v1;
    const bool onArc = t < tau;
    const double v = ramping ? a * t + v0 : v1;
    Leg g;
    g.rs = rs;
    g.phi = onArc ? run * k * (side * ir) : -theta;
    g.d = onArc ? 0.0 : run + c;
    g.speed = v;
    g.trackSpeed = onArc ? k * v : v;
    g.acceleration = ramping ? a : 0.0;
    g.turnRadius = onArc ? r : 0.0;
    return place(g, sinCos(g.phi));
}

// A reversal is a stop followed by a start from rest the other way, continuing the
// turn from the heading the ship stopped on. Lean on purpose: two sines and cosines
// leave little room for the rest.
MPoint reversal(const MTurnAccelerateInput &in)
{
    const double t = in.t;
    const double theta = in.turnAngle;
    const double v0 = in.speed;
    const double r = in.turnRadius;
    const double ir = 1 / r;
    const double k = in.turnSpeedFactor;
    const double absA = in.absA;
    const double a = std::copysign(1.0, -v0) * absA; // v0 is not 0
    // The same bits as -v0 / a and |k v0^2 / (2 a)|, without waiting for a.
    const double tS = std::abs(v0) / absA;
    const double dS = std::abs(k * v0 * v0) / (2 * absA);
    if (t <= tS)
        return stop(t, theta, v0, r, ir, k, a, tS, dS);

    // Lying stopped: either on the arc at the angle psi (the heading is -psi), or with
    // the turn complete and a straight run behind it.
    const double rs1 = sideOf(theta * v0, -1.0) * r;
    // Backing from rest at a2: the ramp lasts tA, the speed is v, the run so far run2.
    const double v1 = in.newSpeed;
    const double t2 = t - tS;
    const double a2 = std::copysign(1.0, v1) * absA; // v1 is not 0
    const double tA = std::abs(v1) / absA;
    const double te = std::min(t2, tA);
    const bool ramping = t2 < tA;
    const double run2 = (a2 * te / 2 + 0.0) * te + (std::max(t2, tA) - tA) * v1;
    const double v = ramping ? a2 * t2 : v1;
    MPoint p;
    p.speed = v;
    p.acceleration = ramping ? a2 : 0.0;

    if (!(std::abs(rs1 * theta) > dS)) {
        // The turn ended before the stop; the backing runs straight on, on the ordered
        // heading (the rest of the turn is exactly 0). Its sine and cosine go first: they
        // need nothing computed.
        const SinCos h = sinCos(-theta);
        const double c1 = rs1 * theta / k;
        if (rootWithin(a / 2, v0, c1, 0, tS) < 0)
            throw BadRoot();
        const double d = (a * tS / 2 + v0) * tS + c1 + run2;
        p.course = theta;
        p.trackSpeed = v;
        p.turnRadius = 0;
        p.x = rs1 * h.s + d * h.c;
        p.y = rs1 * (1 - h.c) + d * h.s;
        return p;
    }

    // Stopped on the arc at psi, the angle the stop case has for it: the rest of the turn
    // is theta + psi, run from rest on the circle the other side (the bow swings on the
    // same way). From rest the quadratic for the turn's end has no linear term: its roots
    // are +-sqrt(d)/a2, and only the one after the start can lie in [0, tA].
    // psi = k s(tS) / Rs with s(tS) = v0 |v0| / (2 A) and a = -sign(v0) A.
    const double psi = -k * v0 * v0 / (2 * a * rs1);
    const double theta2 = theta + psi;
    const double side2 = sideOf(v1 * theta2, -1.0);
    const double rs2 = side2 * r;
    const double dA = v1 * v1 * k / (2 * a2);
    const double c2 = rs2 * theta2 / k; // minus the run the rest of the turn takes
    double tau;
    if (std::abs(rs2 * theta2) >= std::abs(dA)) {
        tau = tA + (-rs2 * theta2 - dA) * (1 / (k * v1));
    } else {
        tau = std::sqrt(-(2 * a2) * c2) / absA;
        if (!(tau <= tA))
            throw BadRoot();
    }
    const bool onArc = t2 < tau;
    const double phi2 = onArc ? run2 * k * (side2 * ir) : -theta2;
    const double d2 = onArc ? 0.0 : run2 + c2;
    p.course = -psi - phi2;
    p.trackSpeed = onArc ? k * v : v;
    p.turnRadius = onArc ? r : 0.0;
    const SinCos h = sinCos(psi);
    const SinCos f = sinCos(phi2);
    // The backing leg in its own frame, turned by psi into the start frame.
    const double x2 = rs2 * f.s + d2 * f.c;
    const double y2 = rs2 * (1 - f.c) + d2 * f.s;
    p.x = rs1 * h.s + (h.c * x2 - h.s * y2);
    p.y = rs1 * (1 - h.c) + (h.s * x2 + h.c * y2);
    return p;
}

} // namespace

extern "C" {

MPoint turnAccelerate(const MTurnAccelerateInput &in)
{
    navkin_detail::clearVectorUpperHalves();
    if (in.speed == in.newSpeed)
        return constantSpeed(in);
    if (in.newSpeed == 0) {
        const double v0 = in.speed;
        const double k = in.turnSpeedFactor;
        // The same bits as -v0 / a and |k v0^2 / (2 a)|, without waiting for a.
        return stop(in.t, in.turnAngle, v0, in.turnRadius, 1 / in.turnRadius, k,
                    std::copysign(1.0, -v0) * in.absA, std::abs(v0) / in.absA,
                    std::abs(k * v0 * v0) / (2 * in.absA));
    }
    if (in.speed * in.newSpeed < 0)
        return reversal(in);
    return changeSpeed(in.t, in.turnAngle, in.speed, in.newSpeed, in.turnRadius, 1 / in.turnRadius,
                       in.absA, in.turnSpeedFactor);
}

bool mn_turn_accelerate(double *x, double *y, double *course, double *speed, double *trackSpeed,
                        double *acceleration, double *turnRadius, double t, double turnAngle,
                        double speed0, double newSpeed, double turnRadius0, double absA,
                        double turnSpeedFactor)
{
    navkin_detail::clearVectorUpperHalves();
    MTurnAccelerateInput in;
    in.t = t;
    in.turnAngle = turnAngle;
    in.speed = speed0;
    in.newSpeed = newSpeed;
    in.turnRadius = turnRadius0;
    in.absA = absA;
    in.turnSpeedFactor = turnSpeedFactor;
    const MPoint p = turnAccelerate(in);
    *x = p.x;
    *y = p.y;
    *course = p.course;
    *speed = p.speed;
    *trackSpeed = p.trackSpeed;
    *acceleration = p.acceleration;
    *turnRadius = p.turnRadius;
    return true;
}

} // extern "C"

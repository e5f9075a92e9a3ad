#include "navkin/navkin.h"

#include <cmath>

// Closed-form turn-and-accelerate: an arc of the turning circle followed by a straight
// run, with the speed changing linearly until the new speed is reached. Everything
// stays on the stack: the battle model calls this for every ship on every tick.

namespace {

// Branch-free: the signs of turn angles and speeds are as good as random. NaN gives 0.
int sign(double x)
{
    return int(x > 0) - int(x < 0);
}

// The root of p*tau^2 + q*tau + c = 0 inside [lo, hi]; below lo when there is no
// unique one there.
double rootIn(double p, double q, double c, double lo, double hi)
{
    const double d = q * q - 4 * p * c;
    if (d < 0)
        return lo - 1;
    const double sq = std::sqrt(d);
    const double r1 = (sq - q) / (2 * p);
    const double r2 = (-q - sq) / (2 * p);
    const bool in1 = r1 >= lo && r1 <= hi;
    const bool in2 = r2 >= lo && r2 <= hi;
    if (in1 && !in2)
        return r1;
    if (in2 && !in1)
        return r2;
    if (in1 && in2 && d == 0)
        return r1;
    return lo - 1;
}

// Signed radius while the speed changes: the centre lies to starboard (negative) when
// going ahead to starboard; astern the sign flips so the bow still swings the ordered
// way. A start from rest takes the side from where the ship is going to.
double signedRadius(double theta, double v0, double v1, double r)
{
    double rs = -sign(theta * v0) * r;
    if (rs == 0)
        rs = -sign(v1 * theta) * r;
    if (rs == 0)
        rs = -r;
    return rs;
}

// Sine and cosine of one angle, the dearest part of a call. So:
// - glibc's sincos gives the same bits as sin and cos for about the price of one;
// - a zero angle (no turn, the straight run after a reversal) costs nothing, since
//   sin(+-0) = +-0 and cos(+-0) = 1 exactly;
// - glibc works on |x|, so its sin is odd and its cos even to the last bit: a reversal
//   that stopped on the ordered heading reuses that heading's sine and cosine.
#if defined(__GLIBC__)
constexpr bool exactParity = true;
#else
constexpr bool exactParity = false;
#endif

struct Trig
{
    double s = 0;
    double c = 0;
    bool known = false;
};

Trig trig(double x)
{
    Trig r;
    r.known = true;
    if (x == 0) {
        r.s = x;
        r.c = 1.0;
        return r;
    }
#if defined(__GLIBC__)
    ::sincos(x, &r.s, &r.c);
#else
    r.s = std::sin(x);
    r.c = std::cos(x);
#endif
    return r;
}

// Still on the arc, after the arc angle phi; the heading change is -phi. A reversal
// turns the rest of its order by phi, so the sine and cosine go back through heading.
void onArc(MPoint &p, double rs, double phi, Trig *heading)
{
    const Trig f = trig(phi);
    p.x = rs * f.s;
    p.y = rs * (1 - f.c);
    p.course = -phi;
    if (heading)
        *heading = f;
}

// Turn complete (arc angle phi), then a straight run d on the new heading theta.
// Returns the sine and cosine of theta.
Trig afterTurn(MPoint &p, double rs, double phi, double d, double theta)
{
    const Trig f = trig(phi);
    const Trig h = trig(theta);
    p.x = rs * f.s + d * h.c;
    p.y = rs * (1 - f.c) - d * h.s;
    return h;
}

MPoint constantSpeed(const MTurnAccelerateInput &in)
{
    MPoint p{};
    const double v0 = in.speed;
    if (v0 == 0)
        return p; // a ship at rest neither moves nor turns
    const double theta = in.turnAngle;
    const double k = in.turnSpeedFactor;
    double rs = -sign(theta * v0) * in.turnRadius;
    if (rs == 0)
        rs = 1; // no turn or an instant one: any radius gives phi = 0
    const double tT = std::abs(theta * in.turnRadius / (k * v0));
    p.speed = v0;
    if (in.t >= tT) {
        afterTurn(p, rs, tT * k * v0 / rs, (in.t - tT) * v0, theta);
        p.course = theta;
        p.trackSpeed = v0;
    } else {
        onArc(p, rs, in.t * k * v0 / rs, nullptr);
        p.trackSpeed = k * v0;
        p.turnRadius = in.turnRadius;
    }
    return p;
}

// Slowing down to a stop from v0 while turning towards theta. When the ship has
// stopped and heading is given, it receives the sine and cosine of -course.
// (Inlined by force: a reversal runs this and changeSpeed back to back, and the
// shared terms then cost one evaluation.)
[[gnu::always_inline]] inline MPoint stop(double t, double theta, double v0, double r, double absA,
                                          double k, Trig *heading)
{
    MPoint p{};
    const double rs = signedRadius(theta, v0, 0, r);
    const double a = sign(-v0) * absA;
    const double tS = -v0 / a;
    const double dS = std::abs(k * v0 * v0 / (2 * a));
    // The deceleration stays in the result after the stop: the order is still running.
    p.acceleration = a;

    if (std::abs(rs * theta) > dS) {
        // The ship comes to rest on the arc.
        p.turnRadius = r;
        if (t >= tS) {
            onArc(p, rs, -k * v0 * v0 / (2 * a * rs), heading);
        } else {
            const double v = a * t + v0;
            onArc(p, rs, (a * t / 2 + v0) * t * k / rs, nullptr);
            p.speed = v;
            p.trackSpeed = k * v;
        }
        return p;
    }

    const double tau = rootIn(a / 2, v0, rs * theta / k, 0, tS);
    if (tau < 0)
        throw BadRoot();
    if (tau > t) {
        const double v = a * t + v0;
        onArc(p, rs, (a * t / 2 + v0) * t * k / rs, nullptr);
        p.speed = v;
        p.trackSpeed = k * v;
        p.turnRadius = r;
        return p;
    }
    const double phi = (a * tau / 2 + v0) * tau * k / rs;
    const double vTau = a * tau + v0;
    if (t >= tS) {
        const Trig h = afterTurn(p, rs, phi, (vTau + (tS - tau) * a / 2) * (tS - tau), theta);
        p.course = theta;
        if (heading && exactParity) {
            heading->s = -h.s; // sin(-theta)
            heading->c = h.c;  // cos(-theta)
            heading->known = true;
        }
    } else {
        afterTurn(p, rs, phi, (vTau + (t - tau) * a / 2) * (t - tau), theta);
        p.course = -phi;
        p.speed = a * t + v0;
        p.trackSpeed = p.speed;
    }
    return p;
}

// Change of speed from v0 to v1 in the same direction (v0 may be 0).
[[gnu::always_inline]] inline MPoint changeSpeed(double t, double theta, double v0, double v1,
                                                 double r, double absA, double k)
{
    MPoint p{};
    const double rs = signedRadius(theta, v0, v1, r);
    const double a = sign(v1 - v0) * absA;
    const double tA = (v1 - v0) / a;
    const double dA = (v1 * v1 - v0 * v0) * k / (2 * a);

    double tau;
    if (std::abs(rs * theta) >= std::abs(dA)) {
        // The turn outlasts the speed change: the rest of the arc is run at v1.
        tau = tA + (-rs * theta - dA) / (k * v1);
    } else {
        tau = rootIn(a / 2, v0, rs * theta / k, 0, tA);
        if (tau < 0)
            throw BadRoot();
    }

    if (t < tA && t < tau) {
        // Speed still changing, still on the arc: the first phase either way.
        const double v = a * t + v0;
        onArc(p, rs, (a * t / 2 + v0) * t * k / rs, nullptr);
        p.speed = v;
        p.trackSpeed = k * v;
        p.acceleration = a;
        p.turnRadius = r;
        return p;
    }

    if (tau > tA) {
        // New speed reached on the arc.
        const double phiA = (a * tA / 2 + v0) * tA * k / rs;
        p.speed = v1;
        if (t < tau) {
            onArc(p, rs, phiA + (t - tA) * k * v1 / rs, nullptr);
            p.trackSpeed = k * v1;
            p.turnRadius = r;
        } else {
            afterTurn(p, rs, phiA + (tau - tA) * k * v1 / rs, (t - tau) * v1, theta);
            p.course = theta;
            p.trackSpeed = v1;
        }
        return p;
    }

    // Turn complete while the speed is still changing.
    const double phi = (a * tau / 2 + v0) * tau * k / rs;
    const double vTau = a * tau + v0;
    p.course = theta;
    if (t < tA) {
        afterTurn(p, rs, phi, (vTau + (t - tau) * a / 2) * (t - tau), theta);
        p.speed = a * t + v0;
        p.trackSpeed = p.speed;
        p.acceleration = a;
    } else {
        const double d1 = (vTau + (tA - tau) * a / 2) * (tA - tau);
        afterTurn(p, rs, phi, d1 + (t - tA) * v1, theta);
        p.speed = v1;
        p.trackSpeed = v1;
    }
    return p;
}

// A reversal is a stop followed by a start from rest the other way, continuing the
// turn from the heading the ship stopped on.
MPoint reversal(const MTurnAccelerateInput &in)
{
    const double v0 = in.speed;
    const double v1 = in.newSpeed;
    Trig heading;
    const MPoint p1 =
        stop(in.t, in.turnAngle, v0, in.turnRadius, in.absA, in.turnSpeedFactor, &heading);
    const double a = sign(v1 - v0) * in.absA;
    const double tS = -v0 / a;
    if (in.t <= tS)
        return p1;

    MPoint p = changeSpeed(in.t - tS, in.turnAngle - p1.course, 0, v1, in.turnRadius, in.absA,
                           in.turnSpeedFactor);
    // Turned by psi = -p1.course into the start frame; stop() left its sine and cosine
    // in heading unless the library's sin and cos lack exact parity.
    const Trig h = heading.known ? heading : trig(-p1.course);
    const double x2 = p.x;
    const double y2 = p.y;
    p.x = p1.x + h.c * x2 - h.s * y2;
    p.y = p1.y + h.s * x2 + h.c * y2;
    p.course = p1.course + p.course;
    return p;
}

} // namespace

extern "C" {

MPoint turnAccelerate(const MTurnAccelerateInput &in)
{
    if (in.speed == in.newSpeed)
        return constantSpeed(in);
    if (in.newSpeed == 0)
        return stop(in.t, in.turnAngle, in.speed, in.turnRadius, in.absA, in.turnSpeedFactor,
                    nullptr);
    if (in.speed * in.newSpeed < 0)
        return reversal(in);
    return changeSpeed(in.t, in.turnAngle, in.speed, in.newSpeed, in.turnRadius, in.absA,
                       in.turnSpeedFactor);
}

bool mn_turn_accelerate(double *x, double *y, double *course, double *speed, double *trackSpeed,
                        double *acceleration, double *turnRadius, double t, double turnAngle,
                        double speed0, double newSpeed, double turnRadius0, double absA,
                        double turnSpeedFactor)
{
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

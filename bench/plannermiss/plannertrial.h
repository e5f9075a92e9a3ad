#pragma once

// Random planning cases for the two planners and the ship that carries out what they
// plan. A case is in the units the chasing control uses: lengths in ship lengths (the
// ship is 1 unit long), times in hours, speeds and accelerations per hour, courses in
// radians clockwise from north. The orders are carried out one after another with
// turnAccelerate, each from where the previous one left the ship, so the state at T is
// what the ship would really do with the plan.

#include "navkin/navkin.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace plannertrial {

constexpr double pi = NAVKIN_PI;

inline double wrapPi(double a)
{
    a = std::fmod(a, 2 * pi);
    if (a > pi)
        a -= 2 * pi;
    if (a < -pi)
        a += 2 * pi;
    return a;
}

// A ship class as the ship-class files give it: length in metres, speed in knots, the
// turn radius and turn speed factor by relative size, and the derived acceleration.
struct ShipClass
{
    double lengthNm = 0.0;
    double radius = 0.0; // ship lengths
    double speedMax = 0.0;
    double accel = 0.0;
    double factor = 1.0;
};

class Cases
{
public:
    explicit Cases(unsigned seed) : _random(seed) {}

    ShipClass shipClass()
    {
        ShipClass s;
        const bool destroyer = unit() < 0.3;
        const double metres = destroyer ? uniform(46, 72) : uniform(90, 150);
        const double knots = destroyer ? uniform(25, 30) : uniform(14, 24);
        const int size = destroyer ? int(uniform(1, 6)) : int(uniform(13, 80));
        double radiusNm = 0.0;
        if (size < 6) {
            radiusNm = 21000.0 / (1852.0 * 85.0);
            s.factor = 0.6821282401091405;
        } else if (size < 36) {
            radiusNm = 32000.0 / (1852.0 * 85.0);
            s.factor = 0.7462686567164178;
        } else if (size > 65) {
            radiusNm = 55000.0 / (1852.0 * 85.0);
            s.factor = 0.7518796992481203;
        } else {
            radiusNm = 43000.0 / (1852.0 * 85.0);
            s.factor = 0.7352941176470588;
        }
        s.lengthNm = metres / 1852.0;
        s.radius = radiusNm / s.lengthNm;
        s.speedMax = knots / s.lengthNm;
        s.accel = knots * (destroyer ? 40.0 : 20.0) / 3.0 / s.lengthNm;
        return s;
    }

    // Aim and ship anywhere on a chart of the size the program's coordinates reach.
    MFinder::PathFinderInput pathCase()
    {
        const ShipClass s = shipClass();
        MFinder::PathFinderInput in = limits(s);
        in.aimX = uniform(-1e5, 1e5);
        in.aimY = uniform(-1e5, 1e5);
        const double d = logUniform(0.5 * s.radius, 60.0);
        const double bearing = uniform(0, 2 * pi);
        in.shipX = in.aimX - d * std::sin(bearing);
        in.shipY = in.aimY - d * std::cos(bearing);
        in.aimCourse = uniform(0, 2 * pi);
        in.shipCourse = uniform(0, 2 * pi);
        speeds(in, s);
        in.time = arrivalTime(d, s);
        return in;
    }

    // The ship at most one turning radius off the aim's track line, behind the aim.
    MFinder::PathFinderInput circleCase()
    {
        const ShipClass s = shipClass();
        MFinder::PathFinderInput in = limits(s);
        in.aimX = uniform(-1e5, 1e5);
        in.aimY = uniform(-1e5, 1e5);
        in.aimCourse = uniform(0, 2 * pi);
        const double behind = logUniform(0.5 * s.radius, 60.0);
        const double off = uniform(-s.radius, s.radius);
        // Along the aim course and to its port side, in the world.
        const double fx = std::sin(in.aimCourse);
        const double fy = std::cos(in.aimCourse);
        in.shipX = in.aimX - behind * fx - off * fy;
        in.shipY = in.aimY - behind * fy + off * fx;
        in.shipCourse = uniform(0, 2 * pi);
        speeds(in, s);
        in.time = arrivalTime(std::hypot(behind, off), s);
        return in;
    }

private:
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(_random); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    double logUniform(double lo, double hi)
    {
        return std::exp(uniform(std::log(lo), std::log(hi)));
    }

    static MFinder::PathFinderInput limits(const ShipClass &s)
    {
        MFinder::PathFinderInput in;
        in.accelUp = s.accel;
        in.accelDown = -s.accel;
        in.turnRadius = s.radius;
        in.turnSpeedFactor = s.factor;
        in.speedMax = s.speedMax;
        in.speedMin = -s.speedMax;
        return in;
    }

    // Ahead, and now and then at rest: a ship that has not got under way, a leader that
    // has stopped.
    void speeds(MFinder::PathFinderInput &in, const ShipClass &s)
    {
        in.aimSpeed = unit() < 0.05 ? 0.0 : uniform(0, s.speedMax);
        in.shipSpeed = unit() < 0.05 ? 0.0 : uniform(0, s.speedMax);
    }

    // From a third of the time at full speed on the straight line to many times what a
    // turn and the run at full speed take.
    double arrivalTime(double d, const ShipClass &s)
    {
        const double quickest = d / s.speedMax;
        const double generous = 12 * (d + 2 * pi * s.radius / s.factor) / s.speedMax;
        return logUniform(quickest / 3, generous);
    }

    std::mt19937_64 _random;
};

// Where the ship is at T after carrying out the orders.
struct Run
{
    bool badRoot = false; // turnAccelerate found no root for an order
    int inconsistent = 0; // orders that change the speed with no acceleration
    double x = 0.0;       // world
    double y = 0.0;
    double course = 0.0; // clockwise from north
    double speed = 0.0;
};

inline void advance(Run &run, const MTurnAccelerateInput &order)
{
    const MPoint p = turnAccelerate(order);
    const double c = run.course;
    // The order's frame: +x along the course, +y to port.
    run.x += p.x * std::sin(c) - p.y * std::cos(c);
    run.y += p.x * std::cos(c) + p.y * std::sin(c);
    run.course = c + p.course;
    run.speed = p.speed;
}

inline Run carryOut(const MFinder::PathFinderInput &in, const MFinder::PathFinderOutput &out)
{
    Run run;
    run.x = in.shipX;
    run.y = in.shipY;
    run.course = in.shipCourse;
    run.speed = in.shipSpeed;
    try {
        double now = 0.0;
        for (int i = 0; i < out.count; ++i) {
            const MFinder::PathProgramData &o = out.programs[i];
            if (o.t > now) { // straight on until the first order
                MTurnAccelerateInput hold;
                hold.t = o.t - now;
                hold.speed = run.speed;
                hold.newSpeed = run.speed;
                hold.turnRadius = in.turnRadius;
                hold.turnSpeedFactor = in.turnSpeedFactor;
                advance(run, hold);
            }
            const double end = i + 1 < out.count ? out.programs[i + 1].t : in.time;
            MTurnAccelerateInput order;
            order.t = end - o.t;
            order.turnAngle = o.turnAngle;
            order.speed = run.speed;
            order.newSpeed = o.speed;
            order.turnRadius = o.turnRadius;
            order.absA = std::fabs(o.a);
            order.turnSpeedFactor = in.turnSpeedFactor;
            const double tolerance = 1e-9 * std::max(1.0, std::fabs(order.newSpeed));
            if (std::fabs(order.speed - order.newSpeed) <= tolerance) {
                order.speed = order.newSpeed; // rounding apart, the speed stays
            } else if (o.a == 0) {
                ++run.inconsistent; // taken as an instant change
                order.speed = order.newSpeed;
            }
            advance(run, order);
            now = std::max(now, end);
        }
    } catch (const MathExc &) {
        run.badRoot = true;
    }
    return run;
}

// The miss at T: distance to the aim point in ship lengths, course and speed errors.
struct Miss
{
    double distance = 0.0;
    double courseDegrees = 0.0;
    double speed = 0.0;
};

inline Miss missOf(const MFinder::PathFinderInput &in, const Run &run)
{
    Miss m;
    m.distance = std::hypot(run.x - in.aimX, run.y - in.aimY);
    m.courseDegrees = std::fabs(wrapPi(run.course - in.aimCourse)) * 180.0 / pi;
    m.speed = std::fabs(run.speed - in.aimSpeed);
    return m;
}

} // namespace plannertrial

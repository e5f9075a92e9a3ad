#pragma once

// The navkin library: closed-form ship kinematics. Arguments are plain records of
// doubles passed by constant reference; results come back by value. The functions
// keep no state between calls.

#include "navkin/navkin_global.h"

#include <vector>

// pi as the whole battle model uses it (ten decimals, deliberately not M_PI).
inline constexpr double NAVKIN_PI = 3.1415926535;

// Aggregates: the implicit assignment copies all seven fields.
struct NAVKIN_EXPORT MTurnAccelerateInput
{
    double t = 0.0;               // time since the order began (>= 0)
    double turnAngle = 0.0;       // heading change still ordered, radians, + = starboard
    double speed = 0.0;           // speed when the order began, - = astern
    double newSpeed = 0.0;        // ordered speed, - = astern
    double turnRadius = 0.0;      // radius of the turning circle
    double absA = 0.0;            // magnitude of the acceleration
    double turnSpeedFactor = 1.0; // speed kept on the arc, as a share of the nominal speed
};

// State after time t in the start frame: +x along the initial heading, +y to port.
struct NAVKIN_EXPORT MPoint
{
    double x = 0.0;
    double y = 0.0;
    double course = 0.0; // heading change since the start, + = starboard
    double speed = 0.0;
    double trackSpeed = 0.0;
    double acceleration = 0.0;
    double turnRadius = 0.0; // 0 once the turn is complete
};

// Numerical failures and inconsistent input. Thrown by value.
class NAVKIN_EXPORT MathExc
{
public:
    virtual ~MathExc();
};
class NAVKIN_EXPORT BadRoot : public MathExc
{
public:
    ~BadRoot() override;
};
class NAVKIN_EXPORT InputData : public MathExc
{
public:
    ~InputData() override;
};
class NAVKIN_EXPORT DivByZero : public MathExc
{
public:
    ~DivByZero() override;
};

// The planners' shared records and speed-program machinery. Lengths, times and speeds
// in the caller's units; angles in radians; courses clockwise from north in the world
// frame (x east, y north).
class NAVKIN_EXPORT MFinder
{
public:
    struct PathFinderInput
    {
        double aimX = 0.0;
        double aimY = 0.0;
        double aimSpeed = 0.0;
        double aimCourse = 0.0;
        double shipX = 0.0;
        double shipY = 0.0;
        double shipSpeed = 0.0;
        double shipCourse = 0.0;
        double accelUp = 0.0;   // >= 0
        double accelDown = 0.0; // <= 0
        double turnRadius = 0.0;
        double turnSpeedFactor = 1.0;
        double speedMax = 0.0; // >= 0
        double speedMin = 0.0; // <= 0
        double time = 0.0;     // when the ship is to be at the aim point
    };

    // From t on, change to speed with acceleration a and turn by turnAngle on turnRadius.
    struct PathProgramData
    {
        double t = 0.0;
        double speed = 0.0;
        double a = 0.0;
        double turnAngle = 0.0; // + = starboard
        double turnRadius = 0.0;
    };

    struct PathFinderOutput
    {
        int count = 0; // 0: no path
        PathProgramData programs[10];
    };

    struct SpeedProgramIn
    {
        double startSpeed = 0.0;
        double endSpeed = 0.0;
        double time = 0.0;
        double length = 0.0;
        double accelUp = 0.0;
        double accelDown = 0.0;
        double speedMax = 0.0;
        double speedMin = 0.0;
        double turnRadius = 0.0;
    };

    using Programs = std::vector<PathProgramData>;

    // [0, 2 pi) from a sine and a cosine.
    static double angle(double sinValue, double cosValue);
    // The turn from `from` to `to`, counter-clockwise or not; 0 when closer than eps.
    static double turnAngle(double from, double to, bool counterClockwise, double eps);

protected:
    // Plans the speeds to run `length` in `time`; never throws.
    bool speedProgram(const SpeedProgramIn &in, Programs &out) const;
    // Splits the order running at tTurn (T ends the last one) so that a new order starts
    // there, with the speed reached by then; returns the index of the new order, or the
    // number of orders when none runs at tTurn.
    static std::size_t splitAt(Programs &orders, double tTurn, double startSpeed, double T);
    // When the distance run reaches s (throws MathExc when it never does by T).
    double t_s(double s, double startSpeed, double T, const Programs &programs) const;

    // One piece of a planned path, in path order: its equivalent length and the turn it
    // takes (0 for a straight run).
    struct Stretch
    {
        double length = 0.0;
        double turn = 0.0;
    };
    // Whether the ship goes astern anywhere on these speed orders.
    static bool runsAstern(const Programs &speedOrders, double startSpeed);
    // The turns of a path that is run partly astern: the orders are cut where the ship
    // stops and turns back and where it passes from one stretch to the next, and each
    // piece gets the turn of the part of the path it covers, so that backing retraces the
    // path.
    static Programs layTurnsBothWays(const Programs &speedOrders, double startSpeed, double T,
                                     const Stretch (&path)[3]);

private:
    bool speedProgramInternal(const SpeedProgramIn &in, Programs &out) const;
    bool speedProgramUpDown(const SpeedProgramIn &in, Programs &out) const;
    bool speedProgramDownUp(const SpeedProgramIn &in, Programs &out) const;
};

// Two hulls, each a rectangle of its length and beam around its centre along its course.
struct NAVKIN_EXPORT MCollisionsData
{
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    double length1 = 0.0;
    double length2 = 0.0;
    double width1 = 0.0;
    double width2 = 0.0;
    double course1 = 0.0;
    double course2 = 0.0;
};

extern "C" {

// Where a ship is after t of a turn-and-accelerate order. Throws BadRoot.
NAVKIN_EXPORT MPoint turnAccelerate(const MTurnAccelerateInput &input);

// Flat form for callers that cannot pass structures; always returns true,
// BadRoot passes through.
NAVKIN_EXPORT bool mn_turn_accelerate(double *x, double *y, double *course, double *speed,
                                      double *trackSpeed, double *acceleration, double *turnRadius,
                                      double t, double turnAngle, double speed0, double newSpeed,
                                      double turnRadius0, double absA, double turnSpeedFactor);

// A path of timed orders that brings the ship to the aim point with the aim course and
// speed at input.time; count 0 when there is none. MathExc may pass through.
NAVKIN_EXPORT MFinder::PathFinderOutput findPath(const MFinder::PathFinderInput &input);
// The least time in which the ship can be at the aim point with the aim course and
// speed; -1 and *found = false when it cannot. InputData passes through.
NAVKIN_EXPORT double timeTo(const MFinder::PathFinderInput &input, bool *found);
// The S-shaped approach for a ship within one turning radius of the aim's track line,
// joining it behind the aim point; count 0 when there is none. MathExc may pass through.
NAVKIN_EXPORT MFinder::PathFinderOutput findCPath(const MFinder::PathFinderInput &input);

// Whether the two hulls overlap or touch. Throws nothing.
NAVKIN_EXPORT bool collides(const MCollisionsData &data);
// The evasive order for the own ship (input fields 1-4) about to meet the other (5-8);
// sizes: own length, other's length, own beam, other's beam. Throws nothing.
NAVKIN_EXPORT MFinder::PathFinderOutput evadeCollision(const MFinder::PathFinderInput &input,
                                                       const double (&sizes)[4]);
}

#pragma once

// The navkin library: closed-form ship kinematics. Arguments are plain records of
// doubles passed by constant reference; results come back by value. The functions
// keep no state between calls.

#include "navkin/navkin_global.h"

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

extern "C" {

// Where a ship is after t of a turn-and-accelerate order. Throws BadRoot.
NAVKIN_EXPORT MPoint turnAccelerate(const MTurnAccelerateInput &input);

// Flat form for callers that cannot pass structures; always returns true,
// BadRoot passes through.
NAVKIN_EXPORT bool mn_turn_accelerate(double *x, double *y, double *course, double *speed,
                                      double *trackSpeed, double *acceleration, double *turnRadius,
                                      double t, double turnAngle, double speed0, double newSpeed,
                                      double turnRadius0, double absA, double turnSpeedFactor);
}

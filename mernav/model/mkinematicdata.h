#pragma once

// The state of one ship at one instant, in the battle model's units.
class MKinematicData
{
public:
    MKinematicData() = default;
    // Normalises the course into [0, 2 pi).
    MKinematicData(double x, double y, double course, double speed, double trackSpeed,
                   double acceleration, double turnRadius);

    double x = 0.0;            // chart degrees east
    double y = 0.0;            // chart degrees north
    double course = 0.0;       // radians clockwise from north
    double speed = 0.0;        // ordered speed, knots
    double trackSpeed = 0.0;   // speed along the track, knots
    double acceleration = 0.0; // knots per hour, signed
    double turnRadius = 0.0;   // nautical miles, 0 when steering straight

    bool operator==(const MKinematicData &) const = default;
};

// What the turn strategy needs of a ship: its state and its limits.
struct MShipMotionData
{
    MKinematicData state;
    double minTurnRadius = 0.0;   // nautical miles
    double maxSpeed = 0.0;        // knots
    double acceleration = 0.0;    // knots per hour
    double turnSpeedFactor = 1.0; // see turnSpeedFactorForSize
};

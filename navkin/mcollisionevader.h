#pragma once

#include "navkin/navkin.h"

#include <QTransform>

// One evasive order for a ship about to run into another: stop, and turn away by an
// angle that depends on where the other ship lies and where it is heading. Made for
// one call and thrown away.
class NAVKIN_EXPORT MCollisionEvader : public MFinder
{
public:
    // Where something lies, or heads, seen from the own ship.
    enum Sector { Ahead = 0, Port = 1, Starboard = 2, Astern = 3 };

    MCollisionEvader() = default;
    MCollisionEvader(const MCollisionEvader &) = default;
    MCollisionEvader &operator=(const MCollisionEvader &) = default;
    virtual ~MCollisionEvader();

    // Fields 1-4 of input are the own ship (x, y, speed, course), 5-8 the other; only
    // accelUp and turnRadius are read of the rest. sizes: own length, other's length,
    // own beam, other's beam. Holds no order or one.
    PathFinderOutput evade(const PathFinderInput &input, const double (&sizes)[4]);

    // The sector of an angle in [0, 2 pi), phi0 being the bearing of the port bow corner.
    static Sector sector(double a, double phi0);

    const PathFinderInput &inOwnFrame() const { return _inFrame; }
    Sector positionSector() const { return _positionSector; }
    Sector headingSector() const { return _headingSector; }
    // phi0, pi - phi0, pi + phi0, 2 pi - phi0.
    double cornerAngle(int i) const { return _corners[i]; }
    const PathFinderOutput &result() const { return _result; }

private:
    PathFinderInput _input;
    double _sizes[4] = {0.0, 0.0, 0.0, 0.0};
    // Own ship at the origin with course 0; the other's position in shipX/shipY and its
    // heading relative to the own one, counter-clockwise in [0, 2 pi), in shipCourse.
    PathFinderInput _inFrame;
    QTransform _ownToWorld; // the own frame: +x along the course, +y to port
    Sector _positionSector = Ahead;
    Sector _headingSector = Ahead;
    double _corners[4] = {0.0, 0.0, 0.0, 0.0};
    PathFinderOutput _result;
};

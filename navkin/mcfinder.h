#pragma once

#include "navkin/navkin.h"

#include <QTransform>

// The S-shaped approach for a ship that is at most one turning radius off the aim's
// track line: an arc on its own turning circle, an arc the other way on a second circle
// that touches the first and the track line, then straight along the line to the aim
// point. Speeds and the laying of the turns as in MPathFinder. Made for one call and
// thrown away.
//
// Frames: the aim frame (origin at the aim point, +x along the aim course, +y to the
// aim's port side, angles counter-clockwise) and the circle frame (the aim frame moved
// to the centre of the ship's circle).
class NAVKIN_EXPORT MCFinder : public MFinder
{
public:
    MCFinder() = default;
    MCFinder(const MCFinder &) = default;
    MCFinder &operator=(const MCFinder &) = default;
    virtual ~MCFinder();

    PathFinderOutput findPath(const PathFinderInput &input);

private:
    void transformToAO();
    bool check1() const;
    void transformToBC();
    bool calcAC();
    void calcO1();
    void calcO2();
    bool check2() const;
    void calcAngle1();
    void calcAngle2();
    void calcLength();
    Programs addTurnPrograms(const Programs &speedOrders) const;

    PathFinderInput _input;
    // The aim at the origin with course 0; the ship's position in shipX/shipY, its heading
    // counter-clockwise from the aim course in shipCourse.
    PathFinderInput _inA;
    QTransform _aToWorld;
    // As _inA, with the positions of the aim and the ship taken from the ship-circle
    // centre.
    PathFinderInput _inC;
    QTransform _cToA;
    double _centreX = 0.0; // the second circle
    double _centreY = 0.0;
    double _o1x = 0.0; // where the two circles touch
    double _o1y = 0.0;
    double _o2x = 0.0; // where the second circle touches the track line
    double _o2y = 0.0;
    double _arc1 = 0.0;
    double _arc2 = 0.0;
    double _length1 = 0.0;
    double _length2 = 0.0;
    double _straightLength = 0.0;
};

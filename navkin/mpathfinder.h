#pragma once

#include "navkin/navkin.h"

#include <QTransform>

// The arc-straight-arc path from the ship to the aim point: an arc on the ship's turning
// circle, a common tangent, and an arc on a circle through the aim point tangent to the
// aim course, on the aim's port (left) or starboard (right) side. The speeds come from
// the speed program over the path's length, the turns are laid over it by distance
// (on a plan that backs somewhere, by MFinder::layTurnsBothWays).
// Made for one call and thrown away.
//
// Frames: the world (x east, y north, courses clockwise from north); O, the ship's own
// (origin at the ship, +x along its course, +y to port, angles counter-clockwise); C, the
// centre frame (origin at the ship-circle centre, +x towards the aim-circle centre).
class NAVKIN_EXPORT MPathFinder : public MFinder
{
public:
    MPathFinder() = default;
    MPathFinder(const MPathFinder &) = default;
    MPathFinder &operator=(const MPathFinder &) = default;
    virtual ~MPathFinder();

    PathFinderOutput findPath(const PathFinderInput &input);
    double timeTo(const PathFinderInput &input, bool *found);

protected:
    // Whether the right side's answer is taken, a side that failed counting as -1: the
    // smaller one, the right side on a tie.
    static bool rightWins(double left, double right);

    // The input in O (aim point, aim course as an O angle; the ship at the origin, course
    // 0); stores the O-to-world transform.
    PathFinderInput transformToBOrigin(const PathFinderInput &input);
    // The input in C for the given side; stores the C-to-O transform and the aim-circle
    // centre.
    PathFinderInput transformToBCenter(const PathFinderInput &inO, bool left);
    // The centre of the aim circle in O.
    void aCenter(const PathFinderInput &inO, bool left, double *x, double *y) const;
    // The tangent the ship can take from its circle to the aim circle, end points in O.
    bool pathExists(double *x1, double *y1, double *x2, double *y2) const;
    // The equivalent length (arcs divided by the turn speed factor) through the tangent
    // whose end points are given in C; stores the arcs and the straight length.
    double length(double x1, double y1, double x2, double y2);
    // The equivalent length of the path on one side, false when there is none; leaves
    // that side's frames and arcs in the members.
    bool sideLength(bool left, double *l);
    Programs addTurnPrograms(const Programs &speedOrders) const;
    bool findPathInternal(bool left, Programs &out);
    void timeToInternal(bool left, double *t, bool *found);
    void timeToSpeedProgram(double startSpeed, double endSpeed, double length, double accelUp,
                            double accelDown, double speedMax, double speedMin, double *t,
                            bool *found) const;

    // +R when the ship circle lies to port (the aim to port or dead ahead), -R otherwise.
    double shipCircleSide() const;
    double totalLength() const { return _firstLength + _straightLength + _secondLength; }

    PathFinderInput _input;
    PathFinderInput _inO;
    PathFinderInput _inC;
    QTransform _oToWorld;
    QTransform _cToO;
    double _aimCentreX = 0.0; // in O
    double _aimCentreY = 0.0;
    double _firstArc = 0.0;
    double _firstLength = 0.0;
    double _secondArc = 0.0;
    double _secondLength = 0.0;
    double _straightLength = 0.0;
    bool _left = false;
};

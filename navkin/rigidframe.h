#pragma once

// The planners' frames are rotations followed by translations. A point is brought into
// such a frame by taking the difference to its origin first and rotating back with the
// transpose: no determinant is divided out, and a ship far from the chart's origin loses
// nothing to the rotation.

#include "navkin/navkin.h"

#include <QTransform>

#include <cmath>

namespace navkin {

// The frame's points into its parent: rotate counter-clockwise by a, then move by (x, y).
inline QTransform rigidFrame(double cosA, double sinA, double x, double y)
{
    return QTransform(cosA, sinA, -sinA, cosA, x, y);
}

inline void intoFrame(const QTransform &toParent, double px, double py, double *fx, double *fy)
{
    const double dx = px - toParent.dx();
    const double dy = py - toParent.dy();
    *fx = toParent.m11() * dx + toParent.m12() * dy;
    *fy = toParent.m21() * dx + toParent.m22() * dy;
}

inline void outOfFrame(const QTransform &toParent, double fx, double fy, double *px, double *py)
{
    *px = toParent.m11() * fx + toParent.m21() * fy + toParent.dx();
    *py = toParent.m12() * fx + toParent.m22() * fy + toParent.dy();
}

inline double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// An angle brought into [0, 2 pi) at once: fmod takes off whole turns exactly, where
// a loop of subtractions would never end on a huge angle (and it cannot hang on an
// infinity, which gives NaN).
inline double wrapTwoPi(double a)
{
    constexpr double twoPi = 2 * NAVKIN_PI;
    double r = std::fmod(a, twoPi);
    if (r < 0)
        r += twoPi;
    if (r >= twoPi) // a tiny negative r rounds up to a whole turn
        r -= twoPi;
    return r;
}

inline int sign(double x)
{
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

} // namespace navkin

#include "navkin/mcollisionevader.h"
#include "navkin/rigidframe.h"
#include "navkin/vectorstate.h"

#include <cmath>

namespace {

constexpr double twoPi = 2 * NAVKIN_PI;

// A ship's own frame into the world: turned clockwise by course - pi/2, so that its +x
// is the course and its +y the port side.
QTransform shipFrame(double x, double y, double course)
{
    const double c = course - NAVKIN_PI / 2;
    return navkin::rigidFrame(std::cos(c), -std::sin(c), x, y);
}

struct Vec
{
    double x;
    double y;
};

// Two edges, each from a corner along its edge vector, meet when both parameters lie in
// [0, 1], ends included, so hulls that only touch count as colliding.
bool edgesMeet(Vec a, Vec dA, Vec b, Vec dB)
{
    const double den = dA.x * dB.y - dA.y * dB.x;
    // Parallel edges are left out. Where two of them lie on one line and overlap, an end
    // of one lies on the other; that end is a corner, so the corner tests or the crossing
    // of the edge that leaves that corner report the contact.
    if (den == 0)
        return false;
    const Vec e{a.x - b.x, a.y - b.y};
    const double s = (dA.x * e.y - dA.y * e.x) / den;
    const double r = (e.y * dB.x - e.x * dB.y) / den;
    return s >= 0 && s <= 1 && r >= 0 && r <= 1;
}

// Ship 1 at the origin heading +x; ship 2 centred at (x, y) with its heading h
// counter-clockwise from +x.
bool hullsMeet(double length1, double width1, double length2, double width2, double x, double y,
               double h)
{
    const double l1 = length1 / 2;
    const double w1 = width1 / 2;
    const Vec a[4] = {{-l1, w1}, {l1, w1}, {l1, -w1}, {-l1, -w1}};

    const double l2 = length2 / 2;
    const double w2 = width2 / 2;
    const Vec local[4] = {{-l2, w2}, {l2, w2}, {l2, -w2}, {-l2, -w2}};
    const double cosH = std::cos(h);
    const double sinH = std::sin(h);
    Vec b[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = {local[i].x * cosH - local[i].y * sinH + x,
                local[i].x * sinH + local[i].y * cosH + y};
        if (b[i].x >= -l1 && b[i].x <= l1 && b[i].y >= -w1 && b[i].y <= w1)
            return true;
    }

    // No corner inside: the hulls still overlap when any edge of one crosses any edge
    // of the other. Pairing only equal indices would miss a long, narrow hull lying
    // across the ends of a shorter, beamier one, where long sides cross short ends.
    for (int i = 0; i < 4; ++i) {
        const Vec dA{a[(i + 1) % 4].x - a[i].x, a[(i + 1) % 4].y - a[i].y};
        for (int j = 0; j < 4; ++j) {
            const Vec dB{b[(j + 1) % 4].x - b[j].x, b[(j + 1) % 4].y - b[j].y};
            if (edgesMeet(a[i], dA, b[j], dB))
                return true;
        }
    }
    return false;
}

// Ship 2 seen from ship 1's frame.
bool hullsMeetSeenFrom(double x1, double y1, double course1, double length1, double width1,
                       double x2, double y2, double course2, double length2, double width2)
{
    double x = 0.0;
    double y = 0.0;
    navkin::intoFrame(shipFrame(x1, y1, course1), x2, y2, &x, &y);
    return hullsMeet(length1, width1, length2, width2, x, y, course1 - course2);
}

// The turn of the evasive stop, by the other's position sector (rows) and heading
// sector (columns), both in the order ahead, port, starboard, astern.
enum class Turn { None, Straight, Starboard90, Port90, StarboardPhi0, PortPhi0 };

constexpr Turn turns[4][4] = {
    {Turn::Straight, Turn::Starboard90, Turn::Port90, Turn::StarboardPhi0},
    {Turn::None, Turn::None, Turn::None, Turn::StarboardPhi0},
    {Turn::PortPhi0, Turn::Port90, Turn::None, Turn::StarboardPhi0},
    {Turn::None, Turn::None, Turn::None, Turn::None},
};

double turnAngleOf(Turn turn, double phi0)
{
    switch (turn) {
    case Turn::Starboard90:
        return NAVKIN_PI / 2;
    case Turn::Port90:
        return -NAVKIN_PI / 2;
    case Turn::StarboardPhi0:
        return phi0;
    case Turn::PortPhi0:
        return -phi0;
    case Turn::None:
    case Turn::Straight:
        break;
    }
    return 0.0;
}

} // namespace

MCollisionEvader::~MCollisionEvader() = default;

MCollisionEvader::Sector MCollisionEvader::sector(double a, double phi0)
{
    if (a <= phi0 || a > twoPi - phi0)
        return Ahead;
    if (a <= NAVKIN_PI - phi0)
        return Port;
    if (a <= NAVKIN_PI + phi0)
        return Astern;
    return Starboard;
}

MCollisionEvader::PathFinderOutput MCollisionEvader::evade(const PathFinderInput &input,
                                                           const double (&sizes)[4])
{
    _input = input;
    for (int i = 0; i < 4; ++i)
        _sizes[i] = sizes[i];

    _ownToWorld = shipFrame(input.aimX, input.aimY, input.aimCourse);
    double x = 0.0;
    double y = 0.0;
    navkin::intoFrame(_ownToWorld, input.shipX, input.shipY, &x, &y);
    const double h = navkin::wrapTwoPi(input.aimCourse - input.shipCourse);

    _inFrame = input;
    _inFrame.aimX = 0.0;
    _inFrame.aimY = 0.0;
    _inFrame.aimCourse = 0.0;
    _inFrame.shipX = x;
    _inFrame.shipY = y;
    _inFrame.shipCourse = h;

    const double l = sizes[0] / 2;
    const double w = sizes[2] / 2;
    const double c = std::sqrt(l * l + w * w);
    // A hull of no size has no bow corner; take it as square.
    const double phi0 = c > 0 ? angle(w / c, l / c) : NAVKIN_PI / 4;
    _corners[0] = phi0;
    _corners[1] = NAVKIN_PI - phi0;
    _corners[2] = NAVKIN_PI + phi0;
    _corners[3] = twoPi - phi0;

    // On top of each other the bearing means nothing; count the other as ahead, so the
    // own ship stops rather than sails on through it.
    const double r = std::sqrt(x * x + y * y);
    const double bearing = r > 0 ? angle(y / r, x / r) : 0.0;
    _positionSector = sector(bearing, phi0);
    _headingSector = sector(h, phi0);

    _result = PathFinderOutput();
    const Turn turn = turns[_positionSector][_headingSector];
    if (turn != Turn::None) {
        _result.count = 1;
        _result.programs[0] = {0.0, 0.0, input.accelUp, turnAngleOf(turn, phi0), input.turnRadius};
    }
    return _result;
}

extern "C" {

bool collides(const MCollisionsData &data)
{
    navkin_detail::clearVectorUpperHalves();
    return hullsMeetSeenFrom(data.x1, data.y1, data.course1, data.length1, data.width1, data.x2,
                             data.y2, data.course2, data.length2, data.width2) ||
           hullsMeetSeenFrom(data.x2, data.y2, data.course2, data.length2, data.width2, data.x1,
                             data.y1, data.course1, data.length1, data.width1);
}

MFinder::PathFinderOutput evadeCollision(const MFinder::PathFinderInput &input,
                                         const double (&sizes)[4])
{
    navkin_detail::clearVectorUpperHalves();
    MCollisionEvader evader;
    return evader.evade(input, sizes);
}
}

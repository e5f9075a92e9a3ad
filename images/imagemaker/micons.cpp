/*
 * Paints small pictures from code and finds them by file name. A table pairs a name with the
 * drawing's natural size and a painting function; icon() looks up the entry, makes a transparent
 * image, scales the painter from natural size to image size and runs the function. The functions
 * therefore work in natural-size units, y downwards, whatever the output size. They start with
 * antialiasing on and set their own pens and brushes, since helpers such as arrowHead() and
 * magnifier() leave theirs changed. Ship shapes come from MShipPictures and are fitted in by a
 * transform.
 */
#include "micons.h"

#include "mshippictures.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace MIcons {

namespace {

// Shared by several drawings: a new value for stop, say, recolours the connection arrow, the reset
// cross and the ask board together.
const QColor ink(0x1f, 0x2d, 0x4d);
const QColor glass(0xe4, 0xf0, 0xfc);
const QColor sea(0x3b, 0x7d, 0xd8);
const QColor seaLight(0xcf, 0xe3, 0xf7);
const QColor land(0xc9, 0xb9, 0x8b);
const QColor go(0x2e, 0x9e, 0x4a);
const QColor stop(0xc6, 0x28, 0x28);
const QColor brass(0xb0, 0x7a, 0x2a);

using Drawing = std::function<void(QPainter &)>;

// A small ship, bow towards `heading` degrees clockwise from up. Fuller than life,
// or at this size it reads as a stroke.
void ship(QPainter &p, QPointF centre, double heading, double length, int side)
{
    // The caller goes on drawing in its own coordinates afterwards, so the transform must not leak
    // out.
    p.save();
    // The transforms reach the drawn points in reverse order: the frame's middle goes to the
    // origin, then the ship is scaled, turned about that point and moved to its place.
    p.translate(centre);
    p.rotate(heading);
    // The ship comes out half as wide as long. For length 12 both factors are 0.2, so the 30 x 60
    // frame becomes 6 x 12, and its outline pens shrink with it.
    p.scale(length * 0.5 / MShipPictures::Width, length / MShipPictures::Height);
    p.translate(-MShipPictures::Width / 2.0, -MShipPictures::Height / 2.0);
    // The stem must be one MShipPictures knows; for an unknown one its draw() returns without
    // painting and the ship would simply be absent.
    MShipPictures::draw(p, QStringLiteral("battleship"), MShipPictures::palette(side));
    p.restore();
}

// A filled triangle whose point is at tip. Only the direction of from counts, not its distance.
// Pen and brush stay changed on return.
void arrowHead(QPainter &p, QPointF tip, QPointF from, double size, const QColor &colour)
{
    // The line runs backwards from the tip, so its angle is that of the shaft; both rear corners
    // lie size away from the tip, 0.45 radians (about 26 degrees) to either side of it.
    const QLineF back(tip, from);
    const double a = std::atan2(back.dy(), back.dx());
    QPolygonF head;
    head << tip << tip + QPointF(std::cos(a + 0.45) * size, std::sin(a + 0.45) * size)
         << tip + QPointF(std::cos(a - 0.45) * size, std::sin(a - 0.45) * size);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

// The handle goes first so that the lens, painted over it, hides its rounded inner end. 0.72 r on
// both axes is about 1.02 r from the centre, right at the rim.
void magnifier(QPainter &p, QPointF centre, double r)
{
    const QPointF handleFrom = centre + QPointF(r * 0.72, r * 0.72);
    const QPointF handleTo = centre + QPointF(r * 1.85, r * 1.85);
    p.setPen(QPen(brass.darker(140), r * 0.62, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(handleFrom, handleTo);
    // The white spot sits up and to the left of the centre, which makes the lens look domed.
    QRadialGradient shine(centre - QPointF(r * 0.4, r * 0.4), r * 1.4);
    shine.setColorAt(0, Qt::white);
    shine.setColorAt(1, glass);
    p.setPen(QPen(ink, r * 0.3));
    p.setBrush(shine);
    p.drawEllipse(centre, r, r);
}

void zoom(QPainter &p, bool in)
{
    const QPointF c(8.8, 8.8);
    magnifier(p, c, 6.4);
    p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c - QPointF(3.6, 0), c + QPointF(3.6, 0));
    // Both icons share the horizontal bar; the upright one turns the minus into a plus.
    if (in)
        p.drawLine(c - QPointF(0, 3.6), c + QPointF(0, 3.6));
}

void fullView(QPainter &p)
{
    // The whole chart inside its frame, with the corners pushed outwards.
    const QRectF chart(4.5, 5.5, 13, 11);
    p.setPen(QPen(ink, 1.0));
    p.setBrush(seaLight);
    p.drawRect(chart);
    QPainterPath coast;
    coast.moveTo(4.5, 12);
    coast.cubicTo(8, 10, 9, 15, 12, 16.5);
    coast.lineTo(4.5, 16.5);
    coast.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(land);
    p.drawPath(coast);
    p.setBrush(land);
    p.drawEllipse(QPointF(14.5, 9), 1.8, 1.3);
    // Square caps and a mitred join keep the brackets' ends and corners sharp.
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    const double s = 4.0;
    for (QPointF corner :
         {QPointF(1.5, 1.5), QPointF(20.5, 1.5), QPointF(1.5, 20.5), QPointF(20.5, 20.5)}) {
        // The signs point from each corner towards the middle of the 22-unit square. For (20.5,
        // 1.5) they are -1 and 1, giving the points (20.5, 5.5), (20.5, 1.5) and (16.5, 1.5).
        const double dx = corner.x() < 11 ? 1 : -1;
        const double dy = corner.y() < 11 ? 1 : -1;
        QPolygonF bracket;
        bracket << corner + QPointF(0, dy * s) << corner << corner + QPointF(dx * s, 0);
        p.drawPolyline(bracket);
    }
}

void selectMode(QPainter &p)
{
    p.setPen(QPen(go, 1.2, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 21, 21));
    ship(p, QPointF(17.5, 14.5), 0, 13, 0);
    // Drawn after the ship, so the pointer lies on top where the two meet.
    QPolygonF pointer;
    pointer << QPointF(4, 3) << QPointF(4, 17) << QPointF(7.5, 13.5) << QPointF(10, 19)
            << QPointF(12.2, 18) << QPointF(9.8, 12.6) << QPointF(14.6, 12.6);
    p.setPen(QPen(ink, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(pointer);
}

void scaleMode(QPainter &p)
{
    // The rubber band that picks the area to show, and the lens over it.
    p.setPen(QPen(Qt::black, 1.2, Qt::DashLine));
    p.setBrush(QColor(0xcf, 0xe3, 0xf7, 140));
    p.drawRect(QRectF(1.5, 1.5, 15, 12));
    // The lens is centred near the band's lower right corner and its opaque fill covers that
    // corner.
    magnifier(p, QPointF(13.5, 13.5), 5.2);
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(11.2, 11.2, 4.6, 4.6));
}

void connectMode(QPainter &p)
{
    ship(p, QPointF(18.5, 7), 0, 12, 2);
    ship(p, QPointF(5.5, 17), 0, 12, 1);
    p.setPen(QPen(Qt::black, 1.3, Qt::DotLine));
    // The dots stop short of the arrow's point at (15.8, 8), leaving the end to the head, which
    // takes its direction from the line's start.
    p.drawLine(QPointF(8.5, 14.5), QPointF(14, 9.5));
    arrowHead(p, QPointF(15.8, 8), QPointF(8.5, 14.5), 4.5, Qt::black);
}

void group(QPainter &p)
{
    p.setPen(QPen(ink, 1.4));
    p.setBrush(QColor(0xcf, 0xe3, 0xf7, 160));
    p.drawRoundedRect(QRectF(1.5, 2.5, 21, 19), 4, 4);
    // The ships are 7 wide but only 5.5 apart, so they overlap a little, the right-hand one on
    // top.
    for (int i = 0; i < 3; ++i)
        ship(p, QPointF(6.5 + i * 5.5, 12), 0, 14, 1);
}

// The same frame as in group(), but dashed and unfilled, with the ships on different headings;
// keep the two rectangles alike so the icons read as a pair.
void ungroup(QPainter &p)
{
    p.setPen(QPen(ink, 1.4, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 2.5, 21, 19), 4, 4);
    ship(p, QPointF(5.5, 15.5), -20, 11, 1);
    ship(p, QPointF(12.5, 8.5), 70, 11, 1);
    ship(p, QPointF(18.5, 16), 25, 11, 1);
}

void order(QPainter &p)
{
    // Ships falling into line behind the leader, on the course it steers.
    p.setPen(QPen(sea, 1.2, Qt::DashLine));
    p.drawLine(QPointF(2, 22), QPointF(19, 5));
    arrowHead(p, QPointF(22.5, 1.5), QPointF(19, 5), 5, sea);
    // The centres (4.5, 19.5), (10.5, 13.5) and (16.5, 7.5) all lie on the dashed line, where x +
    // y is 24. They are about 8.5 apart, so ships 7 long leave a gap for the dashes to show.
    for (int i = 0; i < 3; ++i)
        ship(p, QPointF(4.5 + i * 6.0, 19.5 - i * 6.0), 45, 7.0, 2);
}

// Both states keep the ships in the same places, so only the line between them changes: a red
// arrow when shown, a grey dashed line and a red cross when not.
void connections(QPainter &p, bool shown)
{
    ship(p, QPointF(18.5, 7), 0, 12, 2);
    ship(p, QPointF(5.5, 17), 0, 12, 2);
    if (shown) {
        p.setPen(QPen(stop, 1.6));
        p.drawLine(QPointF(8.5, 14.5), QPointF(13.8, 9.7));
        arrowHead(p, QPointF(15.8, 8), QPointF(8.5, 14.5), 5, stop);
    } else {
        p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1.2, Qt::DashLine));
        p.drawLine(QPointF(8.5, 14.5), QPointF(14.5, 9));
        p.setPen(QPen(stop, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 15), QPointF(21, 21));
        p.drawLine(QPointF(21, 15), QPointF(15, 21));
    }
}

void helm(QPainter &p)
{
    // The ship's wheel: the officer on deck steers.
    const QPointF c(12, 12);
    p.setPen(QPen(brass.darker(130), 2.0, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        // Eight spokes, 45 degrees apart, run from 3 to 11 units out. The rim at 7.2 crosses them
        // and leaves the outer ends as handles; the hub, painted last, covers the inner ends.
        const double a = i * M_PI / 4;
        p.drawLine(c + QPointF(std::cos(a) * 3, std::sin(a) * 3),
                   c + QPointF(std::cos(a) * 11, std::sin(a) * 11));
    }
    p.setPen(QPen(brass, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 7.2, 7.2);
    p.setPen(QPen(brass.darker(160), 1.0));
    p.setBrush(brass.lighter(130));
    p.drawEllipse(c, 2.8, 2.8);
}

void automatic(QPainter &p)
{
    // A gear: the computer steers.
    const QPointF c(12, 12);
    QPainterPath gear;
    const int teeth = 9;
    // Four points to a tooth, 36 in all, 10 degrees apart: the first two on the outer radius, the
    // next two on the inner one, with the sloping flanks in between.
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * 2 * M_PI / (teeth * 4);
        const double r = (i % 4 < 2) ? 10.8 : 8.2;
        const QPointF pt = c + QPointF(std::cos(a) * r, std::sin(a) * r);
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    // A path fills by the odd-even rule by default, so this inner circle becomes a hole, not a
    // disc.
    gear.addEllipse(c, 3.6, 3.6);
    QLinearGradient metal(0, 0, 24, 24);
    metal.setColorAt(0, QColor(0xb8, 0xc6, 0xd8));
    metal.setColorAt(1, QColor(0x5a, 0x6e, 0x8a));
    p.setPen(QPen(ink, 1.0));
    p.setBrush(metal);
    p.drawPath(gear);
    // The green ring lies on the metal, between the hole at 3.6 and the tooth roots at 8.2.
    p.setPen(QPen(go, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 5.8, 5.8);
}

void windowIcon(QPainter &p)
{
    // A battleship under way on a round patch of sea.
    QRadialGradient water(QPointF(12, 10), 22);
    water.setColorAt(0, QColor(0x5d, 0x9b, 0xe6));
    water.setColorAt(1, QColor(0x12, 0x3c, 0x82));
    p.setPen(QPen(QColor(0x0c, 0x24, 0x52), 1.2));
    p.setBrush(water);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    // The wake is painted before the ship, so the hull covers whatever part of it lies beneath.
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8.5, 26), QPointF(13.5, 19.5));
    p.drawLine(QPointF(5.5, 22), QPointF(12, 17.5));
    // The same steps as in ship(), done here because that function takes a side number and this
    // ship has a palette of its own. One factor, 23/60, serves both axes and keeps the frame's
    // proportions.
    p.save();
    p.translate(17, 14.5);
    p.rotate(40);
    const double scale = 23.0 / MShipPictures::Height;
    p.scale(scale, scale);
    p.translate(-MShipPictures::Width / 2.0, -MShipPictures::Height / 2.0);
    // The colours go by position: outline, deck, structure, armament, funnel.
    MShipPictures::Palette grey{QColor(0x10, 0x10, 0x10), QColor(0x9a, 0x9e, 0xa4),
                                QColor(0xe8, 0xe8, 0xe8), QColor(0x40, 0x44, 0x4a),
                                QColor(0x20, 0x20, 0x20)};
    MShipPictures::draw(p, QStringLiteral("battleship"), grey);
    p.restore();
}

void resetMark(QPainter &p)
{
    // A small red cross, crisp at its seven by six pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(stop);
    // Six rows but seven columns: from the fourth row on, both strokes skip a column. The first
    // visits columns 0, 1, 2, 4, 5, 6 and the second mirrors it, so the middle column stays empty
    // and the cross is symmetrical.
    for (int i = 0; i < 6; ++i) {
        p.drawPoint(i + (i > 2 ? 1 : 0), i);
        p.drawPoint(6 - i - (i > 2 ? 1 : 0), i);
    }
}

void flag(QPainter &p, int country)
{
    const QRectF field(0, 0, 32, 23);
    // Only the disc has a curved edge to smooth; stripes and plain fields stay on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, country == 1);
    switch (country) {
    case 1:
        p.fillRect(field, Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xbc, 0x00, 0x2d));
        p.drawEllipse(QPointF(16, 11.5), 6.9, 6.9);
        break;
    case 2:
        // The stripes are 8, 7 and 8 high, which adds up to the field's 23.
        p.fillRect(QRectF(0, 0, 32, 8), Qt::white);
        p.fillRect(QRectF(0, 8, 32, 7), QColor(0x00, 0x39, 0xa6));
        p.fillRect(QRectF(0, 15, 32, 8), QColor(0xd5, 0x2b, 0x1e));
        break;
    // Country 0 and any unlisted number get a plain grey field; only 0 also gets the black border
    // below.
    default:
        p.fillRect(field, QColor(0xa0, 0xa0, 0xa0));
        break;
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(country == 0 ? Qt::black : QColor(0x60, 0x60, 0x60));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so 31 x 22
    // frames the full 32 x 23 picture.
    p.drawRect(0, 0, 31, 22);
}

// A folder of the lists' group items, 16 x 16: closed, or open with its flap down.
void folder(QPainter &p, bool open)
{
    const QColor manila(0xe8, 0xc2, 0x5a);
    p.setPen(QPen(brass.darker(140), 1.0));
    p.setBrush(manila.darker(110));
    // With a pen one unit wide, coordinates ending in .5 put the straight edges on whole pixels,
    // so they stay crisp despite antialiasing.
    const QPointF back[] = {{1.5, 3.5},  {6.0, 3.5},   {7.5, 5.0},
                            {14.5, 5.0}, {14.5, 13.5}, {1.5, 13.5}};
    p.drawPolygon(back, 6);
    p.setBrush(manila.lighter(115));
    if (open) {
        const QPointF flap[] = {{1.5, 13.5}, {4.0, 7.5}, {15.5, 7.5}, {13.0, 13.5}};
        p.drawPolygon(flap, 4);
    } else {
        p.drawRect(QRectF(1.5, 6.5, 13.0, 7.0));
    }
}

// The events panel's three buttons, 16 x 16. Execute: a blue arrow, the event goes
// ahead when its time comes.
void executeEvent(QPainter &p)
{
    const QColor blue(0x1f, 0x5f, 0xc8);
    // The gradient spans y 2 to 14, exactly the height of the arrow head.
    QLinearGradient fill(0, 2, 0, 14);
    fill.setColorAt(0, blue.lighter(140));
    fill.setColorAt(1, blue);
    const QPointF arrow[] = {{2.5, 5.5},  {8.5, 5.5},  {8.5, 2.0}, {14.5, 8.0},
                             {8.5, 14.0}, {8.5, 10.5}, {2.5, 10.5}};
    p.setPen(QPen(blue.darker(150), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPolygon(arrow, 7);
}

// Ask: a red stop board, the clock halts in front of the event. It also marks the rows.
void askEvent(QPainter &p)
{
    QPolygonF board;
    for (int i = 0; i < 8; ++i) {
        // The half step of 22.5 degrees puts flat edges, not corners, at the top, bottom and
        // sides.
        const double a = (i * 45.0 + 22.5) * M_PI / 180.0;
        board << QPointF(8 + std::cos(a) * 7.2, 8 + std::sin(a) * 7.2);
    }
    p.setPen(QPen(stop.darker(150), 1.0));
    p.setBrush(stop);
    p.drawPolygon(board);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 6.8, 9, 2.4));
}

// Remove: a dark-red cross, the event is struck off the list.
void removeEvent(QPainter &p)
{
    const QColor darkRed(0x8b, 0x10, 0x10);
    p.setPen(QPen(darkRed, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

// size is both the picture's normal output size and the coordinate box that drawing paints in, so
// changing it alone shifts or crops the picture.
struct Entry
{
    QSize size;
    Drawing drawing;
};

// The table is built on the first call and never changed afterwards, so references and iterators
// into it stay valid. Drawings with an extra argument are wrapped in lambdas to fit the common
// signature.
const QHash<QString, Entry> &entries()
{
    static const QHash<QString, Entry> table = {
        {QStringLiteral("mernav.png"), {{32, 32}, windowIcon}},
        {QStringLiteral("zoomin.png"), {{22, 22}, [](QPainter &p) { zoom(p, true); }}},
        {QStringLiteral("zoomout.png"), {{22, 22}, [](QPainter &p) { zoom(p, false); }}},
        {QStringLiteral("fullview.png"), {{22, 22}, fullView}},
        {QStringLiteral("select.png"), {{24, 24}, selectMode}},
        {QStringLiteral("scale.png"), {{24, 24}, scaleMode}},
        {QStringLiteral("connect.png"), {{24, 24}, connectMode}},
        {QStringLiteral("group.png"), {{24, 24}, group}},
        {QStringLiteral("ungroup.png"), {{24, 24}, ungroup}},
        {QStringLiteral("order.png"), {{24, 24}, order}},
        {QStringLiteral("show_connections.png"),
         {{24, 24}, [](QPainter &p) { connections(p, true); }}},
        {QStringLiteral("hide_connections.png"),
         {{24, 24}, [](QPainter &p) { connections(p, false); }}},
        {QStringLiteral("manual.png"), {{24, 24}, helm}},
        {QStringLiteral("auto.png"), {{24, 24}, automatic}},
        {QStringLiteral("designer_resetproperty.png"), {{7, 6}, resetMark}},
        {QStringLiteral("flag0.png"), {{32, 23}, [](QPainter &p) { flag(p, 0); }}},
        {QStringLiteral("flag1.png"), {{32, 23}, [](QPainter &p) { flag(p, 1); }}},
        {QStringLiteral("flag2.png"), {{32, 23}, [](QPainter &p) { flag(p, 2); }}},
        {QStringLiteral("folder_closed.png"), {{16, 16}, [](QPainter &p) { folder(p, false); }}},
        {QStringLiteral("folder_open.png"), {{16, 16}, [](QPainter &p) { folder(p, true); }}},
        {QStringLiteral("execute.png"), {{16, 16}, executeEvent}},
        {QStringLiteral("ask.png"), {{16, 16}, askEvent}},
        {QStringLiteral("remove.png"), {{16, 16}, removeEvent}},
    };
    return table;
}

} // namespace

// Matches the table's names exactly; the sized window icon names are worked out in icon().
bool knows(const QString &name)
{
    return entries().contains(name);
}

QImage icon(const QString &name)
{
    // The desktop's menus and launchers want the window icon larger: "mernav-128.png" is
    // the same drawing on 128 x 128.
    static const QRegularExpression sized(QStringLiteral("^mernav-([0-9]{2,3})\\.png$"));
    const QRegularExpressionMatch match = sized.match(name);
    // 0 means that the name carries no size. The pattern admits two or three digits, so the
    // conversion cannot overflow.
    const int side = match.hasMatch() ? match.captured(1).toInt() : 0;
    const auto found = entries().constFind(match.hasMatch() ? QStringLiteral("mernav.png") : name);
    // The pattern alone would let through names such as mernav-15.png or mernav-600.png; the range
    // check turns them away with the same null image as an unknown name.
    if (found == entries().constEnd() || (match.hasMatch() && (side < 16 || side > 512)))
        return QImage();
    const QSize size = side > 0 ? QSize(side, side) : found->size;
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the drawings do not cover the whole area.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // For mernav-128.png the factor is 128/32 = 4; for a plain name it is 1. The conversion to
    // double matters: at 48 a whole-number division would give 1 instead of 1.5.
    p.scale(double(size.width()) / found->size.width(),
            double(size.height()) / found->size.height());
    found->drawing(p);
    return image;
}

} // namespace MIcons

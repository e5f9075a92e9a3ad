/*
 * Makes and paints the item for one ship. The constructor fixes the size in pixels from the map's
 * current view, takes a picture of that size from a shared cache and sets a circle around it;
 * later calls change only position, heading and marks. A change of scale therefore needs new
 * items. The circle itself is never painted: it serves as the item's bounds and as the area in
 * which it can be hit.
 */
#include "mernav/map/mcanvasship.h"

#include "mernav/map/mcentral.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mimages.h"

#include <QBitmap>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

// Every item gets the next depth, so later ships lie above earlier ones. The count
// starts again with every view, whose items are all new, and a thousand ships share
// one unit: ships stay below the grid and the connections however many views and
// ships a session makes.
double depthCounter = 0.0;
// Hands out the count before raising it: the first ship after a reset lies at 0, the second at
// 0.001.
double nextDepth()
{
    return depthCounter++ * 1e-3;
}

// Scaled pictures are shared by every item of the same picture and size: a view with
// a thousand ships of a few classes scales and masks a few pictures, not a thousand.
QHash<QString, QPixmap> &pictureCache()
{
    // Entries stay until the program ends; each new size of a picture adds one.
    static QHash<QString, QPixmap> cache;
    return cache;
}

QPixmap masked(const QImage &image)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    // The heuristic mask takes the background colour from the image's corners and clears it inward
    // from the edges, so the ship is left without its rectangle.
    pixmap.setMask(pixmap.createHeuristicMask());
    return pixmap;
}

} // namespace

QColor MCanvasShip::sideColor(int side)
{
    if (side == 1)
        return QColor(255, 0, 0);
    if (side == 2)
        return QColor(0, 0, 0);
    // Any side but 1 and 2, negative ones included, is blue.
    return QColor(0, 0, 255);
}

QPixmap MCanvasShip::silhouette(int side)
{
    const int width = MinWidth;
    const int length = MinLength;
    QImage image(width, length, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sideColor(side));
    // With a width of 5 and a length of 7 the corners are (2, 0), (4, 3), (4, 6), (0, 6) and (0,
    // 3): a bow at the top and a square stern.
    const QPoint points[5] = {{width / 2, 0},
                              {width - 1, length / 2},
                              {width - 1, length - 1},
                              {0, length - 1},
                              {0, length / 2}};
    // The fill alone leaves the edge pixels white; a pen of the same colour keeps them.
    painter.drawPolygon(points, 5);
    painter.setPen(sideColor(side));
    painter.drawPolygon(points, 5);
    painter.end();
    return masked(image);
}

// The canvas may be null, which leaves the item outside any scene. The observer must not be: its
// map's view is read here.
MCanvasShip::MCanvasShip(MObserverCentral *observer, BattleObject *ship, Battle *battle,
                         QGraphicsScene *canvas)
    : _ship(ship), _battle(battle), _observer(observer)
{
    if (!ship)
        M_THROW(MPtrException, QStringLiteral("ship"), QStringLiteral("MShip"));
    if (!battle)
        M_THROW(MPtrException, QStringLiteral("battle"), QStringLiteral("Battle"));
    _side = ship->side();
    const MChartTransform &view = observer->central()->view();
    // A ship too small for the scale still gets 7 by 5 pixels, so it can be seen and hit.
    _lengthPixels = std::max(MinLength, view.pixelsForMiles(ship->length()));
    _widthPixels = std::max(MinWidth, view.pixelsForMiles(ship->width()));
    makePicture();
    // The diagonal of the picture, rounded up to an odd number, is the diameter. 7 by 5 gives 8.6,
    // cut to 8, plus 1 is 9. 12 by 5 gives 13, plus 1 is 14, raised to 15.
    int d = int(std::sqrt(double(_lengthPixels) * _lengthPixels +
                          double(_widthPixels) * _widthPixels)) +
            1;
    if (d % 2 == 0)
        ++d;
    // Centred on the item's origin, so pos() is the ship's centre and the picture turns around it.
    setRect(-d / 2.0, -d / 2.0, d, d);
    setPen(Qt::NoPen);
    setZValue(nextDepth());
    if (canvas)
        canvas->addItem(this);
    show();
}

MCanvasShip::~MCanvasShip() = default;

void MCanvasShip::makePicture()
{
    // Both sizes at their minimum: the icon would be unreadable, so the silhouette of the side is
    // used, one for all ships of that side.
    if (_lengthPixels == MinLength && _widthPixels == MinWidth) {
        const QString key = QStringLiteral("#side%1").arg(_side);
        auto found = pictureCache().constFind(key);
        if (found == pictureCache().constEnd())
            found = pictureCache().insert(key, silhouette(_side));
        _picture = *found;
        return;
    }
    QString name = _ship->iconName();
    QImage image = MImages::image(name);
    if (image.isNull()) {
        // The name changes with the image, so the fallback picture is cached under its own name
        // and not under that of each ship without an icon.
        name = QStringLiteral("shipbase.png");
        image = MImages::image(name);
    }
    const QString key = QStringLiteral("%1#%2x%3").arg(name).arg(_widthPixels).arg(_lengthPixels);
    auto found = pictureCache().constFind(key);
    if (found == pictureCache().constEnd()) {
        QImage scaled = image.isNull()
                            ? QImage(_widthPixels, _lengthPixels, QImage::Format_RGB32)
                            : image.scaled(_widthPixels, _lengthPixels, Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
        if (image.isNull())
            scaled.fill(sideColor(_side));
        found = pictureCache().insert(key, masked(scaled));
    }
    _picture = *found;
}

void MCanvasShip::setHeading(double degrees)
{
    if (degrees == _heading)
        return;
    _heading = degrees;
    // A repaint is enough: the circle holds the picture at any heading, so the bounds stay as they
    // are.
    update();
}

void MCanvasShip::setActive(bool active)
{
    if (active == _active)
        return;
    _active = active;
    update();
}

void MCanvasShip::setMarked(bool marked)
{
    if (marked == _marked)
        return;
    _marked = marked;
    update();
}

void MCanvasShip::drawMarks(QPainter *painter, double x, double y, double r)
{
    // s is how far from the centre a square may reach with its outer corners, 3 pixels off the
    // axis, still inside the circle. For r = 15.5, the root of 231.25 is cut to 15 and lowered to
    // the even 14: the left square spans -14 to -8, the right one 8 to 14. A radius below 3 gives
    // 0 instead of the root of a negative number.
    int s = int(std::sqrt(std::max(0.0, r * r - 9.0)));
    if (s % 2 != 0)
        --s;
    painter->drawRect(QRectF(x - s, y - 3, 6, 6));
    painter->drawRect(QRectF(x + s - 6, y - 3, 6, 6));
    painter->drawRect(QRectF(x - 3, y - s, 6, 6));
    painter->drawRect(QRectF(x - 3, y + s - 6, 6, 6));
}

void MCanvasShip::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->rotate(_heading);
    const int halfLength = _lengthPixels / 2;
    // The 5 by 7 picture starts at (-2, -3), which puts its middle pixel on the ship's position.
    painter->drawPixmap(-_widthPixels / 2, halfLength == 0 ? -1 : -halfLength, _picture);
    // Undoes the rotation, so the marks stay upright whatever the heading.
    painter->restore();
    if (!_active && !_marked)
        return;
    // Green wins when the ship is both active and selected.
    painter->setBrush(_active ? Qt::green : Qt::cyan);
    painter->setPen(Qt::black);
    drawMarks(painter, 0, 0, rect().width() / 2);
}

void MCanvasShip::resetDepth()
{
    // Items already made keep their depth, so this belongs before the first ship of a view, once
    // the old ones are gone.
    depthCounter = 0.0;
}

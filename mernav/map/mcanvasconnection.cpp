/*
 * Draws a straight line with an arrowhead between two ship items and gives it a wider area for
 * picking. The line is not tied to the ships: whoever moves them calls updatePoints() afterwards.
 * The chasing variant takes its colour from the control mode of its MAIChasing and offers a menu
 * that switches that mode. Switching goes to the MAIChasing only; the colour follows when
 * updateColor() is called.
 */
#include "mernav/map/mcanvasconnection.h"

#include "mernav/ai/maichasing.h"
#include "mernav/ai/mais.h"
#include "mernav/map/mcanvasship.h"
#include "mernav/map/mcentral.h"

#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsView>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <cmath>

MCanvasConnection::MCanvasConnection(MCanvasShip *from, MCanvasShip *to, QGraphicsScene *canvas)
    : _from(from), _to(to)
{
    setColor(Qt::black);
    setZValue(Depth);
    if (canvas)
        canvas->addItem(this);
    updatePoints();
}

MCanvasConnection::~MCanvasConnection() = default;

void MCanvasConnection::setColor(const QColor &color)
{
    setPen(QPen(color, 1));
    update();
}

void MCanvasConnection::updatePoints()
{
    const QPointF a = _from->pos();
    const QPointF b = _to->pos();
    // Whole pixels, cut toward zero: a centre at 10.9 counts as 10.
    const QLineF next(int(a.x()), int(a.y()), int(b.x()), int(b.y()));
    if (next != line())
        setLine(next);
}

void MCanvasConnection::setMarked(bool marked)
{
    if (marked == _marked)
        return;
    _marked = marked;
    update();
}

QPainterPath MCanvasConnection::shape() const
{
    // A hexagon 4 pixels around the segment.
    const QLineF l = line();
    const double length = l.length();
    QPainterPath path;
    if (length == 0.0) {
        path.addEllipse(l.p1(), 4, 4);
        return path;
    }
    // u runs 4 pixels along the line and n 4 pixels across it. For a line from (0, 0) to (10, 0),
    // u is (4, 0) and n is (0, 4), so the outline runs (-4, 0), (0, 4), (10, 4), (14, 0), (10,
    // -4), (0, -4) and back. A zero length would divide by zero here, hence the circle above.
    const QPointF u = (l.p2() - l.p1()) / length * 4.0;
    const QPointF n(-u.y(), u.x());
    path.addPolygon(QPolygonF(
        {l.p1() - u, l.p1() + n, l.p2() + n, l.p2() + u, l.p2() - n, l.p1() - n, l.p1() - u}));
    return path;
}

QRectF MCanvasConnection::boundingRect() const
{
    // Room for the arrowhead and the marks at both ends.
    return QRectF(line().p1(), line().p2()).normalized().adjusted(-12, -12, 12, 12);
}

void MCanvasConnection::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QLineF l = line();
    const QColor color = pen().color();
    painter->setPen(pen());
    painter->drawLine(l);
    if (l.length() > 0.0) {
        painter->save();
        painter->translate(l.p2());
        // QLineF counts angles counterclockwise while the painter turns clockwise, so the sign is
        // reversed. A line straight down the screen has the angle 270; turning by -270 points the
        // x axis down, and the arrow with it.
        painter->rotate(-l.angle());
        painter->setBrush(color);
        painter->drawPolygon(QPolygonF({QPointF(0, 0), QPointF(-6, 3), QPointF(-6, -3)}));
        painter->restore();
    }
    if (_marked) {
        painter->setPen(Qt::black);
        painter->setBrush(Qt::cyan);
        // Half the ship's own circle is the radius MCanvasShip::paint uses too, so these marks
        // fall where the ship's would.
        MCanvasShip::drawMarks(painter, l.p1().x(), l.p1().y(), _from->rect().width() / 2);
        MCanvasShip::drawMarks(painter, l.p2().x(), l.p2().y(), _to->rect().width() / 2);
    }
}

MCanvasChasingConnection::MCanvasChasingConnection(MAIChasing *ai, MCentral *central,
                                                   MCanvasShip *from, MCanvasShip *to,
                                                   QGraphicsScene *canvas)
    : MCanvasConnection(from, to, canvas), _ai(ai), _central(central)
{
    // The base constructor has painted the line black; the real colour needs _ai, which is set by
    // now.
    updateColor();
}

MCanvasChasingConnection::~MCanvasChasingConnection() = default;

void MCanvasChasingConnection::updateColor()
{
    setColor(_ai->controlMode() == MAI::Automatic ? QColor(Qt::black) : QColor(Qt::gray));
}

QMenu *MCanvasChasingConnection::createContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("_autoControlMenu"));
    QAction *action = menu->addAction(tr("Auto Control"));
    action->setCheckable(true);
    action->setChecked(_ai->controlMode() == MAI::Automatic);
    MAIChasing *ai = _ai;
    MCentral *central = _central;
    // The item may be rebuilt while the menu is open: find it again by its connection.
    QObject::connect(action, &QAction::triggered, menu, [ai, central] {
        if (MCanvasChasingConnection *item = central->connectionItem(ai))
            item->toggleAutoControl();
    });
    return menu;
}

void MCanvasChasingConnection::toggleAutoControl()
{
    // A separate list, so the loop below does not walk the map's own table while modes change.
    std::vector<MAIChasing *> targets;
    if (isMarked())
        targets = _central->selectedConnections();
    else
        targets.push_back(_ai);
    // Each connection flips from its own mode: a selection of one automatic and one manual
    // connection ends with the two swapped, not alike.
    for (MAIChasing *ai : targets)
        ai->setControlMode(ai->controlMode() == MAI::Automatic ? MAI::Manual : MAI::Automatic);
}

void MCanvasChasingConnection::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // The map routes its right button itself; a menu asked for by the keyboard or by
    // the scene still opens here, without blocking.
    QWidget *parent = event->widget();
    QMenu *menu = createContextMenu(parent);
    // popup() returns at once, so the menu has to outlive this call and delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->screenPos());
    event->accept();
}

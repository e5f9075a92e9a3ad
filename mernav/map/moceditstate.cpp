/*
 * Implements the mouse gestures of the map as state objects: idle clicks, the rubber band that
 * selects or zooms, dragging a ship, and drawing a connection between two ships. The observer owns
 * the current state and hands it presses, moves and releases. Band, drag and connection end
 * through endGesture(), which puts a fresh idle state in place while the finished one is still
 * running. Results leave through the UI state, the map's view, a registered battle event or the
 * AIs. Lines drawn on the way are overlays on the canvas, owned by the gesture and removed with
 * it.
 */
#include "mernav/map/moceditstate.h"

#include "mernav/ai/mais.h"
#include "mernav/map/mcanvasconnection.h"
#include "mernav/map/mcanvasship.h"
#include "mernav/map/mcentral.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/record/meventprogram.h"
#include "mernav/shell/mdisplayunits.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

#include <QGraphicsLineItem>
#include <QMenu>
#include <QMouseEvent>

#include <cstdlib>

// The line keeps ownership of its item; the canvas merely shows it. Without a map the item still
// exists, so callers can use item() without a check.
MOCEditLine::MOCEditLine(MCentral *central, const QPen &pen)
    : _central(central), _item(std::make_unique<QGraphicsLineItem>())
{
    _item->setPen(pen);
    _item->setZValue(Depth);
    if (central)
        central->addOverlay(_item.get());
}

// Runs before the members are destroyed, so the item has left the canvas by the time it is
// deleted.
MOCEditLine::~MOCEditLine()
{
    if (_central)
        _central->removeOverlay(_item.get());
}

MOCEditState::MOCEditState(MObserverCentral *observer) : _observer(observer) {}

MOCEditState::~MOCEditState() = default;

// Asked of the observer on each call, as the map can be deleted while a state lives on; callers
// have to expect null.
MCentral *MOCEditState::central() const
{
    return _observer->central();
}

void MOCEditState::press(QMouseEvent *) {}

void MOCEditState::release(QMouseEvent *) {}

QString MOCEditState::positionText(const QPoint &pixel) const
{
    MCentral *map = central();
    if (!map || !map->hasView())
        return QString();
    const QPointF chart = map->view().toChartPoint(pixel.x(), pixel.y());
    const MCanvasShip *ship = map->shipAt(pixel);
    // The markers are numbered in the order the arguments are filled in, not as they are read:
    // pixel x, pixel y, chart x, chart y, ship name. Over water the name is empty.
    return tr("X=%1(%3), Y=%2(%4) %5")
        .arg(pixel.x())
        .arg(pixel.y())
        .arg(formatValue(chart.x(), 3, 0))
        .arg(formatValue(chart.y(), 3, 1))
        .arg(ship ? ship->ship()->name() : QString());
}

// Derived states do their own work first and then call this for the position text and the cursor.
// A ship under the pointer takes precedence over the cross of scale mode.
void MOCEditState::move(QMouseEvent *event)
{
    MCentral *map = central();
    if (!map)
        return;
    const QPoint p = event->position().toPoint();
    emit _observer->mouseOver(p.x(), p.y(), positionText(p));
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (map->shipAt(p))
        shape = Qt::PointingHandCursor;
    else if (_observer->uiState() && _observer->uiState()->mapMode() == MUiState::ScaleMode)
        shape = Qt::CrossCursor;
    if (map->cursor().shape() != shape)
        map->setCursor(shape);
}

// The calling state is no longer the observer's current one afterwards, so this belongs at the end
// of a handler.
void MOCEditState::endGesture()
{
    _observer->setMouseState(new MOCEditStateIdle(_observer));
}

void MOCEditState::repaint() const
{
    if (MCentral *map = central())
        map->viewport()->update();
}

MOCEditStateIdle::MOCEditStateIdle(MObserverCentral *observer) : MOCEditState(observer) {}

void MOCEditStateIdle::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    _pressed = true;
    _pressPoint = event->position().toPoint();
}

// The click counts where the button is released, not where it went down. A right release opens the
// menu only if no left press is pending; during one it is ignored and the press stays pending.
void MOCEditStateIdle::release(QMouseEvent *event)
{
    MCentral *map = central();
    if (!map)
        return;
    const QPoint p = event->position().toPoint();
    if (!_pressed) {
        if (event->button() == Qt::RightButton)
            openContextMenu(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    _pressed = false;
    if (MCanvasShip *ship = map->shipAt(p))
        clickShip(ship->ship(), event->modifiers());
    // Tested independently of the ship: a click that hits a ship but no connection also clears the
    // marked connections.
    if (MCanvasChasingConnection *connection = map->connectionAt(p))
        connection->setMarked(!connection->isMarked());
    else
        map->deselectConnections();
    repaint();
}

// The order of the tests gives the click cycle. For a ship neither selected nor active, a first
// plain click selects it, a second makes it active and a third ends that. Shift skips the
// selecting step, and Ctrl adds the ship to the selection instead of replacing it.
void MOCEditStateIdle::clickShip(BattleObject *object, Qt::KeyboardModifiers modifiers)
{
    MUiState *ui = _observer->uiState();
    if (!ui || !object)
        return;
    if (ui->activeObject() == object) {
        ui->setActiveObject(nullptr);
        return;
    }
    const bool selected = ui->selectedObjects().count(object) != 0;
    if (!selected && !(modifiers & Qt::ShiftModifier)) {
        if (modifiers & Qt::ControlModifier)
            ui->addSelectedObjects(BattleObjects{object}, false);
        else
            ui->setSelectedObjects(BattleObjects{object}, false);
        return;
    }
    ui->setActiveObject(object);
}

// Relies on release() having checked that there is a map.
void MOCEditStateIdle::openContextMenu(QMouseEvent *event)
{
    MCentral *map = central();
    MCanvasChasingConnection *connection = map->connectionAt(event->position().toPoint());
    if (!connection)
        return;
    // Not exec: the map must go on while the menu is open, and a test can reach it.
    QMenu *menu = connection->createContextMenu(map);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPosition().toPoint());
}

MOCEditStateRect::MOCEditStateRect(MObserverCentral *observer, const QPen &pen)
    : MOCEditState(observer), _pen(pen)
{}

MOCEditStateRect::~MOCEditStateRect() = default;

// The entries are null while no band is drawn.
std::array<QGraphicsLineItem *, 4> MOCEditStateRect::lines() const
{
    std::array<QGraphicsLineItem *, 4> items{};
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = _lines[i] ? _lines[i]->item() : nullptr;
    return items;
}

// Puts the corners in order whichever way the user drags: from (50,40) to (20,90) gives x 20, y
// 40, width 30, height 50. The size is the distance between the end points, one less than the
// pixels covered.
QRect MOCEditStateRect::band() const
{
    return QRect(std::min(_start.x(), _end.x()), std::min(_start.y(), _end.y()),
                 std::abs(_end.x() - _start.x()), std::abs(_end.y() - _start.y()));
}

void MOCEditStateRect::placeLines()
{
    // The four lines are made and removed together, so the first stands for them all.
    if (!_lines[0])
        return;
    const QRect r = band();
    const QPoint topLeft = r.topLeft();
    // Not QRect::right(), which is x + width - 1: with x 20 and width 30 the edge belongs at 50,
    // not 49.
    const QPoint topRight(r.x() + r.width(), r.y());
    const QPoint bottomRight(r.x() + r.width(), r.y() + r.height());
    const QPoint bottomLeft(r.x(), r.y() + r.height());
    _lines[0]->item()->setLine(QLineF(topLeft, topRight));
    _lines[1]->item()->setLine(QLineF(topRight, bottomRight));
    _lines[2]->item()->setLine(QLineF(bottomRight, bottomLeft));
    _lines[3]->item()->setLine(QLineF(bottomLeft, topLeft));
}

void MOCEditStateRect::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    _start = _end = event->position().toPoint();
    // A further press replaces lines left from an earlier one and starts the band again at the new
    // point.
    for (auto &line : _lines) {
        line = std::make_unique<MOCEditLine>(central(), _pen);
        line->item()->show();
    }
    _started = true;
    placeLines();
    repaint();
}

void MOCEditStateRect::move(QMouseEvent *event)
{
    if (_started) {
        _end = event->position().toPoint();
        placeLines();
        repaint();
    }
    MOCEditState::move(event);
}

void MOCEditStateRect::release(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !_started)
        return;
    _end = event->position().toPoint();
    // The band leaves the canvas before finish(), which may rebuild the view and ends the gesture;
    // nothing of this state is used after that call.
    for (auto &line : _lines)
        line.reset();
    _started = false;
    repaint();
    finish(band());
}

MOCEditStateSelect::MOCEditStateSelect(MObserverCentral *observer)
    : MOCEditStateRect(observer, QPen(Qt::green, 1, Qt::DotLine))
{}

// A plain click gives a band of size 0, which the added pixel turns into a 1 by 1 area, so it
// still picks what lies under the pointer. Touching an item's shape is enough; it need not lie
// inside the band.
void MOCEditStateSelect::finish(const QRect &band)
{
    MCentral *map = central();
    if (map && map->canvas()) {
        BattleObjects ships;
        std::vector<MCanvasChasingConnection *> connections;
        // The band covers its edge pixels too.
        const QRectF area(band.x(), band.y(), band.width() + 1, band.height() + 1);
        for (QGraphicsItem *item : map->canvas()->items(area, Qt::IntersectsItemShape)) {
            if (!item->isVisible())
                continue;
            // The type test makes the casts valid and passes over other items on the canvas.
            if (item->type() == MCanvasShip::Type)
                ships.insert(static_cast<MCanvasShip *>(item)->ship());
            else if (item->type() == MCanvasChasingConnection::Type)
                connections.push_back(static_cast<MCanvasChasingConnection *>(item));
        }
        // Marks add up over several bands, and a band that meets nothing clears them. The ship
        // selection is replaced each time, so a band over connections alone empties it.
        for (MCanvasChasingConnection *connection : connections)
            connection->setMarked(true);
        if (ships.empty() && connections.empty())
            map->deselectConnections();
        if (MUiState *ui = _observer->uiState())
            ui->setSelectedObjects(ships, false);
        repaint();
    }
    endGesture();
}

MOCEditStateScale::MOCEditStateScale(MObserverCentral *observer)
    : MOCEditStateRect(observer, QPen(Qt::black, 1, Qt::DashLine))
{}

void MOCEditStateScale::finish(const QRect &band)
{
    MCentral *map = central();
    if (map && map->hasView()) {
        // A band this small counts as a click on water: it clears both selections and leaves the
        // view alone.
        if (band.width() + 1 < MinimumPixels || band.height() + 1 < MinimumPixels) {
            if (MUiState *ui = _observer->uiState())
                ui->setSelectedObjects(BattleObjects{}, false);
            map->deselectConnections();
            repaint();
        } else {
            // The band grows to the map's proportions about its own centre: the chart
            // would widen it from its bottom-left corner only, and what the user framed
            // would end up at the edge of the map.
            QRectF framed(band);
            const QSize size = map->viewport()->size();
            if (size.width() > 0 && size.height() > 0) {
                // On an 800 by 400 map the aspect is 2: a 100 by 100 band widens to 200 by 100,
                // and a 300 by 100 band grows to 300 by 150. The band is enlarged, not cropped.
                const double aspect = double(size.width()) / size.height();
                if (framed.width() < framed.height() * aspect)
                    framed.setWidth(framed.height() * aspect);
                else
                    framed.setHeight(framed.width() / aspect);
                // setWidth() and setHeight() keep the top-left corner, so the centre has to be put
                // back.
                framed.moveCenter(QRectF(band).center());
            }
            // Pixel y runs down and chart y runs up, so the band's bottom-left corner gives the
            // chart rectangle's lowest x and y, and its height comes out positive.
            const QPointF a = map->view().toChartPoint(framed.left(), framed.bottom());
            const QPointF b = map->view().toChartPoint(framed.right(), framed.top());
            QRectF rect(a.x(), a.y(), b.x() - a.x(), b.y() - a.y());
            // Below the chart's smallest span it would grow from a corner too.
            constexpr double smallest = 1.0 / 120.0;
            // A height of 0 is left out because it would divide by zero. A height of 1/240 degree
            // gives a factor of 2, which doubles the width as well and so keeps the proportions.
            if (rect.height() > 0.0 && rect.height() < smallest) {
                const QPointF centre = rect.center();
                const double grow = smallest / rect.height();
                rect.setSize(rect.size() * grow);
                rect.moveCenter(centre);
            }
            map->setView(rect);
        }
    }
    endGesture();
}

// Remembers the ship, not its item: a view change during the drag rebuilds the items, and item()
// looks up the current one.
MOCEditStateMove::MOCEditStateMove(MObserverCentral *observer, MCanvasShip *ship,
                                   std::optional<QPoint> grab)
    : MOCEditState(observer), _ship(ship->ship()), _grab(grab)
{}

MCanvasShip *MOCEditStateMove::item() const
{
    MCentral *map = central();
    if (!map)
        return nullptr;
    const auto found = map->ships().find(_ship);
    return found == map->ships().end() ? nullptr : found->second;
}

void MOCEditStateMove::move(QMouseEvent *event)
{
    MCanvasShip *ship = item();
    const QPoint p = event->position().toPoint();
    if (ship) {
        // Activating the ship and fixing the offset wait for the first move. A ship at (100,100)
        // taken at (104,97) has offset (-4,3), so with the pointer at (150,120) it is drawn at
        // (146,123). Without a grab point the first pointer position serves instead.
        if (!_started) {
            if (!ship->isActive())
                if (MUiState *ui = _observer->uiState())
                    ui->setActiveObject(_ship);
            // Held where it was taken: the ship does not jump to the cursor.
            _offset = ship->pos().toPoint() - _grab.value_or(p);
            _started = true;
        }
        ship->setPos(p + _offset);
        // Connections follow the ship items, so this has to come after setPos().
        central()->updateConnections();
        repaint();
    }
    MOCEditState::move(event);
}

// The drag itself only shifts the item; the new place enters the battle here, as an event at the
// current battle time. If no move came, or map, view, battle or item is missing, the gesture ends
// without one.
void MOCEditStateMove::release(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    MCentral *map = central();
    Battle *battle = _observer->battle();
    if (_started && map && map->hasView() && battle && item()) {
        // The same offset as while dragging, so the ship is placed where it was last shown and not
        // under the pointer.
        const QPoint p = event->position().toPoint() + _offset;
        const QPointF at = map->view().toChartPoint(p.x(), p.y());
        _observer->registerEvent(
            std::make_unique<MEventProgram>(MProgramFactory::createAt(at.x(), at.y(), battle),
                                            _ship->name(), battle->currentTime()),
            false, false);
    }
    endGesture();
}

// Created by the press itself, so the line is drawn here, from the ship's centre to the pressed
// pixel.
MOCEditStateConnect::MOCEditStateConnect(MObserverCentral *observer, MCanvasShip *ship,
                                         const QPoint &point)
    : MOCEditState(observer), _ship(ship->ship()), _centre(ship->pos().toPoint()), _end(point),
      _line(std::make_unique<MOCEditLine>(observer->central(), QPen(Qt::black, 1, Qt::DotLine)))
{
    _line->item()->setLine(QLineF(_centre, _end));
    _line->item()->show();
    repaint();
}

MOCEditStateConnect::~MOCEditStateConnect() = default;

QGraphicsLineItem *MOCEditStateConnect::line() const
{
    return _line->item();
}

void MOCEditStateConnect::move(QMouseEvent *event)
{
    _end = event->position().toPoint();
    _line->item()->setLine(QLineF(_centre, _end));
    repaint();
    MOCEditState::move(event);
}

void MOCEditStateConnect::release(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    MCentral *map = central();
    // The line is deleted with this state, which outlives the call, so it is hidden now.
    _line->item()->hide();
    repaint();
    MCanvasShip *target = map ? map->shipAt(event->position().toPoint()) : nullptr;
    MUiState *ui = _observer->uiState();
    // Letting go over water or over the starting ship connects nothing.
    if (target && target->ship() != _ship && ui && ui->ais()) {
        try {
            ui->ais()->addChasing(_ship, target->ship());
        } catch (const MException &error) {
            // A refused connection is logged, and the gesture still ends normally below.
            MEnvironment::current().log(error.message());
        }
    }
    endGesture();
}

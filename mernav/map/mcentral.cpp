/*
 * Shows a battle's chart as a cached background, with items for ships, chasing connections and
 * tracks placed in window pixels above it. Zooming, scrolling, resizing and a changed set of
 * placed ships all end in setView, which empties the canvas and makes the items again for a new
 * chart-to-pixel transform; otherwise a clock step only moves what is there. The item maps hold
 * bare pointers into the canvas, so whatever deletes items must also reset those pointers. Mouse
 * events are passed to the observer's current state, and the edit map turns dropped ship names
 * into registered events.
 */
#include "mernav/map/mcentral.h"

#include "mernav/ai/maichasing.h"
#include "mernav/ai/mais.h"
#include "mernav/map/mcanvasconnection.h"
#include "mernav/map/mcanvasship.h"
#include "mernav/map/mcanvastracks.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/map/moceditstate.h"
#include "mernav/map/mscales.h"
#include "mernav/model/battle.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/record/meventgroup.h"
#include "mernav/record/meventprogram.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

MCanvas::MCanvas(int width, int height, QObject *parent) : QGraphicsScene(parent)
{
    setSceneRect(0, 0, width, height);
    // Ships move on every tick: an index would be rebuilt all the time.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

MCentral::MCentral(MObserverCentral *observer, QWidget *parent, const QString &name)
    : QGraphicsView(parent), _observer(observer)
{
    setObjectName(name);
    setWhatsThis(tr("Battle map. Displays scales and vessels"));
    // The view must not scroll or shift by itself: with the scene the size of the window and no
    // anchor, a scene coordinate is a window pixel, which shipAt and connectionAt rely on.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setCacheMode(QGraphicsView::CacheBackground);
    // Every tick moves ships all over the map: one full repaint is cheaper than
    // working out the region of a thousand small ones.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // The painter is not restored between items with this flag, so an item's paint cannot count on
    // finding default pen or brush settings.
    setOptimizationFlags(QGraphicsView::DontSavePainterState);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setFocusProxy(this);
    // Without tracking, moves would arrive only while a button is held, and the mouse states would
    // miss a hovering pointer.
    viewport()->setMouseTracking(true);
}

MCentral::~MCentral()
{
    // clear puts the overlays back on the canvas, so they have to come off once more below, before
    // the canvas, a child of this view, is destroyed with whatever it still holds.
    clear();
    // Gesture lines belong to their gesture, which may outlive the map.
    if (_canvas)
        for (QGraphicsItem *item : _overlays)
            _canvas->removeItem(item);
    _overlays.clear();
}

std::vector<BattleObject *> MCentral::placedShips(Battle *battle)
{
    std::vector<BattleObject *> placed;
    if (!battle || !battle->ships())
        return placed;
    MShipGroup *database = battle->ships()->unusedShips();
    for (BattleObject *ship : battle->ships()->collect(BattleObject::Ships)) {
        bool inDatabase = false;
        // The whole parent chain is walked because a ship may sit in a group nested inside the
        // database. Without a database the loop does not run and every ship counts as placed.
        for (BattleObject *p = ship->parent(); p && database; p = p->parent())
            if (p == database) {
                inDatabase = true;
                break;
            }
        if (!inDatabase)
            placed.push_back(ship);
    }
    return placed;
}

void MCentral::clear()
{
    // The keys stay, so updateConnections can make new items for the same connections once the
    // next view has its ships.
    for (auto &entry : _connections)
        entry.second = nullptr;
    _ships.clear();
    _activeItem = nullptr;
    _tracksItem = nullptr; // the canvas deletes it
    if (_canvas) {
        // Clearing a scene deletes every item in it. The overlays belong to others, so they step
        // out for the moment and return to the empty scene.
        for (QGraphicsItem *item : _overlays)
            _canvas->removeItem(item);
        _canvas->clear();
        for (QGraphicsItem *item : _overlays)
            _canvas->addItem(item);
    }
    _background = QImage();
    _hasView = false;
    // The view keeps a cached copy of the background; without this the old chart would stay on
    // screen.
    resetCachedContent();
}

void MCentral::setBattle(Battle *battle)
{
    _battle = battle;
    _trackRecord.clear();
    if (!battle) {
        clear();
        _connections.clear();
        return;
    }
    // A chart without area can be read and saved, but not shown: there is nothing to
    // fit into the window and no scale to draw.
    if (const MSeaMap *chart = battle->seaMap();
        chart && !(chart->geometry().width() > 0.0 && chart->geometry().height() > 0.0)) {
        // Let go before throwing, so that a later resize or mouse event finds a map without a
        // battle and does nothing with this chart.
        _battle = nullptr;
        M_THROW(MConfigException,
                tr("The chart '%1' has no area: its corners lie on one line, so it cannot be "
                   "shown. Correct its \"Geometry\" element.")
                    .arg(chart->fileName()));
    }
    // Connections are only registered here, without items. Their items need both ships' items,
    // which exist once fullView has run, so this comes before it.
    if (MUiState *ui = _observer->uiState(); ui && ui->ais())
        for (MAI *ai : ui->ais()->ais())
            if (auto *chasing = dynamic_cast<MAIChasing *>(ai))
                _connections.emplace(chasing, nullptr);
    fullView();
}

// The view is widened to the window's proportions and may reach past the chart;
// what lies beyond it is not open sea, and a coast cut off there should not look
// like one.
void MCentral::shadeBeyondChart(QImage &image, const MChartTransform &view)
{
    const QRectF chart = view.chartRect();
    const QPoint a = view.toPixel(chart.left(), chart.bottom());
    const QPoint b = view.toPixel(chart.right(), chart.top());
    // Normalizing puts the two corners in order whichever way the pixel axes run. If the chart
    // covers columns 100 to 699 of an 800 pixel wide window, a strip of 100 columns on either side
    // is left to shade.
    const QRect inside = QRect(a, b).normalized();
    QRegion beyond(image.rect());
    beyond -= QRegion(inside);
    if (beyond.isEmpty())
        return;
    QPainter painter(&image);
    painter.setClipRegion(beyond);
    painter.fillRect(image.rect(), QColor(0xd8, 0xd8, 0xd8));
}

void MCentral::setView(const QRectF &rect)
{
    if (!_battle || !_battle->seaMap())
        return;
    // A window not laid out yet can have no width or height; one pixel keeps the picture and the
    // scale from being empty.
    const QSize size(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
    // clear also takes _hasView back, and it is set again only when the new transform exists.
    // Should makeView throw, the map is left without a view and not with a stale one.
    clear();
    if (!_canvas) {
        _canvas = new MCanvas(size.width(), size.height(), this);
        setScene(_canvas);
    } else {
        _canvas->setSceneRect(0, 0, size.width(), size.height());
    }
    _view = _battle->seaMap()->makeView(rect, QRectF(0, 0, size.width(), size.height()), size);
    _hasView = true;
    _background = _battle->seaMap()->render(_view);
    shadeBeyondChart(_background, _view);
    resetCachedContent();
    const QDateTime now = _battle->currentTime();
    MCanvasShip::resetDepth();
    for (BattleObject *ship : placedShips(_battle))
        addBattleObject(ship, now);
    // Has to follow the ships, because each connection looks up its two ends in _ships.
    updateConnections();
    if (_showTracks) {
        // The record is not kept up while tracks are hidden, and rebuildTracks only reads it, so
        // it is brought up to date first. clear has dropped the old tracks item, which was tied to
        // the former transform.
        _trackRecord.update(_battle);
        rebuildTracks();
    }
    {
        MScales scales(_view, _canvas);
        scales.drawGrid();
        scales.drawLabels();
    }
    const QRectF chart = _view.chartRect();
    const QRectF visible = _view.visibleRect();
    // Tells listeners, for each axis, which part of the chart the window covers; contentsMovedSlot
    // goes the other way, from a position to a new view.
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const MScrollUnits::Extent part = MScrollUnits::visiblePart(chart, visible, size, o);
        emit visiblePart(o, part.position, part.size);
    }
    viewport()->update();
}

void MCentral::zoomIn()
{
    if (!_hasView)
        return;
    const QRectF v = _view.visibleRect();
    // Cuts a quarter off each side, which keeps the centre: a width of 4 starting at 10 becomes a
    // width of 2 starting at 11.
    setView(QRectF(v.x() + v.width() * 0.25, v.y() + v.height() * 0.25, v.width() * 0.5,
                   v.height() * 0.5));
}

void MCentral::zoomOut()
{
    if (!_hasView)
        return;
    const QRectF v = _view.visibleRect();
    // Adds half the size on each side, the reverse of zoomIn: a width of 2 starting at 11 becomes
    // 4 starting at 10. The result may reach past the chart, where setView shades it.
    setView(QRectF(v.x() - v.width() * 0.5, v.y() - v.height() * 0.5, v.width() * 2.0,
                   v.height() * 2.0));
}

void MCentral::fullView()
{
    if (_battle && _battle->seaMap())
        setView(_battle->seaMap()->geometry());
}

void MCentral::addBattleObject(BattleObject *object, const QDateTime &time)
{
    if (object->isGroup())
        M_THROW(MInternalException, QStringLiteral("MCentral::addBattleObject call for non-ship"));
    const MKinematicData state = object->state(time);
    auto *item = new MCanvasShip(_observer, object, _battle, _canvas);
    item->setTime(time);
    const QPoint p = _view.toPixel(state.x, state.y);
    item->setPos(p);
    // The model's course is in radians, the item's heading in degrees.
    item->setHeading(state.course * 180.0 / PI_APPROX);
    // Items are made anew with every view, so the active and selected marks are read back from the
    // user interface state or they would vanish on each zoom.
    if (MUiState *ui = _observer->uiState()) {
        if (ui->activeObject() == object) {
            item->setActive(true);
            _activeItem = item;
        }
        item->setMarked(ui->selectedObjects().count(object) != 0);
    }
    // A ship too far away is hidden but still entered in _ships, so itemFor finds it and
    // updateItems can show it when it comes closer.
    item->setVisible(std::abs(p.x()) < HideDistance && std::abs(p.y()) < HideDistance);
    _ships[object] = item;
}

void MCentral::updateItems(const QDateTime &time)
{
    for (auto &[object, item] : _ships) {
        item->setTime(time);
        const MKinematicData state = object->state(time);
        const QPoint p = _view.toPixel(state.x, state.y);
        // A hidden ship keeps its last position and heading; both are set again before it is
        // shown. For this reason updateConnections must not draw a line to a hidden ship.
        if (std::abs(p.x()) >= HideDistance || std::abs(p.y()) >= HideDistance) {
            item->hide();
            continue;
        }
        if (item->pos() != QPointF(p))
            item->setPos(p);
        item->setHeading(state.course * 180.0 / PI_APPROX);
        item->show();
    }
    // Runs after all ships have moved, since the lines take their ends from the ship items.
    updateConnections();
}

void MCentral::slotBattleInfoChanged(const BattleInfo &info)
{
    if (!_battle || !_hasView)
        return;
    // Ships placed or taken off the chart since the view was made: make it again.
    if (info.changes & BattleInfo::Groups) {
        const std::vector<BattleObject *> placed = placedShips(_battle);
        // Equal counts alone do not settle it: with one ship taken off and another placed the
        // numbers agree, but the new ship is missing from _ships.
        bool same = placed.size() == _ships.size();
        for (size_t i = 0; same && i < placed.size(); ++i)
            same = _ships.count(placed[i]) != 0;
        if (!same) {
            // The same rectangle is kept. setView already places ships and tracks at the current
            // time, so nothing is left to do afterwards.
            setView(_view.visibleRect());
            return;
        }
    }
    updateItems(info.currentTime);
    updateTracks();
}

void MCentral::updateTracks()
{
    // Hidden, nothing is read: every object's program log keeps what showing needs.
    if (!_tracksItem)
        return;
    const unsigned changes = _trackRecord.update(_battle);
    // After a cut the image shows pieces the record no longer has, and extend can only add to it;
    // laying everything out again is the way to lose them.
    if (changes & MTrackRecord::Cut)
        rebuildTracks();
    else
        _tracksItem->extend(_trackRecord, _battle->currentTime());
}

void MCentral::rebuildTracks()
{
    if (!_canvas || !_hasView || !_battle)
        return;
    // The item copies the transform and fixes its image size when it is made, so one item serves
    // one view only; clear drops it and the next view gets its own.
    if (!_tracksItem)
        _tracksItem = new MCanvasTracks(_view, _canvas->sceneRect().size().toSize(), _canvas);
    _tracksItem->rebuild(_trackRecord, _battle->currentTime(), _trackMinutes);
}

void MCentral::setShowTracks(bool show)
{
    if (show == _showTracks)
        return;
    _showTracks = show;
    if (show) {
        // While the tracks were hidden the record stood still; this reads what happened in the
        // meantime before the lines are laid out.
        if (_battle)
            _trackRecord.update(_battle);
        rebuildTracks();
    } else if (_tracksItem) {
        // Deleting the item also takes it off the canvas. The null pointer then tells updateTracks
        // to stop reading the logs.
        delete _tracksItem;
        _tracksItem = nullptr;
    }
    viewport()->update();
}

void MCentral::setTrackMinutes(int minutes)
{
    // Anything below zero means the whole track, so -5 changes nothing when the limit is already
    // 0. While hidden, the value is only kept for the next time the tracks are shown.
    minutes = std::max(0, minutes);
    if (minutes == _trackMinutes)
        return;
    _trackMinutes = minutes;
    if (_tracksItem)
        rebuildTracks();
    viewport()->update();
}

void MCentral::updateConnections()
{
    if (!_canvas)
        return;
    for (auto &[ai, item] : _connections) {
        const auto from = _ships.find(ai->follower());
        const auto to = _ships.find(ai->leader());
        // A ship in the database has no item, so a connection to it is passed over until a view
        // holds both ends.
        if (from == _ships.end() || to == _ships.end())
            continue;
        if (!item)
            item = new MCanvasChasingConnection(ai, this, from->second, to->second, _canvas);
        if (from->second->isVisible() && to->second->isVisible()) {
            item->updatePoints();
            item->setVisible(_showConnections);
        } else {
            item->hide();
        }
    }
}

MCanvasShip *MCentral::itemFor(BattleObject *object) const
{
    if (!object || object->isGroup())
        return nullptr;
    // A ship without an item is treated as an error here, so callers must pass placed ships;
    // setActiveObject does its own lookup to avoid that exception.
    const auto found = _ships.find(object);
    if (found == _ships.end())
        M_THROW(MInternalException,
                tr("Error finding canvas item for battle object '%1'").arg(object->name()));
    return found->second;
}

MCanvasChasingConnection *MCentral::connectionItem(MAIChasing *ai) const
{
    const auto found = _connections.find(ai);
    return found == _connections.end() ? nullptr : found->second;
}

void MCentral::setActiveObject(BattleObject *object)
{
    if (_activeItem)
        _activeItem->setActive(false);
    _activeItem = nullptr;
    if (object && !object->isGroup()) {
        // An object that is not on the map simply leaves no ship marked as active.
        const auto found = _ships.find(object);
        if (found != _ships.end()) {
            _activeItem = found->second;
            _activeItem->setActive(true);
        }
    }
}

void MCentral::setSelectedObjects(const BattleObjects &objects)
{
    // Every ship is set either way, so the former selection need not be remembered.
    for (auto &[object, item] : _ships)
        item->setMarked(objects.count(object) != 0);
}

void MCentral::slotShowChasingConnections(bool show)
{
    if (show == _showConnections)
        return;
    _showConnections = show;
    updateConnections();
}

void MCentral::slotChasingConnectionChanged(MAIChasing *ai, const bool *exists, const bool *changed)
{
    // The pointer gives three cases: null says nothing about existence, false removes the
    // connection with its item, and true makes its item afresh.
    if (exists && !*exists) {
        const auto found = _connections.find(ai);
        if (found != _connections.end()) {
            delete found->second;
            _connections.erase(found);
        }
    } else if (exists) {
        const auto found = _connections.find(ai);
        if (found != _connections.end()) {
            delete found->second;
            // Reset before the lookup below, which may throw and would otherwise leave a pointer
            // to the deleted item in the map.
            found->second = nullptr;
        }
        if (_canvas) {
            const auto from = _ships.find(ai->follower());
            const auto to = _ships.find(ai->leader());
            if (from == _ships.end() || to == _ships.end())
                M_THROW(MInternalException, tr("Not found canvas ship"));
            _connections[ai] =
                new MCanvasChasingConnection(ai, this, from->second, to->second, _canvas);
        } else {
            // Before the first view there is no canvas; the key alone is enough for
            // updateConnections to make the item later.
            _connections[ai] = nullptr;
        }
    }
    if (changed)
        if (MCanvasChasingConnection *item = connectionItem(ai))
            item->updateColor();
    // Also settles whether a newly made item is seen, by the show setting and by its two ships'
    // visibility.
    updateConnections();
}

void MCentral::deselectConnections()
{
    for (auto &[ai, item] : _connections)
        if (item)
            item->setMarked(false);
}

std::vector<MAIChasing *> MCentral::selectedConnections() const
{
    std::vector<MAIChasing *> selected;
    for (const auto &[ai, item] : _connections)
        if (item && item->isMarked())
            selected.push_back(ai);
    return selected;
}

void MCentral::contentsMovedSlot(Qt::Orientation orientation, int position)
{
    if (!_hasView)
        return;
    setView(MScrollUnits::moved(_view.chartRect(), _view.visibleRect(), _view.size(), orientation,
                                position));
}

void MCentral::drawBackground(QPainter *painter, const QRectF &)
{
    // After clear there is no picture, so the map is plain white until a view is made. Otherwise
    // the picture has the window's size and goes at the scene's origin unscaled.
    if (_background.isNull())
        painter->fillRect(sceneRect(), Qt::white);
    else
        painter->drawImage(QPointF(0, 0), _background);
}

void MCentral::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (!_battle) {
        clear();
        return;
    }
    // A resize fits the same chart rectangle into the new window, so the zoom is kept; a battle
    // that has no view yet is shown whole.
    if (_hasView)
        setView(_view.visibleRect());
    else
        fullView();
}

MCanvasShip *MCentral::shipAt(const QPoint &pixel) const
{
    if (!_canvas)
        return nullptr;
    // Items come top-most first, so the first match is the one seen. Checking the type skips
    // tracks, grid and overlays and makes the cast valid.
    for (QGraphicsItem *item :
         _canvas->items(QPointF(pixel), Qt::IntersectsItemShape, Qt::DescendingOrder))
        if (item->type() == MCanvasShip::Type && item->isVisible())
            return static_cast<MCanvasShip *>(item);
    return nullptr;
}

std::pair<QRect, QString> MCentral::tipFor(const QPoint &pixel) const
{
    const MCanvasShip *ship = shipAt(pixel);
    if (!ship || !ship->ship())
        return {QRect(), QString()};
    return {mapFromScene(ship->sceneBoundingRect()).boundingRect(), ship->ship()->name()};
}

bool MCentral::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QGraphicsView::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const auto [rect, text] = tipFor(help->pos());
    // The rectangle lets the tip stay while the pointer moves within the ship's item and go when
    // it leaves. Over water it is invalid and a tip still showing is taken down.
    if (rect.isValid())
        QToolTip::showText(help->globalPos(), text, viewport(), rect);
    else
        QToolTip::hideText();
    return true;
}

MCanvasChasingConnection *MCentral::connectionAt(const QPoint &pixel) const
{
    if (!_canvas)
        return nullptr;
    for (QGraphicsItem *item :
         _canvas->items(QPointF(pixel), Qt::IntersectsItemShape, Qt::DescendingOrder))
        if (item->type() == MCanvasChasingConnection::Type && item->isVisible())
            return static_cast<MCanvasChasingConnection *>(item);
    return nullptr;
}

void MCentral::addOverlay(QGraphicsItem *item)
{
    if (!item || !_overlays.insert(item).second)
        return;
    if (_canvas)
        _canvas->addItem(item);
}

void MCentral::removeOverlay(QGraphicsItem *item)
{
    // The item is touched only if it was registered here, and it may be on no canvas at all. It is
    // taken off but not deleted.
    if (_overlays.erase(item) && item->scene())
        item->scene()->removeItem(item);
}

void MCentral::dispatch(QMouseEvent *event)
{
    // Accepted even with nothing to do, so that a click on an empty map does not travel on to the
    // parent widget.
    event->accept();
    if (!_canvas || !_battle)
        return;
    MOCEditState *state = _observer->stateFor(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        state->press(event);
        break;
    case QEvent::MouseButtonRelease:
        state->release(event);
        break;
    case QEvent::MouseMove:
        state->move(event);
        break;
    default:
        break;
    }
    // Must stay last: the state pointer is in use above, and a state replaced during its own
    // handler is still needed until that handler returns.
    _observer->dropReplacedState();
}

void MCentral::mousePressEvent(QMouseEvent *event)
{
    dispatch(event);
}

void MCentral::mouseReleaseEvent(QMouseEvent *event)
{
    dispatch(event);
}

void MCentral::mouseMoveEvent(QMouseEvent *event)
{
    dispatch(event);
}

void MCentral::mouseDoubleClickEvent(QMouseEvent *event)
{
    dispatch(event);
}

void MCentral::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->accept();
        return;
    }
    QGraphicsView::contextMenuEvent(event);
}

MCentralEdit::MCentralEdit(MObserverCentral *observer, QWidget *parent, const QString &name)
    : MCentral(observer, parent, name)
{
    setAcceptDrops(true);
    // In a scroll area the drag events arrive at the viewport, so it has to accept drops as well.
    viewport()->setAcceptDrops(true);
}

namespace {

QStringList droppedNames(const QMimeData *data)
{
    if (!data || !data->hasText())
        return {};
    // Empty parts are skipped, so two tabs in a row or one at the end do not produce a nameless
    // ship.
    return data->text().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
}

BattleObject *databaseShip(Battle *battle, const QString &name)
{
    if (!battle || !battle->ships() || !battle->ships()->unusedShips())
        return nullptr;
    BattleObject *found = battle->ships()->unusedShips()->find(name);
    // A group with the name does not count; only single ships can be placed.
    return found && !found->isGroup() ? found : nullptr;
}

} // namespace

bool MCentralEdit::canDrop(const QMimeData *data) const
{
    const QStringList names = droppedNames(data);
    // The check for an empty list is needed because all_of is true for no names at all. One
    // unknown name refuses the whole drag, whereas dropShips skips just that name.
    if (names.isEmpty() || !_hasView)
        return false;
    return std::all_of(names.begin(), names.end(),
                       [this](const QString &name) { return databaseShip(_battle, name); });
}

void MCentralEdit::dropShips(const QStringList &names, const QPoint &point)
{
    if (!_battle || !_hasView)
        return;
    const QPointF at = _view.toChartPoint(point.x(), point.y());
    // Turns 0.2 miles into degrees through the miles in a minute at the equator; at one mile to
    // the minute this is 0.2 / 60, about 0.0033 degrees.
    const double southward = 0.2 / (60.0 * milesPerMinuteOfLongitude(0.0));
    const QDateTime now = _battle->currentTime();
    const QString top = _battle->ships()->name();
    int placed = 0;
    for (const QString &name : names) {
        if (!databaseShip(_battle, name)) {
            MEnvironment::current().log(tr("Unknown object dropped: '%1'. Skipped").arg(name));
            continue;
        }
        // Two events place a ship: the first adds it to the top group, the second gives it a
        // program starting at the drop point. Both carry the same time, so their order here
        // matters.
        _observer->registerEvent(std::make_unique<MEventGroupAdd>(name, top, _battle, now), false,
                                 false);
        _observer->registerEvent(
            std::make_unique<MEventProgram>(
                MProgramFactory::createAt(at.x(), at.y() - placed * southward, _battle), name, now),
            false, false);
        // Counts placed ships only, so a skipped name leaves no gap: if the second of three is
        // unknown, the third lies one step south of the first.
        ++placed;
    }
}

void MCentralEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (canDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MCentralEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (canDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MCentralEdit::dropEvent(QDropEvent *event)
{
    dropShips(droppedNames(event->mimeData()), event->position().toPoint());
    event->acceptProposedAction();
}

void MCentralEdit::slotBattleInfoChanged(const BattleInfo &info)
{
    // A changed chart outline makes the old transform useless, so the new chart is shown whole and
    // the former zoom is given up. setView has then placed the ships too, and the base class need
    // not run.
    if (_battle && _hasView && _battle->seaMap() &&
        _battle->seaMap()->geometry() != _view.chartRect()) {
        setView(_battle->seaMap()->geometry());
        return;
    }
    MCentral::slotBattleInfoChanged(info);
}

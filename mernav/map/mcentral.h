#pragma once

#include "mernav/model/battleobject.h"
#include "mernav/record/mtrackrecord.h"
#include "mernav/storage/mcharttransform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>

#include <map>
#include <set>
#include <utility>
#include <vector>

class Battle;
struct BattleInfo;
class MAIChasing;
class MCanvasChasingConnection;
class MCanvasShip;
class MCanvasTracks;
class MObserverCentral;
class QGraphicsItem;
class QMimeData;

// The map's scene: exactly the size of the view's window.
class MCanvas : public QGraphicsScene
{
    Q_OBJECT

public:
    MCanvas(int width, int height, QObject *parent = nullptr);
};

// The battle map: the chart picture of the visible rectangle as background, one item
// per placed ship and per chasing connection, and the grid. Everything is rebuilt on
// a view change; a clock tick only moves the ship items.
class MCentral : public QGraphicsView
{
    Q_OBJECT

public:
    // Ships this far from the origin in pixels or farther are hidden, not moved.
    static constexpr int HideDistance = 2000;

    MCentral(MObserverCentral *observer, QWidget *parent, const QString &name);
    ~MCentral() override;

    void setBattle(Battle *battle);
    Battle *battle() const { return _battle; }
    // Rebuilds the map for the rectangle (chart degrees), fitted by the chart.
    void setView(const QRectF &rect);
    void zoomIn();
    void zoomOut();
    void fullView();
    bool hasView() const { return _hasView; }
    const MChartTransform &view() const { return _view; }
    MCanvas *canvas() const { return _canvas; }
    const QImage &background() const { return _background; }
    MObserverCentral *observer() const { return _observer; }

    // Null for a group; throws MInternalException for a ship without item.
    MCanvasShip *itemFor(BattleObject *object) const;
    const std::map<BattleObject *, MCanvasShip *, BattleObjectOrder> &ships() const
    {
        return _ships;
    }
    // Null while the connection has no item.
    MCanvasChasingConnection *connectionItem(MAIChasing *ai) const;
    bool showsConnections() const { return _showConnections; }
    void deselectConnections();
    std::vector<MAIChasing *> selectedConnections() const;
    // The ships that are on the chart (the ships database is not).
    static std::vector<BattleObject *> placedShips(Battle *battle);
    // The top-most shown ship or chasing connection at a map pixel, or null.
    MCanvasShip *shipAt(const QPoint &pixel) const;
    MCanvasChasingConnection *connectionAt(const QPoint &pixel) const;
    // The tool tip where the pointer rests: the top-most ship's name and the map
    // rectangle of its item; over water (or without a canvas) an invalid rectangle.
    std::pair<QRect, QString> tipFor(const QPoint &pixel) const;
    // Lines of a mouse gesture: on the canvas while the gesture lasts, whatever views
    // are made meanwhile; their owner deletes them after removeOverlay.
    void addOverlay(QGraphicsItem *item);
    void removeOverlay(QGraphicsItem *item);
    // Every connection item follows its two ships' items.
    void updateConnections();

    // The ships' tracks, read from the objects' program logs while they are shown.
    const MTrackRecord &trackRecord() const { return _trackRecord; }
    bool showsTracks() const { return _showTracks; }
    // 0: the whole track.
    int trackMinutes() const { return _trackMinutes; }
    // Null while the tracks are hidden.
    MCanvasTracks *tracksItem() const { return _tracksItem; }

public slots:
    void setActiveObject(BattleObject *object);
    void setSelectedObjects(const BattleObjects &objects);
    void contentsMovedSlot(Qt::Orientation orientation, int position);
    virtual void slotBattleInfoChanged(const BattleInfo &info);
    void slotShowChasingConnections(bool show);
    void setShowTracks(bool show);
    void setTrackMinutes(int minutes);
    void slotChasingConnectionChanged(MAIChasing *ai, const bool *exists, const bool *changed);

signals:
    void visiblePart(Qt::Orientation orientation, int position, int size);

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;
    // Presses, moves and releases go to the mouse modes, never to the scene (which
    // would select and move items itself). A double click counts as a press, so a
    // quick second click is not lost.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The right button belongs to the mouse modes; the keyboard's menu key still works.
    void contextMenuEvent(QContextMenuEvent *event) override;
    // A resting pointer asks tipFor; the scene's own item tips are not used.
    bool viewportEvent(QEvent *event) override;

    // Brings every ship item to the time.
    void updateItems(const QDateTime &time);
    // The record follows the clock; shown tracks grow, or are laid out anew after a cut.
    void updateTracks();
    void rebuildTracks();
    void addBattleObject(BattleObject *object, const QDateTime &time);
    void clear();
    static void shadeBeyondChart(QImage &image, const MChartTransform &view);

    MObserverCentral *_observer;
    MCanvas *_canvas = nullptr;
    MChartTransform _view;
    bool _hasView = false;
    QImage _background;
    Battle *_battle = nullptr;
    std::map<BattleObject *, MCanvasShip *, BattleObjectOrder> _ships;
    MCanvasShip *_activeItem = nullptr;
    std::map<MAIChasing *, MCanvasChasingConnection *> _connections;
    bool _showConnections = false;
    std::set<QGraphicsItem *> _overlays;
    MTrackRecord _trackRecord;
    MCanvasTracks *_tracksItem = nullptr;
    bool _showTracks = false;
    int _trackMinutes = 0;

private:
    // Hands the event to the observer's mouse state for it.
    void dispatch(QMouseEvent *event);
};

// Edit mode: ships dropped from the ships database are placed where they fall, and an
// edited chart rebuilds the view.
class MCentralEdit : public MCentral
{
    Q_OBJECT

public:
    MCentralEdit(MObserverCentral *observer, QWidget *parent, const QString &name);

    // Every tab-separated name is a ship of the ships database.
    bool canDrop(const QMimeData *data) const;
    // Places the named ships at the pixel point, each next one 0.2 nm further south;
    // unknown names are logged and skipped.
    void dropShips(const QStringList &names, const QPoint &point);

public slots:
    void slotBattleInfoChanged(const BattleInfo &info) override;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

class MCentralGame : public MCentral
{
    Q_OBJECT

public:
    using MCentral::MCentral;
};

class MCentralPlay : public MCentral
{
    Q_OBJECT

public:
    using MCentral::MCentral;
};

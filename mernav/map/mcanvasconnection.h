#pragma once

#include <QCoreApplication>
#include <QGraphicsLineItem>
#include <QPainterPath>

class MAIChasing;
class MCanvasShip;
class MCentral;
class QMenu;

// A line between two ship items with an arrowhead at the "to" end, above every ship.
class MCanvasConnection : public QGraphicsLineItem
{
public:
    enum { Type = UserType + 2 };
    static constexpr double Depth = 4000.0;

    MCanvasConnection(MCanvasShip *from, MCanvasShip *to, QGraphicsScene *canvas);
    ~MCanvasConnection() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    MCanvasShip *from() const { return _from; }
    MCanvasShip *to() const { return _to; }
    // Takes the two ships' current centres.
    void updatePoints();
    // The item's selected mark; the scene's own selection is not used.
    bool isMarked() const { return _marked; }
    void setMarked(bool marked);

protected:
    void setColor(const QColor &color);

private:
    MCanvasShip *_from;
    MCanvasShip *_to;
    bool _marked = false;
};

// The connection of a chasing follower to its leader: black while the automatic
// control runs it, gray otherwise; its context menu switches that.
class MCanvasChasingConnection : public MCanvasConnection
{
    Q_DECLARE_TR_FUNCTIONS(MCanvasChasingConnection)

public:
    enum { Type = UserType + 3 };

    MCanvasChasingConnection(MAIChasing *ai, MCentral *central, MCanvasShip *from, MCanvasShip *to,
                             QGraphicsScene *canvas);
    ~MCanvasChasingConnection() override;

    int type() const override { return Type; }
    MAIChasing *ai() const { return _ai; }
    // Recolours from the connection's control mode.
    void updateColor();
    // The "Auto Control" popup, owned by the caller; choosing its item toggles.
    QMenu *createContextMenu(QWidget *parent);
    // This connection, or every selected one when this one is selected, switches
    // between automatic and manual control.
    void toggleAutoControl();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    MAIChasing *_ai;
    MCentral *_central;
};

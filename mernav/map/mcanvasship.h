#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QGraphicsEllipseItem>
#include <QPixmap>

class Battle;
class BattleObject;
class MObserverCentral;
class QGraphicsScene;

// One ship on the map: its picture turned to its heading inside a circle that holds it
// at any heading, with the green (active) or cyan (selected) corner marks.
class MCanvasShip : public QGraphicsEllipseItem
{
    Q_DECLARE_TR_FUNCTIONS(MCanvasShip)

public:
    enum { Type = UserType + 1 };
    static constexpr int MinLength = 7;
    static constexpr int MinWidth = 5;
    // The next ship item is the lowest again: a new view begins.
    static void resetDepth();

    // Throws MPtrException for a null ship or battle.
    MCanvasShip(MObserverCentral *observer, BattleObject *ship, Battle *battle,
                QGraphicsScene *canvas);
    ~MCanvasShip() override;

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    BattleObject *ship() const { return _ship; }
    const QPixmap &picture() const { return _picture; }
    int lengthPixels() const { return _lengthPixels; }
    int widthPixels() const { return _widthPixels; }
    int side() const { return _side; }
    double heading() const { return _heading; }
    void setHeading(double degrees);
    QDateTime time() const { return _time; }
    void setTime(const QDateTime &time) { _time = time; }
    bool isActive() const { return _active; }
    void setActive(bool active);
    // The item's selected mark; the scene's own selection is not used.
    bool isMarked() const { return _marked; }
    void setMarked(bool marked);

    // The four corner squares of a mark, centred on (x, y), inside a circle of radius r.
    static void drawMarks(QPainter *painter, double x, double y, double r);
    // The picture of the tiny ship: a silhouette pointing up in the side's colour.
    static QPixmap silhouette(int side);
    static QColor sideColor(int side);

private:
    void makePicture();

    BattleObject *_ship = nullptr;
    Battle *_battle = nullptr;
    MObserverCentral *_observer = nullptr;
    QPixmap _picture;
    QDateTime _time;
    int _lengthPixels = MinLength;
    int _widthPixels = MinWidth;
    int _side = -1;
    double _heading = 0.0;
    bool _active = false;
    bool _marked = false;
};

#pragma once

#include <QCoreApplication>
#include <QFont>
#include <QGraphicsPolygonItem>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

class MChartTransform;
class QGraphicsScene;
class QGraphicsSimpleTextItem;

// One axis of the coordinate grid: which step of the fixed table labels the visible
// span with at most ten intervals, and the ticks it gives.
class MScaleType
{
    Q_DECLARE_TR_FUNCTIONS(MScaleType)

public:
    static constexpr int StepCount = 12;
    // Arc-seconds, smallest first.
    static const int steps[StepCount];

    // Throws MInternalException when map1 < map0.
    MScaleType(double map0, double map1, int pixel0, int pixel1, int axis);

    int tickCount() const { return _tickCount; }
    int stepIndex() const { return _stepIndex; }
    int span() const { return _span; }
    int first() const { return _first; }
    int step() const { return _stepIndex < 0 ? 0 : steps[_stepIndex]; }
    // Both throw MRangeException for i outside 0 .. tickCount() - 1.
    QString tickLabel(int i) const;
    double tickPosition(int i) const;

    // The labels' font: 8 points of the default family.
    static QFont labelFont();

private:
    void checkIndex(int i) const;

    double _map0;
    double _map1;
    int _pixel0;
    int _pixel1;
    int _axis;
    int _stepIndex = -1;
    int _tickCount = -1;
    int _span = -1;
    int _first = 0;
};

// A text turned about its origin; -90 reads upwards.
class MRotatedText : public QGraphicsPolygonItem
{
public:
    enum { Type = UserType + 4 };

    MRotatedText(const QString &text, int angle, const QFont &font, QGraphicsScene *canvas);
    ~MRotatedText() override;

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QString text() const { return _text; }
    int angle() const { return _angle; }

private:
    QString _text;
    int _angle;
    QFont _font;
    QRectF _textRect;
};

// Lays the grid lines and edge labels of one view on the canvas; lives only while the
// view is made, the items stay with the canvas.
class MScales
{
public:
    static constexpr double GridZ = 2000.0;
    static constexpr double LabelZ = 2001.0;

    MScales(const MChartTransform &view, QGraphicsScene *canvas);
    ~MScales();
    MScales(const MScales &) = delete;
    MScales &operator=(const MScales &) = delete;

    void drawGrid();
    void drawLabels();

    const MScaleType &longitude() const { return *_longitude; }
    const MScaleType &latitude() const { return *_latitude; }

private:
    const MChartTransform &_view;
    QGraphicsScene *_canvas;
    std::unique_ptr<MScaleType> _longitude;
    std::unique_ptr<MScaleType> _latitude;
};

// The scroll bars' units: the bar spans the union of chart and view at the view's
// scale, the vertical one measured from the north.
namespace MScrollUnits {

struct Extent
{
    int position = 0;
    int size = 0;
};

// chart C, visible V (degrees), canvas size in pixels.
Extent visiblePart(const QRectF &chart, const QRectF &visible, const QSize &canvas,
                   Qt::Orientation orientation);
// The visible rectangle moved so that its edge sits at the scroll position.
QRectF moved(const QRectF &chart, const QRectF &visible, const QSize &canvas,
             Qt::Orientation orientation, int position);

} // namespace MScrollUnits

/*
 * Chooses the ticks of a coordinate grid, draws its lines and edge labels for one view, and
 * converts between that view and scroll bar units. Each axis is worked out in whole arc-seconds:
 * the constructor picks the step whose labels fit the pixels, and each tick index then yields a
 * text and a position in degrees. The drawing code turns those positions into pixels and adds
 * items to the scene; an axis without a fitting step gets neither lines nor labels. The scroll
 * functions use no ticks and undo each other up to integer truncation.
 */
#include "mernav/map/mscales.h"

#include "mernav/storage/mcharttransform.h"
#include "mernav/storage/mcoordinates.h"
#include "mernav/storage/mexception.h"

#include <QFontMetrics>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

const int MScaleType::steps[MScaleType::StepCount] = {10,  20,   30,   60,   120,  300,
                                                      600, 1200, 1800, 3600, 7200, 18000};

namespace {

enum Form { Seconds = 0, Minutes = 1, Degrees = 2 };

// Ticks are multiples of their step, so the parts a form leaves out are zero: a step of 60 or more
// never needs seconds, one of 3600 or more never needs minutes.
Form formOf(int step)
{
    if (step < 60)
        return Seconds;
    if (step < 3600)
        return Minutes;
    return Degrees;
}

struct LabelForms
{
    // Both arrays are indexed by Form, so its values must stay 0 to 2.
    QString forms[3];
    QString samples[3];
};

// Built once: the forms and their widest samples.
const LabelForms &labelForms()
{
    static const LabelForms forms = [] {
        LabelForms f;
        const QString degree(QChar(0xB0));
        f.forms[Seconds] = QStringLiteral("%1") + degree + QStringLiteral("%2'%3\"");
        f.forms[Minutes] = QStringLiteral("%1") + degree + QStringLiteral("%2'");
        f.forms[Degrees] = QStringLiteral("%1") + degree;
        f.samples[Seconds] = f.forms[Seconds].arg(180).arg(59).arg(59);
        f.samples[Minutes] = f.forms[Minutes].arg(180).arg(59);
        f.samples[Degrees] = f.forms[Degrees].arg(180);
        return f;
    }();
    return forms;
}

// The widest sample of each form in the label font, measured once.
int sampleWidth(Form form)
{
    static const auto widths = [] {
        const QFontMetrics metrics(MScaleType::labelFont());
        std::array<int, 3> w{};
        for (int i = 0; i < 3; ++i)
            w[i] = metrics.horizontalAdvance(labelForms().samples[i]);
        return w;
    }();
    return widths[form];
}

} // namespace

QFont MScaleType::labelFont()
{
    QFont font;
    font.setPointSize(8);
    return font;
}

MScaleType::MScaleType(double map0, double map1, int pixel0, int pixel1, int axis)
    : _map0(map0), _map1(map1), _pixel0(pixel0), _pixel1(pixel1), _axis(axis)
{
    if (map1 < map0)
        M_THROW(MInternalException,
                tr("Coordinate map0 (%1) should be lower then map1 (%2)").arg(map0).arg(map1));
    _span = toArcSeconds(map1 - map0);
    const int pixels = std::abs(pixel1 - pixel0);
    int best = -1;
    int bestScore = -1;
    // The steps ascend, so n never grows with i and the first step that passes is kept. A span of
    // 3600 rejects 300 (12 intervals) and takes 600 (6) if its labels fit.
    for (int i = 0; i < StepCount; ++i) {
        const int n = _span / steps[i];
        if (n < 1 || n > 10)
            continue;
        // A label may fill two thirds of an interval: 600 pixels over 6 intervals leave 100 each,
        // so the sample may be at most 66 wide. The test on n above also keeps this division from
        // a zero n.
        if (sampleWidth(formOf(steps[i])) > (pixels / n) * 0.6666666666666666)
            continue;
        if (n > bestScore) {
            bestScore = n;
            best = i;
        }
    }
    // Without a fitting step, as for a span under 10 arc-seconds, the step index and tick count
    // stay -1 and loops over the ticks do not run.
    if (bestScore < 0)
        return;
    _stepIndex = best;
    // n intervals have n + 1 ends. As the first tick may lie after map0, the last can pass map1:
    // start 5, span 100 and step 10 give ticks 10 to 110 for a view that ends at 105.
    _tickCount = bestScore + 1;
    const int step = steps[best];
    const int start = toArcSeconds(map0);
    // The remainder takes the sign of the start. With step 10, a start of 25 leaves 5 and gives
    // 30, while -25 leaves -5 and gives -20.
    const int rest = start % step;
    // The smallest multiple of the step not below the start, on both sides of zero.
    _first = rest == 0 ? start : (start > 0 ? start - rest + step : start - rest);
}

// Must run before the step table is read: with no step chosen the count is -1, so every index
// throws here instead of reading steps[-1].
void MScaleType::checkIndex(int i) const
{
    if (i < 0 || i >= _tickCount)
        M_THROW(MRangeException, 0, _tickCount - 1, i);
}

QString MScaleType::tickLabel(int i) const
{
    checkIndex(i);
    const int step = steps[_stepIndex];
    // The sign is dropped, so both sides of zero read alike: -5370 becomes 5370, which splits into
    // 1 degree, 29 minutes and 30 seconds.
    const int a = std::abs(step * i + _first);
    const int degrees = a / 3600;
    const int minutes = (a - degrees * 3600) / 60;
    const int seconds = (a - degrees * 3600) % 60;
    const Form form = formOf(step);
    const QString &pattern = labelForms().forms[form];
    switch (form) {
    case Seconds:
        return pattern.arg(degrees).arg(minutes).arg(seconds);
    case Minutes:
        return pattern.arg(degrees).arg(minutes);
    case Degrees:
        break;
    }
    return pattern.arg(degrees);
}

double MScaleType::tickPosition(int i) const
{
    checkIndex(i);
    return (steps[_stepIndex] * i + _first) / 3600.0;
}

// The polygon is the turned text rectangle, drawn without a pen, and serves as the item's bounds
// for placing and overlap tests. A given canvas takes ownership of the item; with a null one it
// stays with the caller.
MRotatedText::MRotatedText(const QString &text, int angle, const QFont &font,
                           QGraphicsScene *canvas)
    : _text(text), _angle(angle), _font(font)
{
    _textRect = QFontMetrics(font).boundingRect(text);
    QTransform turn;
    turn.rotate(angle);
    setPolygon(turn.map(QPolygonF(_textRect)));
    setPen(Qt::NoPen);
    if (canvas)
        canvas->addItem(this);
}

MRotatedText::~MRotatedText()
{
    hide();
}

void MRotatedText::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    // Must be the angle the polygon was turned by, or the text would leave the item's bounds.
    painter->rotate(_angle);
    painter->setFont(_font);
    painter->setPen(Qt::black);
    painter->drawText(QPointF(0, 0), _text);
    painter->restore();
}

// Keeps a reference to the view, which must outlive this object. The pixel ends are cut to whole
// numbers.
MScales::MScales(const MChartTransform &view, QGraphicsScene *canvas) : _view(view), _canvas(canvas)
{
    const QRectF v = view.visibleRect();
    const QRectF t = view.targetRect();
    _longitude = std::make_unique<MScaleType>(v.x(), v.x() + v.width(), int(t.x()),
                                              int(t.x() + t.width()), 0);
    _latitude = std::make_unique<MScaleType>(v.y(), v.y() + v.height(), int(t.y()),
                                             int(t.y() + t.height()), 1);
}

MScales::~MScales() = default;

void MScales::drawGrid()
{
    const QRectF v = _view.visibleRect();
    QPen pen(QColor(191, 191, 191), 1, Qt::SolidLine);
    // A cosmetic pen stays one pixel wide under any view transform.
    pen.setCosmetic(true);
    auto line = [&](QPoint a, QPoint b) {
        QGraphicsLineItem *item = _canvas->addLine(QLineF(a, b), pen);
        item->setZValue(GridZ);
        item->show();
    };
    for (int i = 0; i < _longitude->tickCount(); ++i) {
        const double x = _longitude->tickPosition(i);
        line(_view.toPixel(x, v.y()), _view.toPixel(x, v.y() + v.height()));
    }
    for (int i = 0; i < _latitude->tickCount(); ++i) {
        const double y = _latitude->tickPosition(i);
        line(_view.toPixel(v.x(), y), _view.toPixel(v.x() + v.width(), y));
    }
}

void MScales::drawLabels()
{
    const QRectF v = _view.visibleRect();
    const QSize size = _view.size();
    const QRectF canvasRect(0, 0, size.width() - 1, size.height() - 1);
    const QFont font = MScaleType::labelFont();
    // Pixel rows and columns as the canvas counts them: the last one is width - 1.
    auto inside = [&](const QRectF &r) {
        // A label's last pixel is its start plus its size minus 1: on a canvas 800 wide, one 40
        // wide at 760 ends at 799 and still fits.
        return r.left() >= canvasRect.left() && r.top() >= canvasRect.top() &&
               r.left() + r.width() - 1 <= canvasRect.right() &&
               r.top() + r.height() - 1 <= canvasRect.bottom();
    };
    QGraphicsSimpleTextItem *firstLongitude = nullptr;
    for (int i = 0; i < _longitude->tickCount(); ++i) {
        const QPoint p = _view.toPixel(_longitude->tickPosition(i), v.y());
        auto *label = _canvas->addSimpleText(_longitude->tickLabel(i), font);
        const QRectF r = label->boundingRect();
        const int width = int(std::ceil(r.width()));
        const int height = int(std::ceil(r.height()));
        label->setPos(p.x() - width / 2, p.y() - height - 1);
        label->setZValue(LabelZ);
        // Tested after setPos, since the scene rectangle depends on the position. A label that
        // would be cut off stays in the scene, hidden.
        label->setVisible(inside(label->sceneBoundingRect()));
        if (i == 0)
            firstLongitude = label;
    }
    for (int i = 0; i < _latitude->tickCount(); ++i) {
        const QPoint p = _view.toPixel(v.x(), _latitude->tickPosition(i));
        auto *label = new MRotatedText(_latitude->tickLabel(i), -90, font, _canvas);
        const QRectF r = label->boundingRect();
        // The turned text runs upwards from its origin, so half its height down centres it on the
        // tick, and its full width to the right keeps it inside the left edge.
        label->setPos(p.x() + int(std::ceil(r.width())), p.y() + int(std::ceil(r.height())) / 2);
        label->setZValue(LabelZ);
        const QRectF placed = label->sceneBoundingRect();
        const bool hitsFirst =
            firstLongitude && firstLongitude->sceneBoundingRect().intersects(placed);
        label->setVisible(inside(placed) && !hitsFirst);
    }
}

namespace MScrollUnits {

// The union also covers a view that reaches past the chart. Chart 0 to 10, view 2 to 4 and 800
// pixels give size 4000 and position 800. Vertically, chart 50 to 60, view 52 to 54 and 600 pixels
// give size 3000 and position 1800, counted down from 60.
Extent visiblePart(const QRectF &c, const QRectF &v, const QSize &canvas,
                   Qt::Orientation orientation)
{
    Extent part;
    if (orientation == Qt::Horizontal) {
        const double lo = std::min(c.x(), v.x());
        const double hi = std::max(c.x() + c.width(), v.x() + v.width());
        const double e = hi - lo;
        part.size = int(e * canvas.width() / v.width());
        part.position = int((v.x() - lo) * part.size / e);
    } else {
        const double lo = std::min(c.y(), v.y());
        const double hi = std::max(c.y() + c.height(), v.y() + v.height());
        const double e = hi - lo;
        part.size = int(e * canvas.height() / v.height());
        part.position = int((hi - (v.y() + v.height())) * part.size / e);
    }
    return part;
}

QRectF moved(const QRectF &c, const QRectF &v, const QSize &canvas, Qt::Orientation orientation,
             int position)
{
    QRectF r = v;
    const Extent part = visiblePart(c, v, canvas, orientation);
    // Guards the divisions by the size below; the view then stays where it is.
    if (part.size <= 0)
        return r;
    if (orientation == Qt::Horizontal) {
        const double lo = std::min(c.x(), v.x());
        const double hi = std::max(c.x() + c.width(), v.x() + v.width());
        r.moveLeft(lo + position * (hi - lo) / part.size);
    } else {
        const double lo = std::min(c.y(), v.y());
        const double hi = std::max(c.y() + c.height(), v.y() + v.height());
        // The rectangle's top is its lowest latitude, so the height comes off the northern edge:
        // 60 - 1800 * 10 / 3000 - 2 = 52.
        r.moveTop(hi - position * (hi - lo) / part.size - v.height());
    }
    return r;
}

} // namespace MScrollUnits

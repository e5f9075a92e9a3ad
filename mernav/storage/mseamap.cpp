#include "mernav/storage/mseamap.h"

#include "mernav/model/munits.h"
#include "mernav/storage/mcoordinates.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"

#include <QBrush>
#include <QDomNodeList>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

const QString xName = QStringLiteral("X");
const QString yName = QStringLiteral("Y");
const QString bottomLeftName = QStringLiteral("BottomLeft");
const QString topRightName = QStringLiteral("TopRight");
const QString geometryName = QStringLiteral("Geometry");

QString qualified(const QString &outer, const QString &inner)
{
    return outer + QLatin1String("::") + inner;
}

QDomElement point(QDomDocument &document, const QString &tag, double x, double y)
{
    QDomElement element = document.createElement(tag);
    element.setAttribute(xName, formatCoordinateExactly(x, MCoordinateKind::Longitude));
    element.setAttribute(yName, formatCoordinateExactly(y, MCoordinateKind::Latitude));
    return element;
}

// The shortest text the colour reader turns into the same colour: #rrggbb where eight
// bits hold it, #rrrrggggbbbb for finer components, #aarrggbb with transparency.
QString colorText(const QColor &color)
{
    const QColor rgb = color.toRgb();
    if (rgb.alpha() != 255)
        return rgb.name(QColor::HexArgb);
    const QRgba64 wide = rgb.rgba64();
    // The short form is tried by reading it back: a 16-bit red of 0x1234 shortens to 12, which
    // expands to 0x1212, so that colour falls through to the long form.
    if (QColor(rgb.name(QColor::HexRgb)).rgba64() == wide)
        return rgb.name(QColor::HexRgb);
    return QStringLiteral("#%1%2%3")
        .arg(wide.red(), 4, 16, QLatin1Char('0'))
        .arg(wide.green(), 4, 16, QLatin1Char('0'))
        .arg(wide.blue(), 4, 16, QLatin1Char('0'));
}

} // namespace

MMapItem::MMapItem(MSeaMap *seaMap, const QString &name) : _name(name), _seaMap(seaMap) {}

MMapItem::~MMapItem() = default;

QString MMapItem::name() const
{
    return _name;
}

void MMapItem::setName(const QString &name)
{
    _name = name;
}

// Fills the island from its element or throws, so a constructed island has a known type and at
// least one point. A missing Type means a polygon, but one that is present must match exactly,
// letter case included.
MMapIsland::MMapIsland(MSeaMap *seaMap, const QDomElement &element)
    : MMapItem(seaMap, element.attribute(QStringLiteral("Name")))
{
    const QString typeName = QStringLiteral("Type");
    const QString polygon = QStringLiteral("Polygon");
    const QString spline = QStringLiteral("Spline");
    const QString type = element.attribute(typeName, polygon);
    if (type == polygon)
        _type = Polygon;
    else if (type == spline)
        _type = Spline;
    else
        M_THROW(MConfigException,
                tr("Invalid island attribute %1: '%2'. Allowed values: '%3', '%4'")
                    .arg(typeName, type, polygon, spline));

    _color = MDomUtils::color(element.attribute(QStringLiteral("Color"), QStringLiteral("black")));

    // Points may sit at any depth: editors group them into contours of their own.
    const QDomNodeList points = element.elementsByTagName(QStringLiteral("Point"));
    for (int i = 0; i < points.count(); ++i) {
        const QDomElement point = points.item(i).toElement();
        if (!point.hasAttribute(xName) || !point.hasAttribute(yName))
            M_THROW(MConfigException, tr("%1 should have attributes %2 and %3. Error in element %4")
                                          .arg(QStringLiteral("Point"), xName, yName,
                                               MDomUtils::elementText(element)));
        _points.append(QPointF(parseCoordinate(point.attribute(xName), MCoordinateKind::Longitude),
                               parseCoordinate(point.attribute(yName), MCoordinateKind::Latitude)));
    }
    if (_points.isEmpty())
        M_THROW(MConfigException, tr("No points found for island %1").arg(name()));
}

MMapIsland::~MMapIsland() = default;

// Points are written as direct children, so contour elements around them are not kept; the
// constructor searches at any depth and gets the same list back.
QDomElement MMapIsland::toElement(QDomDocument &document) const
{
    QDomElement element = document.createElement(QStringLiteral("Island"));
    element.setAttribute(QStringLiteral("Type"),
                         _type == Spline ? QStringLiteral("Spline") : QStringLiteral("Polygon"));
    element.setAttribute(QStringLiteral("Color"), colorText(_color));
    element.setAttribute(QStringLiteral("Name"), name());
    for (const QPointF &p : _points)
        element.appendChild(point(document, QStringLiteral("Point"), p.x(), p.y()));
    return element;
}

void MMapIsland::draw(const MChartTransform &transform, QPainter &painter) const
{
    if (_type != Polygon)
        return;
    QPolygon polygon;
    polygon.reserve(_points.size());
    for (const QPointF &point : _points)
        polygon.append(transform.toPixel(point.x(), point.y()));
    // Pen and brush are restored afterwards so that the next item drawn with this painter starts
    // from the same state.
    painter.save();
    painter.setPen(QPen());
    painter.setBrush(QBrush(_color, Qt::SolidPattern));
    painter.drawPolygon(polygon, Qt::WindingFill);
    painter.restore();
}

MSeaMap::MSeaMap(const QString &fileName) : MXmlConfig(fileName)
{
    readContent(
        QStringLiteral("Map"), [this](const QDomElement &root) { read(root); },
        tr("Error loading file '%1'"));
}

MSeaMap::MSeaMap(const QRectF &geometry)
{
    setGeometry(geometry);
}

MSeaMap::~MSeaMap() = default;

// Children may come in any order, as building an island does not need the chart's rectangle. If
// Geometry is repeated, the last one wins.
void MSeaMap::read(const QDomElement &root)
{
    bool geometrySeen = false;
    for (QDomElement child = root.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == geometryName) {
            const auto [bottomLeft, topRight] = readCorners(child, fileName());
            setGeometry(QRectF(bottomLeft.x(), bottomLeft.y(), topRight.x() - bottomLeft.x(),
                               topRight.y() - bottomLeft.y()));
            // setGeometry() computes the corner from x + width, so the parsed corner must be
            // stored after that call or a rounded value could be written back.
            _topRight = topRight;
            geometrySeen = true;
        } else if (tag == QLatin1String("Island")) {
            _items.push_back(std::make_unique<MMapIsland>(this, child));
        } else {
            MDomUtils::unsupportedTag(tag, fileName());
        }
    }
    if (!geometrySeen)
        MDomUtils::noElement(geometryName);
}

QRectF MSeaMap::readGeometry(const QDomElement &element, const QString &fileName)
{
    const auto [bottomLeft, topRight] = readCorners(element, fileName);
    return QRectF(bottomLeft.x(), bottomLeft.y(), topRight.x() - bottomLeft.x(),
                  topRight.y() - bottomLeft.y());
}

// Collects the two corners in either order and checks them before returning; read() and
// readGeometry() both rely on it for a width and height that are not negative. A repeated corner
// replaces the earlier one.
std::pair<QPointF, QPointF> MSeaMap::readCorners(const QDomElement &element,
                                                 const QString &fileName)
{
    if (element.tagName() != geometryName)
        M_THROW(MConfigException,
                tr("Element '%1' expected, '%2' found").arg(geometryName, element.tagName()));

    bool bottomLeftSeen = false;
    bool topRightSeen = false;
    QPointF bottomLeft;
    QPointF topRight;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        const bool isBottomLeft = tag == bottomLeftName;
        if (!isBottomLeft && tag != topRightName) {
            MDomUtils::unsupportedTag(tag, fileName);
            continue;
        }
        if (!child.hasAttribute(xName) || !child.hasAttribute(yName))
            M_THROW(MConfigException,
                    tr("%1 element should have %2 and %3 attribute").arg(tag, xName, yName));
        const QPointF point(parseCoordinate(child.attribute(xName), MCoordinateKind::Longitude),
                            parseCoordinate(child.attribute(yName), MCoordinateKind::Latitude));
        if (isBottomLeft) {
            bottomLeft = point;
            bottomLeftSeen = true;
        } else {
            topRight = point;
            topRightSeen = true;
        }
    }
    // The flags are needed because an absent corner would otherwise pass as the point (0, 0),
    // which is a valid position.
    if (!bottomLeftSeen)
        MDomUtils::noElement(qualified(geometryName, bottomLeftName));
    if (!topRightSeen)
        MDomUtils::noElement(qualified(geometryName, topRightName));

    const QString invalid =
        tr("Invalid geometry coordinates: %1 (%2) should be lower than %3 (%4)");
    // The comparison is strict, so equal coordinates pass and the chart may have zero width or
    // height. A chart from 170 to -170 is refused: longitudes do not wrap around here.
    if (topRight.x() < bottomLeft.x())
        M_THROW(MConfigException,
                invalid.arg(qualified(bottomLeftName, xName),
                            formatCoordinate(bottomLeft.x(), MCoordinateKind::Longitude, true),
                            qualified(topRightName, xName),
                            formatCoordinate(topRight.x(), MCoordinateKind::Longitude, true)));
    if (topRight.y() < bottomLeft.y())
        M_THROW(MConfigException,
                invalid.arg(qualified(bottomLeftName, yName),
                            formatCoordinate(bottomLeft.y(), MCoordinateKind::Latitude, true),
                            qualified(topRightName, yName),
                            formatCoordinate(topRight.y(), MCoordinateKind::Latitude, true)));

    return {bottomLeft, topRight};
}

QDomDocument MSeaMap::toDocument() const
{
    QDomDocument document = MDomUtils::newDocument();
    QDomElement root = document.createElement(QStringLiteral("Map"));
    document.appendChild(root);
    QDomElement geometryElement = document.createElement(geometryName);
    root.appendChild(geometryElement);
    const QRectF rect = geometry();
    geometryElement.appendChild(point(document, bottomLeftName, rect.x(), rect.y()));
    geometryElement.appendChild(point(document, topRightName, _topRight.x(), _topRight.y()));
    for (const auto &item : _items)
        root.appendChild(item->toElement(document));
    return document;
}

void MSeaMap::setGeometry(const QRectF &rect)
{
    _transform = MChartTransform(rect, rect, QRectF(0.0, 0.0, 100.0, 100.0), QSize(100, 100));
    _topRight = QPointF(rect.x() + rect.width(), rect.y() + rect.height());
}

// Clips the request to the chart, repairs an empty overlap, enforces the minimum size, then
// matches the target's proportions. The target's width and height must be above zero, as both
// serve as divisors.
MChartTransform MSeaMap::makeView(const QRectF &requested, const QRectF &target,
                                  const QSize &size) const
{
    const QRectF chart = geometry();
    const double k = milesPerMinuteOfLongitude(chart.y());

    double x1 = std::max(requested.x(), chart.x());
    double y1 = std::max(requested.y(), chart.y());
    double x2 = std::min(requested.x() + requested.width(), chart.x() + chart.width());
    double y2 = std::min(requested.y() + requested.height(), chart.y() + chart.height());

    // The closest zoom: half a minute of latitude.
    const double h0 = 1.0 / 120.0;
    const double w0 = k * h0;
    // The edges cross when the request lies wholly beside the chart: with the chart ending at 40
    // and a request starting at 45, x1 is 45 and x2 is 40, so x1 moves to just below 40.
    if (x1 > x2)
        x1 = x2 - w0;
    if (y1 > y2)
        y1 = y2 - h0;
    // A view that is too narrow keeps its left edge, while one that is too low keeps its top edge.
    if (x2 - x1 < w0)
        x2 = x1 + w0;
    if (y2 - y1 < h0)
        y1 = y2 - h0;

    // Grow one side only, until the shape (longitude scaled by k) is the target's.
    double w = (x2 - x1) * k;
    double h = y2 - y1;
    // With k = 0.5, a request 4 degrees wide and 1 high has w = 2 and h = 1. For a 300 by 100
    // target, 300 * 1 / 100 = 3 exceeds 2, so w becomes 3 and h stays; the view is then 3 / 0.5 =
    // 6 degrees wide.
    if (target.width() * h / target.height() <= w)
        h = target.height() * w / target.width();
    else
        w = target.width() * h / target.height();

    // Dividing by k turns the width back into degrees. The lower left corner stays fixed, so
    // growth goes right or up and can pass the chart's edge, as no second clipping follows.
    return MChartTransform(chart, QRectF(x1, y1, w / k, h), target, size);
}

QImage MSeaMap::render(const MChartTransform &view) const
{
    QImage image(view.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the area outside the clip is not painted later, so
    // the whole image is filled first.
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF target = view.targetRect();
    // QRect takes its second corner as inclusive, hence the - 1: a target at x = 10 with width 100
    // covers pixels 10 to 109.
    painter.setClipRect(QRect(
        QPoint(int(target.x()), int(target.y())),
        QPoint(int(target.x() + target.width() - 1.0), int(target.y() + target.height() - 1.0))));
    for (const auto &item : _items)
        item->draw(view, painter);
    painter.end();
    return image;
}

double MSeaMap::distance(double x1, double y1, double x2, double y2) const
{
    const double dx = (x2 - x1) * 60.0 * milesPerMinuteOfLongitude(referenceLatitude());
    // A minute of latitude is taken to be as long as a minute of longitude at the equator.
    const double dy = (y2 - y1) * 60.0 * milesPerMinuteOfLongitude(0.0);
    return std::sqrt(dx * dx + dy * dy);
}

#pragma once

#include "mernav/storage/mcharttransform.h"
#include "mernav/storage/mxmlconfig.h"

#include <QColor>
#include <QCoreApplication>
#include <QDomElement>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class MSeaMap;
class QPainter;

// Something drawn on the chart. Items belong to their chart.
class MMapItem
{
public:
    MMapItem(MSeaMap *seaMap, const QString &name);
    virtual ~MMapItem();

    MMapItem(const MMapItem &) = delete;
    MMapItem &operator=(const MMapItem &) = delete;

    virtual QString name() const;
    virtual void draw(const MChartTransform &transform, QPainter &painter) const = 0;
    virtual void setName(const QString &name);
    // The item as the chart file holds it, so that reading it back gives it again.
    virtual QDomElement toElement(QDomDocument &document) const = 0;

    MSeaMap *seaMap() const { return _seaMap; }

private:
    QString _name;
    MSeaMap *_seaMap = nullptr;
};

// A filled polygon of land. Spline islands are kept as read but not drawn yet.
class MMapIsland : public MMapItem
{
    Q_DECLARE_TR_FUNCTIONS(MMapIsland)

public:
    enum Type { Polygon = 0, Spline = 1 };

    // Reads an "Island" element. Throws MConfigException.
    MMapIsland(MSeaMap *seaMap, const QDomElement &element);
    ~MMapIsland() override;

    void draw(const MChartTransform &transform, QPainter &painter) const override;
    // Type, colour, name and every point, the points in their order.
    QDomElement toElement(QDomDocument &document) const override;

    const QList<QPointF> &points() const { return _points; }
    Type type() const { return _type; }
    QColor color() const { return _color; }

private:
    QList<QPointF> _points;
    Type _type = Polygon;
    QColor _color;
};

// The chart of a scenario: a rectangle in degrees (x longitude, y latitude of the
// bottom-left corner) and the islands drawn on it, in file order.
class MSeaMap : public MXmlConfig
{
    Q_DECLARE_TR_FUNCTIONS(MSeaMap)

public:
    // Reads a chart file; throws MFileException naming it (or another MException).
    explicit MSeaMap(const QString &fileName);
    // A new chart held in memory, without islands and without a file name.
    explicit MSeaMap(const QRectF &geometry);
    ~MSeaMap() override;

    // The geometry and every item in order: reading the file gives this chart again.
    QDomDocument toDocument() const override;

    QRectF geometry() const { return _transform.chartRect(); }
    void setGeometry(const QRectF &rect);
    // Latitude of the bottom edge: where the longitude scale of the chart is taken.
    double referenceLatitude() const { return geometry().y(); }

    const std::vector<std::unique_ptr<MMapItem>> &items() const { return _items; }
    const MChartTransform &transform() const { return _transform; }

    // A view of `requested` for the pixel rectangle `target` of an area of `size`:
    // clipped to the chart, at least 1/120 degree across, then widened along one
    // axis to the target's proportions.
    MChartTransform makeView(const QRectF &requested, const QRectF &target,
                             const QSize &size) const;
    // The view's picture: white, with every item drawn in order inside the target.
    QImage render(const MChartTransform &view) const;

    // Nautical miles, with the chart taken as flat and longitude scaled at its bottom.
    double distance(double x1, double y1, double x2, double y2) const;

    // The rectangle of a "Geometry" element; fileName names the file when an unknown
    // child is skipped. Throws MConfigException.
    static QRectF readGeometry(const QDomElement &element, const QString &fileName);

private:
    void read(const QDomElement &root);
    // The corners of a "Geometry" element, checked as readGeometry checks them.
    static std::pair<QPointF, QPointF> readCorners(const QDomElement &element,
                                                   const QString &fileName);

    std::vector<std::unique_ptr<MMapItem>> _items;
    MChartTransform _transform;
    // The corner as read, so that it is written back as it was: bottom-left + width
    // may miss it by a rounding.
    QPointF _topRight;
};

#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>

// Chart degrees to window pixels and back for one view of the chart. Pixel y grows
// downward while latitude grows upward; longitude is stretched by the miles in a
// minute of longitude at the chart's bottom edge, so the picture keeps its shape.
class MChartTransform
{
public:
    MChartTransform() = default;
    // chartRect and visibleRect in degrees (x longitude, y latitude of the bottom-left
    // corner), targetRect in pixels, size of the whole pixel area.
    MChartTransform(const QRectF &chartRect, const QRectF &visibleRect, const QRectF &targetRect,
                    const QSize &size);

    // Truncated toward zero.
    QPoint toPixel(double x, double y) const;
    QPointF toChartPoint(double px, double py) const;
    // Vertical pixels for a distance in nautical miles, truncated, signed as miles.
    int pixelsForMiles(double miles) const;

    QRectF chartRect() const { return _chartRect; }
    QRectF visibleRect() const { return _visibleRect; }
    QRectF targetRect() const { return _targetRect; }
    QSize size() const { return _size; }
    const QTransform &toChart() const { return _toChart; }
    const QTransform &toPixels() const { return _toPixels; }

private:
    QRectF _chartRect;
    QRectF _visibleRect;
    QRectF _targetRect;
    QTransform _toChart;
    QTransform _toPixels;
    QSize _size;
};

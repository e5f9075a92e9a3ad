#include "mernav/storage/mcharttransform.h"

#include "mernav/model/munits.h"

#include <cmath>

MChartTransform::MChartTransform(const QRectF &chartRect, const QRectF &visibleRect,
                                 const QRectF &targetRect, const QSize &size)
    : _chartRect(chartRect), _visibleRect(visibleRect), _targetRect(targetRect), _size(size)
{
    // s: degrees of latitude per pixel; a pixel spans s / k degrees of longitude.
    const double s = visibleRect.height() / targetRect.height();
    const double k = milesPerMinuteOfLongitude(chartRect.y());
    const double height = size.height();

    // Both directions are written out: inverting a matrix built from a degenerate
    // rectangle would silently give the identity.
    _toChart = QTransform(s / k, 0.0, 0.0, -s, visibleRect.x() - targetRect.x() * s / k,
                          visibleRect.y() + (height - targetRect.y()) * s);
    _toPixels = QTransform(k / s, 0.0, 0.0, -1.0 / s, targetRect.x() - visibleRect.x() * k / s,
                           height - targetRect.y() + visibleRect.y() / s);
}

QPoint MChartTransform::toPixel(double x, double y) const
{
    const QPointF pixel = _toPixels.map(QPointF(x, y));
    return QPoint(int(pixel.x()), int(pixel.y()));
}

QPointF MChartTransform::toChartPoint(double px, double py) const
{
    return _toChart.map(QPointF(px, py));
}

int MChartTransform::pixelsForMiles(double miles) const
{
    // Miles are measured along the meridian, where a minute of latitude counts as a
    // minute of longitude at the equator.
    const double bottom = _chartRect.y();
    const double degrees = std::fabs(miles) / (60.0 * milesPerMinuteOfLongitude(0.0));
    const double from = _toPixels.map(QPointF(_chartRect.x(), bottom)).y();
    const double to = _toPixels.map(QPointF(_chartRect.x(), bottom + degrees)).y();
    const int pixels = int(std::fabs(from - to));
    return miles < 0.0 ? -pixels : pixels;
}

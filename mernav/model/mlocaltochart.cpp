#include "mernav/model/mlocaltochart.h"

#include "mernav/model/munits.h"

#include <cmath>

MLocalToChart::MLocalToChart(const QPointF &start, double course, double referenceLatitude)
    : _matrix(makeMatrix(start, course, referenceLatitude))
{}

QTransform MLocalToChart::makeMatrix(const QPointF &start, double course, double referenceLatitude)
{
    // Both axes use the equator's minute, so a minute of latitude counts ~1.0018 nm.
    const double toDegrees = 1.0 / (milesPerMinuteOfLongitude(0.0) * 60.0);
    const double theta = course - PI_APPROX * 0.5;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // Qt maps row vectors: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
    const QTransform scale = QTransform::fromScale(toDegrees, toDegrees);
    const QTransform rotation(c, -s, s, c, 0.0, 0.0);
    const QTransform stretch =
        QTransform::fromScale(1.0 / milesPerMinuteOfLongitude(referenceLatitude), 1.0);
    const QTransform shift = QTransform::fromTranslate(start.x(), start.y());
    return scale * rotation * stretch * shift;
}

#pragma once

#include <QPointF>
#include <QTransform>

// From the frame of a manoeuvre (nautical miles, first axis along the start heading,
// second axis to port) to chart degrees. One affine matrix: rotation, then the
// stretch of longitude at the reference latitude, then the shift to the start point.
class MLocalToChart
{
public:
    MLocalToChart() = default;
    // start: chart point where the manoeuvre began; course: start course (radians);
    // referenceLatitude: latitude of the chart's bottom-left corner (degrees).
    MLocalToChart(const QPointF &start, double course, double referenceLatitude);

    QPointF map(double xl, double yl) const { return _matrix.map(QPointF(xl, yl)); }
    const QTransform &matrix() const { return _matrix; }

    static QTransform makeMatrix(const QPointF &start, double course, double referenceLatitude);

private:
    QTransform _matrix;
};

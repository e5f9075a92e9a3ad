// The chart-to-pixel transform of a view: expected values are worked out by hand from
// the miles in a minute of longitude at the chart's bottom latitude.

#include "mernav/storage/mcharttransform.h"

#include "testutils.h"

#include <QtTest>

namespace {
// Miles in one minute of longitude (6378 km earth, pi as 3.1415926535).
constexpr double k0 = 1.001773755300726;   // at the equator
constexpr double k60 = 0.5008868776763299; // at 60 N

// Chart and view (10 E, 60 N) to (11 E, 60.5 N) over 200 x 100 pixels: 0.005 degree of
// latitude per pixel, 200 * k60 pixels per degree of longitude.
MChartTransform wide()
{
    const QRectF chart(10.0, 60.0, 1.0, 0.5);
    return MChartTransform(chart, chart, QRectF(0, 0, 200, 100), QSize(200, 100));
}

// The same chart in a target offset by (20, 10) inside a 140 x 70 area.
MChartTransform offset()
{
    const QRectF chart(10.0, 60.0, 1.0, 0.5);
    return MChartTransform(chart, chart, QRectF(20, 10, 100, 50), QSize(140, 70));
}
} // namespace

Q_DECLARE_METATYPE(MChartTransform)

class TestMChartTransform : public QObject
{
    Q_OBJECT

private slots:
    void accessors();
    void toPixel_data();
    void toPixel();
    void toChartPoint_data();
    void toChartPoint();
    void inverse_data();
    void inverse();
    void pixelsForMiles_data();
    void pixelsForMiles();
};

void TestMChartTransform::accessors()
{
    const MChartTransform t(QRectF(1, 2, 3, 4), QRectF(1.5, 2.5, 1, 2), QRectF(5, 6, 70, 80),
                            QSize(90, 100));
    QCOMPARE(t.chartRect(), QRectF(1, 2, 3, 4));
    QCOMPARE(t.visibleRect(), QRectF(1.5, 2.5, 1, 2));
    QCOMPARE(t.targetRect(), QRectF(5, 6, 70, 80));
    QCOMPARE(t.size(), QSize(90, 100));
}

void TestMChartTransform::toPixel_data()
{
    QTest::addColumn<MChartTransform>("transform");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QPoint>("pixel");

    // Points chosen half a pixel off the grid, so truncation decides.
    QTest::newRow("inside") << wide() << 10.0 + 40.5 / (200 * k60) << 60.2025 << QPoint(40, 59);
    QTest::newRow("north is up") << wide() << 10.0 + 40.5 / (200 * k60) << 60.4525 << QPoint(40, 9);
    QTest::newRow("east is right")
        << wide() << 10.0 + 180.5 / (200 * k60) << 60.2025 << QPoint(180, 59);
    QTest::newRow("truncated toward zero")
        << wide() << 10.0 - 0.5 / (200 * k60) << 60.0 - 0.5 * 0.005 << QPoint(0, 100);
    QTest::newRow("outside, negative")
        << wide() << 10.0 - 1.5 / (200 * k60) << 60.5 + 1.5 * 0.005 << QPoint(-1, -1);
    QTest::newRow("offset target")
        << offset() << 10.0 + 10.5 / (100 * k60) << 60.255 << QPoint(30, 34);
}

void TestMChartTransform::toPixel()
{
    QFETCH(MChartTransform, transform);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QPoint, pixel);
    QCOMPARE(transform.toPixel(x, y), pixel);
}

void TestMChartTransform::toChartPoint_data()
{
    QTest::addColumn<MChartTransform>("transform");
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<QPointF>("chart");

    QTest::newRow("bottom-left") << wide() << QPointF(0, 100) << QPointF(10.0, 60.0);
    QTest::newRow("top-right") << wide() << QPointF(200, 0)
                               << QPointF(10.0 + 200 * 0.005 / k60, 60.5);
    QTest::newRow("centre") << wide() << QPointF(100, 50) << QPointF(10.0 + 0.5 / k60, 60.25);
    // Zoomed into the chart: longitude keeps the scale of the chart's bottom edge, not
    // of the view's.
    const MChartTransform zoomed(QRectF(10.0, 60.0, 1.0, 0.5), QRectF(10.2, 60.2, 0.2, 0.1),
                                 QRectF(0, 0, 200, 100), QSize(200, 100));
    QTest::newRow("zoomed bottom-left") << zoomed << QPointF(0, 100) << QPointF(10.2, 60.2);
    QTest::newRow("zoomed centre")
        << zoomed << QPointF(100, 50) << QPointF(10.2 + 100 * 0.001 / k60, 60.25);
    QTest::newRow("offset bottom-left") << offset() << QPointF(20, 60) << QPointF(10.0, 60.0);
    QTest::newRow("offset top-right")
        << offset() << QPointF(120, 10) << QPointF(10.0 + 100 * 0.01 / k60, 60.5);
}

void TestMChartTransform::toChartPoint()
{
    QFETCH(MChartTransform, transform);
    QFETCH(QPointF, pixel);
    QFETCH(QPointF, chart);
    const QPointF got = transform.toChartPoint(pixel.x(), pixel.y());
    QFUZZY(got.x(), chart.x(), 1e-9);
    QFUZZY(got.y(), chart.y(), 1e-9);
}

void TestMChartTransform::inverse_data()
{
    QTest::addColumn<MChartTransform>("transform");
    QTest::addColumn<double>("degreesPerPixelX");
    QTest::addColumn<double>("degreesPerPixelY");

    QTest::newRow("wide") << wide() << 0.005 / k60 << 0.005;
    QTest::newRow("offset") << offset() << 0.01 / k60 << 0.01;
    const QRectF equator(-0.5, -0.25, 1.0, 0.5);
    QTest::newRow("equator, zoomed") << MChartTransform(equator, QRectF(-0.1, -0.05, 0.2, 0.1),
                                                        QRectF(0, 0, 400, 200), QSize(400, 200))
                                     << 0.1 / 200 / k0 << 0.1 / 200;
}

// A chart point comes back from its pixel within that pixel; a pixel centre comes back
// to the same pixel.
void TestMChartTransform::inverse()
{
    QFETCH(MChartTransform, transform);
    QFETCH(double, degreesPerPixelX);
    QFETCH(double, degreesPerPixelY);
    const QRectF visible = transform.visibleRect();
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const double x = visible.x() + visible.width() * i / 10.3;
            const double y = visible.y() + visible.height() * j / 10.3;
            const QPoint pixel = transform.toPixel(x, y);
            const QPointF back = transform.toChartPoint(pixel.x(), pixel.y());
            QVERIFY(std::fabs(back.x() - x) <= degreesPerPixelX);
            QVERIFY(std::fabs(back.y() - y) <= degreesPerPixelY);

            const QPointF centre = transform.toChartPoint(pixel.x() + 0.5, pixel.y() + 0.5);
            QCOMPARE(transform.toPixel(centre.x(), centre.y()), pixel);
        }
    }
}

void TestMChartTransform::pixelsForMiles_data()
{
    QTest::addColumn<MChartTransform>("transform");
    QTest::addColumn<double>("miles");
    QTest::addColumn<int>("pixels");

    // wide(): a mile is 1 / (60 * k0 * 0.005) = 3.327 pixels.
    QTest::newRow("one mile") << wide() << 1.0 << 3;
    QTest::newRow("ten miles") << wide() << 10.0 << 33;
    QTest::newRow("a hundred miles") << wide() << 100.0 << 332;
    QTest::newRow("negative") << wide() << -10.0 << -33;
    QTest::newRow("below a pixel") << wide() << 0.2 << 0;
    QTest::newRow("below a pixel, negative") << wide() << -0.2 << 0;
    QTest::newRow("zero") << wide() << 0.0 << 0;
    // offset(): 0.01 degree per pixel, 1.664 pixels a mile.
    QTest::newRow("offset, ten miles") << offset() << 10.0 << 16;
    QTest::newRow("offset, negative") << offset() << -100.0 << -166;
}

void TestMChartTransform::pixelsForMiles()
{
    QFETCH(MChartTransform, transform);
    QFETCH(double, miles);
    QFETCH(int, pixels);
    QCOMPARE(transform.pixelsForMiles(miles), pixels);
}

QTEST_GUILESS_MAIN(TestMChartTransform)
#include "tst_mcharttransform.moc"

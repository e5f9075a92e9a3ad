// The coordinate grid: step choice and labels, the labels on the map, the scroll
// units, and the scroll bars' rule of what moves the map when.

#include "mapfixture.h"

#include "mernav/map/mscales.h"
#include "mernav/map/mscrollbar.h"
#include "mernav/storage/mexception.h"

#include <QFontMetrics>
#include <QGraphicsSimpleTextItem>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

// Qt Test runs each private slot as a test, and a slot with the _data suffix supplies the rows for
// the slot it is named after. The tests share no fields: each builds its own scale, map or bar, so
// one can run alone.
class TestMScales : public QObject
{
    Q_OBJECT

private slots:
    void stepChoice_data();
    void stepChoice();
    void negativeLabelledAsPositive_data();
    void negativeLabelledAsPositive();
    void badInput();
    void labelsOnTheMap();
    void scrollUnits_data();
    void scrollUnits();
    void scrollBarEcho();
    void scrollBarArrowAndDrag_data();
    void scrollBarArrowAndDrag();

private:
    // Builds the expected text for steps of whole minutes: deg(129, 10) gives 129°10'. Rows whose
    // labels show seconds or degrees alone spell their text out instead.
    static QString deg(int d, int m) { return QStringLiteral("%1\u00B0%2'").arg(d).arg(m); }
};

void TestMScales::stepChoice_data()
{
    // The map columns are in degrees, but step and first are in arc seconds, hence 129 * 3600 for
    // 129 degrees. A ticks value of -1 marks a row where no step fits; its remaining expectations
    // are placeholders that stepChoice does not read.
    QTest::addColumn<double>("map0");
    QTest::addColumn<double>("map1");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<QString>("lastLabel");
    // 10" to 5' give too many intervals; 10' gives 6 and fits.
    QTest::newRow("1 degree over 800 px")
        << 129.0 << 130.0 << 800 << 600 << 7 << 129 * 3600 << deg(129, 0) << deg(130, 0);
    // Exactly ten steps from a boundary: both ends ticked.
    QTest::newRow("10 steps exactly") << 33.0 << 33.0 + 3000.0 / 3600 << 1000 << 300 << 11
                                      << 33 * 3600 << deg(33, 0) << deg(33, 50);
    // Off the boundary: the first tick is the next multiple, the last beyond map1.
    QTest::newRow("first above map0")
        << 129.01 << 130.01 << 800 << 600 << 7 << 129 * 3600 + 600 << deg(129, 10) << deg(130, 10);
    // 100 arc seconds at a step of 10 make ten intervals and eleven ticks. The last tick lies 100
    // seconds past 33 degrees, which carries over into 1'40" in the label.
    QTest::newRow("seconds form") << 33.0 << 33.0 + 100.0 / 3600 << 1000 << 10 << 11 << 33 * 3600
                                  << QStringLiteral("33\u00B00'0\"")
                                  << QStringLiteral("33\u00B01'40\"");
    // Ten degrees at a step of 3600 arc seconds, one degree, so the labels drop the minutes
    // altogether.
    QTest::newRow("degrees form") << 120.0 << 130.0 << 800 << 3600 << 11 << 120 * 3600
                                  << QStringLiteral("120\u00B0") << QStringLiteral("130\u00B0");
    // Plenty of pixels here; it is the span of 9 arc seconds that leaves the scale without a step.
    QTest::newRow("below 10 seconds")
        << 33.0 << 33.0 + 9.0 / 3600 << 800 << 0 << -1 << 0 << QString() << QString();
    // The same one-degree span as the first row, which gets a 10' step at 800 pixels. Only the
    // width differs, so this row isolates the limit set by label size.
    QTest::newRow("labels too wide")
        << 129.0 << 130.0 << 20 << 0 << -1 << 0 << QString() << QString();
}

void TestMScales::stepChoice()
{
    QFETCH(double, map0);
    QFETCH(double, map1);
    QFETCH(int, pixels);
    QFETCH(int, step);
    QFETCH(int, ticks);
    QFETCH(int, first);
    QFETCH(QString, firstLabel);
    QFETCH(QString, lastLabel);
    const MScaleType scale(map0, map1, 0, pixels, 0);
    QCOMPARE(scale.tickCount(), ticks);
    // Without a step there is no tick to label or place, so the step index is the last thing
    // checked for these rows.
    if (ticks < 0) {
        QCOMPARE(scale.stepIndex(), -1);
        return;
    }
    QCOMPARE(scale.step(), step);
    // For map0 = 129.01, which is 464436 arc seconds, the next multiple of 600 is 465000, that is
    // 129°10'.
    QCOMPARE(scale.first(), first);
    QCOMPARE(scale.tickLabel(0), firstLabel);
    QCOMPARE(scale.tickLabel(ticks - 1), lastLabel);
    // Positions come back in degrees, so the arc seconds are divided by 3600 before comparing.
    // Testing both ends also proves that the ticks are evenly spaced by step over the whole count.
    QFUZZY(scale.tickPosition(0), first / 3600.0, 1e-12);
    QFUZZY(scale.tickPosition(ticks - 1), (first + (ticks - 1) * step) / 3600.0, 1e-12);
    // first() is a whole number of arc seconds, so a tick may fall short of map0 by rounding, but
    // by no more than one second.
    QVERIFY(scale.tickPosition(0) >= map0 - 1.0 / 3600);
    // The last tick may pass map1, but by less than one step. From 129.01 to 130.01 it is at
    // 130°10', 564 arc seconds beyond the end with a step of 600.
    QVERIFY(scale.tickPosition(ticks - 1) < map1 + step / 3600.0);
}

void TestMScales::negativeLabelledAsPositive_data()
{
    QTest::addColumn<double>("map0");
    QTest::addColumn<double>("map1");
    QTest::newRow("west") << -1.5 << 0.0;
    QTest::newRow("east") << 1.5 << 3.0;
}

// -1.5 degrees with a 30' step reads as 1 degree 30 minutes, exactly as +1.5.
void TestMScales::negativeLabelledAsPositive()
{
    QFETCH(double, map0);
    QFETCH(double, map1);
    // Wide enough for 30' (3 intervals), too narrow for 20' (4).
    const int sample =
        QFontMetrics(MScaleType::labelFont()).horizontalAdvance(QStringLiteral("180\u00B059'"));
    // The width is a multiple of a measured label, not a fixed number of pixels, so the same step
    // is chosen whatever font the machine supplies.
    const MScaleType scale(map0, map1, 0, sample * 5, 0);
    // 1.5 degrees is 5400 arc seconds; at 1800 each that makes three intervals and four ticks.
    QCOMPARE(scale.step(), 1800);
    QCOMPARE(scale.tickCount(), 4);
    QFUZZY(scale.tickPosition(0), map0, 1e-12);
    QCOMPARE(scale.tickLabel(0), deg(1, 30));
    // Three steps of half a degree from the start: -1.5 reaches 0 and +1.5 reaches 3.
    QCOMPARE(scale.tickLabel(3), map0 < 0 ? deg(0, 0) : deg(3, 0));
}

void TestMScales::badInput()
{
    try {
        // A temporary is enough, because the order of the ends is checked during construction,
        // before any tick is asked for.
        MScaleType(2.0, 1.0, 0, 100, 1);
        QFAIL("an inverted axis was accepted");
    } catch (const MInternalException &e) {
        QVERIFY(e.message().contains(
            QStringLiteral("Coordinate map0 (2) should be lower then map1 (1)")));
    }
    const MScaleType scale(129.0, 130.0, 0, 800, 0);
    // The two indexes just outside the valid range, which runs from 0 to tickCount() - 1.
    for (int i : {-1, scale.tickCount()}) {
        QVERIFY_THROWS_EXCEPTION(MRangeException, scale.tickLabel(i));
        QVERIFY_THROWS_EXCEPTION(MRangeException, scale.tickPosition(i));
    }
}

// On the map: one grid line per tick of both axes, labels only where they fit inside
// the canvas, and no latitude label over the first longitude label.
void TestMScales::labelsOnTheMap()
{
    testutils::IsolatedEnvironment env;
    maptest::MapFixture f(maptest::Mode::Play, QRectF(129.0, 33.0, 1.0, 1.0), QSize(800, 800));
    f.place(QStringLiteral("Mikasa"), 2, 129.5, 33.5);
    f.open();
    const MChartTransform &view = f.central()->view();
    // A second pair of scales built from the map's own view supplies the expected counts and
    // texts, so they are not read from the items being tested.
    const MScales scales(view, nullptr);
    const int lonTicks = scales.longitude().tickCount();
    const int latTicks = scales.latitude().tickCount();
    QVERIFY(lonTicks > 1 && latTicks > 1);

    int lines = 0;
    QStringList lonShown;
    QList<MRotatedText *> latitude;
    QGraphicsSimpleTextItem *firstLon = nullptr;
    const QRectF canvas(0, 0, 800, 800);
    for (QGraphicsItem *item : f.central()->canvas()->items(Qt::AscendingOrder)) {
        if (item->type() == QGraphicsLineItem::Type) {
            QCOMPARE(item->zValue(), 2000.0);
            QCOMPARE(static_cast<QGraphicsLineItem *>(item)->pen().color(), QColor(191, 191, 191));
            ++lines;
        } else if (auto *text = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item)) {
            QCOMPARE(item->zValue(), 2001.0);
            // The first longitude label is remembered before its visibility is tested, because the
            // overlap check further down needs its rectangle even if it is hidden.
            if (text->text() == scales.longitude().tickLabel(0))
                firstLon = text;
            if (text->isVisible()) {
                lonShown << text->text();
                QVERIFY(canvas.contains(item->sceneBoundingRect()));
                // Its bottom row two pixels above the lower edge of the chart.
                const QPoint anchor = view.toPixel(0, view.visibleRect().y());
                // The rectangle's bottom edge lies one past its last pixel row. With the chart's
                // edge at 800, a bottom of 799 means the last row is 798, two above the edge.
                QCOMPARE(int(item->sceneBoundingRect().bottom()) - 1, anchor.y() - 2);
            }
        } else if (auto *rotated = qgraphicsitem_cast<MRotatedText *>(item)) {
            QCOMPARE(rotated->angle(), -90);
            latitude << rotated;
        }
    }
    // A tick keeps its line even when its label is hidden, so the count is taken over all ticks.
    QCOMPARE(lines, lonTicks + latTicks);
    QVERIFY(!lonShown.isEmpty());
    QCOMPARE(latitude.size(), latTicks);
    // The loop below dereferences this pointer, so the test has to stop here if no item carried
    // the text.
    QVERIFY(firstLon);
    for (MRotatedText *label : latitude) {
        const QRectF r = label->sceneBoundingRect();
        if (!label->isVisible())
            continue;
        // Hidden labels were skipped above; the canvas and overlap rules bind only those that are
        // drawn.
        QVERIFY(canvas.contains(r));
        QVERIFY(!r.intersects(firstLon->sceneBoundingRect()));
        // Taller than wide: it reads upwards.
        QVERIFY(r.height() > r.width());
    }
}

void TestMScales::scrollUnits_data()
{
    QTest::addColumn<QRectF>("chart");
    QTest::addColumn<QRectF>("visible");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<int>("hPosition");
    QTest::addColumn<int>("hSize");
    QTest::addColumn<int>("vPosition");
    QTest::addColumn<int>("vSize");
    // E = 2 by 1 degrees, the view half of each: the bar is twice the window.
    QTest::newRow("inside") << QRectF(0, 0, 2, 1) << QRectF(0.5, 0.25, 1, 0.5) << QSize(800, 400)
                            << 400 << 1600 << 200 << 800;
    // A view wider than the chart: the union is the view, nothing to scroll.
    QTest::newRow("view beyond chart")
        << QRectF(0, 0, 2, 1) << QRectF(-1, 0, 4, 1) << QSize(800, 400) << 0 << 800 << 0 << 400;
    // North-west corner: vertical measured from the north.
    QTest::newRow("north-west") << QRectF(10, 40, 4, 2) << QRectF(10, 41.5, 1, 0.5)
                                << QSize(600, 300) << 0 << 2400 << 0 << 1200;
    // Horizontally the view starts 3 degrees in and is 1 degree wide on 600 pixels: 3 * 600 =
    // 1800. Vertically its top, 40.5, is 1.5 degrees below the chart's top of 42, and 1.5 / 0.5 *
    // 300 = 900. Both are the far end of the range, as 1800 + 600 = 2400.
    QTest::newRow("south-east") << QRectF(10, 40, 4, 2) << QRectF(13, 40, 1, 0.5) << QSize(600, 300)
                                << 1800 << 2400 << 900 << 1200;
}

void TestMScales::scrollUnits()
{
    QFETCH(QRectF, chart);
    QFETCH(QRectF, visible);
    QFETCH(QSize, canvas);
    QFETCH(int, hPosition);
    QFETCH(int, hSize);
    QFETCH(int, vPosition);
    QFETCH(int, vSize);
    const auto h = MScrollUnits::visiblePart(chart, visible, canvas, Qt::Horizontal);
    const auto v = MScrollUnits::visiblePart(chart, visible, canvas, Qt::Vertical);
    QCOMPARE(h.position, hPosition);
    QCOMPARE(h.size, hSize);
    QCOMPARE(v.position, vPosition);
    QCOMPARE(v.size, vSize);
    // The inverse gives the rectangle back, its size unchanged.
    const QRectF backH = MScrollUnits::moved(chart, visible, canvas, Qt::Horizontal, h.position);
    const QRectF backV = MScrollUnits::moved(chart, visible, canvas, Qt::Vertical, v.position);
    QFUZZY(backH.x(), visible.x(), 1e-9);
    QFUZZY(backV.y(), visible.y(), 1e-9);
    // Scrolling must not zoom, so the size is compared exactly, while the positions went through
    // whole pixels and get a tolerance.
    QCOMPARE(backH.size(), visible.size());
    QCOMPARE(backV.size(), visible.size());
}

// What the view sets never comes back as a move, and a part for the other
// orientation is ignored.
void TestMScales::scrollBarEcho()
{
    MScrollBar bar(nullptr, QStringLiteral("_hScrollBar"));
    bar.resize(400, bar.height());
    QSignalSpy moved(&bar, &MScrollBar::contentsMoved);
    bar.setVisiblePartSlot(Qt::Horizontal, 300, 1600);
    // A bar 400 pixels long showing 1600 units has a page of 400, so the largest value is 1600 -
    // 400 = 1200.
    QCOMPARE(bar.value(), 300);
    QCOMPARE(bar.pageStep(), 400);
    QCOMPARE(bar.maximum(), 1200);
    bar.setVisiblePartSlot(Qt::Vertical, 100, 800);
    QCOMPARE(bar.value(), 300);
    // Both calls above are covered: the one that changed the value and the one that was ignored.
    QCOMPARE(moved.count(), 0);
}

void TestMScales::scrollBarArrowAndDrag_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::newRow("horizontal") << Qt::Horizontal;
    QTest::newRow("vertical") << Qt::Vertical;
}

// An arrow click moves at once; a slider drag moves only on release, once.
void TestMScales::scrollBarArrowAndDrag()
{
    QFETCH(Qt::Orientation, orientation);
    QWidget window;
    auto *bar = new MScrollBar(&window, QStringLiteral("bar"));
    // The orientation is switched through the property, not through setOrientation(), so the check
    // below also proves that the property takes effect.
    if (orientation == Qt::Vertical)
        bar->setProperty("orient", QStringLiteral("Vertical"));
    QCOMPARE(bar->orientation(), orientation);
    if (orientation == Qt::Horizontal)
        bar->setGeometry(0, 0, 400, bar->height());
    else
        bar->setGeometry(0, 0, bar->width(), 400);
    window.resize(420, 420);
    window.show();
    bar->setVisiblePartSlot(orientation, 0, 4000);
    // The spy starts only after the range is set, so its count holds nothing but the results of
    // the mouse events.
    QSignalSpy moved(bar, &MScrollBar::contentsMoved);

    // QScrollBar keeps its own initStyleOption() protected, so the option is filled in by hand. It
    // must describe the bar as it is now, or the style would return rectangles for another layout.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = orientation;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    const QRect addLine = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                       QStyle::SC_ScrollBarAddLine, bar);
    // A style that draws no arrow button would give an empty rectangle, and the click would then
    // land on some other part of the bar.
    QVERIFY(addLine.isValid());
    QTest::mouseClick(bar, Qt::LeftButton, {}, addLine.center());
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).value<Qt::Orientation>(), orientation);
    QCOMPARE(moved.at(0).at(1).toInt(), bar->value());
    QVERIFY(bar->value() > 0);

    // The arrow click moved the slider, so the option is refreshed before asking where the slider
    // is; the press has to hit it to begin a drag.
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarSlider, bar);
    const QPoint start = slider.center();
    const QPoint end = start + (orientation == Qt::Horizontal ? QPoint(60, 0) : QPoint(0, 60));
    const int before = bar->value();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    QTest::mouseMove(bar, start + (end - start) / 2);
    QTest::mouseMove(bar, end);
    // During the drag the bar's value already follows the mouse, yet the count stays at the one
    // signal from the arrow click.
    QVERIFY(bar->value() > before);
    QCOMPARE(moved.count(), 1);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, end);
    QCOMPARE(moved.count(), 2);
    // The single signal sent on release carries the value where the drag ended.
    QCOMPARE(moved.at(1).at(1).toInt(), bar->value());
}

// Widgets and fonts need a full QApplication, which this macro creates. The moc file is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMScales)
#include "tst_mscales.moc"

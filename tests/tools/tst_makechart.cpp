// The chart maker, run as a user runs it, on a small piece of real coast.

#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

#include "testutils.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

// Starts tools/make-chart as a separate process and judges it by its exit code, its error text and
// the file it leaves behind. One slot asks for a valid box, loads the result with MSeaMap, checks
// the outline points and then counts pixels in a rendered picture. The other slot passes a box
// that cannot exist and expects no file. The check for GMT runs before both, and a skip there
// skips the whole class.
class TestMakeChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void makesAClosedChartThatLoadsAndDraws();
    void refusesABadBox();
};

void TestMakeChart::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gmt")).isEmpty() ||
        !QFile::exists(QStringLiteral("/usr/share/gmt/coast/binned_GSHHS_h.nc")))
        QSKIP("GMT with its high-resolution GSHHG shorelines is not installed (Debian packages "
              "gmt and gmt-gshhg-high)");
}

void TestMakeChart::makesAClosedChartThatLoadsAndDraws()
{
    testutils::IsolatedEnvironment env;
    // Tsushima's southern island and the sea east of it: land that runs off the box's
    // west edge and islands wholly inside.
    const QString out = env.path(QStringLiteral("tsushima.xml"));
    QProcess process;
    process.start(QStringLiteral(MERNAV_SOURCE_DIR "/tools/make-chart"),
                  {QStringLiteral("--box"), QStringLiteral("129.2/129.6/34.0/34.4"),
                   QStringLiteral("--resolution"), QStringLiteral("high"), QStringLiteral("--cell"),
                   QStringLiteral("30"), QStringLiteral("--points"), QStringLiteral("400"),
                   QStringLiteral("--color"), QStringLiteral("#a08050"), QStringLiteral("--out"),
                   out});
    // The wait also fails when the script could not be started, so the exit code below comes from
    // a process that has ended.
    QVERIFY(process.waitForFinished(120000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

    const QByteArray text = testutils::readFile(out);
    QVERIFY(text.startsWith("<?xml version='1.0' encoding='UTF-8'?>\n"));
    QVERIFY(text.contains("(LGPL)"));

    const MSeaMap chart(out);
    QCOMPARE(chart.geometry().x(), 129.2);
    QCOMPARE(chart.geometry().y(), 34.0);
    QVERIFY(std::abs(chart.geometry().right() - 129.6) < 1e-9);
    QVERIFY(std::abs(chart.geometry().bottom() - 34.4) < 1e-9);
    QVERIFY(!chart.items().empty());
    int points = 0;
    // One point on the west edge, in whichever island, is enough; an outline merely cut short of
    // the edge would leave this false.
    bool onEdge = false;
    for (const auto &item : chart.items()) {
        const auto *island = dynamic_cast<const MMapIsland *>(item.get());
        QVERIFY(island);
        QCOMPARE(island->color(), QColor(0xa0, 0x80, 0x50));
        QVERIFY(island->points().size() >= 3);
        points += int(island->points().size());
        for (const QPointF &p : island->points()) {
            QVERIFY(p.x() >= 129.2 - 1e-9 && p.x() <= 129.6 + 1e-9);
            QVERIFY(p.y() >= 34.0 - 1e-9 && p.y() <= 34.4 + 1e-9);
            onEdge = onEdge || std::abs(p.x() - 129.2) < 1e-9;
        }
    }
    // The limit given with --points holds for the whole chart, so the sum over the islands is
    // compared and not each outline.
    QVERIFY(points <= 400);
    QVERIFY2(onEdge, "the island that runs off the west edge is not closed along it");

    // Drawn: land (the island's colour) on the west side, open sea in the east.
    const MChartTransform view =
        chart.makeView(chart.geometry(), QRectF(0, 0, 200, 200), QSize(200, 200));
    const QImage picture = chart.render(view);
    int land = 0;
    // Each exact match adds 1, so pixels blended with another colour do not count. More than 100
    // of the 40000 pixels must be land.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            land += picture.pixelColor(x, y) == QColor(0xa0, 0x80, 0x50);
    QVERIFY(land > 100);
    // 129.58 lies 0.38 of the box's 0.4 degrees from its west edge, 95 percent of the way east,
    // and 34.2 is midway between south and north.
    const QPoint sea = view.toPixel(129.58, 34.2);
    QCOMPARE(picture.pixelColor(sea), QColor(Qt::white));
}

void TestMakeChart::refusesABadBox()
{
    testutils::IsolatedEnvironment env;
    const QString out = env.path(QStringLiteral("bad.xml"));
    QProcess process;
    // West 130 is greater than east 129, while 34 and 35 are in order, so the first pair alone
    // makes the box invalid.
    process.start(
        QStringLiteral(MERNAV_SOURCE_DIR "/tools/make-chart"),
        {QStringLiteral("--box"), QStringLiteral("130/129/34/35"), QStringLiteral("--out"), out});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("is not a box"));
    QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(TestMakeChart)
#include "tst_makechart.moc"

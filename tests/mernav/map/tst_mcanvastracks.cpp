// The ships' tracks on the map: off until asked for, laid out from the record and grown
// on every clock step, cut when the clock goes back, limited to the last minutes, and
// laid out again for a new view.

#include "mapfixture.h"

#include "mernav/map/mcanvasship.h"
#include "mernav/map/mcanvastracks.h"

#include <QTest>

using namespace maptest;

namespace {
const QRectF chart(130.0, 33.0, 0.4, 0.3);

QDateTime minute(double m)
{
    return begin().addMSecs(qint64(m * 60000.0));
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The nearest point of a line to p.
double nearest(const QPolygonF &line, const QPointF &p)
{
    double best = 1e9;
    for (const QPointF &q : line)
        best = std::min(best, distance(p, q));
    return best;
}

// Whether the picture holds any drawn pixel within `r` of p.
bool drawnNear(const QImage &picture, const QPoint &p, int r = 1)
{
    for (int y = p.y() - r; y <= p.y() + r; ++y)
        for (int x = p.x() - r; x <= p.x() + r; ++x)
            if (picture.rect().contains(x, y) && qAlpha(picture.pixel(x, y)) > 0)
                return true;
    return false;
}
} // namespace

class TestMCanvasTracks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void offUntilShownThenGrow();
    void cutWhenTheClockGoesBack();
    void lengthAndNewView();

private:
    void tickTo(double m)
    {
        while (fixture->battle->currentTime() < minute(m))
            fixture->battle->tick();
        QCOMPARE(fixture->battle->currentTime(), minute(m));
    }
    QPointF pixelAt(MShip *ship, double m) const
    {
        const MKinematicData s = ship->state(minute(m));
        return fixture->central()->view().toPixels().map(QPointF(s.x, s.y));
    }
    MCentral *map() const { return fixture->central(); }

    std::unique_ptr<testutils::IsolatedEnvironment> env;
    std::unique_ptr<MapFixture> fixture;
    MShip *russian = nullptr;
    MShip *japanese = nullptr;
};

void TestMCanvasTracks::init()
{
    env = std::make_unique<testutils::IsolatedEnvironment>();
    fixture = std::make_unique<MapFixture>(Mode::Play, chart);
    russian = fixture->place(QStringLiteral("Suvorov"), 1, 130.1, 33.1, 90.0, 12.0);
    japanese = fixture->place(QStringLiteral("Mikasa"), 2, 130.1, 33.2, 0.0, 12.0);
    fixture->battle->slotSetSpeed(Speed60x);
    fixture->open();
}

void TestMCanvasTracks::cleanup()
{
    fixture.reset();
    env.reset();
}

void TestMCanvasTracks::offUntilShownThenGrow()
{
    QVERIFY(!map()->showsTracks());
    QVERIFY(!map()->tracksItem());
    tickTo(5);
    // The Russian turns to the north; the record keeps the leg before the turn.
    russian->setProgram(
        MProgramFactory::createTurnAccelerate(fixture->battle.get(), degreesToRadians(-90.0), 12.0),
        fixture->battle->currentTime());
    fixture->battle->invalidateStates();
    const QPointF turned = pixelAt(russian, 5);
    tickTo(7);
    QVERIFY(!map()->tracksItem()); // recorded all along, not drawn

    map()->setShowTracks(true);
    MCanvasTracks *tracks = map()->tracksItem();
    QVERIFY(tracks);
    QCOMPARE(tracks->type(), int(MCanvasTracks::Type));
    for (const auto &[ship, item] : map()->ships())
        QVERIFY(tracks->zValue() < item->zValue());
    QCOMPARE(map()->trackRecord().tracks().size(), std::size_t(2));
    const QPolygonF before = tracks->line(0);
    QVERIFY(before.size() > 2);
    const QPointF start = map()->view().toPixels().map(QPointF(130.1, 33.1));
    QVERIFY(distance(before.first(), start) < 1e-6);
    QVERIFY(nearest(before, turned) < 1.0);
    QVERIFY(distance(before.last(), pixelAt(russian, 7)) < MCanvasTracks::MinStep + 0.01);
    // Drawn in the side's colour: red for the first side, black for the second.
    const QRgb red =
        qUnpremultiply(tracks->picture().pixel(((before.first() + turned) / 2).toPoint()));
    QVERIFY2(qAlpha(red) > 0 && qRed(red) > 200 && qGreen(red) < 60 && qBlue(red) < 60,
             qPrintable(QString::number(red, 16)));
    const QPolygonF other = tracks->line(1);
    const QRgb black =
        qUnpremultiply(tracks->picture().pixel(((other.first() + other.last()) / 2).toPoint()));
    QVERIFY2(qAlpha(black) > 0 && qRed(black) < 60 && qGreen(black) < 60 && qBlue(black) < 60,
             qPrintable(QString::number(black, 16)));

    // Each step adds its piece and keeps what was there.
    QVERIFY(!drawnNear(tracks->picture(), pixelAt(russian, 10).toPoint()));
    tickTo(10);
    QCOMPARE(map()->tracksItem(), tracks);
    const QPolygonF after = tracks->line(0);
    QVERIFY(after.size() > before.size());
    QCOMPARE(after.mid(0, before.size()), before);
    QVERIFY(distance(after.last(), pixelAt(russian, 10)) < MCanvasTracks::MinStep + 0.01);
    QVERIFY(drawnNear(tracks->picture(), pixelAt(russian, 9).toPoint()));

    map()->setShowTracks(false);
    QVERIFY(!map()->tracksItem());
}

void TestMCanvasTracks::cutWhenTheClockGoesBack()
{
    map()->setShowTracks(true);
    tickTo(10);
    const QPoint at10 = pixelAt(japanese, 10).toPoint();
    QVERIFY(drawnNear(map()->tracksItem()->picture(), at10));
    // The observers hear of an earlier time, as after a jump of the film back.
    fixture->battle->setCurrentTime(minute(6));
    MCanvasTracks *tracks = map()->tracksItem();
    QVERIFY(tracks);
    QVERIFY(distance(tracks->line(1).last(), pixelAt(japanese, 6)) < MCanvasTracks::MinStep + 0.01);
    QVERIFY(nearest(tracks->line(1), pixelAt(japanese, 8)) > 5.0);
    QVERIFY(!drawnNear(tracks->picture(), at10));
    QVERIFY(drawnNear(tracks->picture(), pixelAt(japanese, 5).toPoint()));
    // And on from there.
    tickTo(8);
    QVERIFY(nearest(map()->tracksItem()->line(1), pixelAt(japanese, 8)) < 1.01);
    QVERIFY(!drawnNear(map()->tracksItem()->picture(), at10));
}

void TestMCanvasTracks::lengthAndNewView()
{
    map()->setShowTracks(true);
    tickTo(20);
    const QPointF at12 = pixelAt(japanese, 12);
    map()->setTrackMinutes(8);
    QCOMPARE(map()->tracksItem()->minutes(), 8);
    QPolygonF line = map()->tracksItem()->line(1);
    QVERIFY2(distance(line.first(), at12) < 1.0,
             qPrintable(QStringLiteral("%1 %2 / %3 %4 (%5 points, now %6)")
                            .arg(line.first().x())
                            .arg(line.first().y())
                            .arg(at12.x())
                            .arg(at12.y())
                            .arg(line.size())
                            .arg(pixelAt(japanese, 20).y())));
    QVERIFY(!drawnNear(map()->tracksItem()->picture(), pixelAt(japanese, 10).toPoint()));
    // Older parts go a tenth of the length at a time, not on every step.
    tickTo(20.5);
    QVERIFY(distance(map()->tracksItem()->line(1).first(), at12) < 1.0);
    tickTo(21);
    // Cut at a point of the line: within one sample step (10 s, about a pixel) of 13 min.
    QVERIFY(distance(map()->tracksItem()->line(1).first(), pixelAt(japanese, 13)) < 2.0);
    QVERIFY(distance(map()->tracksItem()->line(1).first(), pixelAt(japanese, 12.5)) > 2.0);

    // A new view lays the tracks out for it.
    map()->setTrackMinutes(0);
    map()->zoomIn();
    QVERIFY(map()->tracksItem());
    line = map()->tracksItem()->line(1);
    QVERIFY(distance(line.first(), map()->view().toPixels().map(QPointF(130.1, 33.2))) < 1.0);
    QVERIFY(distance(line.last(), pixelAt(japanese, 21)) < MCanvasTracks::MinStep + 0.01);
}

QTEST_MAIN(TestMCanvasTracks)
#include "tst_mcanvastracks.moc"

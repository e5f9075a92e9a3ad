// The map's tool tip: the name of the top-most ship where the pointer rests, none
// over water.

#include "mapfixture.h"

#include "mernav/map/mcanvasship.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace maptest;

namespace {
// A chart small enough that a 120 m ship is some twenty pixels long on an 800 pixel map.
const QRectF chart(130.0, 33.0, 0.05, 0.0375);
const double degreesPerPixel = 0.05 / 800;

enum Where { Overlap, LowerOnly, Water };
} // namespace

Q_DECLARE_METATYPE(Where)

class TestMCentral : public QObject
{
    Q_OBJECT

private slots:
    void init() { env = std::make_unique<testutils::IsolatedEnvironment>(); }
    void cleanup()
    {
        QToolTip::hideText();
        env.reset();
    }

    void tipFor_data();
    void tipFor();
    void noCanvasNoTip();

private:
    std::unique_ptr<testutils::IsolatedEnvironment> env;
};

void TestMCentral::tipFor_data()
{
    QTest::addColumn<Where>("where");
    QTest::addColumn<bool>("raiseLower"); // the other ship brought to the top first
    QTest::addColumn<QString>("name");    // empty: no tip

    QTest::newRow("two ships overlap: the top-most") << Overlap << false << "Asahi";
    QTest::newRow("the other one raised") << Overlap << true << "Mikasa";
    QTest::newRow("only the lower ship there") << LowerOnly << false << "Mikasa";
    QTest::newRow("water") << Water << false << "";
}

void TestMCentral::tipFor()
{
    QFETCH(Where, where);
    QFETCH(bool, raiseLower);
    QFETCH(QString, name);
    MapFixture f(Mode::Game, chart);
    // Both heading east, the second eight pixels further east: their hulls overlap.
    MShip *mikasa = f.place(QStringLiteral("Mikasa"), 2, 130.02, 33.02, 90.0, 0.0);
    MShip *asahi =
        f.place(QStringLiteral("Asahi"), 2, 130.02 + 8 * degreesPerPixel, 33.02, 90.0, 0.0);
    f.open();
    MCanvasShip *lower = f.central()->itemFor(mikasa);
    MCanvasShip *upper = f.central()->itemFor(asahi);
    QVERIFY(upper->zValue() > lower->zValue());
    if (raiseLower)
        lower->setZValue(upper->zValue() + 1);

    const QPoint a = f.pixelOf(mikasa);
    const QPoint b = f.pixelOf(asahi);
    QVERIFY2(lower->lengthPixels() > 14, qPrintable(QString::number(lower->lengthPixels())));
    QPoint point;
    switch (where) {
    case Overlap:
        point = (a + b) / 2;
        QVERIFY(f.central()->shipAt(point) && lower->contains(lower->mapFromScene(point)) &&
                upper->contains(upper->mapFromScene(point)));
        break;
    case LowerOnly:
        point = a - QPoint(lower->lengthPixels() / 2 - 2, 0);
        QVERIFY(!upper->contains(upper->mapFromScene(point)));
        break;
    case Water:
        point = QPoint(400, 500);
        break;
    }

    const auto [rect, text] = f.central()->tipFor(point);
    QCOMPARE(text, name);
    if (name.isEmpty()) {
        QVERIFY(!rect.isValid());
    } else {
        MCanvasShip *item = name == QLatin1String("Mikasa") ? lower : upper;
        QCOMPARE(rect, f.central()->mapFromScene(item->sceneBoundingRect()).boundingRect());
        QVERIFY(rect.contains(point));
    }

    // The pointer resting there shows that tip, and over water none.
    QWidget *viewport = f.central()->viewport();
    QHelpEvent rest(QEvent::ToolTip, point, viewport->mapToGlobal(point));
    QApplication::sendEvent(viewport, &rest);
    QCOMPARE(QToolTip::isVisible(), !name.isEmpty());
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), name);
}

void TestMCentral::noCanvasNoTip()
{
    MCentral map(nullptr, nullptr, QStringLiteral("central"));
    const auto [rect, text] = map.tipFor(QPoint(10, 10));
    QVERIFY(!rect.isValid());
    QVERIFY(text.isEmpty());
}

QTEST_MAIN(TestMCentral)
#include "tst_mcentral.moc"

// A ship's state keeps every digit of the plain composition it stands for: the law at
// the hours between the program's start and the instant (as QDateTime counts them),
// mapped by the program's chart transform through QTransform. Only the bookkeeping
// around the law may differ, never a bit of the result.

#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/mship.h"
#include "mernav/model/munits.h"
#include "mernav/storage/mexception.h"
#include "navkin/navkin.h"

#include "battlefixture.h"
#include "testutils.h"

#include <QDomDocument>
#include <QTest>
#include <QTimeZone>

#include <bit>
#include <cmath>
#include <memory>

namespace {

const QRectF chartRect(120.0, 40.0, 5.0, 4.0);
// Just before midnight, so that the instants below fall on both dates.
const QDateTime start(QDate(1905, 5, 27), QTime(23, 59, 58, 700), Qt::UTC);

MKinematicData composed(const MProgramTurnAccelerate &program, const QDateTime &t)
{
    const auto *law = static_cast<const MPTAStrategyBiDir *>(program.strategy());
    MTurnAccelerateInput input;
    input.t = double(program.t0().msecsTo(t)) * 2.7777777777777776e-7;
    input.turnAngle = law->turnAngle();
    input.speed = program.speed();
    input.newSpeed = law->newSpeed();
    input.turnRadius = law->turnRadius();
    input.absA = law->acceleration();
    input.turnSpeedFactor = law->turnSpeedFactor();
    const MPoint p = turnAccelerate(input);
    const QPointF chart = law->chartTransform().map(QPointF(p.x, p.y));
    return MKinematicData(chart.x(), chart.y(), program.course() + p.course, p.speed, p.trackSpeed,
                          p.acceleration, p.turnRadius);
}

// Bit for bit, so that a zero's sign counts too.
bool identical(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

bool identical(const MKinematicData &a, const MKinematicData &b)
{
    return identical(a.x, b.x) && identical(a.y, b.y) && identical(a.course, b.course) &&
           identical(a.speed, b.speed) && identical(a.trackSpeed, b.trackSpeed) &&
           identical(a.acceleration, b.acceleration) && identical(a.turnRadius, b.turnRadius);
}

QByteArray describe(const MKinematicData &s)
{
    return QByteArray::number(s.x, 'g', 17) + ' ' + QByteArray::number(s.y, 'g', 17) + ' ' +
           QByteArray::number(s.course, 'g', 17) + ' ' + QByteArray::number(s.speed, 'g', 17);
}

template <class Exception, class Call> QString thrownText(Call call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.text();
    }
    return QStringLiteral("<nothing thrown>");
}

// An order of a kind the ship knows nothing of: it lies still at one fixed point.
class FixedProgram : public MProgram
{
public:
    MKinematicData state(const QDateTime &t) const override
    {
        checkTime(t);
        return MKinematicData(121.5, 41.25, 2.0, 0.0, 0.0, 0.0, 0.0);
    }
    void prepare(const MShipMotionData &) override {}
    void readParameters(const QDomElement &, Battle *) override {}
    std::unique_ptr<MProgram> clone() const override
    {
        return std::make_unique<FixedProgram>(*this);
    }
    QDomElement toDom(QDomDocument &document) const override
    {
        return document.createElement(QStringLiteral("Program"));
    }
    std::unique_ptr<MProgram> restOfProgram(const QDateTime &) const override { return clone(); }
    QString typeName() const override { return QStringLiteral("fixed"); }
};

std::unique_ptr<MShip> makeShip()
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Ship"));
    element.setAttribute(QStringLiteral("Name"), QStringLiteral("Oslyabya"));
    element.setAttribute(QStringLiteral("VesselType"), QStringLiteral("Battleship"));
    element.setAttribute(QStringLiteral("Speed"), QStringLiteral("18"));
    auto ship = std::make_unique<MShip>();
    ship->fromDom(element);
    return ship;
}

} // namespace

class TestMShipState : public QObject
{
    Q_OBJECT

private slots:
    void matchesComposition_data();
    void matchesComposition();
    void instantsOutsideTheProgram();
    void followsItsCurrentProgram_data();
    void followsItsCurrentProgram();
};

void TestMShipState::matchesComposition_data()
{
    QTest::addColumn<double>("course"); // radians
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("turnAngle"); // degrees
    QTest::addColumn<double>("newSpeed");
    QTest::addColumn<int>("type"); // of the chart transform

    // The stretch of longitude makes the general frame a shear to Qt.
    const int shear = QTransform::TxShear;
    const int rotate = QTransform::TxRotate;
    const int scale = QTransform::TxScale;
    QTest::newRow("turning") << 1.1 << 12.0 << 135.0 << 12.0 << shear;
    QTest::newRow("accelerating") << 4.0 << 6.0 << 0.0 << 16.0 << shear;
    QTest::newRow("straight") << 2.5 << 10.0 << 0.0 << 10.0 << shear;
    QTest::newRow("stopping while turning") << 5.9 << 14.0 << -200.0 << 0.0 << shear;
    QTest::newRow("astern and back") << 0.3 << 8.0 << 60.0 << -6.0 << shear;
    QTest::newRow("at rest") << 3.3 << 0.0 << 90.0 << 0.0 << shear;
    QTest::newRow("at rest astern") << 3.3 << -0.0 << 0.0 << -0.0 << shear;
    // Heading east exactly: the frame is not turned and Qt maps it as a scale.
    QTest::newRow("east, turning") << PI_APPROX * 0.5 << 10.0 << 90.0 << 10.0 << scale;
    QTest::newRow("east, at rest") << PI_APPROX * 0.5 << 0.0 << 0.0 << 0.0 << scale;
    // North: the cosine of the frame's angle is nearly but not quite 0, and Qt takes
    // the frame for a rotation.
    QTest::newRow("north, accelerating") << 0.0 << 4.0 << -45.0 << 15.0 << rotate;
}

void TestMShipState::matchesComposition()
{
    QFETCH(double, course);
    QFETCH(double, speed);
    QFETCH(double, turnAngle);
    QFETCH(double, newSpeed);
    QFETCH(int, type);

    testutils::BattleFixture battle(chartRect, start);
    std::unique_ptr<MShip> ship = makeShip();
    auto program = std::make_unique<MProgramTurnAccelerate>();
    program->setUp(battle.get(), 121.25, 41.5, course, speed, degreesToRadians(turnAngle), 0.5,
                   newSpeed, 60.0);
    ship->setProgram(std::move(program), start);
    const auto &running = *static_cast<const MProgramTurnAccelerate *>(ship->program());
    QCOMPARE(
        int(static_cast<const MPTAStrategyBiDir *>(running.strategy())->chartTransform().type()),
        type);

    const QDateTime midnight(QDate(1905, 5, 28), QTime(0, 0), Qt::UTC);
    const QDateTime instants[] = {
        start,
        start.addMSecs(1),
        midnight.addMSecs(-1),
        midnight,
        midnight.addMSecs(250),
        start.addSecs(17 * 60 + 31),
        start.addSecs(3 * 3600),
        start.addDays(400).addMSecs(7),
        // The same instant written with an offset is the same instant.
        start.addSecs(600).toTimeZone(QTimeZone(3 * 3600)),
    };
    for (const QDateTime &t : instants) {
        const MKinematicData expected = composed(running, t);
        const MKinematicData actual = ship->state(t);
        if (!identical(actual, expected))
            QFAIL(qPrintable(QStringLiteral("at %1: %2 instead of %3")
                                 .arg(t.toString(Qt::ISODateWithMs),
                                      QString::fromLatin1(describe(actual)),
                                      QString::fromLatin1(describe(expected)))));
    }
    // A copy of the program (as the record and the group states make them) computes
    // the same states.
    const std::unique_ptr<MProgram> copy = running.clone();
    const QDateTime later = midnight.addSecs(40);
    QVERIFY(identical(copy->state(later), ship->state(later)));
}

void TestMShipState::instantsOutsideTheProgram()
{
    testutils::BattleFixture battle(chartRect, start);
    std::unique_ptr<MShip> ship = makeShip();
    ship->setProgram(MProgramFactory::createAtWith(121.0, 41.0, 1.0, 10.0, battle.get()), start);
    const QString after = QStringLiteral("Time must be after %1").arg(start.toString());

    const QDateTime before = start.addMSecs(-1);
    QCOMPARE(thrownText<MTimeException>([&] { ship->state(before); }),
             QStringLiteral("Incorrect time: %1. ").arg(before.toString()) + after);
    // An instant that is no instant at all comes before every start.
    QCOMPARE(thrownText<MTimeException>([&] { ship->state(QDateTime()); }),
             QStringLiteral("Incorrect time: %1. ").arg(QDateTime().toString()) + after);
    QCOMPARE(thrownText<MTimeException>([&] { ship->program()->restOfProgram(before); }),
             QStringLiteral("Incorrect time: %1. ").arg(before.toString()) + after);
}

void TestMShipState::followsItsCurrentProgram_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("turn and accelerate") << QStringLiteral("turn_accelerate");
    QTest::newRow("group, in succession") << QStringLiteral("turn_in_succession");
    QTest::newRow("group, simultaneous") << QStringLiteral("turn_simultaneous");
    QTest::newRow("stopping") << QStringLiteral("stop");
    QTest::newRow("lying still") << QStringLiteral("rest");
    QTest::newRow("another kind of order") << QStringLiteral("fixed");
}

// The ship answers from a copy of its order's law: a new order, of any kind, replaces
// it, and so does nothing that is refused.
void TestMShipState::followsItsCurrentProgram()
{
    QFETCH(QString, kind);

    testutils::BattleFixture battle(chartRect, start);
    std::unique_ptr<MShip> ship = makeShip();
    ship->setProgram(MProgramFactory::createAtWith(121.25, 41.5, 1.1, 12.0, battle.get()), start);
    ship->setProgram(MProgramFactory::createTurnAccelerate(battle.get(), degreesToRadians(120.0),
                                                           6.0, 60.0, 0.5),
                     start);
    const QDateTime early = start.addSecs(60);

    std::unique_ptr<MProgram> next;
    if (kind == QStringLiteral("fixed"))
        next = std::make_unique<FixedProgram>();
    else if (kind == QStringLiteral("rest"))
        next = MProgramFactory::createAtWith(121.0, 41.0, 0.5, 0.0, battle.get());
    else if (kind == QStringLiteral("stop"))
        next = MProgramFactory::createTurnAccelerate(battle.get(), std::nullopt, 0.0, 30.0);
    else
        next =
            MProgramFactory::create(kind, battle.get(), degreesToRadians(-75.0), 14.0, 80.0, 0.4);
    const QDateTime switched = start.addSecs(300);
    ship->setProgram(std::move(next), switched);
    const MProgram &current = *ship->program();

    for (const QDateTime &t : {switched, switched.addMSecs(1), switched.addSecs(90),
                               switched.addSecs(1800), switched.addDays(2)}) {
        if (!identical(ship->state(t), current.state(t)))
            QFAIL(qPrintable(QStringLiteral("at %1: %2 instead of %3")
                                 .arg(t.toString(Qt::ISODateWithMs),
                                      QString::fromLatin1(describe(ship->state(t))),
                                      QString::fromLatin1(describe(current.state(t))))));
    }
    // An instant of the old order only is no longer the ship's to answer.
    const QString refused = thrownText<MTimeException>([&] { current.state(early); });
    QVERIFY(refused.startsWith(QStringLiteral("Incorrect time: ")));
    QCOMPARE(thrownText<MTimeException>([&] { ship->state(early); }), refused);

    // An order refused for starting too early changes nothing.
    const QDateTime later = switched.addSecs(600);
    const MKinematicData before = ship->state(later);
    QVERIFY_THROWS_EXCEPTION(
        MProgramTimeException,
        ship->setProgram(MProgramFactory::createTurnAccelerate(battle.get(), 1.0), early));
    QCOMPARE(ship->program(), &current);
    QVERIFY(identical(ship->state(later), before));
}

QTEST_GUILESS_MAIN(TestMShipState)
#include "tst_mshipstate.moc"

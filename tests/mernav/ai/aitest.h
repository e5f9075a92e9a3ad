#pragma once

// A Game battle made in memory for the automatic-control tests: ships placed by
// offsets in nautical miles, and every event handed to the battle noted as a
// readable order.

#include "mernav/model/battlegame.h"
#include "mernav/model/mprogram.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/record/mevent.h"
#include "mernav/record/meventprogram.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include <QDateTime>
#include <QDomDocument>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cmath>
#include <memory>

namespace aitest {

inline const QDateTime start(QDate(1905, 5, 27), QTime(14, 0), Qt::UTC);
inline const QRectF chart(129.5, 34.0, 0.5, 0.25);
inline const QPointF origin(129.75, 34.12);

// One event as the battle received it.
struct Order
{
    QString type; // "Clear", "Program", ...
    QString object;
    QDateTime date;
    // Program events: the program's values (degrees for the angle).
    QString programType;
    double turnAngle = NAN;
    double newSpeed = NAN;
    double absA = NAN;
    double turnRadius = NAN;

    QString text() const
    {
        return QStringLiteral("%1 %2 %3 %4 angle=%5 speed=%6 a=%7 r=%8")
            .arg(type, object, date.toString(Qt::ISODateWithMs), programType)
            .arg(turnAngle, 0, 'g', 9)
            .arg(newSpeed, 0, 'g', 9)
            .arg(absA, 0, 'g', 9)
            .arg(turnRadius, 0, 'g', 9);
    }
};

inline double attributeOr(const QDomElement &element, const QString &name)
{
    return element.hasAttribute(name) ? element.attribute(name).toDouble() : NAN;
}

class RecordingBattle : public BattleGame
{
public:
    using BattleGame::BattleGame;

    void addEvent(std::unique_ptr<MEvent> event) override
    {
        Order order;
        order.type = event->typeName();
        order.object = event->objectName();
        order.date = event->date();
        if (auto *program = dynamic_cast<MEventProgram *>(event.get());
            program && program->program()) {
            QDomDocument document;
            const QDomElement element = program->program()->toDom(document);
            order.programType = element.attribute(QStringLiteral("Type"));
            order.turnAngle = attributeOr(element, QStringLiteral("TurnAngle"));
            order.newSpeed = attributeOr(element, QStringLiteral("NewSpeed"));
            order.absA = attributeOr(element, QStringLiteral("AbsA"));
            order.turnRadius = attributeOr(element, QStringLiteral("TurnRadius"));
        }
        orders.append(order);
        BattleGame::addEvent(std::move(event));
    }

    bool keepsShipsDatabase() const override { return keepsDatabase; }

    QList<Order> orders;
    // As the Edit battle: what is removed goes back to the ships database.
    bool keepsDatabase = false;
};

// The battle installed as the current one while it lives. The clock counts as
// running, so that every order goes straight to the event list.
class Fixture
{
public:
    explicit Fixture(const QDateTime &now = start)
    {
        auto header = std::make_unique<MScenarioHeader>();
        header->setName(QStringLiteral("Drill"));
        header->setSideName(1, QStringLiteral("Russia"));
        header->setSideName(2, QStringLiteral("Japan"));
        header->setBeginDate(now);
        battle = std::make_unique<RecordingBattle>(std::move(header),
                                                   std::make_unique<MSeaMap>(chart), nullptr, now);
        battle->info().runState = BattleInfo::Running;
        MEnvironment::current().setBattle(battle.get());
    }
    ~Fixture() { MEnvironment::current().setBattle(nullptr); }
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;

    RecordingBattle *operator->() const { return battle.get(); }
    RecordingBattle *get() const { return battle.get(); }

    // A chart position `east` and `north` nautical miles from `from`.
    QPointF offset(const QPointF &from, double east, double north) const
    {
        const double lat = battle->seaMap()->referenceLatitude();
        return QPointF(from.x() + east / (60.0 * milesPerMinuteOfLongitude(lat)),
                       from.y() + north / (60.0 * milesPerMinuteOfLongitude(0.0)));
    }

    // A ship of the given class attributes, placed on the chart and indexed, going
    // straight on from now.
    MShip *place(const QString &name, const QPointF &at, double courseDegrees, double speed,
                 const QString &attributes = QStringLiteral(
                     "VesselType='Battleship' Size='62' Length='131.7' Width='23.2' Speed='18'"))
    {
        MShip *ship = makeShip(name, attributes).release();
        battle->ships()->insertChild(ship);
        battle->ships()->reindex();
        ship->setProgram(MProgramFactory::createAtWith(
                             at.x(), at.y(), degreesToRadians(courseDegrees), speed, battle.get()),
                         battle->currentTime());
        return ship;
    }

    // Gives a ship an order at once, as a hand order would be executed.
    void order(BattleObject *ship, double turnDegrees, double newSpeed, const QDateTime &at)
    {
        ship->setProgram(MProgramFactory::createTurnAccelerate(
                             battle.get(), degreesToRadians(turnDegrees), newSpeed),
                         at);
    }

    static std::unique_ptr<MShip> makeShip(const QString &name, const QString &attributes)
    {
        QDomDocument document;
        if (!document.setContent(QStringLiteral("<Ship Name='%1' %2/>").arg(name, attributes)))
            qFatal("bad ship xml");
        auto ship = std::make_unique<MShip>();
        ship->fromDom(document.documentElement());
        return ship;
    }

    // Nautical miles between two chart positions.
    double miles(const MKinematicData &a, const MKinematicData &b) const
    {
        return battle->seaMap()->distance(a.x, a.y, b.x, b.y);
    }

    std::unique_ptr<RecordingBattle> battle;
};

} // namespace aitest

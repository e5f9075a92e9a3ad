/*
 * Moves a ship through a turn with a speed change by handing the work to a strategy. The strategy
 * holds the ordered values but reaches position, course and speed through a pointer back to this
 * program. setUp() or readParameters() fills the order, prepare() completes it, and only then can
 * state() be asked.
 */
#include "mernav/model/mprogramturnaccelerate.h"

MProgramTurnAccelerate::MProgramTurnAccelerate()
    : _strategy(std::make_unique<MPTAStrategyBiDir>(this))
{}

// The copied strategy is bound to this program; otherwise it would go on using the course and
// speed of other.
MProgramTurnAccelerate::MProgramTurnAccelerate(const MProgramTurnAccelerate &other)
    : MProgram(other), _strategy(other._strategy->clone(this))
{}

MProgramTurnAccelerate::~MProgramTurnAccelerate() = default;

MKinematicData MProgramTurnAccelerate::state(const QDateTime &t) const
{
    return _strategy->state(t);
}

void MProgramTurnAccelerate::prepare(const MShipMotionData &m)
{
    // Limits overwrite the order: a new speed of 20 under a maxSpeed of 15 stays 15 afterwards.
    _strategy->prepare(m);
}

void MProgramTurnAccelerate::readParameters(const QDomElement &element, Battle *battle)
{
    _strategy->read(element, battle);
}

bool MProgramTurnAccelerate::readParameters(const QXmlStreamAttributes &attributes, Battle *battle)
{
    // On false nothing has been changed, and the element overload must read the order.
    return _strategy->read(attributes, battle);
}

std::unique_ptr<MProgram> MProgramTurnAccelerate::clone() const
{
    return std::unique_ptr<MProgram>(new MProgramTurnAccelerate(*this));
}

QDomElement MProgramTurnAccelerate::toDom(QDomDocument &document) const
{
    return _strategy->write(document);
}

void MProgramTurnAccelerate::writeElement(MDomUtils::TextWriter &writer) const
{
    _strategy->writeElement(writer);
}

std::unique_ptr<MProgram> MProgramTurnAccelerate::readBack(Battle *battle) const
{
    return _strategy->readBack(battle);
}

std::unique_ptr<MProgram> MProgramTurnAccelerate::restOfProgram(const QDateTime &t) const
{
    return _strategy->restOfProgram(t);
}

QString MProgramTurnAccelerate::typeName() const
{
    return QStringLiteral("turn_accelerate");
}

void MProgramTurnAccelerate::setUp(Battle *battle, std::optional<double> x, std::optional<double> y,
                                   std::optional<double> course, std::optional<double> speed,
                                   std::optional<double> turnAngle,
                                   std::optional<double> turnRadius, std::optional<double> newSpeed,
                                   std::optional<double> absA)
{
    // Angles are in radians here, but in degrees in the record.
    _strategy->setUp(battle, x, y, course, speed, turnAngle, turnRadius, newSpeed, absA);
}

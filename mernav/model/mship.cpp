/*
 * Reads a ship's class data and motion from XML, writes its name and motion back, and puts
 * manoeuvre programs into force. Both an order given during play and a saved state end in the same
 * install step, which starts the program from a snapshot of the ship's motion, keeps it and
 * records its first state in the history. The ship also holds a by-value copy of the program's
 * motion law. That copy does not follow later changes to the program, so it is renewed or emptied
 * whenever the program is replaced or cleared here.
 */
#include "mernav/model/mship.h"

#include "mernav/model/battle.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/munits.h"
#include "mernav/storage/mcoordinates.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"

namespace {
const QString attrName = QStringLiteral("Name");
const QString attrSide = QStringLiteral("Side");

// Side names come from the scenario of the current battle.
const MScenarioHeader *currentHeader()
{
    // Null when there is no current battle, so callers test the result before asking for a side
    // name.
    const Battle *battle = MEnvironment::current().battle();
    return battle ? battle->header() : nullptr;
}

// The law a started turn-and-accelerate program computes, copied; empty for any other.
MPTAStartedLaw lawOf(const MProgram &program)
{
    // Both casts give null for a program or strategy of another kind, and the empty law is the
    // result. The program must have been started already, because startedLaw() is empty before
    // that.
    const auto *turn = dynamic_cast<const MProgramTurnAccelerate *>(&program);
    const auto *law = turn ? dynamic_cast<const MPTAStrategyBiDir *>(turn->strategy()) : nullptr;
    return law ? law->startedLaw() : MPTAStartedLaw();
}
} // namespace

MShip::MShip() = default;
MShip::~MShip() = default;

MShipMotionData MShip::motionData(const QDateTime &t) const
{
    MShipMotionData m;
    m.state = state(t);
    m.minTurnRadius = turnRadius(t);
    m.maxSpeed = maxSpeed(t);
    m.acceleration = acceleration(t);
    m.turnSpeedFactor = turnSpeedFactorForSize(_size);
    return m;
}

// A start equal to the current program's own is accepted; only an earlier one is refused. The
// motion data is worked out while the old program is still in force, so the new one continues from
// the state the old one reached at t.
void MShip::setProgram(std::unique_ptr<MProgram> &&program, const QDateTime &t)
{
    if (_program && _program->t0() > t)
        M_THROW(MProgramTimeException, t, _program->t0(), this, _name);
    install(std::move(program), motionData(t), t);
}

// The new program is started and asked for its first state before it replaces the old one, so an
// exception from either call leaves the ship with its previous program and law. The law is copied
// only after the start, when it has content.
void MShip::install(std::unique_ptr<MProgram> &&program, const MShipMotionData &m,
                    const QDateTime &t)
{
    program->start(m, t);
    const MKinematicData started = program->state(t);
    _program = std::move(program);
    _law = lawOf(*_program);
    addHistory(t, started, *_program);
}

void MShip::fromDom(const QDomElement &element)
{
    const QString shipTag = QStringLiteral("Ship");
    if (element.tagName() != shipTag)
        M_THROW(MConfigException,
                tr("Element '%1' expected, '%2' found").arg(shipTag, element.tagName()));
    const QString name = MDomUtils::stringAttribute(element, attrName);
    const MVesselType type = parseVesselType(element.attribute(QStringLiteral("VesselType")));
    // Class numbers divide and bound the motion: zero, negative (-0 too) or a length
    // that vanishes in nautical miles would put NaN into every state of the ship.
    auto positive = [&](const QString &attribute, double value, double scale) {
        // Written as negations so that NaN, which fails every comparison, is refused too. A width
        // of 20 with scale 1852 passes and returns about 0.0108.
        if (!(value > 0.0) || !(value / scale > 0.0))
            M_THROW(MConfigException, tr("Attribute '%1' has not positive value '%2' in ship '%3'")
                                          .arg(attribute, element.attribute(attribute), name));
        return value / scale;
    };
    auto optional = [&](const QString &attribute, double fallback) {
        // The fallback serves only an absent attribute; one that is present is parsed, whatever it
        // holds.
        return element.hasAttribute(attribute) ? MDomUtils::doubleAttribute(element, attribute)
                                               : fallback;
    };
    const QString sizeName = QStringLiteral("Size");
    // The vessel type supplies a missing size, and the size in turn supplies a missing turn
    // radius, so the three are read in this order.
    const int size = element.hasAttribute(sizeName) ? MDomUtils::intAttribute(element, sizeName)
                                                    : defaultSize(type);
    const QString widthName = QStringLiteral("Width");
    const QString lengthName = QStringLiteral("Length");
    const QString speedName = QStringLiteral("Speed");
    const double width = positive(widthName, optional(widthName, 20.0), 1852.0);
    const double length = positive(lengthName, optional(lengthName, 100.0), 1852.0);
    const double turnRadius = optional(QStringLiteral("TurnRadius"), defaultTurnRadius(size));
    const double speed = positive(speedName, MDomUtils::doubleAttribute(element, speedName), 1.0);

    // Assigned together, so a bad attribute leaves the ship as it was.
    _name = name;
    _vesselType = type;
    _size = size;
    _width = width;
    _length = length;
    _turnRadius = turnRadius;
    _maxSpeed = speed;
    // Derived from the maximum speed, not read: 30 kn gives 30 * 2/3 * 20 = 400 for a destroyer
    // and 200 for any other type.
    _acceleration = speed * (type == Destroyer ? 0.6666666666666666 : 0.3333333333333333) * 20.0;
}

BattleObjects MShip::collect(Collect kind) const
{
    if (kind == Children)
        return {};
    // The result holds non-const pointers, so a const ship has to cast itself. Any kind but
    // Children yields the ship alone.
    return {const_cast<MShip *>(this)};
}

QString MShip::iconName() const
{
    // A ship with no side, such as the -1 that stateFromDom sets when the attribute is absent,
    // takes the image with digit 0.
    const int digit = (_side == 1 || _side == 2) ? _side : 0;
    return vesselTypeImageStem(_vesselType) + QString::number(digit) + QStringLiteral(".bmp");
}

QDomElement MShip::toDom(QDomDocument &document, bool) const
{
    QDomElement element = document.createElement(QStringLiteral("Ship"));
    element.setAttribute(attrName, _name);
    return element;
}

QDomElement MShip::stateToDom(QDomDocument &document) const
{
    if (!_program)
        M_THROW(MInternalException, tr("Call to state() without program"));
    const QDateTime t0 = _program->t0();
    // The state is taken at the program's own start, not at the present moment, so that it matches
    // the T0 written below and the manoeuvre can be replayed from there.
    const MKinematicData s = _program->state(t0);
    QDomElement state = document.createElement(QStringLiteral("State"));
    QDomElement program = _program->toDom(document);
    program.setAttribute(QStringLiteral("X"),
                         formatCoordinate(s.x, MCoordinateKind::Longitude, false));
    program.setAttribute(QStringLiteral("Y"),
                         formatCoordinate(s.y, MCoordinateKind::Latitude, false));
    program.setAttribute(QStringLiteral("Course"), QString::number(radiansToDegrees(s.course)));
    program.setAttribute(QStringLiteral("Speed"), QString::number(s.speed));
    state.appendChild(program);
    state.appendChild(MDomUtils::createDateTimeElement(document, QStringLiteral("T0"), t0));
    const MScenarioHeader *header = currentHeader();
    // Without a header or a valid side the attribute is left out, which stateFromDom reads back as
    // side -1.
    if (header && (_side == 1 || _side == 2))
        state.setAttribute(attrSide, header->side(_side).name());
    return state;
}

void MShip::clearMotion()
{
    BattleObject::clearMotion();
    // The law is a separate copy and would go on describing the old motion if it were not emptied
    // here.
    _law = MPTAStartedLaw();
}

void MShip::stateFromDom(const QDomElement &element)
{
    BattleObject::stateFromDom(element); // empties the history
    const QString programTag = QStringLiteral("Program");
    const QString t0Tag = QStringLiteral("T0");
    QDomElement programElement;
    QDomElement t0Element;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        // The first element of each tag counts; a repeated Program or T0 falls through to the
        // warning and is ignored.
        if (child.tagName() == programTag && programElement.isNull())
            programElement = child;
        else if (child.tagName() == t0Tag && t0Element.isNull())
            t0Element = child;
        else
            qWarning("Unsupported element '%s' in '%s'", qPrintable(child.tagName()),
                     qPrintable(element.tagName()));
    }
    if (programElement.isNull())
        MDomUtils::noElement(programTag);
    if (t0Element.isNull())
        MDomUtils::noElement(t0Tag);

    const QDateTime t0 = MDomUtils::dateTime(t0Element);
    std::unique_ptr<MProgram> program =
        MProgramFactory::fromDom(programElement, MEnvironment::current().battle());
    // Set before install(), which passes the program on to the history.
    program->setFlags(MProgram::StateProgram);

    // The side is checked before anything changes, so a bad side leaves the ship as it was.
    int side = -1;
    // The stored side is a name, matched against the two in the scenario header. With no current
    // header no name can match, so a Side attribute is then refused.
    if (element.hasAttribute(attrSide)) {
        const QString value = element.attribute(attrSide);
        const MScenarioHeader *header = currentHeader();
        const QString side1 = header ? header->side(1).name() : QString();
        const QString side2 = header ? header->side(2).name() : QString();
        if (header && value == side1)
            side = 1;
        else if (header && value == side2)
            side = 2;
        else
            M_THROW(MConfigException,
                    QCoreApplication::translate("Ship", "Bad side: '%1'. Should be '%2' or '%3'")
                        .arg(value, side1, side2));
    }

    // No state before the current program's start is ever asked for.
    const QDateTime at = _program ? _program->t0() : t0;
    // The two instants can differ: if the current program began at 10:00 and the saved T0 is
    // 09:30, the motion data is taken for 10:00 but the new program starts at 09:30. The side is
    // set last, so a failed start does not change it.
    install(std::move(program), motionData(at), t0);
    setSide(side);
}

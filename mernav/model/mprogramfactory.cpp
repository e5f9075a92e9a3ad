/*
 * Makes unstarted programs from a DOM element, from start-tag attributes or from plain numbers.
 * fromDom is the route that reports errors: fromAttributes returns null so that its caller can
 * turn to it, and create builds a scratch element and hands it over. On its normal path create
 * passes each value through its written digits and skips the element. The type names are matched
 * in fromDom and again in blank, so a new type has to be added to both.
 */
#include "mernav/model/mprogramfactory.h"

#include "mernav/model/mprogramturnaccelerate.h"
#include "mernav/model/mprogramturninsuccession.h"
#include "mernav/model/mprogramturnsimultaneous.h"
#include "mernav/model/munits.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"

#include <QCoreApplication>

namespace {

// Free functions have no class to take a translation context from, so it is named here.
QString tr(const char *text)
{
    return QCoreApplication::translate("MProgramFactory", text);
}

const QString &programTag()
{
    static const QString tag = QStringLiteral("Program");
    return tag;
}

// The concrete class behind a type name fromDom has just made.
template <class Program> std::unique_ptr<Program> as(std::unique_ptr<MProgram> program)
{
    // The cast is unchecked. It holds because each caller passes create a fixed type name and asks
    // for the class that blank and fromDom both make for that name. release() hands ownership
    // over, so the object has one owner throughout.
    return std::unique_ptr<Program>(static_cast<Program *>(program.release()));
}

} // namespace

namespace MProgramFactory {

std::unique_ptr<MProgram> fromDom(const QDomElement &element, Battle *battle)
{
    // The tag must match in exact case, unlike the type name below.
    if (element.tagName() != programTag())
        M_THROW(MConfigException,
                tr("Element is not '%1' but '%2'").arg(programTag(), element.tagName()));
    const QString typeAttribute = QStringLiteral("Type");
    const QString type = MDomUtils::stringAttribute(element, typeAttribute);
    // Used for comparing; the error message quotes the name as it was written.
    const QString lower = type.toLower();

    std::unique_ptr<MProgram> program;
    if (lower == QLatin1String("turn_accelerate"))
        program = std::make_unique<MProgramTurnAccelerate>();
    else if (lower == QLatin1String("turn_in_succession"))
        program = std::make_unique<MProgramTurnInSuccession>();
    else if (lower == QLatin1String("turn_simultaneous"))
        program = std::make_unique<MProgramTurnSimultaneous>();
    else
        M_THROW(MConfigException, tr("Invalid %1: '%2'").arg(typeAttribute, type));
    // If reading throws, the half-read program is freed with the unique_ptr and the exception goes
    // on to the caller.
    program->read(element, battle);
    return program;
}

std::unique_ptr<MProgram> fromAttributes(const QXmlStreamAttributes &attributes, Battle *battle)
{
    // Points into the caller's attributes, as does the view taken from it below, so neither may
    // outlive them.
    const QXmlStreamAttribute *type = nullptr;
    for (const QXmlStreamAttribute &attribute : attributes)
        if (attribute.qualifiedName() == QLatin1String("Type"))
            type = &attribute;
    if (!type)
        return nullptr;
    const QStringView name = type->value();
    // Beyond ASCII, case folding and toLower part ways (a long s folds to "s").
    for (const QChar c : name)
        if (c.unicode() > 0x7f)
            return nullptr;
    std::unique_ptr<MProgram> program = blank(name.toString());
    if (!program)
        return nullptr;
    try {
        if (!program->read(attributes, battle))
            return nullptr;
    } catch (const MException &) {
        // The message is dropped on purpose: null sends the caller to fromDom, which meets the
        // same value and throws with the text. Exceptions of other kinds pass through.
        return nullptr;
    }
    return program;
}

// The three classes are returned through the turn-accelerate type, which lets create call setUp on
// whichever it gets.
std::unique_ptr<MProgramTurnAccelerate> blank(const QString &typeName)
{
    const QString lower = typeName.toLower();
    if (lower == QLatin1String("turn_accelerate"))
        return std::make_unique<MProgramTurnAccelerate>();
    if (lower == QLatin1String("turn_in_succession"))
        return std::make_unique<MProgramTurnInSuccession>();
    if (lower == QLatin1String("turn_simultaneous"))
        return std::make_unique<MProgramTurnSimultaneous>();
    return nullptr;
}

QDomElement toDom(QDomDocument &document, const QString &typeName, std::optional<double> turnAngle,
                  std::optional<double> newSpeed, std::optional<double> absA,
                  std::optional<double> turnRadius)
{
    QDomElement element = document.createElement(programTag());
    element.setAttribute(QStringLiteral("Type"), typeName);
    // Twelve decimals in exponent form keep 13 significant digits: 12.5 becomes
    // 1.250000000000e+01. A value not given leaves no attribute, so reading can tell it from zero.
    const auto write = [&element](const QString &name, std::optional<double> value) {
        if (value)
            element.setAttribute(name, QString::number(*value, 'e', 12));
    };
    // The element holds degrees while programs hold radians; the test comes first because an empty
    // optional has nothing to convert.
    if (turnAngle)
        write(QStringLiteral("TurnAngle"), radiansToDegrees(*turnAngle));
    write(QStringLiteral("NewSpeed"), newSpeed);
    write(QStringLiteral("AbsA"), absA);
    write(QStringLiteral("TurnRadius"), turnRadius);
    return element;
}

std::unique_ptr<MProgram> create(const QString &typeName, Battle *battle,
                                 std::optional<double> turnAngle, std::optional<double> newSpeed,
                                 std::optional<double> absA, std::optional<double> turnRadius)
{
    // What the element would read back as, without building it: each given value as
    // its digits hold it. A value that reading would refuse, or an unknown type, goes
    // through the element for the error.
    const auto written = [](std::optional<double> value, bool &refused) {
        // Not given is legal and stays empty without setting refused; a given value that comes
        // back empty is what counts as refused.
        if (!value)
            return value;
        const std::optional<double> read = MPTAStrategyBiDir::writtenValue(*value);
        refused = refused || !read;
        return read;
    };
    bool refused = false;
    // Rounded in degrees, as the element stores it, then turned back to radians. Rounding the
    // radians instead would give slightly different last digits from a program read from the
    // element.
    std::optional<double> angle = written(
        turnAngle ? std::optional<double>(radiansToDegrees(*turnAngle)) : std::nullopt, refused);
    if (angle)
        angle = degreesToRadians(*angle);
    const std::optional<double> speed = written(newSpeed, refused);
    const std::optional<double> rate = written(absA, refused);
    const std::optional<double> radius = written(turnRadius, refused);
    std::unique_ptr<MProgramTurnAccelerate> program = blank(typeName);
    // The element gets the caller's original values, not the rounded ones, some of which may now
    // be empty and would be left out without an error.
    if (refused || !program) {
        QDomDocument scratch;
        return fromDom(toDom(scratch, typeName, turnAngle, newSpeed, absA, turnRadius), battle);
    }
    // The four empty values are the initial x, y, course and speed, left for start to fill from
    // the ship. The rest go in as angle, radius, speed, rate, which is not the order of create's
    // own parameters; all are optional doubles, so a swap would still compile.
    program->setUp(battle, std::nullopt, std::nullopt, std::nullopt, std::nullopt, angle, radius,
                   speed, rate);
    return program;
}

std::unique_ptr<MProgramTurnAccelerate> createTurnAccelerate(Battle *battle,
                                                             std::optional<double> turnAngle,
                                                             std::optional<double> newSpeed,
                                                             std::optional<double> absA,
                                                             std::optional<double> turnRadius)
{
    // The fixed type name here and the template argument must name the same class.
    return as<MProgramTurnAccelerate>(
        create(QStringLiteral("turn_accelerate"), battle, turnAngle, newSpeed, absA, turnRadius));
}

std::unique_ptr<MProgramTurnInSuccession> createTurnInSuccession(Battle *battle,
                                                                 std::optional<double> turnAngle,
                                                                 std::optional<double> newSpeed,
                                                                 std::optional<double> absA,
                                                                 std::optional<double> turnRadius)
{
    return as<MProgramTurnInSuccession>(create(QStringLiteral("turn_in_succession"), battle,
                                               turnAngle, newSpeed, absA, turnRadius));
}

std::unique_ptr<MProgramTurnSimultaneous> createTurnSimultaneous(Battle *battle,
                                                                 std::optional<double> turnAngle,
                                                                 std::optional<double> newSpeed,
                                                                 std::optional<double> absA,
                                                                 std::optional<double> turnRadius)
{
    return as<MProgramTurnSimultaneous>(
        create(QStringLiteral("turn_simultaneous"), battle, turnAngle, newSpeed, absA, turnRadius));
}

// The position goes in as full doubles, without the rounding create applies. Course and speed are
// not passed, so they remain unknown until the program is started.
std::unique_ptr<MProgramTurnAccelerate> createAt(double x, double y, Battle *battle)
{
    auto program = std::make_unique<MProgramTurnAccelerate>();
    program->setUp(battle, x, y);
    return program;
}

std::unique_ptr<MProgramTurnAccelerate> createAtWith(double x, double y, double course,
                                                     double speed, Battle *battle)
{
    auto program = std::make_unique<MProgramTurnAccelerate>();
    // With course and speed given as well, all four initial values are known before start; no turn
    // angle or new speed is passed.
    program->setUp(battle, x, y, course, speed);
    return program;
}

} // namespace MProgramFactory

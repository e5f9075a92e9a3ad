#include "mernav/model/mptastrategy.h"

#include "mernav/model/battle.h"
#include "mernav/model/mlocaltochart.h"
#include "mernav/model/mprogram.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/munits.h"
#include "mernav/storage/mcoordinates.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

double chartLatitudeOf(const Battle *battle)
{
    return battle ? battle->seaMap()->referenceLatitude() : 0.0;
}

// QString::toDouble walks the locale tables for every character, and a long record
// holds millions of these numbers. The plain decimal forms the program writes are
// converted here instead; both conversions round correctly, so the value is the same.
// Anything else (spaces, a "+" sign, "inf", an overflow, a zero that may have
// underflowed or has a sign) goes to the general reader, with its errors.
std::optional<double> plainDouble(QStringView text)
{
    char buffer[40];
    const qsizetype size = text.size();
    if (size == 0 || size > qsizetype(sizeof buffer))
        return std::nullopt;
    const char16_t *in = text.utf16();
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype first = i;
        for (; i < size && in[i] >= u'0' && in[i] <= u'9'; ++i)
            buffer[i] = char(in[i]);
        return i > first;
    };
    if (in[0] == u'-')
        buffer[i++] = '-';
    if (!digits())
        return std::nullopt;
    if (i < size && in[i] == u'.') {
        buffer[i++] = '.';
        if (!digits())
            return std::nullopt;
    }
    if (i < size && (in[i] == u'e' || in[i] == u'E')) {
        buffer[i++] = 'e';
        if (i < size && (in[i] == u'+' || in[i] == u'-')) {
            buffer[i] = char(in[i]);
            ++i;
        }
        if (!digits())
            return std::nullopt;
    }
    if (i != size)
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(buffer, buffer + size, value);
    if (error != std::errc() || end != buffer + size || !std::isfinite(value))
        return std::nullopt;
    // Only a zero written with no digit but 0 is surely no underflow ("0.0e+00", the
    // straight course of most orders); its sign is left to Qt as well.
    if (value == 0.0 &&
        (buffer[0] == '-' || std::any_of(buffer, std::find(buffer, buffer + size, 'e'),
                                         [](char c) { return c >= '1' && c <= '9'; })))
        return std::nullopt;
    return value;
}

std::optional<double> optionalDouble(const QDomElement &element, const QString &name)
{
    if (!element.hasAttribute(name))
        return std::nullopt;
    if (const std::optional<double> value = plainDouble(element.attribute(name)))
        return value;
    return MDomUtils::doubleAttribute(element, name);
}

// The form every number of a Program element takes: 12 digits after the point.
// QString::number rounds an exact halfway case up where std::to_chars rounds it to
// even; such a value is left to Qt, as are zero and non-finite values, so the text is
// always the one Qt would write.
constexpr std::size_t exponentBuffer = 48;

// The text of exponent() in buffer when std::to_chars can give it; its length, or 0 for
// a value left to Qt.
std::size_t makePlainExponent(double value, char (&buffer)[exponentBuffer])
{
    if (value == 0.0 || !std::isfinite(value))
        return 0;
    // One digit more than is written, made once: that digit tells which way the written
    // ones round. A 5 may stand for a tie, which Qt rounds its own way.
    char longer[exponentBuffer];
    const auto made =
        std::to_chars(longer, longer + sizeof longer, value, std::chars_format::scientific, 13);
    if (made.ec != std::errc())
        return 0;
    const char *mark = std::find(longer, made.ptr, 'e');
    const char *first = longer + (longer[0] == '-' ? 1 : 0);
    if (mark == made.ptr || mark - first != 15 || first[1] != '.')
        return 0;
    int power = 0;
    const char *powerText = mark + 1 + (mark[1] == '+' ? 1 : 0);
    if (std::from_chars(powerText, made.ptr, power).ec != std::errc())
        return 0;
    // The thirteen digits, rounded by the fourteenth.
    char digits[13];
    digits[0] = first[0];
    std::copy(first + 2, first + 14, digits + 1);
    bool up = mark[-1] > '5';
    if (mark[-1] == '5') {
        // The value lies on the rounded 5, above it or below it. With the fourteen
        // digits as a whole number n, value * 10^scale is n exactly on a tie; the product
        // and its rounding error (exact through fma) tell the side. Values this cannot
        // settle (10^scale not exact) and ties are left to Qt.
        const int scale = 13 - power;
        if (scale < 1 || scale > 22)
            return 0;
        double n = 0.0;
        for (const char digit : digits)
            n = n * 10.0 + (digit - '0');
        n = n * 10.0 + 5.0;
        static constexpr double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const double magnitude = std::fabs(value);
        const double product = magnitude * tens[scale];
        const double error = std::fma(magnitude, tens[scale], -product);
        const double above = product - n; // exact: the two are within a factor of two
        if (above == 0.0 && error == 0.0)
            return 0;
        up = above > 0.0 || (above == 0.0 && error > 0.0);
    }
    if (up) {
        int i = 12;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++power;
        }
    }
    char *out = buffer;
    if (first != longer)
        *out++ = '-';
    *out++ = digits[0];
    *out++ = '.';
    out = std::copy(digits + 1, digits + 13, out);
    *out++ = 'e';
    *out++ = power < 0 ? '-' : '+';
    const int magnitude = power < 0 ? -power : power;
    if (magnitude < 10)
        *out++ = '0';
    out = std::to_chars(out, buffer + sizeof buffer, magnitude).ptr;
    return std::size_t(out - buffer);
}

// Followers repeat their leaders' orders, so the same few numbers are written and read
// back again and again. The text is a function of the value's bits alone: one kept by
// them is the one that would be made.
struct KnownNumber
{
    static constexpr std::size_t textSize = 24; // "-1.234567890123e-308" and more
    quint64 bits = 0;
    bool used = false;
    bool readKnown = false;
    std::uint8_t size = 0; // 0: left to Qt
    char text[textSize];
    std::optional<double> read; // writtenValue's, once readKnown
};

KnownNumber &knownNumber(double value)
{
    constexpr std::size_t kept = 256;
    thread_local KnownNumber known[kept];
    const quint64 bits = std::bit_cast<quint64>(value);
    quint64 h = bits ^ (bits >> 29);
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 32;
    KnownNumber &entry = known[h & (kept - 1)];
    if (!entry.used || entry.bits != bits) {
        char buffer[exponentBuffer];
        const std::size_t size = makePlainExponent(value, buffer);
        entry.bits = bits;
        entry.readKnown = false;
        entry.read.reset();
        if (size > KnownNumber::textSize) {
            // Never so long in practice; such a value is simply not kept.
            entry.used = false;
            return entry;
        }
        entry.size = std::uint8_t(size);
        std::copy_n(buffer, size, entry.text);
        entry.used = true;
    }
    return entry;
}

std::size_t plainExponent(double value, char (&buffer)[exponentBuffer])
{
    if (value == 0.0 || !std::isfinite(value))
        return 0;
    const KnownNumber &known = knownNumber(value);
    if (!known.used)
        return makePlainExponent(value, buffer);
    std::copy_n(known.text, known.size, buffer);
    return known.size;
}

QString exponent(double value)
{
    // Zero (a straight course, no change of speed) is in most orders: Qt writes it once.
    if (value == 0.0) {
        static const QString zero = QString::number(0.0, 'e', 12);
        static const QString negativeZero = QString::number(-0.0, 'e', 12);
        return std::signbit(value) ? negativeZero : zero;
    }
    char buffer[exponentBuffer];
    if (const std::size_t size = plainExponent(value, buffer))
        return QString::fromLatin1(buffer, qsizetype(size));
    return QString::number(value, 'e', 12);
}

// writtenValue the long way: the text as a QString, read as optionalDouble reads it.
std::optional<double> readExponent(double value)
{
    const QString text = exponent(value);
    if (const std::optional<double> plain = plainDouble(text))
        return plain;
    // As MDomUtils::doubleAttribute reads what plainDouble leaves.
    bool ok = false;
    const double read = text.toDouble(&ok);
    if (!ok || !std::isfinite(read))
        return std::nullopt;
    return read;
}

// The text of a plain number read back straight from its digits.
std::optional<double> readPlain(double value)
{
    char buffer[exponentBuffer];
    const std::size_t size = plainExponent(value, buffer);
    if (size == 0)
        return readExponent(value);
    double read = 0.0;
    const auto [end, error] = std::from_chars(buffer, buffer + size, read);
    if (error != std::errc() || end != buffer + size || read == 0.0 || !std::isfinite(read))
        return readExponent(value);
    return read;
}

} // namespace

std::optional<double> MPTAStrategyBiDir::writtenValue(double value)
{
    // Followers repeat every order of their leaders from here. The text of a plain
    // number is in the form plainDouble takes, so it is read back straight from the
    // digits; zero (a turn angle, a stop) is read the long way once.
    if (value == 0.0) {
        static const std::optional<double> zero = readExponent(0.0);
        static const std::optional<double> negativeZero = readExponent(-0.0);
        return std::signbit(value) ? negativeZero : zero;
    }
    if (!std::isfinite(value))
        return readExponent(value);
    KnownNumber &known = knownNumber(value);
    if (known.used && known.readKnown)
        return known.read;
    const std::optional<double> result = readPlain(value);
    if (known.used && known.bits == std::bit_cast<quint64>(value)) {
        known.read = result;
        known.readKnown = true;
    }
    return result;
}

MPTAStrategy::MPTAStrategy(MProgram *program) : _program(program) {}

MPTAStrategy::MPTAStrategy(const MPTAStrategy &, MProgram *program) : _program(program) {}

MPTAStrategy::~MPTAStrategy() = default;

bool MPTAStrategy::read(const QXmlStreamAttributes &, Battle *)
{
    return false;
}

void MPTAStrategy::writeElement(MDomUtils::TextWriter &writer) const
{
    QDomDocument document;
    writer.node(write(document));
}

std::unique_ptr<MProgram> MPTAStrategy::readBack(Battle *battle) const
{
    QDomDocument document;
    return MProgramFactory::fromDom(write(document), battle);
}

MPTAStrategyBiDir::MPTAStrategyBiDir(MProgram *program) : MPTAStrategy(program) {}

MPTAStrategyBiDir::MPTAStrategyBiDir(const MPTAStrategyBiDir &other, MProgram *program)
    : MPTAStrategy(other, program), _turnAngle(other._turnAngle), _turnRadius(other._turnRadius),
      _acceleration(other._acceleration), _newSpeed(other._newSpeed),
      _turnSpeedFactor(other._turnSpeedFactor), _m11(other._m11), _m12(other._m12),
      _m21(other._m21), _m22(other._m22), _dx(other._dx), _dy(other._dy),
      _chartLatitude(other._chartLatitude), _turnRadiusDegrees(other._turnRadiusDegrees),
      _absA(other._absA), _chartType(other._chartType), _atRest(other._atRest),
      _hasTurnRadius(other._hasTurnRadius), _hasAbsA(other._hasAbsA),
      _hasNewSpeed(other._hasNewSpeed)
{}

MPTAStrategyBiDir::~MPTAStrategyBiDir() = default;

MPoint MPTAStrategyBiDir::local(qint64 milliseconds) const
{
    MTurnAccelerateInput input;
    input.t = hoursFromMilliseconds(milliseconds);
    input.turnAngle = _turnAngle;
    input.speed = _program->speed();
    input.newSpeed = _newSpeed;
    input.turnRadius = _turnRadius;
    input.absA = _acceleration;
    input.turnSpeedFactor = _turnSpeedFactor;
    return turnAccelerate(input);
}

namespace {

// The chart state of a point of the order's frame: the transform with the very
// operations QTransform::map does for the transform's type, so every digit stays its
// own. A projective frame, never built from a course and a latitude, is left to Qt's
// matrix; the ship's copy of a law has none, and none is made for such a frame.
inline MKinematicData inChart(const MPoint &p, double course, double m11, double m12, double m21,
                              double m22, double dx, double dy, QTransform::TransformationType type,
                              const QTransform *matrix)
{
    // The matrix takes nautical miles: it does the division by the equator's minute.
    double x = p.x;
    double y = p.y;
    switch (type) {
    case QTransform::TxNone:
        break;
    case QTransform::TxTranslate:
        x = p.x + dx;
        y = p.y + dy;
        break;
    case QTransform::TxScale:
        x = m11 * p.x + dx;
        y = m22 * p.y + dy;
        break;
    case QTransform::TxRotate:
    case QTransform::TxShear:
        x = m11 * p.x + m21 * p.y + dx;
        y = m12 * p.x + m22 * p.y + dy;
        break;
    case QTransform::TxProject:
        if (matrix) {
            const QPointF chart = matrix->map(QPointF(p.x, p.y));
            x = chart.x();
            y = chart.y();
        }
        break;
    }
    // Field by field, as the constructor does it, with the course check inline.
    MKinematicData s;
    s.x = x;
    s.y = y;
    s.course = normalizedCourse(course + p.course);
    s.speed = p.speed;
    s.trackSpeed = p.trackSpeed;
    s.acceleration = p.acceleration;
    s.turnRadius = p.turnRadius;
    return s;
}

} // namespace

MKinematicData MPTAStrategyBiDir::chartState(const MPoint &p) const
{
    if (_chartType == QTransform::TxProject) {
        const QTransform matrix = chartTransform();
        return inChart(p, _program->course(), _m11, _m12, _m21, _m22, _dx, _dy, _chartType,
                       &matrix);
    }
    return inChart(p, _program->course(), _m11, _m12, _m21, _m22, _dx, _dy, _chartType, nullptr);
}

MKinematicData MPTAStrategyBiDir::state(const QDateTime &t) const
{
    const qint64 milliseconds = _program->millisecondsSinceStart(t);
    // Nothing of the law moves it: the origin of the frame, as it was at the start.
    if (_atRest)
        return chartState(MPoint{});
    return chartState(local(milliseconds));
}

MPTAStartedLaw MPTAStrategyBiDir::startedLaw() const
{
    MPTAStartedLaw law;
    if (!_program->isStarted() || _chartType == QTransform::TxProject)
        return law;
    law._input.turnAngle = _turnAngle;
    law._input.speed = _program->speed();
    law._input.newSpeed = _newSpeed;
    law._input.turnRadius = _turnRadius;
    law._input.absA = _acceleration;
    law._input.turnSpeedFactor = _turnSpeedFactor;
    law._course = _program->course();
    law._m11 = _m11;
    law._m12 = _m12;
    law._m21 = _m21;
    law._m22 = _m22;
    law._dx = _dx;
    law._dy = _dy;
    law._chartType = _chartType;
    law._atRest = _atRest;
    if (_atRest)
        law._restState = chartState(MPoint{});
    law._t0 = _program->t0().toMSecsSinceEpoch();
    law._started = true;
    return law;
}

MKinematicData MPTAStartedLaw::moving(qint64 milliseconds) const
{
    MTurnAccelerateInput input = _input;
    input.t = hoursFromMilliseconds(milliseconds);
    // The law first, on its own: the coefficients are then read after it, and not read
    // before and kept on the stack across the call.
    const MPoint p = turnAccelerate(input);
    return inChart(p, _course, _m11, _m12, _m21, _m22, _dx, _dy, _chartType, nullptr);
}

void MPTAStrategyBiDir::prepare(const MShipMotionData &m)
{
    if (!_program->hasX())
        _program->setX(m.state.x);
    if (!_program->hasY())
        _program->setY(m.state.y);
    if (!_program->hasSpeed())
        _program->setSpeed(m.state.speed);
    if (!_program->hasCourse())
        _program->setCourse(m.state.course);
    limitSpeeds(m);
    limitTurnRadius(m);
    const QTransform chart = MLocalToChart::makeMatrix(QPointF(_program->x(), _program->y()),
                                                       _program->course(), _chartLatitude);
    _chartType = chart.type();
    _m11 = chart.m11();
    _m12 = chart.m12();
    _m21 = chart.m21();
    _m22 = chart.m22();
    _dx = chart.dx();
    _dy = chart.dy();
    // The law leaves a ship that neither has nor is to get way exactly where it is.
    _atRest = _program->speed() == 0.0 && _newSpeed == 0.0;
}

QTransform MPTAStrategyBiDir::chartTransform() const
{
    // Never projective: the coefficients give back the transform, type and all.
    return QTransform(_m11, _m12, _m21, _m22, _dx, _dy);
}

void MPTAStrategyBiDir::limitSpeeds(const MShipMotionData &m)
{
    if (_hasNewSpeed) {
        if (std::fabs(m.maxSpeed) < std::fabs(_newSpeed))
            _newSpeed = std::copysign(std::fabs(m.maxSpeed), _newSpeed);
    } else {
        // No order for the speed: the ship keeps the one it has.
        _newSpeed = _program->speed();
        _hasNewSpeed = true;
    }
    if (std::fabs(_newSpeed) < 0.01)
        _newSpeed = 0.0;
    if (!_hasAbsA) {
        _absA = m.acceleration;
        _hasAbsA = true;
    }
    _acceleration = std::min(m.acceleration, _absA);
    // A speed change ordered with no rate would never happen.
    if (_acceleration == 0.0 && _newSpeed != _program->speed())
        _acceleration = m.acceleration;
}

void MPTAStrategyBiDir::limitTurnRadius(const MShipMotionData &m)
{
    if (_hasTurnRadius) {
        if (_turnRadius < m.minTurnRadius)
            _turnRadius = m.minTurnRadius;
    } else {
        _turnRadius = m.minTurnRadius;
        _hasTurnRadius = true;
    }
    _turnRadiusDegrees = _turnRadius / (milesPerMinuteOfLongitude(0.0) * 60.0);
    _turnSpeedFactor = m.turnSpeedFactor;
}

void MPTAStrategyBiDir::setUp(Battle *battle, std::optional<double> x, std::optional<double> y,
                              std::optional<double> course, std::optional<double> speed,
                              std::optional<double> turnAngle, std::optional<double> turnRadius,
                              std::optional<double> newSpeed, std::optional<double> absA)
{
    _program->setBattle(battle);
    _chartLatitude = chartLatitudeOf(battle);
    _atRest = false;
    if (x)
        _program->setX(*x);
    else
        _program->clearX();
    if (y)
        _program->setY(*y);
    else
        _program->clearY();
    if (course)
        _program->setCourse(normalizedCourse(*course));
    else
        _program->clearCourse();
    if (speed)
        _program->setSpeed(*speed);
    else
        _program->clearSpeed();
    _turnAngle = turnAngle.value_or(0.0);
    if (turnRadius)
        _turnRadius = *turnRadius;
    _hasTurnRadius = turnRadius.has_value();
    if (newSpeed)
        _newSpeed = *newSpeed;
    _hasNewSpeed = newSpeed.has_value();
    if (absA)
        _absA = *absA;
    _hasAbsA = absA.has_value();
}

void MPTAStrategyBiDir::read(const QDomElement &element, Battle *battle)
{
    _chartLatitude = chartLatitudeOf(battle);
    _atRest = false;

    if (element.hasAttribute(QStringLiteral("X")))
        _program->setX(
            parseCoordinate(element.attribute(QStringLiteral("X")), MCoordinateKind::Longitude));
    else
        _program->clearX();
    if (element.hasAttribute(QStringLiteral("Y")))
        _program->setY(
            parseCoordinate(element.attribute(QStringLiteral("Y")), MCoordinateKind::Latitude));
    else
        _program->clearY();
    // Whole turns are taken off here: added to a course of 1e18 radians, a turn
    // would be lost to rounding, and the frame would turn by another pi than this.
    if (const auto course = optionalDouble(element, QStringLiteral("Course")))
        _program->setCourse(normalizedCourse(degreesToRadians(*course)));
    else
        _program->clearCourse();
    if (const auto speed = optionalDouble(element, QStringLiteral("Speed")))
        _program->setSpeed(*speed);
    else
        _program->clearSpeed();

    _turnAngle =
        degreesToRadians(optionalDouble(element, QStringLiteral("TurnAngle")).value_or(0.0));
    const auto turnRadius = optionalDouble(element, QStringLiteral("TurnRadius"));
    if (turnRadius)
        _turnRadius = *turnRadius;
    _hasTurnRadius = turnRadius.has_value();
    const auto newSpeed = optionalDouble(element, QStringLiteral("NewSpeed"));
    if (newSpeed)
        _newSpeed = *newSpeed;
    _hasNewSpeed = newSpeed.has_value();
    // An absent rate leaves whatever the program already had.
    if (const auto absA = optionalDouble(element, QStringLiteral("AbsA"))) {
        _absA = *absA;
        _hasAbsA = true;
    }
}

bool MPTAStrategyBiDir::read(const QXmlStreamAttributes &attributes, Battle *battle)
{
    // The values in the order the element's reading takes them, so that the first that
    // fails is the one it reports. Only the coordinates' errors are the same texts here;
    // a number that is not in the plain form goes to the element's reading whole.
    enum { X, Y, Course, Speed, TurnAngle, TurnRadius, NewSpeed, AbsA, Count };
    static const QLatin1String names[Count] = {
        QLatin1String("X"),        QLatin1String("Y"),         QLatin1String("Course"),
        QLatin1String("Speed"),    QLatin1String("TurnAngle"), QLatin1String("TurnRadius"),
        QLatin1String("NewSpeed"), QLatin1String("AbsA"),
    };
    QStringView texts[Count];
    bool given[Count] = {};
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.qualifiedName();
        for (int i = 0; i < Count; ++i) {
            if (name == names[i]) {
                texts[i] = attribute.value();
                given[i] = true;
                break;
            }
        }
    }
    std::optional<double> values[Count];
    for (int i = Course; i < Count; ++i) {
        if (!given[i])
            continue;
        values[i] = plainDouble(texts[i]);
        if (!values[i])
            return false;
    }

    _chartLatitude = chartLatitudeOf(battle);
    _atRest = false;
    if (given[X])
        _program->setX(parseCoordinate(texts[X].toString(), MCoordinateKind::Longitude));
    else
        _program->clearX();
    if (given[Y])
        _program->setY(parseCoordinate(texts[Y].toString(), MCoordinateKind::Latitude));
    else
        _program->clearY();
    if (values[Course])
        _program->setCourse(normalizedCourse(degreesToRadians(*values[Course])));
    else
        _program->clearCourse();
    if (values[Speed])
        _program->setSpeed(*values[Speed]);
    else
        _program->clearSpeed();
    _turnAngle = degreesToRadians(values[TurnAngle].value_or(0.0));
    if (values[TurnRadius])
        _turnRadius = *values[TurnRadius];
    _hasTurnRadius = values[TurnRadius].has_value();
    if (values[NewSpeed])
        _newSpeed = *values[NewSpeed];
    _hasNewSpeed = values[NewSpeed].has_value();
    if (values[AbsA]) {
        _absA = *values[AbsA];
        _hasAbsA = true;
    }
    return true;
}

std::unique_ptr<MPTAStrategy> MPTAStrategyBiDir::clone(MProgram *program) const
{
    return std::unique_ptr<MPTAStrategy>(new MPTAStrategyBiDir(*this, program));
}

template <class Add> void MPTAStrategyBiDir::writeAttributes(Add &&add) const
{
    // The group programs share this writer; each is written under its own name.
    add(QStringLiteral("Type"), _program->typeName());
    // The digits go to the writer as they are made, without a string of their own.
    const auto number = [&add](const QString &name, double value) {
        char buffer[exponentBuffer];
        if (const std::size_t size = plainExponent(value, buffer))
            add(name, QLatin1String(buffer, qsizetype(size)));
        else
            add(name, exponent(value));
    };
    number(QStringLiteral("TurnAngle"), radiansToDegrees(_turnAngle));
    // A started program knows all four values. One still waiting in the record may
    // lack some; writing the placeholders would read back as other orders (a NewSpeed
    // of 0 stops a ship that was told to keep its speed), so only what was given is
    // written, with the initial values it was given.
    const bool started = _program->isStarted();
    if (started || _hasNewSpeed)
        number(QStringLiteral("NewSpeed"), _newSpeed);
    if (started || _hasAbsA)
        number(QStringLiteral("AbsA"), _absA);
    if (started || _hasTurnRadius)
        number(QStringLiteral("TurnRadius"), _turnRadius);
    if (!started) {
        if (_program->hasX())
            add(QStringLiteral("X"),
                formatCoordinate(_program->x(), MCoordinateKind::Longitude, false));
        if (_program->hasY())
            add(QStringLiteral("Y"),
                formatCoordinate(_program->y(), MCoordinateKind::Latitude, false));
        if (_program->hasCourse())
            add(QStringLiteral("Course"), QString::number(radiansToDegrees(_program->course())));
        if (_program->hasSpeed())
            add(QStringLiteral("Speed"), QString::number(_program->speed()));
    }
}

QDomElement MPTAStrategyBiDir::write(QDomDocument &document) const
{
    QDomElement element = document.createElement(QStringLiteral("Program"));
    writeAttributes([&element](const QString &name, const QString &value) {
        element.setAttribute(name, value);
    });
    return element;
}

void MPTAStrategyBiDir::writeElement(MDomUtils::TextWriter &writer) const
{
    writer.startElement(QStringLiteral("Program"));
    writeAttributes(
        [&writer](const QString &name, const auto &value) { writer.attribute(name, value); });
    writer.endElement();
}

std::unique_ptr<MProgram> MPTAStrategyBiDir::readBack(Battle *battle) const
{
    // A started program's element holds the four values and nothing else, which is
    // what read() would give the program. Anything else goes through the element.
    if (!_program->isStarted())
        return MPTAStrategy::readBack(battle);
    const std::optional<double> turnAngle = writtenValue(radiansToDegrees(_turnAngle));
    const std::optional<double> newSpeed = writtenValue(_newSpeed);
    const std::optional<double> absA = writtenValue(_absA);
    const std::optional<double> turnRadius = writtenValue(_turnRadius);
    std::unique_ptr<MProgramTurnAccelerate> program = MProgramFactory::blank(_program->typeName());
    if (!program || !turnAngle || !newSpeed || !absA || !turnRadius)
        return MPTAStrategy::readBack(battle);
    program->setUp(battle, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                   degreesToRadians(*turnAngle), *turnRadius, *newSpeed, *absA);
    return program;
}

MProgramInfo MPTAStrategyBiDir::info() const
{
    if (!_hasTurnRadius || !_hasNewSpeed || !_hasAbsA)
        M_THROW(MInternalException, tr("Call to info() in not initialized program"));
    MProgramInfo result;
    result.turnRadius = std::fabs(_turnRadius);
    result.acceleration = std::fabs(_acceleration);
    result.newSpeed = _newSpeed;
    result.turnAngle = _turnAngle;
    return result;
}

std::unique_ptr<MProgram> MPTAStrategyBiDir::restOfProgram(const QDateTime &t) const
{
    const MProgramInfo done = info();
    // Not reduced to a circle: a turn of 400 degrees still has 40 to go after 360.
    const double remaining = done.turnAngle - local(_program->millisecondsSinceStart(t)).course;
    return MProgramFactory::create(_program->typeName(), _program->battle(), remaining,
                                   done.newSpeed, done.acceleration, done.turnRadius);
}

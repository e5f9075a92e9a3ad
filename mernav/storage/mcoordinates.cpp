#include "mernav/storage/mcoordinates.h"

#include "mernav/storage/mexception.h"

#include <QCoreApplication>
#include <QStringView>

#include <algorithm>
#include <cmath>

namespace {

constexpr double maxDegrees = 1.0e9;
constexpr double maxArcDegrees = 500000.0; // 1.8e9 arc seconds still fit an int

// Cuts the text at the first `letter`: the number before it without the blanks that
// may precede the letter, and the rest without its surrounding blanks.
bool cutAt(QStringView text, QChar letter, QStringView &before, QStringView &after)
{
    const qsizetype at = text.indexOf(letter);
    if (at < 0)
        return false;
    before = text.first(at).trimmed();
    after = text.sliced(at + 1).trimmed();
    return true;
}

QString hemisphere(double value, MCoordinateKind kind, bool translated)
{
    const bool longitude = kind == MCoordinateKind::Longitude;
    const bool negative = value < 0.0;
    if (!translated) {
        if (longitude)
            return negative ? QStringLiteral("W") : QStringLiteral("E");
        return negative ? QStringLiteral("S") : QStringLiteral("N");
    }
    if (longitude)
        return negative ? QCoreApplication::translate("MSeaMap", "W", "Western")
                        : QCoreApplication::translate("MSeaMap", "E", "Eastern");
    return negative ? QCoreApplication::translate("MSeaMap", "S", "Southern")
                    : QCoreApplication::translate("MSeaMap", "N", "Norsern");
}

// The value of a coordinate text's parts: the reader and the writer share it, so that
// what the writer checks is what the reader will compute.
double compose(double sign, double degrees, double minutes, double seconds)
{
    return sign * (degrees + minutes / 60.0 + seconds / 3600.0);
}

} // namespace

double parseCoordinate(const QString &text, MCoordinateKind kind)
{
    const bool longitude = kind == MCoordinateKind::Longitude;
    const QString upper = text.trimmed().toUpper();
    const QChar positive = longitude ? QLatin1Char('E') : QLatin1Char('N');
    const QChar negative = longitude ? QLatin1Char('W') : QLatin1Char('S');

    const QChar letter = upper.isEmpty() ? QChar() : upper.front();
    double sign = 1.0;
    if (letter == negative) {
        sign = -1.0;
    } else if (letter != positive) {
        M_THROW(MConfigException,
                QCoreApplication::translate(
                    "MSeaMap", "Unknown hemisphere '%1'. '%2' or '%3' expected in '%4'")
                    .arg(upper.left(1), QString(positive), QString(negative), text));
    }

    QStringView rest = QStringView(upper).sliced(1).trimmed();
    QStringView number;
    bool ok = false;

    if (!cutAt(rest, QLatin1Char('D'), number, rest))
        M_THROW(MConfigException, QCoreApplication::translate("MSeaMap", "No '%1' found in '%2'")
                                      .arg(QStringLiteral("D"), text));
    const uint degrees = number.toUInt(&ok, 10);
    if (!ok)
        M_THROW(MConfigException,
                QCoreApplication::translate("MSeaMap", "Bad degrees '%1' found in '%2'")
                    .arg(number.toString(), text));

    uint minutes = 0;
    if (cutAt(rest, QLatin1Char('M'), number, rest)) {
        minutes = number.toUInt(&ok, 10);
        if (!ok)
            M_THROW(MConfigException,
                    QCoreApplication::translate("MSeaMap", "Bad minutes '%1' found in '%2'")
                        .arg(number.toString(), text));
    }

    double seconds = 0.0;
    if (cutAt(rest, QLatin1Char('S'), number, rest)) {
        seconds = number.toDouble(&ok);
        // "NAN" and "INF" read as numbers; neither may become a position.
        if (!ok || !std::isfinite(seconds))
            M_THROW(MConfigException,
                    QCoreApplication::translate("MSeaMap", "Bad seconds '%1' found in '%2'")
                        .arg(number.toString(), text));
    }

    if (!rest.isEmpty())
        M_THROW(MConfigException,
                QCoreApplication::translate("MSeaMap",
                                            "Unknown data after seconds sign '%1' found in '%2'")
                    .arg(rest.toString(), text));

    if (longitude) {
        if (degrees > 180 || (degrees == 180 && (minutes != 0 || seconds != 0.0)))
            M_THROW(MConfigException,
                    QCoreApplication::translate(
                        "MSeaMap", "Degrees should be from 0 to 180. '%1' found in '%2'")
                        .arg(QString::number(degrees), text));
    } else if (degrees > 90) {
        M_THROW(MConfigException,
                QCoreApplication::translate("MSeaMap",
                                            "Degrees should be from 0 to 90. '%1' found in '%2'")
                    .arg(QString::number(degrees), text));
    }

    // Minutes and seconds may run past 60, but what they add up to must lie on the
    // globe, so that the file form written for the value reads back: no latitude
    // beyond a pole, no longitude beyond 180.
    const double value = compose(sign, double(degrees), double(minutes), seconds);
    const double whole = std::trunc(std::fabs(value));
    const bool fraction = std::fabs(value) != whole;
    if (longitude && (whole > 180.0 || (whole == 180.0 && fraction)))
        M_THROW(MConfigException,
                QCoreApplication::translate("MSeaMap",
                                            "Degrees should be from 0 to 180. '%1' found in '%2'")
                    .arg(QString::number(whole, 'g', 15), text));
    if (!longitude && (whole > 90.0 || (whole == 90.0 && fraction)))
        M_THROW(MConfigException,
                QCoreApplication::translate("MSeaMap",
                                            "Degrees should be from 0 to 90. '%1' found in '%2'")
                    .arg(QString::number(whole, 'g', 15), text));
    return value;
}

QString formatCoordinate(double value, MCoordinateKind kind, bool compact)
{
    const MCoordinateParts parts = splitCoordinate(value);
    if (compact)
        return QStringLiteral("%1%2%3'%4\"%5")
            .arg(QString::number(parts.degrees), QString(QChar(0xB0)),
                 QString::number(parts.minutes), QString::number(parts.seconds),
                 hemisphere(value, kind, true));
    return QStringLiteral("%1 %2D %3M %4S")
        .arg(hemisphere(value, kind, false), QString::number(parts.degrees),
             QString::number(parts.minutes), QString::number(parts.exactSeconds, 'g', 6));
}

// The fewest digits of seconds, six at least, with which the text reads back exactly.
QString formatCoordinateExactly(double value, MCoordinateKind kind)
{
    const QString letter = hemisphere(value, kind, false);
    const double sign = value < 0.0 ? -1.0 : 1.0;
    auto text = [&letter](int degrees, int minutes, const QString &seconds) {
        return QStringLiteral("%1 %2D %3M %4S")
            .arg(letter, QString::number(degrees), QString::number(minutes), seconds);
    };
    auto exact = [&](int degrees, int minutes, const QString &seconds) {
        return compose(sign, degrees, minutes, seconds.toDouble()) == value;
    };

    // As the display cuts it (a second's fraction above 0.99999 carried into the
    // minute), then without that carry, which the exact value may need.
    const MCoordinateParts parts = splitCoordinate(value);
    const double absolute = std::fabs(value);
    const double fraction = absolute - std::trunc(absolute);
    const int minutes = int(std::trunc(fraction * 3600.0)) / 60;
    struct Cut
    {
        int degrees;
        int minutes;
        double seconds;
    };
    const Cut cuts[] = {{parts.degrees, parts.minutes, parts.exactSeconds},
                        {int(std::trunc(absolute)), minutes, (fraction - minutes / 60.0) * 3600.0}};
    for (const Cut &cut : cuts) {
        if (!std::isfinite(cut.seconds))
            break;
        for (int precision = 6; precision <= 17; ++precision) {
            const QString seconds = QString::number(cut.seconds, 'g', precision);
            if (exact(cut.degrees, cut.minutes, seconds))
                return text(cut.degrees, cut.minutes, seconds);
        }
        // Seventeen digits give back the same seconds; a neighbour of them may be
        // the one that sums to the value.
        double below = cut.seconds;
        double above = cut.seconds;
        for (int step = 0; step < 8; ++step) {
            below = std::nextafter(below, -1.0);
            above = std::nextafter(above, 100.0);
            for (const double seconds : {below, above}) {
                const QString digits = QString::number(seconds, 'g', 17);
                if (exact(cut.degrees, cut.minutes, digits))
                    return text(cut.degrees, cut.minutes, digits);
            }
        }
    }
    return text(parts.degrees, parts.minutes, QString::number(parts.exactSeconds, 'g', 6));
}

MCoordinateParts splitCoordinate(double value)
{
    MCoordinateParts parts;
    parts.sign = value > 0.0 ? 1 : (value < 0.0 ? -1 : 0);
    // Shown values come from states, which may lie far off any chart; keep the
    // whole degrees inside an int.
    const double absolute = std::isfinite(value) ? std::min(std::fabs(value), maxDegrees) : 0.0;
    const double whole = std::trunc(absolute);
    const double fraction = absolute - whole;
    parts.degrees = int(whole);
    parts.minutes = int(std::trunc(fraction * 3600.0)) / 60;
    parts.exactSeconds = (fraction - parts.minutes / 60.0) * 3600.0;

    const double wholeSeconds = std::trunc(parts.exactSeconds);
    const double secondsFraction = parts.exactSeconds - wholeSeconds;
    parts.seconds = int(wholeSeconds) + (secondsFraction < 0.5 ? 0 : 1);
    if (parts.seconds == 60) {
        // 10.1 degrees comes out as 5' 59.9999999999987": that is 6' exactly. A fraction
        // that is only large stays in its second, so the minute is never overstated.
        if (secondsFraction > 0.99999) {
            parts.seconds = 0;
            parts.exactSeconds = 0.0;
            if (++parts.minutes == 60) {
                parts.minutes = 0;
                ++parts.degrees;
            }
        } else {
            parts.seconds = 59;
        }
    }
    return parts;
}

int toArcSeconds(double value)
{
    const int sign = value > 0.0 ? 1 : (value < 0.0 ? -1 : 0);
    const double absolute = std::isfinite(value) ? std::min(std::fabs(value), maxArcDegrees) : 0.0;
    return sign * int(std::trunc(absolute * 3600.0));
}

double fromArcSeconds(int arcSeconds)
{
    return arcSeconds / 3600.0;
}

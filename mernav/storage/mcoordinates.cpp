#include "mernav/storage/mcoordinates.h"

#include "mernav/storage/mexception.h"

#include <QCoreApplication>
#include <QStringView>

#include <cmath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MSeaMap", text);
}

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
                tr("Unknown hemisphere '%1'. '%2' or '%3' expected in '%4'")
                    .arg(upper.left(1), QString(positive), QString(negative), text));
    }

    QStringView rest = QStringView(upper).sliced(1).trimmed();
    QStringView number;
    bool ok = false;

    if (!cutAt(rest, QLatin1Char('D'), number, rest))
        M_THROW(MConfigException, tr("No '%1' found in '%2'").arg(QStringLiteral("D"), text));
    const uint degrees = number.toUInt(&ok, 10);
    if (!ok)
        M_THROW(MConfigException,
                tr("Bad degrees '%1' found in '%2'").arg(number.toString(), text));

    uint minutes = 0;
    if (cutAt(rest, QLatin1Char('M'), number, rest)) {
        minutes = number.toUInt(&ok, 10);
        if (!ok)
            M_THROW(MConfigException,
                    tr("Bad minutes '%1' found in '%2'").arg(number.toString(), text));
    }

    double seconds = 0.0;
    if (cutAt(rest, QLatin1Char('S'), number, rest)) {
        seconds = number.toDouble(&ok);
        // "NAN" and "INF" read as numbers; neither may become a position.
        if (!ok || !std::isfinite(seconds))
            M_THROW(MConfigException,
                    tr("Bad seconds '%1' found in '%2'").arg(number.toString(), text));
    }

    if (!rest.isEmpty())
        M_THROW(
            MConfigException,
            tr("Unknown data after seconds sign '%1' found in '%2'").arg(rest.toString(), text));

    if (longitude) {
        if (degrees > 180 || (degrees == 180 && (minutes != 0 || seconds != 0.0)))
            M_THROW(MConfigException, tr("Degrees should be from 0 to 180. '%1' found in '%2'")
                                          .arg(QString::number(degrees), text));
    } else if (degrees > 90) {
        M_THROW(MConfigException, tr("Degrees should be from 0 to 90. '%1' found in '%2'")
                                      .arg(QString::number(degrees), text));
    }

    return sign * (double(degrees) + double(minutes) / 60.0 + seconds / 3600.0);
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

MCoordinateParts splitCoordinate(double value)
{
    MCoordinateParts parts;
    parts.sign = value > 0.0 ? 1 : (value < 0.0 ? -1 : 0);
    const double absolute = std::fabs(value);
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
    return sign * int(std::trunc(std::fabs(value) * 3600.0));
}

double fromArcSeconds(int arcSeconds)
{
    return arcSeconds / 3600.0;
}

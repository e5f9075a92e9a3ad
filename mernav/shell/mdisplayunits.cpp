/*
 * Converts lengths and speeds between internal nautical miles or knots and the units the user
 * chose, measures range and bearing between chart points, and formats values as text. A record of
 * unit codes is read from and written to QSettings, and one installed record is shared through
 * current(). Codes are kept exactly as read; shipSizeUnit, speedUnit and distanceUnit replace an
 * unusable code by a default at the moment of conversion, so a factor of 0 never reaches the
 * arithmetic.
 */
#include "mernav/shell/mdisplayunits.h"

#include "mernav/model/munits.h"
#include "mernav/storage/mcoordinates.h"

#include <QChar>
#include <QCoreApplication>
#include <QSettings>

#include <cmath>

namespace {
const QString unitsGroup = QStringLiteral("Options/Units");
// Only the address is kept, not a copy, so the installed record has to outlive its use; installing
// null brings the defaults back.
const MDisplayUnits *installed = nullptr;

// Indexed directly by unit code, so the order must follow the Code enum. The macro only marks the
// texts for translation; unitText looks them up when asked, in the language then active.
const char *const unitTexts[] = {QT_TRANSLATE_NOOP("MOptionsDialog", "mm"),
                                 QT_TRANSLATE_NOOP("MOptionsDialog", "cm"),
                                 QT_TRANSLATE_NOOP("MOptionsDialog", "m"),
                                 QT_TRANSLATE_NOOP("MOptionsDialog", "km"),
                                 QT_TRANSLATE_NOOP("MOptionsDialog", "cable"),
                                 QT_TRANSLATE_NOOP("MOptionsDialog", "mile"),
                                 QT_TRANSLATE_NOOP("MOptionsDialog", "degree"),
                                 QT_TRANSLATE_NOOP("MOptionsDialog", "knots"),
                                 QT_TRANSLATE_NOOP("MOptionsDialog", "km per hour"),
                                 QT_TRANSLATE_NOOP("MOptionsDialog", "inch")};
} // namespace

const MDisplayUnits &MDisplayUnits::current()
{
    static const MDisplayUnits defaults;
    return installed ? *installed : defaults;
}

void MDisplayUnits::install(const MDisplayUnits *units)
{
    installed = units;
}

QString MDisplayUnits::unitText(int code)
{
    if (code < Millimetre || code > Inch)
        return QString();
    return QCoreApplication::translate("MOptionsDialog", unitTexts[code]);
}

double MDisplayUnits::perNauticalMile(int code)
{
    switch (code) {
    case Millimetre:
        return 1852000.0;
    case Centimetre:
        return 185200.0;
    case Metre:
        return 1852.0;
    case Kilometre:
        return 1.852;
    case Cable: // a tenth of a sea mile
        return 10.0;
    case Mile: // at sea a mile is the sea mile
        return 1.0;
    case Inch:
        // An inch is 0.0254 m, so a nautical mile holds about 72913.4 of them.
        return 1852.0 / 0.0254;
    default:
        return 0.0;
    }
}

double MDisplayUnits::perKnot(int code)
{
    switch (code) {
    case Knots:
        return 1.0;
    case KmPerHour:
        return 1.852;
    default:
        return 0.0;
    }
}

int MDisplayUnits::shipSizeUnit() const
{
    // A zero factor marks a code of another kind: a stored 7 (knots) is no length, so metres are
    // used.
    return perNauticalMile(shipSize) > 0.0 ? shipSize : Metre;
}

int MDisplayUnits::speedUnit() const
{
    return perKnot(speed) > 0.0 ? speed : Knots;
}

int MDisplayUnits::distanceUnit() const
{
    return perNauticalMile(distance) > 0.0 ? distance : Cable;
}

MRangeBearing rangeBearing(const QPointF &from, const QPointF &to, double referenceLatitude)
{
    // fmod keeps the difference strictly within 360 either way, so one correction is enough. From
    // 359.9 to 0.1 it is -359.8, which becomes 0.2 east.
    double dLon = std::fmod(to.x() - from.x(), 360.0);
    if (dLon > 180.0)
        dLon -= 360.0;
    else if (dLon < -180.0)
        dLon += 360.0;
    const double east = dLon * 60.0 * milesPerMinuteOfLongitude(referenceLatitude);
    const double north = (to.y() - from.y()) * 60.0 * milesPerMinuteOfLongitude(0.0);
    MRangeBearing value;
    value.miles = std::hypot(east, north);
    // East comes first, so the angle runs clockwise from north: east 1 and north 0 give 90, east
    // -1 gives -90 and then 270.
    double bearing = std::atan2(east, north) * 180.0 / PI_APPROX;
    if (bearing < 0.0)
        bearing += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which must read as 0 to stay in the
    // range.
    value.bearing = bearing >= 360.0 ? 0.0 : bearing;
    return value;
}

QString rangeBearingText(const QString &from, const QString &to, const MRangeBearing &value,
                         const MDisplayUnits &units)
{
    // Rounded to whole degrees, 359.6 reads 000, not 360.
    const int degrees = int(std::lround(value.bearing)) % 360;
    return QCoreApplication::translate("MMainWindowState", "%1 -> %2: %3 %4, %5°")
        .arg(from, to)
        .arg(units.toDistance(value.miles), 0, 'f', 1)
        .arg(MDisplayUnits::unitText(units.distanceUnit()))
        .arg(degrees, 3, 10, QLatin1Char('0'));
}

MDisplayUnits MDisplayUnits::read(QSettings &settings)
{
    MDisplayUnits units;
    settings.beginGroup(unitsGroup);
    // The member's default is the fallback for a missing key. Stored text that is no number
    // becomes 0, the code for millimetres.
    units.shipSize = settings.value(QStringLiteral("ShipSize"), units.shipSize).toInt();
    units.distance = settings.value(QStringLiteral("Distance"), units.distance).toInt();
    units.speed = settings.value(QStringLiteral("Speed"), units.speed).toInt();
    units.armor = settings.value(QStringLiteral("Armor"), units.armor).toInt();
    units.caliber = settings.value(QStringLiteral("Caliber"), units.caliber).toInt();
    settings.endGroup();
    return units;
}

void MDisplayUnits::write(QSettings &settings) const
{
    settings.beginGroup(unitsGroup);
    settings.setValue(QStringLiteral("ShipSize"), shipSize);
    settings.setValue(QStringLiteral("Distance"), distance);
    settings.setValue(QStringLiteral("Speed"), speed);
    settings.setValue(QStringLiteral("Armor"), armor);
    settings.setValue(QStringLiteral("Caliber"), caliber);
    settings.endGroup();
}

QString formatValue(double value, int kind, int axis)
{
    if (kind == 3)
        return formatCoordinate(
            value, axis == 1 ? MCoordinateKind::Latitude : MCoordinateKind::Longitude, true);
    if (kind == 8) {
        // The value arrives in radians and is split as degrees.
        const MCoordinateParts parts = splitCoordinate(value * 180.0 / PI_APPROX);
        return QStringLiteral("%1%2%3%4%5%6")
            .arg(parts.degrees * parts.sign)
            .arg(QChar(0xB0))
            .arg(parts.minutes)
            .arg(QLatin1Char('\''))
            .arg(parts.seconds)
            .arg(QLatin1Char('"'));
    }
    return QString::number(value, 'g', 6);
}

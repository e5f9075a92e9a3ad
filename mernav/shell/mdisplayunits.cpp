#include "mernav/shell/mdisplayunits.h"

#include "mernav/model/munits.h"
#include "mernav/storage/mcoordinates.h"

#include <QChar>
#include <QSettings>

namespace {
const QString unitsGroup = QStringLiteral("Options/Units");
}

MDisplayUnits MDisplayUnits::read(QSettings &settings)
{
    MDisplayUnits units;
    settings.beginGroup(unitsGroup);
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

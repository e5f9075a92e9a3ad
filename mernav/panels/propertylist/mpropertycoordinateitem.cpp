/*
 * Splits one signed angle over four child rows and joins it again after an edit. The row's own
 * value is the master: setValue writes it out to the children, and a child's commit comes back
 * through childChanged, which rebuilds the angle from the stored value with just the edited part
 * replaced. The result goes through commit, so listeners hear of the whole coordinate and not of
 * its parts.
 */
#include "mernav/panels/propertylist/mpropertycoordinateitem.h"

#include "mernav/shell/mdisplayunits.h"
#include "mernav/storage/mcoordinates.h"

namespace {
template <class Row> Row *addPart(Row *row, int minimum, int maximum)
{
    row->setRange(minimum, maximum);
    return row;
}

// The editable flag is copied once, at construction. PropertyItem::isEditable also asks the
// parent, so locking the coordinate later locks its parts as well.
MProperty part(int type, const QString &key, const QString &label, const QVariant &data,
               const PropertyItem *parent)
{
    MProperty property(type, key, label, 0, data);
    property.setEditable(parent->property().isEditable());
    return property;
}
} // namespace

MPropertyCoordinateItem::MPropertyCoordinateItem(PropertyList *list, PropertyItem *parent,
                                                 const MProperty &property)
    : PropertyItem(list, parent, property), _axis(property.type() == MProperty::Latitude ? 1 : 0)
{
    const QStringList hemispheres =
        _axis == 0 ? QStringList{tr("E"), tr("W")} : QStringList{tr("N"), tr("S")};
    _hemisphere = new PropertyListItem(
        list, this,
        part(MProperty::List, QStringLiteral("Hemisphere"), tr("Hemisphere"), hemispheres, this));
    // The range limits what can be typed in the editor: up to 179 degrees for a longitude, 89 for
    // a latitude, with minutes and seconds on top.
    _degrees = addPart(new PropertyIntItem(list, this,
                                           part(MProperty::Int, QStringLiteral("Degrees"),
                                                tr("Degrees"), QVariant(), this),
                                           true),
                       0, _axis == 0 ? 179 : 89);
    _minutes = addPart(new PropertyIntItem(list, this,
                                           part(MProperty::UnsignedInt, QStringLiteral("Minutes"),
                                                tr("Minutes"), QVariant(), this),
                                           false),
                       0, 59);
    _seconds = addPart(new PropertyIntItem(list, this,
                                           part(MProperty::UnsignedInt, QStringLiteral("Seconds"),
                                                tr("Seconds"), QVariant(), this),
                                           false),
                       0, 59);
    // Comes last, since it writes into all four child rows.
    setValue(property.value());
}

// Sets the children directly and not through commit, so childChanged is not called back. For
// example, -12.5 on a latitude selects "S" (index 1) and fills in 12, 30 and 0.
void MPropertyCoordinateItem::setValue(const QVariant &value)
{
    const double degrees = value.toDouble();
    const MCoordinateParts parts = splitCoordinate(degrees);
    _hemisphere->setValue(parts.sign < 0 ? 1 : 0);
    _degrees->setValue(parts.degrees);
    _minutes->setValue(parts.minutes);
    _seconds->setValue(parts.seconds);
    PropertyItem::setValue(degrees);
}

QString MPropertyCoordinateItem::valueText() const
{
    return formatValue(_value.toDouble(), 3, _axis);
}

void MPropertyCoordinateItem::childChanged(PropertyItem *child)
{
    const MCoordinateParts parts = splitCoordinate(_value.toDouble());
    double sign = parts.sign < 0 ? -1.0 : 1.0;
    double degrees = parts.degrees;
    double minutes = parts.minutes;
    double seconds = parts.seconds;
    const int changed = child->value().toInt();
    // The hemisphere row gives an index: 0 is east or north, 1 is west or south. Choosing "W" for
    // 12.5 turns it into -12.5.
    if (child == _hemisphere)
        sign = changed == 0 ? 1.0 : -1.0;
    else if (child == _degrees)
        degrees = changed;
    else if (child == _minutes)
        minutes = changed;
    else if (child == _seconds)
        seconds = changed;
    const double value = sign * degrees + sign * minutes * 0.016666666666666666 +
                         sign * seconds * 0.0002777777777777778;
    // "S" for the equator changes nothing: the children show the value as it is.
    if (value == _value.toDouble()) {
        // Zero times -1 is -0.0, which compares equal to 0.0, so the hemisphere row has to be set
        // back by hand.
        setValue(_value);
        return;
    }
    commit(value);
}

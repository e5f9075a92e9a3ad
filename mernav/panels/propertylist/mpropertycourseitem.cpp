/*
 * Shows a course in radians as degrees, minutes and seconds, and turns edits of those rows back
 * into radians. The stored value is kept normalised, so setValue and isShowing both pass what they
 * get through normalised() before they use it. An edited child arrives in childChanged, which
 * recomputes the whole course and commits it, and that commit refills the children.
 */
#include "mernav/panels/propertylist/mpropertycourseitem.h"

#include "mernav/model/munits.h"
#include "mernav/shell/mdisplayunits.h"
#include "mernav/storage/mcoordinates.h"

#include <cmath>

namespace {
PropertyIntItem *addPart(PropertyList *list, PropertyItem *parent, const QString &key,
                         const QString &label, int maximum)
{
    MProperty part(MProperty::UnsignedInt, key, label, 0);
    part.setEditable(parent->property().isEditable());
    auto *row = new PropertyIntItem(list, parent, part, false);
    row->setRange(0, maximum);
    return row;
}
} // namespace

// Each new row appends itself to this item, and members are initialised in the order the class
// declares them, so that order is also the order of the rows on screen.
MPropertyCourseItem::MPropertyCourseItem(PropertyList *list, PropertyItem *parent,
                                         const MProperty &property)
    : PropertyItem(list, parent, property),
      _degrees(addPart(list, this, QStringLiteral("Degrees"), tr("Degrees"), 359)),
      _minutes(addPart(list, this, QStringLiteral("Minutes"), tr("Minutes"), 59)),
      _seconds(addPart(list, this, QStringLiteral("Seconds"), tr("Seconds"), 59))
{
    setValue(property.value());
}

double MPropertyCourseItem::normalised(double course)
{
    const double circle = 2 * PI_APPROX;
    // Infinity and NaN have no place on the circle and become north.
    if (!std::isfinite(course))
        return 0.0;
    // Adds as many whole turns as it takes to reach zero or more: -1.25 circles gets 2 added and
    // becomes 0.75.
    if (course < 0.0)
        course += circle * std::ceil(-course / circle);
    // Drops whole turns: 2.25 circles becomes 0.25. It also catches a tiny negative course that
    // the step above rounded up to a full circle.
    if (course >= circle)
        course -= circle * std::trunc(course / circle);
    // What rounding leaves of a far-off course.
    if (course < 0.0)
        course += circle;
    if (course >= circle)
        course = 0.0;
    return course;
}

// The four main points need exact equality, so a course one rounding step away from east reads
// "NE" or "SE". The tests run upwards and rely on a normalised course: a negative one would come
// out as "NE".
QString MPropertyCourseItem::sector(double course)
{
    if (course == 0.0)
        return tr("N");
    if (course < PI_APPROX * 0.5)
        return tr("NE");
    if (course == PI_APPROX * 0.5)
        return tr("E");
    if (course < PI_APPROX)
        return tr("SE");
    if (course == PI_APPROX)
        return tr("S");
    if (course < PI_APPROX * 1.5)
        return tr("SW");
    if (course == PI_APPROX * 1.5)
        return tr("W");
    return tr("NW");
}

void MPropertyCourseItem::setValue(const QVariant &value)
{
    const double course = normalised(value.toDouble());
    const MCoordinateParts parts = splitCoordinate(course * 180.0 / PI_APPROX);
    _degrees->setValue(parts.degrees);
    _minutes->setValue(parts.minutes);
    _seconds->setValue(parts.seconds);
    PropertyItem::setValue(course);
}

// The stored course is normalised, so the other side must be too: a course given as minus a
// quarter circle matches a stored three quarters.
bool MPropertyCourseItem::isShowing(const QVariant &value) const
{
    return normalised(value.toDouble()) == _value.toDouble();
}

QString MPropertyCourseItem::valueText() const
{
    const double course = _value.toDouble();
    return formatValue(course, 8, 0) + QLatin1Char(' ') + sector(course);
}

void MPropertyCourseItem::childChanged(PropertyItem *child)
{
    const MCoordinateParts parts = splitCoordinate(_value.toDouble() * 180.0 / PI_APPROX);
    double degrees = parts.degrees * parts.sign;
    double minutes = parts.minutes;
    double seconds = parts.seconds;
    const double changed = child->value().toInt();
    if (child == _degrees)
        degrees = changed;
    else if (child == _minutes)
        minutes = changed;
    else if (child == _seconds)
        seconds = changed;
    // Minutes and seconds must point the same way as the degrees: -10 and 30 minutes mean -10.5,
    // not -9.5.
    if (degrees < 0.0) {
        minutes = -minutes;
        seconds = -seconds;
    }
    // The last factor is 1/180: 90 degrees 30 minutes become 90.5 * PI_APPROX / 180.
    const double value =
        (degrees + minutes * 0.016666666666666666 + seconds * 0.0002777777777777778) * PI_APPROX *
        0.005555555555555556;
    // The same course as before is not reported; the child rows are just filled again from the
    // stored value.
    if (isShowing(value)) {
        setValue(_value);
        return;
    }
    commit(value);
}

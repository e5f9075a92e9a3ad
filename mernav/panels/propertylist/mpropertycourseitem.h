#pragma once

#include "mernav/panels/propertylist/propertylist.h"

#include <QCoreApplication>

// Type 4: a course in radians, shown in degrees, minutes and seconds with its
// compass sector, edited through the child rows "Degrees", "Minutes", "Seconds".
class MPropertyCourseItem : public PropertyItem
{
    Q_DECLARE_TR_FUNCTIONS(MPropertyCourseItem)

public:
    MPropertyCourseItem(PropertyList *list, PropertyItem *parent, const MProperty &property);

    // Brings a course into [0, 2 pi).
    static double normalised(double course);
    // "N", "NE", ... of a normalised course.
    static QString sector(double course);

    void setValue(const QVariant &value) override;
    bool isShowing(const QVariant &value) const override;
    QString valueText() const override;

protected:
    void childChanged(PropertyItem *child) override;

private:
    PropertyIntItem *_degrees;
    PropertyIntItem *_minutes;
    PropertyIntItem *_seconds;
};

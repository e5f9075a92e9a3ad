#pragma once

#include "mernav/panels/propertylist/propertylist.h"

#include <QCoreApplication>

// Types 5 and 6: a longitude or latitude in signed degrees, edited through the child
// rows "Hemisphere", "Degrees", "Minutes", "Seconds".
class MPropertyCoordinateItem : public PropertyItem
{
    Q_DECLARE_TR_FUNCTIONS(MPropertyCoordinateItem)

public:
    MPropertyCoordinateItem(PropertyList *list, PropertyItem *parent, const MProperty &property);

    // 0 for a longitude, 1 for a latitude.
    int axis() const { return _axis; }

    void setValue(const QVariant &value) override;
    QString valueText() const override;

protected:
    void childChanged(PropertyItem *child) override;

private:
    int _axis;
    PropertyListItem *_hemisphere;
    PropertyIntItem *_degrees;
    PropertyIntItem *_minutes;
    PropertyIntItem *_seconds;
};

#pragma once

#include "mernav/record/mevent.h"

#include <QRectF>

// New chart bounds, given in Edit mode. A system event: executed when added and
// never written to a file.
class MEventSeaMap : public MEvent
{
    Q_DECLARE_TR_FUNCTIONS(MEventSeaMap)

public:
    MEventSeaMap(const QDateTime &date, const QRectF &geometry);
    ~MEventSeaMap() override;

    void execute() override;
    // Both throw MInternalException: the event has no file form.
    void load(const QDomElement &element, Battle *battle) override;
    QDomElement toElement(QDomDocument &document) const override;
    QString description() const override;
    QString typeName() const override;
    bool isRecorded() const override { return false; }

    QRectF geometry() const { return _geometry; }

private:
    QRectF _geometry;
};

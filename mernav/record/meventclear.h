#pragma once

#include "mernav/record/mevent.h"

// Cancels the later pending events of an object and of everything below it. A new
// order sends one first; it acts when added and is never kept or recorded.
class MEventClear : public MEvent
{
    Q_DECLARE_TR_FUNCTIONS(MEventClear)

public:
    MEventClear(const QString &objectName, const QDateTime &date);
    ~MEventClear() override;

    void execute() override;
    void load(const QDomElement &element, Battle *battle) override;
    QDomElement toElement(QDomDocument &document) const override;
    void writeElement(MDomUtils::TextWriter &writer) const override;
    QString description() const override;
    QString typeName() const override;
    bool isRecorded() const override { return false; }
    bool executesOnAdd() const override { return true; }
};

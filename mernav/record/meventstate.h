#pragma once

#include "mernav/record/mevent.h"

// Restores a ship's recorded state: its program, start time and side.
class MEventState : public MEvent
{
    Q_DECLARE_TR_FUNCTIONS(MEventState)

public:
    MEventState(const QString &objectName, const QDateTime &date);
    // Keeps a copy of the "State" element.
    MEventState(const QString &objectName, const QDomElement &state, const QDateTime &date);
    ~MEventState() override;

    void execute() override;
    void load(const QDomElement &element, Battle *battle) override;
    QDomElement toElement(QDomDocument &document) const override;
    void writeElement(MDomUtils::TextWriter &writer) const override;
    QString description() const override;
    QString typeName() const override;

    QDomElement state() const { return _state; }

private:
    void keep(const QDomElement &state);

    QDomDocument _document;
    QDomElement _state;
};

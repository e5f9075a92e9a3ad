#pragma once

#include "mernav/record/mevent.h"

class Battle;

// A ship or group changes side (1, 2, or -1 for neutral).
class MEventSide : public MEvent
{
    Q_DECLARE_TR_FUNCTIONS(MEventSide)

public:
    // Neutral until load reads the side.
    MEventSide(const QString &objectName, const QDateTime &date);
    MEventSide(const QString &objectName, int side, const QDateTime &date);
    ~MEventSide() override;

    void execute() override;
    void load(const QDomElement &element, Battle *battle) override;
    QDomElement toElement(QDomDocument &document) const override;
    void writeElement(MDomUtils::TextWriter &writer) const override;
    QString description() const override;
    QString typeName() const override;

    int side() const { return _side; }

    // Files hold a side as its upper-cased name from the scenario header; neutral has
    // no name (empty text).
    static QString sideText(int side, const Battle *battle);
    // The name in any letter case; throws MConfigException for a name of neither side.
    static int sideFromText(const QString &text, const Battle *battle);

private:
    int _side = -1;
};

/*
 * Pairs a second object name with the base event's name and date, so a collision can be logged,
 * written and read back by name.
 */
#pragma once

#include "mernav/record/mevent.h"

class Battle;

// A collision noted by the collision watch: it only goes into the log and the record.
class MEventCollision : public MEvent
{
    Q_DECLARE_TR_FUNCTIONS(MEventCollision)

public:
    // Leaves the second name empty and the battle null until load fills them in.
    MEventCollision(const QString &objectName, const QDateTime &date);
    MEventCollision(const QString &first, const QString &second, Battle *battle,
                    const QDateTime &date);
    ~MEventCollision() override;

    void execute() override;
    void load(const QDomElement &element, Battle *battle) override;
    QDomElement toElement(QDomDocument &document) const override;
    void writeElement(MDomUtils::TextWriter &writer) const override;
    QString description() const override;
    QString typeName() const override;

    QString second() const { return _second; }
    Battle *battle() const { return _battle; }

private:
    QString _second;
    // Not owned: the destructor does not delete it.
    Battle *_battle = nullptr;
};

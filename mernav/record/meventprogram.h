#pragma once

#include "mernav/record/mevent.h"

#include <memory>

class MProgram;

// An order: a program for a ship or group, starting at the event's date.
class MEventProgram : public MEvent
{
    Q_DECLARE_TR_FUNCTIONS(MEventProgram)

public:
    MEventProgram(std::unique_ptr<MProgram> program, const QString &objectName,
                  const QDateTime &date);
    // Without a program until load reads one.
    MEventProgram(const QString &objectName, const QDateTime &date);
    ~MEventProgram() override;

    // Hands the program over; the object owns it from then on. When the object
    // refuses it, the program stays here.
    void execute() override;
    void load(const QDomElement &element, Battle *battle) override;
    // The program as it was handed over once executed, else as it is now.
    QDomElement toElement(QDomDocument &document) const override;
    void writeElement(MDomUtils::TextWriter &writer) const override;
    QString description() const override;
    QString typeName() const override;

    // Null once executed.
    MProgram *program() const { return _program.get(); }
    // A copy of the program as the object started it; null until executed.
    const MProgram *savedProgram() const { return _saved.get(); }

private:
    std::unique_ptr<MProgram> _program;
    // Shared with the history record the ship made of it.
    std::shared_ptr<const MProgram> _saved;
};

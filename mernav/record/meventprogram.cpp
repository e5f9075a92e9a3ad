#include "mernav/record/meventprogram.h"

#include "mernav/model/battleobject.h"
#include "mernav/model/mprogram.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"

namespace {
const QString programTag = QStringLiteral("Program");
}

MEventProgram::MEventProgram(std::unique_ptr<MProgram> program, const QString &objectName,
                             const QDateTime &date)
    : MEvent(objectName, date), _program(std::move(program))
{}

MEventProgram::MEventProgram(const QString &objectName, const QDateTime &date)
    : MEvent(objectName, date)
{}

MEventProgram::~MEventProgram() = default;

void MEventProgram::execute()
{
    if (!_program)
        M_THROW(MPtrException, QStringLiteral("program"), QStringLiteral("MProgram"));
    BattleObject *target = object();
    _program->setFlags(_flags);
    // On success the object has taken the program and keeps it alive; on a throw it
    // is still ours and goes with the event.
    MProgram *program = _program.get();
    const int serial = BattleObject::historySerialsGiven();
    target->setProgram(std::move(_program), _date);
    // Copied after the hand-over: the record keeps the program as the object started
    // it, whatever later orders do to the object. A ship has just put that very copy
    // into its history (the one record of this call): it serves both.
    const std::deque<MProgramRecord> &history = target->history();
    if (!target->isGroup() && target->program() == program &&
        BattleObject::historySerialsGiven() == serial + 1 && !history.empty() &&
        history.front().serial == serial && history.front().program)
        _saved = history.front().program;
    else
        _saved = program->clone();
}

void MEventProgram::load(const QDomElement &element, Battle *battle)
{
    const QDomElement child = element.firstChildElement(programTag);
    if (child.isNull())
        MDomUtils::noElement(programTag);
    _program = MProgramFactory::fromDom(child, battle);
}

QDomElement MEventProgram::toElement(QDomDocument &document) const
{
    QDomElement element = MEvent::toElement(document);
    element.setAttribute(QStringLiteral("Type"), typeName());
    if (_saved)
        element.appendChild(_saved->toDom(document));
    else if (_program)
        element.appendChild(_program->toDom(document));
    return element;
}

void MEventProgram::writeElement(MDomUtils::TextWriter &writer) const
{
    startElement(writer);
    if (_saved)
        _saved->writeElement(writer);
    else if (_program)
        _program->writeElement(writer);
    writer.endElement();
}

QString MEventProgram::description() const
{
    return tr("Set program for object '%1'").arg(_objectName);
}

QString MEventProgram::typeName() const
{
    return QStringLiteral("Program");
}

/*
 * Carries an XML snapshot of one object's state and hands it to that object on execute. The
 * snapshot comes in through load or the second constructor, and both go through keep; until then
 * _state is null.
 */
#include "mernav/record/meventstate.h"

#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"

namespace {
const QString stateTag = QStringLiteral("State");
}

MEventState::MEventState(const QString &objectName, const QDateTime &date)
    : MEvent(objectName, date)
{}

MEventState::MEventState(const QString &objectName, const QDomElement &state, const QDateTime &date)
    : MEvent(objectName, date)
{
    keep(state);
}

MEventState::~MEventState() = default;

void MEventState::keep(const QDomElement &state)
{
    // Our own copy: the reader's document goes away with its "Date" element.
    _document = QDomDocument();
    // importNode makes a deep copy that belongs to _document but has no parent yet; appending
    // makes it the root. A document takes one root element, hence the new document for each call.
    _state = _document.importNode(state, true).toElement();
    _document.appendChild(_state);
}

void MEventState::execute()
{
    object()->stateFromDom(_state);
    if (Battle *battle = MEnvironment::current().battle())
        battle->info().changes |= BattleInfo::States;
}

void MEventState::load(const QDomElement &element, Battle *battle)
{
    Q_UNUSED(battle);
    // Looks at direct children only and takes the first match.
    const QDomElement state = element.firstChildElement(stateTag);
    if (state.isNull())
        MDomUtils::noElement(stateTag);
    keep(state);
}

QDomElement MEventState::toElement(QDomDocument &document) const
{
    QDomElement element = MEvent::toElement(document);
    element.setAttribute(QStringLiteral("Type"), typeName());
    // Null if the event was built from a name alone and not loaded; the element then has no state
    // child.
    if (!_state.isNull())
        element.appendChild(document.importNode(_state, true));
    return element;
}

void MEventState::writeElement(MDomUtils::TextWriter &writer) const
{
    startElement(writer);
    if (!_state.isNull())
        writer.node(_state);
    writer.endElement();
}

QString MEventState::description() const
{
    return tr("Restore state for '%1'").arg(_objectName);
}

QString MEventState::typeName() const
{
    return QStringLiteral("State");
}

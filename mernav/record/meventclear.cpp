/*
 * Cancels events by passing object names and its own date to the battle's event list. If the
 * object is found, each member collected from it is cleared by name; if the lookup throws, the
 * stored name alone is used. Without a battle or an event list, execution does nothing.
 */
#include "mernav/record/meventclear.h"

#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

MEventClear::MEventClear(const QString &objectName, const QDateTime &date)
    : MEvent(objectName, date)
{}

MEventClear::~MEventClear() = default;

void MEventClear::execute()
{
    const Battle *battle = MEnvironment::current().battle();
    MEvents *events = battle ? battle->events() : nullptr;
    if (!events)
        return;
    BattleObject *found = nullptr;
    try {
        found = object();
    } catch (const MNoObjectException &) {
        // Orders may still wait for an object that is gone or not made yet.
        events->removeEventsFor(_objectName, _date);
        return;
    }
    // Events refer to objects by name, so each member needs its own call; all share this event's
    // date.
    for (const BattleObject *member : found->collect(BattleObject::All))
        events->removeEventsFor(member->name(), _date);
}

void MEventClear::load(const QDomElement &element, Battle *battle)
{
    // Name and date come through the constructor, and this kind has no further data.
    Q_UNUSED(element);
    Q_UNUSED(battle);
}

QDomElement MEventClear::toElement(QDomDocument &document) const
{
    QDomElement element = MEvent::toElement(document);
    // The base element carries only "Flags", whereas startElement, used by writeElement, already
    // adds "Type".
    element.setAttribute(QStringLiteral("Type"), typeName());
    return element;
}

void MEventClear::writeElement(MDomUtils::TextWriter &writer) const
{
    startElement(writer);
    writer.endElement();
}

QString MEventClear::description() const
{
    return tr("Remove all events for '%1' and childrens starting from '%2'")
        .arg(_objectName, _date.toString());
}

QString MEventClear::typeName() const
{
    return QStringLiteral("Clear");
}

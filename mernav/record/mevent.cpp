/*
 * Supplies what the event kinds have in common: the "Event" element, the lookup of the named
 * object and the "Flags" text. The element can be built as a DOM tree or written straight to a
 * text writer, and both routes take their flag text from flagText. An event holds just a name, so
 * object() searches the current battle anew on each call.
 */
#include "mernav/record/mevent.h"

#include "mernav/model/battle.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

MEvent::MEvent(const QString &objectName, const QDateTime &date)
    : _date(date), _objectName(objectName)
{}

MEvent::~MEvent() = default;

QDomElement MEvent::toElement(QDomDocument &document) const
{
    QDomElement element = document.createElement(QStringLiteral("Event"));
    element.setAttribute(QStringLiteral("Flags"), flagText(_flags));
    return element;
}

void MEvent::writeElement(MDomUtils::TextWriter &writer) const
{
    QDomDocument document;
    // toElement is virtual, so the kind's own data is written too.
    writer.node(toElement(document));
}

void MEvent::startElement(MDomUtils::TextWriter &writer) const
{
    writer.startElement(QStringLiteral("Event"));
    writer.attribute(QStringLiteral("Flags"), flagText(_flags));
    writer.attribute(QStringLiteral("Type"), typeName());
}

BattleObject *MEvent::object() const
{
    const Battle *battle = MEnvironment::current().battle();
    MShips *ships = battle ? battle->ships() : nullptr;
    BattleObject *found = nullptr;
    if (ships) {
        // Most events name a placed ship: the index finds it without walking the tree.
        found = ships->findShip(_objectName);
        // A hit counts only if its name matches exactly; otherwise the general search decides.
        if (!found || found->name() != _objectName)
            found = ships->find(_objectName);
    }
    if (!found)
        M_THROW(MNoObjectException, tr("Object does not exist:'%1'").arg(_objectName));
    return found;
}

QString MEvent::flagText(int flags)
{
    // The mask drops System and StopMark: 10 (StopMark with SavedUser) gives "SavedUser", 4 gives
    // "Player".
    switch (flags & KindMask) {
    case SavedUser:
        return QStringLiteral("SavedUser");
    case Player:
    case Created:
        break;
    default:
        qDebug("Unknown flag: %d", flags);
        break;
    }
    return QStringLiteral("Player");
}

int MEvent::flagsFromText(QStringView text)
{
    // Tested first, so it wins when both words occur. Created is written as "Player" and therefore
    // comes back as 1, not 0.
    if (text.contains(QLatin1String("Player")))
        return Player;
    if (text.contains(QLatin1String("SavedUser")))
        return SavedUser;
    return Player;
}

/*
 * Moves an object to another side and keeps that change as XML, where the side is a name instead
 * of a number. sideText and sideFromText translate between the two through the battle's header, so
 * the header needs its side names before load runs.
 */
#include "mernav/record/meventside.h"

#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"

namespace {
const QString attrSideName = QStringLiteral("SideName");

// Gives an empty string when there is no battle or no header, so callers need no null test of
// their own.
QString upperName(int side, const Battle *battle)
{
    return battle && battle->header() ? battle->header()->side(side).name().toUpper() : QString();
}
} // namespace

MEventSide::MEventSide(const QString &objectName, const QDateTime &date) : MEvent(objectName, date)
{}

MEventSide::MEventSide(const QString &objectName, int side, const QDateTime &date)
    : MEvent(objectName, date), _side(side)
{}

MEventSide::~MEventSide() = default;

QString MEventSide::sideText(int side, const Battle *battle)
{
    return side == 1 || side == 2 ? upperName(side, battle) : QString();
}

int MEventSide::sideFromText(const QString &text, const Battle *battle)
{
    const QString given = text.toUpper();
    const QString first = upperName(1, battle);
    const QString second = upperName(2, battle);
    // With sides named "Blue" and "Red", the text "red" becomes "RED", fails against "BLUE" and
    // gives 2. Side 1 is tested first, so it wins if both names are equal.
    if (given == first)
        return 1;
    if (given == second)
        return 2;
    M_THROW(MConfigException,
            tr("Bad side '%1'. Should be '%2' or '%3'").arg(given, first, second));
}

void MEventSide::execute()
{
    object()->setSide(_side);
    if (Battle *battle = MEnvironment::current().battle())
        battle->info().changes |= BattleInfo::States;
}

void MEventSide::load(const QDomElement &element, Battle *battle)
{
    // A missing attribute means neutral and overwrites any side given to the constructor.
    _side = element.hasAttribute(attrSideName)
                ? sideFromText(element.attribute(attrSideName), battle)
                : -1;
}

QDomElement MEventSide::toElement(QDomDocument &document) const
{
    QDomElement element = MEvent::toElement(document);
    element.setAttribute(QStringLiteral("Type"), typeName());
    if (_side == 1 || _side == 2)
        element.setAttribute(attrSideName, sideText(_side, MEnvironment::current().battle()));
    return element;
}

void MEventSide::writeElement(MDomUtils::TextWriter &writer) const
{
    startElement(writer);
    // The same test as in toElement: a neutral side must leave the attribute out, because load
    // would otherwise look up an empty name.
    if (_side == 1 || _side == 2)
        writer.attribute(attrSideName, sideText(_side, MEnvironment::current().battle()));
    writer.endElement();
}

QString MEventSide::description() const
{
    const QString side = _side == 1 || _side == 2
                             ? sideText(_side, MEnvironment::current().battle())
                             : tr("Neutral");
    return tr("Change side for '%1' to '%2'").arg(_objectName, side);
}

QString MEventSide::typeName() const
{
    return QStringLiteral("Side");
}

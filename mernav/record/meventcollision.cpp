/*
 * Records that two named objects collided, adding the second name to the base event's name and
 * date. Executing it writes the description to the environment's log and changes no object. The
 * second name travels through the "Second" attribute, which load reads and both output routes
 * write.
 */
#include "mernav/record/meventcollision.h"

#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"

namespace {
// One shared key keeps reading and both ways of writing in step.
const QString attrSecond = QStringLiteral("Second");
}

MEventCollision::MEventCollision(const QString &objectName, const QDateTime &date)
    : MEvent(objectName, date)
{}

MEventCollision::MEventCollision(const QString &first, const QString &second, Battle *battle,
                                 const QDateTime &date)
    : MEvent(first, date), _second(second), _battle(battle)
{}

MEventCollision::~MEventCollision() = default;

void MEventCollision::execute()
{
    MEnvironment::current().log(description());
}

void MEventCollision::load(const QDomElement &element, Battle *battle)
{
    // Only the second name is read here; the first and the date were set at construction.
    _second = MDomUtils::stringAttribute(element, attrSecond);
    _battle = battle;
}

QDomElement MEventCollision::toElement(QDomDocument &document) const
{
    QDomElement element = MEvent::toElement(document);
    element.setAttribute(QStringLiteral("Type"), typeName());
    element.setAttribute(attrSecond, _second);
    return element;
}

void MEventCollision::writeElement(MDomUtils::TextWriter &writer) const
{
    startElement(writer);
    // Attributes must be written while the element is still open, so this stands between
    // startElement and endElement.
    writer.attribute(attrSecond, _second);
    writer.endElement();
}

QString MEventCollision::description() const
{
    return tr("Date:%1. '%2' collides with '%3'").arg(_date.toString(), _objectName, _second);
}

QString MEventCollision::typeName() const
{
    return QStringLiteral("Collision");
}

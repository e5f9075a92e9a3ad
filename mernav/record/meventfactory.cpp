/*
 * Turns the "Type" text of a recorded event into an empty event object of the matching class.
 * Nothing is read from the element here: the group and program events get their content, and the
 * group events their battle, from a later load, which has to run before execute. The texts must
 * equal what each class's typeName returns, or a saved event could not be read back.
 */
#include "mernav/record/meventfactory.h"

#include "mernav/record/meventclear.h"
#include "mernav/record/meventcollision.h"
#include "mernav/record/meventgroup.h"
#include "mernav/record/meventprogram.h"
#include "mernav/record/meventside.h"
#include "mernav/record/meventstate.h"
#include "mernav/storage/mexception.h"

#include <QCoreApplication>

namespace MEventFactory {

std::unique_ptr<MEvent> create(const QString &type, const QString &objectName,
                               const QDateTime &date)
{
    if (type == QLatin1String("Program"))
        return std::make_unique<MEventProgram>(objectName, date);
    if (type == QLatin1String("CreateGroup"))
        return std::make_unique<MEventGroupCreate>(objectName, date);
    if (type == QLatin1String("AddToGroup"))
        return std::make_unique<MEventGroupAdd>(objectName, date);
    // These two name their object in their own attributes.
    if (type == QLatin1String("RenameGroup"))
        return std::make_unique<MEventGroupRename>(QString(), date);
    if (type == QLatin1String("RemoveGroup"))
        return std::make_unique<MEventGroupRemove>(QString(), date);
    if (type == QLatin1String("State"))
        return std::make_unique<MEventState>(objectName, date);
    if (type == QLatin1String("Clear"))
        return std::make_unique<MEventClear>(objectName, date);
    if (type == QLatin1String("Collision"))
        return std::make_unique<MEventCollision>(objectName, date);
    if (type == QLatin1String("Side"))
        return std::make_unique<MEventSide>(objectName, date);
    // The comparisons are exact and case-sensitive, so "program" or an empty type ends here as
    // well.
    M_THROW(MConfigException,
            QCoreApplication::translate("MEventFactory", "Unsupported event type: '%1'").arg(type));
}

} // namespace MEventFactory

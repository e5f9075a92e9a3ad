#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

class MEvent;

namespace MEventFactory {

// A new, unloaded event of the kind named by an "Event" element's "Type" ("Program",
// "CreateGroup", "AddToGroup", "RenameGroup", "State", "Clear", "Collision",
// "RemoveGroup", "Side"). Throws MConfigException "Unsupported event type: '%1'".
std::unique_ptr<MEvent> create(const QString &type, const QString &objectName,
                               const QDateTime &date);

} // namespace MEventFactory

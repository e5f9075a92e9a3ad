#include "mernav/model/mships.h"

#include "mernav/model/mship.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mxmlconfig.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
QDomElement playerEvent(QDomDocument &document, const QString &type)
{
    QDomElement event = document.createElement(QStringLiteral("Event"));
    event.setAttribute(QStringLiteral("Flags"), QStringLiteral("Player"));
    event.setAttribute(QStringLiteral("Type"), type);
    return event;
}

QDomElement objectElement(QDomDocument &document, const QString &name)
{
    QDomElement object = document.createElement(QStringLiteral("Object"));
    object.setAttribute(QStringLiteral("Name"), name);
    return object;
}
} // namespace

MShips::MShips() : MShipGroup(QStringLiteral("AllShips"))
{
    _unusedShips = new MShipGroup(QStringLiteral("ShipsDb"));
    insertChild(_unusedShips);
}

MShips::~MShips() = default;

void MShips::loadShipsFile(const QString &fileName)
{
    const QString path = MEnvironment::current().absolutePath(fileName);
    _fileName = path;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        M_THROW(MConfigException, tr("File '%1' does not exists").arg(path));
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            M_THROW(MInputException, path);
        QDomDocument document;
        QString errorText;
        int errorLine = -1;
        int errorColumn = -1;
        if (!MDomUtils::setContent(document, file.readAll(), &errorText, &errorLine, &errorColumn))
            throw MFileException(MConfigException(mModuleName(__FILE__), __LINE__,
                                                  QCoreApplication::translate(
                                                      "MXmlConfig", "Error parsing file: '%1'")
                                                      .arg(errorText)),
                                 path, errorLine, errorColumn);
        auto group = std::make_unique<MShipGroup>();
        group->fromDom(document.documentElement());
        addGroup(group.get());
        group.release();
    } catch (const MConfigException &e) {
        // Which ships file failed matters when a scenario names several.
        throw MFileException(e, path);
    }
}

void MShips::addGroup(MShipGroup *group)
{
    // Names are unique in the whole tree, the new group's own included: a file that
    // names a ship twice would otherwise lose one of them.
    QSet<QString> names;
    for (const BattleObject *object : collect(All))
        names.insert(object->name());
    for (const BattleObject *object : group->collect(All)) {
        if (names.contains(object->name()))
            M_THROW(MConfigException, tr("Object '%1' already exists").arg(object->name()));
        names.insert(object->name());
    }
    if (_unusedShips)
        _unusedShips->insertChild(group);
    else
        insertChild(group);
}

void MShips::removeObject(BattleObject *object)
{
    if (_unusedShips) {
        _unusedShips->insertChild(object);
        reindex();
        return;
    }
    if (object == this)
        M_THROW(MInternalException,
                QCoreApplication::translate("MEventGroupRemove",
                                            "Requested to remove top level group"));
    if (!object->collect(Ships).empty())
        M_THROW(MInternalException,
                tr("Attempt to remove object '%1' when unUsedShips is 0").arg(object->name()));
    if (BattleObject *parent = object->parent())
        parent->removeChild(object);
    delete object;
    reindex();
}

void MShips::reindex()
{
    _index.clear();
    for (BattleObject *leaf : collect(Ships)) {
        auto *ship = dynamic_cast<MShip *>(leaf);
        if (!ship)
            M_THROW(MInternalException, tr("Object '%1' is not ship").arg(leaf->name()));
        if (_unusedShips && _unusedShips->find(ship->name()))
            continue;
        if (_index.count(ship->name()))
            M_THROW(MConfigException, tr("Ship %1 duplicated").arg(ship->name()));
        _index[ship->name()] = ship;
    }
}

MShip *MShips::findShip(const QString &name) const
{
    const auto found = _index.find(name);
    return found == _index.end() ? nullptr : found->second;
}

void MShips::dropUnusedShips()
{
    if (!_unusedShips)
        return;
    MShipGroup *database = _unusedShips;
    _unusedShips = nullptr;
    removeChild(database);
    delete database;
    reindex();
}

QDomDocument MShips::toEventsDocument(const QDateTime &time) const
{
    QDomDocument document = MDomUtils::newDocument();
    QDomElement root = document.createElement(QStringLiteral("Events"));
    document.appendChild(root);
    QDomElement date = MDomUtils::createDateTimeElement(document, QStringLiteral("Date"), time);
    root.appendChild(date);

    QDomElement all = objectElement(document, name());
    date.appendChild(all);
    for (BattleObject *child : children()) {
        if (child == _unusedShips)
            continue;
        QDomElement structure = child->toDom(document, false);
        if (structure.isNull())
            continue;
        QDomElement event = playerEvent(document, QStringLiteral("CreateGroup"));
        event.appendChild(structure);
        all.appendChild(event);
    }
    for (BattleObject *ship : collect(Ships)) {
        if (_unusedShips && _unusedShips->find(ship->name()) == ship)
            continue;
        QDomElement object = objectElement(document, ship->name());
        QDomElement event = playerEvent(document, QStringLiteral("State"));
        event.appendChild(ship->stateToDom(document));
        object.appendChild(event);
        date.appendChild(object);
    }
    return document;
}

void MShips::save(const QString &fileName, const QDateTime &time) const
{
    MXmlConfig::saveDocument(toEventsDocument(time), fileName);
}

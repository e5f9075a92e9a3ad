/*
 * Applies new map bounds to the current battle's chart when executed. The bounds live only in
 * memory, as both XML methods refuse to run.
 */
#include "mernav/record/meventseamap.h"

#include "mernav/model/battle.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

MEventSeaMap::MEventSeaMap(const QDateTime &date, const QRectF &geometry)
    : MEvent(QString(), date), _geometry(geometry)
{
    // Assigned rather than or-ed in, so it replaces any flags the base constructor set.
    _flags = System;
}

MEventSeaMap::~MEventSeaMap() = default;

void MEventSeaMap::execute()
{
    const Battle *battle = MEnvironment::current().battle();
    MSeaMap *seaMap = battle ? battle->seaMap() : nullptr;
    // QRectF compares fuzzily: bounds that differ only by rounding count as equal and don't
    // trigger setGeometry.
    if (seaMap && seaMap->geometry() != _geometry)
        seaMap->setGeometry(_geometry);
}

void MEventSeaMap::load(const QDomElement &element, Battle *battle)
{
    Q_UNUSED(element);
    Q_UNUSED(battle);
    M_THROW(MInternalException, tr("MEventSeaMap can not be saved in XML"));
}

QDomElement MEventSeaMap::toElement(QDomDocument &document) const
{
    Q_UNUSED(document);
    M_THROW(MInternalException, tr("MEventSeaMap can not be saved in XML"));
}

QString MEventSeaMap::description() const
{
    return tr("Change map size");
}

QString MEventSeaMap::typeName() const
{
    return QStringLiteral("SeaMap");
}

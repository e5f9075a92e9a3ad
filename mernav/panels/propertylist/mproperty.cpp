/*
 * Builds properties and keeps a set of them in insertion order, searched by a linear scan for an
 * exact key.
 */
#include "mernav/panels/propertylist/mproperty.h"

#include "mernav/storage/mexception.h"

#include <QCoreApplication>

MProperty::MProperty(int type, const QString &key, const QString &label, const QVariant &value,
                     const QVariant &data)
    : _type(type), _key(key), _label(label), _value(value), _data(data)
{}

MProperty::~MProperty() = default;

MProperty *MProperties::add(std::unique_ptr<MProperty> property)
{
    if (!property)
        return nullptr;
    // Checked before the push, so a refused duplicate leaves the set as it was.
    if (find(property->key()))
        M_THROW(MInternalException,
                QCoreApplication::translate("MProperties", "Property with key '%1' already exists")
                    .arg(property->key()));
    _properties.push_back(std::move(property));
    // The address stays valid when the vector grows, since only the owning pointers move.
    return _properties.back().get();
}

MProperty *MProperties::find(const QString &key) const
{
    for (const auto &property : _properties)
        if (property->key() == key)
            return property.get();
    return nullptr;
}

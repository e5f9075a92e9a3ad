/*
 * Holds the values that go in and out of the property panel. An MProperty is a copyable record of
 * type, key, label, value and row options, with no check that these fit together. MProperties owns
 * such records, keeps them in insertion order and hands out plain pointers that it still owns. A
 * set can be moved but not copied, so filling a second set means copying each property.
 */
#pragma once

#include <QString>
#include <QVariant>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// One named value of the property panel. The type code picks the row that shows it.
class MProperty
{
public:
    // Kept as a plain int in MProperty, so other codes can be carried too; PropertyList::createRow
    // makes no row for a code it has no case for.
    enum Type {
        Int = 0,
        UnsignedInt = 1,
        Double = 2,
        Text = 3,
        Course = 4,
        Longitude = 5,
        Latitude = 6,
        List = 7
    };

    MProperty(int type, const QString &key, const QString &label, const QVariant &value,
              const QVariant &data = QVariant());
    MProperty(const MProperty &) = default;
    MProperty &operator=(const MProperty &) = default;
    virtual ~MProperty();

    int type() const { return _type; }
    const QString &key() const { return _key; }
    const QString &label() const { return _label; }

    const QVariant &value() const { return _value; }
    void setValue(const QVariant &value) { _value = value; }

    // A list row: the choice texts; a double row: optionally (minimum, maximum, decimals).
    const QVariant &data() const { return _data; }
    void setData(const QVariant &data) { _data = data; }

    bool isEditable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }

    // Rich-text help of the row.
    const QString &whatsThis() const { return _whatsThis; }
    void setWhatsThis(const QString &text) { _whatsThis = text; }

private:
    int _type;
    QString _key;
    QString _label;
    QVariant _value;
    QVariant _data;
    // Read-only until setEditable(true) is called, as the constructor takes no flag for it.
    bool _editable = false;
    QString _whatsThis;
};

// An ordered set of properties with unique keys; owns them.
class MProperties
{
public:
    // Walks the vector but yields the bare MProperty pointer, so a loop never touches the
    // ownership. The pointer is not const: even a loop over a const set can change its properties.
    // Adding to the set may invalidate the iterator, as it does for the vector beneath.
    class const_iterator
    {
    public:
        using Base = std::vector<std::unique_ptr<MProperty>>::const_iterator;
        using iterator_category = std::forward_iterator_tag;
        using value_type = MProperty *;
        using difference_type = std::ptrdiff_t;
        using pointer = MProperty *const *;
        using reference = MProperty *;

        const_iterator() = default;
        explicit const_iterator(Base it) : _it(it) {}
        MProperty *operator*() const { return _it->get(); }
        const_iterator &operator++()
        {
            ++_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++_it;
            return before;
        }
        bool operator==(const const_iterator &other) const { return _it == other._it; }
        bool operator!=(const const_iterator &other) const { return _it != other._it; }

    private:
        Base _it;
    };

    MProperties() = default;
    MProperties(const MProperties &) = delete;
    MProperties &operator=(const MProperties &) = delete;
    MProperties(MProperties &&) = default;
    MProperties &operator=(MProperties &&) = default;

    // Takes the property; a key already present throws MInternalException.
    MProperty *add(std::unique_ptr<MProperty> property);

    std::size_t size() const { return _properties.size(); }
    bool isEmpty() const { return _properties.empty(); }
    // An index past the end throws std::out_of_range.
    MProperty *at(std::size_t i) const { return _properties.at(i).get(); }
    // nullptr when no property has that key.
    MProperty *find(const QString &key) const;
    // Deletes the properties, so pointers got from add, at and find dangle afterwards.
    void clear() { _properties.clear(); }

    const_iterator begin() const { return const_iterator(_properties.begin()); }
    const_iterator end() const { return const_iterator(_properties.end()); }

private:
    std::vector<std::unique_ptr<MProperty>> _properties;
};

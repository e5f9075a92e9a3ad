#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

class Battle;
class BattleObject;
namespace MDomUtils {
class TextWriter;
}

// A dated, named change of the battle: an order, a regrouping, a state, a side, a
// collision. Events are handed to the battle, kept in date order and executed when
// the clock reaches them; executed events go into the battle record.
class MEvent
{
    Q_DECLARE_TR_FUNCTIONS(MEvent)

public:
    // The flag word: bits 0-1 the origin kind, then the system bit and the stop mark.
    enum Flag {
        KindMask = 3,
        Created = 0,   // made since the battle was loaded
        Player = 1,    // read back from a record as a player's action
        SavedUser = 2, // was pending when the battle was saved
        System = 4,    // the chart-size event; on member orders: derived from a group order
        StopMark = 8,  // execution halts in front of it
    };

    // An invalid date is replaced by the battle's current time when the event is added.
    MEvent(const QString &objectName, const QDateTime &date);
    virtual ~MEvent();
    MEvent(const MEvent &) = delete;
    MEvent &operator=(const MEvent &) = delete;

    virtual void execute() = 0;
    // Reads the kind's own data from its "Event" element.
    virtual void load(const QDomElement &element, Battle *battle) = 0;
    // The "Event" element with "Flags"; kinds add "Type" and their data.
    virtual QDomElement toElement(QDomDocument &document) const;
    // The same element as text, without building it; kinds that are not recorded go
    // through toElement.
    virtual void writeElement(MDomUtils::TextWriter &writer) const;
    virtual QString description() const = 0;
    // The "Type" word of the kind ("Program", "CreateGroup", ...).
    virtual QString typeName() const = 0;
    // Clear and chart-size events are executed but never recorded.
    virtual bool isRecorded() const { return true; }
    // A Clear takes effect when it is added and is never kept.
    virtual bool executesOnAdd() const { return false; }

    QDateTime date() const { return _date; }
    void setDate(const QDateTime &date) { _date = date; }
    QString objectName() const { return _objectName; }
    void setObjectName(const QString &name) { _objectName = name; }
    int flags() const { return _flags; }
    void setFlags(int flags) { _flags = flags; }
    int kind() const { return _flags & KindMask; }

    // The event's object in the current battle; throws MNoObjectException.
    BattleObject *object() const;

    // The "Flags" text: "SavedUser" for kind 2, "Player" otherwise.
    static QString flagText(int flags);
    // "Player" (anywhere in the text) gives 1, else "SavedUser" gives 2, else 1.
    static int flagsFromText(QStringView text);

protected:
    // Starts the "Event" element with "Flags" and "Type"; the kind adds its data and
    // ends it.
    void startElement(MDomUtils::TextWriter &writer) const;

    QDateTime _date;
    QString _objectName;
    int _flags = 0;
};

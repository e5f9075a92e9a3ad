#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QHash>

#include <map>
#include <memory>
#include <vector>

class Battle;
class MEvent;
class MEventsSaver;

// The battle's pending events in date order; equal dates stay in the order they
// were added. Owns every event it holds. Executed events are appended to the
// temporary battle record.
class MEvents
{
    Q_DECLARE_TR_FUNCTIONS(MEvents)

public:
    using List = std::multimap<qint64, std::unique_ptr<MEvent>>;

    // Creates the temporary record (throws MOutputException when it cannot).
    explicit MEvents(Battle *battle);
    ~MEvents();
    MEvents(const MEvents &) = delete;
    MEvents &operator=(const MEvents &) = delete;

    // Takes the event. An invalid date becomes the battle's current time; a Clear
    // is executed at once and dropped.
    void add(std::unique_ptr<MEvent> event);
    // Executes every event due at or before `time`, halting in front of a stop mark.
    void executeUntil(const QDateTime &time);
    // Deletes every pending event and starts an empty record: a film replayed from its
    // begin reads its events file again.
    void reset();
    // Deletes the pending events of `name` dated strictly after `time`.
    void removeEventsFor(const QString &name, const QDateTime &time);
    // The record of what has happened followed by the pending events.
    void save(const QString &fileName);
    // The pending events appended to an events document's root, as save writes them:
    // an initial-state record saved in Edit keeps the orders still to come.
    void appendPending(QDomDocument &document);

    // The record element of an event: Date > Object > Event.
    static QDomElement toRecordElement(const MEvent &event, QDomDocument &document);
    // Its text as the record holds it.
    static QString recordText(const MEvent &event);
    // The same text as UTF-8 with one line break, appended to `line`.
    static void appendRecordLine(const MEvent &event, QByteArray &line);

    // The pending events, for the events panel (which deletes through remove()).
    const List &list() const { return _list; }
    bool isEmpty() const { return _list.empty(); }
    std::size_t size() const { return _list.size(); }
    // Removes and deletes one pending event.
    void remove(const MEvent *event);

    MEventsSaver &saver() { return *_saver; }

    static qint64 key(const QDateTime &date);

private:
    // What a save writes of a pending event: still to come, unless a player gave it.
    static void markSaved(MEvent &event);
    // The event's own element as text, for the log of a failed event.
    static QString eventText(const MEvent &event);
    // Every removal from the list goes through here, keeping the counts right.
    List::iterator erase(List::iterator it);

    Battle *_battle;
    List _list;
    // The pending events of each object: a follower's plan clears its own orders many
    // times a minute, and a scan of the whole list each time grows with the fleet.
    QHash<QString, std::vector<List::iterator>> _pendingFor;
    std::unique_ptr<MEventsSaver> _saver;
    // The line of the event just executed: its buffer is kept from one to the next.
    QByteArray _line;
};

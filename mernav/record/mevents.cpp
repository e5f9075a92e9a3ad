/*
 * Holds a battle's future events in time order, runs those that fall due and passes each recorded
 * one to the saver. Adding an event files it twice: in the multimap that owns it and in an index
 * of map iterators by object name. The two must change together, so single removals go through
 * erase and reset empties both. Running takes events from the front of the map; saving walks what
 * is left there without removing it.
 */
#include "mernav/record/mevents.h"

#include "mernav/model/battle.h"
#include "mernav/record/mevent.h"
#include "mernav/record/meventssaver.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

#include <algorithm>

MEvents::MEvents(Battle *battle) : _battle(battle), _saver(std::make_unique<MEventsSaver>()) {}

// Defined here because the header only forward-declares MEvent and MEventsSaver, and unique_ptr
// needs the complete types to delete them.
MEvents::~MEvents() = default;

qint64 MEvents::key(const QDateTime &date)
{
    // Milliseconds since the epoch order dates by instant, whatever time zone each is expressed
    // in.
    return date.toMSecsSinceEpoch();
}

void MEvents::add(std::unique_ptr<MEvent> event)
{
    // Must come before the key is taken below, since the key is not updated if the date changes
    // later.
    if (!event->date().isValid())
        event->setDate(_battle->currentTime());
    // A member's share of a group order replayed from the record: the record holds
    // the member orders themselves, so this copy would give them twice.
    if ((event->flags() & MEvent::System) && event->kind() == MEvent::Player)
        return;
    // Such an event never enters the list, and a throw from it reaches the caller, unlike one in
    // executeUntil.
    if (event->executesOnAdd()) {
        event->execute();
        return;
    }
    // multimap puts an equal key after the ones already there: same dates keep the
    // order they came in, and an append at the end costs no search.
    const QString name = event->objectName();
    _pendingFor[name].push_back(
        _list.emplace_hint(_list.end(), key(event->date()), std::move(event)));
}

MEvents::List::iterator MEvents::erase(List::iterator it)
{
    // The lookup uses the event's present object name, so that name must not change while the
    // event is pending; otherwise the index would keep an iterator to an erased element.
    const auto entry = _pendingFor.find(it->second->objectName());
    if (entry != _pendingFor.end()) {
        std::vector<List::iterator> &pending = *entry;
        const auto found = std::find(pending.begin(), pending.end(), it);
        // The last entry fills the gap, as order within the index does not matter: removing a from
        // a, b, c leaves c, b.
        if (found != pending.end()) {
            *found = pending.back();
            pending.pop_back();
        }
        if (pending.empty())
            _pendingFor.erase(entry);
    }
    return _list.erase(it);
}

void MEvents::executeUntil(const QDateTime &time)
{
    MEnvironment &environment = MEnvironment::current();
    const qint64 until = key(time);
    int step = 0;
    if (environment.showsProgress()) {
        const auto end = _list.upper_bound(until);
        const int due = int(std::distance(_list.begin(), end));
        // Keeps the reports under 19 for the events counted here: 38 due give a step of 3, so 12
        // reports run from 61 to 72. A step of 0 means no reports.
        step = due / 19 + 1;
    }
    int executed = 0;
    while (!_list.empty() && _list.begin()->first <= until) {
        _battle->info().changes |= BattleInfo::EventsExecuted;
        MEvent &event = *_list.begin()->second;
        if (event.flags() & MEvent::StopMark) {
            // The mark is cleared but the event stays in front, so the next call executes it
            // instead of halting again.
            event.setFlags(event.flags() & ~MEvent::StopMark);
            emit _battle->battleInfoChanged(_battle->info());
            return;
        }
        try {
            event.execute();
            // What has happened is a player's action in the record, also an order that
            // was still pending when the battle was saved: replayed, a group order of
            // that kind must not hand out its member orders a second time.
            event.setFlags((event.flags() & ~MEvent::KindMask) | MEvent::Player);
            // Reached only when execute did not throw, so a failed event leaves no line in the
            // record.
            if (event.isRecorded()) {
                _line.clear();
                appendRecordLine(event, _line);
                _saver->writeExecutedLine(_line);
            }
        } catch (const MException &e) {
            // A failure is logged and the loop goes on, so one bad order does not hold up the
            // later ones.
            environment.log(e.message());
            environment.log(tr("Unknown error executing command:\n%1").arg(eventText(event)));
        } catch (...) {
            environment.log(tr("Unknown error executing command:\n%1").arg(eventText(event)));
        }
        erase(_list.begin());
        if (step > 0 && ++executed % step == 0)
            environment.setProgress(60 + executed / step, QString());
    }
}

QString MEvents::eventText(const MEvent &event)
{
    // Some events have no file form and throw here; the description then stands in for the log.
    try {
        QDomDocument document;
        return MDomUtils::elementText(event.toElement(document));
    } catch (const MException &) {
        return event.description();
    }
}

void MEvents::reset()
{
    _pendingFor.clear();
    _list.clear();
    _saver = std::make_unique<MEventsSaver>();
}

void MEvents::removeEventsFor(const QString &name, const QDateTime &time)
{
    const auto entry = _pendingFor.constFind(name);
    if (entry == _pendingFor.cend())
        return;
    const qint64 after = key(time);
    std::vector<List::iterator> doomed;
    for (const List::iterator &it : *entry)
        if (it->first > after)
            doomed.push_back(it);
    // A separate pass, because erase reorders the index vector being scanned and may drop it
    // altogether.
    for (const List::iterator &it : doomed)
        erase(it);
}

void MEvents::remove(const MEvent *event)
{
    for (auto it = _list.begin(); it != _list.end(); ++it) {
        if (it->second.get() == event) {
            erase(it);
            return;
        }
    }
}

QDomElement MEvents::toRecordElement(const MEvent &event, QDomDocument &document)
{
    QDomElement date =
        MDomUtils::createDateTimeElement(document, QStringLiteral("Date"), event.date());
    QDomElement object = document.createElement(QStringLiteral("Object"));
    object.setAttribute(QStringLiteral("Name"), event.objectName());
    object.appendChild(event.toElement(document));
    date.appendChild(object);
    return date;
}

namespace {
// The text of toRecordElement, written straight from the event: one record element per
// entry, indented.
void writeRecord(MDomUtils::TextWriter &writer, const MEvent &event)
{
    MDomUtils::writeDateTime(writer, QStringLiteral("Date"), event.date());
    writer.startElement(QStringLiteral("Object"));
    writer.attribute(QStringLiteral("Name"), event.objectName());
    event.writeElement(writer);
    // Closes "Object", then "Date", which writeDateTime left open.
    writer.endElement();
    writer.endElement();
}
} // namespace

QString MEvents::recordText(const MEvent &event)
{
    // Without the trailing line break the saver adds itself.
    MDomUtils::TextWriter writer(1);
    writeRecord(writer, event);
    QString text = writer.take();
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

void MEvents::appendRecordLine(const MEvent &event, QByteArray &line)
{
    MDomUtils::TextWriter writer(1);
    writeRecord(writer, event);
    writer.appendLine(line);
}

void MEvents::markSaved(MEvent &event)
{
    // Anything but a player's own order has all its flags replaced, a stop mark included. This
    // alters the live event, and repeating it changes nothing.
    if (!(event.kind() == MEvent::Player && !(event.flags() & MEvent::System)))
        event.setFlags(MEvent::SavedUser);
}

void MEvents::appendPending(QDomDocument &document)
{
    QDomElement root = document.documentElement();
    for (auto &[when, event] : _list) {
        Q_UNUSED(when);
        markSaved(*event);
        if (event->isRecorded())
            root.appendChild(toRecordElement(*event, document));
    }
}

void MEvents::save(const QString &fileName)
{
    _saver->beginSave(fileName);
    try {
        for (auto &[when, event] : _list) {
            Q_UNUSED(when);
            markSaved(*event);
            if (event->isRecorded())
                _saver->writeSaved(recordText(*event));
        }
        // Inside the try, so a failure to finish also cancels the save before the exception goes
        // on to the caller.
        _saver->finishSave();
    } catch (...) {
        _saver->cancelSave();
        throw;
    }
}

#include "mernav/model/mbattlereplay.h"

#include "mernav/model/battle.h"
#include "mernav/model/mprogramturninsuccession.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/record/meventcollision.h"
#include "mernav/record/meventgroup.h"
#include "mernav/record/meventprogram.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"

#include <QDomNodeList>
#include <QSet>

#include <algorithm>
#include <unordered_set>

struct MBattleReplay::InitialShip
{
    MShip *ship = nullptr;
    QString name;
    int side = -1;
    quint32 flags = 0;
};

// An event is known again after a replay by its date, object, kind and place among the
// events of the same three.
struct MBattleReplay::MarkId
{
    qint64 key = 0;
    QString object;
    QString type;
    int ordinal = 0;
    QString description;

    bool operator==(const MarkId &other) const
    {
        return key == other.key && ordinal == other.ordinal && object == other.object &&
               type == other.type;
    }
};

namespace {

// Calls visit(event, id) for every pending event in list order.
template <class Visit> void forEachPending(const MEvents &events, Visit visit)
{
    QHash<QString, int> seen;
    qint64 lastKey = 0;
    bool first = true;
    for (const auto &[key, event] : events.list()) {
        if (first || key != lastKey)
            seen.clear();
        first = false;
        lastKey = key;
        const QString type = event->typeName();
        int &count = seen[event->objectName() + QLatin1Char('\n') + type];
        visit(*event, key, type, count++);
    }
}

// The environment's battle is where programs read from the record find theirs.
struct CurrentBattle
{
    explicit CurrentBattle(Battle *battle) : previous(MEnvironment::current().battle())
    {
        MEnvironment::current().setBattle(battle);
    }
    ~CurrentBattle() { MEnvironment::current().setBattle(previous); }
    Battle *previous;
};
} // namespace

MBattleReplay::MBattleReplay(Battle *battle) : _battle(battle) {}

MBattleReplay::~MBattleReplay() = default;

void MBattleReplay::keepShips()
{
    _ships.clear();
    MShips *root = _battle->ships();
    for (BattleObject *leaf : root->collect(BattleObject::Ships))
        if (auto *ship = dynamic_cast<MShip *>(leaf))
            _ships.push_back({ship, ship->name(), ship->side(), ship->flags()});
    _rootFlags = root->flags();
    _rootName = root->name();
}

void MBattleReplay::loaded()
{
    // The ships the scenario did not place are gone with the database group: compared by
    // address only, for the set's order would read the ones deleted.
    std::unordered_set<const BattleObject *> placed;
    for (const BattleObject *ship : _battle->ships()->collect(BattleObject::Ships))
        placed.insert(ship);
    std::erase_if(_ships,
                  [&placed](const InitialShip &kept) { return placed.count(kept.ship) == 0; });
}

void MBattleReplay::collectMarks()
{
    _marks.clear();
    const MEvents &events = *_battle->events();
    _lastEvent = events.isEmpty() ? QDateTime() : events.list().rbegin()->second->date();
    // A group order names a group of the tree or one the record forms later.
    QSet<QString> groups;
    for (BattleObject *object : _battle->ships()->collect(BattleObject::All))
        if (object->isGroup())
            groups.insert(object->name());
    for (const auto &entry : events.list())
        if (const auto *create = dynamic_cast<const MEventGroupCreate *>(entry.second.get())) {
            const QDomNodeList made =
                create->structure().elementsByTagName(QStringLiteral("Ships"));
            // The structure is a group, or a single ship moved (which names no group).
            if (create->structure().tagName() == QLatin1String("Ships"))
                groups.insert(create->structure().attribute(QStringLiteral("Name")));
            for (int i = 0; i < made.count(); ++i)
                groups.insert(made.item(i).toElement().attribute(QStringLiteral("Name")));
        }
    const QDateTime begin = _battle->header() ? _battle->header()->beginDate() : QDateTime();
    for (const auto &entry : events.list()) {
        const MEvent &event = *entry.second;
        if (begin.isValid() && event.date() <= begin)
            continue;
        MRecordMark mark{event.date(), MRecordMark::Collision, event.objectName(),
                         event.description()};
        if (dynamic_cast<const MEventCollision *>(&event)) {
            mark.kind = MRecordMark::Collision;
        } else if (const auto *order = dynamic_cast<const MEventProgram *>(&event)) {
            if (!groups.contains(event.objectName()))
                continue;
            mark.kind = dynamic_cast<const MProgramTurnInSuccession *>(order->program())
                            ? MRecordMark::GroupOrderInSuccession
                            : MRecordMark::GroupOrder;
        } else if (dynamic_cast<const MEventGroupCreate *>(&event) ||
                   dynamic_cast<const MEventGroupAdd *>(&event) ||
                   dynamic_cast<const MEventGroupRemove *>(&event)) {
            mark.kind = MRecordMark::Membership;
        } else {
            continue;
        }
        _marks.push_back(std::move(mark));
    }
}

std::vector<MRecordMark> MBattleReplay::stopMarks() const
{
    std::vector<MRecordMark> found;
    const qint64 now = MEvents::key(_battle->currentTime());
    // Passed ones are remembered; pending ones are read as the panel left them.
    for (const MarkId &id : _stopMarks)
        if (id.key < now)
            found.push_back({QDateTime::fromMSecsSinceEpoch(id.key, Qt::UTC), MRecordMark::StopMark,
                             id.object, id.description});
    for (const auto &[key, event] : _battle->events()->list())
        if (event->flags() & MEvent::StopMark)
            found.push_back(
                {event->date(), MRecordMark::StopMark, event->objectName(), event->description()});
    std::sort(found.begin(), found.end(),
              [](const MRecordMark &a, const MRecordMark &b) { return a.date < b.date; });
    return found;
}

void MBattleReplay::rememberStopMarks()
{
    // What is pending now is what the panel shows: its marks replace what was kept of
    // those events; marks of events already run stay remembered.
    const qint64 now = MEvents::key(_battle->currentTime());
    std::erase_if(_stopMarks, [now](const MarkId &id) { return id.key >= now; });
    forEachPending(*_battle->events(),
                   [this](MEvent &event, qint64 key, const QString &type, int ordinal) {
                       if (!(event.flags() & MEvent::StopMark))
                           return;
                       MarkId id{key, event.objectName(), type, ordinal, event.description()};
                       if (std::find(_stopMarks.begin(), _stopMarks.end(), id) == _stopMarks.end())
                           _stopMarks.push_back(std::move(id));
                   });
}

void MBattleReplay::restoreStopMarks()
{
    if (_stopMarks.empty())
        return;
    forEachPending(*_battle->events(),
                   [this](MEvent &event, qint64 key, const QString &type, int ordinal) {
                       const MarkId id{key, event.objectName(), type, ordinal, QString()};
                       if (std::find(_stopMarks.begin(), _stopMarks.end(), id) != _stopMarks.end())
                           event.setFlags(event.flags() | MEvent::StopMark);
                   });
}

void MBattleReplay::seek(const QDateTime &t)
{
    if (!t.isValid())
        return;
    // Events find their objects in the environment's battle: this one, while it jumps.
    CurrentBattle current(_battle);
    rememberStopMarks();
    quint32 changes = 0;
    if (t < _battle->currentTime()) {
        // From where the film was opened when that lies before t, as the film played
        // from there; before it, from the record's begin, as played from the begin.
        const QDateTime opened = _battle->_scenario.start;
        const QDateTime begin = _battle->header() ? _battle->header()->beginDate() : QDateTime();
        QDateTime from = t;
        if (opened.isValid() && opened <= t)
            from = opened;
        else if (begin.isValid() && begin <= t)
            from = begin;
        replayFromBegin(from);
        changes |= BattleInfo::Groups | BattleInfo::Names | BattleInfo::EventsExecuted;
    }
    changes |= runTo(t);
    _battle->_info.currentTime = t;
    restoreStopMarks();
    _battle->invalidateStates();
    _battle->_info.changes = changes | BattleInfo::States | BattleInfo::Jumped;
    emit _battle->battleInfoChanged(_battle->_info);
}

void MBattleReplay::replayFromBegin(const QDateTime &loadTime)
{
    if (_ships.empty())
        M_THROW(MInternalException,
                tr("A battle that was not loaded from a record cannot go back"));
    Battle *battle = _battle;
    MShips *root = battle->ships();

    // Everything that sees a group lets it go before it is deleted.
    std::vector<BattleObject *> groups;
    for (BattleObject *child : root->children())
        if (child->isGroup())
            groups.push_back(child);
    for (BattleObject *object : root->collect(BattleObject::All))
        if (object != root && object->isGroup())
            emit battle->battleObjectRemoved(object);
    // The ships stay the same objects, back under the root as their files made them.
    for (const InitialShip &kept : _ships) {
        root->insertChild(kept.ship);
        kept.ship->clearMotion();
        kept.ship->setName(kept.name);
        kept.ship->setSide(kept.side);
        kept.ship->setFlags(kept.flags, ~quint32(0));
    }
    for (BattleObject *group : groups)
        root->removeObject(group);
    root->clearMotion();
    root->setName(_rootName);
    root->setFlags(_rootFlags, ~quint32(0));
    root->reindex();

    // The record again, executed as the film's load executes it.
    const bool modified = battle->isModified();
    battle->_events->reset();
    battle->_info.currentTime = loadTime;
    battle->parseEvents();
    battle->_events->executeUntil(loadTime);
    battle->_ships->dropUnusedShips();
    battle->setModified(modified);
    battle->invalidateStates();
}

quint32 MBattleReplay::runTo(const QDateTime &t)
{
    MEvents &events = *_battle->_events;
    const qint64 target = MEvents::key(t);
    const qint64 from = MEvents::key(_battle->currentTime());
    const qint64 step = battleSpeed(_battle->_info.speed).millisecondsPerTick;
    quint32 changes = 0;
    while (!events.isEmpty()) {
        const qint64 due = events.list().begin()->first;
        if (due > target)
            break;
        // The step of the clock that would have run it: the first at or after its date
        // (one already due, halted at a stop mark, runs at once).
        qint64 at = due <= from ? from : from + (due - from + step - 1) / step * step;
        at = std::min(at, target);
        // A jump passes stop marks; rememberStopMarks kept them.
        for (auto it = events.list().begin(); it != events.list().end() && it->first <= at; ++it)
            it->second->setFlags(it->second->flags() & ~MEvent::StopMark);
        _battle->_info.currentTime = QDateTime::fromMSecsSinceEpoch(at, Qt::UTC);
        _battle->_info.changes = 0;
        _battle->executeDue();
        changes |= _battle->_info.changes;
    }
    return changes;
}

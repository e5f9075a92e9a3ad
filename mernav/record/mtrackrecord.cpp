/*
 * Collects the programs of the ships on the chart into tracks of legs sorted by start time, and
 * works out positions from them. update cuts legs after a backward jump of the clock, matches each
 * ship to its track by name and lets take read the log entries not seen yet. position and samples
 * only read a track and find the leg for a time by binary search, so they depend on that order.
 */
#include "mernav/record/mtrackrecord.h"

#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/model/mship.h"

#include <algorithm>

void MTrackRecord::clear()
{
    _tracks.clear();
    _index.clear();
    _serials.clear();
    _time = QDateTime();
}

void MTrackRecord::take(Track &track, const BattleObject *ship)
{
    // -1 stands for nothing taken. The entry is made even for an empty log, which lets update()
    // skip the ship until its log has something newer.
    int &taken = _serials.try_emplace(ship, -1).first->second;
    const std::vector<MProgramLogEntry> &log = ship->programLog();
    if (log.empty()) {
        // A state read from the scenario is no history record, but it is the first leg.
        if (track.legs.empty() && ship->program())
            track.legs.push_back({ship->program()->t0(), ship->program()->clone()});
        return;
    }
    // Serials rise along the log, so the walk goes back from the newest: with serials 4, 5, 6, 7
    // and 5 taken, it stops at 6.
    auto first = log.end(); // oldest entry not taken yet
    while (first != log.begin() && (first - 1)->serial > taken)
        --first;
    if (first == log.end())
        return;
    taken = log.back().serial;
    for (auto it = first; it != log.end(); ++it) {
        // Held by an object the clock has been moved back over: not run yet.
        if (it->time > _time)
            continue;
        auto at = std::lower_bound(
            track.legs.begin(), track.legs.end(), it->time,
            [](const Leg &leg, const QDateTime &time) { return leg.start < time; });
        // Given at the same instant, the later program is the one the ship runs.
        if (at != track.legs.end() && at->start == it->time)
            *at = {it->time, it->program};
        else
            track.legs.insert(at, {it->time, it->program});
    }
}

unsigned MTrackRecord::update(const Battle *battle)
{
    unsigned changes = 0;
    const QDateTime now = battle->currentTime();
    if (_time.isValid() && now < _time) {
        // A leg that starts exactly now stays: of legs at 10:00, 10:05 and 10:10, a jump to 10:05
        // drops the last. Emptied tracks are kept.
        for (Track &track : _tracks)
            track.legs.erase(std::find_if(track.legs.begin(), track.legs.end(),
                                          [&](const Leg &leg) { return leg.start > now; }),
                             track.legs.end());
        // The objects may be new ones: everything they hold is read again, and what
        // repeats a kept leg replaces it.
        _index.clear();
        _serials.clear();
        changes |= Cut;
    }
    // Set before take(), which passes over entries later than this.
    _time = now;
    for (const MTickState &entry : battle->tickStates().entries()) {
        const BattleObject *ship = entry.ship;
        if (!entry.placed || !ship->program())
            continue;
        auto found = _index.find(ship);
        if (found == _index.end() || _tracks[found->second].name != ship->name()) {
            std::size_t index =
                std::size_t(std::find_if(_tracks.begin(), _tracks.end(),
                                         [&](const Track &t) { return t.name == ship->name(); }) -
                            _tracks.begin());
            if (index == _tracks.size()) {
                _tracks.push_back({ship->name(), ship->side(), {}});
                changes |= NewTrack;
            }
            found = _index.insert_or_assign(ship, index).first;
            // A serial left from another ship at this address would hide entries of the new one.
            _serials.erase(ship);
        }
        const auto &log = ship->programLog();
        const auto serial = _serials.find(ship);
        if (serial != _serials.end() && (log.empty() || log.back().serial <= serial->second))
            continue;
        Track &track = _tracks[found->second];
        const std::size_t before = track.legs.size();
        const QDateTime last = before ? track.legs.back().start : QDateTime();
        take(track, ship);
        track.side = ship->side();
        if (track.legs.size() != before || (before && track.legs.back().start != last))
            changes |= Extended;
    }
    return changes;
}

bool MTrackRecord::position(const Track &track, const QDateTime &t, QPointF &at)
{
    // Finds the first leg after t; the one before it runs at t. With legs at 10:00 and 10:10, the
    // time 10:10 belongs to the second, and so does 10:30.
    auto next =
        std::upper_bound(track.legs.begin(), track.legs.end(), t,
                         [](const QDateTime &time, const Leg &leg) { return time < leg.start; });
    if (next == track.legs.begin())
        return false;
    const Leg &leg = *(next - 1);
    const MKinematicData state = leg.program->state(t);
    at = QPointF(state.x, state.y);
    return true;
}

void MTrackRecord::samples(const Track &track, const QDateTime &from, const QDateTime &to,
                           qint64 stepMs, std::vector<std::pair<QDateTime, QPointF>> &out)
{
    if (track.legs.empty() || !to.isValid())
        return;
    // A valid `from` gives no point itself, so a caller can go on from the last point it has
    // without repeating it.
    QDateTime t = from.isValid() ? from : track.legs.front().start;
    if (!from.isValid() && t <= to) {
        QPointF p;
        if (position(track, t, p))
            out.emplace_back(t, p);
    }
    auto next =
        std::upper_bound(track.legs.begin(), track.legs.end(), t,
                         [](const QDateTime &time, const Leg &leg) { return time < leg.start; });
    while (t < to) {
        QDateTime step = t.addMSecs(stepMs);
        // A leg start inside the step shortens it, and counting goes on from there. With legs at 0
        // and 25 s, steps of 10 s and an end at 40 s, the points fall at 0, 10, 20, 25, 35 and 40.
        if (next != track.legs.end() && next->start < step) {
            step = next->start;
            ++next;
        }
        t = std::min(step, to);
        QPointF p;
        if (position(track, t, p))
            out.emplace_back(t, p);
    }
}

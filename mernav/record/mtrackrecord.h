#pragma once

#include "mernav/model/mprogram.h"

#include <QDateTime>
#include <QPointF>
#include <QString>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class Battle;
class BattleObject;

// Every program each ship on the chart has run, in time order: a ship's own history
// keeps only its last few, and a track is drawn from its start. States are closed
// form, so the program of each leg gives the ship's position anywhere on that leg.
class MTrackRecord
{
public:
    struct Leg
    {
        QDateTime start;
        std::shared_ptr<const MProgram> program;
    };
    struct Track
    {
        QString name;
        int side = -1;
        std::vector<Leg> legs; // by start; a leg runs until the next one starts
    };
    // What update() found.
    enum Change : unsigned { Extended = 1, Cut = 2, NewTrack = 4 };

    // Takes the new programs of the ships on the chart from their program logs. When the
    // clock stands before the last time seen (a jump back, a rebuilt battle), legs that
    // start after it are cut first. Returns the Change bits.
    unsigned update(const Battle *battle);
    void clear();

    const std::vector<Track> &tracks() const { return _tracks; }
    QDateTime time() const { return _time; }

    // Chart position of the track at t; false before its first leg.
    static bool position(const Track &track, const QDateTime &t, QPointF &at);
    // Points of the track after `from` up to `to`: every `stepMs` and at each leg start,
    // then `to` itself. An invalid `from` starts at the first leg.
    static void samples(const Track &track, const QDateTime &from, const QDateTime &to,
                        qint64 stepMs, std::vector<std::pair<QDateTime, QPointF>> &out);

private:
    void take(Track &track, const BattleObject *ship);

    std::vector<Track> _tracks;
    // Ship to track index, checked against the name on every use: a rebuilt battle
    // may reuse an address.
    std::unordered_map<const BattleObject *, std::size_t> _index;
    std::unordered_map<const BattleObject *, int> _serials; // newest history serial taken
    QDateTime _time;
};

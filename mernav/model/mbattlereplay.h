#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class Battle;
class MEvents;
class MShip;

// Something the record holds that the film's time line marks.
struct MRecordMark
{
    enum Kind {
        Collision = 0,
        GroupOrder = 1,             // a program given to a group, all members at once
        GroupOrderInSuccession = 2, // a group's turn in succession
        Membership = 3,             // a group formed, joined or dissolved
        StopMark = 4,               // an event the events panel stops in front of
    };
    QDateTime date;
    Kind kind = Collision;
    QString object;
    QString description;
};

// What a film needs to jump to any instant of its record: the ships as their files made
// them, so that the battle can be replayed from its begin into the same objects, and the
// stop marks put on pending events, so that a replay puts them back. Kept by the battle.
class MBattleReplay
{
    Q_DECLARE_TR_FUNCTIONS(MBattleReplay)

public:
    explicit MBattleReplay(Battle *battle);
    ~MBattleReplay();
    MBattleReplay(const MBattleReplay &) = delete;
    MBattleReplay &operator=(const MBattleReplay &) = delete;

    // Before the record is read: every ship as its file made it.
    void keepShips();
    // Once the record is read, before anything of it runs: its marks and its end.
    void collectMarks();
    // After loading: which ships stayed in the scenario.
    void loaded();

    // Moves the clock to t. Forward, the events up to t run as the clock would run
    // them, each on the first step of the clock at or after its date; back, the battle
    // is replayed from its begin into the same ship objects (groups are made anew). The
    // state reached is the one the film reaches by playing to t at the current speed.
    // Stop marks are passed, not halted at, and come back when the clock goes back
    // before them. Observers get one notice with the Jumped bit. Throws the record's
    // MException when the events file can no longer be read.
    void seek(const QDateTime &t);

    // The marks of the record, in date order: collisions, group orders and membership
    // changes after its begin date (what happens at the begin is the set-up).
    const std::vector<MRecordMark> &marks() const { return _marks; }
    // The events the panel stops in front of, pending ones and those a jump passed.
    std::vector<MRecordMark> stopMarks() const;
    // The date of the record's last event; invalid for an empty record.
    QDateTime lastEventDate() const { return _lastEvent; }

private:
    struct InitialShip;
    struct MarkId;

    void rememberStopMarks();
    void restoreStopMarks();
    void replayFromBegin(const QDateTime &loadTime);
    quint32 runTo(const QDateTime &t);

    Battle *_battle;
    std::vector<InitialShip> _ships;
    quint32 _rootFlags = 0;
    QString _rootName;
    std::vector<MRecordMark> _marks;
    std::vector<MarkId> _stopMarks;
    QDateTime _lastEvent;
};

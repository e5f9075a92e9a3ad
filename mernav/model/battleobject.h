#pragma once

#include "mernav/model/mkinematicdata.h"
#include "mernav/model/mprogram.h"
#include "mernav/model/mvesseltype.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDomElement>
#include <QImage>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

class BattleObject;

// Objects are ordered by when they were made, never by address, so the leader of a
// group, column ties and file order are the same on every run.
struct BattleObjectOrder
{
    bool operator()(const BattleObject *a, const BattleObject *b) const;
};
using BattleObjects = std::set<BattleObject *, BattleObjectOrder>;

// One program given to an object, as the followers and the in-succession group
// state read it back: the leader's track.
struct MProgramRecord
{
    QDateTime time;       // start of the program
    int serial = 0;       // process-wide, grows with every record of any object
    MKinematicData state; // the object's state at time, from the new program
    // A copy of the program as it was started. Orders repeated from it are made with
    // readBack(), as the record would read them.
    std::shared_ptr<const MProgram> program;
};

// One entry of an object's whole program log: what a track is drawn from.
struct MProgramLogEntry
{
    QDateTime time;
    int serial = 0; // that of the history record made with it
    std::shared_ptr<const MProgram> program;
};

// Something that moves on the chart: a ship or a group of objects.
class BattleObject
{
    Q_DECLARE_TR_FUNCTIONS(BattleObject)

public:
    enum Collect { Children = 0, All = 1, Ships = 2 };
    static constexpr int HistoryLimit = 10;

    BattleObject();
    virtual ~BattleObject();
    BattleObject(const BattleObject &) = delete;
    BattleObject &operator=(const BattleObject &) = delete;

    virtual void setSide(int side);
    virtual MKinematicData state(const QDateTime &t) const = 0;
    virtual MShipMotionData motionData(const QDateTime &t) const = 0;
    // Starts the program at t where the object is then. On an exception the program
    // stays with the caller (it is moved from only on success).
    virtual void setProgram(std::unique_ptr<MProgram> &&program, const QDateTime &t) = 0;
    virtual std::unique_ptr<MProgram> restOfProgram(const QDateTime &t) const;
    virtual void fromDom(const QDomElement &element) = 0;
    virtual BattleObjects collect(Collect kind) const = 0;
    virtual QImage icon() const;
    virtual void setLeader(BattleObject *leader);
    // Takes ownership; the object leaves its previous group first.
    virtual void insertChild(BattleObject *object);
    // Releases ownership to the caller.
    virtual void removeChild(BattleObject *object);
    virtual bool isGroup() const;
    virtual BattleObject *find(const QString &name);
    virtual QDomElement toDom(QDomDocument &document, bool shallow) const = 0;
    virtual QDomElement stateToDom(QDomDocument &document) const;
    virtual void stateFromDom(const QDomElement &element);
    virtual void setName(const QString &name);
    virtual bool inSuccession() const;
    virtual void setInSuccession(bool inSuccession);
    // Back to what the ships file made: no program, no history, not in a column. A film
    // replayed from its begin starts its objects from there.
    virtual void clearMotion();
    virtual double maxSpeed(const QDateTime &t) const;
    virtual double turnRadius(const QDateTime &t) const;
    virtual double acceleration(const QDateTime &t) const;
    std::deque<MProgramRecord> &history() { return _history; }
    const std::deque<MProgramRecord> &history() const { return _history; }
    // Every program given since the object was made or its motion cleared, oldest first:
    // the history keeps only the last few, and one jump of the clock may run many more.
    const std::vector<MProgramLogEntry> &programLog() const { return _programLog; }
    quint32 setFlags(quint32 value, quint32 mask);
    quint32 flags() const { return _flags; }
    // History serials given out so far, to every object: while the count stays, no
    // object has been given a program.
    static int historySerialsGiven() { return _historyCounter; }

    // The picture name behind icon(): "armoredcruiser2.bmp" for a ship.
    virtual QString iconName() const;

    // The top of the tree this object sits in (itself when it has no parent).
    BattleObject *root();
    // Called on the root when `member` with everything below it has joined or left the
    // tree, or when an object below has been renamed: a root may keep an index by name.
    virtual void joined(BattleObject *member);
    virtual void left(BattleObject *member);
    virtual void renamed(BattleObject *member, const QString &oldName);
    // Called on the root: true when it answers find(name) for the part of its tree
    // below `within` (found is null when nothing there has the name); false when it
    // keeps no index or cannot tell, and the tree must be walked.
    virtual bool lookUp(const QString &name, const BattleObject *within,
                        BattleObject *&found) const;

    quint64 serial() const { return _serial; }
    QString name() const { return _name; }
    int side() const { return _side; }
    BattleObject *parent() const { return _parent; }
    void setParent(BattleObject *parent) { _parent = parent; }
    MProgram *program() const { return _program.get(); }
    MVesselType vesselType() const { return _vesselType; }
    int size() const { return _size; }
    double width() const { return _width; }
    double length() const { return _length; }
    BattleObject *leader() const { return _leader; }
    // Where the shared states of a clock step last found the object: only a hint, each
    // reader checks it against its own table.
    std::uint32_t tickIndexHint() const { return _tickIndexHint; }
    void setTickIndexHint(std::uint32_t index) const { _tickIndexHint = index; }

protected:
    // Adds a record at the front, keeping fewer than HistoryLimit older ones.
    void addHistory(const QDateTime &t, const MKinematicData &state, const MProgram &program);
    static int nextHistorySerial() { return _historyCounter++; }

    std::unique_ptr<MProgram> _program;
    QString _name;
    int _side = -1;
    double _turnRadius = 0.0;
    double _maxSpeed = 0.0;
    double _acceleration = 0.0;
    double _width = 0.0;
    double _length = 0.0;
    MVesselType _vesselType = NoVesselType;
    int _size = 0;
    BattleObject *_leader = nullptr;
    BattleObject *_parent = nullptr;
    bool _inSuccession = false;
    std::deque<MProgramRecord> _history;
    std::vector<MProgramLogEntry> _programLog;
    quint32 _flags = 0;
    mutable std::uint32_t _tickIndexHint = std::uint32_t(-1);

private:
    // Read on every shared state: kept where a call need not leave this file.
    static inline int _historyCounter = 0;
    quint64 _serial;
};

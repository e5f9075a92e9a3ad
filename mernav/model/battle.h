#pragma once

#include "mernav/model/mkinematicdata.h"

#include <QDateTime>
#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class Battle;
class BattleObject;
class MBattleReplay;
class MProgram;
class MShip;
class MEvent;
class MEvents;
class MScenarioHeader;
class MSeaMap;
class MShips;

// What a mode is built from: the scenario header file and the start of the clock.
struct MScenarioStart
{
    QString fileName;
    QDateTime start;
};

// The five clock speeds: simulated seconds per real second, and the simulated
// milliseconds one 50 ms tick adds.
enum BattleSpeeds : int { Speed1x = 0, Speed2x = 1, Speed10x = 2, Speed30x = 3, Speed60x = 4 };
struct BattleSpeedRow
{
    double factor;
    BattleSpeeds index;
    int millisecondsPerTick;
};
const BattleSpeedRow &battleSpeed(BattleSpeeds speed);

// The clock state every observer receives.
struct BattleInfo
{
    enum RunState { NeverStarted = 0, Running = 1, Paused = 2 };
    // Bits of `changes`: what the events applied since the last notice changed.
    // Jumped: the clock was moved to another instant, not stepped.
    enum Change { Groups = 1, States = 2, Names = 4, EventsExecuted = 8, Jumped = 16 };

    int runState = NeverStarted;
    double speedFactor = 10.0;
    BattleSpeeds speed = Speed10x;
    QDateTime currentTime;
    quint32 changes = 0;
};

// An order travelling through the event loop to the battle (type 1003); the battle
// that receives it takes the event.
class BattleEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1003);
    explicit BattleEvent(std::unique_ptr<MEvent> event);
    ~BattleEvent() override;
    std::unique_ptr<MEvent> takeEvent();

private:
    std::unique_ptr<MEvent> _event;
};

// One ship's state at the battle's current time, as every reader of a clock step shares
// it. `miles` is the chart position in nautical miles (longitude scaled at the chart's
// bottom edge); `program` and `serial` tell whether the ship still runs what the state
// was computed from; `placed` whether the ship is on the chart (the tree's placed ship
// of its name, not one the ships database holds).
struct MTickState
{
    MShip *ship = nullptr;
    MKinematicData state;
    QPointF miles;
    const MProgram *program = nullptr;
    int serial = -1;
    bool placed = false;
};

// The ships of the tree (every leaf, in set order) with their states at one instant.
// Computed at most once per clock step; orders executed, moves and jumps of the clock
// mark it for a check, which recomputes only the ships whose program changed.
class MTickStates
{
public:
    // At the battle's current time, or at `at` when that is valid.
    explicit MTickStates(const Battle *battle, const QDateTime &at = QDateTime());
    ~MTickStates();
    MTickStates(const MTickStates &) = delete;
    MTickStates &operator=(const MTickStates &) = delete;

    // Every leaf of the ship tree, in the tree's set order, each checked against its
    // program.
    const std::vector<MTickState> &entries() const;
    QDateTime time() const { return _time; }
    // The entry of a ship, checked against its program; null for an object that is not
    // a leaf of the tree.
    const MTickState *find(const BattleObject *object) const;
    // The index of that entry in entries(), -1 for none.
    std::ptrdiff_t indexOf(const BattleObject *object) const;
    // An entry by an index of the last read, as that read left it (nothing is checked).
    const MTickState &entry(std::size_t index) const { return _entries[index]; }
    // Calls `visit` for every entry whose centre may lie within `radius` nautical miles
    // of `miles`: a superset of those that do, each once, in no particular order. The
    // cells are those of the last check: a program given without an event in between
    // needs Battle::invalidateStates() first.
    void visitNear(const QPointF &miles, double radius,
                   const std::function<void(const MTickState &)> &visit) const;
    // The same superset as indices into entries(), appended to `found`.
    void near(const QPointF &miles, double radius, std::vector<std::uint32_t> &found) const;
    // Pairs (i, j), i < j indices into entries(), of ships with a program whose centres
    // lie within their two lengths of each other, sorted.
    std::vector<std::pair<std::size_t, std::size_t>> closePairs() const;
    // An instant to read many states at, worked out once.
    struct Instant
    {
        QDateTime at;
        qint64 key = 0; // milliseconds since the epoch
        std::uint32_t lane = 0;
        quint32 stamp = 0;
        bool now = false;
    };
    Instant instant(const QDateTime &at) const;
    // The state of the ship of entries()[index] at `at`, exactly its state(at): at the
    // table's instant the entry's, checked against its program; at any other instant
    // kept for the rest of the step, because a look-ahead asks every ship near a
    // follower for the same instants as the follower's neighbours do.
    MKinematicData stateAt(std::size_t index, const Instant &at) const;
    MKinematicData stateAt(std::size_t index, const QDateTime &at) const
    {
        return stateAt(index, instant(at));
    }

    // The tree may have changed: collect it again at the next read.
    void treeChanged() { _treeStale = true; }
    // Programs may have changed: check every entry at the next read.
    void programsChanged() { _checkPrograms = true; }

private:
    struct Grid;
    struct Ahead;
    struct Slots;

    void update() const;
    void collect() const;
    bool current(const MTickState &entry) const;
    void fill(MTickState &entry) const;
    void refresh(MTickState &entry) const;
    const Grid &grid(double cell) const;
    void dropGrids() const;
    std::uint32_t laneOf(qint64 key) const;

    const Battle *_battle;
    QDateTime _at;
    bool _fixed; // read at _at, not at the clock: decided once, every read asks
    mutable std::vector<MTickState> _entries;
    mutable std::unique_ptr<Slots> _slots;
    // Grids of the current positions first; the rest are kept for their buffers.
    mutable std::vector<std::unique_ptr<Grid>> _grids;
    mutable std::size_t _liveGrids = 0;
    mutable std::vector<Ahead> _ahead;
    mutable quint32 _aheadStamp = 1;
    // The lane of each instant the look-ahead asked for in this step.
    mutable std::vector<std::pair<qint64, std::uint32_t>> _instants;
    mutable std::size_t _instantCount = 0;
    mutable quint32 _instantStamp = 0;
    mutable QDateTime _time;
    mutable const MShips *_root = nullptr;
    mutable quint64 _revision = 0;
    // History serials given out when every entry was last checked against its program.
    mutable int _checkedSerials = -1;
    mutable bool _treeStale = true;
    mutable bool _checkPrograms = true;
    mutable double _longest = 0.0;
    mutable double _milesX = 0.0; // nautical miles per degree of longitude
    mutable double _milesY = 0.0; // and of latitude
};

// One open scenario: its header, chart, ship tree and event list, and the battle
// clock. This class is the Film (replay) battle; BattleEdit and BattleGame add the
// other modes' rules. Nothing moves ships on a tick: the clock advances, due events
// execute, observers are told and ask the objects for their state.
class Battle : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickInterval = 50; // ms of real time

    // Whether "Save as" may replace files that exist: only once the user confirmed.
    enum class Overwrite { Refuse, Confirmed };

    // Reads the header, the ships files and the chart; the events are read by load().
    // Throws the loaders' MException; nothing half built is left behind.
    explicit Battle(const MScenarioStart &scenario, QObject *parent = nullptr);
    // A battle of parts made in memory (new scenarios, tests): no events file read.
    Battle(std::unique_ptr<MScenarioHeader> header, std::unique_ptr<MSeaMap> seaMap,
           std::unique_ptr<MShips> ships, const QDateTime &currentTime, QObject *parent = nullptr);
    ~Battle() override;

    // The event list takes the event; the battle is modified.
    virtual void addEvent(std::unique_ptr<MEvent> event);
    // Reads the record and brings it up to the current time.
    virtual void load();
    // Writes header, chart and record (Film and Game: the end date becomes now).
    virtual void save();
    // Lays the scenario out anew as the header `path` (".xml" added when it has no
    // suffix, any other suffix refused) and the folder of its base name beside it, then
    // saves. Existing files there are replaced only when the overwrite is confirmed.
    // On failure the battle keeps its old file names. Throws MOutputException.
    virtual void saveAs(const QString &path, Overwrite overwrite);
    // The Game battle's collision watch; elsewhere an internal error.
    virtual QObject *collisionsDetector() const;
    // After each clock step; the Game battle records collisions here.
    virtual void tickWork();

    MScenarioHeader *header() const { return _header.get(); }
    MShips *ships() const { return _ships.get(); }
    // Whether the ships database stays after loading (Edit): what is removed from
    // the scenario goes back there.
    virtual bool keepsShipsDatabase() const { return false; }
    MSeaMap *seaMap() const { return _seaMap.get(); }
    MEvents *events() const { return _events.get(); }
    const MScenarioStart &scenario() const { return _scenario; }
    const BattleInfo &info() const { return _info; }
    BattleInfo &info() { return _info; }
    QDateTime currentTime() const { return _info.currentTime; }

    // The ships' states at the current time, shared by every reader of a clock step.
    const MTickStates &tickStates() const { return _tickStates; }
    // The object's state at t: the shared one at the current time, else computed.
    MKinematicData stateAt(const BattleObject *object, const QDateTime &t) const;
    // For changes made to ships without an event: the next read computes afresh.
    void invalidateStates();

    // The files a "Save as" to `path` writes: the header (resolved, ".xml" added),
    // then the chart, events and AI files in its folder. Throws MOutputException for a
    // name that cannot be a header.
    static QStringList saveAsFiles(const QString &path);
    // Refuses, before anything is written, a target whose files exist when the
    // overwrite is not confirmed. Throws MOutputException naming the first one.
    static void checkSaveAsTarget(const QString &path, Overwrite overwrite);

    bool isModified() const { return _modified; }
    void setModified(bool modified) { _modified = modified; }
    void play() { slotPlay(); }
    // Sets the clock (Edit mode, when the begin date changes) and tells the observers.
    void setCurrentTime(const QDateTime &time);
    void addShipsFile(const QString &path);

    // One clock step as the timer runs it, without the timer: advance by the speed's
    // step, execute due events, tick work, notify, then process pending events.
    // Headless runs drive the battle by calling it in a loop.
    void tick();
    // Executes what is due now and notifies, as after an order given while paused.
    void refresh();
    // The film's jump: the state the clock reaches by playing to t, forward or back
    // (MBattleReplay::seek). The run state stays as it was.
    void seek(const QDateTime &t);
    const MBattleReplay &replay() const { return *_replay; }

signals:
    void battleInfoChanged(const BattleInfo &info);
    void battleObjectRemoved(BattleObject *object);
    void battleObjectAdded(BattleObject *object);
    void saveAI(const QString &fileName);

public slots:
    void slotPlay();
    void slotPause();
    void slotSetSpeed(const BattleSpeeds speed);

private slots:
    void timeoutSlot();

protected:
    // The type-1003 handling of the Edit and Game battles.
    void handleBattleEvent(BattleEvent *event);
    // Parses the events file into the event list.
    void parseEvents();
    // Refuses to write outside the data and save folders and the header's folder.
    void checkWritable(const QString &path) const;
    // Writes the chart, the events (through writeEvents), the AI file and, last, the
    // header: an interrupted save leaves the old header, naming the old files or
    // the completed new ones.
    void writeScenario(const std::function<void()> &writeEvents);
    // Executes what is due now; whatever ran may have changed programs and the tree.
    void executeDue();
    void watchStates();

    MScenarioStart _scenario;
    BattleInfo _info;
    bool _modified = false;
    QTimer _timer;
    // Destroyed last to first: chart, ships, header, then the event list.
    std::unique_ptr<MEvents> _events;
    std::unique_ptr<MScenarioHeader> _header;
    std::unique_ptr<MShips> _ships;
    std::unique_ptr<MSeaMap> _seaMap;
    MTickStates _tickStates{this};

private:
    friend class MBattleReplay;
    std::unique_ptr<MBattleReplay> _replay;
};

#include "mernav/model/battle.h"

#include "mernav/model/mbattlereplay.h"

#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/record/meventsparser.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {
const BattleSpeedRow speeds[] = {
    {1.0, Speed1x, 50},     {2.0, Speed2x, 100},    {10.0, Speed10x, 500},
    {30.0, Speed30x, 1500}, {60.0, Speed60x, 3000},
};

bool inside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString cleanFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString cleanPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return cleanPath.startsWith(cleanFolder + QLatin1Char('/'));
}

int lastSerial(const BattleObject *object)
{
    return object->history().empty() ? -1 : object->history().front().serial;
}

// Cells are keyed by two 32-bit indices; a position beyond them goes to the list that
// every query and every pair looks at.
constexpr double cellLimit = 1073741824.0; // 2^30

bool cellOf(const QPointF &miles, double cell, qint64 &gx, qint64 &gy)
{
    const double fx = std::floor(miles.x() / cell);
    const double fy = std::floor(miles.y() / cell);
    if (!(std::fabs(fx) < cellLimit) || !(std::fabs(fy) < cellLimit))
        return false;
    gx = qint64(fx);
    gy = qint64(fy);
    return true;
}

quint64 cellKey(qint64 gx, qint64 gy)
{
    return (quint64(quint32(qint32(gx))) << 32) | quint64(quint32(qint32(gy)));
}

// The tables below are open addressing with linear probing, twice as many slots as keys:
// a lookup is one or two reads, and a rebuild reuses the memory of the last one.
std::size_t tableSize(std::size_t count)
{
    std::size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    return size;
}

std::size_t mix(quint64 key)
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return std::size_t(key);
}

// The look-ahead states: a row per ship (rows are shared by ships whose indices differ by
// a multiple of their count), a lane per instant, lanes given to instants in the order
// they are first asked for. Followers near each other ask for the same ships one after
// another, so a row is mostly read back before another ship takes it.
constexpr std::size_t aheadRows = 512;
constexpr std::size_t aheadLanes = 32;
// Instants known at once; beyond that the lanes are handed out afresh.
constexpr std::size_t instantSlots = 128;
} // namespace

// The entry of every ship by its address.
struct MTickStates::Slots
{
    std::vector<const BattleObject *> keys; // null: a free slot
    std::vector<std::uint32_t> values;
    std::size_t mask = 0;

    void build(const std::vector<MTickState> &entries)
    {
        const std::size_t size = tableSize(entries.size());
        keys.assign(size, nullptr);
        values.assign(size, 0);
        mask = size - 1;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::size_t h = mix(quintptr(entries[i].ship)) & mask;
            while (keys[h])
                h = (h + 1) & mask;
            keys[h] = entries[i].ship;
            values[h] = std::uint32_t(i);
        }
    }

    std::ptrdiff_t find(const BattleObject *object) const
    {
        if (!object)
            return -1;
        for (std::size_t h = mix(quintptr(object)) & mask;; h = (h + 1) & mask) {
            if (keys[h] == object)
                return values[h];
            if (!keys[h])
                return -1;
        }
    }
};

// The entries by cell of one size.
struct MTickStates::Grid
{
    // A cell's key and its [first, last) in `order`; last 0 marks a free slot. Key and
    // run side by side: a lookup reads one place.
    struct Cell
    {
        quint64 key = 0;
        std::uint32_t first = 0;
        std::uint32_t last = 0;
    };

    double cell = 0.0;
    // Entry indices grouped by cell, ascending within each cell.
    std::vector<std::uint32_t> order;
    std::vector<Cell> cells;
    std::vector<std::uint32_t> used; // the slots of the cells, in no particular order
    // Entries whose position has no cell (not finite, or beyond the keys' range).
    std::vector<std::uint32_t> outside;
    std::vector<std::uint32_t> slotOf; // of each entry while building
    std::size_t mask = 0;

    std::pair<std::uint32_t, std::uint32_t> run(quint64 key) const
    {
        for (std::size_t h = mix(key) & mask;; h = (h + 1) & mask) {
            const Cell &slot = cells[h];
            if (slot.last == 0)
                return {0, 0};
            if (slot.key == key)
                return {slot.first, slot.last};
        }
    }

    void build(const std::vector<MTickState> &entries, double size)
    {
        cell = size;
        const std::size_t capacity = tableSize(entries.size());
        cells.assign(capacity, Cell());
        mask = capacity - 1;
        used.clear();
        outside.clear();
        slotOf.assign(entries.size(), std::uint32_t(-1));
        // Counted first, each entry's cell remembered...
        for (std::size_t i = 0; i < entries.size(); ++i) {
            qint64 gx = 0;
            qint64 gy = 0;
            if (!cellOf(entries[i].miles, cell, gx, gy)) {
                outside.push_back(std::uint32_t(i));
                continue;
            }
            const quint64 key = cellKey(gx, gy);
            std::size_t h = mix(key) & mask;
            while (cells[h].last != 0 && cells[h].key != key)
                h = (h + 1) & mask;
            if (cells[h].last == 0) {
                cells[h].key = key;
                used.push_back(std::uint32_t(h));
            }
            ++cells[h].last;
            slotOf[i] = std::uint32_t(h);
        }
        // ...then every cell given its run, and the entries laid out in index order.
        std::uint32_t next = 0;
        for (const std::uint32_t h : used) {
            const std::uint32_t count = cells[h].last;
            cells[h].first = cells[h].last = next;
            next += count;
        }
        order.resize(next);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (slotOf[i] != std::uint32_t(-1))
                order[cells[slotOf[i]].last++] = std::uint32_t(i);
    }
};

struct MTickStates::Ahead
{
    const MShip *ship = nullptr;
    const MProgram *program = nullptr;
    int serial = -1;
    quint32 stamp = 0;
    quint32 filled = 0; // a bit per lane
    struct Look
    {
        qint64 at = 0; // milliseconds since the epoch
        MKinematicData state;
    };
    Look looks[aheadLanes];
};

MTickStates::MTickStates(const Battle *battle, const QDateTime &at)
    : _battle(battle), _at(at), _fixed(at.isValid())
{}

MTickStates::~MTickStates() = default;

const std::vector<MTickState> &MTickStates::entries() const
{
    // The whole table is read rarely (once a step): every ship is checked against its
    // program, so that even one given a program without an event shows it.
    _checkPrograms = true;
    update();
    return _entries;
}

bool MTickStates::current(const MTickState &entry) const
{
    return entry.program == entry.ship->program() && entry.serial == lastSerial(entry.ship);
}

void MTickStates::fill(MTickState &entry) const
{
    MShip *ship = entry.ship;
    entry.program = ship->program();
    entry.serial = lastSerial(ship);
    entry.state = ship->state(_time);
    entry.miles = QPointF(entry.state.x * 60.0 * _milesX, entry.state.y * 60.0 * _milesY);
}

void MTickStates::refresh(MTickState &entry) const
{
    // An order given without an event still shows at once. Every program comes with a
    // history serial: while none has been given since every entry was checked, all are.
    if (BattleObject::historySerialsGiven() == _checkedSerials || current(entry))
        return;
    fill(entry);
    dropGrids();
    _longest = std::max(_longest, entry.ship->length());
}

void MTickStates::dropGrids() const
{
    _liveGrids = 0;
}

void MTickStates::collect() const
{
    // The leaves change only with the tree's revision; names too, and with them which
    // ship of a name is the placed one.
    std::vector<MShip *> ships;
    if (_root) {
        const BattleObjects leaves = _root->collect(BattleObject::Ships);
        ships.reserve(leaves.size());
        for (BattleObject *leaf : leaves)
            if (auto *ship = dynamic_cast<MShip *>(leaf))
                ships.push_back(ship);
    }
    bool same = ships.size() == _entries.size();
    for (std::size_t i = 0; same && i < ships.size(); ++i)
        same = ships[i] == _entries[i].ship;
    if (!same) {
        _entries.assign(ships.size(), MTickState());
        for (std::size_t i = 0; i < ships.size(); ++i)
            _entries[i].ship = ships[i];
        if (!_slots)
            _slots = std::make_unique<Slots>();
        _slots->build(_entries);
    }
    for (MTickState &entry : _entries)
        entry.placed = _root && _root->findShip(entry.ship->name()) == entry.ship;
}

void MTickStates::update() const
{
    const QDateTime &now = _fixed ? _at : _battle->info().currentTime;
    const MShips *root = _battle->ships();
    const bool moved = now != _time;
    const bool regrown = _treeStale || root != _root || (root && root->revision() != _revision);
    if (!moved && !regrown && !_checkPrograms)
        return;
    _time = now;
    const MSeaMap *seaMap = _battle->seaMap();
    const double milesX = milesPerMinuteOfLongitude(seaMap ? seaMap->referenceLatitude() : 0.0);
    const double milesY = milesPerMinuteOfLongitude(0.0);
    const bool rescaled = milesX != _milesX || milesY != _milesY;
    _milesX = milesX;
    _milesY = milesY;
    const int serials = BattleObject::historySerialsGiven();
    if (!moved && !regrown && !rescaled && serials == _checkedSerials) {
        _checkPrograms = false;
        return;
    }

    if (regrown) {
        _root = root;
        _revision = root ? root->revision() : 0;
        collect();
        _treeStale = false;
    }
    const bool all = regrown || moved || rescaled;
    if (all)
        ++_aheadStamp;
    bool changed = all;
    for (MTickState &entry : _entries) {
        if (all || !current(entry)) {
            fill(entry);
            changed = true;
        }
    }
    _checkPrograms = false;
    _checkedSerials = serials;
    if (changed) {
        dropGrids();
        _longest = 0.0;
        for (const MTickState &entry : _entries)
            if (entry.program)
                _longest = std::max(_longest, entry.ship->length());
    }
}

std::ptrdiff_t MTickStates::indexOf(const BattleObject *object) const
{
    update();
    if (!object)
        return -1;
    // The object remembers where it was found: one read instead of a probe of the table.
    const std::uint32_t hint = object->tickIndexHint();
    if (hint < _entries.size() && _entries[hint].ship == object)
        return hint;
    const std::ptrdiff_t found = _slots ? _slots->find(object) : -1;
    if (found >= 0)
        object->setTickIndexHint(std::uint32_t(found));
    return found;
}

const MTickState *MTickStates::find(const BattleObject *object) const
{
    const std::ptrdiff_t index = indexOf(object);
    if (index < 0)
        return nullptr;
    MTickState &entry = _entries[std::size_t(index)];
    refresh(entry);
    return &entry;
}

MTickStates::Instant MTickStates::instant(const QDateTime &at) const
{
    Instant instant;
    instant.at = at;
    instant.stamp = _aheadStamp;
    instant.now = at == _time;
    if (!instant.now) {
        instant.key = at.toMSecsSinceEpoch();
        instant.lane = laneOf(instant.key);
    }
    return instant;
}

MKinematicData MTickStates::stateAt(std::size_t index, const Instant &at) const
{
    // An instant of another step is worked out again.
    if (at.stamp != _aheadStamp)
        return stateAt(index, at.at);
    MTickState &entry = _entries[index];
    if (at.now) {
        refresh(entry);
        return entry.state;
    }
    const MShip *ship = entry.ship;
    if (_ahead.empty())
        _ahead.resize(aheadRows);
    Ahead &row = _ahead[index & (aheadRows - 1)];
    const int serials = BattleObject::historySerialsGiven();
    // While every entry is current, the entry tells what the ship runs.
    const bool checked = serials == _checkedSerials;
    const MProgram *program = checked ? entry.program : ship->program();
    const int serial = checked ? entry.serial : lastSerial(ship);
    if (row.stamp != _aheadStamp || row.ship != ship || row.program != program ||
        row.serial != serial) {
        row.ship = ship;
        row.program = program;
        row.serial = serial;
        row.stamp = _aheadStamp;
        row.filled = 0;
    }
    Ahead::Look &look = row.looks[at.lane];
    if (!(row.filled & (1u << at.lane)) || look.at != at.key) {
        look.at = at.key;
        look.state = ship->state(at.at);
        row.filled |= 1u << at.lane;
    }
    return look.state;
}

std::uint32_t MTickStates::laneOf(qint64 key) const
{
    if (_instantStamp != _aheadStamp || _instantCount == instantSlots / 2) {
        _instants.assign(instantSlots, {0, std::uint32_t(-1)});
        _instantCount = 0;
        _instantStamp = _aheadStamp;
    }
    std::size_t h = mix(quint64(key)) & (instantSlots - 1);
    while (_instants[h].second != std::uint32_t(-1)) {
        if (_instants[h].first == key)
            return _instants[h].second;
        h = (h + 1) & (instantSlots - 1);
    }
    const std::uint32_t lane = std::uint32_t(_instantCount++ % aheadLanes);
    _instants[h] = {key, lane};
    return lane;
}

const MTickStates::Grid &MTickStates::grid(double cell) const
{
    for (std::size_t i = 0; i < _liveGrids; ++i)
        if (_grids[i]->cell == cell)
            return *_grids[i];
    if (_liveGrids == _grids.size())
        _grids.push_back(std::make_unique<Grid>());
    Grid &grid = *_grids[_liveGrids++];
    grid.build(_entries, cell);
    return grid;
}

void MTickStates::near(const QPointF &miles, double radius, std::vector<std::uint32_t> &found) const
{
    update();
    // Nothing lies nearer than a radius that is not a number.
    if (std::isnan(radius))
        return;
    const auto everyEntry = [&] {
        for (std::size_t i = 0; i < _entries.size(); ++i)
            found.push_back(std::uint32_t(i));
    };
    // Positions in miles and chart distances round differently: a little more is looked at.
    const double margin =
        1e-9 * (1.0 + std::fabs(radius) + std::fabs(miles.x()) + std::fabs(miles.y()));
    const double reach = std::fabs(radius) + margin;
    const bool everything = !std::isfinite(reach) || !std::isfinite(miles.x()) ||
                            !std::isfinite(miles.y()) || reach >= cellLimit;
    if (everything)
        return everyEntry();
    // A power of two at least as large as the reach: few grids, at most 3 x 3 cells.
    const double cell = std::max(std::exp2(std::ceil(std::log2(reach))), 0x1p-20);
    qint64 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!cellOf(miles - QPointF(reach, reach), cell, x0, y0) ||
        !cellOf(miles + QPointF(reach, reach), cell, x1, y1))
        return everyEntry();
    const Grid &cells = grid(cell);
    for (qint64 gx = x0; gx <= x1; ++gx) {
        for (qint64 gy = y0; gy <= y1; ++gy) {
            const auto [from, to] = cells.run(cellKey(gx, gy));
            found.insert(found.end(), cells.order.begin() + from, cells.order.begin() + to);
        }
    }
    found.insert(found.end(), cells.outside.begin(), cells.outside.end());
}

void MTickStates::visitNear(const QPointF &miles, double radius,
                            const std::function<void(const MTickState &)> &visit) const
{
    // Gathered first: a visitor that reads a state may refresh the table and its cells.
    std::vector<std::uint32_t> hits;
    near(miles, radius, hits);
    for (std::uint32_t i : hits)
        visit(_entries[i]);
}

std::vector<std::pair<std::size_t, std::size_t>> MTickStates::closePairs() const
{
    update();
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    if (!(_longest > 0.0))
        return pairs;
    // Two hulls that reach each other lie in the same or in neighbouring cells; the
    // cell is kept a little larger than two lengths against the rounding of positions.
    double largest = 0.0;
    for (const MTickState &entry : _entries)
        if (entry.program && std::isfinite(entry.miles.x()) && std::isfinite(entry.miles.y()))
            largest = std::max({largest, std::fabs(entry.miles.x()), std::fabs(entry.miles.y())});
    const double cell = (2.0 * _longest + largest * 1e-12) * (1.0 + 1e-9);
    const Grid &cells = grid(cell);

    const auto test = [&](std::size_t a, std::size_t b) {
        const std::size_t i = std::min(a, b);
        const std::size_t j = std::max(a, b);
        const MTickState &p = _entries[i];
        const MTickState &q = _entries[j];
        if (!p.program || !q.program)
            return;
        const double dx = q.miles.x() - p.miles.x();
        const double dy = q.miles.y() - p.miles.y();
        // Farther apart than their lengths together, they cannot touch.
        const double reach = p.ship->length() + q.ship->length();
        if (reach * reach < dx * dx + dy * dy)
            return;
        pairs.emplace_back(i, j);
    };
    for (const std::uint32_t h : cells.used) {
        const quint64 key = cells.cells[h].key;
        const std::uint32_t first = cells.cells[h].first;
        const std::uint32_t last = cells.cells[h].last;
        const qint64 gx = qint32(quint32(key >> 32));
        const qint64 gy = qint32(quint32(key & 0xffffffffu));
        // The cell itself, then the four neighbours after it, so each pair comes once.
        const std::pair<std::uint32_t, std::uint32_t> next[4] = {
            cells.run(cellKey(gx, gy + 1)), cells.run(cellKey(gx + 1, gy - 1)),
            cells.run(cellKey(gx + 1, gy)), cells.run(cellKey(gx + 1, gy + 1))};
        for (std::uint32_t p = first; p < last; ++p) {
            const std::size_t a = cells.order[p];
            if (!_entries[a].program)
                continue;
            for (std::uint32_t q = p + 1; q < last; ++q)
                test(a, cells.order[q]);
            for (const auto &[from, to] : next)
                for (std::uint32_t q = from; q < to; ++q)
                    test(a, cells.order[q]);
        }
    }
    // A position without a cell is compared with every other.
    for (std::size_t k = 0; k < cells.outside.size(); ++k) {
        const std::size_t a = cells.outside[k];
        for (const std::uint32_t index : cells.order)
            test(a, index);
        for (std::size_t l = k + 1; l < cells.outside.size(); ++l)
            test(a, cells.outside[l]);
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

const BattleSpeedRow &battleSpeed(BattleSpeeds speed)
{
    return speeds[qBound(0, int(speed), 4)];
}

BattleEvent::BattleEvent(std::unique_ptr<MEvent> event)
    : QEvent(EventType), _event(std::move(event))
{}

BattleEvent::~BattleEvent() = default;

std::unique_ptr<MEvent> BattleEvent::takeEvent()
{
    return std::move(_event);
}

Battle::Battle(const MScenarioStart &scenario, QObject *parent)
    : QObject(parent), _scenario(scenario)
{
    setObjectName(QStringLiteral("battle"));
    MEnvironment &environment = MEnvironment::current();
    _header = std::make_unique<MScenarioHeader>(scenario.fileName);
    _info.currentTime = scenario.start;

    environment.setProgress(10, tr("Loading ships..."));
    _ships = std::make_unique<MShips>();
    for (const QString &file : _header->shipsFileNames())
        _ships->loadShipsFile(file);
    _ships->reindex();

    environment.setProgress(15, tr("Loading seamap..."));
    _seaMap = std::make_unique<MSeaMap>(_header->mapFileName());

    environment.setProgress(20, tr("Loading events..."));
    _events = std::make_unique<MEvents>(this);

    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &Battle::timeoutSlot);
    watchStates();
    _replay = std::make_unique<MBattleReplay>(this);
}

Battle::Battle(std::unique_ptr<MScenarioHeader> header, std::unique_ptr<MSeaMap> seaMap,
               std::unique_ptr<MShips> ships, const QDateTime &currentTime, QObject *parent)
    : QObject(parent), _header(std::move(header)), _ships(std::move(ships)),
      _seaMap(std::move(seaMap))
{
    setObjectName(QStringLiteral("battle"));
    if (!_ships)
        _ships = std::make_unique<MShips>();
    _info.currentTime = currentTime;
    _scenario.start = currentTime;
    if (_header)
        _scenario.fileName = _header->fileName();
    _events = std::make_unique<MEvents>(this);
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &Battle::timeoutSlot);
    watchStates();
    _replay = std::make_unique<MBattleReplay>(this);
}

Battle::~Battle()
{
    _timer.stop();
    if (MEnvironment::current().battle() == this)
        MEnvironment::current().setBattle(nullptr);
}

void Battle::watchStates()
{
    // Connected before any observer, so the states are marked before anyone reads them.
    connect(this, &Battle::battleInfoChanged, this, [this](const BattleInfo &info) {
        _tickStates.programsChanged();
        if (info.changes & (BattleInfo::Groups | BattleInfo::Names))
            _tickStates.treeChanged();
    });
    connect(this, &Battle::battleObjectAdded, this, [this] { _tickStates.treeChanged(); });
    connect(this, &Battle::battleObjectRemoved, this, [this] { _tickStates.treeChanged(); });
}

void Battle::executeDue()
{
    _events->executeUntil(_info.currentTime);
    _tickStates.programsChanged();
    if (_info.changes & (BattleInfo::Groups | BattleInfo::Names))
        _tickStates.treeChanged();
}

MKinematicData Battle::stateAt(const BattleObject *object, const QDateTime &t) const
{
    if (t == _info.currentTime)
        if (const MTickState *entry = _tickStates.find(object))
            return entry->state;
    return object->state(t);
}

void Battle::invalidateStates()
{
    _tickStates.treeChanged();
    _tickStates.programsChanged();
}

void Battle::addEvent(std::unique_ptr<MEvent> event)
{
    _events->add(std::move(event));
    _modified = true;
}

void Battle::parseEvents()
{
    MEventsParser parser(_header->eventsFileName(), this);
    parser.parse();
}

void Battle::load()
{
    MEnvironment &environment = MEnvironment::current();
    environment.setProgress(30, tr("Parsing events..."));
    _replay->keepShips();
    parseEvents();
    _replay->collectMarks();
    environment.setProgress(60, tr("Processing events..."));
    _events->executeUntil(_info.currentTime);
    _ships->dropUnusedShips();
    _replay->loaded();
    invalidateStates();
    _modified = false;
}

void Battle::checkWritable(const QString &path) const
{
    const MEnvironment &environment = MEnvironment::current();
    const QString headerFolder = QFileInfo(_header->fileName()).absolutePath();
    if (inside(path, environment.dataDir()) || inside(path, environment.saveDir()) ||
        inside(path, headerFolder))
        return;
    M_THROW(MOutputException, path,
            tr("It lies outside the scenario's folder and the program's data and save folders. "
               "Use \"Save as\" to save the scenario in a new place."));
}

void Battle::writeScenario(const std::function<void()> &writeEvents)
{
    const QString aiFile = _header->aiFileName();
    checkWritable(_header->fileName());
    checkWritable(_header->mapFileName());
    checkWritable(_header->eventsFileName());
    if (!aiFile.isEmpty())
        checkWritable(aiFile);

    _seaMap->save(_header->mapFileName());
    writeEvents();
    emit saveAI(aiFile);
    // Without a registry to write it, a new set still gets its (empty) AI file, so
    // that the header names files that all exist; an existing one is left alone.
    if (!aiFile.isEmpty() && !QFileInfo::exists(aiFile)) {
        QDomDocument document = MDomUtils::newDocument();
        document.appendChild(document.createElement(QStringLiteral("AIs")));
        MXmlConfig::saveDocument(document, aiFile);
    }
    _header->save(_header->fileName());
}

void Battle::save()
{
    _header->setEndDate(_info.currentTime);
    writeScenario([this] { _events->save(_header->eventsFileName()); });
    _modified = false;
}

QStringList Battle::saveAsFiles(const QString &path)
{
    QString target = MEnvironment::current().absolutePath(path);
    const QString suffix = QFileInfo(target).suffix();
    if (suffix.isEmpty())
        target += QStringLiteral(".xml");
    else if (suffix.compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0)
        M_THROW(MOutputException, target,
                tr("A scenario is saved as a \".xml\" file, not as \".%1\".").arg(suffix));
    const QFileInfo info(target);
    if (info.completeBaseName().isEmpty())
        M_THROW(MOutputException, target, tr("A scenario needs a file name before \".xml\"."));
    const QString folder = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    return {info.absoluteFilePath(), folder + QStringLiteral("/map.xml"),
            folder + QStringLiteral("/events.xml"), folder + QStringLiteral("/ai.xml")};
}

void Battle::checkSaveAsTarget(const QString &path, Overwrite overwrite)
{
    const QStringList files = saveAsFiles(path);
    if (overwrite == Overwrite::Confirmed)
        return;
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (info.exists() || info.isSymLink())
            M_THROW(MOutputException, file,
                    tr("The file exists. It is replaced only when you confirm the overwrite."));
    }
}

void Battle::saveAs(const QString &path, Overwrite overwrite)
{
    checkSaveAsTarget(path, overwrite);
    const QStringList files = saveAsFiles(path);
    const QString folder = QFileInfo(files.at(1)).absolutePath();
    QDir().rmdir(folder); // only an empty one goes
    if (!QDir().mkpath(folder))
        M_THROW(MOutputException, folder);

    const QString oldHeader = _header->fileName();
    const QString oldMap = _header->mapFileName();
    const QString oldEvents = _header->eventsFileName();
    const QString oldAI = _header->aiFileName();
    _header->setFileName(files.at(0));
    _header->setMapFileName(files.at(1));
    _header->setEventsFileName(files.at(2));
    _header->setAIFileName(files.at(3));
    try {
        save();
    } catch (...) {
        // The battle still belongs to the scenario it came from.
        _header->setFileName(oldHeader);
        _header->setMapFileName(oldMap);
        _header->setEventsFileName(oldEvents);
        _header->setAIFileName(oldAI);
        throw;
    }
}

QObject *Battle::collisionsDetector() const
{
    M_THROW(MInternalException, tr("Unexpected call to Battle::collisionsDetector"));
}

void Battle::tickWork() {}

void Battle::setCurrentTime(const QDateTime &time)
{
    _info.currentTime = time;
    emit battleInfoChanged(_info);
}

void Battle::addShipsFile(const QString &path)
{
    _header->addShipsFileName(path);
}

void Battle::tick()
{
    _info.currentTime = _info.currentTime.addMSecs(battleSpeed(_info.speed).millisecondsPerTick);
    _info.changes = 0;
    executeDue();
    tickWork();
    emit battleInfoChanged(_info);
    // Posted orders and user input are handled here, between two steps.
    QCoreApplication::processEvents();
}

void Battle::refresh()
{
    executeDue();
    emit battleInfoChanged(_info);
}

void Battle::seek(const QDateTime &t)
{
    _replay->seek(t);
}

void Battle::timeoutSlot()
{
    _timer.stop();
    tick();
    if (_info.runState == BattleInfo::Running)
        _timer.start(TickInterval);
}

void Battle::slotPlay()
{
    _info.runState = BattleInfo::Running;
    _timer.start(TickInterval);
    emit battleInfoChanged(_info);
}

void Battle::slotPause()
{
    if (_info.runState == BattleInfo::Paused) {
        slotPlay();
    } else if (_info.runState == BattleInfo::Running) {
        _info.runState = BattleInfo::Paused;
        _timer.stop();
        emit battleInfoChanged(_info);
    }
}

void Battle::slotSetSpeed(const BattleSpeeds speed)
{
    const bool running = _info.runState == BattleInfo::Running;
    if (running)
        _timer.stop();
    const BattleSpeedRow &row = battleSpeed(speed);
    _info.speed = row.index;
    _info.speedFactor = row.factor;
    // Keep the clock on the grid of the new step, counted from the begin date.
    const QDateTime begin = _header ? _header->beginDate() : _scenario.start;
    if (begin.isValid() && _info.currentTime.isValid()) {
        const qint64 step = row.millisecondsPerTick;
        const qint64 e = begin.secsTo(_info.currentTime) * 1000 + _info.currentTime.time().msec();
        const qint64 rest = ((e % step) + step) % step;
        if (rest != 0)
            _info.currentTime = _info.currentTime.addMSecs(step - rest);
    }
    if (running)
        _timer.start(TickInterval);
}

void Battle::handleBattleEvent(BattleEvent *event)
{
    std::unique_ptr<MEvent> carried = event->takeEvent();
    if (carried)
        _events->add(std::move(carried));
    _info.changes = 0;
    executeDue();
    _modified = true;
    emit battleInfoChanged(_info);
}

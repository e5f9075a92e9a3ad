#include "mernav/model/battle.h"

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
} // namespace

const std::vector<MTickState> &MTickStates::entries() const
{
    // The whole table is read rarely (once a step): every ship is checked against its
    // program, so that even one given a program without an event shows it.
    _checkPrograms = true;
    update();
    return _entries;
}

void MTickStates::fill(MTickState &entry) const
{
    MShip *ship = entry.ship;
    entry.program = ship->program();
    entry.serial = lastSerial(ship);
    entry.state = ship->state(_time);
    entry.miles = QPointF(entry.state.x * 60.0 * _milesX, entry.state.y * 60.0 * _milesY);
}

void MTickStates::update() const
{
    const QDateTime now = _at.isValid() ? _at : _battle->currentTime();
    const bool moved = now != _time;
    if (!moved && !_treeStale && !_checkPrograms)
        return;
    _time = now;
    const MSeaMap *seaMap = _battle->seaMap();
    const double milesX = milesPerMinuteOfLongitude(seaMap ? seaMap->referenceLatitude() : 0.0);
    const double milesY = milesPerMinuteOfLongitude(0.0);
    const bool rescaled = milesX != _milesX || milesY != _milesY;
    _milesX = milesX;
    _milesY = milesY;

    bool recount = false;
    if (_treeStale || moved) {
        // Once per step the tree is walked again: the list follows whatever it became.
        std::vector<MShip *> ships;
        if (const MShips *root = _battle->ships()) {
            const BattleObjects leaves = root->collect(BattleObject::Ships);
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
            _slots.clear();
            _slots.reserve(ships.size());
            for (std::size_t i = 0; i < ships.size(); ++i) {
                _entries[i].ship = ships[i];
                _slots.emplace(ships[i], i);
            }
            recount = true;
        }
        _treeStale = false;
    }
    const bool all = recount || moved || rescaled;
    bool changed = all;
    for (MTickState &entry : _entries) {
        if (all || entry.program != entry.ship->program() ||
            entry.serial != lastSerial(entry.ship)) {
            fill(entry);
            changed = true;
        }
    }
    _checkPrograms = false;
    if (changed) {
        _grids.clear();
        _longest = 0.0;
        for (const MTickState &entry : _entries)
            if (entry.program)
                _longest = std::max(_longest, entry.ship->length());
    }
}

const MTickState *MTickStates::find(const BattleObject *object) const
{
    update();
    const auto slot = _slots.find(object);
    if (slot == _slots.end())
        return nullptr;
    MTickState &entry = _entries[slot->second];
    // An order given without an event still shows at once.
    if (entry.program != entry.ship->program() || entry.serial != lastSerial(entry.ship)) {
        fill(entry);
        _grids.clear();
        _longest = std::max(_longest, entry.ship->length());
    }
    return &entry;
}

const MTickStates::Grid &MTickStates::grid(double cell) const
{
    for (const auto &grid : _grids)
        if (grid->cell == cell)
            return *grid;
    auto grid = std::make_unique<Grid>();
    grid->cell = cell;
    grid->cells.reserve(_entries.size());
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        qint64 gx = 0;
        qint64 gy = 0;
        if (cellOf(_entries[i].miles, cell, gx, gy))
            grid->cells.emplace_back(cellKey(gx, gy), std::uint32_t(i));
        else
            grid->outside.push_back(std::uint32_t(i));
    }
    std::sort(grid->cells.begin(), grid->cells.end());
    grid->runs.reserve(grid->cells.size());
    for (std::size_t p = 0; p < grid->cells.size();) {
        std::size_t q = p + 1;
        while (q < grid->cells.size() && grid->cells[q].first == grid->cells[p].first)
            ++q;
        grid->runs.emplace(grid->cells[p].first,
                           std::make_pair(std::uint32_t(p), std::uint32_t(q)));
        p = q;
    }
    _grids.push_back(std::move(grid));
    return *_grids.back();
}

void MTickStates::visitNear(const QPointF &miles, double radius,
                            const std::function<void(const MTickState &)> &visit) const
{
    update();
    // Nothing lies nearer than a radius that is not a number.
    if (std::isnan(radius))
        return;
    // Positions in miles and chart distances round differently: a little more is looked at.
    const double margin =
        1e-9 * (1.0 + std::fabs(radius) + std::fabs(miles.x()) + std::fabs(miles.y()));
    const double reach = std::fabs(radius) + margin;
    const bool everything = !std::isfinite(reach) || !std::isfinite(miles.x()) ||
                            !std::isfinite(miles.y()) || reach >= cellLimit;
    if (everything) {
        for (const MTickState &entry : _entries)
            visit(entry);
        return;
    }
    // A power of two at least as large as the reach: few grids, at most 3 x 3 cells.
    const double cell = std::max(std::exp2(std::ceil(std::log2(reach))), 0x1p-20);
    const Grid &cells = grid(cell);
    qint64 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Gathered first: a visitor that reads a state may refresh the table and its cells.
    std::vector<std::uint32_t> hits;
    if (!cellOf(miles - QPointF(reach, reach), cell, x0, y0) ||
        !cellOf(miles + QPointF(reach, reach), cell, x1, y1)) {
        for (const MTickState &entry : _entries)
            visit(entry);
        return;
    }
    for (qint64 gx = x0; gx <= x1; ++gx) {
        for (qint64 gy = y0; gy <= y1; ++gy) {
            const auto run = cells.runs.find(cellKey(gx, gy));
            if (run == cells.runs.end())
                continue;
            for (std::uint32_t k = run->second.first; k < run->second.second; ++k)
                hits.push_back(cells.cells[k].second);
        }
    }
    hits.insert(hits.end(), cells.outside.begin(), cells.outside.end());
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
    const auto run = [&](qint64 gx, qint64 gy) -> std::pair<std::uint32_t, std::uint32_t> {
        const auto found = cells.runs.find(cellKey(gx, gy));
        return found == cells.runs.end() ? std::make_pair(0u, 0u) : found->second;
    };
    for (const auto &[key, range] : cells.runs) {
        const qint64 gx = qint32(quint32(key >> 32));
        const qint64 gy = qint32(quint32(key & 0xffffffffu));
        // The cell itself, then the four neighbours after it, so each pair comes once.
        const std::pair<std::uint32_t, std::uint32_t> next[4] = {
            run(gx, gy + 1), run(gx + 1, gy - 1), run(gx + 1, gy), run(gx + 1, gy + 1)};
        for (std::uint32_t p = range.first; p < range.second; ++p) {
            const std::size_t a = cells.cells[p].second;
            if (!_entries[a].program)
                continue;
            for (std::uint32_t q = p + 1; q < range.second; ++q)
                test(a, cells.cells[q].second);
            for (const auto &[from, to] : next)
                for (std::uint32_t q = from; q < to; ++q)
                    test(a, cells.cells[q].second);
        }
    }
    // A position without a cell is compared with every other.
    for (std::size_t k = 0; k < cells.outside.size(); ++k) {
        const std::size_t a = cells.outside[k];
        for (const auto &[key, index] : cells.cells)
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
    parseEvents();
    environment.setProgress(60, tr("Processing events..."));
    _events->executeUntil(_info.currentTime);
    _ships->dropUnusedShips();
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

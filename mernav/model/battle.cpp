#include "mernav/model/battle.h"

#include "mernav/model/mships.h"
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
} // namespace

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
}

Battle::~Battle()
{
    _timer.stop();
    if (MEnvironment::current().battle() == this)
        MEnvironment::current().setBattle(nullptr);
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
    _events->executeUntil(_info.currentTime);
    tickWork();
    emit battleInfoChanged(_info);
    // Posted orders and user input are handled here, between two steps.
    QCoreApplication::processEvents();
}

void Battle::refresh()
{
    _events->executeUntil(_info.currentTime);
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
    _events->executeUntil(_info.currentTime);
    _modified = true;
    emit battleInfoChanged(_info);
}

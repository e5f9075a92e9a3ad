#include "mernav/model/battle.h"

#include "mernav/model/mships.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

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
}

Battle::~Battle()
{
    if (MEnvironment::current().battle() == this)
        MEnvironment::current().setBattle(nullptr);
}

void Battle::addShipsFile(const QString &path)
{
    _header->addShipsFileName(path);
}

// A ships file loaded into the ship tree, and every ship of it put to sea with its
// class data: placed, then turned and brought up to full speed. Class data and states
// must stay finite, and the tree must write back.

#include "fuzzsupport.h"

#include "mernav/model/battle.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include <QDomDocument>

namespace {
const QDateTime noon(QDate(1905, 5, 27), QTime(12, 0), Qt::UTC);

// The chart and clock the programs are made in; the ships never join it.
Battle &sea()
{
    static Battle *battle =
        new Battle(std::make_unique<MScenarioHeader>(),
                   std::make_unique<MSeaMap>(QRectF(129.0, 33.0, 2.0, 2.0)), nullptr, noon);
    return *battle;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize<QCoreApplication>(argc, argv);
    MEnvironment::current().setBattle(&sea());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString file = fuzz::inputFile(data, size);
    try {
        MShips ships;
        ships.loadShipsFile(file);
        ships.reindex();
        fuzz::checkShips(ships, noon);
        for (BattleObject *ship : ships.collect(BattleObject::Ships)) {
            try {
                ship->setProgram(MProgramFactory::createAtWith(130.0, 34.0, 0.0, 8.0, &sea()),
                                 noon);
                ship->setProgram(MProgramFactory::createTurnAccelerate(&sea(), PI_APPROX / 2.0,
                                                                       ship->maxSpeed(noon)),
                                 noon.addSecs(60));
            } catch (const MException &) {
            }
        }
        fuzz::checkShips(ships, noon.addSecs(600));
        fuzz::checkShips(ships, noon.addSecs(3600));
        QDomDocument document;
        ships.toDom(document, false);
    } catch (const MException &) {
    }
    return 0;
}

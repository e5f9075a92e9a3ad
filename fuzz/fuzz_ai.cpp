// An AI file read by the registry of the drill scenario's Game battle (ships placed by
// its record), then one run of every connection it made.

#include "fuzzsupport.h"

#include "mernav/ai/mais.h"
#include "mernav/model/battlegame.h"
#include "mernav/model/mships.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString file = fuzz::inputFile(data, size);
    static const QDateTime begin(QDate(1905, 5, 20), QTime(10, 0), Qt::UTC);
    try {
        BattleGame battle({fuzz::shipped("data/drill.xml"), begin});
        MEnvironment::current().setBattle(&battle);
        battle.load();
        battle.header()->setAIFileName(file);
        MAIs ais(&battle);
        ais.init();
        ais.runAll();
        fuzz::checkShips(*battle.ships(), begin.addSecs(600));
    } catch (const MException &) {
    }
    QCoreApplication::processEvents();
    return 0;
}

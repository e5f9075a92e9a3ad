// An events file read into a small battle (the drill scenario's header, chart and
// ships, without its own record) and run to its last event: every ship's state must
// then be finite, at that instant and an hour later.

#include "fuzzsupport.h"

#include "mernav/model/battle.h"
#include "mernav/model/mships.h"
#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/record/meventsparser.h"
#include "mernav/storage/mexception.h"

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
        Battle battle({fuzz::shipped("data/drill.xml"), begin});
        MEnvironment::current().setBattle(&battle);
        {
            MEventsParser parser(file, &battle);
            parser.parse();
        }
        QDateTime last = begin;
        if (!battle.events()->isEmpty())
            last = std::prev(battle.events()->list().end())->second->date();
        if (last.isValid() && last > begin) {
            battle.info().currentTime = last;
            battle.events()->executeUntil(last);
        }
        fuzz::checkShips(*battle.ships(), battle.currentTime());
        fuzz::checkShips(*battle.ships(), battle.currentTime().addSecs(3600));
    } catch (const MException &) {
    }
    QCoreApplication::processEvents();
    return 0;
}

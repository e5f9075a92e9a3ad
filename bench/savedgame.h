#pragma once

// The five-hour Tsushima game with its followers' orders, played and saved once per
// program, as `mernav-sim data/tsushima.xml --mode game --for 300 --save-as DIR/ts` makes
// it: the long record the film's benchmarks open.

#include "mernav/ai/mmode.h"
#include "mernav/model/battle.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mscenarioheader.h"

#include <QTemporaryDir>

namespace benchfixture {

// The saved header. The program's application object must exist first.
inline QString fiveHourTsushimaGame()
{
    static QTemporaryDir *folder = nullptr; // kept to the end of the program
    static QString header;
    if (folder)
        return header;
    qputenv("MERNAV_HOME", MERNAV_SOURCE_DIR);
    folder = new QTemporaryDir;
    header = folder->filePath(QStringLiteral("ts.xml"));
    const QString scenario = QStringLiteral(MERNAV_SOURCE_DIR "/data/tsushima.xml");
    MMode game(MMode::Game, MScenarioStart{scenario, MScenarioHeader(scenario).beginDate()});
    MEnvironment::current().setBattle(game.battle());
    const QDateTime end = game.battle()->currentTime().addSecs(300 * 60);
    while (game.battle()->currentTime() < end)
        game.battle()->tick();
    game.saveAs(header, Battle::Overwrite::Confirmed);
    MEnvironment::current().setBattle(nullptr);
    return header;
}

} // namespace benchfixture

/*
 * Assembles a battle in three steps: creates the object for the kind, loads it, then builds a
 * registry on it and initialises that. During both the load and the initialisation a guard
 * publishes the battle in the environment, and withdraws it if the step throws. After success the
 * battle stays published. Saving is passed straight on to the battle.
 */
#include "mernav/ai/mmode.h"

#include "mernav/ai/mais.h"
#include "mernav/model/battleedit.h"
#include "mernav/model/battlegame.h"
#include "mernav/storage/menvironment.h"

#include <QCoreApplication>

namespace {

// The environment must not keep pointing at a battle that failed to load.
struct CurrentBattle
{
    explicit CurrentBattle(Battle *battle) : battle(battle)
    {
        MEnvironment::current().setBattle(battle);
    }
    ~CurrentBattle()
    {
        // Withdraws only its own battle: if something else has been set in the meantime, that one
        // stays.
        if (!kept && MEnvironment::current().battle() == battle)
            MEnvironment::current().setBattle(nullptr);
    }
    Battle *battle;
    bool kept = false;
};
} // namespace

MMode::MMode(Kind kind, const MScenarioStart &scenario) : _kind(kind)
{
    _battle = createBattle(kind, scenario);
    // Declared after the member is filled: when init() throws, this guard is unwound first, while
    // the battle still exists, and only then do the members go.
    CurrentBattle current(_battle.get());
    _ais = createAIs(kind, _battle.get());
    _ais->init();
    current.kept = true;
}

MMode::~MMode()
{
    // Does nothing once takeAIs() has handed the registry over. The battle still ends with this
    // object, whoever holds the registry then.
    _ais.reset();
}

std::unique_ptr<MAIs> MMode::takeAIs()
{
    return std::move(_ais);
}

void MMode::save()
{
    _battle->save();
}

void MMode::saveAs(const QString &path, Battle::Overwrite overwrite)
{
    _battle->saveAs(path, overwrite);
}

std::unique_ptr<Battle> MMode::createBattle(Kind kind, const MScenarioStart &scenario)
{
    MEnvironment &environment = MEnvironment::current();
    environment.setProgress(5,
                            QCoreApplication::translate("MAppState", "Creating new scenario..."));
    std::unique_ptr<Battle> battle;
    switch (kind) {
    case Film:
        battle = std::make_unique<Battle>(scenario);
        break;
    case Edit:
        battle = std::make_unique<BattleEdit>(scenario);
        break;
    case Game:
        battle = std::make_unique<BattleGame>(scenario);
        break;
    }
    // Programs read from the record find their battle through the environment.
    CurrentBattle current(battle.get());
    environment.setProgress(
        25, QCoreApplication::translate("MAppState", "New scenario initialization..."));
    battle->load();
    current.kept = true;
    return battle;
}

std::unique_ptr<MAIs> MMode::createAIs(Kind kind, Battle *battle, QObject *parent,
                                       const QString &name)
{
    if (kind == Game)
        return std::make_unique<MAIs>(battle, parent, name);
    return std::make_unique<MAIsEdit>(battle, parent, name);
}

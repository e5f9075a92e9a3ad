/*
 * Gives each mode its battle: the init of Play, Edit and Game passes a kind to build, which
 * constructs the MMode that battle and takeAIs then read. Undefined builds nothing, so both return
 * null there.
 */
#include "mernav/shell/mappstate.h"

#include "mernav/ai/mais.h"

MAppState::~MAppState() = default;

Battle *MAppState::battle() const
{
    return _mode ? _mode->battle() : nullptr;
}

std::unique_ptr<MAIs> MAppState::takeAIs(Battle *battle)
{
    // Comparing the battle first keeps a caller that holds another one from taking this battle's
    // registry.
    if (!_mode || _mode->battle() != battle)
        return nullptr;
    return _mode->takeAIs();
}

void MAppState::build(MMode::Kind kind, const MScenarioStart &scenario)
{
    // A state is initialised once; a fresh one is made for every load.
    _mode.reset();
    _mode = std::make_unique<MMode>(kind, scenario);
}

void MAppStateUndefined::init(const MScenarioStart &) {}

void MAppStatePlay::init(const MScenarioStart &scenario)
{
    build(MMode::Film, scenario);
}

void MAppStateEdit::init(const MScenarioStart &scenario)
{
    build(MMode::Edit, scenario);
}

void MAppStateGame::init(const MScenarioStart &scenario)
{
    build(MMode::Game, scenario);
}

#pragma once

#include "mernav/ai/mmode.h"
#include "mernav/shell/mappmodes.h"

#include <QCoreApplication>

#include <memory>

class Battle;
class MAIs;

// The state of one mode: owns the battle of that mode, built by the mode assembly.
class MAppState
{
    Q_DECLARE_TR_FUNCTIONS(MAppState)

public:
    virtual ~MAppState();
    // Creates and loads the battle; throws what the loaders throw.
    virtual void init(const MScenarioStart &scenario) = 0;
    virtual MAppModes mode() const = 0;

    // Null until init, and always in Undefined.
    Battle *battle() const;
    // The registry loaded with the battle, handed to the window's state that shows it
    // (null when there is none or it was taken already).
    std::unique_ptr<MAIs> takeAIs(Battle *battle);

protected:
    void build(MMode::Kind kind, const MScenarioStart &scenario);

private:
    std::unique_ptr<MMode> _mode;
};

class MAppStateUndefined : public MAppState
{
public:
    void init(const MScenarioStart &scenario) override;
    MAppModes mode() const override { return Undefined; }
};

class MAppStatePlay : public MAppState
{
public:
    void init(const MScenarioStart &scenario) override;
    MAppModes mode() const override { return Play; }
};

class MAppStateEdit : public MAppState
{
public:
    void init(const MScenarioStart &scenario) override;
    MAppModes mode() const override { return Edit; }
};

class MAppStateGame : public MAppState
{
public:
    void init(const MScenarioStart &scenario) override;
    MAppModes mode() const override { return Game; }
};

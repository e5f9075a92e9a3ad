#pragma once

#include "mernav/model/battle.h"

#include <QString>

#include <memory>

class MAIs;
class QObject;

// One mode of a scenario, assembled in one place so that the window and the headless
// runner can never build different battles from the same file: the battle of the
// mode's class (the Game one with its collision watch), its automatic-control
// registry, the load order, and the save that writes the AI file with the rest.
class MMode
{
public:
    // The values of the application's modes.
    enum Kind { Film = 0, Edit = 1, Game = 2 };

    // Builds and loads the battle, then reads its AI file into the registry. The
    // battle is the environment's current one while it loads. Throws the loaders'
    // MException; nothing half built is left behind.
    MMode(Kind kind, const MScenarioStart &scenario);
    ~MMode();
    MMode(const MMode &) = delete;
    MMode &operator=(const MMode &) = delete;

    Kind kind() const { return _kind; }
    Battle *battle() const { return _battle.get(); }
    // Null once taken.
    MAIs *ais() const { return _ais.get(); }
    // Hands the loaded registry to whoever shows it (the window's state owns it).
    // Until then it has no parent.
    std::unique_ptr<MAIs> takeAIs();

    // The registry writes the AI file when the battle saves (Battle::saveAI).
    void save();
    void saveAs(const QString &path, Battle::Overwrite overwrite);

    // The battle of the kind, loaded: progress 5, the battle's own steps (10 to 20),
    // 25, then its record (30 and up).
    static std::unique_ptr<Battle> createBattle(Kind kind, const MScenarioStart &scenario);
    // The registry of the kind, not yet initialised: it steers in Game mode only. A
    // film shows the orders its record holds, so its registry, like the Edit one,
    // never runs.
    static std::unique_ptr<MAIs> createAIs(Kind kind, Battle *battle, QObject *parent = nullptr,
                                           const QString &name = QStringLiteral("ais"));
    // Any other value is no mode at all: false.
    static bool isMode(int value) { return value >= Film && value <= Game; }

private:
    Kind _kind;
    std::unique_ptr<Battle> _battle;
    // Declared after the battle: it goes first.
    std::unique_ptr<MAIs> _ais;
};

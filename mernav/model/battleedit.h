#pragma once

#include "mernav/model/battle.h"

// The Edit battle: every event goes through the event loop and takes effect at once;
// the ships database stays, so ships can still be placed; saving writes the initial
// state instead of a record.
class BattleEdit : public Battle
{
    Q_OBJECT

public:
    using Battle::Battle;

    // Posts the event to this battle instead of adding it.
    void addEvent(std::unique_ptr<MEvent> event) override;
    bool keepsShipsDatabase() const override { return true; }
    void load() override;
    void save() override;

protected:
    void customEvent(QEvent *event) override;
};

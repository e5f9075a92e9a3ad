#pragma once

// A battle made in memory for tests of the model: an in-memory chart and header
// (sides "Russia" and "Japan"), installed as the current battle while it lives.

#include "mernav/model/battle.h"
#include "mernav/model/battleedit.h"
#include "mernav/model/mships.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include <QDateTime>
#include <QRectF>

#include <memory>

namespace testutils {

class BattleFixture
{
public:
    // edit: the Edit battle, whose ships database stays.
    BattleFixture(const QRectF &chart, const QDateTime &now, bool edit = false)
    {
        auto header = std::make_unique<MScenarioHeader>();
        header->setName(QStringLiteral("Test"));
        header->setSideName(1, QStringLiteral("Russia"));
        header->setSideName(2, QStringLiteral("Japan"));
        header->setBeginDate(now);
        if (edit)
            battle = std::make_unique<BattleEdit>(std::move(header),
                                                  std::make_unique<MSeaMap>(chart), nullptr, now);
        else
            battle = std::make_unique<Battle>(std::move(header), std::make_unique<MSeaMap>(chart),
                                              nullptr, now);
        MEnvironment::current().setBattle(battle.get());
    }
    ~BattleFixture() { MEnvironment::current().setBattle(nullptr); }
    BattleFixture(const BattleFixture &) = delete;
    BattleFixture &operator=(const BattleFixture &) = delete;

    Battle *get() const { return battle.get(); }
    Battle *operator->() const { return battle.get(); }

    std::unique_ptr<Battle> battle;
};

// The same battle, not installed as the current one.
inline std::unique_ptr<Battle> makeBattle(const QRectF &chart, const QDateTime &now)
{
    auto header = std::make_unique<MScenarioHeader>();
    header->setName(QStringLiteral("Test"));
    header->setSideName(1, QStringLiteral("Russia"));
    header->setSideName(2, QStringLiteral("Japan"));
    header->setBeginDate(now);
    return std::make_unique<Battle>(std::move(header), std::make_unique<MSeaMap>(chart), nullptr,
                                    now);
}

} // namespace testutils

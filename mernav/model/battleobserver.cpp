/*
 * Passes orders from observers into a battle. Preparatory events, which cancel later orders or
 * move the object to the root, are submitted ahead of the order itself.
 */
#include "mernav/model/battleobserver.h"

#include "mernav/model/mships.h"
#include "mernav/record/meventclear.h"
#include "mernav/record/meventgroup.h"

#include <QCoreApplication>

void submitEvent(Battle *battle, std::unique_ptr<MEvent> event, bool clearFirst,
                 bool leaveGroupFirst)
{
    // Name and date are read first because the event is moved away below.
    const QString name = event->objectName();
    const QDateTime date = event->date();
    if (clearFirst && !name.isEmpty())
        battle->addEvent(std::make_unique<MEventClear>(name, date));
    if (leaveGroupFirst && !name.isEmpty()) {
        MShips *root = battle->ships();
        const BattleObject *object = root->find(name);
        // An object that is not found also gets the group event, as does one whose parent is not
        // the root.
        if (!object || object->parent() != root)
            battle->addEvent(std::make_unique<MEventGroupAdd>(name, root->name(), battle, date));
    }
    // Both conditions must hold: a running clock, or a date other than the current time, sends the
    // event through addEvent.
    if (battle->info().runState != BattleInfo::Running && date == battle->currentTime())
        QCoreApplication::postEvent(battle, new BattleEvent(std::move(event)));
    else
        battle->addEvent(std::move(event));
}

BattleObserver::BattleObserver(Battle *battle, QObject *parent, const QString &name)
    : QObject(parent), _battle(battle)
{
    setObjectName(name);
    if (battle)
        connect(battle, &Battle::battleInfoChanged, this, &BattleObserver::slotBattleInfoChanged);
}

BattleObserver::~BattleObserver() = default;

void BattleObserver::init() {}

void BattleObserver::registerEvent(std::unique_ptr<MEvent> event, bool clearFirst,
                                   bool leaveGroupFirst)
{
    // Without a battle the event is simply destroyed on return.
    if (_battle)
        submitEvent(_battle, std::move(event), clearFirst, leaveGroupFirst);
}

void BattleObserver::slotBattleInfoChanged(const BattleInfo &) {}

void BattleObserver::slotAboutToQuitBattle() {}

#include "mernav/model/battleedit.h"

#include "mernav/model/mships.h"
#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/mscenarioheader.h"

#include <QCoreApplication>

void BattleEdit::addEvent(std::unique_ptr<MEvent> event)
{
    QCoreApplication::postEvent(this, new BattleEvent(std::move(event)));
}

void BattleEdit::load()
{
    parseEvents();
    // The events were posted to this battle; each takes effect as it arrives.
    QCoreApplication::sendPostedEvents(this, BattleEvent::EventType);
    QCoreApplication::processEvents();
    _events->executeUntil(_info.currentTime);
    emit battleInfoChanged(_info);
    _modified = false;
}

void BattleEdit::save()
{
    _header->setBeginDate(_info.currentTime);
    if (!_header->endDate().isValid())
        _header->setEndDate(_info.currentTime);
    writeScenario([this] { _ships->save(_header->eventsFileName(), _info.currentTime); });
    _modified = false;
}

void BattleEdit::customEvent(QEvent *event)
{
    if (event->type() == BattleEvent::EventType)
        handleBattleEvent(static_cast<BattleEvent *>(event));
    else
        Battle::customEvent(event);
}

#include "mernav/model/battleedit.h"

#include "mernav/model/mships.h"
#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mxmlconfig.h"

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
    writeScenario([this] {
        // The initial state, then the orders still to come: a scenario's scripted
        // manoeuvres must survive an edit of its start.
        QDomDocument document = _ships->toEventsDocument(_info.currentTime);
        _events->appendPending(document);
        MXmlConfig::saveDocument(document, _header->eventsFileName());
    });
    _modified = false;
}

void BattleEdit::customEvent(QEvent *event)
{
    if (event->type() == BattleEvent::EventType)
        handleBattleEvent(static_cast<BattleEvent *>(event));
    else
        Battle::customEvent(event);
}

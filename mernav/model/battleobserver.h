#pragma once

#include "mernav/model/battle.h"

#include <QObject>
#include <QPointer>

class QWidget;

// registerEvent for code that is not an observer itself (the Game battle's collision
// recording): the same rules, on a battle.
void submitEvent(Battle *battle, std::unique_ptr<MEvent> event, bool clearFirst,
                 bool leaveGroupFirst);

// Everything that follows a battle: views, panels, the automatic control, the
// collision watch. registerEvent is the one way their orders enter the battle.
class BattleObserver : public QObject
{
    Q_OBJECT

public:
    // Connects battleInfoChanged of a battle to slotBattleInfoChanged.
    BattleObserver(Battle *battle, QObject *parent = nullptr, const QString &name = QString());
    ~BattleObserver() override;

    virtual QWidget *widget() const { return _widget; }
    // Second stage of construction: whoever creates an observer calls it once.
    virtual void init();

    Battle *battle() const { return _battle; }

    // Puts an order into the battle. clearFirst first cancels the object's later
    // pending events; leaveGroupFirst first moves it out of its group into the root.
    // While the clock stands at the event's instant, the event travels through the
    // event loop so that it shows at once.
    void registerEvent(std::unique_ptr<MEvent> event, bool clearFirst, bool leaveGroupFirst);

public slots:
    virtual void slotBattleInfoChanged(const BattleInfo &info);
    virtual void slotAboutToQuitBattle();

protected:
    QWidget *_widget = nullptr;
    Battle *_battle = nullptr;
};

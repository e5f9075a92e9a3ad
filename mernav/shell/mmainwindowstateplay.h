#pragma once

#include "mernav/shell/mmainwindowstate.h"

#include <QPointer>

class MTimeLine;

// Film mode: the recorded battle replays against the clock; at the scenario's end
// the user is told once and the clock stops. The time line under the map jumps to any
// instant of the record.
class MMainWindowStatePlay : public MMainWindowState
{
    Q_OBJECT

public:
    MMainWindowStatePlay(Battle *battle, MMainWindow *window, const QString &name);
    ~MMainWindowStatePlay() override;

    void init() override;
    void updateActions() override;
    bool finished() const { return _finished; }
    MTimeLine *timeLine() const;

public slots:
    void slotBattleInfoChanged(const BattleInfo &info) override;

protected:
    void buildGui() override;
    QString layoutName() const override;
    void defaultLayout() override;
    void createViewActions() override;
    // The map with the time line under it, as the window's central widget.
    void createTimeLine();
    // A film's file is the record the export replays.
    bool exportsRecord() const override { return true; }

private:
    bool _finished = false;
    // The end is told of when the clock plays up to it, not when it jumps there: a jump
    // to the end (or past it) holds the box back until a jump goes before the end again.
    bool _endArmed = true;
    QPointer<MTimeLine> _timeLine;
};

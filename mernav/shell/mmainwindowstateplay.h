#pragma once

#include "mernav/shell/mmainwindowstate.h"

// Film mode: the recorded battle replays against the clock; at the scenario's end
// the user is told once and the clock stops.
class MMainWindowStatePlay : public MMainWindowState
{
    Q_OBJECT

public:
    MMainWindowStatePlay(Battle *battle, MMainWindow *window, const QString &name);
    ~MMainWindowStatePlay() override;

    void init() override;
    void updateActions() override;
    bool finished() const { return _finished; }

public slots:
    void slotBattleInfoChanged(const BattleInfo &info) override;

protected:
    void buildGui() override;
    QString layoutName() const override;
    void defaultLayout() override;
    void createViewActions() override;
    // A film's file is the record the export replays.
    bool exportsRecord() const override { return true; }

private:
    bool _finished = false;
};

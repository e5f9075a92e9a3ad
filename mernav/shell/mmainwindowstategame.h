#pragma once

#include "mernav/shell/mmainwindowstate.h"

// Game mode: the user commands the battle while the clock runs; a game is saved only
// into the save folder, never over a shipped scenario.
class MMainWindowStateGame : public MMainWindowState
{
    Q_OBJECT

public:
    MMainWindowStateGame(Battle *battle, MMainWindow *window, const QString &name);
    ~MMainWindowStateGame() override;

    void init() override;
    void updateActions() override;

public slots:
    void slotBattleInfoChanged(const BattleInfo &info) override;
    virtual void fileSave();
    virtual void fileSaveAs();

protected:
    void buildGui() override;
    QString layoutName() const override;
    void defaultLayout() override;
    void createFileActions() override;
};

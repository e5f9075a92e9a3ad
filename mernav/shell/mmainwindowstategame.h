#pragma once

#include "mernav/model/ui/mcontrolmoveview.h"
#include "mernav/shell/mmainwindowstate.h"

#include <QPointer>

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

    // The move control dock; null before buildGui and after the window's teardown.
    MControlMoveView *controlMoveView() const { return _controlMoveView.data(); }

public slots:
    void slotBattleInfoChanged(const BattleInfo &info) override;
    virtual void fileSave();
    virtual void fileSaveAs();

protected:
    void buildGui() override;
    QString layoutName() const override;
    void defaultLayout() override;
    void createFileActions() override;
    virtual void createControlMoveView();

private:
    // The window deletes its docks when the state takes its widgets down.
    QPointer<MControlMoveView> _controlMoveView;
};

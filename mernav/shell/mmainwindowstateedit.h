#pragma once

#include "mernav/panels/mshipsdbview.h"
#include "mernav/shell/mmainwindowstate.h"

// Edit mode: the scenario's initial state, its properties, the ships files it draws
// on and the leader-follower connections are changed here and saved as a scenario.
class MMainWindowStateEdit : public MMainWindowState
{
    Q_OBJECT

public:
    MMainWindowStateEdit(Battle *battle, MMainWindow *window, const QString &name);
    ~MMainWindowStateEdit() override;

    void init() override;
    void updateActions() override;
    bool canClose() override;

    MShipsDbView *shipsDbView() const { return _shipsDbView; }

public slots:
    void slotBattleInfoChanged(const BattleInfo &info) override;
    virtual void fileSave();
    virtual void fileSaveAs();
    virtual void fileLoadShips();
    virtual void fileProperties();
    virtual void shipsOrder();

protected:
    void buildGui() override;
    QString layoutName() const override;
    void defaultLayout() override;
    void createFileActions() override;
    void createShipsActions() override;
    // The ships database dock, from which ships are dragged onto the map.
    virtual void createShipsDbView();

private:
    void setTitle();
    // Placed ships grey, free ones usable again.
    void refreshShipsDbView();
    // At the left, 184 pixels wide, shown.
    void placeShipsDbView();
    // Every ship's initial record moves to `date`, keeping its position, course and speed.
    void moveInitialRecords(const QDateTime &date);

    QAction *fileLoadShipsAction = nullptr;
    QAction *filePropertiesAction = nullptr;
    QAction *shipsOrderAction = nullptr;
    // The window deletes its docks on every rebuild.
    QPointer<MShipsDbView> _shipsDbView;
};

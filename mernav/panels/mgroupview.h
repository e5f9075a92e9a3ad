#pragma once

#include <QDockWidget>
#include <QString>

class Battle;
struct BattleInfo;
class MGroupViewList;
class MUiState;
struct MUiSelectionInfo;

// The "Ships tree" dock: the battle's group structure, kept in step with the battle and
// with the selection of the mode's user-interface state. It never changes the battle: a
// selection, a regrouping or a removal goes to the state, which makes the events.
class MGroupView : public QDockWidget
{
    Q_OBJECT

public:
    MGroupView(MUiState *uiState, QWidget *parent, const QString &name);
    ~MGroupView() override;

    // Second stage of construction: the list, filled from the battle, showing the
    // state's selection.
    virtual void init();
    MGroupViewList *list() const { return _list; }
    MUiState *uiState() const { return _uiState; }
    // Resynchronises the tree when groups, states or names changed.
    virtual void battleInfoChanged(const BattleInfo &info);
    virtual void showSelection(const MUiSelectionInfo &info);

public slots:
    void slotSelectionChanged(const MUiSelectionInfo &info);
    void slotViewSelectionChanged();
    void slotViewItemDeleted(const QString &name);
    void slotViewItemDropped(const QString &names, const QString &target);

protected:
    virtual MGroupViewList *createList();
    Battle *battle() const;

private:
    // Ships of the ships database dropped on the tree: placed at the chart's centre at
    // the top level (the drop's regrouping then moves them on).
    void placeShips(const QStringList &names);
    void showStateSelection();

    MUiState *_uiState;
    MGroupViewList *_list = nullptr;
};

// Film mode's ships tree: rows are selected, never moved.
class MGroupViewPlay : public MGroupView
{
    Q_OBJECT

public:
    MGroupViewPlay(MUiState *uiState, QWidget *parent, const QString &name);

protected:
    MGroupViewList *createList() override;
};

#pragma once

#include <QDockWidget>

class BattleObserver;
class MControlMove;
struct MUiSelectionInfo;

// The dock of the move control panel; it follows the active object of the selection.
class MControlMoveView : public QDockWidget
{
    Q_OBJECT

public:
    MControlMoveView(BattleObserver *observer, QWidget *parent, const QString &name);
    ~MControlMoveView() override;

    MControlMove *controlMove() const { return _controlMove; }

public slots:
    void slotSelectionChanged(const MUiSelectionInfo &info);

private:
    MControlMove *_controlMove = nullptr;
};

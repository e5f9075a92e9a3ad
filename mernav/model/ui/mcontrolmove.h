#pragma once

#include "mernav/ai/mai.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class MControlMoveBase;
}
class Battle;
class BattleObject;
class BattleObserver;
class QButtonGroup;
class QDoubleValidator;

// The orders of the active ship or group: a turn angle (through which to turn, not
// the course to steer) and a new speed; for a group, simultaneous or in succession.
// "Set" sends them as a program event at the battle's current time.
class MControlMove : public QWidget
{
    Q_OBJECT

public:
    // observer: through which the orders enter the battle.
    MControlMove(BattleObserver *observer, QWidget *parent, const QString &name);
    ~MControlMove() override;

    // Null when nothing is active or the object has left the battle.
    BattleObject *activeObject() const;

public slots:
    void setActiveObject(BattleObject *object);
    void slotCourseChange(int degrees);
    void slotSpeedChange(int tenths);
    void slotCourseChange(int degrees, int minutes, int seconds);
    void slotSpeedChange(const QString &text);
    void slotSet();
    void slotTimeout();

signals:
    void changeControlMode(const MAI::ControlModes mode, BattleObject *object);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Battle *battle() const;
    void slotBattleObjectRemoved(BattleObject *object);
    // Refuses the order with a line in the log.
    void refuse(const QString &why);
    // Asks the active window to give the keyboard back to the map.
    void returnFocus();

    std::unique_ptr<Ui::MControlMoveBase> _ui;
    QPointer<BattleObserver> _observer;
    QPointer<Battle> _battle;
    BattleObject *_activeObject = nullptr;
    QDoubleValidator *_validator = nullptr;
    QButtonGroup *_orderButtons = nullptr;
    QTimer _timer;
    // Set while one entry of a pair updates the other, so the echo does not come back
    // (a slider moved to 46 must not wipe the minutes typed beside it).
    bool _coupling = false;
};

/*
 * Lets the user give the active ship or group a turn angle and a speed, and sends them as one
 * program event. Choosing an object fills the entries and their limits from its motion at the
 * current battle time. Dial and angle field, and slider and speed field, mirror each other under
 * one shared guard flag. Sending checks the entries, converts them to radians and knots, builds
 * the program and hands it to the observer. A timer keeps the choice between simultaneous and
 * in-succession turns in step with what the group can do.
 */
#include "mernav/model/ui/mcontrolmove.h"

#include "ui_mcontrolmovebase.h"

#include "mernav/model/battle.h"
#include "mernav/model/battleobserver.h"
#include "mernav/model/mlineordering.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/munits.h"
#include "mernav/record/meventprogram.h"
#include "mernav/shell/mdisplayunits.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDoubleValidator>
#include <QLocale>
#include <QMouseEvent>

#include <cmath>

namespace {
// Writes a decimal point in every locale, which matches the C locale used by the validator and by
// the code that reads the field back.
QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}
} // namespace

MControlMove::MControlMove(BattleObserver *observer, QWidget *parent, const QString &name)
    : QWidget(parent), _ui(std::make_unique<Ui::MControlMoveBase>()), _observer(observer)
{
    _ui->setupUi(this);
    setObjectName(name);
    _orderButtons = new QButtonGroup(this);
    _orderButtons->setObjectName(QStringLiteral("_orderButtons"));
    _orderButtons->addButton(_ui->_simOrder, 0);
    _orderButtons->addButton(_ui->_sucOrder, 1);

    connect(_ui->_courseDial, &QSlider::valueChanged, this,
            qOverload<int>(&MControlMove::slotCourseChange));
    connect(_ui->_speedSlider, &QSlider::valueChanged, this,
            qOverload<int>(&MControlMove::slotSpeedChange));
    connect(_ui->_speed, &QLineEdit::textChanged, this,
            qOverload<const QString &>(&MControlMove::slotSpeedChange));
    connect(_ui->_setButton, &QPushButton::clicked, this, &MControlMove::slotSet);
    connect(_ui->_course, qOverload<int, int, int>(&MCoordinateEdit::valueChanged), this,
            qOverload<int, int, int>(&MControlMove::slotCourseChange));

    // The text is written with a point whatever the user's locale, so it is read so.
    _validator = new QDoubleValidator(this);
    _validator->setLocale(QLocale::c());
    _validator->setNotation(QDoubleValidator::StandardNotation);
    _validator->setDecimals(1);
    _ui->_speed->setValidator(_validator);

    // Without an observer the panel has no battle: setActiveObject then turns any object into null
    // and the entries stay disabled.
    _battle = observer ? observer->battle() : nullptr;
    if (_battle) {
        connect(_battle, &Battle::battleObjectRemoved, this,
                &MControlMove::slotBattleObjectRemoved);
        // Its objects go with it.
        connect(_battle, &QObject::destroyed, this, [this] { setActiveObject(nullptr); });
    }

    setActiveObject(nullptr);
    // The keyboard belongs to the map: the arrow keys steer the active ship.
    setFocusPolicy(Qt::NoFocus);
    // Whether a group can turn in succession changes as its ships move, so it is asked again every
    // second.
    connect(&_timer, &QTimer::timeout, this, &MControlMove::slotTimeout);
    _timer.start(1000);
}

MControlMove::~MControlMove() = default;

Battle *MControlMove::battle() const
{
    return _battle.data();
}

// The stored pointer is given out only while the battle exists, since the objects do not outlive
// it.
BattleObject *MControlMove::activeObject() const
{
    return _battle ? _activeObject : nullptr;
}

void MControlMove::setActiveObject(BattleObject *object)
{
    Battle *b = battle();
    if (!b)
        object = nullptr;
    _activeObject = object;
    if (!object) {
        _ui->_objectName->setEnabled(false);
        _ui->_orderGroup->setEnabled(false);
        _ui->_setButton->setEnabled(false);
        _ui->_objectName->setTitle(tr("None"));
        _ui->_maxSpeedLabel->setText(oneDecimal(10.0));
        _ui->_minSpeedLabel->setText(oneDecimal(0.0));
        _validator->setRange(0.0, 10.0, 1);
        _ui->_speedSlider->setRange(0, 100);
        return;
    }
    const QDateTime now = b->currentTime();
    _ui->_objectName->setEnabled(true);
    _ui->_setButton->setEnabled(true);
    _ui->_objectName->setTitle(object->name());
    MShipMotionData m;
    bool inColumn = false;
    // An error is logged and the panel is still filled: the succession choice stays off if the
    // first call failed, and the motion keeps its default values.
    try {
        inColumn = canOrderInColumn(object, now);
        m = object->motionData(now);
    } catch (const MException &error) {
        MEnvironment::current().log(error.message());
    }
    _ui->_orderGroup->setEnabled(inColumn);
    if (!inColumn)
        _ui->_simOrder->setChecked(true);
    // The entries speak the chosen speed unit; the order goes out in knots.
    const MDisplayUnits &units = MDisplayUnits::current();
    _ui->textLabel4->setText(
        units.speedUnit() == MDisplayUnits::Knots
            ? tr("Speed")
            : tr("Speed<br>(%1)").arg(MDisplayUnits::unitText(units.speedUnit())));
    const double maxSpeed =
        std::isfinite(m.maxSpeed) ? units.toSpeed(std::max(m.maxSpeed, 0.0)) : 0.0;
    // The limits are read back from the label texts, so the maximum shown can also be typed. A
    // maximum of 18.26 shows and accepts 18.3, while the slider, which counts tenths, ends at 182.
    const QString top = oneDecimal(maxSpeed);
    const QString bottom = oneDecimal(0.0);
    _ui->_maxSpeedLabel->setText(top);
    _ui->_minSpeedLabel->setText(bottom);
    _validator->setRange(bottom.toDouble(), top.toDouble(), 1);
    _ui->_speedSlider->setRange(0, int(std::trunc(maxSpeed * 10.0)));
    const double speed = std::isfinite(m.state.speed) ? units.toSpeed(m.state.speed) : 0.0;
    // Set after the slider's range, because a shrinking range can move the slider, and its signal
    // then rewrites this field. The text's own signal brings the slider to the current speed.
    _ui->_speed->setText(oneDecimal(speed));
    _ui->_courseDial->setValue(0);
    _ui->_course->setDegreesRange(-180, 180);
    _ui->_course->setValue(0, 0, 0);
}

void MControlMove::slotBattleObjectRemoved(BattleObject *object)
{
    // Told before the object goes: it and its members may still be asked.
    if (!_activeObject || !object)
        return;
    // Removing a group above the active object takes that object along, so the members are
    // searched too.
    if (object == _activeObject || object->collect(BattleObject::All).count(_activeObject))
        setActiveObject(nullptr);
}

void MControlMove::slotTimeout()
{
    BattleObject *object = activeObject();
    if (!object)
        return;
    bool inColumn = false;
    try {
        inColumn = canOrderInColumn(object, battle()->currentTime());
    } catch (const MException &error) {
        MEnvironment::current().log(error.message());
    }
    // Disabling the box alone would leave in-succession selected, and slotSet reads the button
    // whether or not the box is enabled.
    if (!inColumn)
        _ui->_simOrder->setChecked(true);
    _ui->_orderGroup->setEnabled(inColumn);
}

// The flag stops the partner's signal from coming back. An entry of 10, 30, 0 moves the dial to
// 10; unguarded, the dial would then write 10, 0, 0 over it.
void MControlMove::slotCourseChange(int degrees)
{
    if (_coupling)
        return;
    _coupling = true;
    _ui->_course->setValue(degrees, 0, 0);
    _coupling = false;
}

void MControlMove::slotCourseChange(int degrees, int, int)
{
    if (_coupling)
        return;
    _coupling = true;
    _ui->_courseDial->setValue(degrees);
    _coupling = false;
}

void MControlMove::slotSpeedChange(int tenths)
{
    if (_coupling)
        return;
    _coupling = true;
    _ui->_speed->setText(oneDecimal(tenths * 0.1));
    _coupling = false;
}

void MControlMove::slotSpeedChange(const QString &text)
{
    if (_coupling)
        return;
    bool ok = false;
    const double speed = QLocale::c().toDouble(text, &ok);
    // Text that is not yet a number, such as an empty field, leaves the slider where it is.
    if (!ok || !std::isfinite(speed))
        return;
    _coupling = true;
    // The clamp keeps the product within an int, at most ten million. The slider then limits the
    // value to its own range, and the guard flag keeps that limited value from replacing the text
    // being typed.
    _ui->_speedSlider->setValue(int(std::trunc(std::clamp(speed, -1.0e6, 1.0e6) * 10.0)));
    _coupling = false;
}

void MControlMove::refuse(const QString &why)
{
    MEnvironment::current().log(why);
}

// All checks and the building of the program come before the first signal, so a refused order
// changes no control mode and registers no event.
void MControlMove::slotSet()
{
    BattleObject *object = activeObject();
    Battle *b = battle();
    if (!object || !b || !_observer) {
        refuse(tr("No ship or group is active: no order was sent"));
        return;
    }
    // The timer may not have seen the group scatter yet.
    if (object->isGroup())
        slotTimeout();
    const QDateTime t = b->currentTime();

    const QString text = _ui->_speed->text();
    bool ok = false;
    double speed = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(speed)) {
        refuse(tr("The speed '%1' is not a number: no order was sent").arg(text));
        return;
    }
    // The limits are in the displayed unit, so this must precede the conversion to knots. With a
    // top of 18.3, a typed 25 is sent as 18.3, and the field is rewritten to show it.
    if (speed > _validator->top() || speed < _validator->bottom()) {
        speed = std::clamp(speed, _validator->bottom(), _validator->top());
        _ui->_speed->setText(oneDecimal(speed));
    }
    speed = MDisplayUnits::current().fromSpeed(speed);

    const double degrees = _ui->_course->value();
    // NaN would pass both comparisons, hence the separate test for a finite value.
    if (!std::isfinite(degrees) || degrees < -180.0 || degrees > 180.0) {
        refuse(tr("The turn angle %1 lies outside -180..180 degrees: no order was sent")
                   .arg(degrees, 0, 'f', 4));
        return;
    }
    // The angle is relative, with 0 meaning no turn; 90 degrees becomes about 1.5708 radians.
    const double turnAngle = degrees * PI_APPROX * 0.005555555555555556;

    std::unique_ptr<MProgram> program;
    try {
        // A group's program is given the acceleration and turn radius the group has at `t`, the
        // same instant the event is registered for. A single ship's factory call takes neither.
        if (object->isGroup()) {
            const double absA = object->acceleration(t);
            const double turnRadius = object->turnRadius(t);
            if (_ui->_simOrder->isChecked())
                program =
                    MProgramFactory::createTurnSimultaneous(b, turnAngle, speed, absA, turnRadius);
            else
                program =
                    MProgramFactory::createTurnInSuccession(b, turnAngle, speed, absA, turnRadius);
        } else {
            program = MProgramFactory::createTurnAccelerate(b, turnAngle, speed);
        }
    } catch (const MException &error) {
        refuse(error.message());
        return;
    }

    for (BattleObject *ship : object->collect(BattleObject::Ships))
        emit changeControlMode(MAI::Manual, ship);
    _observer->registerEvent(std::make_unique<MEventProgram>(std::move(program), object->name(), t),
                             _ui->_clearCommandsCheckBox->isChecked(), false);
    // Ordered: the arrow keys steer again. A refused order leaves the keyboard in
    // the field to be corrected.
    returnFocus();
}

void MControlMove::returnFocus()
{
    // The event is posted, so it is handled after the current handler has finished, and Qt deletes
    // it, which is why it is created with new. Without an active window nothing is sent.
    if (QWidget *window = QApplication::activeWindow())
        QCoreApplication::postEvent(window, new MFocusEvent());
}

void MControlMove::mousePressEvent(QMouseEvent *event)
{
    returnFocus();
    QWidget::mousePressEvent(event);
}

void MControlMove::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi puts the form's own texts back, so the object's title and the unit label
        // must be filled in again. This also resets the turn angle to zero and the speed to the
        // current one.
        _ui->retranslateUi(this);
        setActiveObject(activeObject());
    }
    QWidget::changeEvent(event);
}

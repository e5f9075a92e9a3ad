/*
 * Couples a slider and a date-time field over one interval, so that moving either one moves the
 * other. setInterval stores the bounds, picks seconds or days as the slider's unit and sets both
 * controls. After that, a slider move writes the field, and the field's own change signal clamps
 * the date and puts the slider back in step. The field holds the value that dateTime() returns;
 * the slider only shows it in whole units.
 */
#include "mernav/storage/ui/mdateedit.h"

#include <QBoxLayout>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace {
constexpr qint64 secondsPerDay = 24 * 60 * 60;
// An interval of exactly 100 days already counts in days. One second less still counts in seconds,
// with 8,639,999 steps, which fits the slider's int.
constexpr qint64 daysLimit = 100;

const QString dateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The bounds in the field's own form: the weekday-first text form is too wide for a row
// of two bounds and the field.
QString labelText(const QDateTime &date)
{
    return date.toString(dateFormat);
}
} // namespace

MDateEdit::MDateEdit(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    _slider = new QSlider(Qt::Horizontal, this);
    _slider->setObjectName(QStringLiteral("slider"));
    _minDate = new QLabel(this);
    _minDate->setObjectName(QStringLiteral("minDate"));
    _dtEdit = new QDateTimeEdit(this);
    _dtEdit->setObjectName(QStringLiteral("dtEdit"));
    _dtEdit->setTimeSpec(Qt::UTC);
    _dtEdit->setDisplayFormat(dateFormat);
    _maxDate = new QLabel(this);
    _maxDate->setObjectName(QStringLiteral("maxDate"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->addWidget(_slider);
    auto *row = new QHBoxLayout;
    row->addWidget(_minDate);
    row->addStretch();
    row->addWidget(_dtEdit);
    row->addStretch();
    row->addWidget(_maxDate);
    layout->addLayout(row);

    connect(_slider, &QSlider::valueChanged, this, &MDateEdit::sliderValueChanged);
    connect(_dtEdit, &QDateTimeEdit::dateTimeChanged, this, &MDateEdit::editValueChanged);

    // Begin equal to end leaves the widget disabled until a caller sets a real interval.
    const QDateTime current = now();
    setInterval(current, current, current);
}

// The local clock's digits are labelled UTC, not converted: 14:30:05.7 local becomes 14:30:05 UTC,
// which the field, itself set to UTC, shows unchanged.
QDateTime MDateEdit::now()
{
    // To the second: the field shows no more.
    const QDateTime local = QDateTime::currentDateTime();
    const QTime time = local.time();
    return QDateTime(local.date(), QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
}

QDateTime MDateEdit::dateTime() const
{
    return _dtEdit->dateTime();
}

QDateTime MDateEdit::clamped(const QDateTime &date) const
{
    if (date < _begin)
        return _begin;
    if (date > _end)
        return _end;
    return date;
}

void MDateEdit::setInterval(const QDateTime &begin, const QDateTime &end, const QDateTime &current)
{
    _begin = begin;
    _end = end;
    _minDate->setText(labelText(begin));
    _maxDate->setText(labelText(end));
    setEnabled(begin < end);
    const QDateTime value = clamped(current);
    const qint64 seconds = begin.secsTo(end);
    _useDays = seconds >= daysLimit * secondsPerDay;

    // Field and slider are brought into step here, so neither may echo into the other
    // while the range is half set.
    const QSignalBlocker blockField(_dtEdit);
    const QSignalBlocker blockSlider(_slider);
    _dtEdit->setDateTime(value);
    if (isEnabled()) {
        const int maximum = int(_useDays ? seconds / secondsPerDay : seconds);
        _slider->setRange(0, maximum);
        _slider->setSingleStep(1);
        _slider->setPageStep(maximum / 10);
    } else {
        _slider->setRange(0, 0);
    }
    // The range has to be set before the value, because QSlider clips a value to the range it has.
    _slider->setValue(fromDateTime(value));
}

// In days the division drops the part of a day: 47 hours after the begin date gives 1.
int MDateEdit::fromDateTime(const QDateTime &date) const
{
    const qint64 seconds = _begin.secsTo(date);
    return int(_useDays ? seconds / secondsPerDay : seconds);
}

// Whole days keep the begin date's time of day: step 2 from 1 May 06:00 is 3 May 06:00.
QDateTime MDateEdit::toDateTime(const int value) const
{
    return _useDays ? _begin.addDays(value) : _begin.addSecs(value);
}

void MDateEdit::sliderValueChanged(int value)
{
    _dtEdit->setDateTime(toDateTime(value));
}

void MDateEdit::editValueChanged(const QDateTime &value)
{
    const QDateTime inside = clamped(value);
    {
        // Without the blocker the slider would write back its rounded date, and in day steps a
        // typed time of day would be lost.
        const QSignalBlocker blockSlider(_slider);
        _slider->setValue(fromDateTime(inside));
    }
    if (inside != value) {
        const QSignalBlocker blockField(_dtEdit);
        _dtEdit->setDateTime(inside);
    }
}

#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

class QDateTimeEdit;
class QLabel;
class QSlider;

// A date-time field coupled to a slider between a begin and an end date: the start
// time of a recorded battle. The slider counts seconds from the begin date, or days
// when the interval is 100 days or longer.
class MDateEdit : public QWidget
{
    Q_OBJECT

public:
    MDateEdit(QWidget *parent, const QString &name);

    QDateTime dateTime() const;
    QDateTime begin() const { return _begin; }
    QDateTime end() const { return _end; }
    bool useDays() const { return _useDays; }

    int fromDateTime(const QDateTime &date) const;
    QDateTime toDateTime(const int value) const;

    // The current wall clock held as it reads, without a zone, to the second.
    static QDateTime now();

public slots:
    void setInterval(const QDateTime &begin, const QDateTime &end, const QDateTime &current);

private slots:
    void sliderValueChanged(int value);
    void editValueChanged(const QDateTime &value);

private:
    QDateTime clamped(const QDateTime &date) const;

    QDateTime _begin;
    QDateTime _end;
    bool _useDays = false;
    QSlider *_slider;
    QLabel *_minDate;
    QDateTimeEdit *_dtEdit;
    QLabel *_maxDate;
};

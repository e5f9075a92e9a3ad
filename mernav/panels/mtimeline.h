#pragma once

#include "mernav/model/battle.h"
#include "mernav/model/mbattlereplay.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <vector>

// The film's time line under the map: the record from its begin to its end (or its last
// event, when that comes later) with hour and minute ticks, the clock's instant, and marks
// at what the record holds. A click or a drag jumps the battle there; a click near a
// mark jumps to the mark's very instant. Keys: Home and End to the ends, Page Up and Page
// Down a tenth of the record, Left and Right a minute.
class MTimeLine : public QWidget
{
    Q_OBJECT

public:
    // A mark is taken when the pointer comes this near it.
    static constexpr int SnapPixels = 4;

    MTimeLine(Battle *battle, QWidget *parent, const QString &name);
    ~MTimeLine() override;

    QDateTime begin() const { return _begin; }
    QDateTime end() const { return _end; }
    // Where an instant lies across the widget, and back; instants off the record are
    // held at its ends, and a pointer gives an instant on the clock's step.
    int xOf(const QDateTime &t) const;
    QDateTime timeAt(int x) const;
    // The record's marks and the stop marks of the events panel, as they are drawn.
    std::vector<MRecordMark> marks() const;
    // The mark drawn within SnapPixels of x, if any (the nearest).
    const MRecordMark *markAt(int x, const std::vector<MRecordMark> &marks) const;

    // The colour a mark of the kind is drawn in (each kind has its own shape too).
    static QColor colourOf(MRecordMark::Kind kind);
    // The row the marks are drawn in, its middle.
    int marksY() const;

    // Moves the battle to t (within the record) and tells the user when that fails.
    void jumpTo(const QDateTime &t);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void slotBattleInfoChanged(const BattleInfo &info);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The track's left and right ends, in pixels.
    int left() const;
    int right() const;
    int trackY() const;
    int markSize() const;
    // Minutes between labelled ticks, so that labels keep apart.
    int labelMinutes() const;
    QDateTime onStep(const QDateTime &t) const;

    QPointer<Battle> _battle;
    QDateTime _begin;
    QDateTime _end;
    int _lastX = -1;
};

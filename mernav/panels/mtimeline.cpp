/*
 * Draws a film's record as a horizontal track and turns clicks, drags and keys into jumps of the
 * battle's clock. The constructor settles the begin and end of the record, and the methods below
 * only read them. xOf maps an instant to a pixel and timeAt maps a pixel back to an instant on a
 * clock step, so painting, clicking and tooltips share one scale. User input that moves the clock
 * goes through jumpTo, which calls the battle's seek; the battle's change signal then comes back
 * to slotBattleInfoChanged, which decides whether to repaint.
 */
#include "mernav/panels/mtimeline.h"

#include "mernav/shell/mdialogs.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
constexpr int margin = 8; // the first and last label need room beside the track's ends
constexpr qint64 minuteMs = 60 * 1000;

} // namespace

QColor MTimeLine::colourOf(MRecordMark::Kind kind)
{
    // A new kind needs a case here and in shapeOf, and a mention in the help text of the
    // constructor; without them it is drawn black here and gets an empty path there.
    switch (kind) {
    case MRecordMark::Collision:
        return QColor(0xd0, 0x10, 0x10);
    case MRecordMark::GroupOrder:
        return QColor(0x1f, 0x5f, 0xbf);
    case MRecordMark::GroupOrderInSuccession:
        return QColor(0x0e, 0x80, 0x3a);
    case MRecordMark::Membership:
        return QColor(0x8a, 0x3a, 0xb8);
    case MRecordMark::StopMark:
        return QColor(0xe0, 0x80, 0x00);
    }
    return Qt::black;
}

namespace {

// Each kind its own shape as well as its colour, centred on x, `size` pixels tall.
QPainterPath shapeOf(MRecordMark::Kind kind, qreal x, qreal top, qreal size)
{
    QPainterPath path;
    const qreal h = size / 2.0;
    switch (kind) {
    case MRecordMark::Collision: // a triangle pointing at the track
        path.moveTo(x - h, top);
        path.lineTo(x + h, top);
        path.lineTo(x, top + size);
        break;
    case MRecordMark::GroupOrder: // a square
        path.addRect(x - h * 0.8, top + size * 0.1, h * 1.6, h * 1.6);
        break;
    case MRecordMark::GroupOrderInSuccession: // a diamond: one ship after another
        path.moveTo(x, top);
        path.lineTo(x + h, top + h);
        path.lineTo(x, top + size);
        path.lineTo(x - h, top + h);
        break;
    case MRecordMark::Membership: // a circle
        path.addEllipse(QPointF(x, top + h), h * 0.8, h * 0.8);
        break;
    case MRecordMark::StopMark: // a flag on its staff
        path.addRect(x - 0.75, top, 1.5, size);
        // moveTo starts a second subpath, so the flag's cloth is a triangle of its own beside the
        // staff's rectangle.
        path.moveTo(x, top);
        path.lineTo(x + size * 0.7, top + size * 0.25);
        path.lineTo(x, top + size * 0.5);
        break;
    }
    // Closes the last edge of the triangle, the diamond and the flag, which are drawn with open
    // lines; otherwise the outline pen would leave that side out.
    path.closeSubpath();
    return path;
}
} // namespace

MTimeLine::MTimeLine(Battle *battle, QWidget *parent, const QString &name)
    : QWidget(parent), _battle(battle)
{
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(false);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // rectangle itself first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Time line"));
    setWhatsThis(tr("The time line of the film, from its begin to its end. Click or drag to "
                    "jump there; a click on a mark jumps to its instant. Red triangles are "
                    "collisions, blue squares orders to a group, green diamonds turns in "
                    "succession, purple circles groups formed, joined or dissolved, orange "
                    "flags the events the events panel stops in front of. Home and End go to "
                    "the ends, Page Up and Page Down a tenth of the record, Left and Right a "
                    "minute."));
    if (_battle) {
        _begin = _battle->header()->beginDate();
        const QDateTime endDate = _battle->header()->endDate();
        const QDateTime last = _battle->replay().lastEventDate();
        _end = endDate;
        // The track reaches to the last event when that lies after the header's end: with an end
        // of 12:00 and a last event at 12:10 it runs to 12:10.
        if (!_end.isValid() || (last.isValid() && last > _end))
            _end = last;
        if (!_begin.isValid())
            _begin = _battle->scenario().start.isValid() ? _battle->scenario().start
                                                         : _battle->currentTime();
        // Keeps the span at one minute or more, so that xOf never divides by zero for a battle.
        // With begin 10:00:00 and end 10:00:30 the difference is -30000, above -60000, and the end
        // becomes 10:01:00; an end before the begin is caught the same way. The begin must be
        // settled before this test.
        if (!_end.isValid() || _end.msecsTo(_begin) > -minuteMs)
            _end = _begin.addMSecs(minuteMs);
        connect(_battle, &Battle::battleInfoChanged, this, &MTimeLine::slotBattleInfoChanged);
    }
}

MTimeLine::~MTimeLine() = default;

QSize MTimeLine::sizeHint() const
{
    return {600, minimumSizeHint().height()};
}

QSize MTimeLine::minimumSizeHint() const
{
    // The time box, the marks, the track, the ticks and their labels.
    const int line = fontMetrics().height();
    // With a font 16 pixels high, markSize is 12 and trackY 42, which gives a height of 42 + 12 +
    // 16 + 4 = 74. The offsets match those used in paintEvent and must change with them.
    return {200, trackY() + 12 + line + 4};
}

int MTimeLine::left() const
{
    // Half a label's width is added because the tick labels are centred on their ticks, and one
    // can stand right at the end of the track.
    return margin + fontMetrics().horizontalAdvance(QStringLiteral("00:00")) / 2;
}

int MTimeLine::right() const
{
    // Mirrors the left margin, but stays at least one pixel beyond left() in a very narrow widget,
    // because timeAt divides by the difference.
    return std::max(left() + 1, width() - left());
}

int MTimeLine::trackY() const
{
    return fontMetrics().height() + 8 + markSize() + 6;
}

int MTimeLine::markSize() const
{
    return std::max(9, fontMetrics().height() * 3 / 4);
}

int MTimeLine::marksY() const
{
    return trackY() - 4 - markSize() / 2;
}

int MTimeLine::xOf(const QDateTime &t) const
{
    const double span = double(_begin.msecsTo(_end));
    // Instants outside the record land on the nearest end. With the track from 25 to 575 and a
    // film of 120 minutes, minute 30 gives 0.25 * 550 = 137.5, rounded to 138, so pixel 163.
    const double at = std::clamp(double(_begin.msecsTo(t)), 0.0, span);
    return left() + int(std::lround(at / span * (right() - left())));
}

QDateTime MTimeLine::onStep(const QDateTime &t) const
{
    // A pointer lands between two steps of the clock; the nearer one is the instant the
    // film shows when played.
    const qint64 step =
        _battle ? battleSpeed(_battle->info().speed).millisecondsPerTick : qint64(1000);
    const qint64 offset = _begin.msecsTo(t);
    // Steps are counted from the begin of the record, not from midnight. With a step of 1000 ms,
    // an offset of 2400 gives 2900 / 1000 = 2 steps and 2600 gives 3.
    const qint64 rounded = (offset + step / 2) / step * step;
    const QDateTime snapped = _begin.addMSecs(rounded);
    // Rounding up can pass the end, so the result is held inside the record; the end itself need
    // not lie on a step.
    return std::clamp(snapped, _begin, _end);
}

QDateTime MTimeLine::timeAt(int x) const
{
    const double fraction = std::clamp(double(x - left()) / (right() - left()), 0.0, 1.0);
    return onStep(_begin.addMSecs(qint64(std::llround(fraction * _begin.msecsTo(_end)))));
}

std::vector<MRecordMark> MTimeLine::marks() const
{
    std::vector<MRecordMark> all;
    if (!_battle)
        return all;
    all = _battle->replay().marks();
    const std::vector<MRecordMark> stops = _battle->replay().stopMarks();
    // The stop marks go last, and paintEvent draws in this order, which puts them on top.
    all.insert(all.end(), stops.begin(), stops.end());
    return all;
}

const MRecordMark *MTimeLine::markAt(int x, const std::vector<MRecordMark> &marks) const
{
    const MRecordMark *nearest = nullptr;
    // A mark exactly SnapPixels away still counts. The comparison is strict, so of several marks
    // equally near the first in the vector wins. The result points into the caller's vector, which
    // must outlive it.
    int best = SnapPixels + 1;
    for (const MRecordMark &mark : marks) {
        const int distance = std::abs(xOf(mark.date) - x);
        if (distance < best) {
            best = distance;
            nearest = &mark;
        }
    }
    return nearest;
}

void MTimeLine::jumpTo(const QDateTime &t)
{
    if (!_battle || !t.isValid())
        return;
    // Qt does not support exceptions leaving an event handler, and the callers are event handlers,
    // so a failed seek ends here in the log and a message box.
    try {
        _battle->seek(std::clamp(t, _begin, _end));
    } catch (const MException &error) {
        MEnvironment::current().log(error.message());
        MDialogs::critical(window(), tr("Error"), error.message());
    }
}

void MTimeLine::slotBattleInfoChanged(const BattleInfo &info)
{
    // The clock moves a pixel every few steps: only then is there anything to draw.
    const int x = xOf(info.currentTime);
    // A jump repaints even when it lands on the same pixel, since the time shown in the box can
    // still differ.
    if (x != _lastX || (info.changes & BattleInfo::Jumped)) {
        _lastX = x;
        update();
    }
}

int MTimeLine::labelMinutes() const
{
    const double minutes = double(_begin.msecsTo(_end)) / minuteMs;
    const double perMinute = (right() - left()) / std::max(minutes, 1.0);
    // A label may take up at most half of its step. With 550 pixels for 120 minutes and labels 34
    // wide, 68 pixels are needed: 10 minutes give 45.8, 15 give 68.75, so 15 is chosen. Each
    // candidate divides 1440, which keeps the labels regular across midnight.
    const int room = fontMetrics().horizontalAdvance(QStringLiteral("00:00")) * 2;
    for (int candidate : {1, 2, 5, 10, 15, 20, 30, 60, 120, 180, 360, 720, 1440})
        if (candidate * perMinute >= room)
            return candidate;
    return 1440;
}

void MTimeLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int y = trackY();
    const QColor text = palette().color(QPalette::WindowText);

    // The played part of the record, then the rest.
    const int now = _battle ? xOf(_battle->currentTime()) : left();
    painter.fillRect(QRect(left(), y - 2, now - left(), 4), palette().color(QPalette::Highlight));
    painter.fillRect(QRect(now, y - 2, right() - now, 4), palette().color(QPalette::Mid));

    // Ticks: every labelled step long and with its time, minutes between short.
    const int labelled = labelMinutes();
    const qint64 span = _begin.msecsTo(_end);
    const double perMinute = double(right() - left()) * minuteMs / std::max<qint64>(span, 1);
    // The minor step divides the labelled one in each case, so no labelled tick is skipped: 60
    // gives 15, 15 gives 3, 5 gives 1.
    int minor = labelled >= 60 ? labelled / 4 : (labelled >= 10 ? labelled / 5 : 1);
    if (minor * perMinute < 3)
        minor = labelled; // too close to tell apart: the labelled ones only
    // The first tick on a whole multiple of the minor step, counted from midnight, so that
    // the labelled ones fall on round times.
    const int beginMinutes = _begin.time().hour() * 60 + _begin.time().minute();
    // Rounds up to a multiple of the minor step: a begin at 10:07 is minute 607, and with a step
    // of 3 it becomes 609, or 10:09.
    const QDateTime firstMinute = QDateTime(_begin.date(), QTime(0, 0), Qt::UTC)
                                      .addSecs(60 * ((beginMinutes + minor - 1) / minor) * minor);
    painter.setPen(text);
    {
        for (QDateTime t = firstMinute; t <= _end; t = t.addSecs(60 * minor)) {
            // Seconds were dropped above, so a begin at 10:09:30 yields a first tick at 10:09:00,
            // which xOf would otherwise pin to the track's left end.
            if (t < _begin)
                continue;
            const int minutes = int(QDateTime(t.date(), QTime(0, 0), Qt::UTC).secsTo(t) / 60);
            const int x = xOf(t);
            const bool major = minutes % labelled == 0;
            painter.drawLine(x, y + 3, x, y + (major ? 10 : 6));
            if (major) {
                const QString label = t.toString(QStringLiteral("hh:mm"));
                const int w = metrics.horizontalAdvance(label);
                painter.drawText(QRect(x - w / 2 - 1, y + 11, w + 2, line), Qt::AlignCenter, label);
            }
        }
    }

    // Marks above the track, the stop marks over the others.
    const int size = markSize();
    const int top = y - 4 - size;
    for (const MRecordMark &mark : marks()) {
        const QColor colour = colourOf(mark.kind);
        painter.setPen(QPen(colour.darker(140), 1));
        painter.setBrush(colour);
        painter.drawPath(shapeOf(mark.kind, xOf(mark.date) + 0.5, top, size));
    }

    // The clock's instant: a line over the track and its time above, kept inside.
    if (_battle) {
        painter.setPen(QPen(text, 2));
        painter.drawLine(now, top - 1, now, y + 4);
        const QString label = _battle->currentTime().toString(QStringLiteral("hh:mm:ss"));
        const int w = metrics.horizontalAdvance(label) + 8;
        // The inner maximum keeps the upper bound from falling below zero when the widget is
        // narrower than the box; std::clamp requires ordered bounds.
        const int x = std::clamp(now - w / 2, 0, std::max(0, width() - w));
        const QRect box(x, 1, w, line + 2);
        painter.setPen(QPen(text, 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(box, Qt::AlignCenter, label);
    }
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // An outline one pixel wide reaches one pixel past the rectangle's size, hence the
        // adjustment to keep it visible at the right and bottom.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void MTimeLine::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int x = int(event->position().x());
    // The local copy keeps the mark's date valid while jumpTo, which takes it by reference, seeks
    // the battle.
    const std::vector<MRecordMark> all = marks();
    if (const MRecordMark *mark = markAt(x, all))
        jumpTo(mark->date);
    else
        jumpTo(timeAt(x));
    event->accept();
}

void MTimeLine::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    // Dragging ignores the marks and follows the pointer. Since timeAt rounds to a step, moves
    // that stay on the clock's present instant cause no new seek.
    const QDateTime t = timeAt(int(event->position().x()));
    if (_battle && t != _battle->currentTime())
        jumpTo(t);
    event->accept();
}

void MTimeLine::keyPressEvent(QKeyEvent *event)
{
    if (!_battle)
        return QWidget::keyPressEvent(event);
    const QDateTime now = _battle->currentTime();
    const qint64 tenth = _begin.msecsTo(_end) / 10;
    switch (event->key()) {
    case Qt::Key_Home:
        jumpTo(_begin);
        break;
    case Qt::Key_End:
        jumpTo(_end);
        break;
    case Qt::Key_PageUp: // as on Qt's sliders: up is on towards the end
        // A tenth of the record need not be a whole number of steps: 600500 ms from the begin
        // becomes 601000 with a step of 1000.
        jumpTo(onStep(now.addMSecs(tenth)));
        break;
    case Qt::Key_PageDown:
        jumpTo(onStep(now.addMSecs(-tenth)));
        break;
    case Qt::Key_Right:
        jumpTo(now.addMSecs(minuteMs));
        break;
    case Qt::Key_Left:
        jumpTo(now.addMSecs(-minuteMs));
        break;
    default:
        // Keys not handled here go to the base class without being accepted, so that a parent
        // widget can still get them.
        return QWidget::keyPressEvent(event);
    }
    event->accept();
}

bool MTimeLine::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int x = help->pos().x();
        const std::vector<MRecordMark> all = marks();
        QString text;
        // Uses the same lookup as a click, so the tooltip names the mark or instant a click there
        // would jump to.
        if (const MRecordMark *mark = markAt(x, all))
            text = tr("%1\nat %2")
                       .arg(mark->description, mark->date.toString(QStringLiteral("hh:mm:ss")));
        else
            text = timeAt(x).toString(QStringLiteral("hh:mm:ss"));
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

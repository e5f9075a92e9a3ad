/*
 * Scroll bar that reports moves made by the user, but not those made by setting its range and
 * value from outside. A drag is reported once, on release; other value changes go out at once.
 */
#include "mernav/map/mscrollbar.h"

#include <algorithm>

MScrollBar::MScrollBar(QWidget *parent, const QString &name) : QScrollBar(Qt::Horizontal, parent)
{
    setObjectName(name);
    setOrient(Qt::Horizontal);
    connect(this, &QScrollBar::valueChanged, this, [this](int value) {
        if (_orient == Qt::Horizontal)
            contentsMovingSlot(value, 0);
        else
            contentsMovingSlot(0, value);
    });
    connect(this, &QScrollBar::sliderReleased, this, [this] {
        if (_orient == Qt::Horizontal)
            horizontalSliderReleasedSlot();
        else
            verticalSliderReleasedSlot();
    });
}

void MScrollBar::setOrient(Qt::Orientation orientation)
{
    _orient = orientation;
    setOrientation(orientation);
    // Each branch first lifts the fixed size the other orientation left behind. The size hint
    // depends on the orientation, so that is set before.
    if (orientation == Qt::Horizontal) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMaximumWidth(32767);
        setMinimumWidth(0);
        setFixedHeight(sizeHint().height());
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setMaximumHeight(32767);
        setMinimumHeight(0);
        setFixedWidth(sizeHint().width());
    }
}

int MScrollBar::visibleLength() const
{
    return std::max(1, _orient == Qt::Horizontal ? width() : height());
}

void MScrollBar::setVisiblePartSlot(Qt::Orientation orientation, int position, int size)
{
    // A part for the other axis is ignored, so one sender can serve both bars.
    if (orientation != _orient)
        return;
    _updating = true;
    // As a scroll view whose contents are `size` long and whose window is the bar.
    const int page = visibleLength();
    // The range comes before the value, which Qt clamps to it. Size 4000 on a bar 800 long gives 0
    // to 3200; a size below the bar's length gives 0 to 0. The flag silences the signals both
    // calls may emit.
    setRange(0, std::max(0, size - page));
    setPageStep(page);
    setSingleStep(std::max(1, page / 20));
    setValue(position);
    _updating = false;
}

void MScrollBar::contentsMovingSlot(int x, int y)
{
    if (_updating || isSliderDown())
        return;
    emit contentsMoved(_orient, _orient == Qt::Horizontal ? x : y);
}

void MScrollBar::horizontalSliderReleasedSlot()
{
    if (!_updating)
        emit contentsMoved(Qt::Horizontal, value());
}

void MScrollBar::verticalSliderReleasedSlot()
{
    if (!_updating)
        emit contentsMoved(Qt::Vertical, value());
}

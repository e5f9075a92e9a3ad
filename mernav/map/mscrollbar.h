#pragma once

#include <QScrollBar>

// A scroll bar beside the map that speaks the map's scroll units: the range is the
// union of chart and view at the current scale, the page the visible part. Steps by
// arrow, page or wheel move the map at once; a slider drag only when released. What
// the map itself sets never comes back as a move.
class MScrollBar : public QScrollBar
{
    Q_OBJECT
    Q_PROPERTY(Qt::Orientation orient READ orient WRITE setOrient)

public:
    explicit MScrollBar(QWidget *parent = nullptr, const QString &name = QString());

    Qt::Orientation orient() const { return _orient; }
    void setOrient(Qt::Orientation orientation);
    bool isUpdating() const { return _updating; }

public slots:
    void setVisiblePartSlot(Qt::Orientation orientation, int position, int size);

signals:
    void contentsMoved(Qt::Orientation orientation, int position);

private slots:
    void contentsMovingSlot(int x, int y);
    void horizontalSliderReleasedSlot();
    void verticalSliderReleasedSlot();

private:
    int visibleLength() const;

    Qt::Orientation _orient = Qt::Horizontal;
    bool _updating = false;
};

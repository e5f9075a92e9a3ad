#pragma once

#include "mernav/record/mtrackrecord.h"
#include "mernav/storage/mcharttransform.h"

#include <QDateTime>
#include <QGraphicsItem>
#include <QImage>
#include <QPolygonF>

#include <vector>

// The ships' tracks on the map: thin lines in the sides' colours below the ships. They
// are drawn into a picture of the view once per view change, and each clock step adds
// only the new piece of every line, so a tick costs the same however long the tracks.
class MCanvasTracks : public QGraphicsItem
{
public:
    enum { Type = UserType + 5 };
    static constexpr double Depth = -1.0; // below every ship
    // Simulated time between two points of a track laid out from the record.
    static constexpr qint64 StepMs = 10000;
    // Points closer than this on the map (pixels) add nothing to see.
    static constexpr double MinStep = 1.0;

    MCanvasTracks(const MChartTransform &view, const QSize &size, QGraphicsScene *canvas);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Lays every track out anew up to now: the last `minutes` of it, or all for 0.
    void rebuild(const MTrackRecord &record, const QDateTime &now, int minutes);
    // Adds what each track ran since the last call up to now.
    void extend(const MTrackRecord &record, const QDateTime &now);

    const QImage &picture() const { return _picture; }
    int minutes() const { return _minutes; }
    // Points on the map of the track of that index, for the tests.
    QPolygonF line(std::size_t index) const;

private:
    struct Line
    {
        QPolygonF points;
        std::vector<QDateTime> times;
        QDateTime drawnTo; // invalid: nothing laid out yet
    };
    // The piece of a track after its line's last time up to now, drawn when `painter`.
    void grow(Line &line, const MTrackRecord::Track &track, const QDateTime &now,
              QPainter *painter);
    void drawAll();
    static QPen pen(int side);

    MChartTransform _view;
    QImage _picture;
    std::vector<Line> _lines;
    std::vector<int> _sides; // of the tracks, by index
    int _minutes = 0;
    QDateTime _trimmedAt; // the oldest time any line still holds
    std::vector<std::pair<QDateTime, QPointF>> _samples;
};

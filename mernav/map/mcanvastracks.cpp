/*
 * Paints the ships' tracks into an image the size of the view, so that a repaint only copies that
 * image. rebuild lays out every line from the record and sets the length limit; extend then
 * appends new segments to the same image through grow and trims by that limit. Lines and sides
 * match the record's tracks by index, so after tracks are cut in the record rebuild has to run
 * before the next extend.
 */
#include "mernav/map/mcanvastracks.h"

#include "mernav/map/mcanvasship.h"

#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>
#include <cmath>

MCanvasTracks::MCanvasTracks(const MChartTransform &view, const QSize &size, QGraphicsScene *canvas)
    : _view(view), _picture(size, QImage::Format_ARGB32_Premultiplied)
{
    _picture.fill(Qt::transparent);
    setZValue(Depth);
    setAcceptedMouseButtons(Qt::NoButton);
    if (canvas)
        canvas->addItem(this);
}

QRectF MCanvasTracks::boundingRect() const
{
    return QRectF(QPointF(0, 0), QSizeF(_picture.size()));
}

void MCanvasTracks::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->drawImage(QPointF(0, 0), _picture);
}

QPen MCanvasTracks::pen(int side)
{
    QColor colour = MCanvasShip::sideColor(side);
    colour.setAlpha(200);
    QPen pen(colour, 1.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QPolygonF MCanvasTracks::line(std::size_t index) const
{
    return index < _lines.size() ? _lines[index].points : QPolygonF();
}

void MCanvasTracks::grow(Line &line, const MTrackRecord::Track &track, const QDateTime &now,
                         QPainter *painter)
{
    QDateTime from = line.drawnTo;
    _samples.clear();
    // Only a line with nothing laid out yet gets this interpolated start. With a limit of 30
    // minutes at 12:00 it begins at 11:30, unless the track itself began later.
    if (!from.isValid() && _minutes > 0 && !track.legs.empty()) {
        // A limited track starts exactly where the ship was that many minutes ago.
        const QDateTime first = now.addSecs(-60LL * _minutes);
        QPointF p;
        if (first > track.legs.front().start && MTrackRecord::position(track, first, p)) {
            _samples.emplace_back(first, p);
            from = first;
        }
    }
    MTrackRecord::samples(track, from, now, StepMs, _samples);
    if (painter)
        painter->setPen(pen(track.side));
    const QTransform &toPixels = _view.toPixels();
    for (const auto &[time, chart] : _samples) {
        const QPointF p = toPixels.map(chart);
        if (!line.points.isEmpty()) {
            const QPointF last = line.points.constLast();
            // A skipped point is not stored, so the next one is measured from the same last point
            // and slow movement adds up: at 0.4 pixels a sample, two are skipped and the third,
            // 1.2 away, is drawn.
            if (std::abs(p.x() - last.x()) + std::abs(p.y() - last.y()) < MinStep)
                continue;
            if (painter)
                painter->drawLine(last, p);
        }
        // Points and times grow as a pair: trimming finds an index in the times and cuts the
        // points there.
        line.points.append(p);
        line.times.push_back(time);
    }
    line.drawnTo = now;
}

void MCanvasTracks::drawAll()
{
    // The pen is partly transparent, so drawing over the old lines would darken them; the image is
    // emptied first.
    _picture.fill(Qt::transparent);
    QPainter painter(&_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        if (_lines[i].points.size() < 2)
            continue;
        painter.setPen(pen(_sides[i]));
        painter.drawPolyline(_lines[i].points);
    }
    update();
}

void MCanvasTracks::rebuild(const MTrackRecord &record, const QDateTime &now, int minutes)
{
    _minutes = std::max(0, minutes);
    _lines.assign(record.tracks().size(), Line());
    _sides.clear();
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        _sides.push_back(record.tracks()[i].side);
        grow(_lines[i], record.tracks()[i], now, nullptr);
    }
    _trimmedAt = _minutes > 0 ? now.addSecs(-60LL * _minutes) : QDateTime();
    drawAll();
}

void MCanvasTracks::extend(const MTrackRecord &record, const QDateTime &now)
{
    const auto &tracks = record.tracks();
    while (_lines.size() < tracks.size()) {
        _lines.emplace_back();
        _sides.push_back(tracks[_lines.size() - 1].side);
    }
    {
        // The inner block ends this painter before drawAll opens its own, since an image takes one
        // painter at a time.
        QPainter painter(&_picture);
        painter.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            _sides[i] = tracks[i].side;
            grow(_lines[i], tracks[i], now, &painter);
        }
    }
    // A limited length drops the oldest tenth at a time, so the picture is drawn anew
    // once in a while and not on every step.
    if (_minutes > 0) {
        const QDateTime oldest = now.addSecs(-60LL * _minutes);
        // In milliseconds: for 30 minutes it is 180000, so a line may cover up to about 33 minutes
        // before it is cut back to 30.
        const qint64 slack = 6000LL * _minutes; // a tenth of the length
        if (_trimmedAt.isValid() && _trimmedAt.msecsTo(oldest) >= slack) {
            for (Line &line : _lines) {
                // Times ascend, so everything before the first one not older than the limit goes;
                // a point exactly at the limit stays.
                const auto keep = std::lower_bound(line.times.begin(), line.times.end(), oldest);
                const auto drop = keep - line.times.begin();
                line.points.remove(0, drop);
                line.times.erase(line.times.begin(), keep);
            }
            _trimmedAt = oldest;
            drawAll();
            return;
        }
    }
    update();
}

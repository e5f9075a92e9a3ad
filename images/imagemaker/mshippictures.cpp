#include "mshippictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace MShipPictures {

namespace {

// What tells the types apart at a glance: beam, length, bow, turrets and funnels.
struct Hull
{
    double beam;      // widest part
    double top;       // stem
    double bottom;    // stern
    double bow;       // length of the taper from the stem to full beam
    double stern;     // length of the rounding at the stern
    double sternBeam; // width of the transom, as a share of the beam
    int turrets;      // 0 or 2, fore and aft
    double turretRadius;
    int funnels;
    double funnelRadius;
    double funnelsFrom; // y of the first funnel
    double funnelStep;
    bool bridge;
};

const QHash<QString, Hull> &hulls()
{
    // Every hull fills the frame's width and length: the map stretches the picture to
    // the ship's true beam and length, so a narrower drawing would shrink the ship.
    static const QHash<QString, Hull> table = {
        {QStringLiteral("battleship"),
         {28.5, 0.5, 59.5, 14, 7, 0.6, 2, 5.4, 2, 3.0, 26.5, 7, true}},
        {QStringLiteral("armoredcruiser"),
         {28, 0.5, 59.5, 19, 7, 0.5, 2, 3.8, 3, 2.5, 24, 6, true}},
        {QStringLiteral("cruiser"), {28, 0.5, 59.5, 22, 8, 0.45, 0, 0, 2, 2.6, 26, 8, true}},
        {QStringLiteral("destroyer"), {28, 0.5, 59.5, 27, 6, 0.55, 0, 0, 4, 2.2, 29, 5, false}},
        {QStringLiteral("torpedoboat"), {28, 0.5, 59.5, 32, 5, 0.6, 0, 0, 2, 2.4, 36, 7, false}},
        {QStringLiteral("ship"), {28.5, 0.5, 59.5, 9, 10, 0.75, 0, 0, 1, 3.8, 32, 0, true}},
    };
    return table;
}

QPainterPath hullPath(const Hull &h)
{
    const double cx = Width / 2.0;
    const double half = h.beam / 2.0;
    const double sternHalf = half * h.sternBeam;
    QPainterPath path;
    path.moveTo(cx, h.top);
    // Bow: a fine entry that swells to the full beam.
    path.cubicTo(cx + half * 0.35, h.top + h.bow * 0.25, cx + half, h.top + h.bow * 0.6, cx + half,
                 h.top + h.bow);
    path.lineTo(cx + half, h.bottom - h.stern);
    // Stern: rounded into a narrower transom.
    path.cubicTo(cx + half, h.bottom - h.stern * 0.3, cx + sternHalf, h.bottom,
                 cx + sternHalf * 0.6, h.bottom);
    path.lineTo(cx - sternHalf * 0.6, h.bottom);
    path.cubicTo(cx - sternHalf, h.bottom, cx - half, h.bottom - h.stern * 0.3, cx - half,
                 h.bottom - h.stern);
    path.lineTo(cx - half, h.top + h.bow);
    path.cubicTo(cx - half, h.top + h.bow * 0.6, cx - half * 0.35, h.top + h.bow * 0.25, cx, h.top);
    path.closeSubpath();
    return path;
}

void drawTurret(QPainter &p, const Palette &c, double y, double r, bool forward)
{
    const double cx = Width / 2.0;
    p.setPen(QPen(c.outline, 0.8));
    p.setBrush(c.armament);
    p.drawEllipse(QPointF(cx, y), r, r);
    // Two barrels towards the nearer end of the ship.
    const double dir = forward ? -1.0 : 1.0;
    p.setPen(QPen(c.outline, std::max(0.9, r * 0.28), Qt::SolidLine, Qt::FlatCap));
    for (double dx : {-r * 0.35, r * 0.35})
        p.drawLine(QPointF(cx + dx, y + dir * r * 0.6), QPointF(cx + dx, y + dir * (r + r * 1.1)));
}

void drawFunnel(QPainter &p, const Palette &c, double y, double r)
{
    const double cx = Width / 2.0;
    p.setPen(QPen(c.structure, std::max(0.6, r * 0.3)));
    p.setBrush(c.funnel);
    p.drawEllipse(QPointF(cx, y), r * 0.8, r);
}

} // namespace

Palette palette(int side)
{
    switch (side) {
    case 1:
        return {QColor(0x6e, 0x08, 0x08), QColor(0xd2, 0x1e, 0x1e), QColor(0xf4, 0xb0, 0xa8),
                QColor(0x8c, 0x10, 0x10), QColor(0x2e, 0x06, 0x06)};
    case 2:
        return {QColor(0x00, 0x00, 0x00), QColor(0x3a, 0x3a, 0x3a), QColor(0xa8, 0xa8, 0xa8),
                QColor(0x16, 0x16, 0x16), QColor(0x00, 0x00, 0x00)};
    default:
        return {QColor(0x0a, 0x22, 0x5e), QColor(0x27, 0x58, 0xd0), QColor(0xb0, 0xc8, 0xf4),
                QColor(0x14, 0x34, 0x88), QColor(0x08, 0x14, 0x38)};
    }
}

bool knows(const QString &stem)
{
    return hulls().contains(stem);
}

void draw(QPainter &p, const QString &stem, const Palette &c)
{
    const auto found = hulls().constFind(stem);
    if (found == hulls().constEnd())
        return;
    const Hull &h = *found;
    const double cx = Width / 2.0;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath hull = hullPath(h);
    p.setPen(QPen(c.outline, 1.2));
    p.setBrush(c.deck);
    p.drawPath(hull);

    // A lighter strake along the centre line reads as the deck's planking.
    p.setClipPath(hull);
    p.setPen(Qt::NoPen);
    p.setBrush(c.structure);
    p.setOpacity(0.35);
    p.drawRect(QRectF(cx - h.beam * 0.12, h.top, h.beam * 0.24, h.bottom - h.top));
    p.setOpacity(1.0);
    p.setClipping(false);

    const double midStart = h.top + h.bow;
    const double midEnd = h.bottom - h.stern;
    if (h.bridge) {
        // Superstructure between the turrets (or amidships), with the bridge forward.
        const double from = h.funnelsFrom - h.funnelRadius - 3.0;
        const double to = h.funnelsFrom + h.funnelStep * (h.funnels - 1) + h.funnelRadius + 3.0;
        const double w = h.beam * 0.5;
        p.setPen(QPen(c.outline, 0.7));
        p.setBrush(c.structure);
        p.drawRoundedRect(QRectF(cx - w / 2, from, w, to - from), 1.5, 1.5);
        p.drawRect(QRectF(cx - h.beam * 0.36, from - 1.5, h.beam * 0.72, 2.2));
    }
    if (h.turrets == 2) {
        drawTurret(p, c, midStart - h.turretRadius * 0.2, h.turretRadius, true);
        drawTurret(p, c, midEnd - h.turretRadius * 0.4, h.turretRadius, false);
    } else if (stem == QLatin1String("cruiser")) {
        // Shielded guns on the forecastle and the quarterdeck.
        p.setPen(QPen(c.outline, 0.7));
        p.setBrush(c.armament);
        p.drawRect(QRectF(cx - 2.2, midStart - 6, 4.4, 3.6));
        p.drawRect(QRectF(cx - 2.2, midEnd - 1, 4.4, 3.6));
        for (double y : {midStart + 4.0, midEnd - 8.0}) {
            p.drawRect(QRectF(cx - h.beam / 2 + 1.2, y, 2.4, 3));
            p.drawRect(QRectF(cx + h.beam / 2 - 3.6, y, 2.4, 3));
        }
    } else if (stem == QLatin1String("destroyer") || stem == QLatin1String("torpedoboat")) {
        // Turtle-back forecastle and a torpedo tube aft.
        p.setPen(QPen(c.outline, 0.6));
        p.setBrush(c.structure);
        const double w = h.beam * 0.3;
        p.drawEllipse(QRectF(cx - w / 2, h.top + h.bow * 0.4, w, h.bow * 0.45));
        p.setBrush(c.armament);
        p.drawRect(QRectF(cx - 1.0, midEnd - 9, 2.0, 6));
    } else {
        // Hatches fore and aft of a plain hull.
        p.setPen(QPen(c.outline, 0.6));
        p.setBrush(c.armament);
        p.drawRect(QRectF(cx - 4, midStart - 2, 8, 5));
        p.drawRect(QRectF(cx - 4, midEnd - 7, 8, 5));
    }
    for (int i = 0; i < h.funnels; ++i)
        drawFunnel(p, c, h.funnelsFrom + i * h.funnelStep, h.funnelRadius);
    // Masts: a dot at each end of the superstructure.
    p.setPen(Qt::NoPen);
    p.setBrush(c.outline);
    const double mastFore = h.funnelsFrom - h.funnelRadius - 5.0;
    const double mastAft = h.funnelsFrom + h.funnelStep * (h.funnels - 1) + h.funnelRadius + 5.0;
    for (double y : {mastFore, mastAft})
        if (y > midStart - 2 && y < midEnd + 2)
            p.drawEllipse(QPointF(cx, y), 1.0, 1.0);
    p.restore();
}

QImage picture(const QString &stem, int side)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        draw(p, stem, palette(side));
    }
    // Eight bits as the collection holds them: coarsen the anti-aliased shades until
    // they fit one colour table exactly, so the side colours are kept as drawn.
    for (int step = 1;; step *= 2) {
        QList<QRgb> table;
        QImage quantised = image;
        bool fits = true;
        for (int y = 0; y < quantised.height() && fits; ++y) {
            auto *line = reinterpret_cast<QRgb *>(quantised.scanLine(y));
            for (int x = 0; x < quantised.width(); ++x) {
                auto q = [step](int v) { return std::min(255, (v + step / 2) / step * step); };
                const QRgb rgb = qRgb(q(qRed(line[x])), q(qGreen(line[x])), q(qBlue(line[x])));
                line[x] = rgb;
                if (!table.contains(rgb)) {
                    if (table.size() == 256) {
                        fits = false;
                        break;
                    }
                    table.append(rgb);
                }
            }
        }
        if (fits)
            return quantised.convertToFormat(QImage::Format_Indexed8, table,
                                             Qt::ThresholdDither | Qt::AvoidDither);
    }
}

} // namespace MShipPictures

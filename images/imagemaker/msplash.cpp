/*
 * Runs a scenario up to a given time and paints where its ships are then. The simulation writes
 * track samples to a CSV file in a scratch folder; they are read back per ship and, with the
 * battle's chart and ship objects, feed the drawing. One view, centred on the last fixes, maps
 * chart degrees to pixels for graticule, wakes and ships. Painting runs from back to front, so the
 * order of the steps decides what covers what.
 */
#include "msplash.h"

#include "mshippictures.h"

#include "mernav/model/battle.h"
#include "mernav/model/battleobject.h"
#include "mernav/model/mships.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"
#include "msimulation.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace MSplash {

namespace {

struct Fix
{
    QPointF position; // chart degrees
    double course;    // degrees clockwise from north
};

// The runner's samples, ship by ship in time order.
QHash<QString, QList<Fix>> readTracks(const QString &csvFile, QStringList &order)
{
    QFile file(csvFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        M_THROW(MConfigException, QStringLiteral("Cannot read the tracks in %1").arg(csvFile));
    QHash<QString, QList<Fix>> tracks;
    file.readLine(); // header
    while (!file.atEnd()) {
        const QList<QByteArray> cells = file.readLine().trimmed().split(',');
        if (cells.size() < 5)
            continue;
        const QString name = QString::fromUtf8(cells[1]);
        // A QHash has no dependable iteration order, so the names are also listed as they first
        // appear, which fixes the drawing order. The test must precede tracks[name], which inserts
        // the key.
        if (!tracks.contains(name))
            order.append(name);
        tracks[name].append(
            {QPointF(cells[2].toDouble(), cells[3].toDouble()), cells[4].toDouble()});
    }
    return tracks;
}

// The view: `miles` of latitude tall about the middle of the fleets, a little lower
// so that the title band covers open sea.
QRectF fleetArea(const QHash<QString, QList<Fix>> &tracks, double latitude, double miles)
{
    // Only last fixes count, each ship weighing the same. The caller refuses an empty hash, which
    // would divide by zero here.
    QPointF sum;
    for (const QList<Fix> &track : tracks)
        sum += track.last().position;
    const QPointF centre = sum / double(tracks.size());
    // A nautical mile is a minute of latitude, so 24 miles give 24 / 120 = 0.2 degrees each way.
    const double halfHeight = miles / 120.0;
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees the view needs
    // twice as many to cover the same miles.
    const double halfWidth = halfHeight * Width / Height / std::cos(latitude * M_PI / 180.0);
    // Latitude grows northwards, so top() is the southern edge. A half height of 0.2 reaches 0.16
    // degrees south and 0.24 north, the same total.
    return QRectF(QPointF(centre.x() - halfWidth, centre.y() - halfHeight * 0.8),
                  QPointF(centre.x() + halfWidth, centre.y() + halfHeight * 1.2));
}

// Needs a 32-bit image, as each row is read as QRgb, and must run before any white is painted,
// since it replaces every pure white pixel.
void recolourSea(QImage &chart)
{
    // The chart renders its sea white; a pale blue reads as water.
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < chart.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(chart.scanLine(y));
        // Halfway down, depth is 0.5 and the sea becomes (201, 220, 236), so it darkens towards
        // the bottom.
        const double depth = double(y) / chart.height();
        const QRgb sea = qRgb(int(214 - 26 * depth), int(229 - 18 * depth), int(240 - 8 * depth));
        for (int x = 0; x < chart.width(); ++x)
            if ((line[x] & 0xffffff) == (white & 0xffffff))
                line[x] = sea;
    }
}

void drawGraticule(QPainter &p, const MChartTransform &view)
{
    // Every five minutes of arc, as a chart of the period would mark them.
    const QRectF visible = view.visibleRect();
    p.setPen(QPen(QColor(0x8a, 0xa8, 0xc4, 120), 0.8));
    const double step = 5.0 / 60.0;
    // Starting at the next multiple of the step keeps the lines on whole five-minute marks: a left
    // edge of 10.02 gives ceil(120.24) = 121 steps, or 10.083 degrees.
    for (double x = std::ceil(visible.left() / step) * step; x <= visible.right(); x += step) {
        const QPointF a = view.toPixels().map(QPointF(x, visible.top()));
        const QPointF b = view.toPixels().map(QPointF(x, visible.bottom()));
        p.drawLine(a, b);
    }
    for (double y = std::ceil(visible.top() / step) * step; y <= visible.bottom(); y += step) {
        const QPointF a = view.toPixels().map(QPointF(visible.left(), y));
        const QPointF b = view.toPixels().map(QPointF(visible.right(), y));
        p.drawLine(a, b);
    }
}

void drawTitle(QPainter &p, const QString &scenario, const QDateTime &at)
{
    QLinearGradient band(0, 0, 0, 86);
    band.setColorAt(0, QColor(0x0c, 0x1e, 0x40, 235));
    band.setColorAt(1, QColor(0x0c, 0x1e, 0x40, 0));
    p.fillRect(QRectF(0, 0, Width, 86), band);

    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(40);
    title.setBold(true);
    title.setLetterSpacing(QFont::PercentageSpacing, 108);
    p.setFont(title);
    // A translucent dark copy, two pixels right and down, goes first as the shadow of the light
    // text.
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(QRectF(20, 9, Width, 46), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Mernav"));
    p.setPen(QColor(0xf4, 0xee, 0xdc));
    p.drawText(QRectF(18, 7, Width, 46), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Mernav"));

    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(13);
    p.setFont(subtitle);
    p.setPen(QColor(0xdc, 0xe6, 0xf2));
    p.drawText(QRectF(20, 52, Width, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Naval warfare at the turn of the century: 1895 - 1905"));

    QFont caption(QStringLiteral("DejaVu Sans"));
    caption.setPixelSize(11);
    p.setFont(caption);
    const QString text = scenario + QStringLiteral(", ") + at.toString(QStringLiteral("HH:mm"));
    const QRectF box(Width - 8 - 150, Height - 22, 150, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRoundedRect(box.adjusted(-4, 0, 4, 0), 3, 3);
    p.setPen(QColor(0x1f, 0x2d, 0x4d));
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

QImage picture(const QString &scenarioFile, const QDateTime &at, double milesTall)
{
    // Deletes the folder with the CSV file when it goes out of scope, so it must outlive both the
    // run and the reading.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        M_THROW(MConfigException, QStringLiteral("No scratch folder for the tracks"));
    MSimulation::Options options;
    options.scenario = scenarioFile;
    options.mode = MSimulation::Mode::Game;
    options.until = at;
    options.speed = Speed60x;
    options.every = 20.0;
    options.out = scratch.filePath(QStringLiteral("tracks.csv"));
    options.quiet = true;
    MSimulation simulation(options);
    simulation.run();

    Battle *battle = simulation.battle();
    const MSeaMap *chart = battle->seaMap();
    QStringList order;
    const QHash<QString, QList<Fix>> tracks = readTracks(options.out, order);
    if (tracks.isEmpty())
        M_THROW(MConfigException, QStringLiteral("The scenario has no ships to draw"));

    const QRectF area = fleetArea(tracks, chart->referenceLatitude(), milesTall);
    const QRectF target(0, 0, Width, Height);
    const MChartTransform view = chart->makeView(area, target, QSize(Width, Height));
    QImage image = chart->render(view).convertToFormat(QImage::Format_RGB32);
    recolourSea(image);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawGraticule(p, view);

    // Ships are drawn far larger than their scale, so that each reads as a ship; the
    // wakes cover the last quarter hour.
    const double shipLength = 20.0;
    // With a sample every 20 seconds, 45 fixes make 900 seconds, so this number and options.every
    // belong together.
    const int wakeFixes = 45;
    for (const QString &name : order) {
        const QList<Fix> &track = tracks[name];
        BattleObject *ship = battle->ships()->find(name);
        const int side = ship ? ship->side() : 0;
        QPainterPath wake;
        // A track of 100 fixes starts at 55; one of 30 starts at 0 rather than -15.
        const int first = std::max<int>(0, int(track.size()) - wakeFixes);
        for (int i = first; i < track.size(); ++i) {
            const QPointF px = view.toPixels().map(track[i].position);
            if (i == first)
                wake.moveTo(px);
            else
                wake.lineTo(px);
        }
        p.setPen(QPen(QColor(255, 255, 255, 200), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wake);
        p.setPen(
            QPen(side == 1 ? QColor(0xd2, 0x1e, 0x1e, 110) : QColor(0x20, 0x20, 0x20, 90), 0.8));
        p.drawPath(wake);
    }
    // A second pass, so that no wake runs across a ship.
    for (const QString &name : order) {
        const Fix &now = tracks[name].last();
        BattleObject *ship = battle->ships()->find(name);
        const int side = ship ? ship->side() : 0;
        const QString stem =
            ship ? vesselTypeImageStem(ship->vesselType()) : QStringLiteral("ship");
        // A share of 0.15 grows to 0.24 below, or 4.8 pixels across for 20 along. A missing ship
        // or a zero length takes 0.2, which also avoids a division by zero.
        const double beamShare = ship && ship->length() > 0 ? ship->width() / ship->length() : 0.2;
        p.save();
        // Transforms reach the silhouette in reverse order of the calls: centred on the origin,
        // scaled, turned, then moved to the fix. QPainter turns clockwise on screen, as the course
        // counts.
        p.translate(view.toPixels().map(now.position));
        p.rotate(now.course);
        // The silhouette keeps the ship's own proportions, a little fuller than life.
        p.scale(shipLength * std::clamp(beamShare * 1.6, 0.18, 0.45) / MShipPictures::Width,
                shipLength / MShipPictures::Height);
        p.translate(-MShipPictures::Width / 2.0, -MShipPictures::Height / 2.0);
        MShipPictures::draw(p, stem, MShipPictures::palette(side));
        p.restore();
    }

    drawTitle(p, battle->header()->name(), at);
    // Without antialiasing the frame stays one crisp pixel wide. An outline covers one pixel more
    // than its given size, hence the minus 1.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x0c, 0x1e, 0x40));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, Width - 1, Height - 1);
    return image;
}

} // namespace MSplash

#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QPainter;

// Top-down ship silhouettes, bow up, drawn in a 30 x 60 frame so that the map can
// stretch them to a ship's true length and beam and rotate them by heading.
namespace MShipPictures {

constexpr int Width = 30;
constexpr int Height = 60;

// The colours of a side: 1 red, 2 black, anything else blue, as the map's smallest
// ship marks use them.
struct Palette
{
    QColor outline;
    QColor deck;
    QColor structure;
    QColor armament;
    QColor funnel;
};
Palette palette(int side);

// Whether the stem ("battleship", "armoredcruiser", ...) names a drawing.
bool knows(const QString &stem);
// Draws the silhouette into the frame (0, 0) - (30, 60) of the painter's coordinates.
void draw(QPainter &painter, const QString &stem, const Palette &colours);
// The ship picture: white background (the map masks it away), 8-bit indexed.
QImage picture(const QString &stem, int side);

} // namespace MShipPictures

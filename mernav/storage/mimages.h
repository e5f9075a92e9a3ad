#pragma once

#include <QImage>
#include <QString>

// The program's pictures, found by exact name in the resource collection the GUI
// links in. Without it (headless runs) every lookup yields an empty image.
namespace MImages {
QImage image(const QString &name);
}

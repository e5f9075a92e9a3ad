#pragma once

#include <QImage>
#include <QString>

// The program's pictures, found by exact name in the resource collection the GUI
// links in. Without it (headless runs) every lookup yields an empty image.
namespace MImages {

// The picture of that name, or an empty image for a name the collection lacks.
QImage image(const QString &name);

// The flag picture of a country by its code (MScenarioSide::Country: 0 unknown,
// 1 Japan, 2 Russia), "flag<code>.png"; an unknown code gives the unknown flag.
QImage flag(int country);

} // namespace MImages

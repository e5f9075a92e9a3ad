#pragma once

#include <QImage>
#include <QString>

// The tool-bar icons, the window icon, the property editor's reset mark, the
// country flags and the lists' folders, each drawn at the size the program shows it.
namespace MIcons {

// Whether the name ("zoomin.png", "flag1.png", ...) is one of these drawings.
bool knows(const QString &name);
// The drawing on a transparent background; a null image for any other name.
// "mernav-N.png" (N from 16 to 512) is the window icon drawn on N x N.
QImage icon(const QString &name);

} // namespace MIcons

#include "mernav/storage/mimages.h"

#include <QFile>

namespace MImages {

QImage image(const QString &name)
{
    const QString path = QStringLiteral(":/images/") + name;
    if (name.isEmpty() || !QFile::exists(path))
        return QImage();
    return QImage(path);
}

} // namespace MImages

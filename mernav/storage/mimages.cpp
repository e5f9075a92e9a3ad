#include "mernav/storage/mimages.h"

#include <QFile>
#include <QHash>
#include <QMutex>

namespace MImages {

QImage image(const QString &name)
{
    // Decoded once: the map asks for a ship's picture every time it builds an item.
    static QMutex mutex;
    static QHash<QString, QImage> decoded;
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QImage();
    const QMutexLocker lock(&mutex);
    const auto found = decoded.constFind(name);
    if (found != decoded.constEnd())
        return *found;
    const QString path = QStringLiteral(":/images/") + name;
    if (!QFile::exists(path))
        return QImage();
    const QImage picture(path);
    decoded.insert(name, picture);
    return picture;
}

QImage flag(int country)
{
    if (country < 0 || country > 2)
        country = 0;
    return image(QStringLiteral("flag%1.png").arg(country));
}

} // namespace MImages

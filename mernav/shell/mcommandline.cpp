#include "mernav/shell/mcommandline.h"

#include "mernav/shell/mapplication.h"
#include "mernav/storage/mscenarioheader.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace MCommandLine {

Request parse(const QStringList &arguments, const QString &workingDir)
{
    Request request;
    if (arguments.isEmpty())
        return request;
    request.file = QDir::cleanPath(QDir(workingDir).absoluteFilePath(arguments.first()));
    request.ignored = arguments.mid(1);
    return request;
}

MAppModes lastChosenMode(const QSettings &settings)
{
    bool ok = false;
    const int value =
        settings.value(QStringLiteral("ScenarioSelection/Mode"), int(Game)).toInt(&ok);
    const MAppModes mode = MApplication::modeOf(ok ? value : int(Game));
    return mode == Undefined ? Game : mode;
}

MScenarioStart start(const QString &file, MAppModes mode, const QString &saveDir)
{
    const MScenarioHeader header(file);
    // The save folder as the file system sees it: the same test as the game's Save,
    // so a battle that goes on here is also saved back where it came from.
    const QString folder = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    const bool saved = !folder.isEmpty() && folder == QFileInfo(saveDir).canonicalFilePath();
    if (mode == Game && saved && header.endDate().isValid())
        return {file, header.endDate()};
    return {file, header.beginDate()};
}

} // namespace MCommandLine

#pragma once

#include "mernav/shell/mappmodes.h"

#include <QString>
#include <QStringList>

class QSettings;

// A scenario header named on the command line (the one file a desktop entry passes)
// is opened at start instead of asking for one in the selection dialog.
namespace MCommandLine {

struct Request
{
    QString file;        // absolute; empty when none was named
    QStringList ignored; // further arguments: only one scenario is open at a time
};

// `arguments` without the program name and without Qt's own options; a relative name
// is taken from the working folder, not from the program folder as names in files are.
Request parse(const QStringList &arguments, const QString &workingDir);

// The mode last chosen in the selection dialog; Game when it never ran or stored
// something else.
MAppModes lastChosenMode(const QSettings &settings);

// Where a battle from the header starts. A battle saved in the save folder goes on in a
// game where it was stopped; anything else starts at its beginning, as the selection
// dialog would start it. Throws what reading the header throws (naming the file).
MScenarioStart start(const QString &file, MAppModes mode, const QString &saveDir);

} // namespace MCommandLine

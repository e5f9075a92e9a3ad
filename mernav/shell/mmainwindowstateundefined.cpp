/*
 * Gives the window its plain title and a short set of menus, and sends New and Open straight to
 * the scenario selection.
 */
#include "mernav/shell/mmainwindowstateundefined.h"

#include "mernav/shell/mmainwindow.h"

MMainWindowStateUndefined::MMainWindowStateUndefined(Battle *battle, MMainWindow *window,
                                                     const QString &name)
    : MMainWindowState(battle, window, name)
{
    window->setWindowTitle(tr("Mernav"));
}

void MMainWindowStateUndefined::fileNew()
{
    // New and Open differ only in the first argument, 0 here and 1 there.
    runScenarioSelection(0, false);
}

void MMainWindowStateUndefined::fileOpen()
{
    runScenarioSelection(1, false);
}

void MMainWindowStateUndefined::buildGui()
{
    createFileActions();
    createToolsActions();
    createHelpActions();
}

#pragma once

#include "mernav/shell/mmainwindowstate.h"

// No scenario loaded: File, Tools and Help only, and the selection opens without a
// question since there is nothing to lose.
class MMainWindowStateUndefined : public MMainWindowState
{
    Q_OBJECT

public:
    MMainWindowStateUndefined(Battle *battle, MMainWindow *window, const QString &name);

public slots:
    void fileNew() override;
    void fileOpen() override;

protected:
    void buildGui() override;
};

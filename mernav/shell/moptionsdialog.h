#pragma once

#include "mernav/shell/moptionsdialogbase.h"

class QComboBox;

// The options dialog: the display units of five quantities (the page is filled but not
// shown) and the balloon hints. OK writes the settings; Reset acts at once, whatever
// button closes the dialog afterwards.
class MOptionsDialog : public MOptionsDialogBase
{
    Q_OBJECT

public:
    MOptionsDialog(QWidget *parent, const QString &name);

    void accept() override;

    // The first code of the unit list whose translated text is `text`; throws
    // MInternalException for a text of no unit.
    static int codeOfUnitText(const QString &text);

public slots:
    void writeOptions() override;
    void slotResetHelp() override;
    void slotHelp() override;
};

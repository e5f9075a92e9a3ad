#pragma once

#include <QString>

class QAction;

// The texts of every main-window action, in one table that all states share, so a
// command reads the same in every mode. Translated in the context "MMainWindowState".
struct MMainText
{
    const char *objectName;
    const char *text;     // tool buttons and tool tips
    const char *menuText; // null: the text
    int key;              // a QKeyCombination, 0 for none
    const char *statusTip;
    const char *whatsThis; // follows the status tip
};

namespace MMainTexts {
// Null for a name that has no row.
const MMainText *find(const QString &objectName);
// Names the action and gives it the row's texts and key; an unknown name is an
// internal error.
void apply(QAction *action, const QString &objectName);
} // namespace MMainTexts

#pragma once

#include <QString>

class QWidget;

// A dialog's way to its help page through the application; without one (a dialog
// tested on its own) these do nothing.
namespace MHelp {
// page: relative to the program folder, or absolute.
void registerPage(QWidget *dialog, const QString &page);
void unregisterPage(QWidget *dialog);
void show(QWidget *dialog);
} // namespace MHelp

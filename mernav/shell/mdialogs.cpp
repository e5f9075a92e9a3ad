/*
 * Puts modal message boxes, file dialogs and custom dialogs behind one replaceable callback. Each
 * call that would show something packs its parameters into a Request; if a hook is installed, the
 * hook gets that Request and its Answer is turned into the return value, otherwise the Qt dialog
 * runs and blocks until it is closed. Message boxes share one helper for this choice, while the
 * about box, the file dialogs and custom dialogs test the hook themselves. The hook is
 * process-wide state, so it has to be installed before the call it should answer.
 */
#include "mernav/shell/mdialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {
// A function-local static is built on first use, so the hook is usable even during static
// initialisation elsewhere. The reference lets setHook assign through it.
MDialogs::Hook &hook()
{
    static MDialogs::Hook installed;
    return installed;
}

// The default and escape buttons are not part of the Request, so a hook has to name its button
// itself; an Answer left untouched comes back as NoButton.
QMessageBox::StandardButton ask(const MDialogs::Request &request,
                                QMessageBox::StandardButton defaultButton,
                                QMessageBox::StandardButton escapeButton)
{
    if (hook())
        return QMessageBox::StandardButton(hook()(request).button);
    QMessageBox::Icon icon = QMessageBox::Information;
    if (request.kind == MDialogs::Kind::Question)
        icon = QMessageBox::Question;
    else if (request.kind == MDialogs::Kind::Critical)
        icon = QMessageBox::Critical;
    QMessageBox box(icon, request.caption, request.text, request.buttons, request.parent);
    // NoButton means no preference: the setter is skipped and QMessageBox picks the button itself.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (escapeButton != QMessageBox::NoButton)
        box.setEscapeButton(escapeButton);
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

namespace MDialogs {

void setHook(Hook installed)
{
    hook() = std::move(installed);
}

bool hasHook()
{
    return bool(hook());
}

QMessageBox::StandardButton information(QWidget *parent, const QString &caption,
                                        const QString &text)
{
    // Filled by position, so the values must keep the order of Request's fields.
    const Request request{Kind::Information, parent,    caption,   text,
                          QMessageBox::Ok,   QString(), QString(), nullptr};
    // Ok is also the escape button, so closing the box counts as Ok.
    return ask(request, QMessageBox::Ok, QMessageBox::Ok);
}

void about(QWidget *parent, const QString &caption, const QString &text)
{
    const Request request{Kind::Information, parent,    caption,   text,
                          QMessageBox::Ok,   QString(), QString(), nullptr};
    // Does not go through ask because the real box is QMessageBox::about; the hook's answer is
    // dropped, as there is nothing to return.
    if (hook()) {
        hook()(request);
        return;
    }
    QMessageBox::about(parent, caption, text);
}

QMessageBox::StandardButton critical(QWidget *parent, const QString &caption, const QString &text)
{
    const Request request{Kind::Critical,  parent,    caption,   text,
                          QMessageBox::Ok, QString(), QString(), nullptr};
    return ask(request, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &caption, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton,
                                     QMessageBox::StandardButton escapeButton)
{
    const Request request{Kind::Question, parent,    caption,   text,
                          buttons,        QString(), QString(), nullptr};
    return ask(request, defaultButton, escapeButton);
}

QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                     const QString &filter, const QString &objectName)
{
    const Request request{Kind::OpenFile,        parent,    caption, QString(),
                          QMessageBox::NoButton, directory, filter,  nullptr};
    if (hook())
        return hook()(request).fileName;
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setObjectName(objectName);
    // Limits the choice to a single file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                     const QString &filter, const QString &objectName, QString *selectedFilter)
{
    const Request request{Kind::SaveFile,        parent,   caption, QString(),
                          QMessageBox::NoButton, proposed, filter,  nullptr};
    if (hook()) {
        const Answer answer = hook()(request);
        // An empty filter in the answer stands for the first entry: "A (*.a);;B (*.b)" yields "A
        // (*.a)".
        if (selectedFilter)
            *selectedFilter = answer.selectedFilter.isEmpty()
                                  ? filter.split(QStringLiteral(";;")).constFirst()
                                  : answer.selectedFilter;
        return answer.fileName;
    }
    QFileDialog dialog(parent, caption, proposed, filter);
    dialog.setObjectName(objectName);
    // AnyFile accepts a name that does not exist yet, which saving needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // Reached only after acceptance, so a cancelled dialog leaves the caller's string as it was.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

Overwrite confirmOverwrite(QWidget *parent, const QStringList &files)
{
    for (const QString &file : files) {
        const QFileInfo info(file);
        // exists() follows links and is false for a dangling one, so the link itself is tested
        // too.
        if (!info.exists() && !info.isSymLink())
            continue;
        const QMessageBox::StandardButton answer =
            question(parent, QCoreApplication::translate("MDialogs", "File exists"),
                     QCoreApplication::translate(
                         "MDialogs", "File \n'%1'\nalready exists. Do you want to overwrite it?")
                         .arg(info.absoluteFilePath()),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No);
        // Returns inside the loop, so one answer covers the whole list: with a missing, b and c
        // present, only b is named and c is never looked at.
        return answer == QMessageBox::Yes ? Overwrite::Confirmed : Overwrite::Refused;
    }
    return Overwrite::NothingExists;
}

int exec(QDialog *dialog)
{
    const Request request{Kind::Dialog,
                          dialog ? dialog->parentWidget() : nullptr,
                          dialog ? dialog->windowTitle() : QString(),
                          QString(),
                          QMessageBox::NoButton,
                          QString(),
                          QString(),
                          dialog};
    if (hook()) {
        const int result = hook()(request).result;
        // Stores the code without closing the dialog or emitting its signals, so that
        // dialog->result() agrees with the returned value.
        dialog->setResult(result);
        return result;
    }
    return dialog->exec();
}

} // namespace MDialogs

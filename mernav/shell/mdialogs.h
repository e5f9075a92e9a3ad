#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

// Every modal box and dialog of the program goes through here, so that a test can
// answer it instead of a person: with a hook installed nothing is shown, the hook is
// asked and its answer is returned as the user's.
namespace MDialogs {

enum class Kind { Information, Question, Critical, OpenFile, SaveFile, Dialog };

struct Request
{
    Kind kind;
    QWidget *parent;
    QString caption;
    QString text;                         // message boxes
    QMessageBox::StandardButtons buttons; // questions
    QString directory;                    // file dialogs (save: the proposed file)
    QString filter;
    QDialog *dialog; // Kind::Dialog: the dialog to fill in and answer
};

// The answer: a StandardButton for message boxes, a file name (empty: cancelled) for
// open-file dialogs, a QDialog::DialogCode for dialogs.
struct Answer
{
    int button = QMessageBox::NoButton;
    QString fileName;
    QString selectedFilter; // save-file dialogs: empty for the first filter
    int result = 0;
};

using Hook = std::function<Answer(const Request &request)>;
// Installs a hook (empty: none, boxes are shown). Tests only.
void setHook(Hook hook);
bool hasHook();

QMessageBox::StandardButton information(QWidget *parent, const QString &caption,
                                        const QString &text);
// The program's About box (its icon, one OK); a hook sees it as an information box.
void about(QWidget *parent, const QString &caption, const QString &text);
QMessageBox::StandardButton critical(QWidget *parent, const QString &caption, const QString &text);
// defaultButton is pressed by Enter, escapeButton by Escape.
QMessageBox::StandardButton question(QWidget *parent, const QString &caption, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton,
                                     QMessageBox::StandardButton escapeButton);
// The chosen file, or an empty string.
QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                     const QString &filter, const QString &objectName);
// The file to write, or an empty string; the dialog itself asks before an existing file
// is replaced. `selectedFilter`, when given, receives the filter the user chose.
QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                     const QString &filter, const QString &objectName,
                     QString *selectedFilter = nullptr);
enum class Overwrite { NothingExists, Confirmed, Refused };
// Asks once, naming the first of the files that exists, whether it may be replaced.
Overwrite confirmOverwrite(QWidget *parent, const QStringList &files);
// Runs a dialog modally (QDialog::exec) and returns its result code.
int exec(QDialog *dialog);

} // namespace MDialogs

#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class MScenarioTable;
namespace Ui {
class MScenarioSaveBase;
}

// Asks for the base file name a scenario is saved under, in one folder, listing the
// scenarios already there. An existing file is replaced only after the user said so.
class MScenarioSave : public QDialog
{
    Q_OBJECT

public:
    MScenarioSave(QWidget *parent, const QString &folder, const QString &currentFile,
                  const QString &name);
    ~MScenarioSave() override;

    // Folder + "/" + the name exactly as typed.
    QString fullPath() const;
    // The header file the save writes: fullPath() with ".xml" added when the name has
    // no extension.
    QString fileName() const;
    // True when a file of the target existed and the user agreed to replace it.
    bool overwriteConfirmed() const { return _overwriteConfirmed; }

    MScenarioTable *table() const { return _table; }

public slots:
    void slotFileChanged(const QString &path);
    void slotTextChanged(const QString &text);
    void slotBeforeAccept();

private:
    // Why the typed name cannot be saved under, or an empty text.
    QString nameProblem() const;

    std::unique_ptr<Ui::MScenarioSaveBase> _ui;
    MScenarioTable *_table = nullptr;
    QString _dir;
    QString _currentFile;
    bool _overwriteConfirmed = false;
};

#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class MOptionsDialogBase;
}

// The options form: a Units and a Misc page over OK and Cancel. Its own slots do
// nothing; MOptionsDialog fills the form and writes it back.
class MOptionsDialogBase : public QDialog
{
    Q_OBJECT

public:
    MOptionsDialogBase(QWidget *parent, const QString &name);
    ~MOptionsDialogBase() override;

public slots:
    virtual void languageChange();
    virtual void writeOptions();
    virtual void slotResetHelp();
    virtual void slotHelp();

protected:
    std::unique_ptr<Ui::MOptionsDialogBase> _ui;
};

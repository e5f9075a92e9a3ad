#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

class MNewScenario;
class MScenarioHeader;
class QPlainTextEdit;
class QPushButton;

// The open scenario's name, sides, begin date and description. The caller applies
// the results; the dialog never changes the header itself.
class MScenarioHeaderEdit : public QDialog
{
    Q_OBJECT

public:
    // Registers its help page with the application, if there is one.
    MScenarioHeaderEdit(QWidget *parent, MScenarioHeader *header, const QString &name);
    ~MScenarioHeaderEdit() override;

    QString name() const;
    QString side1Name() const;
    QString side2Name() const;
    // Side n (1 or 2); any other n gives an empty name.
    QString sideName(int n) const;
    QDateTime beginDate() const;
    QString description() const;

public slots:
    void slotHelp();
    void slotOk();
    void slotCancel();

private:
    QPushButton *_help;
    QPushButton *_ok;
    QPushButton *_cancel;
    MNewScenario *_newScenario;
    QPlainTextEdit *_description;
    MScenarioHeader *_header;
};

#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <memory>

class MDateEdit;
class MNewScenario;
class MScenarioTable;
namespace Ui {
class MScenarioSelectionBase;
}

// Where the user picks the mode, the scenario and, for a recorded battle, the start
// time. Film and Game "Open" list the save folder, Edit "Open" and Game "New" the
// shipped scenarios; Edit "New" creates a new scenario. The mode chosen last is kept
// in the settings for the next time.
class MScenarioSelection : public QDialog
{
    Q_OBJECT

public:
    // page: 0 makes the "New" tabs current, 1 the "Open" tabs.
    MScenarioSelection(QWidget *parent, int page);
    ~MScenarioSelection() override;

    // The application mode of the mode button that is on (-1 when none is).
    int mode() const;
    // The scenario header to open: the new scenario's on the Edit "New" tab.
    QString fileName() const;
    QDateTime startDate() const;
    // True only after the Exit button.
    bool exitRequested() const { return _exitRequested; }

    // The table of the current page, or null on the Edit "New" tab.
    MScenarioTable *currentTable() const;

public slots:
    virtual void slotHelp();
    virtual void languageChange();
    virtual void buttonToggled(bool on);
    virtual void slotBeforeOk();
    virtual void slotBeforeCancel();
    virtual void slotBeforeExit();
    void slotTableCurrentChanged(int row, int column);
    void slotCurrentChanged(QWidget *page);
    void showBallonHelp();

private:
    MScenarioTable *addTable(const QString &dir, QWidget *page, const QString &name,
                             MDateEdit **picker);
    void setTexts();
    bool onEditNewTab() const;
    void updateDescription();
    void updateDatePicker();

    std::unique_ptr<Ui::MScenarioSelectionBase> _ui;
    MScenarioTable *_playTable = nullptr;
    MScenarioTable *_editTable = nullptr;
    MScenarioTable *_gameNewTable = nullptr;
    MScenarioTable *_gameOpenTable = nullptr;
    MNewScenario *_newScenario = nullptr;
    MDateEdit *_playDate = nullptr;
    MDateEdit *_gameDate = nullptr;
    bool _ready = false;
    // The description field shows the new scenario's text, kept here while it does not.
    bool _showsNewDescription = false;
    QString _newDescription;
    bool _exitRequested = false;
};

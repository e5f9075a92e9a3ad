/*
 * Lets the user choose a scenario in one of three modes, film, edit or game, each a page with tabs
 * that hold a scenario table or the new-scenario form. The checked mode button and the current tab
 * together decide which table counts, and fileName and startDate answer from it. A change of mode,
 * tab or row refreshes the description and the date picker. OK on the new-scenario tab first
 * creates the files and closes only if that worked. The destructor stores the mode for the next
 * time.
 */
#include "mernav/storage/ui/mscenarioselection.h"

#include "ui_mscenarioselectionbase.h"

#include "mernav/shell/mballonhelp.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/shell/mhelp.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/ui/mdateedit.h"
#include "mernav/storage/ui/mnewscenario.h"
#include "mernav/storage/ui/mscenariotable.h"

#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The application's modes, as the settings and the mode change carry them.
enum Mode { Undefined = -1, Play = 0, Edit = 1, Game = 2 };
// Ids of the mode buttons in their group.
enum ButtonId { EditButton = 0, GameButton = 1, PlayButton = 2 };

// Holds a Mode value, not a button id. The two number the same modes differently: Play is 0 here
// but 2 as a button.
const QString modeKey = QStringLiteral("ScenarioSelection/Mode");

// QSettings can be neither copied nor moved, so returning it relies on guaranteed copy elision.
// Each call makes a short-lived object, whose destructor writes out any pending change.
QSettings settings()
{
    return QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
}
} // namespace

MScenarioSelection::MScenarioSelection(QWidget *parent, int page)
    : QDialog(parent), _ui(std::make_unique<Ui::MScenarioSelectionBase>())
{
    _ui->setupUi(this);
    setObjectName(QStringLiteral("mscenarioselection"));
    setModal(true);
    // Without explicit ids the group hands out negative ones, and mode() could not tell the
    // buttons apart.
    _ui->buttonGroup1->setId(_ui->_buttonEdit, EditButton);
    _ui->buttonGroup1->setId(_ui->_buttonGame, GameButton);
    _ui->buttonGroup1->setId(_ui->_buttonPlay, PlayButton);
    MHelp::registerPage(this, QStringLiteral("doc/ar01s02.html"));
    setTexts();

    connect(_ui->_buttonOk, &QPushButton::clicked, this, &MScenarioSelection::slotBeforeOk);
    connect(_ui->_buttonHelp, &QPushButton::clicked, this, &MScenarioSelection::slotHelp);
    // toggled rather than clicked, so that the setChecked calls at the end of the constructor
    // switch the page as well.
    for (QAbstractButton *button : _ui->buttonGroup1->buttons())
        connect(button, &QAbstractButton::toggled, this, &MScenarioSelection::buttonToggled);
    connect(_ui->_buttonCancel, &QPushButton::clicked, this, &MScenarioSelection::slotBeforeCancel);
    connect(_ui->_buttonExit, &QPushButton::clicked, this, &MScenarioSelection::slotBeforeExit);
    for (QTabWidget *tabs : {_ui->_playWidget, _ui->_editWidget, _ui->_gameWidget})
        connect(tabs, &QTabWidget::currentChanged, this,
                [this, tabs](int index) { slotCurrentChanged(tabs->widget(index)); });

    const MEnvironment &environment = MEnvironment::current();
    const QString saveDir = environment.saveDir();
    const QString dataDir = environment.dataDir();
    // 0 opens the first tab of the Edit and Game pages, any other value the second.
    const int tab = page == 0 ? 0 : 1;

    // Film: the recorded battles, with the start time picker.
    _playTable = addTable(saveDir, _ui->_playOpenPage, QStringLiteral("openscenarios"), &_playDate);
    _ui->_playWidget->setTabEnabled(0, _playTable->rowCount() > 0);

    // Edit: a new scenario, or the shipped ones.
    _newScenario = new MNewScenario(_ui->_editNewPage, QStringLiteral("editnewscenarios"));
    auto *newLayout = new QVBoxLayout(_ui->_editNewPage);
    newLayout->addWidget(_newScenario);
    _ui->_editNewPage->setFocusProxy(_newScenario);
    _editTable = addTable(dataDir, _ui->_editOpenPage, QStringLiteral("openscenarios"), nullptr);
    _ui->_editWidget->setCurrentIndex(tab);
    // Disabled only after the tab was chosen: if the chosen tab turns out to have an empty list,
    // the tab widget moves on to an enabled one where it can.
    _ui->_editWidget->setTabEnabled(1, _editTable->rowCount() > 0);

    // Game: the shipped scenarios to start, the saved battles to go on with.
    _gameNewTable =
        addTable(dataDir, _ui->_gameNewPage, QStringLiteral("gamenewscenarios"), nullptr);
    _gameOpenTable =
        addTable(saveDir, _ui->_gameOpenPage, QStringLiteral("gameopenscenarios"), &_gameDate);
    _ui->_gameWidget->setCurrentIndex(tab);
    _ui->_gameWidget->setTabEnabled(0, _gameNewTable->rowCount() > 0);
    _ui->_gameWidget->setTabEnabled(1, _gameOpenTable->rowCount() > 0);

    // Edit is on in the form: Film first, so that switching to Edit reports a toggle.
    const int lastMode = settings().value(modeKey, int(Game)).toInt();
    if (lastMode == Edit) {
        _ui->_buttonPlay->setChecked(true);
        _ui->_buttonEdit->setChecked(true);
    } else if (lastMode == Play) {
        _ui->_buttonPlay->setChecked(true);
    } else {
        _ui->_buttonGame->setChecked(true);
    }

    // The signals sent during construction reached updateDescription too early and were ignored
    // there. From here on it works, and this call fills the text for the first time.
    _ready = true;
    updateDescription();
    // With this dialog as the timer's context, nothing fires if the dialog is gone before the
    // second is over.
    QTimer::singleShot(1000, this, &MScenarioSelection::showBallonHelp);
}

MScenarioSelection::~MScenarioSelection()
{
    // Read while the form still exists, since members are destroyed after this body. The mode is
    // kept however the dialog ended, by Cancel too.
    settings().setValue(modeKey, mode());
    MHelp::unregisterPage(this);
}

void MScenarioSelection::slotHelp()
{
    MHelp::show(this);
}

// Fills a page with a table and, when picker is not null, a date picker below it, whose pointer
// goes to *picker. Pass null for lists whose scenarios have no choice of start time.
MScenarioTable *MScenarioSelection::addTable(const QString &dir, QWidget *page, const QString &name,
                                             MDateEdit **picker)
{
    auto *table = new MScenarioTable(dir, page, name);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(table);
    if (picker) {
        *picker = new MDateEdit(page, QStringLiteral("dateedit"));
        layout->addWidget(*picker);
    }
    page->setFocusProxy(table);
    // The first row is made current before the signals are connected, so no update runs while the
    // member that takes the returned table is still unset.
    if (table->rowCount() > 0)
        table->setCurrentCell(0, 0);
    // A choice made in the table closes the dialog without slotBeforeOk. The file creation there
    // concerns only the new-scenario tab, which has no table.
    connect(table, &MScenarioTable::accepted, this, &QDialog::accept);
    connect(table, &MScenarioTable::currentChanged, this,
            &MScenarioSelection::slotTableCurrentChanged);
    return table;
}

void MScenarioSelection::setTexts()
{
    _ui->_playWidget->setTabWhatsThis(
        0, tr("List of all recorded scenarios. You can review each of these scenarios as film in "
              "VCR, with control over speed and scale. Each scenario has the begin date and end "
              "date. It is possible to select starting date in this range using slider"));
    _ui->_editWidget->setTabWhatsThis(0, tr("Properties of new scenario. These properties should "
                                            "be set if you want to create new battle scenario"));
    _ui->_editWidget->setTabWhatsThis(
        1, tr("List of all scenarios available to edit. You can modify the initial conditions "
              "(map size, list of ships, ships positions and grouping) for any of these "
              "scenarios using special editor"));
    _ui->_gameWidget->setTabWhatsThis(0, tr("List of all scenarios available to play. You can "
                                            "start new battle selecting any scenario in this "
                                            "list"));
    _ui->_gameWidget->setTabWhatsThis(
        1, tr("List of all saved battles. You can continue to play each of these scenarios. Each "
              "scenario has the begin date and end date (when it was stopped). It is possible to "
              "select starting date in this range using slider"));
}

void MScenarioSelection::languageChange()
{
    _ui->retranslateUi(this);
    // The tab help is set by code, so it has to be applied again in the new language.
    setTexts();
}

// Translates the group's button id into a Mode: EditButton is 0, but Edit is 1. With no button
// checked the id is -1 and the result Undefined, for which currentTable throws.
int MScenarioSelection::mode() const
{
    switch (_ui->buttonGroup1->checkedId()) {
    case EditButton:
        return Edit;
    case GameButton:
        return Game;
    case PlayButton:
        return Play;
    default:
        return Undefined;
    }
}

// The one tab without a table. Callers that use currentTable() without a null check have to test
// this first.
bool MScenarioSelection::onEditNewTab() const
{
    return mode() == Edit && _ui->_editWidget->currentIndex() == 0;
}

// Null on the new-scenario tab and nowhere else; a state that fits no table throws instead.
MScenarioTable *MScenarioSelection::currentTable() const
{
    const int current = mode();
    if (current == Play)
        return _playTable;
    if (current == Edit || current == Game) {
        const int index = (current == Edit ? _ui->_editWidget : _ui->_gameWidget)->currentIndex();
        if (index == 0)
            return current == Edit ? nullptr : _gameNewTable;
        if (index == 1)
            return current == Edit ? _editTable : _gameOpenTable;
        // Reached when the tab widget has no current page, which gives index -1, or has a page
        // beyond the two known ones.
        M_THROW(MInternalException, tr("Page does not exists: %1").arg(index));
    }
    M_THROW(MInternalException, tr("Unknown mode '%1'").arg(current));
}

QString MScenarioSelection::fileName() const
{
    // This path names a file to be created: slotBeforeOk writes it before the dialog is accepted.
    if (onEditNewTab())
        return _newScenario->fileName();
    return currentTable()->selectedFile();
}

QDateTime MScenarioSelection::startDate() const
{
    if (onEditNewTab())
        return _newScenario->beginDate();
    // Recorded and saved battles can be entered at a time within their range, so their picker
    // answers. A scenario yet to be started begins at its own date.
    MScenarioTable *table = currentTable();
    if (table == _playTable)
        return _playDate->dateTime();
    if (table == _gameOpenTable)
        return _gameDate->dateTime();
    return table->beginDate();
}

void MScenarioSelection::buttonToggled(bool on)
{
    // Switching modes toggles two buttons, one off and one on; handling only the second gives one
    // update per switch.
    if (!on)
        return;
    QObject *button = sender();
    if (button == _ui->_buttonEdit) {
        // Mode values serve as page indexes of the stack, so the form's pages have to be in the
        // order Play, Edit, Game.
        _ui->widgetStack1->setCurrentIndex(Edit);
        if (QWidget *page = _ui->_editWidget->currentWidget())
            page->setFocus();
        // Edit can go ahead even with no scenario listed, since a new one can be created.
        _ui->_buttonOk->setEnabled(true);
    } else if (button == _ui->_buttonGame) {
        _ui->widgetStack1->setCurrentIndex(Game);
        // One filled list is enough, because the user can change to its tab.
        const bool any = _gameNewTable->rowCount() > 0 || _gameOpenTable->rowCount() > 0;
        if (any)
            if (QWidget *page = _ui->_gameWidget->currentWidget())
                page->setFocus();
        _ui->_buttonOk->setEnabled(any);
    } else if (button == _ui->_buttonPlay) {
        _ui->widgetStack1->setCurrentIndex(Play);
        _ui->_buttonOk->setEnabled(_playTable->rowCount() > 0);
    }
    updateDescription();
    updateDatePicker();
}

void MScenarioSelection::slotTableCurrentChanged(int, int)
{
    updateDescription();
    updateDatePicker();
}

void MScenarioSelection::slotCurrentChanged(QWidget *)
{
    updateDescription();
    updateDatePicker();
}

void MScenarioSelection::updateDescription()
{
    if (!_ready)
        return;
    QPlainTextEdit *text = _ui->_descriptionText;
    // The new scenario's description is its own: what was typed survives a look at the
    // lists, and no listed scenario's text is taken into a new one unasked.
    if (_showsNewDescription)
        _newDescription = text->toPlainText();
    // Up to this line the flag tells what the box showed before the switch, so the typed text must
    // be saved first. Type "Convoy", look at a list and come back: the text is saved on leaving,
    // the list's text is not saved on returning, and "Convoy" is shown again.
    _showsNewDescription = onEditNewTab();
    if (_showsNewDescription) {
        text->setReadOnly(false);
        text->setPlainText(_newDescription);
        text->selectAll();
        return;
    }
    // Removes the selection that selectAll made on the new-scenario tab before the box becomes
    // read-only.
    QTextCursor cursor = text->textCursor();
    cursor.clearSelection();
    text->setTextCursor(cursor);
    text->setReadOnly(true);
    if (MScenarioTable *table = currentTable())
        text->setPlainText(table->description());
}

void MScenarioSelection::updateDatePicker()
{
    MScenarioTable *table = nullptr;
    MDateEdit *picker = nullptr;
    if (mode() == Play) {
        table = _playTable;
        picker = _playDate;
    } else if (mode() == Game && currentTable() == _gameOpenTable) {
        table = _gameOpenTable;
        picker = _gameDate;
    }
    // Modes and tabs without a picker leave the table null, and an empty table has no dates to
    // offer.
    if (!table || table->rowCount() == 0)
        return;
    const QDateTime begin = table->beginDate();
    const QDateTime end = table->endDate();
    QDateTime current = picker->dateTime();
    // A time that fits the newly selected battle is kept; any other goes to its begin. For a
    // battle from 12:00 to 18:00, 15:00 stays and 20:00 becomes 12:00. setInterval alone would
    // clamp 20:00 to 18:00, the very end.
    if (current < begin || current > end)
        current = begin;
    picker->setInterval(begin, end, current);
}

void MScenarioSelection::slotBeforeOk()
{
    // slotOk returns false when an entry needs correcting or overwriting was declined; the dialog
    // then stays open with the input intact.
    if (onEditNewTab()) {
        try {
            if (!_newScenario->slotOk(_ui->_descriptionText->toPlainText()))
                return;
        } catch (const MException &e) {
            // A file that cannot be written: the user may choose another name.
            MDialogs::critical(this, tr("Error"), e.message());
            return;
        }
    }
    _exitRequested = false;
    accept();
}

void MScenarioSelection::slotBeforeCancel()
{
    _exitRequested = false;
    reject();
}

// Exit and Cancel both reject the dialog, so this flag is what tells them apart afterwards.
void MScenarioSelection::slotBeforeExit()
{
    _exitRequested = true;
    reject();
}

// Run once by the constructor's timer. The captions are taken from the buttons, so the hint names
// them as they appear on screen, and the three go in through one arg call, which leaves a percent
// sign inside a caption alone.
void MScenarioSelection::showBallonHelp()
{
    //: BALLON_HELP_MODES_TEXT
    const QString text =
        tr("You are welcome to <b>Mernav</b> world!<br><br><b>Mernav</b> is the program for "
           "naval conflicts modelling<br><br>The program can be used in 3 different "
           "modes:<br>- Mode to create new battles or to modify initial conditions of existing "
           "ones. Select button <b>%1</b><br>- Mode to control the battle. Select button "
           "<b>%2</b><br>- Mode to review the battle as film on VCR. Select button <b>%3</b>")
            .arg(_ui->_buttonEdit->text(), _ui->_buttonGame->text(), _ui->_buttonPlay->text());
    // Only a dialog on the screen can point at anything; the hint stays due otherwise.
    BallonHelp::current().showOnce(QStringLiteral("Modes"), this, text);
}

/*
 * Asks for a name to save a battle under, in one folder. The link between table and name field
 * runs one way: choosing a row puts its file name into the field, while typing leaves the
 * selection alone. OK goes through slotBeforeAccept, which turns down unusable names, asks before
 * files are replaced and only then accepts.
 */
#include "mernav/storage/ui/mscenariosave.h"

#include "ui_mscenariosavebase.h"

#include "mernav/model/battle.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/ui/mscenariotable.h"

#include <QFileInfo>
#include <QHBoxLayout>

MScenarioSave::MScenarioSave(QWidget *parent, const QString &folder, const QString &currentFile,
                             const QString &name)
    : QDialog(parent), _ui(std::make_unique<Ui::MScenarioSaveBase>()), _dir(folder),
      _currentFile(currentFile)
{
    _ui->setupUi(this);
    setObjectName(name);
    setModal(true);
    _ui->buttonHelp->hide();

    connect(_ui->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_ui->buttonOk, &QPushButton::clicked, this, &MScenarioSave::slotBeforeAccept);
    connect(_ui->_fileName, &QLineEdit::textChanged, this, &MScenarioSave::slotTextChanged);

    _table = new MScenarioTable(_dir, _ui->_tableFrame, QStringLiteral("savescenario"));
    auto *layout = new QHBoxLayout(_ui->_tableFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_table);
    _table->selectFile(_currentFile);
    _table->show();
    connect(_table, &MScenarioTable::fileChanged, this, &MScenarioSave::slotFileChanged);
    // selectFile ran before the signal was connected, so the field is filled by a direct call.
    slotFileChanged(_currentFile);
    // textChanged is not sent when the text stayed the same, as with an empty current file, so the
    // state of OK is set directly.
    slotTextChanged(_ui->_fileName->text());
}

MScenarioSave::~MScenarioSave() = default;

QString MScenarioSave::fullPath() const
{
    return _dir + QLatin1Char('/') + _ui->_fileName->text();
}

// "duel" becomes "duel.xml" and "duel.xml" stays. "duel.v2" stays as well, since "v2" counts as
// its extension.
QString MScenarioSave::fileName() const
{
    const QString path = fullPath();
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".xml") : path;
}

void MScenarioSave::slotFileChanged(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Setting an equal text would still move the cursor and clear the undo history.
    if (_ui->_fileName->text() != name)
        _ui->_fileName->setText(name);
}

void MScenarioSave::slotTextChanged(const QString &text)
{
    _ui->buttonOk->setEnabled(!text.isEmpty());
}

QString MScenarioSave::nameProblem() const
{
    const QString text = _ui->_fileName->text();
    // The battle goes into this dialog's folder, so the name has no folder part.
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
        return tr("The name '%1' contains a folder. Enter a file name for the folder\n'%2'.")
            .arg(text, _dir);
    try {
        // Called only for its checks: the paths are dropped, and an exception's message becomes
        // the text for the user.
        Battle::saveAsFiles(fullPath());
    } catch (const MException &e) {
        return e.message();
    }
    return QString();
}

void MScenarioSave::slotBeforeAccept()
{
    // Cleared at each attempt, so that an earlier answer cannot count for a different name.
    _overwriteConfirmed = false;
    // This has to come before the overwrite question, which calls saveAsFiles for the same path
    // outside any try block.
    const QString problem = nameProblem();
    if (!problem.isEmpty()) {
        MDialogs::information(this, tr("Enter file name"), problem);
        return;
    }
    // The header and the three files of its folder are all replaced.
    const MDialogs::Overwrite answer =
        MDialogs::confirmOverwrite(this, Battle::saveAsFiles(fullPath()));
    if (answer == MDialogs::Overwrite::Refused)
        return;
    _overwriteConfirmed = answer == MDialogs::Overwrite::Confirmed;
    accept();
}

/*
 * Shows an open scenario's properties in a modal dialog made of the new-scenario form and a
 * description box. The header is read once, in the constructor; the getters return what the fields
 * hold at the moment of the call. OK closes the dialog only when the form's check passes, so after
 * acceptance the names have been checked, while the description is taken as typed.
 */
#include "mernav/storage/ui/mscenarioheaderedit.h"

#include "mernav/shell/mhelp.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/ui/mnewscenario.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

MScenarioHeaderEdit::MScenarioHeaderEdit(QWidget *parent, MScenarioHeader *header,
                                         const QString &name)
    : QDialog(parent), _header(header)
{
    setObjectName(name);
    setModal(true);

    _help = new QPushButton(tr("&Help"), this);
    _help->setObjectName(QStringLiteral("help"));
    // All three buttons are auto-default, so Enter presses the one that has the focus; with the
    // focus on no button it presses OK, the default.
    _help->setAutoDefault(true);
    MHelp::registerPage(this, QStringLiteral("doc/edit_scenario_properties.html"));
    _ok = new QPushButton(tr("&OK"), this);
    _ok->setObjectName(QStringLiteral("ok"));
    _ok->setAutoDefault(true);
    _ok->setDefault(true);
    _cancel = new QPushButton(tr("&Cancel"), this);
    _cancel->setObjectName(QStringLiteral("cancel"));
    _cancel->setAutoDefault(true);
    _cancel->setDefault(false);
    connect(_help, &QPushButton::clicked, this, &MScenarioHeaderEdit::slotHelp);
    connect(_ok, &QPushButton::clicked, this, &MScenarioHeaderEdit::slotOk);
    connect(_cancel, &QPushButton::clicked, this, &MScenarioHeaderEdit::slotCancel);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_help);
    buttons->addStretch();
    buttons->addWidget(_ok);
    buttons->addSpacing(6);
    buttons->addWidget(_cancel);

    _newScenario = new MNewScenario(this, QStringLiteral("new_scenario"));
    // This also locks the file name: the properties can be edited, but not which file they belong
    // to.
    _newScenario->setHeader(*_header);
    _description = new QPlainTextEdit(_header->description(), this);
    _description->setObjectName(QStringLiteral("description"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);
    layout->addWidget(_newScenario);
    layout->addWidget(_description);
    layout->addLayout(buttons);

    setMinimumSize(300, 200);
    setWindowTitle(tr("Scenario properties - Mernav"));
    _ok->setFocus();
}

// Pairs with registerPage in the constructor, which was given this same pointer, so that the
// registration does not outlive the dialog.
MScenarioHeaderEdit::~MScenarioHeaderEdit()
{
    MHelp::unregisterPage(this);
}

void MScenarioHeaderEdit::slotHelp()
{
    MHelp::show(this);
}

QString MScenarioHeaderEdit::name() const
{
    return _newScenario->name();
}

QString MScenarioHeaderEdit::side1Name() const
{
    return _newScenario->side1Name();
}

QString MScenarioHeaderEdit::side2Name() const
{
    return _newScenario->side2Name();
}

// The numbers are those of the header's own side(1) and side(2), so a caller can treat both sides
// in one loop.
QString MScenarioHeaderEdit::sideName(int n) const
{
    if (n == 1)
        return side1Name();
    if (n == 2)
        return side2Name();
    return QString();
}

QDateTime MScenarioHeaderEdit::beginDate() const
{
    return _newScenario->beginDate();
}

QString MScenarioHeaderEdit::description() const
{
    return _description->toPlainText();
}

// On a refusal validate has already told the user and moved the focus, so leaving the dialog open
// is all that remains.
void MScenarioHeaderEdit::slotOk()
{
    if (_newScenario->validate())
        accept();
}

void MScenarioHeaderEdit::slotCancel()
{
    reject();
}

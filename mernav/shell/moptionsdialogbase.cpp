/*
 * Creates the options form and connects its four buttons. The connections name virtual methods, so
 * a click reaches the override of a derived dialog.
 */
#include "mernav/shell/moptionsdialogbase.h"

#include "ui_moptionsdialogbase.h"

MOptionsDialogBase::MOptionsDialogBase(QWidget *parent, const QString &name)
    : QDialog(parent), _ui(std::make_unique<Ui::MOptionsDialogBase>())
{
    _ui->setupUi(this);
    setObjectName(name.isEmpty() ? QStringLiteral("MOptionsDialogBase") : name);
    setModal(true);
    languageChange();
    connect(_ui->_buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(_ui->_buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_ui->_resetBallonHelp, &QPushButton::clicked, this, &MOptionsDialogBase::slotResetHelp);
    connect(_ui->_buttonHelp, &QPushButton::clicked, this, &MOptionsDialogBase::slotHelp);
    // Sized after languageChange, because the translated texts determine how much room the form
    // needs.
    resize(minimumSizeHint());
}

// Defined here, where the generated form class is complete; the unique_ptr could not delete it
// from the header's forward declaration.
MOptionsDialogBase::~MOptionsDialogBase() = default;

void MOptionsDialogBase::languageChange()
{
    _ui->retranslateUi(this);
}

void MOptionsDialogBase::writeOptions() {}

void MOptionsDialogBase::slotResetHelp() {}

void MOptionsDialogBase::slotHelp() {}

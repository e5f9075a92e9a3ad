/*
 * Fills the options form from the stored settings and writes it back on OK. The constructor turns
 * unit codes into combo texts, and writeOptions turns the chosen texts into codes again through
 * codeOfUnitText. Both directions use MDisplayUnits::unitText, so the translated text is the only
 * link between a combo entry and its code.
 */
#include "mernav/shell/moptionsdialog.h"

#include "ui_moptionsdialogbase.h"

#include "mernav/shell/mballonhelp.h"
#include "mernav/shell/mdisplayunits.h"
#include "mernav/shell/mhelp.h"
#include "mernav/storage/mexception.h"

#include <QSettings>

#include <initializer_list>

namespace {

QSettings settingsStore()
{
    return QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
}

// The choices in combo order, then the item of the stored code is made current; a code
// that is not among them leaves the first.
void fill(QComboBox *box, std::initializer_list<int> choices, int stored)
{
    for (int code : choices)
        box->addItem(MDisplayUnits::unitText(code));
    // A stored code is found by its text, so the match is exact; findText gives -1 when the unit
    // is not offered.
    const int index = box->findText(MDisplayUnits::unitText(stored), Qt::MatchExactly);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

MOptionsDialog::MOptionsDialog(QWidget *parent, const QString &name)
    : MOptionsDialogBase(parent, name)
{
    _ui->_buttonHelp->hide();

    QSettings settings = settingsStore();
    const MDisplayUnits units = MDisplayUnits::read(settings);
    fill(_ui->_shipSizeBox, {MDisplayUnits::Metre}, units.shipSize);
    fill(
        _ui->_distanceBox,
        {MDisplayUnits::Metre, MDisplayUnits::Kilometre, MDisplayUnits::Cable, MDisplayUnits::Mile},
        units.distance);
    fill(_ui->_speedBox, {MDisplayUnits::Knots, MDisplayUnits::KmPerHour}, units.speed);
    fill(_ui->_armorBox, {MDisplayUnits::Millimetre}, units.armor);
    fill(_ui->_caliberBox,
         {MDisplayUnits::Inch, MDisplayUnits::Millimetre, MDisplayUnits::Centimetre},
         units.caliber);
    _ui->_showBallonHelp->setChecked(BallonHelp::current().isEnabled());

    // The units are filled and written back, but not offered.
    _ui->_tabWidget->removeTab(_ui->_tabWidget->indexOf(_ui->_units));
}

void MOptionsDialog::accept()
{
    // Written before the base call closes the dialog: if a text cannot be converted, the throw
    // leaves the dialog open.
    writeOptions();
    MOptionsDialogBase::accept();
}

int MOptionsDialog::codeOfUnitText(const QString &text)
{
    // The search relies on the unit codes being consecutive from Millimetre to Inch; a unit
    // outside that span would end in the throw below.
    for (int code = MDisplayUnits::Millimetre; code <= MDisplayUnits::Inch; ++code)
        if (MDisplayUnits::unitText(code) == text)
            return code;
    M_THROW(MInternalException, tr("Bad string '%1' requested to convert to units").arg(text));
}

void MOptionsDialog::writeOptions()
{
    // Every code is looked up before anything is written: a bad one changes nothing.
    MDisplayUnits units;
    units.shipSize = codeOfUnitText(_ui->_shipSizeBox->currentText());
    units.distance = codeOfUnitText(_ui->_distanceBox->currentText());
    // A stored unit that the box does not offer is replaced on OK: the box then stands at its
    // first entry, so such a speed is written back as knots.
    units.speed = codeOfUnitText(_ui->_speedBox->currentText());
    units.armor = codeOfUnitText(_ui->_armorBox->currentText());
    units.caliber = codeOfUnitText(_ui->_caliberBox->currentText());
    QSettings settings = settingsStore();
    units.write(settings);
    BallonHelp::current().setEnabled(_ui->_showBallonHelp->isChecked());
}

void MOptionsDialog::slotResetHelp()
{
    BallonHelp::current().resetShown();
}

void MOptionsDialog::slotHelp()
{
    MHelp::show(this);
}

/*
 * Shows one angle in three spin boxes and reads it back. Both setValue forms end in the
 * three-number one, which fills the boxes in silence and then announces a change once, while a
 * user's edit of a box goes straight to valueChangedInternal. Each announcement is sent twice, as
 * parts and as a decimal angle.
 */
#include "mernav/panels/propertylist/mcoordinateedit.h"

#include "ui_mcoordinateeditbase.h"

#include "mernav/storage/mcoordinates.h"

#include <cstdlib>

MCoordinateEdit::MCoordinateEdit(QWidget *parent, const QString &name)
    : QWidget(parent), _ui(std::make_unique<Ui::MCoordinateEditBase>())
{
    _ui->setupUi(this);
    if (!name.isEmpty())
        setObjectName(name);
    setMinimumSize(sizeHint().expandedTo(QSize(171, 29)));
    for (QSpinBox *box : {_ui->_deg, _ui->_min, _ui->_sec})
        connect(box, &QSpinBox::valueChanged, this, &MCoordinateEdit::valueChangedInternal);
    setValue(0, 0, 0);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
MCoordinateEdit::~MCoordinateEdit() = default;

double MCoordinateEdit::value() const
{
    const int degrees = _ui->_deg->value();
    const double magnitude = std::abs(degrees) + _ui->_min->value() * 0.016666666666666666 +
                             _ui->_sec->value() * 0.0002777777777777778;
    // The size is summed first and signed last, so -12 and 30 minutes make -12.5, not -11.5.
    return degrees <= 0 ? -magnitude : magnitude;
}

void MCoordinateEdit::setDegreesRange(int minimum, int maximum)
{
    _ui->_deg->setRange(minimum, maximum);
}

void MCoordinateEdit::setValue(double value)
{
    const MCoordinateParts parts = splitCoordinate(value);
    setValue((parts.degrees % 360) * parts.sign, parts.minutes, parts.seconds);
}

void MCoordinateEdit::setValue(int degrees, int minutes, int seconds)
{
    // The boxes are compared, not the arguments: a box clamps to its range, so a value that ends
    // on the same fields announces nothing.
    const int before[] = {_ui->_deg->value(), _ui->_min->value(), _ui->_sec->value()};
    // Filled together: a listener must not see degrees of the new value with minutes
    // of the old one.
    _filling = true;
    // The remainder keeps the sign: 365 gives 5, -365 gives -5.
    _ui->_deg->setValue(degrees % 360);
    _ui->_min->setValue(minutes);
    _ui->_sec->setValue(seconds);
    _filling = false;
    if (before[0] != _ui->_deg->value() || before[1] != _ui->_min->value() ||
        before[2] != _ui->_sec->value())
        valueChangedInternal();
}

void MCoordinateEdit::valueChangedInternal()
{
    if (_filling)
        return;
    emit valueChanged(_ui->_deg->value(), _ui->_min->value(), _ui->_sec->value());
    emit valueChanged(value());
}

/*
 * Shows a set of properties as a two-column tree in which just the current row has a live editor.
 * User input runs from the editor through notify and editorSignal to the row's editorChanged, or
 * through eventFilter to editorFinished; the row then commits, and its top-level row makes the
 * list emit valueChanged. Values set by the program go through setValue, which refreshes the text
 * and the open editor without a signal. The list keeps its own copies of the properties as the
 * values to reset to. Rows and list point at each other, so a row reports its destruction.
 */
#include "mernav/panels/propertylist/propertylist.h"

#include "mernav/panels/propertylist/mpropertycoordinateitem.h"
#include "mernav/panels/propertylist/mpropertycourseitem.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mimages.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleValidator>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Shared by the row's text and its editor, so both show a time in the same form.
const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Numbers are typed and shown the same way whatever the user's locale.
QLocale numberLocale()
{
    QLocale locale = QLocale::c();
    // "1,000" is refused as input, and a thousand is written as "1000".
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return locale;
}

// At most `decimals` decimals, without trailing zeros.
QString formatDouble(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    QString text = numberLocale().toString(value, 'f', decimals);
    // Zeros are cut only behind a decimal point: with 0 decimals, "100" must not shrink to "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative number rounds to this: -0.00001 with 4 decimals is "-0.0000", then "-0".
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

// A number beyond the range may be typed out, so that it can be refused as a whole:
// the plain spin box would drop the digit that overflows and take what is left
// (400 typed for at most 359 became 40). A text that is no value is corrected to the
// previous value when Return is pressed or the focus leaves.
class RangeSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

    QValidator::State validate(QString &text, int &position) const override
    {
        // The base class also calls whole numbers outside the range invalid, and an invalid text
        // cannot be typed at all. Those are picked out below.
        const QValidator::State state = QSpinBox::validate(text, position);
        if (state != QValidator::Invalid)
            return state;
        QString number = text;
        if (number.startsWith(prefix()))
            number.remove(0, prefix().size());
        if (number.endsWith(suffix()))
            number.chop(suffix().size());
        bool ok = false;
        // Parsed as 64 bits, so a number too big for int still counts as a number. Intermediate
        // lets it stand in the box without being taken as the value: -5 can be typed where the
        // minimum is 0, but letters stay refused.
        number.trimmed().toLongLong(&ok);
        return ok ? QValidator::Intermediate : QValidator::Invalid;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------
// PropertyItem

PropertyItem::PropertyItem(PropertyList *list, PropertyItem *parent, const MProperty &property)
    : QTreeWidgetItem(parent, UserType), _list(list), _parentRow(parent), _property(property),
      _value(property.value())
{
    // Without the editable flag, the view never opens an editor of its own; PropertyList places
    // one in the value column instead.
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setText(0, property.label());
    // A narrow dock cuts long labels; the tip shows them whole.
    setToolTip(0, property.label());
    setWhatsThis(property.whatsThis());
}

// The list may hold this row as the one being edited and must forget it before the memory goes.
PropertyItem::~PropertyItem()
{
    if (_list)
        _list->rowDestroyed(this);
}

// Row classes override this to convert the value to their own type and then call this version.
// Nothing is emitted here; commit is the way to report a change.
void PropertyItem::setValue(const QVariant &value)
{
    _value = value;
    refreshText();
}

QString PropertyItem::valueText() const
{
    return _value.toString();
}

void PropertyItem::setPropertyData(const QVariant &data)
{
    _property.setData(data);
}

// One locked ancestor locks every row below it, whatever their own flags say.
bool PropertyItem::isEditable() const
{
    return _property.isEditable() && (!_parentRow || _parentRow->isEditable());
}

// Sets the flag alone. The list asks for it when a row becomes current, so an editor that is
// already open stays.
void PropertyItem::setEditable(bool editable)
{
    _property.setEditable(editable);
}

void PropertyItem::setWhatsThis(const QString &text)
{
    _property.setWhatsThis(text);
    // An empty text is stored as a null variant, which leaves the role unset instead of holding an
    // empty help text.
    for (int column : {0, 1})
        QTreeWidgetItem::setData(column, Qt::WhatsThisRole, text.isEmpty() ? QVariant() : text);
}

// Null means that the row has no editor of its own; showEditor copes with that and can still offer
// the reset button.
QWidget *PropertyItem::createEditor(QWidget *)
{
    return nullptr;
}

// This hook and the next three do nothing here, so a row class overrides just what its editor
// needs. editorChanged answers a signal passed on by notify, editorFinished answers Return or loss
// of focus in a text editor, and childChanged answers the commit of a part row.
void PropertyItem::setEditorValue(QWidget *) const {}

void PropertyItem::editorChanged(QWidget *) {}

void PropertyItem::editorFinished(QWidget *) {}

void PropertyItem::childChanged(PropertyItem *) {}

// The path of a user's edit. The value is stored first, because childChanged reads it back from
// the child. A part row reports to its parent and not to the list, so editing the minutes of a
// course yields one change of the whole course.
void PropertyItem::commit(const QVariant &value)
{
    setValue(value);
    if (_parentRow)
        _parentRow->childChanged(this);
    else
        _list->rowCommitted(this);
}

// Editors are connected with the list and themselves, not with the row. The list finds the row for
// the editor, so a signal from an editor already replaced is dropped there.
void PropertyItem::notify(PropertyList *list, QWidget *editor)
{
    list->editorSignal(editor);
}

// Each change of the shown value passes here, which keeps the cell text and an open editor in
// step.
void PropertyItem::refreshText()
{
    setText(1, valueText());
    if (_list)
        _list->rowValueShown(this);
}

// ---------------------------------------------------------------------------------------
// PropertyIntItem

PropertyIntItem::PropertyIntItem(PropertyList *list, PropertyItem *parent,
                                 const MProperty &property, bool isSigned)
    : PropertyItem(list, parent, property), _minimum(isSigned ? INT_MIN : 0), _maximum(INT_MAX)
{
    // Optional (minimum, maximum). With fewer than two entries the range stays all of int, or 0 to
    // INT_MAX for an unsigned row.
    const QVariantList bounds = property.data().toList();
    if (bounds.size() >= 2)
        setRange(bounds.at(0).toInt(), bounds.at(1).toInt());
    // Each row class sets its value in its own constructor: a virtual call from the PropertyItem
    // constructor would not reach the override.
    setValue(property.value());
}

// Reversed bounds collapse onto the minimum: (10, 5) becomes 10 to 10. The range is handed to
// editors created later; it does not clamp the row's value.
void PropertyIntItem::setRange(int minimum, int maximum)
{
    _minimum = minimum;
    _maximum = std::max(minimum, maximum);
}

void PropertyIntItem::setValue(const QVariant &value)
{
    // What cannot be converted to a number becomes 0.
    PropertyItem::setValue(value.toInt());
}

QWidget *PropertyIntItem::createEditor(QWidget *parent)
{
    auto *box = new RangeSpinBox(parent);
    box->setObjectName(QStringLiteral("_editor"));
    box->setRange(_minimum, _maximum);
    box->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // A value is an order: it is taken when the typing is done, not at every digit.
    box->setKeyboardTracking(false);
    PropertyList *list = _list;
    QObject::connect(box, &QSpinBox::valueChanged, box, [list, box] { notify(list, box); });
    return box;
}

void PropertyIntItem::setEditorValue(QWidget *editor) const
{
    auto *box = static_cast<QSpinBox *>(editor);
    // The same value again leaves a number being typed alone.
    if (box->value() == _value.toInt())
        return;
    // Showing a value must not come back through valueChanged as if the user had entered it.
    const QSignalBlocker blocker(box);
    box->setValue(_value.toInt());
}

// The comparison stops the same number from being committed again.
void PropertyIntItem::editorChanged(QWidget *editor)
{
    const int value = static_cast<QSpinBox *>(editor)->value();
    if (value != _value.toInt())
        commit(value);
}

// ---------------------------------------------------------------------------------------
// PropertyDoubleItem

PropertyDoubleItem::PropertyDoubleItem(PropertyList *list, PropertyItem *parent,
                                       const MProperty &property)
    : PropertyItem(list, parent, property)
{
    setValue(property.value());
}

bool PropertyDoubleItem::hasRange() const
{
    return _property.data().toList().size() >= 2;
}

// A third entry in the data decides, held to 0 to 15; otherwise a ranged row shows 4 decimals and
// a free one 10. So (0, 100) gives 4, (0, 100, 2) gives 2 and (0, 100, 20) gives 15.
int PropertyDoubleItem::decimals() const
{
    const QVariantList bounds = _property.data().toList();
    if (bounds.size() >= 3)
        return std::clamp(bounds.at(2).toInt(), 0, 15);
    return bounds.size() >= 2 ? 4 : 10;
}

void PropertyDoubleItem::setValue(const QVariant &value)
{
    PropertyItem::setValue(value.toDouble());
}

// The text alone is rounded; the stored value keeps its full precision.
QString PropertyDoubleItem::valueText() const
{
    return formatDouble(_value.toDouble(), decimals());
}

namespace {
// Used for the editor's validator and for parse, so that what may be typed and what is taken
// follow the same rules. Standard notation rules out exponents such as "1e5". Without two bounds
// the validator keeps its default range.
void configure(QDoubleValidator &validator, const QVariant &data, int decimals)
{
    validator.setLocale(numberLocale());
    validator.setNotation(QDoubleValidator::StandardNotation);
    const QVariantList bounds = data.toList();
    if (bounds.size() >= 2)
        validator.setRange(bounds.at(0).toDouble(), bounds.at(1).toDouble(), decimals);
}
} // namespace

// Writes to value on success only, so the caller's variable is untouched when the text is refused.
bool PropertyDoubleItem::parse(const QString &text, double *value) const
{
    QDoubleValidator validator;
    configure(validator, _property.data(), decimals());
    QString copy = text;
    int position = 0;
    // A text that could still grow into a value is not one yet: with a range of 10 to 100, "5" is
    // refused here although it may stand in the editor.
    if (validator.validate(copy, position) != QValidator::Acceptable)
        return false;
    bool ok = false;
    const double parsed = numberLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

QWidget *PropertyDoubleItem::createEditor(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("_editor"));
    auto *validator = new QDoubleValidator(edit);
    configure(*validator, _property.data(), decimals());
    edit->setValidator(validator);
    PropertyList *list = _list;
    // textEdited fires for the user's typing and not for setText, so each keystroke reaches
    // editorChanged.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [list, edit] { notify(list, edit); });
    return edit;
}

void PropertyDoubleItem::setEditorValue(QWidget *editor) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    const QSignalBlocker blocker(edit);
    edit->setText(valueText());
}

// Takes the number while it is being typed: entering 12 commits 1 and then 12, if both are in
// range. A text that does not parse is passed over and the row keeps its last value. The text
// itself is not rewritten meanwhile, see rowValueShown.
void PropertyDoubleItem::editorChanged(QWidget *editor)
{
    double value = 0.0;
    if (parse(static_cast<QLineEdit *>(editor)->text(), &value) && value != _value.toDouble())
        commit(value);
}

// Runs outside editorSignal, so a commit from here does rewrite the text. On either path it ends
// in the row's own form, such as 1.5 for a typed 1.50.
void PropertyDoubleItem::editorFinished(QWidget *editor)
{
    double value = 0.0;
    if (parse(static_cast<QLineEdit *>(editor)->text(), &value) && value != _value.toDouble()) {
        commit(value);
        return;
    }
    // Not a value, or the one already shown: the row's value comes back.
    setEditorValue(editor);
}

// ---------------------------------------------------------------------------------------
// PropertyTextItem

PropertyTextItem::PropertyTextItem(PropertyList *list, PropertyItem *parent,
                                   const MProperty &property)
    : PropertyItem(list, parent, property)
{
    setValue(property.value());
}

void PropertyTextItem::setValue(const QVariant &value)
{
    PropertyItem::setValue(value.toString());
}

// No signal is connected: a text is taken as a whole in editorFinished, not letter by letter.
QWidget *PropertyTextItem::createEditor(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("_editor"));
    return edit;
}

void PropertyTextItem::setEditorValue(QWidget *editor) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    const QSignalBlocker blocker(edit);
    edit->setText(_value.toString());
}

void PropertyTextItem::editorFinished(QWidget *editor)
{
    const QString text = static_cast<QLineEdit *>(editor)->text();
    // Return and the later loss of focus both end up here; the comparison keeps the second one
    // from committing the same text again.
    if (text != _value.toString())
        commit(text);
}

// ---------------------------------------------------------------------------------------
// PropertyListItem

PropertyListItem::PropertyListItem(PropertyList *list, PropertyItem *parent,
                                   const MProperty &property)
    : PropertyItem(list, parent, property), _choices(property.data().toStringList())
{
    // The choices are already in place at this point, as showing the value means looking up its
    // text.
    setValue(property.value());
}

// The index is kept, so the row may now show another text for the same value. An open editor is
// refilled as well.
void PropertyListItem::setChoices(const QStringList &choices)
{
    _choices = choices;
    refreshText();
}

void PropertyListItem::setValue(const QVariant &value)
{
    // The value of a list row is the index of the choice, not its text.
    PropertyItem::setValue(value.toInt());
}

// Outside the list, a choice is known by its text: valueChanged and readValues carry that and not
// the index.
QVariant PropertyListItem::emittedValue() const
{
    return valueText();
}

QString PropertyListItem::valueText() const
{
    // An index outside the choices gives an empty text.
    return _choices.value(_value.toInt());
}

void PropertyListItem::setPropertyData(const QVariant &data)
{
    PropertyItem::setPropertyData(data);
    setChoices(data.toStringList());
}

// The box starts out empty; setEditorValue fills in the choices when showEditor calls it.
QWidget *PropertyListItem::createEditor(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("_editor"));
    PropertyList *list = _list;
    // activated comes from a user's choice only, not from setCurrentIndex. It also fires when the
    // same entry is picked again, which editorChanged filters out.
    QObject::connect(box, &QComboBox::activated, box, [list, box] { notify(list, box); });
    return box;
}

void PropertyListItem::setEditorValue(QWidget *editor) const
{
    auto *box = static_cast<QComboBox *>(editor);
    const QSignalBlocker blocker(box);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown.append(box->itemText(i));
    // The box is refilled only when the texts differ, so a plain change of value does not empty
    // and rebuild it.
    if (shown != _choices) {
        box->clear();
        box->addItems(_choices);
    }
    // An index past the last choice is shown as no selection. It is compared after the refill,
    // because adding items to an empty box selects the first one.
    const int index = _value.toInt() < _choices.size() ? _value.toInt() : -1;
    if (box->currentIndex() != index)
        box->setCurrentIndex(index);
}

void PropertyListItem::editorChanged(QWidget *editor)
{
    const int index = static_cast<QComboBox *>(editor)->currentIndex();
    if (index >= 0 && index != _value.toInt())
        commit(index);
}

// ---------------------------------------------------------------------------------------
// PropertyColorItem

PropertyColorItem::PropertyColorItem(PropertyList *list, PropertyItem *parent,
                                     const MProperty &property)
    : PropertyItem(list, parent, property)
{
    setValue(property.value());
}

void PropertyColorItem::setValue(const QVariant &value)
{
    const QColor color = value.value<QColor>();
    QPixmap swatch(14, 14);
    // A missing colour gets a transparent picture of the same size, so the icon keeps its room in
    // the cell.
    swatch.fill(color.isValid() ? color : QColor(Qt::transparent));
    setIcon(1, QIcon(swatch));
    PropertyItem::setValue(color);
}

QString PropertyColorItem::valueText() const
{
    const QColor color = _value.value<QColor>();
    // A valid colour reads as "#rrggbb", for example "#ff0000" for red; an invalid one has no
    // text.
    return color.isValid() ? color.name() : QString();
}

QWidget *PropertyColorItem::createEditor(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("_editor"));
    button->setText(QStringLiteral("..."));
    PropertyList *list = _list;
    QObject::connect(button, &QToolButton::clicked, button,
                     [list, button] { notify(list, button); });
    return button;
}

// Called by a click on the button, which holds no value itself: the colour comes from the dialog.
// Cancelling, or picking the colour the row already has, changes nothing.
void PropertyColorItem::editorChanged(QWidget *editor)
{
    QColorDialog dialog(_value.value<QColor>(), editor);
    dialog.setObjectName(QStringLiteral("colordialog"));
    if (MDialogs::exec(&dialog) != QDialog::Accepted)
        return;
    const QColor color = dialog.currentColor();
    if (color.isValid() && color != _value.value<QColor>())
        commit(color);
}

// ---------------------------------------------------------------------------------------
// PropertyDateTimeItem

PropertyDateTimeItem::PropertyDateTimeItem(PropertyList *list, PropertyItem *parent,
                                           const MProperty &property)
    : PropertyItem(list, parent, property)
{
    setValue(property.value());
}

void PropertyDateTimeItem::setValue(const QVariant &value)
{
    // Kept in UTC, so text, editor and comparison all mean the same clock: 14:00 in a zone two
    // hours ahead is shown as 12:00:00.
    PropertyItem::setValue(value.toDateTime().toUTC());
}

QString PropertyDateTimeItem::valueText() const
{
    return _value.toDateTime().toString(dateTimeFormat);
}

QWidget *PropertyDateTimeItem::createEditor(QWidget *parent)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setObjectName(QStringLiteral("_editor"));
    // The editor must work in UTC like the row, or the time it gives back would be shifted by the
    // local offset.
    edit->setTimeSpec(Qt::UTC);
    edit->setDisplayFormat(dateTimeFormat);
    PropertyList *list = _list;
    // Sent on Return or when the focus leaves, so half-changed dates are not reported.
    QObject::connect(edit, &QDateTimeEdit::editingFinished, edit,
                     [list, edit] { notify(list, edit); });
    return edit;
}

void PropertyDateTimeItem::setEditorValue(QWidget *editor) const
{
    auto *edit = static_cast<QDateTimeEdit *>(editor);
    const QSignalBlocker blocker(edit);
    edit->setDateTime(_value.toDateTime());
}

void PropertyDateTimeItem::editorChanged(QWidget *editor)
{
    const QDateTime value = static_cast<QDateTimeEdit *>(editor)->dateTime().toUTC();
    // Leaving the editor without a change gives back the same time and commits nothing.
    if (value.isValid() && value != _value.toDateTime())
        commit(value);
}

// ---------------------------------------------------------------------------------------
// PropertyList

PropertyList::PropertyList(QWidget *parent, const QString &name) : QTreeWidget(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setColumnCount(2);
    setHeaderLabels({tr("Property"), tr("Value")});
    setRootIsDecorated(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Values are edited in the widget that showEditor places in the cell, not through the view's
    // own item editors.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The double-click handler below opens and closes branches itself; with both active, one would
    // undo the other.
    setExpandsOnDoubleClick(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 160);
    fitLabelColumn();

    connect(header(), &QHeaderView::sectionClicked, this, &PropertyList::toggleSort);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { toggleOpen(item); });
    // The editor follows the current row. When no row is current, the old editor is just closed.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { showEditor(current); });
    // The press has already made the row current, so its editor exists by the time the click
    // arrives.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        // A click on the value goes on into its editor.
        if (column == 1 && _editor && item == _editorRow)
            _editor->setFocus(Qt::MouseFocusReason);
    });
}

PropertyList::~PropertyList()
{
    // The rows tell the list when they go: they must go while it is still whole.
    clear();
}

// Returns a row without a parent, which the caller must add to the tree. A type code without a
// case here, colour and date-time rows included, gives null.
PropertyItem *PropertyList::createRow(const MProperty &property)
{
    switch (property.type()) {
    case MProperty::Int:
        return new PropertyIntItem(this, nullptr, property, true);
    case MProperty::UnsignedInt:
        return new PropertyIntItem(this, nullptr, property, false);
    case MProperty::Double:
        return new PropertyDoubleItem(this, nullptr, property);
    case MProperty::Text:
        return new PropertyTextItem(this, nullptr, property);
    case MProperty::Course:
        return new MPropertyCourseItem(this, nullptr, property);
    // One class serves both; it takes the axis from the property's type.
    case MProperty::Longitude:
    case MProperty::Latitude:
        return new MPropertyCoordinateItem(this, nullptr, property);
    case MProperty::List:
        return new PropertyListItem(this, nullptr, property);
    default:
        return nullptr;
    }
}

// Replaces all rows. The properties are copied, so later changes to the caller's set do not touch
// the values that a reset goes back to.
void PropertyList::setProperties(MProperties &set)
{
    clear();
    // If copying fails, the list is left empty and not half filled.
    try {
        for (const MProperty *property : set)
            _properties.add(std::make_unique<MProperty>(*property));
    } catch (...) {
        clear();
        throw;
    }

    // Only this list of pointers is sorted; _properties keeps the caller's order. The sort is
    // stable, so rows with equal labels stay in that order too.
    std::vector<const MProperty *> order(_properties.begin(), _properties.end());
    if (_sorted)
        std::stable_sort(order.begin(), order.end(), [](const MProperty *a, const MProperty *b) {
            return QString::localeAwareCompare(a->label(), b->label()) < 0;
        });
    for (const MProperty *property : order)
        if (PropertyItem *row = createRow(*property))
            addTopLevelItem(row);
    // Has to follow the adding of rows, since the width is measured from their labels.
    fitLabelColumn();
    // Making the first row current also opens its editor, through currentItemChanged.
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
}

// Keys are unique within a set, so equal sizes here, together with checkedRow finding each key,
// mean that both sets hold the same keys.
void PropertyList::checkSize(const MProperties &set) const
{
    if (set.size() != _properties.size())
        M_THROW(MInternalException, tr("Requested '%1' properties but only '%2' available")
                                        .arg(set.size())
                                        .arg(_properties.size()));
}

PropertyItem *PropertyList::checkedRow(const MProperty &property) const
{
    PropertyItem *found = row(property.key());
    if (!found)
        M_THROW(MInternalException,
                tr("Property '%1' reguested but not found").arg(property.key()));
    return found;
}

// Shows new values without emitting valueChanged. The list's own copies stay as they are, so a
// reset still returns to the values first given. An unknown key throws on reaching it, when the
// rows before it are already updated.
void PropertyList::updateProperties(MProperties &set)
{
    checkSize(set);
    for (const MProperty *property : set) {
        PropertyItem *found = checkedRow(*property);
        // The choices go first, so that the new index is looked up in the new texts.
        if (property->type() == MProperty::List)
            found->setPropertyData(property->data());
        // A row that shows the value already is left alone, and with it whatever is being typed in
        // its editor.
        if (!found->isShowing(property->value()))
            found->setValue(property->value());
    }
}

void PropertyList::readValues(MProperties &set)
{
    checkSize(set);
    // A list property receives the text of its choice here, not the index it was created with.
    for (MProperty *property : set)
        property->setValue(checkedRow(*property)->emittedValue());
}

// Adds a ready-made row, which can be of a kind that createRow does not build. The tree owns it
// afterwards.
PropertyItem *PropertyList::addRow(std::unique_ptr<PropertyItem> row)
{
    if (!row)
        return nullptr;
    // Registered before the row is released: if the key is taken, this throws while the unique_ptr
    // still owns the row and frees it.
    _properties.add(std::make_unique<MProperty>(row->property()));
    PropertyItem *added = row.release();
    addTopLevelItem(added);
    if (!currentItem())
        setCurrentItem(added);
    return added;
}

// Searches top-level rows only; a part such as "Degrees" is not found by its key.
PropertyItem *PropertyList::row(const QString &key) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto *item = dynamic_cast<PropertyItem *>(topLevelItem(i));
        if (item && item->key() == key)
            return item;
    }
    return nullptr;
}

void PropertyList::clear()
{
    // Closed while its row still exists, because the editor is removed from the view by way of the
    // row.
    closeEditor();
    QTreeWidget::clear();
    _properties.clear();
}

void PropertyList::resetProperty()
{
    auto *current = dynamic_cast<PropertyItem *>(currentItem());
    // With a part row current, the whole property is reset, as only top-level rows have an
    // original value.
    while (current && current->parentRow())
        current = current->parentRow();
    if (!current || !current->isEditable())
        return;
    const MProperty *origin = _properties.find(current->key());
    if (!origin)
        return;
    // setValue is silent, so the list is told separately. Listeners hear of a reset even if the
    // value was the original one already.
    current->setValue(origin->value());
    rowCommitted(current);
}

void PropertyList::toggleSort()
{
    // Rows already shown stay where they are; setProperties reads the flag when it next fills the
    // list.
    _sorted = !_sorted;
}

void PropertyList::toggleOpen(QTreeWidgetItem *item)
{
    if (item && item->childCount() > 0)
        item->setExpanded(!item->isExpanded());
}

// Builds the content of the value cell: the row's editor, if it has one, and for a top-level row
// the reset button. A read-only row gets neither.
void PropertyList::showEditor(QTreeWidgetItem *item)
{
    closeEditor();
    auto *row = dynamic_cast<PropertyItem *>(item);
    if (!row || !row->isEditable())
        return;

    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *editor = row->createEditor(box);
    // The stretch pushes a small editor, or the reset button alone, to the right edge.
    if (!editor || !row->editorFillsCell())
        layout->addStretch(1);
    if (editor) {
        layout->addWidget(editor, row->editorFillsCell() ? 1 : 0);
        editor->setWhatsThis(row->property().whatsThis());
        // Filled before _editor is set, so a signal sent while filling would find no match in
        // editorSignal and be ignored.
        row->setEditorValue(editor);
        // Text editors report their end through eventFilter; the others use their own signals.
        if (row->editsText())
            editor->installEventFilter(this);
    }
    // A part row has no button, as a reset always applies to the whole property.
    if (!row->parentRow()) {
        auto *reset = new QToolButton(box);
        reset->setObjectName(QStringLiteral("_reset"));
        reset->setAutoRaise(true);
        // Clicking the button leaves the focus in the editor, so no focus-out commits the typed
        // text just before the reset.
        reset->setFocusPolicy(Qt::NoFocus);
        reset->setIcon(QIcon(
            QPixmap::fromImage(MImages::image(QStringLiteral("designer_resetproperty.png")))));
        reset->setToolTip(tr("Reset the property to its default value"));
        reset->setWhatsThis(tr("Click this button to reset the property to its default value"));
        connect(reset, &QToolButton::clicked, this, &PropertyList::resetProperty);
        layout->addWidget(reset);
    }
    _editor = editor;
    // Remembered even when there is no editor, so that closeEditor can find and remove the box
    // with the reset button.
    _editorRow = row;
    setItemWidget(row, 1, box);
}

void PropertyList::closeEditor()
{
    PropertyItem *row = _editorRow;
    // Forgotten first: hiding a focused editor sends it a focus-out, which must not
    // commit anything any more.
    _editorRow = nullptr;
    _editor = nullptr;
    // Nothing was open, or the row has been destroyed and rowDestroyed cleared the pointer.
    if (!row)
        return;
    // Deleted later by the view: out of sight at once.
    if (QWidget *box = itemWidget(row, 1))
        box->hide();
    removeItemWidget(row, 1);
}

void PropertyList::editorSignal(QWidget *editor)
{
    // Signals from an editor that is no longer the current one are dropped.
    if (!editor || editor != _editor || !_editorRow)
        return;
    // Tells rowValueShown that the change comes from the editor itself, so the text under the
    // user's cursor is not reformatted.
    _inEditorSignal = true;
    _editorRow->editorChanged(editor);
    _inEditorSignal = false;
}

void PropertyList::rowCommitted(PropertyItem *row)
{
    // A separate copy, since the row's own property still holds the value it was created with. It
    // also outlives the row, should a listener rebuild the list during the signal.
    const MProperty edited(row->property().type(), row->key(), row->property().label(),
                           row->emittedValue());
    emit valueChanged(edited);
}

// The last step of setValue, bringing an open editor up to date. The editors' setEditorValue
// functions block signals, so this does not start another edit.
void PropertyList::rowValueShown(PropertyItem *row)
{
    if (row != _editorRow || !_editor)
        return;
    // The text being typed stays as it is.
    if (_inEditorSignal && row->editsText())
        return;
    row->setEditorValue(_editor);
}

// Only the pointers are dropped here; the editor widget belongs to the view.
void PropertyList::rowDestroyed(PropertyItem *row)
{
    if (row == _editorRow) {
        _editorRow = nullptr;
        _editor = nullptr;
    }
}

bool PropertyList::eventFilter(QObject *watched, QEvent *event)
{
    if (_editor && watched == _editor && _editorRow) {
        // Return and loss of focus both end an input, so editorFinished may run twice for one text
        // and must compare before it commits.
        bool finished = event->type() == QEvent::FocusOut;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            finished = key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        if (finished)
            _editorRow->editorFinished(_editor);
    }
    // The event is passed on in any case, so the editor still handles the key or the focus change
    // itself.
    return QTreeWidget::eventFilter(watched, event);
}

void PropertyList::fitLabelColumn()
{
    // The labels as wide as they need, but the values keep at least 45% of a narrow
    // dock: a value hidden behind its label is no use.
    const int wanted = std::max(sizeHintForColumn(0), header()->sectionSizeHint(0));
    // 55% of the width: a view of 300 pixels leaves at most 165 for labels, so labels needing 200
    // are cut and labels needing 100 get 100. Below about 73 pixels the minimum of 40 takes over.
    const int room = viewport()->width() * 11 / 20;
    setColumnWidth(0, std::max(40, std::min(wanted, room)));
}

void PropertyList::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    // The limit depends on the width of the viewport, so it is worked out again after each resize.
    fitLabelColumn();
}

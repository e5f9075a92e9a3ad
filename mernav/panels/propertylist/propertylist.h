#pragma once

#include "mernav/panels/propertylist/mproperty.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <memory>

class PropertyList;

// One row of the property list: the property it shows, its current value in the
// second column, and the editor the list puts over that column while it is current.
class PropertyItem : public QTreeWidgetItem
{
public:
    // A top-level row (parent null) or a child row of another row.
    PropertyItem(PropertyList *list, PropertyItem *parent, const MProperty &property);
    ~PropertyItem() override;

    PropertyList *list() const { return _list; }
    PropertyItem *parentRow() const { return _parentRow; }
    // Type, key, label, data and help of the row; its value is value().
    const MProperty &property() const { return _property; }
    const QString &key() const { return _property.key(); }

    QVariant value() const { return _value; }
    // Normalises and shows the value (children included); tells nobody.
    virtual void setValue(const QVariant &value);
    // Whether setValue(value) would leave the row as it is.
    virtual bool isShowing(const QVariant &value) const { return _value == value; }
    // The value as valueChanged carries it: a list row gives its choice text.
    virtual QVariant emittedValue() const { return _value; }
    virtual QString valueText() const;
    // A list row takes its choices from it.
    virtual void setPropertyData(const QVariant &data);

    // Editable only when the row and all its parents are.
    bool isEditable() const;
    void setEditable(bool editable);
    void setWhatsThis(const QString &text);

    // The editor over the value column, or nullptr (read-only rows, rows edited
    // through their children).
    virtual QWidget *createEditor(QWidget *parent);
    // Shows value() in an editor made by createEditor, without announcing a change.
    virtual void setEditorValue(QWidget *editor) const;
    // A text editor is not refilled while the user types in it.
    virtual bool editsText() const { return false; }
    // False: the editor keeps its size at the right end and the value text shows.
    virtual bool editorFillsCell() const { return true; }

protected:
    friend class PropertyList;
    // A change signal of the editor.
    virtual void editorChanged(QWidget *editor);
    // Return pressed in the editor or the editor lost the focus.
    virtual void editorFinished(QWidget *editor);
    // A child row was committed with its new value.
    virtual void childChanged(PropertyItem *child);

    // Takes the value and reports it: a child row to its parent, a top-level row
    // through the list's valueChanged. Nothing may touch the row afterwards: the
    // receiver may rebuild the list.
    void commit(const QVariant &value);
    // Hands a change signal of an editor to the row the list shows it for.
    static void notify(PropertyList *list, QWidget *editor);
    void refreshText();

    PropertyList *_list;
    PropertyItem *_parentRow;
    MProperty _property;
    QVariant _value;
};

// Types 0 and 1: a spin box, committed on every change of its value.
class PropertyIntItem : public PropertyItem
{
public:
    PropertyIntItem(PropertyList *list, PropertyItem *parent, const MProperty &property,
                    bool isSigned);
    void setRange(int minimum, int maximum);
    int minimum() const { return _minimum; }
    int maximum() const { return _maximum; }

    void setValue(const QVariant &value) override;
    QWidget *createEditor(QWidget *parent) override;
    void setEditorValue(QWidget *editor) const override;

protected:
    void editorChanged(QWidget *editor) override;

private:
    int _minimum;
    int _maximum;
};

// Type 2: a line edit with a floating-point validator; data (minimum, maximum[,
// decimals]) bounds it. Committed on Return and on every acceptable text.
class PropertyDoubleItem : public PropertyItem
{
public:
    PropertyDoubleItem(PropertyList *list, PropertyItem *parent, const MProperty &property);
    void setValue(const QVariant &value) override;
    QString valueText() const override;
    QWidget *createEditor(QWidget *parent) override;
    void setEditorValue(QWidget *editor) const override;
    bool editsText() const override { return true; }

protected:
    void editorChanged(QWidget *editor) override;
    void editorFinished(QWidget *editor) override;

private:
    bool hasRange() const;
    int decimals() const;
    // False for a text the validator does not accept as a whole value.
    bool parse(const QString &text, double *value) const;
};

// Type 3: a line edit, committed on Return or when it loses the focus.
class PropertyTextItem : public PropertyItem
{
public:
    PropertyTextItem(PropertyList *list, PropertyItem *parent, const MProperty &property);
    void setValue(const QVariant &value) override;
    QWidget *createEditor(QWidget *parent) override;
    void setEditorValue(QWidget *editor) const override;
    bool editsText() const override { return true; }

protected:
    void editorFinished(QWidget *editor) override;
};

// Type 7: the value is the index of a choice among the texts of the data; a combo
// box, committed when a choice is activated, reporting the choice's text.
class PropertyListItem : public PropertyItem
{
public:
    PropertyListItem(PropertyList *list, PropertyItem *parent, const MProperty &property);
    const QStringList &choices() const { return _choices; }
    void setChoices(const QStringList &choices);

    void setValue(const QVariant &value) override;
    QVariant emittedValue() const override;
    QString valueText() const override;
    void setPropertyData(const QVariant &data) override;
    QWidget *createEditor(QWidget *parent) override;
    void setEditorValue(QWidget *editor) const override;

protected:
    void editorChanged(QWidget *editor) override;

private:
    QStringList _choices;
};

// A colour (QColor value) with a swatch; edited with a colour dialog. No type code
// makes it: a caller adds it with PropertyList::addRow.
class PropertyColorItem : public PropertyItem
{
public:
    PropertyColorItem(PropertyList *list, PropertyItem *parent, const MProperty &property);
    void setValue(const QVariant &value) override;
    QString valueText() const override;
    QWidget *createEditor(QWidget *parent) override;
    bool editorFillsCell() const override { return false; }

protected:
    void editorChanged(QWidget *editor) override;
};

// A date and time (QDateTime in Qt::UTC); committed when its editor's editing ends.
// No type code makes it: a caller adds it with PropertyList::addRow.
class PropertyDateTimeItem : public PropertyItem
{
public:
    PropertyDateTimeItem(PropertyList *list, PropertyItem *parent, const MProperty &property);
    void setValue(const QVariant &value) override;
    QString valueText() const override;
    QWidget *createEditor(QWidget *parent) override;
    void setEditorValue(QWidget *editor) const override;

protected:
    void editorChanged(QWidget *editor) override;
};

// A two-column list ("Property", "Value") of the properties of one set.
class PropertyList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit PropertyList(QWidget *parent = nullptr, const QString &name = QString());
    ~PropertyList() override;

    // Replaces all rows by rows for the set (copies are kept); the first row becomes
    // current. A duplicate key throws MInternalException.
    void setProperties(MProperties &set);
    // Values only: rows, open child rows and the current row stay. A set of another
    // size or a key without a row throws MInternalException.
    void updateProperties(MProperties &set);
    // Copies the rows' values into the set, with the checks of updateProperties; a
    // list row gives its choice text.
    void readValues(MProperties &set);

    // Appends a row built by the caller (a colour or date-time row, say); its
    // property is copied into the list's set like those of setProperties.
    PropertyItem *addRow(std::unique_ptr<PropertyItem> row);
    // The row of the given type code for the property, or nullptr for an unknown code.
    PropertyItem *createRow(const MProperty &property);

    // The list's own copies.
    const MProperties &properties() const { return _properties; }
    PropertyItem *row(const QString &key) const;
    // The editor of the current row, or nullptr.
    QWidget *currentEditor() const { return _editor; }
    bool isSorted() const { return _sorted; }

public slots:
    void clear();
    // The current row takes back the value it was built with, reported as an edit.
    void resetProperty();
    // Rows sorted by label from the next setProperties on, or in the set's order.
    void toggleSort();
    void toggleOpen(QTreeWidgetItem *item);

signals:
    void valueChanged(const MProperty &property);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PropertyItem;

    // The label column sized to its labels within the room the values leave.
    void fitLabelColumn();

    void showEditor(QTreeWidgetItem *item);
    void closeEditor();
    void editorSignal(QWidget *editor);
    void rowCommitted(PropertyItem *row);
    void rowValueShown(PropertyItem *row);
    void rowDestroyed(PropertyItem *row);
    PropertyItem *checkedRow(const MProperty &property) const;
    void checkSize(const MProperties &set) const;

    MProperties _properties;
    QPointer<QWidget> _editor;
    PropertyItem *_editorRow = nullptr;
    // Set while an editor's change signal is handled: its text is not refilled then.
    bool _inEditorSignal = false;
    bool _sorted = false;
};

// The property list: the row each type code makes and the text it shows, the checks of
// refreshing and reading, the commit rule of every row kind driven through its real
// editor, the course and coordinate child rows, and the inputs that must not commit.

#include "mernav/model/munits.h"
#include "mernav/panels/propertylist/mpropertycoordinateitem.h"
#include "mernav/panels/propertylist/mpropertycourseitem.h"
#include "mernav/panels/propertylist/propertylist.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/storage/mexception.h"

#include "testutils.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <vector>

namespace {

// Drives a PropertyList through its real editors and checks three things: the text of its rows,
// the values read back from it, and the properties it sends with valueChanged. A test describes
// its rows as Given records, fill() turns them into an MProperties set, and Fixture shows that set
// and records each signal. Making a row current is what opens its editor, so tests first select a
// row, then send key, mouse or focus events to the editor, and last compare the recorded values
// with the row's text.
struct Given
{
    int type;
    QString key;
    QString label;
    QVariant value;
    QVariant data = QVariant();
    bool editable = true;
    QString help = QString();
};

// Hands each property over to the set. A key that is already in the set makes add() throw an
// MInternalException, which errors() relies on.
void fill(MProperties &set, const std::vector<Given> &givens)
{
    for (const Given &given : givens) {
        auto property = std::make_unique<MProperty>(given.type, given.key, given.label, given.value,
                                                    given.data);
        property->setEditable(given.editable);
        property->setWhatsThis(given.help);
        set.add(std::move(property));
    }
}

const QStringList sides{"Neutral", "Red", "Black"};

// A list with one set shown and every valueChanged recorded.
struct Fixture
{
    // The connection is made before the set is shown, so a signal sent while the rows are being
    // built would be recorded too. setProperties() makes the first row current, which is why tests
    // with a single row get its editor without calling select().
    explicit Fixture(const std::vector<Given> &givens)
    {
        // Stores a copy, because a receiver may rebuild the list while the signal is handled and
        // the tests look at the property long after that.
        QObject::connect(&list, &PropertyList::valueChanged,
                         [this](const MProperty &property) { emitted.push_back(property); });
        fill(set, givens);
        list.setProperties(set);
        list.resize(400, 300);
    }
    // Makes a row, or one of its child rows, current and returns it. Child rows are searched by
    // key under their parent, which is expanded first. With an unknown child key the parent
    // becomes current, and with an unknown row key the result is null.
    PropertyItem *select(const QString &key, const QString &child = QString())
    {
        PropertyItem *row = list.row(key);
        if (row && !child.isEmpty()) {
            row->setExpanded(true);
            for (int i = 0; i < row->childCount(); ++i) {
                auto *candidate = static_cast<PropertyItem *>(row->child(i));
                if (candidate->key() == child)
                    row = candidate;
            }
        }
        list.setCurrentItem(row);
        return row;
    }
    // Null both when no editor is open and when the open one is of another class, so callers check
    // the pointer before using it.
    template <class Editor> Editor *editor() const
    {
        return qobject_cast<Editor *>(list.currentEditor());
    }
    QVariantList values() const
    {
        QVariantList out;
        for (const MProperty &property : emitted)
            out.append(property.value());
        return out;
    }

    PropertyList list{nullptr, "proplistview"};
    MProperties set;
    std::vector<MProperty> emitted;
};

// The factor is 1/180, so radians(90) is PI_APPROX / 2. Equal arguments give the very same double,
// which courseChildren() needs when it compares a start value with an expected one by ==.
double radians(double degrees)
{
    return degrees * PI_APPROX * 0.005555555555555556;
}

// Sends the event straight to the editor and returns when it has been handled, so the result does
// not depend on whether a window is shown or active.
void loseFocus(QWidget *editor)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(editor, &out);
}

// Runs the call and gives the text of the MInternalException it throws. The marker text makes a
// missing exception fail the comparison with a readable message; exceptions of other types pass
// through.
QString message(const std::function<void()> &call)
{
    try {
        call();
    } catch (const MInternalException &error) {
        return error.text();
    }
    return QStringLiteral("(nothing thrown)");
}

} // namespace

// Each test builds its own list, so nothing carries over between tests or data rows. The numbers
// used as type codes are 0 int, 2 double, 3 text, 4 course, 5 longitude, 6 latitude and 7 list;
// 100 and 101 are used for rows that are built by hand.
class TestPropertyList : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void errors_data();
    void errors();
    void updateKeepsOpenRowsAndTheCurrentRow();
    void readValuesGivesChoiceTexts();
    void readOnlyRowsShowNoEditor_data();
    void readOnlyRowsShowNoEditor();
    void doubleRowCommits_data();
    void doubleRowCommits();
    void textRowCommitsOnReturnOrFocusLoss_data();
    void textRowCommitsOnReturnOrFocusLoss();
    void refusedEditShowsTheOldValueAgain_data();
    void refusedEditShowsTheOldValueAgain();
    void receiverMayRebuildTheList_data();
    void receiverMayRebuildTheList();
    void intRowCommitsWhenTheValueIsTaken();
    void listRowEmitsTheChoiceText();
    void courseChildren_data();
    void courseChildren();
    void coordinateChildren_data();
    void coordinateChildren();
    void resetGivesBackTheBuiltValue();
    void headerClickSortsTheNextSet();
    void doubleClickOpensAndCloses();
    void colourRow();
    void dateTimeRow();
};

void TestPropertyList::rows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("children");

    QTest::newRow("int") << 0 << QVariant(-7) << QVariant() << true << "-7" << 0;
    // Without data there is no limit on the decimals, so all digits are shown.
    QTest::newRow("double") << 2 << QVariant(1.0018127) << QVariant() << true << "1.0018127" << 0;
    // The data is minimum, maximum and number of decimals. 11.99999 rounds to 12.000 at three
    // decimals, and the trailing zeros are dropped.
    QTest::newRow("double, 3 decimals")
        << 2 << QVariant(11.99999) << QVariant(QVariantList{-20.0, 20.0, 3}) << true << "12" << 0;
    QTest::newRow("text") << 3 << QVariant("Mikasa") << QVariant() << true << "Mikasa" << 0;
    // -0.5 rad is -28.6479 degrees; a full turn added gives 331.3521, that is 331 degrees, 21
    // minutes and 7.6 seconds, shown as 8.
    QTest::newRow("course below 0")
        << 4 << QVariant(-0.5) << QVariant() << true << QString::fromUtf8("331°21'8\" NW") << 3;
    QTest::newRow("course east") << 4 << QVariant(PI_APPROX * 0.5) << QVariant() << true
                                 << QString::fromUtf8("90°0'0\" E") << 3;
    QTest::newRow("course north") << 4 << QVariant(0.0) << QVariant() << true
                                  << QString::fromUtf8("0°0'0\" N") << 3;
    QTest::newRow("course south") << 4 << QVariant(PI_APPROX) << QVariant() << true
                                  << QString::fromUtf8("180°0'0\" S") << 3;
    // 1e-6 rad is about 0.2 seconds of arc. It vanishes in the rounded figures, but the compass
    // letters come from the unrounded course, so they already read SW.
    QTest::newRow("course just past south") << 4 << QVariant(PI_APPROX + 1e-6) << QVariant() << true
                                            << QString::fromUtf8("180°0'0\" SW") << 3;
    QTest::newRow("course west") << 4 << QVariant(PI_APPROX * 1.5) << QVariant() << true
                                 << QString::fromUtf8("270°0'0\" W") << 3;
    // Courses are brought into one turn before they are shown: 400 - 360 = 40.
    QTest::newRow("course of 400 degrees") << 4 << QVariant(radians(400)) << QVariant() << true
                                           << QString::fromUtf8("40°0'0\" NE") << 3;
    QTest::newRow("longitude") << 5 << QVariant(12.5) << QVariant() << true
                               << QString::fromUtf8("12°30'0\"E") << 4;
    // The hemisphere letter carries the sign and the figures show the magnitude. The four children
    // are the hemisphere, degrees, minutes and seconds; a course has no hemisphere and so has
    // three.
    QTest::newRow("latitude") << 6 << QVariant(-33.25) << QVariant() << true
                              << QString::fromUtf8("33°15'0\"S") << 4;
    QTest::newRow("list") << 7 << QVariant(1) << QVariant(sides) << true << "Red" << 0;
    // A code without a row kind is no error: the property is skipped in the view and row() finds
    // nothing for its key.
    QTest::newRow("code 8") << 8 << QVariant(1) << QVariant() << false << "" << 0;
    QTest::newRow("code -1") << -1 << QVariant(1) << QVariant() << false << "" << 0;
}

void TestPropertyList::rows()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QVariant, data);
    QFETCH(bool, hasRow);
    QFETCH(QString, text);
    QFETCH(int, children);

    // The extra first row takes the current position, so the row under test is looked at while it
    // is not being edited.
    Fixture f({{3, "FIRST", "First", "x"}, {type, "K", "Label", value, data, true, "<b>help</b>"}});
    QCOMPARE(f.list.columnCount(), 2);
    QCOMPARE(f.list.headerItem()->text(0), QString("Property"));
    QCOMPARE(f.list.headerItem()->text(1), QString("Value"));
    QCOMPARE(f.list.currentItem(), f.list.topLevelItem(0));
    // Counts properties, not rows: the set keeps both even when the second one's code makes no
    // row.
    QCOMPARE(f.list.properties().size(), std::size_t(2));

    PropertyItem *row = f.list.row("K");
    QCOMPARE(row != nullptr, hasRow);
    QCOMPARE(f.list.topLevelItemCount(), hasRow ? 2 : 1);
    if (!row)
        return;
    QCOMPARE(row->text(0), QString("Label"));
    QCOMPARE(row->text(1), text);
    QCOMPARE(row->childCount(), children);
    QCOMPARE(row->data(1, Qt::WhatsThisRole).toString(), QString("<b>help</b>"));
    // The row stores the course already brought into the range from 0 to a full turn, not the
    // negative number it was given.
    if (type == 4 && value.toDouble() == -0.5)
        QCOMPARE(row->value().toDouble(), 2 * PI_APPROX - 0.5);
}

void TestPropertyList::errors_data()
{
    QTest::addColumn<int>("operation"); // 0 update, 1 read, 2 add to a set, 3 set a list
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");

    const QStringList one{"A"};
    // The set passed in must have as many properties as the list holds. The property without a row
    // counts too, hence 3 available.
    QTest::newRow("update, fewer") << 0 << one << "Requested '1' properties but only '3' available";
    // C and D are unknown as well, yet the message is about the number: the count is checked
    // before any key is looked up.
    QTest::newRow("read, more") << 1 << QStringList{"A", "B", "C", "D"}
                                << "Requested '4' properties but only '3' available";
    // The messages are compared letter for letter, so the spelling here has to follow the text the
    // list throws.
    QTest::newRow("update, unknown key")
        << 0 << QStringList{"A", "B", "Z"} << "Property 'Z' reguested but not found";
    QTest::newRow("read, unknown key")
        << 1 << QStringList{"Z", "A", "B"} << "Property 'Z' reguested but not found";
    // The list keeps a copy of a property of an unknown code but has no row for it.
    QTest::newRow("update, key without a row")
        << 0 << QStringList{"A", "B", "NOROW"} << "Property 'NOROW' reguested but not found";
    // Keys are case sensitive: "A" and "a" live side by side, and only the third key is a
    // duplicate.
    QTest::newRow("duplicate key")
        << 2 << QStringList{"A", "a", "A"} << "Property with key 'A' already exists";
    QTest::newRow("duplicate key added to a list")
        << 3 << QStringList{"B", "B"} << "Property with key 'B' already exists";
}

void TestPropertyList::errors()
{
    QFETCH(int, operation);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);

    Fixture f({{3, "A", "A", "a"}, {0, "B", "B", 1}, {99, "NOROW", "No row", 0}});
    std::vector<Given> givens;
    // The types need not match the list's own: these cases fail on the count or on a key, before a
    // value matters.
    for (const QString &key : keys)
        givens.push_back({3, key, key, "v"});
    const QString got = message([&] {
        if (operation == 3) {
            // Built by hand: MProperties itself refuses the duplicate already.
            MProperties set;
            fill(set, {givens.front()});
            f.list.setProperties(set);
            // Emptied so that the second fill() does not throw by itself. The list works on its
            // own copy and still holds the first property, so the new row clashes there.
            set.clear();
            fill(set, {givens.front()});
            // createRow() returns a bare pointer; it is wrapped at once because addRow() takes the
            // row over as a unique_ptr.
            f.list.addRow(std::unique_ptr<PropertyItem>(f.list.createRow(*set.at(0))));
            return;
        }
        MProperties set;
        fill(set, givens);
        if (operation == 0)
            f.list.updateProperties(set);
        else
            f.list.readValues(set);
    });
    QCOMPARE(got, text);
}

void TestPropertyList::updateKeepsOpenRowsAndTheCurrentRow()
{
    Fixture f({{3, "N", "Name", "Mikasa"},
               {4, "C", "Course", radians(10)},
               {5, "X", "Longitude", 12.5},
               {7, "SIDE", "Side", 1, sides}});
    PropertyItem *minutes = f.select("C", "Minutes");
    QVERIFY(minutes && minutes->parentRow());
    QVERIFY(f.editor<QSpinBox>());
    // Kept to prove below that a refresh reuses the open editor. A new one would lose the cursor
    // and whatever was being typed.
    const QWidget *editor = f.list.currentEditor();
    f.list.row("X")->setExpanded(true);

    MProperties set;
    fill(set, {{3, "N", "Name", "Asahi"},
               {4, "C", "Course", radians(20.5)},
               {5, "X", "Longitude", -1.0},
               {7, "SIDE", "Side", 2, QStringList{"Neutral", "Japan", "Russia"}}});
    f.list.updateProperties(set);

    QCOMPARE(f.list.currentItem(), minutes);
    QCOMPARE(f.list.currentEditor(), editor);
    QVERIFY(f.list.row("C")->isExpanded());
    QVERIFY(f.list.row("X")->isExpanded());
    // 20.5 degrees has 30 minutes, so the refresh of the parent row reached both the child's text
    // and its open editor.
    QCOMPARE(f.editor<QSpinBox>()->value(), 30);
    QCOMPARE(minutes->text(1), QString("30"));
    QCOMPARE(f.list.row("N")->text(1), QString("Asahi"));
    QCOMPARE(f.list.row("X")->text(1), QString::fromUtf8("1°0'0\"W"));
    // The choices are replaced together with the index: 2 was "Black" in the old list and is
    // "Russia" in the new one.
    QCOMPARE(f.list.row("SIDE")->text(1), QString("Russia"));

    // The same course a turn further on is the same value: a number being typed in a
    // child's editor stays.
    auto *box = f.editor<QSpinBox>();
    // The typed 45 is left uncommitted on purpose; a spin box row sends nothing before Return.
    box->selectAll();
    QTest::keyClicks(box, "45");
    set.find("C")->setValue(radians(20.5) + 2 * PI_APPROX);
    f.list.updateProperties(set);
    QCOMPARE(box->text(), QString("45"));
    // A refresh from outside must not come back as an edit, or a receiver that answers edits with
    // a refresh would be called again by its own answer.
    QVERIFY(f.emitted.empty());
}

void TestPropertyList::readValuesGivesChoiceTexts()
{
    Fixture f({{7, "SIDE", "Side", 2, sides}, {4, "C", "Course", -0.5}, {3, "N", "Name", "x"}});
    MProperties set;
    // Same keys in another order and with empty values: readValues() matches by key and fills in
    // the caller's set.
    fill(set, {{3, "N", "", QVariant()}, {7, "SIDE", "", QVariant()}, {4, "C", "", QVariant()}});
    f.list.readValues(set);
    // A list row holds the index 2 but hands out the text of that choice, the same form
    // valueChanged uses.
    QCOMPARE(set.find("SIDE")->value(), QVariant("Black"));
    QCOMPARE(set.find("C")->value().toDouble(), 2 * PI_APPROX - 0.5);
    QCOMPARE(set.find("N")->value(), QVariant("x"));
}

void TestPropertyList::readOnlyRowsShowNoEditor_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("data");
    QTest::newRow("int") << 0 << QVariant(3) << QVariant();
    QTest::newRow("double") << 2 << QVariant(3.5) << QVariant();
    QTest::newRow("text") << 3 << QVariant("t") << QVariant();
    QTest::newRow("course") << 4 << QVariant(1.0) << QVariant();
    QTest::newRow("longitude") << 5 << QVariant(1.0) << QVariant();
    QTest::newRow("latitude") << 6 << QVariant(1.0) << QVariant();
    QTest::newRow("list") << 7 << QVariant(0) << QVariant(sides);
}

void TestPropertyList::readOnlyRowsShowNoEditor()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QVariant, data);

    for (const bool editable : {false, true}) {
        // The first row is read-only so that the list starts without an open editor, and whatever
        // opens comes from the row under test.
        Fixture f({{3, "FIRST", "First", "x", QVariant(), false},
                   {type, "K", "K", value, data, editable}});
        PropertyItem *row = f.select("K");
        QCOMPARE(f.list.itemWidget(row, 1) != nullptr, editable);
        // A course or coordinate is edited through its child rows. Its own row has an item widget
        // when editable, but no current editor.
        const bool ownEditor = type != 4 && type != 5 && type != 6;
        QCOMPARE(f.list.currentEditor() != nullptr, editable && ownEditor);
        // Children follow their parent: they open an editor exactly when the parent is editable.
        for (int i = 0; i < row->childCount(); ++i) {
            f.list.setCurrentItem(row->child(i));
            QCOMPARE(f.list.currentEditor() != nullptr, editable);
        }
    }
}

void TestPropertyList::doubleRowCommits_data()
{
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("pressReturn");
    QTest::addColumn<QVariantList>("emitted");
    QTest::addColumn<QString>("shown"); // the editor's text at the end

    const QVariant speed = QVariantList{-20.0, 20.0, 3};
    // A double row commits while typing, whenever the text is a valid number with a new value. "1"
    // gives 1 and "12" gives 12, "12." is still 12 and sends nothing, and "12.5" gives 12.5.
    QTest::newRow("every acceptable text")
        << QVariant() << "12.5" << false << QVariantList{1.0, 12.0, 12.5} << "12.5";
    // The fifth key would make a fourth decimal; the editor refuses it and the text stays at
    // 1.234.
    QTest::newRow("decimals bound the typing")
        << speed << "1.2345" << false << QVariantList{1.0, 1.2, 1.23, 1.234} << "1.234";
    // The number of decimals falls back to 4 when the data holds only the range.
    QTest::newRow("four decimals without a third element")
        << QVariant(QVariantList{0.0, 10.0}) << "1.23456" << false
        << QVariantList{1.0, 1.2, 1.23, 1.234, 1.2345} << "1.2345";
    // "3" is in range and is committed on the way. "30" is above 20 and is not, so Return puts
    // back the last committed value, 3, not the original 5.
    QTest::newRow("out of range, then Return") << speed << "30" << true << QVariantList{3.0} << "3";
    // "-" is no number yet, "-2" is committed, and "-25" is below -20, so Return goes back to -2.
    QTest::newRow("below the range") << speed << "-25" << true << QVariantList{-2.0} << "-2";
    QTest::newRow("no number, then Return") << QVariant() << "-" << true << QVariantList{} << "5";
    QTest::newRow("letters are refused") << QVariant() << "abc" << true << QVariantList{} << "5";
    QTest::newRow("same value") << QVariant() << "5" << true << QVariantList{} << "5";
}

void TestPropertyList::doubleRowCommits()
{
    QFETCH(QVariant, data);
    QFETCH(QString, keys);
    QFETCH(bool, pressReturn);
    QFETCH(QVariantList, emitted);
    QFETCH(QString, shown);

    Fixture f({{2, "V", "Speed", 5.0, data}});
    auto *edit = f.editor<QLineEdit>();
    QVERIFY(edit);
    QCOMPARE(edit->text(), QString("5"));
    // Typing then replaces the old text; otherwise the keys would be added to the "5".
    edit->selectAll();
    QTest::keyClicks(edit, keys);
    if (pressReturn)
        QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(f.values(), emitted);
    QCOMPARE(edit->text(), shown);
    // The row's text follows the committed value. When nothing was sent it still shows the
    // starting 5.
    QCOMPARE(f.list.row("V")->text(1), emitted.isEmpty() ? QString("5") : shown);
    // What is sent identifies the property and carries its new value, but not the range data or
    // the editable flag. A receiver that needs those must take them from its own set.
    for (const MProperty &property : f.emitted) {
        QCOMPARE(property.type(), 2);
        QCOMPARE(property.key(), QString("V"));
        QCOMPARE(property.label(), QString("Speed"));
        QVERIFY(!property.data().isValid());
        QVERIFY(!property.isEditable());
    }
}

void TestPropertyList::textRowCommitsOnReturnOrFocusLoss_data()
{
    QTest::addColumn<int>("finish"); // 0 nothing, 1 Return, 2 focus lost
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariantList>("emitted");
    QTest::newRow("typing alone") << 0 << "Fuji" << QVariantList{};
    QTest::newRow("Return") << 1 << "Fuji" << QVariantList{"Fuji"};
    QTest::newRow("focus lost") << 2 << "Fuji" << QVariantList{"Fuji"};
    // Typing the same text again is no change, so Return sends nothing.
    QTest::newRow("unchanged text") << 1 << "Old" << QVariantList{};
    // An empty text is a valid value and is sent like any other.
    QTest::newRow("emptied") << 2 << "" << QVariantList{""};
}

void TestPropertyList::textRowCommitsOnReturnOrFocusLoss()
{
    QFETCH(int, finish);
    QFETCH(QString, keys);
    QFETCH(QVariantList, emitted);

    Fixture f({{3, "N", "Name", "Old"}});
    auto *edit = f.editor<QLineEdit>();
    QVERIFY(edit);
    edit->selectAll();
    // keyClicks() with an empty string sends no key at all, so the selected text is removed with
    // Delete.
    if (keys.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, keys);
    if (finish == 1)
        QTest::keyClick(edit, Qt::Key_Return);
    else if (finish == 2)
        loseFocus(edit);
    QCOMPARE(f.values(), emitted);
}

void TestPropertyList::refusedEditShowsTheOldValueAgain_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariantList>("whileTyping");
    QTest::addColumn<QString>("shown");
    // A double is sent at each step of typing, a text only when finished. That is why the text row
    // has nothing to list here.
    QTest::newRow("double") << 2 << QVariant(5.0) << "12" << QVariantList{1.0, 12.0} << "5";
    QTest::newRow("text") << 3 << QVariant("Old") << "Taken" << QVariantList{} << "Old";
}

void TestPropertyList::refusedEditShowsTheOldValueAgain()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, keys);
    QFETCH(QVariantList, whileTyping);
    QFETCH(QString, shown);

    // A receiver that refuses every edit and refreshes the list at once, as a property
    // state does that sends no event.
    Fixture f({{type, "K", "K", value}});
    // Connected after the fixture's own recorder, and Qt calls receivers in the order of
    // connection, so the edit is recorded before it is refused. f.set still holds the starting
    // value.
    QObject::connect(&f.list, &PropertyList::valueChanged, &f.list,
                     [&f] { f.list.updateProperties(f.set); });
    auto *edit = f.editor<QLineEdit>();
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, keys);
    QCOMPARE(f.values(), whileTyping);
    QCOMPARE(edit->text(), keys); // the typing is not broken up
    // The row behind the editor has already gone back to the old value while the editor still
    // shows the typed text.
    QCOMPARE(f.list.row("K")->text(1), shown);
    // Return ends the typing, and only now does the editor take up the refused row's value.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(f.list.row("K")->text(1), shown);
    // The last thing sent is the typed value. Putting back the old one must not be sent as another
    // edit.
    QCOMPARE(f.emitted.back().value().toString(), keys);
}

void TestPropertyList::receiverMayRebuildTheList_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("child");
    QTest::newRow("course child") << "C"
                                  << "Degrees";
    QTest::newRow("hemisphere") << "X"
                                << "Hemisphere";
    QTest::newRow("list row") << "SIDE"
                              << "";
    QTest::newRow("text row") << "N"
                              << "";
}

void TestPropertyList::receiverMayRebuildTheList()
{
    QFETCH(QString, key);
    QFETCH(QString, child);

    // A state that shows its object again on every edit deletes the row, and the
    // editor, whose signal is being handled.
    Fixture f({{3, "N", "Name", "Old"},
               {4, "C", "Course", 1.0},
               {5, "X", "Longitude", 1.0},
               {7, "SIDE", "Side", 0, sides}});
    // The rebuild runs inside the emit, so after sending the signal a row must not touch itself,
    // its parent or its editor.
    QObject::connect(&f.list, &PropertyList::valueChanged, &f.list,
                     [&f] { f.list.setProperties(f.set); });
    f.select(key, child);
    QWidget *editor = f.list.currentEditor();
    QVERIFY(editor);
    // Each kind of editor is driven by the smallest input that commits once: a number and Return,
    // one step in the box, or a changed text and Return.
    if (auto *box = qobject_cast<QSpinBox *>(editor)) {
        box->selectAll();
        QTest::keyClicks(box, "7");
        QTest::keyClick(box, Qt::Key_Return);
    } else if (qobject_cast<QComboBox *>(editor)) {
        QTest::keyClick(editor, Qt::Key_Down);
    } else {
        QTest::keyClicks(editor, "x");
        QTest::keyClick(editor, Qt::Key_Return);
        // The test holds on to the editor across the rebuild, so it counts on the list not
        // destroying that widget on the spot.
        loseFocus(editor); // the old editor, on its way out, must not commit again
    }
    // Exactly one, although Return, the rebuild and the lost focus could each trigger a commit of
    // the same text.
    QCOMPARE(f.emitted.size(), std::size_t(1));
    QCOMPARE(f.emitted.front().key(), key);
    QCOMPARE(f.list.topLevelItemCount(), 4);
    // After a rebuild the first row is current again, whichever row was being edited.
    QCOMPARE(f.list.currentItem(), f.list.topLevelItem(0));
}

void TestPropertyList::intRowCommitsWhenTheValueIsTaken()
{
    Fixture f({{0, "SIZE", "Vessel size", 5}});
    auto *box = f.editor<QSpinBox>();
    QVERIFY(box);
    QCOMPARE(box->value(), 5);
    box->selectAll();
    QTest::keyClicks(box, "-42");
    // Unlike a double row, an int row sends nothing while typing, so the passing value -4 never
    // reaches a receiver.
    QVERIFY(f.emitted.empty());
    QTest::keyClick(box, Qt::Key_Return);
    // A step with the arrow key counts as taken at once, without Return: -42 + 1 = -41.
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(f.values(), (QVariantList{-42, -41}));
    QCOMPARE(f.emitted.back().type(), 0);
    QCOMPARE(f.list.row("SIZE")->text(1), QString("-41"));
}

void TestPropertyList::listRowEmitsTheChoiceText()
{
    Fixture f({{7, "SIDE", "Side", 0, sides}});
    auto *box = f.editor<QComboBox>();
    QVERIFY(box);
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->currentText(), QString("Neutral"));
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    // Each step in the box is its own commit and is sent as the choice text, while the row itself
    // keeps the index, as the next check shows.
    QCOMPARE(f.values(), (QVariantList{"Red", "Black"}));
    QCOMPARE(f.list.row("SIDE")->value(), QVariant(2));
    QCOMPARE(f.list.row("SIDE")->text(1), QString("Black"));
}

void TestPropertyList::courseChildren_data()
{
    QTest::addColumn<double>("course");
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("keys"); // typed over the child's value, then Return
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("text");

    // Only the edited part is replaced: 10 degrees 30 minutes becomes 120 degrees 30 minutes.
    QTest::newRow("degrees") << radians(10.5) << "Degrees"
                             << "120" << radians(120.5) << QString::fromUtf8("120°30'0\" SE");
    QTest::newRow("minutes") << radians(10) << "Minutes"
                             << "15" << radians(10.25) << QString::fromUtf8("10°15'0\" NE");
    // 36 / 3600 = 0.01 degrees. The course is now a little past north, so the letters change from
    // N to NE.
    QTest::newRow("seconds") << 0.0 << "Seconds"
                             << "36" << radians(0.01) << QString::fromUtf8("0°0'36\" NE");
    // Refused as a whole, not cut to the digits that fit: 400 is not 40.
    QTest::newRow("degrees beyond the range are refused")
        << radians(10) << "Degrees"
        << "400" << radians(10) << QString::fromUtf8("10°0'0\" NE");
    QTest::newRow("letters are refused") << radians(10) << "Minutes"
                                         << "ab" << radians(10) << QString::fromUtf8("10°0'0\" NE");
    // Just short of a full turn shows as 360 degrees; a minute more wraps past north.
    QTest::newRow("wraps past 360")
        << 2 * PI_APPROX - 1e-11 << "Minutes"
        << "5" << radians(360 + 5 / 60.0) - 2 * PI_APPROX << QString::fromUtf8("0°5'0\" NE");
}

void TestPropertyList::courseChildren()
{
    QFETCH(double, course);
    QFETCH(QString, child);
    QFETCH(QString, keys);
    QFETCH(double, expected);
    QFETCH(QString, text);

    Fixture f({{4, "C", "Course", course}});
    f.select("C", child);
    auto *box = f.editor<QSpinBox>();
    QVERIFY(box);
    const int before = box->value();
    box->selectAll();
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Return);

    QCOMPARE(f.list.row("C")->text(1), text);
    // An expected value equal to the start marks a refused edit: nothing is sent, and the box
    // shows its old number again in both value and text.
    if (expected == course) {
        QVERIFY(f.emitted.empty());
        QCOMPARE(box->value(), before);
        QCOMPARE(box->text(), QString::number(before));
        return;
    }
    // The edit was made in a child row, but one signal goes out, under the parent's key and type
    // and with the whole course as its value.
    QCOMPARE(f.emitted.size(), std::size_t(1));
    const MProperty &got = f.emitted.front();
    QCOMPARE(got.type(), 4);
    QCOMPARE(got.key(), QString("C"));
    QCOMPARE(got.label(), QString("Course"));
    QFUZZY(got.value().toDouble(), expected, 1e-12);
}

void TestPropertyList::coordinateChildren_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("keys"); // a spin box: typed then Return; the hemisphere: Down/Up
    QTest::addColumn<double>("expected");

    // Choosing the other hemisphere turns the sign and keeps the figures.
    QTest::newRow("W chosen for 12.5") << 5 << 12.5 << "Hemisphere"
                                       << "Down" << -12.5;
    QTest::newRow("N chosen for -33.25") << 6 << -33.25 << "Hemisphere"
                                         << "Up" << 33.25;
    // Zero with its sign turned still equals zero, so this counts as no change.
    QTest::newRow("S chosen at the equator") << 6 << 0.0 << "Hemisphere"
                                             << "Down" << 0.0;
    // The number typed is a magnitude. The 30 minutes and the western sign stay, which gives -(100
    // + 30/60) = -100.5.
    QTest::newRow("degrees of a western longitude") << 5 << -12.5 << "Degrees"
                                                    << "100" << -100.5;
    // The degrees stop one short of the limit, at 179 and at 89 for a latitude, because the
    // minutes and seconds come on top.
    QTest::newRow("longitude degrees beyond 179 are refused") << 5 << 12.5 << "Degrees"
                                                              << "200" << 12.5;
    QTest::newRow("latitude degrees beyond 89 are refused") << 6 << 1.0 << "Degrees"
                                                            << "95" << 1.0;
    // The highest degree is still accepted, and the 30 minutes of 12.5 are kept: 179 + 0.5.
    QTest::newRow("179 degrees") << 5 << 12.5 << "Degrees"
                                 << "179" << 179.5;
    QTest::newRow("minutes") << 6 << 45.0 << "Minutes"
                             << "30" << 45.5;
    // A value of 0 has no sign to go by and is taken as the first hemisphere, so 36 seconds give
    // +0.01.
    QTest::newRow("seconds of zero count as east") << 5 << 0.0 << "Seconds"
                                                   << "36" << 0.01;
}

void TestPropertyList::coordinateChildren()
{
    QFETCH(int, type);
    QFETCH(double, value);
    QFETCH(QString, child);
    QFETCH(QString, keys);
    QFETCH(double, expected);

    Fixture f({{type, "X", "Longitude", value}});
    f.select("X", child);
    if (child == "Hemisphere") {
        auto *box = f.editor<QComboBox>();
        QVERIFY(box);
        QCOMPARE(box->count(), 2);
        // The positive hemisphere comes first, so Down picks W or S and Up goes back to E or N.
        QCOMPARE(box->itemText(0), QString(type == 5 ? "E" : "N"));
        QTest::keyClick(box, keys == "Down" ? Qt::Key_Down : Qt::Key_Up);
    } else {
        auto *box = f.editor<QSpinBox>();
        QVERIFY(box);
        box->selectAll();
        QTest::keyClicks(box, keys);
        QTest::keyClick(box, Qt::Key_Return);
    }
    if (expected == value) {
        // Nothing is sent and the editor shows the value as it was. (The sign of 0
        // cannot turn: the first hemisphere comes back.)
        QVERIFY(f.emitted.empty());
        if (auto *box = f.editor<QComboBox>())
            QCOMPARE(box->currentIndex(), 0);
        else
            QCOMPARE(f.editor<QSpinBox>()->value(), int(std::fabs(value)));
        QCOMPARE(f.list.row("X")->value().toDouble(), value);
        return;
    }
    QCOMPARE(f.emitted.size(), std::size_t(1));
    QCOMPARE(f.emitted.front().type(), type);
    QCOMPARE(f.emitted.front().key(), QString("X"));
    QFUZZY(f.emitted.front().value().toDouble(), expected, 1e-12);
    QCOMPARE(f.list.row("X")->value().toDouble(), f.emitted.front().value().toDouble());
}

void TestPropertyList::resetGivesBackTheBuiltValue()
{
    Fixture f({{2, "V", "Speed", 5.0}, {7, "SIDE", "Side", 1, sides}});
    auto *edit = f.editor<QLineEdit>();
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "9");
    // The reset button sits beside the editor inside the row's item widget, so it is looked up
    // there by name and not through currentEditor().
    auto *reset = f.list.itemWidget(f.list.row("V"), 1)->findChild<QToolButton *>("_reset");
    QVERIFY(reset);
    QCOMPARE(reset->toolTip(), QString("Reset the property to its default value"));
    QCOMPARE(reset->whatsThis(),
             QString("Click this button to reset the property to its default value"));
    QVERIFY(!reset->icon().isNull());
    QTest::mouseClick(reset, Qt::LeftButton);
    // The 9 was committed as it was typed. The reset then goes out as an ordinary edit with the
    // value the row was built with.
    QCOMPARE(f.values(), (QVariantList{9.0, 5.0}));
    QCOMPARE(edit->text(), QString("5"));
    QCOMPARE(f.list.row("V")->text(1), QString("5"));

    // A list row reports its choice text, as an edit of it does.
    f.emitted.clear();
    // The editor belongs to the current row only, so the list row has to be selected before its
    // combo box can take a key.
    f.select("SIDE");
    QTest::keyClick(f.editor<QComboBox>(), Qt::Key_Down);
    f.list.itemWidget(f.list.row("SIDE"), 1)->findChild<QToolButton *>("_reset")->click();
    // Down moves from "Red" to "Black", and the reset returns to the index 1 the row was built
    // with.
    QCOMPARE(f.values(), (QVariantList{"Black", "Red"}));
}

void TestPropertyList::headerClickSortsTheNextSet()
{
    Fixture f({{3, "B", "Beta", "b"}, {3, "C", "Gamma", "c"}, {3, "A", "Alpha", "a"}});
    auto labels = [&f] {
        QStringList out;
        for (int i = 0; i < f.list.topLevelItemCount(); ++i)
            out.append(f.list.topLevelItem(i)->text(0));
        return out;
    };
    const QStringList setOrder{"Beta", "Gamma", "Alpha"};
    QHeaderView *header = f.list.header();
    // The list is shown so that the header is laid out before a section's position is used for the
    // click.
    f.list.show();
    const QPoint section(header->sectionPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section);
    // The click only notes the wish to sort; the rows on screen keep their places.
    QCOMPARE(labels(), setOrder); // not before the next set
    f.list.setProperties(f.set);
    QCOMPARE(labels(), (QStringList{"Alpha", "Beta", "Gamma"}));
    // The current row is the first one in the sorted order, not the first one in the set.
    QCOMPARE(f.list.currentItem()->text(0), QString("Alpha"));
    // A second click switches sorting off again, so the next set appears in its own order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section);
    f.list.setProperties(f.set);
    QCOMPARE(labels(), setOrder);
}

void TestPropertyList::doubleClickOpensAndCloses()
{
    // Both rows are read-only: opening a row to look at its parts does not depend on being allowed
    // to edit it.
    Fixture f(
        {{3, "N", "Name", "x", QVariant(), false}, {4, "C", "Course", 1.0, QVariant(), false}});
    f.list.show();
    PropertyItem *course = f.list.row("C");
    const QPoint at = f.list.visualItemRect(course).center() - QPoint(f.list.columnWidth(0) / 4, 0);
    // What a double click delivers: a click, then the double-click event.
    auto doubleClick = [&f, &at] {
        QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f.list.viewport(), Qt::LeftButton, {}, at);
    };
    // The pair of events has to toggle the row exactly once. If the click and the double click
    // both did it, the row would end up as it began.
    doubleClick();
    QVERIFY(course->isExpanded());
    doubleClick();
    QVERIFY(!course->isExpanded());
}

void TestPropertyList::colourRow()
{
    Fixture f({{3, "N", "Name", "x", QVariant(), false}});
    MProperty colour(100, "COLOR", "Colour", QColor(Qt::red));
    // Needed for the button below: a read-only row opens no editor.
    colour.setEditable(true);
    // The row object is made here and handed to addRow(), since the test picks the row class
    // itself and does not go through createRow().
    PropertyItem *row =
        f.list.addRow(std::make_unique<PropertyColorItem>(&f.list, nullptr, colour));
    QCOMPARE(row->text(1), QString("#ff0000"));
    QVERIFY(!row->icon(1).isNull());

    // The hook holds this by reference, so changing it between the two clicks changes how the
    // dialog is answered.
    int answer = QDialog::Rejected;
    // Answers the dialog request from code. Blue is set on both clicks and only the result
    // differs, which shows that the row looks at the result and not just at the dialog's colour. A
    // request for another kind of dialog is rejected.
    MDialogs::setHook([&answer](const MDialogs::Request &request) {
        auto *dialog = qobject_cast<QColorDialog *>(request.dialog);
        if (dialog)
            dialog->setCurrentColor(Qt::blue);
        MDialogs::Answer reply;
        reply.result = dialog ? answer : QDialog::Rejected;
        return reply;
    });
    f.list.setCurrentItem(row);
    auto *button = f.editor<QToolButton>();
    QVERIFY(button);
    button->click();
    // The dialog was left with blue chosen but rejected, so nothing is sent.
    QVERIFY(f.emitted.empty());
    answer = QDialog::Accepted;
    button->click();
    // The hook refers to a local variable of this test, so it is taken out before that variable
    // goes away.
    MDialogs::setHook({});
    QCOMPARE(f.values(), (QVariantList{QColor(Qt::blue)}));
    QCOMPARE(row->text(1), QString("#0000ff"));

    // Copied into the list's set: refreshed and read like any other row.
    MProperties set;
    // Both keys are given because an update must match the list's count, and the row added by hand
    // is part of it.
    fill(set, {{3, "N", "Name", "x"}, {100, "COLOR", "Colour", QColor(Qt::green)}});
    f.list.updateProperties(set);
    QCOMPARE(row->text(1), QColor(Qt::green).name());
}

void TestPropertyList::dateTimeRow()
{
    Fixture f({{3, "N", "Name", "x", QVariant(), false}});
    const QDateTime start(QDate(1905, 5, 27), QTime(13, 40), Qt::UTC);
    MProperty when(101, "T", "Time", start);
    when.setEditable(true);
    PropertyItem *row =
        f.list.addRow(std::make_unique<PropertyDateTimeItem>(&f.list, nullptr, when));
    QCOMPARE(row->text(1), QString("1905-05-27 13:40:00"));
    f.list.setCurrentItem(row);
    auto *edit = f.editor<QDateTimeEdit>();
    QVERIFY(edit);
    QCOMPARE(edit->dateTime(), start);
    // The cursor starts in the first section, so Up steps the year from 1905 to 1906.
    QTest::keyClick(edit, Qt::Key_Up); // the year
    // As with the int row's typing, a half-finished date is not sent; Return commits it.
    QVERIFY(f.emitted.empty());
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(f.emitted.size(), std::size_t(1));
    const QDateTime got = f.emitted.front().value().toDateTime();
    QCOMPARE(got, start.addYears(1));
    // Checked on its own because two QDateTime values compare equal when they name the same
    // instant, even if one is in local time.
    QCOMPARE(got.timeSpec(), Qt::UTC);
}

QTEST_MAIN(TestPropertyList)
#include "tst_propertylist.moc"

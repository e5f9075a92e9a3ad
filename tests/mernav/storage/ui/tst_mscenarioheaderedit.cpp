/*
 * Tests the dialog that edits the properties of an existing scenario, which embeds the
 * new-scenario form and adds a description and buttons. One header is loaded from a recorded
 * scenario in initTestCase and lent to a new dialog in each test. The tests type into the child
 * widgets, click a button and read the values back from the dialog. They share that header without
 * reloading it, so they depend on the dialog leaving it unchanged.
 */
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/ui/mnewscenario.h"
#include "mernav/storage/ui/mscenarioheaderedit.h"

#include "dialogtest.h"
#include "testutils.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
template <typename T> T *child(QWidget &parent, const char *name)
{
    T *widget = parent.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Delete is sent before the new text, so an empty text clears the field as well.
void retype(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}
} // namespace

class TestMScenarioHeaderEdit : public QObject
{
    Q_OBJECT

    dialogtest::Home home;
    std::unique_ptr<testutils::IsolatedEnvironment> environment;
    // The dialogs get a plain pointer to it, so it must outlive them; they are locals of the test
    // functions, while this lasts until cleanupTestCase.
    std::unique_ptr<MScenarioHeader> header;

private slots:
    void initTestCase();
    void cleanupTestCase()
    {
        // Dropped before the environment that holds the file it was read from.
        header.reset();
        environment.reset();
    }
    void startsWithTheHeader();
    void editedValues();
    void invalidEntriesKeepItOpen();
    void cancel();
};

void TestMScenarioHeaderEdit::initTestCase()
{
    environment = std::make_unique<testutils::IsolatedEnvironment>();
    dialogtest::copyFixtures(*environment, QStringLiteral("scenarios/recorded"),
                             QStringLiteral("save"));
    header = std::make_unique<MScenarioHeader>(environment->path(QStringLiteral("save/long.xml")));
}

void TestMScenarioHeaderEdit::startsWithTheHeader()
{
    MScenarioHeaderEdit dialog(nullptr, header.get(), QStringLiteral("header_edit"));
    QCOMPARE(dialog.objectName(), QStringLiteral("header_edit"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Scenario properties - Mernav"));
    QVERIFY(dialog.isModal());
    QVERIFY(child<QPushButton>(dialog, "ok")->isDefault());
    QVERIFY(!child<QPushButton>(dialog, "cancel")->isDefault());
    QVERIFY(child<QPushButton>(dialog, "help"));
    QCOMPARE(dialog.name(), QStringLiteral("Long blockade"));
    // "JAPAN" is the Japan item; "Pirates" takes the place of the current item.
    QCOMPARE(dialog.side1Name(), QStringLiteral("Japan"));
    QCOMPARE(dialog.side2Name(), QStringLiteral("Pirates"));
    // Sides are numbered from 1, not 0.
    QCOMPARE(dialog.sideName(1), dialog.side1Name());
    QCOMPARE(dialog.sideName(2), dialog.side2Name());
    QCOMPARE(dialog.beginDate(), header->beginDate());
    QCOMPARE(dialog.description(), QStringLiteral("A hundred and fifty days."));
    auto *form = dialog.findChild<MNewScenario *>(QStringLiteral("new_scenario"));
    QVERIFY(form);
    QLineEdit *file = child<QLineEdit>(*form, "_fileName");
    // Taken from long.xml without its extension; the field is locked because editing properties
    // does not rename the scenario.
    QCOMPARE(file->text(), QStringLiteral("long"));
    QVERIFY(!file->isEnabled());
}

// Changes all values but side 1, which shows that an untouched entry keeps its loaded value.
void TestMScenarioHeaderEdit::editedValues()
{
    MScenarioHeaderEdit dialog(nullptr, header.get(), QStringLiteral("header_edit"));
    dialog.show();
    retype(child<QLineEdit>(dialog, "_name"), QStringLiteral("Blockade of Vladivostok"));
    // Replaces "Pirates", the text that took over an item in this combo box, so the side name is
    // read from the edited text.
    retype(child<QComboBox>(dialog, "_side2")->lineEdit(), QStringLiteral("Russia"));
    const QDateTime begin(QDate(1905, 6, 1), QTime(8, 0), Qt::UTC);
    child<QDateTimeEdit>(dialog, "_beginDate")->setDateTime(begin);
    auto *description = child<QPlainTextEdit>(dialog, "description");
    description->selectAll();
    QTest::keyClicks(description, QStringLiteral("Changed."));

    // Set up before the click, so that a message from the form would be recorded and fail the next
    // check.
    dialogtest::Answers answers;
    QTest::mouseClick(child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.name(), QStringLiteral("Blockade of Vladivostok"));
    QCOMPARE(dialog.side1Name(), QStringLiteral("Japan"));
    QCOMPARE(dialog.side2Name(), QStringLiteral("Russia"));
    QCOMPARE(dialog.beginDate(), begin);
    QCOMPARE(dialog.description(), QStringLiteral("Changed."));
    // The caller applies the values; the dialog leaves the header alone.
    QCOMPARE(header->name(), QStringLiteral("Long blockade"));
    QCOMPARE(header->side(2).name(), QStringLiteral("Pirates"));
    QCOMPARE(header->description(), QStringLiteral("A hundred and fifty days."));
}

// The header's first side is already Japan, so typing Japan for the second makes them equal and OK
// must be refused.
void TestMScenarioHeaderEdit::invalidEntriesKeepItOpen()
{
    MScenarioHeaderEdit dialog(nullptr, header.get(), QStringLiteral("header_edit"));
    dialog.show();
    retype(child<QComboBox>(dialog, "_side2")->lineEdit(), QStringLiteral("Japan"));
    dialogtest::Answers answers({QMessageBox::Ok});
    QTest::mouseClick(child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    QCOMPARE(answers.captions(), QStringList({"Enter side name"}));
    QCOMPARE(answers.asked.first().text, QStringLiteral("Side names should be different"));
    // This is the check that counts: result() is 0 both for a dialog still open and for a rejected
    // one.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
}

// Rejected is 0, the same as the initial result, so the test also shows the dialog first and
// checks that the click hid it.
void TestMScenarioHeaderEdit::cancel()
{
    MScenarioHeaderEdit dialog(nullptr, header.get(), QStringLiteral("header_edit"));
    dialog.show();
    QTest::mouseClick(child<QPushButton>(dialog, "cancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestMScenarioHeaderEdit)
#include "tst_mscenarioheaderedit.moc"

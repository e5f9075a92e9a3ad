/*
 * Tests the "Save as" dialog: the name it starts with, how a typed or clicked name becomes a path,
 * and when it asks before overwriting. initTestCase fills one save folder with recorded scenarios
 * and an orphan folder that has no header, and the tests share it. That works because accepting
 * the dialog just returns a path and a confirmation flag, which the tests read back. The table of
 * names data covers the naming rules row by row.
 */
#include "mernav/storage/ui/mscenariosave.h"
#include "mernav/storage/ui/mscenariotable.h"

#include "dialogtest.h"
#include "testutils.h"

#include <QLineEdit>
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

// An empty text leaves the field cleared, which emptyNameDisablesOk uses.
void typeName(MScenarioSave &dialog, const QString &text)
{
    QLineEdit *field = child<QLineEdit>(dialog, "_fileName");
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}
} // namespace

class TestMScenarioSave : public QObject
{
    Q_OBJECT

    dialogtest::Home home;
    std::unique_ptr<testutils::IsolatedEnvironment> environment;
    // The folder handed to each dialog; expected paths are built from it.
    QString save;

private slots:
    void initTestCase();
    void cleanupTestCase() { environment.reset(); }
    void form();
    void startsWithTheCurrentFile_data();
    void startsWithTheCurrentFile();
    void emptyNameDisablesOk();
    void rowCopiesItsName();
    void names_data();
    void names();
};

void TestMScenarioSave::initTestCase()
{
    environment = std::make_unique<testutils::IsolatedEnvironment>();
    dialogtest::copyFixtures(*environment, QStringLiteral("scenarios/recorded"),
                             QStringLiteral("save"));
    save = environment->path(QStringLiteral("save"));
    // A battle saved before: the folder of its files beside the header.
    environment->write(QStringLiteral("save/orphan/events.xml"), "<Events/>");
}

void TestMScenarioSave::form()
{
    MScenarioSave dialog(nullptr, save, QString(), QStringLiteral("savescenario"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Mernav - Save as"));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.minimumSize(), QSize(500, 350));
    QCOMPARE(dialog.maximumSize(), QSize(500, 350));
    QVERIFY(!dialog.isSizeGripEnabled());
    QVERIFY(child<QPushButton>(dialog, "buttonHelp")->isHidden());
    QVERIFY(child<QPushButton>(dialog, "buttonOk")->isDefault());
    QCOMPARE(dialog.table()->objectName(), QStringLiteral("savescenario"));
    QCOMPARE(dialog.table()->parentWidget()->objectName(), QStringLiteral("_tableFrame"));
    // The orphan folder gets no row, since no header stands beside it. The rows are ordered so
    // that short.xml is row 1 and still.xml row 2, which later tests rely on.
    QCOMPARE(dialog.table()->rowCount(), 3);
}

void TestMScenarioSave::startsWithTheCurrentFile_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");

    QTest::newRow("a battle of the folder") << "save/short.xml"
                                            << "short.xml" << 1;
    // The file lies outside the save folder, so its name is offered in the field but no row
    // matches, and the current row is -1.
    QTest::newRow("a shipped scenario") << "data/drill.xml"
                                        << "drill.xml" << -1;
    QTest::newRow("none") << ""
                          << "" << -1;
}

void TestMScenarioSave::startsWithTheCurrentFile()
{
    QFETCH(QString, current);
    QFETCH(QString, field);
    QFETCH(int, row);

    // An empty entry must stay an empty path; passing it through path would turn it into a
    // location in the environment.
    const QString path = current.isEmpty() ? QString() : environment->path(current);
    MScenarioSave dialog(nullptr, save, path, QStringLiteral("savescenario"));
    QCOMPARE(child<QLineEdit>(dialog, "_fileName")->text(), field);
    QCOMPARE(dialog.table()->currentRow(), row);
    // OK follows the field from the start, not only after typing.
    QCOMPARE(child<QPushButton>(dialog, "buttonOk")->isEnabled(), !field.isEmpty());
}

void TestMScenarioSave::emptyNameDisablesOk()
{
    MScenarioSave dialog(nullptr, save, environment->path(QStringLiteral("save/short.xml")),
                         QStringLiteral("savescenario"));
    QPushButton *ok = child<QPushButton>(dialog, "buttonOk");
    typeName(dialog, QString());
    QVERIFY(!ok->isEnabled());
    // One typed letter is enough to enable OK again; other rules on the name are left to the click
    // on OK.
    QTest::keyClicks(child<QLineEdit>(dialog, "_fileName"), QStringLiteral("x"));
    QVERIFY(ok->isEnabled());
}

void TestMScenarioSave::rowCopiesItsName()
{
    MScenarioSave dialog(nullptr, save, QString(), QStringLiteral("savescenario"));
    dialog.show();
    MScenarioTable *table = dialog.table();
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // table. The dialog is shown first to have its cells laid out.
    const QRect cell = table->visualItemRect(table->item(2, MScenarioTable::BattleColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(child<QLineEdit>(dialog, "_fileName")->text(), QStringLiteral("still.xml"));
    QCOMPARE(dialog.fullPath(), save + QStringLiteral("/still.xml"));
}

// fileName is the path's last part after an extension is added, asked is the caption of the
// expected box or empty for none, and confirmed tells whether a yes to overwriting was given.
void TestMScenarioSave::names_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("confirmed");

    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const QString exists = QStringLiteral("File exists");
    const QString refused = QStringLiteral("Enter file name");
    // No box is expected in this row. The answer is no, so an unexpected question would also turn
    // the acceptance into a refusal.
    QTest::newRow("new name, extension added") << "fresh"
                                               << "fresh.xml"
                                               << "" << no << true << false;
    QTest::newRow("new name with extension") << "fresh.xml"
                                             << "fresh.xml"
                                             << "" << no << true << false;
    // The extension is recognised in any case, so this does not become fresh.XML.xml.
    QTest::newRow("upper-case extension") << "fresh.XML"
                                          << "fresh.XML"
                                          << "" << no << true << false;
    QTest::newRow("existing header, yes") << "short.xml"
                                          << "short.xml" << exists << yes << true << true;
    QTest::newRow("existing header, no") << "short.xml"
                                         << "short.xml" << exists << no << false << false;
    // The extension is added before the search for existing files: "short" becomes "short.xml",
    // which is there, so the question is asked.
    QTest::newRow("existing header without extension")
        << "short"
        << "short.xml" << exists << no << false << false;
    // No orphan.xml exists, but orphan/events.xml does and would be replaced, so the question is
    // asked here too.
    QTest::newRow("only its folder exists") << "orphan"
                                            << "orphan.xml" << exists << yes << true << true;
    // A name with a different extension gets no .xml appended and is refused.
    QTest::newRow("another extension") << "notes.txt"
                                       << "notes.txt" << refused << no << false << false;
    QTest::newRow("a folder part") << "../outside"
                                   << "../outside.xml" << refused << no << false << false;
    // Already ends in .xml, so nothing is added, and the name is refused since nothing stands
    // before the extension.
    QTest::newRow("only the extension") << ".xml"
                                        << ".xml" << refused << no << false << false;
}

void TestMScenarioSave::names()
{
    QFETCH(QString, typed);
    QFETCH(QString, fileName);
    QFETCH(QString, asked);
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    QFETCH(bool, confirmed);

    MScenarioSave dialog(nullptr, save, QString(), QStringLiteral("savescenario"));
    dialog.show();
    typeName(dialog, typed);
    // fullPath keeps the text as typed, while fileName has the extension completed: "fresh" gives
    // .../fresh and .../fresh.xml.
    QCOMPARE(dialog.fullPath(), save + QLatin1Char('/') + typed);
    QCOMPARE(dialog.fileName(), save + QLatin1Char('/') + fileName);

    // Also serves the rows with a refusal, where any answer just closes the message.
    dialogtest::Answers answers({answer});
    QTest::mouseClick(child<QPushButton>(dialog, "buttonOk"), Qt::LeftButton);
    QCOMPARE(answers.captions(), asked.isEmpty() ? QStringList() : QStringList(asked));
    if (asked == QLatin1String("File exists")) {
        // The text names the file that would be replaced.
        const QString target = typed == QLatin1String("orphan")
                                   ? save + QStringLiteral("/orphan/events.xml")
                                   : dialog.fileName();
        QCOMPARE(answers.asked.first().text,
                 QStringLiteral("File \n'%1'\nalready exists. Do you want to overwrite it?")
                     .arg(target));
    }
    // A refused dialog is still open with its initial result of 0, which equals Rejected; the
    // visibility check below tells the two apart.
    QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : 0);
    QCOMPARE(dialog.isVisible(), !accepted);
    // A new name is accepted with this flag false, so it separates "nothing to replace" from "the
    // user agreed to replace".
    QCOMPARE(dialog.overwriteConfirmed(), confirmed);
}

QTEST_MAIN(TestMScenarioSave)
#include "tst_mscenariosave.moc"

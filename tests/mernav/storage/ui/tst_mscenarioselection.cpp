/*
 * Drives a scenario selection dialog with simulated clicks and keys and checks what it reports:
 * mode, file name, start date, result and the settings it leaves behind. The folders the dialog
 * lists live in an isolated environment, made once for the run. Qt Test calls init() before every
 * data row, which clears the settings and refills both folders, so no test depends on the one
 * before it. Widgets are looked up by object name through child(), and the small click helpers
 * build on it. The _data functions supply the rows that the test function of the same name
 * fetches.
 */
#include "mernav/shell/mballonhelp.h"
#include "mernav/storage/moutputfile.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/ui/mdateedit.h"
#include "mernav/storage/ui/mnewscenario.h"
#include "mernav/storage/ui/mscenarioselection.h"
#include "mernav/storage/ui/mscenariotable.h"

#include "dialogtest.h"
#include "testutils.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QWhatsThis>

namespace {
// UTC keeps the expected times independent of the time zone of the machine.
QDateTime at(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// Ends the whole run when the widget is missing. QVERIFY can't be used in a function that returns
// a value, and a null pointer passed on would crash later without naming the widget.
template <typename T> T *child(QWidget &parent, const QString &name)
{
    T *widget = parent.findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

QPushButton *button(MScenarioSelection &dialog, const char *name)
{
    return child<QPushButton>(dialog, QString::fromLatin1(name));
}

// The table and the date picker on a tab page of the dialog.
MScenarioTable *tableOn(MScenarioSelection &dialog, const char *page)
{
    // The search goes by type within one page, because object names don't tell the tables apart:
    // form() expects "openscenarios" on two pages. The result is null when the page holds no such
    // table.
    return child<QWidget>(dialog, QString::fromLatin1(page))->findChild<MScenarioTable *>();
}

MDateEdit *pickerOn(MScenarioSelection &dialog, const char *page)
{
    return child<QWidget>(dialog, QString::fromLatin1(page))->findChild<MDateEdit *>();
}

// The page of the mode that is on and, on it, the tab of the given name.
void choose(MScenarioSelection &dialog, const char *modeButton, const char *tabs, int tab)
{
    // The mode button has to come first: the tab widget lies on the stack page of its mode, and
    // the click on a tab needs that page to be showing.
    QTest::mouseClick(button(dialog, modeButton), Qt::LeftButton);
    QTabWidget *widget = child<QTabWidget>(dialog, QString::fromLatin1(tabs));
    // tabRect() is in the coordinates of the tab bar, so the click goes to the bar and not to the
    // tab widget around it.
    QTest::mouseClick(widget->tabBar(), Qt::LeftButton, {},
                      widget->tabBar()->tabRect(tab).center());
}

void clickRow(MScenarioTable *table, int row)
{
    // visualItemRect() is in viewport coordinates, which is why the click is sent to the viewport.
    // The battle column is used because it is a visible one; a hidden column has no area to hit.
    // The row must exist, since its item is used unchecked.
    const QRect cell = table->visualItemRect(table->item(row, MScenarioTable::BattleColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

bool whatsThisShown()
{
    // The popup of QWhatsThis is an internal Qt class without a public header, so it can only be
    // recognised by class name among the top-level widgets. Asking for visibility leaves out a
    // popup that is already hidden but not yet deleted.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && QByteArray(widget->metaObject()->className()) == "QWhatsThat")
            return true;
    return false;
}
} // namespace

// The environment exists only from initTestCase() to cleanupTestCase(). The helpers data(), save()
// and fill() dereference it and may not be called outside that span.
class TestMScenarioSelection : public QObject
{
    Q_OBJECT

    dialogtest::Home home;
    std::unique_ptr<testutils::IsolatedEnvironment> environment;

    QString data() const { return environment->path(QStringLiteral("data")); }
    QString save() const { return environment->path(QStringLiteral("save")); }
    // Rebuilds both folders from nothing and copies in the fixtures asked for. With both flags
    // false the folders are still there, but empty.
    void fill(bool shipped, bool recorded)
    {
        // Removing the folders first gets rid of what an earlier row wrote, such as
        // new_scenario.xml, which would otherwise make the next start ask about an existing file.
        QDir(data()).removeRecursively();
        QDir(save()).removeRecursively();
        QDir().mkpath(data());
        QDir().mkpath(save());
        if (shipped)
            dialogtest::copyFixtures(*environment, QStringLiteral("scenarios/shipped"),
                                     QStringLiteral("data"));
        if (recorded)
            dialogtest::copyFixtures(*environment, QStringLiteral("scenarios/recorded"),
                                     QStringLiteral("save"));
    }

private slots:
    void initTestCase();
    void cleanupTestCase() { environment.reset(); }
    void init();
    void form();
    void result_data();
    void result();
    void modeSetting_data();
    void modeSetting();
    void lastModeIsRemembered();
    void leaving_data();
    void leaving();
    void emptyFolders_data();
    void emptyFolders();
    void startTimeAcrossBattles_data();
    void startTimeAcrossBattles();
    void description();
    void newScenarioStart_data();
    void newScenarioStart();
    void doubleClickStarts();
    void modesHint_data();
    void modesHint();
    void modesHintDueAgainAfterReset();
};

void TestMScenarioSelection::initTestCase()
{
    environment = std::make_unique<testutils::IsolatedEnvironment>();
}

// The dialog stores its last mode, so without clearing the settings a test would open in whatever
// mode the previous one left. After the clearing it opens in Game.
void TestMScenarioSelection::init()
{
    dialogtest::settings().clear();
    fill(true, true);
}

void TestMScenarioSelection::form()
{
    // The second argument is the tab that Edit and Game open on: 0 for "New", 1 for "Open".
    MScenarioSelection dialog(nullptr, 0);
    QCOMPARE(dialog.objectName(), QStringLiteral("mscenarioselection"));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Mernav - Select scenario"));
    QVERIFY(dialog.minimumSize() == QSize(600, 380));
    QVERIFY(dialog.isSizeGripEnabled());
    QVERIFY(button(dialog, "_buttonOk")->isDefault());
    QStringList texts;
    // The order of the names must match the order of the expected texts below. The ampersand in
    // "&Exit" is also what gives the button the Alt+E shortcut used in leaving().
    for (const char *name : {"_buttonEdit", "_buttonGame", "_buttonPlay", "_buttonHelp",
                             "_buttonOk", "_buttonCancel", "_buttonExit"})
        texts.append(button(dialog, name)->text());
    QCOMPARE(texts, QStringList({"Edit", "Game", "Film", "&Help", "&Start", "&Cancel", "&Exit"}));
    for (const char *name : {"_buttonEdit", "_buttonGame", "_buttonPlay"}) {
        QVERIFY(button(dialog, name)->isCheckable());
        // An auto-default button in a QDialog takes over as default while it has the focus, so
        // Enter would then switch the mode instead of pressing Start.
        QVERIFY(!button(dialog, name)->autoDefault());
    }
    QCOMPARE(button(dialog, "_buttonHelp")->shortcut(), QKeySequence(Qt::Key_F1));
    // The tables by the names the program knows them by, on their pages.
    QCOMPARE(tableOn(dialog, "_playOpenPage")->objectName(), QStringLiteral("openscenarios"));
    QCOMPARE(tableOn(dialog, "_editOpenPage")->objectName(), QStringLiteral("openscenarios"));
    QCOMPARE(tableOn(dialog, "_gameNewPage")->objectName(), QStringLiteral("gamenewscenarios"));
    QCOMPARE(tableOn(dialog, "_gameOpenPage")->objectName(), QStringLiteral("gameopenscenarios"));
    // The "New" tab of Edit holds a form for a new scenario instead of a table, so it is looked up
    // by its own type.
    QVERIFY(child<QWidget>(dialog, QStringLiteral("_editNewPage"))
                ->findChild<MNewScenario *>(QStringLiteral("editnewscenarios")));
    QVERIFY(pickerOn(dialog, "_playOpenPage"));
    QVERIFY(pickerOn(dialog, "_gameOpenPage"));
    // Film and Game "Open" list the save folder, Edit "Open" and Game "New" the data folder.
    QCOMPARE(tableOn(dialog, "_playOpenPage")->dir(), save());
    QCOMPARE(tableOn(dialog, "_gameOpenPage")->dir(), save());
    QCOMPARE(tableOn(dialog, "_editOpenPage")->dir(), data());
    QCOMPARE(tableOn(dialog, "_gameNewPage")->dir(), data());
}

// A row gives the constructor argument, the clicks to make and the values the dialog must then
// report. The tab clicked may differ from the page argument.
void TestMScenarioSelection::result_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("modeButton");
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<int>("tab");
    // -1 stands for no click on a table row.
    QTest::addColumn<int>("row");
    // An invalid date means that the start time is left as the dialog set it.
    QTest::addColumn<QDateTime>("picked");
    // 0 is Film, 1 is Edit and 2 is Game, the same numbers as in the stored setting and the page
    // stack.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QDateTime>("start");

    const QDateTime none;
    // Recorded: long (27 May 11:00 to 24 October), short (27 May 10:00 to 12:00), still.
    QTest::newRow("film, first battle from its begin")
        << 1 << "_buttonPlay"
        << "_playWidget" << 0 << 0 << none << 0 << "save/long.xml" << at(1905, 5, 27, 11);
    // 11:30 lies inside the 10:00 to 12:00 of the short battle, so it must come back unchanged and
    // not as the begin at 10:00.
    QTest::newRow("film, a picked start") << 1 << "_buttonPlay"
                                          << "_playWidget" << 0 << 1 << at(1905, 5, 27, 11, 30) << 0
                                          << "save/short.xml" << at(1905, 5, 27, 11, 30);
    QTest::newRow("edit, open a shipped scenario")
        << 1 << "_buttonEdit"
        << "_editWidget" << 1 << 1 << none << 1 << "data/beta.xml" << at(1904, 8, 14, 5);
    // There is no list on this tab, hence row -1. The file named here does not exist until Start
    // is pressed.
    QTest::newRow("edit, new scenario") << 0 << "_buttonEdit"
                                        << "_editWidget" << 0 << -1 << at(1905, 5, 27, 13, 40) << 1
                                        << "data/new_scenario.xml" << at(1905, 5, 27, 13, 40);
    QTest::newRow("game, new battle")
        << 0 << "_buttonGame"
        << "_gameWidget" << 0 << 0 << none << 2 << "data/alpha.xml" << at(1904, 2, 9, 11, 45);
    QTest::newRow("game, go on with a saved one")
        << 1 << "_buttonGame"
        << "_gameWidget" << 1 << 1 << at(1905, 5, 27, 10, 15) << 2 << "save/short.xml"
        << at(1905, 5, 27, 10, 15);
    // Page 0 opens Game on "New", then tab 1 is clicked. The answer must come from the save
    // folder, which shows that the tab now showing decides and not the constructor argument.
    QTest::newRow("game, tab chosen against the page argument")
        << 0 << "_buttonGame"
        << "_gameWidget" << 1 << 0 << none << 2 << "save/long.xml" << at(1905, 5, 27, 11);
}

void TestMScenarioSelection::result()
{
    QFETCH(int, page);
    QFETCH(QString, modeButton);
    QFETCH(QString, tabs);
    QFETCH(int, tab);
    QFETCH(int, row);
    QFETCH(QDateTime, picked);
    QFETCH(int, mode);
    QFETCH(QString, file);
    QFETCH(QDateTime, start);

    MScenarioSelection dialog(nullptr, page);
    dialog.show();
    // The page argument applies to both tab widgets at once, even though only one of them belongs
    // to the mode now showing.
    QCOMPARE(child<QTabWidget>(dialog, QStringLiteral("_editWidget"))->currentIndex(), page);
    QCOMPARE(child<QTabWidget>(dialog, QStringLiteral("_gameWidget"))->currentIndex(), page);
    choose(dialog, qPrintable(modeButton), qPrintable(tabs), tab);
    QTabWidget *tabWidget = child<QTabWidget>(dialog, tabs);
    // Must be read after choose(), since the current widget is the page of the tab just clicked.
    QWidget *tabPage = tabWidget->currentWidget();
    QCOMPARE(tabWidget->currentIndex(), tab);
    // The row is clicked before a time is set, because changing the row can replace the start
    // time, as startTimeAcrossBattles() shows.
    if (row >= 0)
        clickRow(tabPage->findChild<MScenarioTable *>(), row);
    if (picked.isValid()) {
        // The list pages wrap their date field in an MDateEdit. The page for a new scenario has
        // none, and its begin date field is set directly.
        if (MDateEdit *picker = tabPage->findChild<MDateEdit *>())
            picker->findChild<QDateTimeEdit *>(QStringLiteral("dtEdit"))->setDateTime(picked);
        else
            tabPage->findChild<QDateTimeEdit *>(QStringLiteral("_beginDate"))->setDateTime(picked);
    }

    QCOMPARE(dialog.mode(), mode);
    QCOMPARE(dialog.fileName(), environment->path(file));
    QCOMPARE(dialog.startDate(), start);
    QVERIFY(button(dialog, "_buttonOk")->isEnabled());
    // Put in place before the click so that an unexpected message box would be noted in its list,
    // which must stay empty.
    dialogtest::Answers answers;
    QTest::mouseClick(button(dialog, "_buttonOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.exitRequested());
    QVERIFY(answers.asked.isEmpty());
    // Start on the new scenario tab creates it; the others change nothing on disk.
    QCOMPARE(QFileInfo::exists(environment->path(QStringLiteral("data/new_scenario.xml"))),
             file == QLatin1String("data/new_scenario.xml"));
}

void TestMScenarioSelection::modeSetting_data()
{
    // An invalid QVariant stands for a key that is not in the settings at all, which differs from
    // storing a bad number such as -1 or 7. All three cases end in Game.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("mode");

    QTest::newRow("none: Game") << QVariant() << 2;
    QTest::newRow("Edit") << QVariant(1) << 1;
    QTest::newRow("Film") << QVariant(0) << 0;
    QTest::newRow("Game") << QVariant(2) << 2;
    QTest::newRow("Undefined: Game") << QVariant(-1) << 2;
    QTest::newRow("out of range: Game") << QVariant(7) << 2;
}

void TestMScenarioSelection::modeSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(int, mode);

    // Storing an invalid QVariant could still create the key, so the call is left out to keep the
    // setting truly missing.
    if (stored.isValid())
        dialogtest::settings().setValue(QStringLiteral("ScenarioSelection/Mode"), stored);
    MScenarioSelection dialog(nullptr, 1);
    QCOMPARE(dialog.mode(), mode);
    // The stack shows the page of the mode.
    QCOMPARE(child<QStackedWidget>(dialog, QStringLiteral("widgetStack1"))->currentIndex(), mode);
    // The array is ordered by mode number, so index i can be compared with the mode: for mode 1
    // only "_buttonEdit" may be checked.
    const char *buttons[] = {"_buttonPlay", "_buttonEdit", "_buttonGame"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(button(dialog, buttons[i])->isChecked(), i == mode);
}

void TestMScenarioSelection::lastModeIsRemembered()
{
    {
        // The inner block destroys the first dialog before the settings are read. It is left with
        // Cancel, so the mode has to be kept even when nothing was started.
        MScenarioSelection dialog(nullptr, 1);
        dialog.show();
        QTest::mouseClick(button(dialog, "_buttonPlay"), Qt::LeftButton);
        QTest::mouseClick(button(dialog, "_buttonCancel"), Qt::LeftButton);
    }
    QCOMPARE(dialogtest::settings().value(QStringLiteral("ScenarioSelection/Mode")).toInt(), 0);
    MScenarioSelection next(nullptr, 1);
    // With no stored mode this dialog would open in Game, mode 2, so a 0 shows that the stored
    // value was used.
    QCOMPARE(next.mode(), 0);
}

// All five ways reject the dialog; exitRequested() is what tells leaving the program from merely
// closing the selection.
void TestMScenarioSelection::leaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("exitRequested");

    QTest::newRow("Exit") << "exit" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("window closed") << "close" << false;
    QTest::newRow("Exit shortcut") << "alt+e" << true;
}

void TestMScenarioSelection::leaving()
{
    QFETCH(QString, how);
    QFETCH(bool, exitRequested);

    MScenarioSelection dialog(nullptr, 1);
    dialog.show();
    // Qt delivers shortcuts only to the active window, so Alt+E would get lost without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(!dialog.exitRequested());
    if (how == QLatin1String("exit"))
        QTest::mouseClick(button(dialog, "_buttonExit"), Qt::LeftButton);
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(button(dialog, "_buttonCancel"), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (how == QLatin1String("alt+e")) {
        // A shortcut animates the click: the button is released a moment later.
        QSignalSpy clicked(button(dialog, "_buttonExit"), &QPushButton::clicked);
        QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
        // The spy is connected before the key is sent, and wait() runs the event loop in which the
        // timer of the button can release it.
        QVERIFY(clicked.wait());
    } else
        dialog.close();
    // Rejected is 0, which a dialog that is still open reports too. The visibility check after it
    // is what shows that the dialog has closed.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.exitRequested(), exitRequested);
}

void TestMScenarioSelection::emptyFolders_data()
{
    QTest::addColumn<bool>("shipped");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QString>("modeButton");
    // One entry for each tab, in tab order, true when the tab is enabled. Film has a single tab,
    // so its list has one entry.
    QTest::addColumn<QList<bool>>("tabs");
    QTest::addColumn<bool>("start");

    using Tabs = QList<bool>;
    QTest::newRow("no recorded battle: Film")
        << true << false << "_buttonPlay" << Tabs{false} << false;
    // Game "New" lists the data folder and "Open" the save folder, so with shipped scenarios only
    // the second tab is off. Start stays enabled because the dialog moves to "New", although it
    // was asked for page 1.
    QTest::newRow("no recorded battle: Game")
        << true << false << "_buttonGame" << Tabs{true, false} << true;
    QTest::newRow("no scenario at all: Game")
        << false << false << "_buttonGame" << Tabs{false, false} << false;
    // A new scenario needs no existing file, so this tab stays enabled and Start works even with
    // both folders empty.
    QTest::newRow("no scenario at all: Edit")
        << false << false << "_buttonEdit" << Tabs{true, false} << true;
    QTest::newRow("only recorded battles: Game")
        << false << true << "_buttonGame" << Tabs{false, true} << true;
}

void TestMScenarioSelection::emptyFolders()
{
    QFETCH(bool, shipped);
    QFETCH(bool, recorded);
    QFETCH(QString, modeButton);
    QFETCH(QList<bool>, tabs);
    QFETCH(bool, start);

    // Replaces the full folders from init(). It has to happen before the dialog is built, because
    // the tables read their folder on construction.
    fill(shipped, recorded);
    MScenarioSelection dialog(nullptr, 1);
    dialog.show();
    QTest::mouseClick(button(dialog, qPrintable(modeButton)), Qt::LeftButton);
    auto *stack = child<QStackedWidget>(dialog, QStringLiteral("widgetStack1"));
    // Asked for after the mode click, since the current page of the stack is the one of the mode
    // chosen.
    QTabWidget *tabWidget = stack->currentWidget()->findChild<QTabWidget *>();
    QList<bool> enabled;
    for (int i = 0; i < tabWidget->count(); ++i)
        enabled.append(tabWidget->isTabEnabled(i));
    QCOMPARE(enabled, tabs);
    QCOMPARE(button(dialog, "_buttonOk")->isEnabled(), start);
    // A disabled tab is never the current one while another can be.
    if (tabs.contains(true))
        QVERIFY(tabWidget->isTabEnabled(tabWidget->currentIndex()));
}

// The time is picked on row "from", then row "to" is clicked. A picked time survives only if it
// lies within the span of the new battle; otherwise the begin of that battle replaces it.
void TestMScenarioSelection::startTimeAcrossBattles_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QDateTime>("picked");
    QTest::addColumn<int>("to");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<bool>("pickerEnabled");

    // Rows: 0 long (27 May 11:00 to 24 October), 1 short (27 May 10:00 to 12:00), 2 still.
    QTest::newRow("inside the next one: kept")
        << 1 << at(1905, 5, 27, 11, 30) << 0 << at(1905, 5, 27, 11, 30) << true;
    // 10:30 is inside the short battle but before the long one begins, so the start moves to
    // 11:00.
    QTest::newRow("before the next one: its begin")
        << 1 << at(1905, 5, 27, 10, 30) << 0 << at(1905, 5, 27, 11) << true;
    // 1 June is long after the short battle, yet the start becomes its begin at 10:00 and not the
    // nearer end at 12:00.
    QTest::newRow("after the next one: its begin")
        << 0 << at(1905, 6, 1, 11) << 1 << at(1905, 5, 27, 10) << true;
    // This battle begins at 12:30:15. at() takes no seconds, so they are added here.
    QTest::newRow("begin equals end: disabled")
        << 1 << at(1905, 5, 27, 11) << 2 << at(1904, 8, 10, 12, 30).addSecs(15) << false;
}

void TestMScenarioSelection::startTimeAcrossBattles()
{
    QFETCH(int, from);
    QFETCH(QDateTime, picked);
    QFETCH(int, to);
    QFETCH(QDateTime, start);
    QFETCH(bool, pickerEnabled);

    // The Game "Open" page has the same picker; Film is checked here.
    MScenarioSelection dialog(nullptr, 1);
    dialog.show();
    QTest::mouseClick(button(dialog, "_buttonPlay"), Qt::LeftButton);
    MScenarioTable *table = tableOn(dialog, "_playOpenPage");
    MDateEdit *picker = pickerOn(dialog, "_playOpenPage");
    clickRow(table, from);
    picker->findChild<QDateTimeEdit *>(QStringLiteral("dtEdit"))->setDateTime(picked);
    // Makes sure the picked time was taken, so that the check after the second click tests the
    // change of battle alone.
    QCOMPARE(dialog.startDate(), picked);
    clickRow(table, to);
    QCOMPARE(dialog.startDate(), start);
    QCOMPARE(picker->isEnabled(), pickerEnabled);
    // The limits of the picker must follow the new row; with those of the old battle it would
    // offer times the new one doesn't have.
    QCOMPARE(picker->begin(), table->beginDate());
    QCOMPARE(picker->end(), table->endDate());
}

void TestMScenarioSelection::description()
{
    // Film is set beforehand so that the dialog opens on a list of recorded battles; with cleared
    // settings it would open in Game.
    dialogtest::settings().setValue(QStringLiteral("ScenarioSelection/Mode"), 0);
    MScenarioSelection dialog(nullptr, 0);
    dialog.show();
    auto *text = child<QPlainTextEdit>(dialog, QStringLiteral("_descriptionText"));
    // Shown from the start for the current row, read-only.
    QCOMPARE(text->toPlainText(), QStringLiteral("A hundred and fifty days."));
    QVERIFY(text->isReadOnly());
    clickRow(tableOn(dialog, "_playOpenPage"), 1);
    QCOMPARE(text->toPlainText(), QStringLiteral("Two hours on one morning."));

    // Edit "New": the new scenario's own text, empty at first, not the list's.
    choose(dialog, "_buttonEdit", "_editWidget", 0);
    // The same text widget serves the lists and the new scenario, so its read-only state has to
    // change with every switch between them.
    QVERIFY(!text->isReadOnly());
    QCOMPARE(text->toPlainText(), QString());
    QTest::keyClicks(text, QStringLiteral("Typed"));
    QCOMPARE(text->toPlainText(), QStringLiteral("Typed"));

    // Back on a list: its description, read-only again and nothing selected.
    choose(dialog, "_buttonEdit", "_editWidget", 1);
    QVERIFY(text->isReadOnly());
    QVERIFY(!text->textCursor().hasSelection());
    QCOMPARE(text->toPlainText(), QStringLiteral("The first shipped scenario."));

    // The typed text comes back, all selected so that typing replaces it.
    choose(dialog, "_buttonEdit", "_editWidget", 0);
    QCOMPARE(text->toPlainText(), QStringLiteral("Typed"));
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("Typed"));
    // Without the selection the typed letters would be added to "Typed" instead of taking its
    // place.
    QTest::keyClicks(text, QStringLiteral("New"));
    QCOMPARE(text->toPlainText(), QStringLiteral("New"));
}

void TestMScenarioSelection::newScenarioStart_data()
{
    QTest::addColumn<bool>("existing");
    // The button with which a message box is answered. In the "new file" row no box is expected,
    // so the value there has no effect.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("new file") << false << int(QMessageBox::No) << false << QStringList() << true;
    QTest::newRow("existing, overwrite")
        << true << int(QMessageBox::Yes) << false << QStringList({"File exists"}) << true;
    QTest::newRow("existing, keep it")
        << true << int(QMessageBox::No) << false << QStringList({"File exists"}) << false;
    // The dialog must stay open after the error so that the user can try again.
    QTest::newRow("write fails") << false << int(QMessageBox::Ok) << true << QStringList({"Error"})
                                 << false;
}

void TestMScenarioSelection::newScenarioStart()
{
    QFETCH(bool, existing);
    QFETCH(int, answer);
    QFETCH(bool, failing);
    QFETCH(QStringList, boxes);
    QFETCH(bool, accepted);

    const QString header = environment->path(QStringLiteral("data/new_scenario.xml"));
    // The content is no valid scenario on purpose: any write by the dialog would change it, which
    // the comparison with "kept" would show.
    if (existing)
        environment->write(QStringLiteral("data/new_scenario.xml"), "kept");
    // Only names ending in "map.xml" fail, so the header file itself could be written. The test
    // can thus check that no header remains from a scenario that was only partly created.
    if (failing)
        MOutputFile::setFailureHook([](const QString &name) { return name.endsWith("map.xml"); });

    MScenarioSelection dialog(nullptr, 0);
    dialog.show();
    choose(dialog, "_buttonEdit", "_editWidget", 0);
    auto *text = child<QPlainTextEdit>(dialog, QStringLiteral("_descriptionText"));
    QTest::keyClicks(text, QStringLiteral("Typed description"));
    dialogtest::Answers answers({answer});
    QTest::mouseClick(button(dialog, "_buttonOk"), Qt::LeftButton);
    // The hook is shared by the whole program. It is removed before the first check, because a
    // failed QCOMPARE leaves the function at once and later tests would run with failing writes.
    MOutputFile::setFailureHook({});

    QCOMPARE(answers.captions(), boxes);
    QCOMPARE(dialog.isVisible(), !accepted);
    // 0 is the result of a dialog that has not been finished, matching the check that it is still
    // visible.
    QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : 0);
    if (accepted) {
        // The file is read back from disk, so this covers the written description as well as the
        // one typed in the dialog.
        const MScenarioHeader written(header);
        QCOMPARE(written.description(), QStringLiteral("Typed description"));
        QCOMPARE(written.name(), QStringLiteral("Empty scenario"));
    } else if (existing) {
        QCOMPARE(testutils::readFile(header), QByteArray("kept"));
    } else {
        QVERIFY(!QFileInfo::exists(header));
    }
}

void TestMScenarioSelection::doubleClickStarts()
{
    MScenarioSelection dialog(nullptr, 0);
    dialog.show();
    // With cleared settings and page 0 this is the tab already showing, so no mode or tab has to
    // be chosen first.
    MScenarioTable *table = tableOn(dialog, "_gameNewPage");
    const QRect cell = table->visualItemRect(table->item(1, MScenarioTable::BattleColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // Qt sends a plain click before a double click, and the test does the same. The dialog must
    // accept without Start being pressed, for row 1 and not the row it opened on.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.mode(), 2);
    QCOMPARE(dialog.fileName(), data() + QStringLiteral("/beta.xml"));
}

// An invalid QVariant leaves the key unset. A missing "enabled" counts as hints on and a missing
// "due" as not yet shown, so the hint appears on a fresh start.
void TestMScenarioSelection::modesHint_data()
{
    QTest::addColumn<QVariant>("enabled");
    QTest::addColumn<QVariant>("due");
    QTest::addColumn<bool>("shown");

    QTest::newRow("first time") << QVariant() << QVariant() << true;
    QTest::newRow("already shown") << QVariant() << QVariant(false) << false;
    QTest::newRow("hints off") << QVariant(false) << QVariant() << false;
}

void TestMScenarioSelection::modesHint()
{
    QFETCH(QVariant, enabled);
    QFETCH(QVariant, due);
    QFETCH(bool, shown);

    const QString enabledKey = QStringLiteral("Options/Misc/ShowBallonHelp");
    const QString dueKey = QStringLiteral("Options/Misc/BallonHelp/Modes");
    if (enabled.isValid())
        dialogtest::settings().setValue(enabledKey, enabled);
    if (due.isValid())
        dialogtest::settings().setValue(dueKey, due);

    MScenarioSelection dialog(nullptr, 0);
    dialog.show();
    dialog.showBallonHelp();
    QCOMPARE(whatsThisShown(), shown);
    // Takes the popup away so that the second call to whatsThisShown() can't find the one from the
    // first.
    QWhatsThis::hideText();
    // Shown at most once; with the hints off nothing is recorded.
    QCOMPARE(dialogtest::settings().contains(dueKey), shown || due.isValid());
    if (shown) {
        QCOMPARE(dialogtest::settings().value(dueKey).toBool(), false);
        dialog.showBallonHelp();
        QVERIFY(!whatsThisShown());
    }
}

// The settings are not cleared between the two dialogs, so only resetShown() can make the hint due
// a second time.
void TestMScenarioSelection::modesHintDueAgainAfterReset()
{
    {
        MScenarioSelection dialog(nullptr, 0);
        dialog.show();
        dialog.showBallonHelp();
        QVERIFY(whatsThisShown());
        QWhatsThis::hideText();
    }
    BallonHelp::current().resetShown();
    MScenarioSelection next(nullptr, 0);
    next.show();
    next.showBallonHelp();
    QVERIFY(whatsThisShown());
    // Leaves no popup open for whatever runs next.
    QWhatsThis::hideText();
}

// Creates the application object and runs the private slots. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMScenarioSelection)
#include "tst_mscenarioselection.moc"

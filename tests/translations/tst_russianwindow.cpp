// The program in Russian: the "locale" file of the program folder chooses the language, the
// desktop's language when there is no such file; the window, its menus and its dialogs then
// speak it, with accelerators that do not clash and no label cut short.

#include "mernav/shell/mapplication.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/storage/mscenarioheader.h"

#include "testutils.h"
#include "tsfile.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
// Runs the real MApplication on a temporary program folder, with a hook that answers its dialogs,
// and collects faults as lines of text. Program sets up the folder, the environment and the hook
// before it builds the application; a slot stores its checks in look, which the hook calls with
// each dialog before it answers. What a window shows is judged against ru() and english(), both
// drawn from the Russian .ts file. localeChoice works differently: it starts this same program
// again with --probe and reads two translated texts from its output.
const QString source = QStringLiteral(MERNAV_SOURCE_DIR);
// Qt's application classes keep references to argc and argv, so these have to outlive the
// application and sit at file scope. The name is a writable array because argv takes char pointers
// that are not const.
int argumentCount = 1;
char programName[] = "tst_russianwindow";
char *arguments[] = {programName, nullptr};
const char probeArgument[] = "--probe";
QString self; // this test program, started again as the probe

// Nothing is shown: every dialog is handed to the test's look, then rejected.
void answerEverything(const std::function<void(QDialog *)> &look)
{
    // The hook keeps its own copy of look, as it is called long after this function has returned.
    // An empty look is allowed, and probe() passes one.
    MDialogs::setHook([look](const MDialogs::Request &request) {
        if (request.kind == MDialogs::Kind::Dialog && look)
            look(request.dialog);
        MDialogs::Answer answer;
        answer.result = QDialog::Rejected;
        // A question gets No and other requests get Ok, while a dialog's result is Rejected, so
        // nothing is confirmed by accident.
        answer.button =
            request.kind == MDialogs::Kind::Question ? QMessageBox::No : QMessageBox::Ok;
        return answer;
    });
}

// A program folder with the drill scenario and the translations the build made, and a
// "locale" file unless locale is null.
void prepare(const QString &home, const QByteArray &locale)
{
    const auto write = [&home](const QString &relative, const QByteArray &content) {
        const QString target = home + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), content.size());
    };
    for (const QString &file :
         {QStringLiteral("data/drill.xml"), QStringLiteral("data/drill/map.xml"),
          QStringLiteral("data/drill/events.xml"), QStringLiteral("data/drill/ai.xml"),
          QStringLiteral("common/russia.xml"), QStringLiteral("common/japan.xml")})
        write(file, testutils::readFile(source + QLatin1Char('/') + file));
    for (const QString &qm : {QStringLiteral("mernav_ru.qm"), QStringLiteral("qt_ru.qm")})
        write(qm, testutils::readFile(QStringLiteral(MERNAV_BIN_DIR "/") + qm));
    // isNull and not isEmpty: QByteArray("") writes an empty file, QByteArray() writes none, and
    // localeChoice has a row for each case.
    if (!locale.isNull())
        write(QStringLiteral("locale"), locale);
}

// The child's side of localeChoice: the window's File menu and Qt's own Cancel as this
// process's environment makes them.
int probe()
{
    // Qt's test mode sends the standard paths to test locations, away from the user's own
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    // The hook is in place before the application exists, so a dialog cannot leave the child
    // waiting for a user; the parent waits for it without a time limit.
    answerEverything({});
    MApplication app(argumentCount, arguments);
    const QString texts =
        QCoreApplication::translate("MMainWindowState", "&File") + QLatin1Char('\n') +
        QCoreApplication::translate("QPlatformTheme", "Cancel") + QLatin1Char('\n');
    // Written as UTF-8 bytes whatever the locale says, since the parent decodes UTF-8 even in the
    // rows with a C desktop.
    std::fputs(texts.toUtf8().constData(), stdout);
    return 0;
}

const QList<tsfile::Entry> &russian()
{
    // Parsed on first use and kept for the whole run. The error is not asked for: an unreadable
    // file gives an empty list, and ru() then returns empty strings.
    static const QList<tsfile::Entry> entries = tsfile::read(tsfile::path(QStringLiteral("ru")));
    return entries;
}

QString ru(const char *context, const char *text)
{
    // Context and text must both match, including the "&"; a pair that the file lacks gives an
    // empty string.
    return tsfile::translation(russian(), QString::fromLatin1(context), QString::fromUtf8(text));
}

// The English texts that read differently in Russian: none of them may still show.
const QSet<QString> &english()
{
    static const QSet<QString> texts = [] {
        QSet<QString> all;
        // A text that is the same in both languages would be reported although it is right, so it
        // is left out. An entry with an empty translation does differ, so its English is reported
        // wherever it shows. The context is dropped: a text counts as English in whatever window
        // it appears.
        for (const tsfile::Entry &entry : russian())
            if (entry.translation != entry.source)
                all.insert(entry.source);
        return all;
    }();
    return texts;
}

// For messages only: it drops every "&", doubled ones too.
QString plain(const QString &text)
{
    QString stripped = text;
    return stripped.remove(QLatin1Char('&'));
}

// The letter Alt takes for each text; two texts of one menu or dialog with the same one
// clash.
QStringList clashes(const QString &where, const QStringList &texts)
{
    QStringList found;
    QHash<QChar, QString> taken;
    for (const QString &text : texts) {
        // Only the first "&" of a text is looked at. A text with none, with one at its very end,
        // or with "&&", which stands for a plain ampersand, takes no letter.
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at < 0 || at + 1 >= text.size() || text.at(at + 1) == QLatin1Char('&'))
            continue;
        // Case does not matter to Alt, so "&File" and "&find" both take f.
        const QChar letter = text.at(at + 1).toLower();
        if (taken.contains(letter))
            found.append(QStringLiteral("%1: \"%2\" and \"%3\" both take Alt+%4")
                             .arg(where, taken.value(letter), text, QString(letter)));
        // The newer text replaces the older one: three texts on one letter give two lines, first
        // with second and second with third.
        taken.insert(letter, text);
    }
    return found;
}

// Texts a widget shows as a whole (a filled-in "%1" text is new, and left alone).
QStringList shownTexts(const QWidget *widget)
{
    QStringList texts;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        texts << label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        texts << button->text() << button->toolTip();
    else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        texts << group->title();
    else if (const auto *tabs = qobject_cast<const QTabWidget *>(widget))
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    // Help texts and the tool tips above are not visible at first, but they are translated too and
    // so are checked for English.
    texts << widget->whatsThis();
    // With the empty strings gone, value(0) in faultsOf names the first text the widget really
    // has.
    texts.removeAll(QString());
    return texts;
}

// English left over, accelerators that clash, and labels or buttons narrower than their
// text, in what the dialog shows now.
QStringList faultsOf(QDialog *dialog)
{
    // Changing a tab only posts a layout request. Delivering the requests now gives the widgets
    // their final widths before they are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList faults;
    QStringList accelerators;
    const QString name = dialog->objectName();
    if (english().contains(dialog->windowTitle()))
        faults << QStringLiteral("%1: English title \"%2\"").arg(name, dialog->windowTitle());
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        // Widgets on tabs that are not in front are skipped, which is why the callers select each
        // tab in turn. It also means that two tabs may use the same letter on their pages without
        // a clash.
        if (!widget->isVisibleTo(dialog))
            continue;
        for (const QString &text : shownTexts(widget))
            if (english().contains(text))
                faults << QStringLiteral("%1: English \"%2\"").arg(name, text.left(60));
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            accelerators << button->text();
        if (const auto *tabs = qobject_cast<const QTabWidget *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                accelerators << tabs->tabText(i);
        const auto *label = qobject_cast<const QLabel *>(widget);
        // A label can carry an accelerator for the field beside it. Wrapped labels are left out
        // here, and from the width check below as well, because they can break their text over
        // several lines.
        if (label && !label->wordWrap())
            accelerators << label->text();
        const bool sized = (label && !label->wordWrap()) ||
                           qobject_cast<const QAbstractButton *>(widget) ||
                           qobject_cast<const QGroupBox *>(widget);
        // The minimum size hint is the room the widget asks for its text: 80 pixels wide with a
        // hint of 95 is reported as cut off, "80 of 95 pixels".
        if (sized && widget->width() < widget->minimumSizeHint().width())
            faults << QStringLiteral("%1: \"%2\" cut off (%3 of %4 pixels)")
                          .arg(name, plain(shownTexts(widget).value(0)))
                          .arg(widget->width())
                          .arg(widget->minimumSizeHint().width());
    }
    // All buttons, tabs and plain labels visible at this moment are compared together, as one
    // dialog shares the Alt letters among them.
    faults << clashes(name, accelerators);
    return faults;
}

// The application on a program folder of its own, in the language its "locale" file names.
class Program
{
public:
    explicit Program(const QByteArray &locale)
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("MERNAV_HOME", home.path().toUtf8());
        prepare(home.path(), locale);
        // The hook reaches look through this object, so a slot can set it after construction;
        // until then dialogs are just rejected.
        answerEverything([this](QDialog *dialog) {
            if (look)
                look(dialog);
        });
        app = std::make_unique<MApplication>(argumentCount, arguments);
    }
    ~Program()
    {
        // The application goes first, while the hook can still answer a dialog and the folder
        // still exists; the folder is removed with the members afterwards.
        app.reset();
        MDialogs::setHook({});
        qunsetenv("MERNAV_HOME");
    }
    MScenarioStart drill() const
    {
        const QString header = home.filePath(QStringLiteral("data/drill.xml"));
        return {header, MScenarioHeader(header).beginDate()};
    }
    void change(MAppModes mode)
    {
        // The event queue takes ownership of the event. Sending the posted events at once delivers
        // it before change() returns, so the caller can check the mode straight away.
        QCoreApplication::postEvent(app.get(), new MChangeModeEvent(drill(), mode));
        QCoreApplication::sendPostedEvents(app.get());
    }

    QTemporaryDir home;
    std::function<void(QDialog *)> look;
    std::unique_ptr<MApplication> app;
};

} // namespace

// The slots that look at windows or names build a Program each, so that no mode, dialog or setting
// of the object carries over to the next.
class TestRussianWindow : public QObject
{
    Q_OBJECT

private slots:
    void localeChoice_data();
    void localeChoice();
    void menus_data();
    void menus();
    void scenarioSelection();
    void optionsDialog();
    void shippedSidesKeepTheirFlags();
};

void TestRussianWindow::localeChoice_data()
{
    QTest::addColumn<QByteArray>("locale"); // null: no "locale" file
    QTest::addColumn<QString>("desktop");   // LC_ALL and LANG of the desktop
    QTest::addColumn<bool>("russian");

    const QString c = QStringLiteral("C.UTF-8");
    const QString ruRU = QStringLiteral("ru_RU.UTF-8");
    QTest::newRow("file ru") << QByteArray("ru\n") << c << true;
    QTest::newRow("file ru_RU, first line only") << QByteArray("ru_RU\nen\n") << c << true;
    // Here the file and the desktop disagree. The file decides whenever it exists, even when it is
    // empty, and an empty one means English.
    QTest::newRow("file en on a Russian desktop") << QByteArray("en\n") << ruRU << false;
    QTest::newRow("empty file on a Russian desktop") << QByteArray("") << ruRU << false;
    QTest::newRow("no file, Russian desktop") << QByteArray() << ruRU << true;
    QTest::newRow("no file, German desktop")
        << QByteArray() << QStringLiteral("de_DE.UTF-8") << false;
    QTest::newRow("no file, C desktop") << QByteArray() << c << false;
}

// The desktop's language is read once per process, so each row starts a program of its own.
void TestRussianWindow::localeChoice()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, desktop);
    QFETCH(bool, russian);

    QTemporaryDir home;
    QTemporaryDir settings;
    prepare(home.path(), locale);
    // The child inherits the tester's environment, so whatever could sway the language is either
    // set to the row's desktop or removed; LANGUAGE would otherwise be able to outrank LANG. HOME
    // and XDG_CONFIG_HOME point to an empty folder, which keeps saved settings out.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MERNAV_HOME"), home.path());
    environment.insert(QStringLiteral("HOME"), settings.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.filePath(QStringLiteral("c")));
    environment.insert(QStringLiteral("LC_ALL"), desktop);
    environment.insert(QStringLiteral("LANG"), desktop);
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(self, {QString::fromLatin1(probeArgument)});
    // A false result means that the child could not be started or waited for, as -1 sets no time
    // limit.
    QVERIFY2(child.waitForFinished(-1), qPrintable(child.errorString()));
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Two lines that both end in a newline split into three pieces, the last one empty. Anything
    // else printed by the child fails here.
    QCOMPARE(lines.size(), 3);

    const QString file = russian ? ru("MMainWindowState", "&File") : QStringLiteral("&File");
    // Catches a missing entry in the .ts file by itself, before it shows up as a confusing
    // difference.
    QVERIFY(!file.isEmpty());
    QCOMPARE(lines.at(0), file);
    // Qt's own texts follow the same choice.
    QCOMPARE(lines.at(1) == QStringLiteral("Cancel"), !russian);
}

void TestRussianWindow::menus_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("no scenario") << int(Undefined);
    QTest::newRow("edit") << int(Edit);
    QTest::newRow("game") << int(Game);
}

void TestRussianWindow::menus()
{
    QFETCH(int, mode);
    Program program("ru\n");
    // Without a scenario the application is left as it was built, and the check below confirms
    // that its mode is then Undefined.
    if (mode != Undefined)
        program.change(MAppModes(mode));
    QCOMPARE(int(program.app->mode()), mode);

    QMenuBar *bar = program.app->mainWindow()->menuBar();
    QStringList titles;
    QStringList faults;
    // A std::function, so that the lambda can call itself for submenus. Each menu is checked for
    // clashes on its own, because a letter has to be unique only among the entries open together.
    const std::function<void(QMenu *)> visit = [&](QMenu *menu) {
        QStringList texts;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            texts << action->text();
            if (english().contains(action->text()))
                faults << QStringLiteral("English \"%1\" in %2").arg(action->text(), menu->title());
            if (action->menu())
                visit(action->menu());
        }
        faults << clashes(plain(menu->title()), texts);
    };
    for (QAction *action : bar->actions()) {
        titles << action->text();
        if (english().contains(action->text()))
            faults << QStringLiteral("English menu \"%1\"").arg(action->text());
        if (action->menu())
            visit(action->menu());
    }
    faults << clashes(QStringLiteral("menu bar"), titles);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // The loops above find no fault in an empty menu bar, so some titles have to be present in
    // Russian.
    QVERIFY(titles.contains(ru("MMainWindowState", "&File")));
    QVERIFY(titles.contains(ru("MMainWindowState", "&Help")));
    if (mode == Game)
        QVERIFY(titles.contains(ru("MMainWindowState", "&Battle")));
    // An empty title would pass the check for English, so it is ruled out first.
    QVERIFY(!program.app->mainWindow()->windowTitle().isEmpty());
    QVERIFY(!english().contains(program.app->mainWindow()->windowTitle()));
}

// The dialog the program opens with, on each mode's page and each of its tabs.
void TestRussianWindow::scenarioSelection()
{
    Program program("ru\n");
    QStringList faults;
    int seen = 0;
    program.look = [&](QDialog *dialog) {
        ++seen;
        QCOMPARE(dialog->windowTitle(), ru("MScenarioSelectionBase", "Mernav - Select scenario"));
        auto *start = dialog->findChild<QPushButton *>(QStringLiteral("_buttonOk"));
        QVERIFY(start);
        QCOMPARE(start->text(), ru("MScenarioSelectionBase", "&Start"));
        // Shown so that the layout gives the widgets real sizes for the width check, and hidden
        // again before the hook answers.
        dialog->show();
        for (const char *mode : {"_buttonEdit", "_buttonGame", "_buttonPlay"}) {
            auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(mode));
            QVERIFY(button);
            button->click();
            // Each mode button brings up its own page, and only the tab widgets visible after the
            // click belong to it. The faults are taken again for each tab in front.
            for (QTabWidget *tabs : dialog->findChildren<QTabWidget *>()) {
                if (!tabs->isVisibleTo(dialog))
                    continue;
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    faults << faultsOf(dialog);
                }
            }
        }
        if (qEnvironmentVariableIsSet("MERNAV_SCREENSHOTS"))
            dialog->grab().save(qEnvironmentVariable("MERNAV_SCREENSHOTS") +
                                QStringLiteral("/selection_ru.png"));
        dialog->hide();
    };
    // The dialog opens while events are processed, after look has been set. The count proves that
    // the checks ran, and ran once; without it a dialog that never came would pass.
    QCoreApplication::processEvents();
    QCOMPARE(seen, 1);
    // Widgets outside the tabs are seen on every pass and repeat the same fault.
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRussianWindow::optionsDialog()
{
    Program program("ru\n");
    // Looked up by object name, which stays the same in all languages, unlike the text compared
    // below.
    auto *options =
        program.app->mainWindow()->findChild<QAction *>(QStringLiteral("toolsOptionsAction"));
    QVERIFY(options);
    QCOMPARE(options->text(), ru("MMainWindowState", "Options..."));
    QStringList faults;
    int seen = 0;
    program.look = [&](QDialog *dialog) {
        ++seen;
        QCOMPARE(dialog->windowTitle(), ru("MOptionsDialogBase", "Options - Mernav"));
        dialog->show();
        auto *tabs = dialog->findChild<QTabWidget *>();
        QVERIFY(tabs);
        QCOMPARE(tabs->tabText(0), ru("MOptionsDialogBase", "&Misc"));
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            faults << faultsOf(dialog);
        }
        dialog->hide();
    };
    // The dialog has to open within this call, as its count is checked right after it with no
    // event processing between.
    options->trigger();
    QCOMPARE(seen, 1);
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The shipped files name their sides in English; in Russian they keep their flags.
void TestRussianWindow::shippedSidesKeepTheirFlags()
{
    Program program("ru\n");
    // The Program above has the Russian translation loaded, so the name shown is Russian, while
    // countryOf has to understand the English name of the files, in capitals too, and the Russian
    // one. A country that is none of the known sides gives Unknown.
    QCOMPARE(MScenarioSide::countryName(MScenarioSide::Russia), ru("Countries", "Russia"));
    QCOMPARE(MScenarioSide::countryOf(QStringLiteral("Russia")), MScenarioSide::Russia);
    QCOMPARE(MScenarioSide::countryOf(QStringLiteral("JAPAN")), MScenarioSide::Japan);
    QCOMPARE(MScenarioSide::countryOf(ru("Countries", "Russia")), MScenarioSide::Russia);
    QCOMPARE(MScenarioSide::countryOf(QStringLiteral("Spain")), MScenarioSide::Unknown);
}

int main(int argc, char *argv[])
{
    // Tested before the test framework sees the arguments, as --probe is no option of its own; the
    // child prints its texts and runs no slot.
    if (argc > 1 && qstrcmp(argv[1], probeArgument) == 0)
        return probe();
    // Made absolute before the tests start, so that localeChoice can start the child whatever the
    // working directory is by then.
    self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    return testutils::execWithOwnSettingsHome<TestRussianWindow>(argc, argv);
}

#include "tst_russianwindow.moc"

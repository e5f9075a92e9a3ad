#pragma once

// A user at the screen for the window tests: dialogs answered by filling their real
// widgets and pressing their own buttons, message boxes recorded.

#include "mernav/map/mcentral.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/model/battle.h"
#include "mernav/model/mships.h"
#include "mernav/model/ui/mcontrolmove.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/mmainwindowstate.h"
#include "mernav/storage/ui/mscenariotable.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "testutils.h"

#include <algorithm>
#include <functional>

namespace userdriver {

// A user at the screen: each dialog the program opens goes to the next answer in line;
// message boxes are recorded and answered with Yes or OK.
struct User
{
    using Answer = std::function<int(QDialog *dialog)>;
    QList<Answer> dialogs;
    int dialogsAsked = 0;
    QStringList boxes; // "caption: text"

    MDialogs::Answer operator()(const MDialogs::Request &request)
    {
        MDialogs::Answer answer;
        if (request.kind == MDialogs::Kind::Dialog) {
            ++dialogsAsked;
            if (dialogs.isEmpty()) {
                answer.result = QDialog::Rejected;
                return answer;
            }
            request.dialog->show();
            QCoreApplication::processEvents(); // laid out, so clicks land on the cells
            answer.result = dialogs.takeFirst()(request.dialog);
            request.dialog->hide();
            return answer;
        }
        boxes << request.caption + QStringLiteral(": ") + request.text;
        answer.button =
            request.kind == MDialogs::Kind::Question ? QMessageBox::Yes : QMessageBox::Ok;
        return answer;
    }
};

inline User user;

inline void click(QAbstractButton *button)
{
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void clickTab(QTabWidget *tabs, int index)
{
    QVERIFY(tabs);
    QVERIFY(tabs->isTabEnabled(index));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

// Replaces what the field offers, as a user selects it all and types over it.
inline void retype(QLineEdit *field, const QString &text)
{
    QVERIFY(field);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
}

// Clicks the row whose cell in `column` reads `text`.
inline void clickRow(MScenarioTable *table, int column, const QString &text)
{
    QVERIFY(table);
    QTableWidgetItem *found = nullptr;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, column) && table->item(row, column)->text() == text)
            found = table->item(row, column);
    QVERIFY2(found, qPrintable(text));
    table->scrollToItem(found);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(found).center());
    QCOMPARE(table->currentRow(), found->row());
}

// The selection dialog's answer: Game, its "New" tab, that scenario, Start.
inline User::Answer startGame(const QString &battleName)
{
    return [battleName](QDialog *dialog) {
        click(dialog->findChild<QAbstractButton *>(QStringLiteral("_buttonGame")));
        auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("_gameWidget"));
        clickTab(tabs, 0);
        clickRow(dialog->findChild<MScenarioTable *>(QStringLiteral("gamenewscenarios")),
                 MScenarioTable::BattleColumn, battleName);
        click(dialog->findChild<QPushButton *>(QStringLiteral("_buttonOk")));
        return dialog->result();
    };
}

// The window as the tests reach it.
inline MApplication *app()
{
    return MApplication::instance();
}
inline MMainWindow *window()
{
    return app()->mainWindow();
}
inline Battle *battle()
{
    return app()->battle();
}
inline MUiState *uiState()
{
    return window()->state()->uiState();
}
inline QAction *action(const QString &name)
{
    return window()->state() ? window()->state()->findChild<QAction *>(name) : nullptr;
}
inline MCentral *map()
{
    auto *observer = qobject_cast<MObserverCentral *>(window()->state()->observerCentral());
    return observer ? observer->central() : nullptr;
}
// The Game window's Move Control panel and its widgets by name.
inline MControlMove *movePanel()
{
    return window()->findChild<MControlMove *>(QStringLiteral("controlmove"));
}
template <class T> T *inMovePanel(const char *name)
{
    T *found = movePanel() ? movePanel()->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!found)
        qWarning("no widget %s in the move control panel", name);
    return found;
}
inline BattleObject *object(const QString &name)
{
    return battle()->ships()->find(name);
}
// The tool bar's button of the action, as the user presses it.
inline void pressToolButton(const QString &toolBar, const QString &actionName)
{
    auto *bar = window()->findChild<QToolBar *>(toolBar);
    QVERIFY(bar);
    click(qobject_cast<QAbstractButton *>(bar->widgetForAction(action(actionName))));
}
// The log lines that are errors: not debug output, not the offscreen platform's own
// remarks, and none containing one of `reports` (what a battle says of itself).
inline QStringList errorsIn(const QStringList &log, const QStringList &reports = {})
{
    QStringList found;
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String("Debug:")) ||
            line.contains(QLatin1String("propagateSizeHints")))
            continue;
        if (std::none_of(reports.cbegin(), reports.cend(),
                         [&](const QString &report) { return line.contains(report); }))
            found << line;
    }
    return found;
}

// The selection dialog's answer: the mode's button ("_buttonEdit", ...), the "Open" tab of
// its tab widget ("_editWidget", ...), the row of that file, Start.
inline User::Answer openScenario(const QString &modeButton, const QString &tabs,
                                 const QString &fileName)
{
    return [=](QDialog *dialog) {
        click(dialog->findChild<QAbstractButton *>(modeButton));
        auto *widget = dialog->findChild<QTabWidget *>(tabs);
        clickTab(widget, 1);
        clickRow(widget->currentWidget()->findChild<MScenarioTable *>(), MScenarioTable::FileColumn,
                 fileName);
        click(dialog->findChild<QPushButton *>(QStringLiteral("_buttonOk")));
        return dialog->result();
    };
}

// Runs the window's tests in a program folder of their own (a copy of the built
// scenarios and ships files) with settings of their own: test(home) -> exit status.
inline int runInProgramFolder(int argc, char **argv,
                              const std::function<int(const QString &home)> &test)
{
    QTemporaryDir home;
    QTemporaryDir settings;
    if (!home.isValid() || !settings.isValid())
        return 1;
    for (const char *folder : {"data", "common"})
        if (!testutils::copyTree(QStringLiteral(MERNAV_BIN_DIR "/") + QLatin1String(folder),
                                 home.filePath(QLatin1String(folder))))
            return 1;
    // Test mode keeps the settings below HOME: this run's own.
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", settings.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (settings.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("MERNAV_HOME", home.path().toUtf8());
    MDialogs::setHook([](const MDialogs::Request &request) { return user(request); });
    int status = 0;
    {
        MApplication application(argc, argv);
        status = test(home.path());
    }
    MDialogs::setHook({});
    return status;
}

} // namespace userdriver

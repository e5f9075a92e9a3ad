// The log dock: messages shown literally, the last hundred kept, "Crear all", and a
// click that hands the keyboard back to the map.

#include "mernav/shell/mlog.h"
#include "mernav/shell/mmainwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

// Checks the log dock, first alone and then inside a main window. Text goes in through logText()
// or the window's log signal and is read back from the text view's document, where one message is
// one block. The focus test needs an active window and delivers a posted event by hand. The
// settings folder is redirected before the first test, because the last two tests build main
// windows.
class TestMLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsMarkupLiterally_data();
    void showsMarkupLiterally();
    void keepsTheLastHundredLines();
    void crearAllEmptiesTheView();
    void clickGivesTheFocusToTheMap();
    void windowSignalReachesTheDock();

private:
    // A member, so the folder lasts for all tests and is removed with the test object.
    QTemporaryDir _config;
};

void TestMLog::initTestCase()
{
    QVERIFY(_config.isValid());
    // On Unix, QSettings finds the user's files through this variable, so it must be set before a
    // window is built.
    qputenv("XDG_CONFIG_HOME", _config.path().toUtf8());
}

// Each text would change in a view that read it as HTML or as a format string: tags vanish,
// entities decode, runs of spaces shrink, %1 gets filled.
void TestMLog::showsMarkupLiterally_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("tags") << "<b>bold</b> and <i>not</i>";
    QTest::newRow("ampersand") << "Russia & Japan";
    QTest::newRow("entity") << "&lt; stays &amp;";
    QTest::newRow("comparison") << "speed > 12 < 18";
    QTest::newRow("spaces") << "two  spaces,   three";
    QTest::newRow("placeholder") << "Warning: %1 not filled";
}

void TestMLog::showsMarkupLiterally()
{
    QFETCH(QString, message);
    MLog log(nullptr, QStringLiteral("log"));
    log.logText(QStringLiteral("before"));
    log.logText(message);
    // An empty document already has one block. The first message fills it, so two messages make
    // two blocks, not three.
    QCOMPARE(log.text()->document()->blockCount(), 2);
    QCOMPARE(log.text()->document()->lastBlock().text(), message);
}

void TestMLog::keepsTheLastHundredLines()
{
    MLog log(nullptr, QStringLiteral("log"));
    for (int i = 1; i <= 100; ++i)
        log.logText(QStringLiteral("line %1").arg(i));
    QCOMPARE(log.text()->document()->blockCount(), 100);
    QCOMPARE(log.text()->document()->firstBlock().text(), QStringLiteral("line 1"));
    log.logText(QStringLiteral("line 101"));
    QCOMPARE(log.text()->document()->blockCount(), 100);
    QCOMPARE(log.text()->document()->firstBlock().text(), QStringLiteral("line 2"));
    QCOMPARE(log.text()->document()->lastBlock().text(), QStringLiteral("line 101"));
}

void TestMLog::crearAllEmptiesTheView()
{
    MLog log(nullptr, QStringLiteral("log"));
    log.logText(QStringLiteral("first"));
    log.logText(QStringLiteral("second"));
    // The caller owns the menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(log.text()->createContextMenu());
    const QList<QAction *> actions = menu->actions();
    QVERIFY(!actions.isEmpty());
    QAction *clear = actions.constLast();
    QCOMPARE(clear->text(), QStringLiteral("Crear all"));
    QVERIFY(clear->shortcut().isEmpty());
    clear->trigger();
    QVERIFY(log.text()->toPlainText().isEmpty());
    log.logText(QStringLiteral("after"));
    QCOMPARE(log.text()->toPlainText(), QStringLiteral("after"));
    // Clearing leaves one empty block, which the next message fills without a blank line above it.
    QCOMPARE(log.text()->document()->blockCount(), 1);
}

void TestMLog::clickGivesTheFocusToTheMap()
{
    auto *window = new MMainWindow;
    auto *map = new QLineEdit(window);
    map->setObjectName(QStringLiteral("map"));
    window->setCentralWidget(map);
    // Focus given to the window lands on its proxy, here a line edit in the map's place.
    window->setFocusProxy(map);
    auto *other = new QLineEdit(window);
    window->statusBar()->addWidget(other);
    window->show();
    window->activateWindow();
    // A widget has the focus only while its window is active, so the checks below depend on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(window));

    MLog *log = window->logDock();
    QCOMPARE(log->objectName(), QStringLiteral("log"));
    QCOMPARE(log->text()->objectName(), QStringLiteral("logtext"));
    log->logText(QStringLiteral("a line to click on"));
    QTextCursor end = log->text()->textCursor();
    end.movePosition(QTextCursor::End);
    log->text()->setTextCursor(end);
    const int position = end.position();
    // The cursor must be away from the start, or a click near the top left corner could not be
    // seen to move it.
    QVERIFY(position > 0);
    other->setFocus();
    QVERIFY(other->hasFocus());

    QTest::mouseClick(log->text()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The focus request is posted to the window, not carried out in the press; this delivers it
    // without waiting for the event loop.
    QCoreApplication::sendPostedEvents(window, MFocusEvent::EventType);
    QVERIFY(map->hasFocus());
    QVERIFY(!log->text()->hasFocus());
    // The press is not a text press: the cursor stayed where it was.
    QCOMPARE(log->text()->textCursor().position(), position);
    delete window;
}

void TestMLog::windowSignalReachesTheDock()
{
    MMainWindow window;
    // This window lives on the stack, so a close must not delete it.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    emit window.log(QStringLiteral("Warning: <x> & y"));
    QCOMPARE(window.logDock()->text()->toPlainText(), QStringLiteral("Warning: <x> & y"));
    QCOMPARE(window.dockWidgetArea(window.logDock()), Qt::BottomDockWidgetArea);
    QCOMPARE(window.logDock()->allowedAreas(), Qt::BottomDockWidgetArea);
}

QTEST_MAIN(TestMLog)
#include "tst_mlog.moc"

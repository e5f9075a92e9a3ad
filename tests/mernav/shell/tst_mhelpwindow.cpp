// The help window: a page's title as the window's, back, forward and home, and a clear
// word when a page is missing; the viewer client keeps its window.

#include "mernav/shell/mhelpwindow.h"

#include "testutils.h"

#include <QAction>
#include <QTest>
#include <QTextBrowser>

namespace {
// The name need not belong to a file that exists: missingPageIsNamed() passes one with nothing
// behind it.
QString page(const char *name)
{
    return testutils::fixture(QStringLiteral("help/") + QLatin1String(name));
}

// Looks the action up by object name at any depth. A wrong name ends the whole run through
// qFatal(), because callers use the pointer at once and QVERIFY cannot return from a function that
// has a result.
QAction *action(MHelpWindow &window, const char *name)
{
    auto *found = window.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}
} // namespace

// Each test builds its own window and judges it from outside, by title, page name, visible text
// and the state of its actions. The pages are small fixture files whose titles and first words are
// known.
class TestMHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void titleFollowsThePage();
    void backForwardHome();
    void missingPageIsNamed_data();
    void missingPageIsNamed();
    void viewerKeepsOneWindow();
};

void TestMHelpWindow::titleFollowsThePage()
{
    MHelpWindow window;
    window.showPage(page("index.html"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Fixture manual - Mernav Help"));
    QVERIFY(!window.pageMissing());
    QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("The first page.")));
    // With a single page in the history there is nothing to go back to.
    QVERIFY(!action(window, "helpBackAction")->isEnabled());

    // A link followed in the page, as a click on it does.
    window.browser()->setSource(QUrl(QStringLiteral("second.html")));
    QCOMPARE(window.windowTitle(), QStringLiteral("Second page - Mernav Help"));
    // The relative address is resolved against the page on screen, so page() must follow links as
    // well as showPage() calls.
    QCOMPARE(QFileInfo(window.page()).fileName(), QStringLiteral("second.html"));
}

void TestMHelpWindow::backForwardHome()
{
    MHelpWindow window;
    window.show();
    window.showPage(page("index.html"));
    window.showPage(page("second.html"));
    QVERIFY(action(window, "helpBackAction")->isEnabled());
    QVERIFY(!action(window, "helpForwardAction")->isEnabled());

    action(window, "helpBackAction")->trigger();
    QCOMPARE(window.windowTitle(), QStringLiteral("Fixture manual - Mernav Help"));
    // Going back is what creates a way forward; before it the action was disabled.
    QVERIFY(action(window, "helpForwardAction")->isEnabled());
    action(window, "helpForwardAction")->trigger();
    QCOMPARE(window.windowTitle(), QStringLiteral("Second page - Mernav Help"));

    // Home is the first page the window was asked for.
    action(window, "helpHomeAction")->trigger();
    // The second page was showing just before, so this title proves that Home moved.
    QCOMPARE(window.windowTitle(), QStringLiteral("Fixture manual - Mernav Help"));
    QCOMPARE(QFileInfo(window.page()).fileName(), QStringLiteral("index.html"));

    // Pictures are saved just when the variable names a folder; an ordinary run writes none.
    const QString shots = qEnvironmentVariable("MERNAV_SCREENSHOTS");
    if (!shots.isEmpty())
        window.grab().save(shots + QStringLiteral("/helpwindow.png"));
}

void TestMHelpWindow::missingPageIsNamed_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("first page") << false;
    // This row puts real text on the screen first, so that leftovers of it would be noticed.
    QTest::newRow("after a page that exists") << true;
}

void TestMHelpWindow::missingPageIsNamed()
{
    QFETCH(bool, shownBefore);
    MHelpWindow window;
    if (shownBefore)
        window.showPage(page("index.html"));
    const QString missing = page("absent.html");
    window.showPage(missing);
    QVERIFY(window.pageMissing());
    // The window keeps the name it was asked for even though nothing could be loaded from it.
    QCOMPARE(window.page(), missing);
    QCOMPARE(window.windowTitle(), QStringLiteral("Help page not found - Mernav Help"));
    const QString text = window.browser()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("The help file %1 does not exist").arg(missing)),
             qPrintable(text));
    // Nothing of the page before is left on the screen.
    QVERIFY(!text.contains(QStringLiteral("The first page.")));
}

void TestMHelpWindow::viewerKeepsOneWindow()
{
    // Locals die in reverse order, so the owner outlives the viewer. As the window's parent it
    // also deletes the window if that still exists.
    QWidget owner;
    MHelpViewer viewer(QStringLiteral("/opt/mernav"), nullptr, QStringLiteral("assistant"));
    QCOMPARE(viewer.objectName(), QStringLiteral("assistant"));
    // The window is made on the first showPage(), not together with the viewer.
    QCOMPARE(viewer.window(), nullptr);
    viewer.showPage(page("index.html"), &owner);
    MHelpWindow *window = viewer.window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // Having a parent does not embed it: the help stays a top-level window.
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), &owner);
    viewer.showPage(page("second.html"), &owner);
    // The same pointer shows that the second page reused the window instead of opening another.
    QCOMPARE(viewer.window(), window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Second page - Mernav Help"));
}

QTEST_MAIN(TestMHelpWindow)
#include "tst_mhelpwindow.moc"

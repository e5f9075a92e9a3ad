// The once-only hints: the switch, the record of shown hints, and showing a hint once.

#include "mernav/shell/mballonhelp.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWhatsThis>

namespace {

// Checks the hints that appear once per user, working on real settings and real widgets. The data
// rows seed or read the store through settings(), while a local BallonHelp reads and writes the
// same keys, so each test can compare what the class answers with what it recorded. init() empties
// that store before every row and cleanup() takes down the bubble after it, which keeps rows
// independent of their order.
QSettings settings()
{
    return QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
}

const QString switchKey = QStringLiteral("Options/Misc/ShowBallonHelp");
const QString modesKey = QStringLiteral("Options/Misc/BallonHelp/Modes");

// The bubble's class is private to Qt, so it can only be recognised by its class name among the
// top-level widgets.
bool bubbleShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && QByteArray(widget->metaObject()->className()) == "QWhatsThat")
            return true;
    return false;
}

} // namespace

class TestBallonHelp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { settings().clear(); }
    // A failed QCOMPARE leaves the test at once, so a bubble still open is closed here and not
    // counted by the next row.
    void cleanup() { QWhatsThis::hideText(); }

    void shouldShow_data();
    void shouldShow();
    void resetMakesEveryHintDue();
    void showOnce_data();
    void showOnce();
    void theApplicationsIsTheCurrentOne();

private:
    QTemporaryDir home;
};

void TestBallonHelp::initTestCase()
{
    QVERIFY(home.isValid());
    // QtTest runs this before the first init(), so HOME is already changed when settings() is
    // first called.
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
}

void TestBallonHelp::shouldShow_data()
{
    QTest::addColumn<QVariant>("enabled"); // invalid: nothing stored
    QTest::addColumn<QVariant>("due");
    QTest::addColumn<bool>("show");

    QTest::newRow("nothing stored") << QVariant() << QVariant() << true;
    // A stored false means shown; true or no entry means due.
    QTest::newRow("already shown") << QVariant() << QVariant(false) << false;
    QTest::newRow("due again") << QVariant(true) << QVariant(true) << true;
    QTest::newRow("switch off, never shown") << QVariant(false) << QVariant() << false;
    QTest::newRow("switch off, due") << QVariant(false) << QVariant(true) << false;
}

void TestBallonHelp::shouldShow()
{
    QFETCH(QVariant, enabled);
    QFETCH(QVariant, due);
    QFETCH(bool, show);
    if (enabled.isValid())
        settings().setValue(switchKey, enabled);
    if (due.isValid())
        settings().setValue(modesKey, due);
    // Taken after the row's values are stored, so a later difference can only come from the
    // questions asked of help.
    const QStringList before = settings().allKeys();

    BallonHelp help;
    QCOMPARE(help.isEnabled(), !enabled.isValid() || enabled.toBool());
    QCOMPARE(help.shouldShow(QStringLiteral("Modes")), show);
    // Other hints keep their own record.
    QCOMPARE(help.shouldShow(QStringLiteral("DockWindows")), help.isEnabled());
    // Asking records nothing.
    QCOMPARE(settings().allKeys(), before);
}

void TestBallonHelp::resetMakesEveryHintDue()
{
    BallonHelp help;
    help.markShown(QStringLiteral("Modes"));
    help.markShown(QStringLiteral("DockWindows"));
    QCOMPARE(settings().value(modesKey), QVariant(false));
    QVERIFY(!help.shouldShow(QStringLiteral("DockWindows")));
    help.setEnabled(false);

    help.resetShown();
    QVERIFY(!settings().contains(modesKey));
    // The switch is not a hint: it stays off.
    QCOMPARE(settings().value(switchKey).toBool(), false);
    // The record is gone but the switch is still off, and the switch wins; turning it on makes
    // both hints due.
    QVERIFY(!help.shouldShow(QStringLiteral("Modes")));
    help.setEnabled(true);
    QVERIFY(help.shouldShow(QStringLiteral("Modes")));
    QVERIFY(help.shouldShow(QStringLiteral("DockWindows")));
}

void TestBallonHelp::showOnce_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("shown");

    QTest::newRow("due, owner on the screen") << true << true << true;
    QTest::newRow("owner hidden: stays due") << true << false << false;
    QTest::newRow("switch off") << false << true << false;
}

void TestBallonHelp::showOnce()
{
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    QFETCH(bool, shown);
    BallonHelp help;
    help.setEnabled(enabled);
    QLabel owner(QStringLiteral("owner"));
    owner.resize(300, 200);
    if (visible)
        owner.show();

    QCOMPARE(help.showOnce(QStringLiteral("Modes"), &owner, QStringLiteral("Hello <b>there</b>")),
             shown);
    QCOMPARE(bubbleShown(), shown);
    // Marked before it is shown; otherwise it is still due (or nothing is recorded).
    QCOMPARE(settings().contains(modesKey), shown);
    // With the owner hidden this expects true && !false, so the hint is still due.
    QCOMPARE(help.shouldShow(QStringLiteral("Modes")), enabled && !shown);
    QWhatsThis::hideText();
    // The second call is expected to fail in all three rows: already recorded, owner still hidden,
    // or switch off.
    QCOMPARE(help.showOnce(QStringLiteral("Modes"), &owner, QStringLiteral("again")),
             enabled && !shown && visible);
}

void TestBallonHelp::theApplicationsIsTheCurrentOne()
{
    // Taken before anything is installed; the same object must be current again once the inner
    // block has destroyed the installed one.
    BallonHelp &own = BallonHelp::current();
    {
        BallonHelp application;
        BallonHelp::install(&application);
        QCOMPARE(&BallonHelp::current(), &application);
    }
    // A help that goes takes itself out.
    QCOMPARE(&BallonHelp::current(), &own);
}

QTEST_MAIN(TestBallonHelp)
#include "tst_mballonhelp.moc"

// The options dialog: what it shows, what OK, Cancel and Reset leave in the settings.

#include "mernav/shell/mballonhelp.h"
#include "mernav/shell/moptionsdialog.h"
#include "mernav/storage/mexception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns a fresh QSettings by value, which C++17 allows although the class can't be copied.
// Instances opened with the same names in one process share their data, so a value set through one
// temporary is seen at once by the next call and by the dialog.
QSettings settings()
{
    return QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
}

// findChild searches all levels below the parent, so widgets on nested pages are found too. A
// missing name ends the whole run in qFatal; callers therefore use the result without a null
// check.
template <typename T> T *child(QWidget &parent, const char *name)
{
    T *widget = parent.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// The order here is shared: shownUnits() gives its texts in it, and each "shown" list in the tests
// is written to match. Reordering one means reordering the others.
const char *const boxes[] = {"_shipSizeBox", "_distanceBox", "_speedBox", "_armorBox",
                             "_caliberBox"};
// The settings keys in the same order as the combos above, and in the order of each "codes" list:
// codes.at(2) is the speed, stored under "Units/Speed".
const char *const keys[] = {"ShipSize", "Distance", "Speed", "Armor", "Caliber"};

QStringList shownUnits(MOptionsDialog &dialog)
{
    QStringList texts;
    for (const char *box : boxes)
        texts << child<QComboBox>(dialog, box)->currentText();
    return texts;
}

QStringList choices(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Everything under "Options", as the dialog left it.
QVariantMap stored()
{
    QSettings store = settings();
    // Inside the group, allKeys() also descends into subgroups and gives names without the
    // "Options/" prefix, so a speed comes back as "Units/Speed". The tests write with the full
    // path but compare with the short one.
    store.beginGroup(QStringLiteral("Options"));
    QVariantMap values;
    for (const QString &key : store.allKeys())
        values.insert(key, store.value(key));
    return values;
}

} // namespace

// Each function ending in _data fills a table for the test of the same name, which then runs once
// per row. init() empties the store before each of these runs, so a row starts with only what it
// writes itself.
class TestMOptionsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { settings().clear(); }

    void onlyTheMiscPageAndTwoButtons();
    void unitsFromTheSettings_data();
    void unitsFromTheSettings();
    void okWritesTheCodesAndTheSwitch_data();
    void okWritesTheCodesAndTheSwitch();
    void cancelWritesNothing();
    void resetThenCancelStillClearsTheHints();
    void codeOfUnitText_data();
    void codeOfUnitText();
    void unknownUnitTextThrows();

private:
    // A member, not a local of initTestCase(), because the directory is deleted with this object
    // and has to outlast all the tests.
    QTemporaryDir home;
};

void TestMOptionsDialog::initTestCase()
{
    // The settings of this run only, before anything opens them.
    QVERIFY(home.isValid());
    // Done after the validity check, since a failed check leaves initTestCase() early and Qt Test
    // then runs none of the tests against the real home directory.
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
}

void TestMOptionsDialog::onlyTheMiscPageAndTwoButtons()
{
    MOptionsDialog dialog(nullptr, QStringLiteral("options_dialog"));
    // isVisible() is true only when the widget and its parents are shown, so without this call the
    // button checks below would fail and the one on the hidden units page would prove nothing.
    dialog.show();
    QCOMPARE(dialog.objectName(), QStringLiteral("options_dialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Options - Mernav"));
    QVERIFY(dialog.isModal());
    QVERIFY(dialog.isSizeGripEnabled());

    auto *tabs = child<QTabWidget>(dialog, "_tabWidget");
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("&Misc"));
    QCOMPARE(tabs->widget(0), child<QWidget>(dialog, "_misc"));
    // The units page is still there to be read back, only not offered.
    QVERIFY(!child<QComboBox>(dialog, "_speedBox")->isVisible());

    // isHidden() asks about the button itself: it is true only if the button was hidden on its own
    // account, not merely because a parent is out of sight.
    QVERIFY(child<QPushButton>(dialog, "_buttonHelp")->isHidden());
    QVERIFY(child<QPushButton>(dialog, "_buttonOk")->isVisible());
    QVERIFY(child<QPushButton>(dialog, "_buttonOk")->isDefault());
    QVERIFY(child<QPushButton>(dialog, "_buttonCancel")->isVisible());

    QCOMPARE(child<QGroupBox>(dialog, "_helpGB")->title(), QStringLiteral("Help options"));
    QCOMPARE(child<QGroupBox>(dialog, "_helpGB")->whatsThis(),
             QStringLiteral("If flag is checked then ballon help wil be displayed once about most "
                            "impotent features. To redisplay help click <b>Reset</b>"));
    QCOMPARE(child<QCheckBox>(dialog, "_showBallonHelp")->text(),
             QStringLiteral("&Show ballon help"));
    QCOMPARE(child<QPushButton>(dialog, "_resetBallonHelp")->text(), QStringLiteral("&Reset"));

    // The order of the items counts, not just their presence: the first item is what a combo shows
    // when the stored code fits none of its choices.
    QCOMPARE(choices(child<QComboBox>(dialog, "_shipSizeBox")), QStringList({"m"}));
    QCOMPARE(choices(child<QComboBox>(dialog, "_distanceBox")),
             QStringList({"m", "km", "cable", "mile"}));
    QCOMPARE(choices(child<QComboBox>(dialog, "_speedBox")), QStringList({"knots", "km per hour"}));
    QCOMPARE(choices(child<QComboBox>(dialog, "_armorBox")), QStringList({"mm"}));
    QCOMPARE(choices(child<QComboBox>(dialog, "_caliberBox")), QStringList({"inch", "mm", "cm"}));

    // A picture is written only when the variable names a directory; an ordinary run leaves no
    // file.
    const QString shots = qEnvironmentVariable("MERNAV_SCREENSHOTS");
    if (!shots.isEmpty())
        dialog.grab().save(shots + QStringLiteral("/options.png"));
}

void TestMOptionsDialog::unitsFromTheSettings_data()
{
    QTest::addColumn<QVariantMap>("store");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("hints");

    QTest::newRow("empty store") << QVariantMap()
                                 << QStringList({"m", "cable", "knots", "mm", "mm"}) << true;
    // The numbers are the codes listed in codeOfUnitText_data(): 5 is "mile", 8 is "km per hour",
    // 9 is "inch". Ship size and armor are not stored, so they keep "m" and "mm".
    QTest::newRow("stored choices")
        << QVariantMap{{"Options/Units/Distance", 5},
                       {"Options/Units/Speed", 8},
                       {"Options/Units/Caliber", 9},
                       {"Options/Misc/ShowBallonHelp", false}}
        << QStringList({"m", "mile", "km per hour", "mm", "inch"}) << false;
    // A code that is no choice of its combo (a hand-edited store) leaves the first one.
    QTest::newRow("codes of another quantity")
        << QVariantMap{{"Options/Units/Speed", 2}, {"Options/Units/Caliber", 4}}
        << QStringList({"m", "cable", "knots", "mm", "inch"}) << true;
}

void TestMOptionsDialog::unitsFromTheSettings()
{
    QFETCH(QVariantMap, store);
    QFETCH(QStringList, shown);
    QFETCH(bool, hints);
    // The store has to be filled before the dialog is built: the combos are compared straight
    // after construction, without show(), so the constructor has already read the settings.
    for (auto it = store.cbegin(); it != store.cend(); ++it)
        settings().setValue(it.key(), it.value());

    MOptionsDialog dialog(nullptr, QString());
    QCOMPARE(shownUnits(dialog), shown);
    QCOMPARE(child<QCheckBox>(dialog, "_showBallonHelp")->isChecked(), hints);
}

void TestMOptionsDialog::okWritesTheCodesAndTheSwitch_data()
{
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<bool>("uncheck");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<bool>("hints");

    // The five codes read m, cable, knots, mm, mm: OK writes out the defaults as well, even when
    // the store was empty and the user touched nothing.
    QTest::newRow("nothing stored, nothing changed")
        << QVariantMap() << false << QList<int>{2, 4, 7, 0, 0} << true;
    QTest::newRow("stored codes are written again")
        << QVariantMap{{"Options/Units/Distance", 3}, {"Options/Units/Speed", 8}} << false
        << QList<int>{2, 3, 8, 0, 0} << true;
    // 5 is "mile", which the caliber combo doesn't offer, so it shows its first item, "inch", and
    // OK replaces the stored 5 with 9. With no stored code the caliber would be 0, "mm"; a missing
    // code and an unfit one end differently.
    QTest::newRow("a code of no choice becomes the first choice")
        << QVariantMap{{"Options/Units/Caliber", 5}} << false << QList<int>{2, 4, 7, 0, 9} << true;
    QTest::newRow("hints switched off")
        << QVariantMap() << true << QList<int>{2, 4, 7, 0, 0} << false;
}

void TestMOptionsDialog::okWritesTheCodesAndTheSwitch()
{
    QFETCH(QVariantMap, before);
    QFETCH(bool, uncheck);
    QFETCH(QList<int>, codes);
    QFETCH(bool, hints);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        settings().setValue(it.key(), it.value());

    MOptionsDialog dialog(nullptr, QString());
    dialog.show();
    // The click toggles the box, so it means "off" only because the row that asks for it has an
    // empty store, where the box starts checked.
    if (uncheck)
        QTest::mouseClick(child<QCheckBox>(dialog, "_showBallonHelp"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(dialog, "_buttonOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    QVariantMap expected{{"Misc/ShowBallonHelp", hints}};
    for (int i = 0; i < 5; ++i)
        expected.insert(QStringLiteral("Units/") + QLatin1String(keys[i]), codes.at(i));
    const QVariantMap written = stored();
    // The keys are compared first because the loop below walks only the expected ones and would
    // miss an extra key the dialog had written.
    QCOMPARE(written.keys(), expected.keys());
    // Compared as text because a settings file may hand back strings: a stored "7" and the
    // expected int 7 both give "7", and a bool gives "true" or "false".
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(written.value(it.key()).toString(), it.value().toString());
    // Switched off, no hint is due, and asking records nothing.
    QCOMPARE(BallonHelp::current().shouldShow(QStringLiteral("Modes")), hints);
}

void TestMOptionsDialog::cancelWritesNothing()
{
    MOptionsDialog dialog(nullptr, QString());
    dialog.show();
    // Gives Cancel a change to throw away. As init() left the store empty, the empty result below
    // also shows that opening the dialog writes no defaults.
    QTest::mouseClick(child<QCheckBox>(dialog, "_showBallonHelp"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(dialog, "_buttonCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(stored(), QVariantMap());
}

void TestMOptionsDialog::resetThenCancelStillClearsTheHints()
{
    BallonHelp &help = BallonHelp::current();
    help.markShown(QStringLiteral("Modes"));
    help.markShown(QStringLiteral("DockWindows"));
    // Proves that the mark took effect; otherwise the check after Reset would pass even if Reset
    // did nothing.
    QVERIFY(!help.shouldShow(QStringLiteral("Modes")));

    MOptionsDialog dialog(nullptr, QString());
    dialog.show();
    QTest::mouseClick(child<QPushButton>(dialog, "_resetBallonHelp"), Qt::LeftButton);
    // At once, before the dialog closes.
    QVERIFY(help.shouldShow(QStringLiteral("Modes")));
    QTest::mouseClick(child<QPushButton>(dialog, "_buttonCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(help.shouldShow(QStringLiteral("Modes")));
    QVERIFY(help.shouldShow(QStringLiteral("DockWindows")));
    // Neither the marks nor their clearing leave a key under "Options", so Cancel still holds for
    // the settings themselves.
    QCOMPARE(stored(), QVariantMap());
}

void TestMOptionsDialog::codeOfUnitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    const char *const texts[] = {"mm",   "cm",     "m",     "km",          "cable",
                                 "mile", "degree", "knots", "km per hour", "inch"};
    // A unit's code is its place in the list: "mm" is 0, "knots" is 7. These numbers are what the
    // settings hold, so changing the order would change the meaning of stores already written.
    for (int code = 0; code < 10; ++code)
        QTest::newRow(texts[code]) << QString::fromLatin1(texts[code]) << code;
}

void TestMOptionsDialog::codeOfUnitText()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(MOptionsDialog::codeOfUnitText(text), code);
}

void TestMOptionsDialog::unknownUnitTextThrows()
{
    // "Knots" shows that the match is case sensitive, as "knots" is code 7. The null string has to
    // throw too, with an empty pair of quotes in the message.
    for (const QString &text : {QStringLiteral("furlong"), QStringLiteral("Knots"), QString()}) {
        try {
            MOptionsDialog::codeOfUnitText(text);
            // Reached only if nothing was thrown. QFAIL records the failure and returns instead of
            // throwing, so the handler below doesn't swallow it.
            QFAIL(qPrintable(text));
        } catch (const MInternalException &e) {
            QVERIFY2(e.message().contains(
                         QStringLiteral("Bad string '%1' requested to convert to units").arg(text)),
                     qPrintable(e.message()));
        }
    }
}

// The class is declared with Q_OBJECT in a .cpp file, so its moc output has to be included here,
// after the full declaration.
QTEST_MAIN(TestMOptionsDialog)
#include "tst_moptionsdialog.moc"

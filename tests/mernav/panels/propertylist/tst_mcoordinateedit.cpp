// The degrees-minutes-seconds entry: the value its three fields stand for, the fields
// a value is shown in, and one notice per change.

#include "mernav/panels/propertylist/mcoordinateedit.h"

#include "testutils.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {
// Checks MCoordinateEdit from both sides: the tests either set its three spin boxes, found by
// object name, or call setValue() with three ints or one double. They then compare the fields,
// value() and the two overloads of valueChanged. The data slots hold the worked conversions, and
// the slots of the same name without the suffix run once per row, each time on a fresh widget. The
// later tests cover wrapping, clamping and when a notice is left out.
QSpinBox *field(const MCoordinateEdit &edit, const char *name)
{
    return edit.findChild<QSpinBox *>(QLatin1String(name));
}

QList<int> shown(const MCoordinateEdit &edit)
{
    return {field(edit, "_deg")->value(), field(edit, "_min")->value(),
            field(edit, "_sec")->value()};
}
} // namespace

class TestMCoordinateEdit : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void valueOfTheFields_data();
    void valueOfTheFields();
    void fieldsOfAValue_data();
    void fieldsOfAValue();
    void oneNoticePerChange();
    void degreesRange();
};

void TestMCoordinateEdit::form()
{
    MCoordinateEdit edit(nullptr, QStringLiteral("course"));
    QCOMPARE(edit.objectName(), QStringLiteral("course"));
    auto *layout = edit.findChild<QHBoxLayout *>(QStringLiteral("MCoordinateEditBaseLayout"));
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 2);
    QCOMPARE(layout->contentsMargins(), QMargins());
    const struct
    {
        const char *name;
        int minimum;
        int maximum;
        QString suffix;
    } fields[] = {{"_deg", -359, 360, QStringLiteral("\u00b0")},
                  {"_min", 0, 59, QStringLiteral("'")},
                  {"_sec", 0, 59, QStringLiteral("\"")}};
    for (const auto &expected : fields) {
        QSpinBox *box = field(edit, expected.name);
        QVERIFY2(box, expected.name);
        QCOMPARE(box->minimum(), expected.minimum);
        QCOMPARE(box->maximum(), expected.maximum);
        QCOMPARE(box->suffix(), expected.suffix);
    }
    QVERIFY(edit.minimumWidth() >= 171 && edit.minimumHeight() >= 29);
    QCOMPARE(shown(edit), (QList<int>{0, 0, 0}));
}

void TestMCoordinateEdit::valueOfTheFields_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<double>("value");
    // The sign lives in the degrees: a field of 0 reads as a negative angle.
    QTest::newRow("0 deg 30 min") << 0 << 30 << 0 << -0.5;
    QTest::newRow("1 deg 30 min") << 1 << 30 << 0 << 1.5;
    // Minutes and seconds count away from zero: -(1 + 30/60) = -1.5, not -1 + 0.5 = -0.5.
    QTest::newRow("-1 deg 30 min") << -1 << 30 << 0 << -1.5;
    // 10 + 15/60 + 36/3600 = 10 + 0.25 + 0.01.
    QTest::newRow("seconds") << 10 << 15 << 36 << 10.26;
    QTest::newRow("-180") << -180 << 0 << 0 << -180.0;
    QTest::newRow("all zero") << 0 << 0 << 0 << 0.0;
}

// The fields as the user types them, the value as the signal and value() give it.
void TestMCoordinateEdit::valueOfTheFields()
{
    QFETCH(int, degrees);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(double, value);
    MCoordinateEdit edit;
    // No row uses a 7, so each field really changes below. Without this the "all zero" row would
    // change nothing and the spies would have no notice to look at.
    edit.setValue(7, 7, 7);
    QSignalSpy values(&edit, qOverload<double>(&MCoordinateEdit::valueChanged));
    QSignalSpy parts(&edit, qOverload<int, int, int>(&MCoordinateEdit::valueChanged));
    field(edit, "_deg")->setValue(degrees);
    field(edit, "_min")->setValue(minutes);
    field(edit, "_sec")->setValue(seconds);
    QFUZZY(edit.value(), value, 1e-12);
    QVERIFY(!values.isEmpty());
    QFUZZY(values.last().at(0).toDouble(), value, 1e-12);
    // Each field is set on its own, so earlier notices hold a mix of sevens and new numbers; only
    // the last one has all three.
    QCOMPARE(parts.last(), (QList<QVariant>{degrees, minutes, seconds}));
}

void TestMCoordinateEdit::fieldsOfAValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QList<int>>("fields");
    QTest::newRow("-0.5 shows 0 deg") << -0.5 << QList<int>{0, 30, 0};
    QTest::newRow("1.5") << 1.5 << QList<int>{1, 30, 0};
    QTest::newRow("-45.25") << -45.25 << QList<int>{-45, 15, 0};
    // Whole turns are dropped and the sign is kept: 370.5 - 360 = 10.5 here, -725 + 720 = -5 in
    // the next row.
    QTest::newRow("beyond a full turn") << 370.5 << QList<int>{10, 30, 0};
    QTest::newRow("beyond a full turn to port") << -725.0 << QList<int>{-5, 0, 0};
    // 10.1 has no exact binary form, so the cut minutes can come out as 5 with 59.999... seconds.
    // Rounding must then carry into the minute, not show 60 seconds.
    QTest::newRow("rounding up into the minute") << 10.1 << QList<int>{10, 6, 0};
    QTest::newRow("seconds rounded") << 2.0 + 3.0 / 60 + 4.6 / 3600 << QList<int>{2, 3, 5};
    QTest::newRow("not a number") << double(NAN) << QList<int>{0, 0, 0};
}

void TestMCoordinateEdit::fieldsOfAValue()
{
    QFETCH(double, value);
    QFETCH(QList<int>, fields);
    MCoordinateEdit edit;
    // Starts from fields that no row expects, so a setValue() that ignored its input, such as the
    // NaN, would fail.
    edit.setValue(3, 3, 3);
    edit.setValue(value);
    QCOMPARE(shown(edit), fields);
}

// Filling three fields is one change: a listener never sees a mix of old and new.
void TestMCoordinateEdit::oneNoticePerChange()
{
    MCoordinateEdit edit;
    QSignalSpy parts(&edit, qOverload<int, int, int>(&MCoordinateEdit::valueChanged));
    QSignalSpy values(&edit, qOverload<double>(&MCoordinateEdit::valueChanged));
    // The three-int overload wraps as well: -370 + 360 = -10.
    edit.setValue(-370, 5, 6);
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.at(0), (QList<QVariant>{-10, 5, 6}));
    QCOMPARE(values.size(), 1);
    QFUZZY(values.at(0).at(0).toDouble(), -(10 + 5 / 60.0 + 6 / 3600.0), 1e-12);
    edit.setValue(-10, 5, 6);
    // 10 + 5/60 + 6/3600 = 10.085, so this lands on the fields already shown and, like the call
    // before it, gives no notice.
    edit.setValue(-10.085);
    QCOMPARE(parts.size(), 1);
}

void TestMCoordinateEdit::degreesRange()
{
    MCoordinateEdit edit;
    edit.setDegreesRange(-180, 180);
    // 200 is less than a full turn, so nothing is dropped and the range cuts it to 180. In the
    // same way -300 ends at -180 and is not turned into 60.
    edit.setValue(200, 0, 0);
    QCOMPARE(shown(edit), (QList<int>{180, 0, 0}));
    edit.setValue(-300.0);
    QCOMPARE(shown(edit), (QList<int>{-180, 0, 0}));
}

QTEST_MAIN(TestMCoordinateEdit)
#include "tst_mcoordinateedit.moc"

/*
 * Tests a date editor that couples a slider with a date field inside a fixed interval. setInterval
 * picks the slider's unit, seconds for short intervals and days from 100 days on, and the tests
 * then act on one inner widget and check that the other follows. Dates outside the interval must
 * end at the nearer bound, whether they come from setInterval, from the field or from a key press.
 * Each test builds its own MDateEdit and, where it needs them, reaches the inner widgets through
 * parts().
 */
#include "mernav/storage/ui/mdateedit.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QSlider>
#include <QTest>

namespace {
// All dates lie in 1905 and in UTC, so no change to summer time can shift the differences that the
// rows count on.
QDateTime at(int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(1905, month, day), QTime(hour, minute, second), Qt::UTC);
}
} // namespace

class TestMDateEdit : public QObject
{
    Q_OBJECT

    struct Parts
    {
        QSlider *slider;
        QDateTimeEdit *field;
    };
    // The slider is found by its type alone, the field by its object name. Both belong to the
    // editor, so the pointers are good only as long as it lives.
    static Parts parts(MDateEdit &edit)
    {
        return {edit.findChild<QSlider *>(),
                edit.findChild<QDateTimeEdit *>(QStringLiteral("dtEdit"))};
    }

private slots:
    void startsDisabled();
    void interval_data();
    void interval();
    void sliderMovesField_data();
    void sliderMovesField();
    void fieldIsClamped_data();
    void fieldIsClamped();
    void steppingPastTheEndSnapsBack();
};

void TestMDateEdit::startsDisabled()
{
    MDateEdit edit(nullptr, QStringLiteral("date"));
    QVERIFY(!edit.isEnabled());
    // Before setInterval the interval is empty, and an empty interval is what keeps the editor
    // disabled.
    QCOMPARE(edit.begin(), edit.end());
    QCOMPARE(edit.dateTime(), edit.begin());
    QCOMPARE(edit.dateTime().timeSpec(), Qt::UTC);
}

void TestMDateEdit::interval_data()
{
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QDateTime>("current");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<QDateTime>("field");
    QTest::addColumn<int>("position");

    QTest::newRow("two hours count seconds") << at(5, 27, 10) << at(5, 27, 12) << at(5, 27, 11)
                                             << true << 7200 << 720 << at(5, 27, 11) << 3600;
    // 6 June 23:00 is 10 days and 12 hours after the begin: the slider shows the 10 whole days,
    // while the field keeps the hour.
    QTest::newRow("150 days count days") << at(5, 27, 11) << at(10, 24, 11) << at(6, 6, 23) << true
                                         << 150 << 15 << at(6, 6, 23) << 10;
    // This row and the next fix the limit between the units: 99 days give 8553600 one-second
    // steps, 100 days give just 100 steps.
    QTest::newRow("99 days still count seconds")
        << at(5, 1, 0) << at(8, 8, 0) << at(5, 1, 0) << true << 99 * 86400 << 99 * 8640
        << at(5, 1, 0) << 0;
    QTest::newRow("exactly 100 days count days")
        << at(5, 1, 0) << at(8, 9, 0) << at(8, 9, 0) << true << 100 << 10 << at(8, 9, 0) << 100;
    QTest::newRow("before the begin goes to the begin")
        << at(5, 27, 10) << at(5, 27, 12) << at(5, 26, 9) << true << 7200 << 720 << at(5, 27, 10)
        << 0;
    QTest::newRow("after the end goes to the end") << at(5, 27, 10) << at(5, 27, 12) << at(5, 28, 9)
                                                   << true << 7200 << 720 << at(5, 27, 12) << 7200;
    // The current date is an hour past both bounds and still goes to the begin. Maximum and page
    // step are not compared in this row.
    QTest::newRow("equal dates leave it disabled")
        << at(5, 27, 10) << at(5, 27, 10) << at(5, 27, 11) << false << 0 << 0 << at(5, 27, 10) << 0;
    // The page step is a tenth of the maximum in whole numbers, so 1 / 10 gives 0.
    QTest::newRow("one second") << at(5, 27, 10) << at(5, 27, 10, 0, 1) << at(5, 27, 10) << true
                                << 1 << 0 << at(5, 27, 10) << 0;
}

void TestMDateEdit::interval()
{
    QFETCH(QDateTime, begin);
    QFETCH(QDateTime, end);
    QFETCH(QDateTime, current);
    QFETCH(bool, enabled);
    QFETCH(int, maximum);
    QFETCH(int, pageStep);
    QFETCH(QDateTime, field);
    QFETCH(int, position);

    MDateEdit edit(nullptr, QStringLiteral("date"));
    // Fetched before setInterval, so the same two widgets must serve the editor from its
    // construction on.
    const Parts widgets = parts(edit);
    edit.setInterval(begin, end, current);
    QCOMPARE(edit.isEnabled(), enabled);
    QCOMPARE(edit.dateTime(), field);
    // A disabled editor makes no promise about the slider's range, only about its position.
    if (enabled) {
        QCOMPARE(widgets.slider->minimum(), 0);
        QCOMPARE(widgets.slider->maximum(), maximum);
        QCOMPARE(widgets.slider->pageStep(), pageStep);
        QCOMPARE(widgets.slider->singleStep(), 1);
    }
    QCOMPARE(widgets.slider->value(), position);
    // The labels show the bounds as they are held, without a zone.
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QCOMPARE(edit.findChild<QLabel *>(QStringLiteral("minDate"))->text(), begin.toString(format));
    QCOMPARE(edit.findChild<QLabel *>(QStringLiteral("maxDate"))->text(), end.toString(format));
}

void TestMDateEdit::sliderMovesField_data()
{
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QDateTime>("field");

    // Begin 10:00 on 27 May in every row.
    QTest::newRow("arrow steps one second")
        << at(5, 27, 12) << int(Qt::Key_Right) << 3 << at(5, 27, 10, 0, 3);
    // Two hours are 7200 steps, so a page is 720 seconds; two pages make 24 minutes.
    QTest::newRow("page steps a tenth")
        << at(5, 27, 12) << int(Qt::Key_PageUp) << 2 << at(5, 27, 10, 24);
    // The interval is 150 days long, so each press adds a whole day and the hour stays at 10.
    QTest::newRow("arrow steps one day")
        << at(10, 24, 10) << int(Qt::Key_Right) << 2 << at(5, 29, 10);
    QTest::newRow("end key reaches the last day")
        << at(10, 24, 10) << int(Qt::Key_End) << 1 << at(10, 24, 10);
}

void TestMDateEdit::sliderMovesField()
{
    QFETCH(QDateTime, end);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(QDateTime, field);

    MDateEdit edit(nullptr, QStringLiteral("date"));
    edit.setInterval(at(5, 27, 10), end, at(5, 27, 10));
    QSlider *slider = parts(edit).slider;
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(edit.dateTime(), field);
    // The way back must agree: 10:24 gives 1440 again, the position the two page steps led to.
    QCOMPARE(edit.fromDateTime(field), slider->value());
}

void TestMDateEdit::fieldIsClamped_data()
{
    QTest::addColumn<QDateTime>("typed");
    QTest::addColumn<QDateTime>("field");
    QTest::addColumn<int>("position");

    QTest::newRow("inside") << at(5, 27, 11, 30) << at(5, 27, 11, 30) << 5400;
    QTest::newRow("after the end") << at(5, 27, 13) << at(5, 27, 12) << 7200;
    QTest::newRow("before the begin") << at(5, 27, 9, 59, 59) << at(5, 27, 10) << 0;
}

void TestMDateEdit::fieldIsClamped()
{
    QFETCH(QDateTime, typed);
    QFETCH(QDateTime, field);
    QFETCH(int, position);

    MDateEdit edit(nullptr, QStringLiteral("date"));
    // Starts at 11:00, a time that no row types, so setDateTime really changes the field each time
    // and does not pass unnoticed.
    edit.setInterval(at(5, 27, 10), at(5, 27, 12), at(5, 27, 11));
    const Parts widgets = parts(edit);
    // Set on the inner field, not through the editor, so the clamping has to come from the
    // editor's answer to the change.
    widgets.field->setDateTime(typed);
    QCOMPARE(edit.dateTime(), field);
    QCOMPARE(widgets.slider->value(), position);
}

void TestMDateEdit::steppingPastTheEndSnapsBack()
{
    MDateEdit edit(nullptr, QStringLiteral("date"));
    // One minute before the end, so that 12:00 afterwards shows a move to the bound and not a
    // return to the old value.
    edit.setInterval(at(5, 27, 10), at(5, 27, 12), at(5, 27, 11, 59));
    const Parts widgets = parts(edit);
    // The year is the field's first section: one step up is a year after the end.
    QTest::keyClick(widgets.field, Qt::Key_Up);
    QCOMPARE(edit.dateTime(), at(5, 27, 12));
    QCOMPARE(widgets.slider->value(), 7200);
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestMDateEdit)
#include "tst_mdateedit.moc"

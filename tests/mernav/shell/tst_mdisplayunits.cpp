// Display units from the settings and the shared value texts.

#include "mernav/model/munits.h"
#include "mernav/shell/mdisplayunits.h"

#include "testutils.h"

#include <QSettings>
#include <QTest>

// Checks three conversions against tables of rows: a number to its display text, settings to a set
// of units and back, and two chart points to a distance, a bearing and a line of text. Qt Test
// runs a check once for each row its _data function adds, and QFETCH fetches the columns by name,
// so names and types must agree in both places. Rows share no state: units are built anew, and the
// settings files live in a temporary folder of their own.
class TestMDisplayUnits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formatsValues_data();
    void formatsValues();
    void unitsFromSettings_data();
    void unitsFromSettings();
    void rangeAndBearing_data();
    void rangeAndBearing();
};

void TestMDisplayUnits::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestMDisplayUnits::formatsValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("axis");
    QTest::addColumn<QString>("text");

    // One degree in radians. The kind 8 rows pass radians, so 90.0 * degree has to read 90°0'0",
    // while the kind 3 rows pass plain degrees and end in a letter: E for axis 0, N or S for axis
    // 1.
    const double degree = PI_APPROX / 180.0;
    QTest::newRow("longitude east") << 10.0 + 5.0 / 60 + 13.0 / 3600 << 3 << 0 << "10°5'13\"E";
    QTest::newRow("latitude south") << -33.5 << 3 << 1 << "33°30'0\"S";
    // Rounding has to carry twice here: 59.999995 seconds round to 60, which makes a minute, and
    // the 59 minutes then become 60, which makes a degree. Without the carry the text would show
    // 60 seconds.
    QTest::newRow("seconds round up into a minute")
        << 1.0 + 59.0 / 60 + 59.999995 / 3600 << 3 << 1 << "2°0'0\"N";
    QTest::newRow("angle: a right angle") << 90.0 * degree << 8 << 0 << "90°0'0\"";
    QTest::newRow("angle with minutes and seconds")
        << (10.0 + 15.0 / 60 + 10.0 / 3600) * degree << 8 << 0 << "10°15'10\"";
    QTest::newRow("negative angle") << -12.5 * degree << 8 << 1 << "-12°30'0\"";
    // The sign goes with the whole degrees, so less than one degree shows none.
    QTest::newRow("negative below a degree") << -0.5 * degree << 8 << 0 << "0°30'0\"";
    QTest::newRow("other kind: six digits") << 1234.56789 << 0 << 0 << "1234.57";
    QTest::newRow("other kind: small") << 0.000012345678 << 5 << 1 << "1.23457e-05";
    QTest::newRow("kind 3 is not an angle") << 0.5 << 4 << 0 << "0.5";
}

void TestMDisplayUnits::formatsValues()
{
    QFETCH(double, value);
    QFETCH(int, kind);
    QFETCH(int, axis);
    QFETCH(QString, text);
    QCOMPARE(formatValue(value, kind, axis), text);
}

void TestMDisplayUnits::unitsFromSettings_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QList<int>>("units"); // ship size, distance, speed, armor, caliber

    // Each key falls back alone: the next row stores only 5 and 9, and the other three units keep
    // 2, 7 and 0.
    QTest::newRow("nothing stored: the defaults") << QVariantMap() << QList<int>{2, 4, 7, 0, 0};
    QTest::newRow("some stored") << QVariantMap{{"Options/Units/Distance", 5},
                                                {"Options/Units/Caliber", 9}}
                                 << QList<int>{2, 5, 7, 0, 9};
    QTest::newRow("all stored") << QVariantMap{{"Options/Units/ShipSize", 1},
                                               {"Options/Units/Distance", 3},
                                               {"Options/Units/Speed", 8},
                                               {"Options/Units/Armor", 9},
                                               {"Options/Units/Caliber", 1}}
                                << QList<int>{1, 3, 8, 9, 1};
}

void TestMDisplayUnits::unitsFromSettings()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QList<int>, units);

    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        settings.setValue(it.key(), it.value());
    const MDisplayUnits read = MDisplayUnits::read(settings);
    // The inner parentheses are needed because the preprocessor would otherwise split the braced
    // list at its commas into extra macro arguments.
    QCOMPARE((QList<int>{read.shipSize, read.distance, read.speed, read.armor, read.caliber}),
             units);

    // What is written reads back the same.
    QSettings other(folder.filePath(QStringLiteral("other.ini")), QSettings::IniFormat);
    // The second store starts empty, so a unit that write() left out would come back as its
    // default and fail the comparison in a row that stores another value.
    read.write(other);
    QVERIFY(MDisplayUnits::read(other) == read);
}

void TestMDisplayUnits::rangeAndBearing_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<double>("latitude"); // of the chart's reference
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("miles");
    QTest::addColumn<double>("bearing");
    QTest::addColumn<QString>("text");
    // A minute of the equator is 1.001774 nm; at 60 degrees a minute of longitude is half.
    QTest::newRow("north") << QPointF(130.0, 34.0) << QPointF(130.0, 34.1) << 34.0
                           << int(MDisplayUnits::Cable) << 6.010644 << 0.0
                           << QStringLiteral("A -> B: 60.1 cable, 000°");
    // 0.2 degrees are 12 minutes of longitude; halved at latitude 60 and times 1.001774 they give
    // 6.010644 miles, the same as 0.1 degrees northward.
    QTest::newRow("east at 60 degrees")
        << QPointF(10.0, 60.0) << QPointF(10.2, 60.0) << 60.0 << int(MDisplayUnits::Mile)
        << 6.010644 << 90.0 << QStringLiteral("A -> B: 6.0 mile, 090°");
    // The longitudes differ by 359.8 as plain numbers, but the short way is 0.2 degrees: 12 *
    // 1.001774 = 12.021288 miles, or 120.2 cables. The next row takes the same step westward.
    QTest::newRow("east across 360")
        << QPointF(359.9, 0.0) << QPointF(0.1, 0.0) << 0.0 << int(MDisplayUnits::Cable) << 12.021288
        << 90.0 << QStringLiteral("A -> B: 120.2 cable, 090°");
    QTest::newRow("west across 0")
        << QPointF(0.1, 0.0) << QPointF(359.9, 0.0) << 0.0 << int(MDisplayUnits::Cable) << 12.021288
        << 270.0 << QStringLiteral("A -> B: 120.2 cable, 270°");
    // 6 minutes south and 6 * cos 34° = 4.974 minutes west make 7.794 minutes, times 1.001774 =
    // 7.8076 miles, times 1.852 = 14.5 km. The bearing is 180 + atan(4.974 / 6) = 219.66, shown as
    // 220.
    QTest::newRow("south-west in km")
        << QPointF(130.0, 34.0) << QPointF(129.9, 33.9) << 34.0 << int(MDisplayUnits::Kilometre)
        << 7.80760 << 219.66 << QStringLiteral("A -> B: 14.5 km, 220°");
}

void TestMDisplayUnits::rangeAndBearing()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(double, latitude);
    QFETCH(int, unit);
    QFETCH(double, miles);
    QFETCH(double, bearing);
    QFETCH(QString, text);
    const MRangeBearing value = rangeBearing(from, to, latitude);
    QFUZZY(value.miles, miles, 1e-4);
    QFUZZY(value.bearing, bearing, 0.01);
    // Only the distance unit is set; the text takes it from there, while miles and bearing above
    // do not depend on it.
    MDisplayUnits units;
    units.distance = unit;
    QCOMPARE(rangeBearingText(QStringLiteral("A"), QStringLiteral("B"), value, units), text);
}

QTEST_GUILESS_MAIN(TestMDisplayUnits)
#include "tst_mdisplayunits.moc"

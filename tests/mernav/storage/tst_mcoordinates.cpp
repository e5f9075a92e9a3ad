// Coordinate text: the file form the charts are written in, the display form the user
// reads, and the parser both the files and the coordinate editor go through.

#include "mernav/storage/mcoordinates.h"
#include "mernav/storage/mexception.h"

#include "testutils.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

#include <cmath>

// Test tables carry their cells through QVariant, so the enum must be a declared metatype before a
// column of it is added or fetched. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(MCoordinateKind)

namespace {
constexpr MCoordinateKind Lon = MCoordinateKind::Longitude;
constexpr MCoordinateKind Lat = MCoordinateKind::Latitude;

// Builds an angle without a sign. Callers negate the whole result for west and south, since a
// minus on the degrees alone would leave the minutes pulling the other way. dms(10, 5, 12.5) is 10
// + 0.083333 + 0.003472 = 10.086806.
double dms(int degrees, int minutes, double seconds)
{
    return degrees + minutes / 60.0 + seconds / 3600.0;
}

// A translation that gives the east letter the German "O": only the display form may
// change with the language, files must stay readable everywhere.
class OstTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *disambiguation,
                      int) const override
    {
        // The disambiguation is matched as well as the letter, so another "E" in the same context
        // keeps its text.
        if (qstrcmp(context, "MSeaMap") == 0 && qstrcmp(source, "E") == 0 &&
            qstrcmp(disambiguation, "Eastern") == 0)
            return QStringLiteral("O");
        // A null string tells Qt that this translator has nothing for the text, and the lookup
        // falls back to the source text.
        return QString();
    }
    // The base class reports itself empty when no translation file is loaded; this one answers
    // from code instead.
    bool isEmpty() const override { return false; }
};
} // namespace

// A slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row, so the two names must be kept in step. roundTripSweep() and
// onlyDisplayIsTranslated() have no table and run once.
class TestMCoordinates : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void parseErrors_data();
    void parseErrors();
    void fileForm_data();
    void fileForm();
    void displayForm_data();
    void displayForm();
    void split_data();
    void split();
    void roundTrip_data();
    void roundTrip();
    void roundTripSweep();
    void arcSeconds_data();
    void arcSeconds();
    void onlyDisplayIsTranslated();
};

// Rows of accepted text. They pin how lenient the parser is: letters in either case, blanks
// between the parts or none at all, and minutes or seconds left out.
void TestMCoordinates::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<MCoordinateKind>("kind");
    QTest::addColumn<double>("expected");

    QTest::newRow("half a degree east") << "E 0D 30M 0S" << Lon << 0.5;
    QTest::newRow("sixty and a quarter north") << "N 60D 15M 0S" << Lat << 60.25;
    QTest::newRow("west, degrees only") << "W 10D" << Lon << -10.0;
    QTest::newRow("lower case south, no seconds") << "s 1d 30m" << Lat << -1.5;
    QTest::newRow("east 180 exactly") << "E 180D 0M 0S" << Lon << 180.0;
    QTest::newRow("west 180") << "W 180D" << Lon << -180.0;
    QTest::newRow("south pole") << "S 90D" << Lat << -90.0;
    QTest::newRow("fractional seconds") << "E 10D 5M 12.5S" << Lon << dms(10, 5, 12.5);
    QTest::newRow("seconds without minutes") << "E 5D 7S" << Lon << dms(5, 0, 7);
    QTest::newRow("no blanks") << "E10D30M15S" << Lon << dms(10, 30, 15);
    QTest::newRow("blanks everywhere") << "\t e 10 d 30 m 15 s \n" << Lon << dms(10, 30, 15);
    // Minutes past 59 are carried, not refused: 1 + 75 / 60 = 2.25. The next row does the same
    // with seconds, 90 / 3600 = 0.025.
    QTest::newRow("minutes beyond 59") << "E 1D 75M" << Lon << 2.25;
    QTest::newRow("seconds beyond 59") << "N 0D 0M 90S" << Lat << 0.025;
    // The "e" inside the number belongs to its exponent and must not end or break the seconds:
    // 3.6e-06 / 3600 = 1e-9.
    QTest::newRow("exponent seconds") << "N 0D 0M 3.6e-06S" << Lat << 1e-9;
    QTest::newRow("west zero") << "W 0D 0M 0S" << Lon << 0.0;
}

void TestMCoordinates::parse()
{
    QFETCH(QString, text);
    QFETCH(MCoordinateKind, kind);
    QFETCH(double, expected);
    QFUZZY(parseCoordinate(text, kind), expected, 1e-12);
}

// Rows of refused text with the whole message. The message ends with the text exactly as it was
// passed in, blanks and lower case included, so the user can find it in a file.
void TestMCoordinates::parseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<MCoordinateKind>("kind");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown longitude letter")
        << "X 10D" << Lon << "Unknown hemisphere 'X'. 'E' or 'W' expected in 'X 10D'";
    QTest::newRow("east as latitude")
        << "E 10D" << Lat << "Unknown hemisphere 'E'. 'N' or 'S' expected in 'E 10D'";
    QTest::newRow("north as longitude")
        << "N 10D" << Lon << "Unknown hemisphere 'N'. 'E' or 'W' expected in 'N 10D'";
    QTest::newRow("empty") << "" << Lon << "Unknown hemisphere ''. 'E' or 'W' expected in ''";
    QTest::newRow("text named as given")
        << "  X 10d " << Lon << "Unknown hemisphere 'X'. 'E' or 'W' expected in '  X 10d '";
    QTest::newRow("no D") << "E 10" << Lon << "No 'D' found in 'E 10'";
    QTest::newRow("letter only") << "E" << Lon << "No 'D' found in 'E'";
    // The degrees are the one part that cannot be left out, even when minutes are given.
    QTest::newRow("minutes only") << "N 30M" << Lat << "No 'D' found in 'N 30M'";
    QTest::newRow("empty degrees") << "E D" << Lon << "Bad degrees '' found in 'E D'";
    QTest::newRow("letters in degrees") << "E 1X0D" << Lon << "Bad degrees '1X0' found in 'E 1X0D'";
    // The hemisphere letter alone carries the sign, so a minus is refused rather than combined
    // with it.
    QTest::newRow("negative degrees") << "E -5D" << Lon << "Bad degrees '-5' found in 'E -5D'";
    QTest::newRow("blank inside degrees")
        << "E 5 0D" << Lon << "Bad degrees '5 0' found in 'E 5 0D'";
    QTest::newRow("fractional degrees") << "N 5.5D" << Lat << "Bad degrees '5.5' found in 'N 5.5D'";
    QTest::newRow("letters in minutes") << "E 5D XM" << Lon << "Bad minutes 'X' found in 'E 5D XM'";
    QTest::newRow("fractional minutes")
        << "E 5D 1.5M" << Lon << "Bad minutes '1.5' found in 'E 5D 1.5M'";
    QTest::newRow("empty minutes") << "E 5D M" << Lon << "Bad minutes '' found in 'E 5D M'";
    QTest::newRow("comma in seconds")
        << "E 5D 3M 1,5S" << Lon << "Bad seconds '1,5' found in 'E 5D 3M 1,5S'";
    QTest::newRow("empty seconds") << "E 5D 3M S" << Lon << "Bad seconds '' found in 'E 5D 3M S'";
    // The last S is the seconds sign, which leaves NAN as the number. A text-to-double conversion
    // may take NAN or INF as a value, and a NaN compares false with both ends of a range, so these
    // need a refusal of their own.
    QTest::newRow("not a number seconds")
        << "N 5D 3M NANS" << Lat << "Bad seconds 'NAN' found in 'N 5D 3M NANS'";
    QTest::newRow("infinite seconds")
        << "E 5D 3M INFS" << Lon << "Bad seconds 'INF' found in 'E 5D 3M INFS'";
    QTest::newRow("overflowing seconds")
        << "E 5D 3M 1E999S" << Lon << "Bad seconds '1E999' found in 'E 5D 3M 1E999S'";
    QTest::newRow("data after seconds")
        << "E 5D 3M 2S X" << Lon << "Unknown data after seconds sign 'X' found in 'E 5D 3M 2S X'";
    // A number without its letter is what remains once the known parts are cut off, so it is
    // reported as leftover data, although this text has no seconds sign.
    QTest::newRow("number without its letter")
        << "E 5D 30" << Lon << "Unknown data after seconds sign '30' found in 'E 5D 30'";
    QTest::newRow("longitude 181")
        << "E 181D" << Lon << "Degrees should be from 0 to 180. '181' found in 'E 181D'";
    // The limit holds for the sum of all parts, not for the degrees as typed: 180 is accepted
    // above, but 180 + 1 / 60 is not. The message still shows whole degrees.
    QTest::newRow("longitude 180 and a minute")
        << "E 180D 1M" << Lon << "Degrees should be from 0 to 180. '180' found in 'E 180D 1M'";
    QTest::newRow("longitude 180 and half a second")
        << "W 180D 0M 0.5S" << Lon
        << "Degrees should be from 0 to 180. '180' found in 'W 180D 0M 0.5S'";
    QTest::newRow("latitude 91") << "N 91D" << Lat
                                 << "Degrees should be from 0 to 90. '91' found in 'N 91D'";
    QTest::newRow("latitude 120 south")
        << "S 120D 0M 0S" << Lat << "Degrees should be from 0 to 90. '120' found in 'S 120D 0M 0S'";
    // Minutes and seconds past 60 carry into the degrees, which are checked again; no
    // latitude lies beyond a pole (it would be written as one that does not read back).
    QTest::newRow("latitude 90 and a minute")
        << "N 90D 30M" << Lat << "Degrees should be from 0 to 90. '90' found in 'N 90D 30M'";
    // 90 + 59 / 60 + 59.999999 / 3600 is a hair below 91, yet the message says 90: the degrees are
    // cut, not rounded.
    QTest::newRow("latitude carried to 90 and a fraction")
        << "N90D59M59.999999S" << Lat
        << "Degrees should be from 0 to 90. '90' found in 'N90D59M59.999999S'";
    // 3 + 54294 / 60 = 907.9, shown as 907. In the next row 3 + 7948672 / 3600 is about 2210.96,
    // shown as 2210.
    QTest::newRow("latitude carried past 90 by minutes")
        << "N 3D 54294M" << Lat << "Degrees should be from 0 to 90. '907' found in 'N 3D 54294M'";
    QTest::newRow("latitude carried past 90 by seconds")
        << "N3D7948672S" << Lat << "Degrees should be from 0 to 90. '2210' found in 'N3D7948672S'";
    QTest::newRow("longitude carried to 180 and a minute")
        << "E 179D 61M" << Lon << "Degrees should be from 0 to 180. '180' found in 'E 179D 61M'";
    // 1e308 / 3600 is about 2.78e304, far beyond an int, so the degrees in the message have to be
    // printed from a double.
    QTest::newRow("seconds beyond any globe")
        << "E 0D 0M 1E308S" << Lon
        << "Degrees should be from 0 to 180. '2.77777777777778e+304' found in 'E 0D 0M 1E308S'";
}

void TestMCoordinates::parseErrors()
{
    QFETCH(QString, text);
    QFETCH(MCoordinateKind, kind);
    QFETCH(QString, message);
    // Getting a value back at all is the failure. QFAIL records it and returns without throwing,
    // so the catch below sees only what the parser threw; an exception of another type is not
    // caught here.
    try {
        const double value = parseCoordinate(text, kind);
        QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(value, 0, 'g', 17)));
    } catch (const MConfigException &e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.file(), QStringLiteral("mcoordinates"));
    }
}

void TestMCoordinates::fileForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<MCoordinateKind>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("half a degree east") << 0.5 << Lon << "E 0D 30M 0S";
    QTest::newRow("half a degree west") << -0.5 << Lon << "W 0D 30M 0S";
    QTest::newRow("sixty and a quarter north") << 60.25 << Lat << "N 60D 15M 0S";
    QTest::newRow("ten south") << -10.0 << Lat << "S 10D 0M 0S";
    // Zero has no sign and is written on the positive side, as E or N.
    QTest::newRow("zero longitude") << 0.0 << Lon << "E 0D 0M 0S";
    QTest::newRow("zero latitude") << 0.0 << Lat << "N 0D 0M 0S";
    QTest::newRow("west 180") << -180.0 << Lon << "W 180D 0M 0S";
    QTest::newRow("fractional seconds") << dms(10, 5, 12.5) << Lon << "E 10D 5M 12.5S";
    QTest::newRow("an eighth of a second") << dms(0, 0, 0.125) << Lat << "N 0D 0M 0.125S";
    // The six digits count from the first one that is not zero, so 12.3456789 keeps four decimals.
    QTest::newRow("six significant digits") << dms(10, 5, 12.3456789) << Lon << "E 10D 5M 12.3457S";
    // 10.1 is a hair below 10 deg 6' as a double: the seconds come out as 59.99999...
    QTest::newRow("10.1 carries into the minute") << 10.1 << Lon << "E 10D 6M 0S";
    QTest::newRow("large fraction keeps its second") << dms(10, 1, 59.7) << Lon << "E 10D 1M 59.7S";
    // 59.999995 seconds are close enough to 60 to carry, which turns 59 minutes into 60 and so 10
    // degrees into 11. Without the carry, six-digit rounding would write "60S".
    QTest::newRow("carry into the degree") << -dms(10, 59, 59.999995) << Lat << "S 11D 0M 0S";
}

void TestMCoordinates::fileForm()
{
    QFETCH(double, value);
    QFETCH(MCoordinateKind, kind);
    QFETCH(QString, expected);
    QCOMPARE(formatCoordinate(value, kind, false), expected);
}

void TestMCoordinates::displayForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<MCoordinateKind>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("half a degree east") << 0.5 << Lon << QString::fromUtf8("0°30'0\"E");
    QTest::newRow("half a degree west") << -0.5 << Lon << QString::fromUtf8("0°30'0\"W");
    QTest::newRow("sixty and a quarter north") << 60.25 << Lat << QString::fromUtf8("60°15'0\"N");
    QTest::newRow("one and a half south") << -1.5 << Lat << QString::fromUtf8("1°30'0\"S");
    QTest::newRow("zero latitude") << 0.0 << Lat << QString::fromUtf8("0°0'0\"N");
    QTest::newRow("rounds down") << dms(10, 5, 30.4) << Lon << QString::fromUtf8("10°5'30\"E");
    QTest::newRow("rounds up") << dms(10, 5, 30.6) << Lon << QString::fromUtf8("10°5'31\"E");
    // 30.6 rounds up to 31, but 59.7 is held at 59, because rounding it would show 60 seconds.
    // Only a fraction above 0.99999 moves on to the next minute, as the "carries" row shows.
    QTest::newRow("59.7 stays 59") << dms(10, 5, 59.7) << Lon << QString::fromUtf8("10°5'59\"E");
    QTest::newRow("59.5 stays 59") << dms(10, 5, 59.5) << Lon << QString::fromUtf8("10°5'59\"E");
    QTest::newRow("above 0.99999 carries")
        << dms(10, 5, 59.999995) << Lon << QString::fromUtf8("10°6'0\"E");
    QTest::newRow("carry into the degree")
        << -dms(10, 59, 59.999995) << Lat << QString::fromUtf8("11°0'0\"S");
    // The carry runs through all three parts here: seconds into minutes, 60 minutes into 180
    // degrees. The result is still a valid longitude.
    QTest::newRow("carry to 180") << dms(179, 59, 59.999996) << Lon
                                  << QString::fromUtf8("180°0'0\"E");
    QTest::newRow("10.1") << 10.1 << Lon << QString::fromUtf8("10°6'0\"E");
}

void TestMCoordinates::displayForm()
{
    QFETCH(double, value);
    QFETCH(MCoordinateKind, kind);
    QFETCH(QString, expected);
    QCOMPARE(formatCoordinate(value, kind, true), expected);
}

void TestMCoordinates::split_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<double>("exactSeconds");
    QTest::addColumn<int>("sign");

    QTest::newRow("half") << 0.5 << 0 << 30 << 0 << 0.0 << 1;
    QTest::newRow("negative") << -10.25 << 10 << 15 << 0 << 0.0 << -1;
    // Zero is the one value whose sign is 0; the text forms above still give it a letter.
    QTest::newRow("zero") << 0.0 << 0 << 0 << 0 << 0.0 << 0;
    QTest::newRow("10.1 carries") << 10.1 << 10 << 6 << 0 << 0.0 << 1;
    // The two seconds fields part ways here: the whole one is held at 59 while the exact one keeps
    // 59.7. In the next row they are 31 and 30.6.
    QTest::newRow("exact keeps 59.7") << dms(10, 5, 59.7) << 10 << 5 << 59 << 59.7 << 1;
    QTest::newRow("rounded up") << dms(10, 5, 30.6) << 10 << 5 << 31 << 30.6 << 1;
    // A carry clears both seconds fields, and the degrees grow away from zero: -45D 59M 59.999995S
    // becomes 46 with sign -1. The parts themselves stay positive.
    QTest::newRow("carry into degrees") << -dms(45, 59, 59.999995) << 46 << 0 << 0 << 0.0 << -1;
    // A state far off any chart is still shown, its degrees held inside an int.
    QTest::newRow("beyond any globe") << 2.7e304 << 1000000000 << 0 << 0 << 0.0 << 1;
}

void TestMCoordinates::split()
{
    QFETCH(double, value);
    const MCoordinateParts parts = splitCoordinate(value);
    QTEST(parts.degrees, "degrees");
    QTEST(parts.minutes, "minutes");
    QTEST(parts.seconds, "seconds");
    QFETCH(double, exactSeconds);
    // The input is already rounded to a double in degrees, and that error is 3600 times as large
    // in seconds, so this field gets a margin while the whole numbers are compared exactly.
    QFUZZY(parts.exactSeconds, exactSeconds, 1e-6);
    QTEST(parts.sign, "sign");
}

// Seconds are written with six significant digits (at most 5e-5 of a second lost) and a
// carry drops at most 1e-5 of a second: together below 1.7e-8 degree.
static constexpr double fileFormTolerance = 6e-5 / 3600.0;

void TestMCoordinates::roundTrip_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<MCoordinateKind>("kind");

    const double bases[] = {0.0,
                            0.5,
                            10.1,
                            59.9,
                            1.0 / 3.0,
                            2.0 / 3.0,
                            89.999,
                            dms(45, 59, 59.9),
                            123.456789,
                            179.5,
                            dms(12, 34, 56.789012)};
    // Offsets in degrees, picked around the carry: 1e-9 is 3.6e-6 of a second and falls inside the
    // 1e-5 that a carry may drop, 1e-7 is 3.6e-4 and falls outside. The last two are one second up
    // and half a second down.
    const double offsets[] = {0.0, 1e-9, -1e-9, 1e-7, -1e-7, 1.0 / 3600.0, -1.0 / 7200.0};
    for (double base : bases) {
        for (double offset : offsets) {
            for (double sign : {1.0, -1.0}) {
                const double value = sign * (base + offset);
                for (MCoordinateKind kind : {Lon, Lat}) {
                    // The parser refuses values outside the range of their kind, so 123.456789
                    // yields rows for longitude only.
                    if (std::fabs(value) > (kind == Lon ? 180.0 : 90.0))
                        continue;
                    // Twelve digits still show an offset of 1e-9 on a large base: 123.456789001
                    // beside 123.456789.
                    QTest::addRow("%s %.12g", kind == Lon ? "lon" : "lat", value) << value << kind;
                }
            }
        }
    }
}

void TestMCoordinates::roundTrip()
{
    QFETCH(double, value);
    QFETCH(MCoordinateKind, kind);
    const QString text = formatCoordinate(value, kind, false);
    QFUZZY(parseCoordinate(text, kind), value, fileFormTolerance);
}

// Whole and half arc-seconds across the globe, each a little either side, so every
// minute and second boundary is crossed in both hemispheres.
void TestMCoordinates::roundTripSweep()
{
    // A step of 317 seconds is 5 minutes 17 seconds and shares no factor with 60, so the seconds
    // part changes from one stop to the next. From -648000 to 648000 that makes 4089 stops, each
    // tried with four offsets.
    for (int n = -180 * 3600; n <= 180 * 3600; n += 317) {
        // These offsets are in seconds; the last two are 1e-9 of a degree, converted.
        for (double offset : {0.0, 0.5, 1e-9 * 3600.0, -1e-9 * 3600.0}) {
            const double value = (n + offset) / 3600.0;
            // The first stop is exactly -180, so its negative offset lands just outside the globe
            // and is skipped.
            if (std::fabs(value) > 180.0)
                continue;
            const QString text = formatCoordinate(value, Lon, false);
            const double back = parseCoordinate(text, Lon);
            // Checked by hand instead of with QFUZZY so that the message can show the text in
            // between, which tells whether writing or reading lost the value.
            if (!testutils::fuzzyEqual(back, value, fileFormTolerance))
                QFAIL(qPrintable(QStringLiteral("%1 written as '%2' reads back as %3")
                                     .arg(value, 0, 'g', 17)
                                     .arg(text)
                                     .arg(back, 0, 'g', 17)));
        }
    }
}

void TestMCoordinates::arcSeconds_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("arcSeconds");

    // The value the whole arc-seconds stand for, not the one put in: 0.0003 degree is 1.08
    // seconds, cut to 1, and comes back as 1 / 3600.
    QTest::addColumn<double>("back");

    QTest::newRow("one and a half") << 1.5 << 5400 << 1.5;
    QTest::newRow("negative quarter") << -0.25 << -900 << -0.25;
    QTest::newRow("just over a second") << 0.0003 << 1 << 1.0 / 3600.0;
    QTest::newRow("just over a second west") << -0.0003 << -1 << -1.0 / 3600.0;
    QTest::newRow("half a second truncated") << dms(0, 30, 0.5) << 1800 << 0.5;
    // -1800.5 becomes -1800; rounding down would give -1801 and make west differ from east.
    QTest::newRow("negative truncates toward zero") << -dms(0, 30, 0.5) << -1800 << -0.5;
    QTest::newRow("zero") << 0.0 << 0 << 0.0;
}

void TestMCoordinates::arcSeconds()
{
    QFETCH(double, value);
    QFETCH(int, arcSeconds);
    QFETCH(double, back);
    QCOMPARE(toArcSeconds(value), arcSeconds);
    QFUZZY(fromArcSeconds(arcSeconds), back, 1e-15);
}

void TestMCoordinates::onlyDisplayIsTranslated()
{
    OstTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const QString display = formatCoordinate(1.0, Lon, true);
    const QString file = formatCoordinate(1.0, Lon, false);
    // Both texts are made while the translator is installed and compared after it is gone, so a
    // QCOMPARE that fails and returns early skips no clean-up.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(display, QString::fromUtf8("1°0'0\"O"));
    QCOMPARE(file, QStringLiteral("E 1D 0M 0S"));
}

// This main creates a QCoreApplication, which installing a translator needs, but no GUI.
QTEST_GUILESS_MAIN(TestMCoordinates)
#include "tst_mcoordinates.moc"

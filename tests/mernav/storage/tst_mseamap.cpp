// The chart: its file, the view fitted into it, its picture and its distances.

#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

#include "mernav/storage/seamapdiff.h"
#include "testutils.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Miles in one minute of longitude (6378 km earth, pi as 3.1415926535).
constexpr double k0 = 1.001773755300726;   // at the equator
// cos 60° is 0.5, so this is half of k0. A minute of arc is 6378 km * 2 * 3.1415926535 / 21600 =
// 1.85529 km, and dividing by the 1.852 km of a nautical mile gives 1.00177. A different radius in
// the chart code would shift the view and distance results away from the values expected below.
constexpr double k60 = 0.5008868776763299; // at 60 N

// x and y hold the south-west corner in degrees and the height runs north, so what QRectF calls
// top() is the southern edge: 60.0 here, with the northern edge at 60.0 + 0.5 = 60.5.
const QRectF baltic(10.0, 60.0, 1.0, 0.5);

// The same rectangle as baltic in the notation of the file: 60D 30M is 60 + 30/60 = 60.5, which
// leaves a height of 0.5. relativeNameIsResolved compares the two, so they have to change
// together.
const QByteArray geometry = "<Geometry><BottomLeft X=\"E 10D\" Y=\"N 60D\"/>"
                            "<TopRight X=\"E 11D\" Y=\"N 60D 30M\"/></Geometry>";

// Puts content inside a Map root without escaping or checking it, which lets loadErrors pass in
// faulty geometry and islands. The result is well-formed XML as long as content is.
QByteArray chartFile(const QByteArray &content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Map>" + content + "</Map>\n";
}

// Gives null when the item is some other kind of map item, so callers check the pointer with
// QVERIFY before they read through it. The pointer is borrowed from the chart and must not outlive
// it.
const MMapIsland *island(const MSeaMap &map, int index)
{
    return dynamic_cast<const MMapIsland *>(map.items().at(index).get());
}
} // namespace

// Qt Test runs these slots in the order declared and calls a slot ending in _data first, to build
// the rows for its namesake. The tests go from loading a chart, through the messages for faulty
// files, to saving, and end with view fitting, distances and drawing. Each test builds its own
// chart, so none depends on what an earlier one left behind.
class TestMSeaMap : public QObject
{
    Q_OBJECT

private slots:
    void loadsGeometryAndIslands();
    void relativeNameIsResolved();
    void emptyRectangles_data();
    void emptyRectangles();
    void loadErrors_data();
    void loadErrors();
    void notAChart();
    void missingFile();
    void malformedFile();
    void geometryElementIsChecked();
    void savedChartReadsBackTheSame_data();
    void savedChartReadsBackTheSame();
    void newChartIsWrittenInFileForm();
    void makeView_data();
    void makeView();
    void distance_data();
    void distance();
    void render_data();
    void render();
};

void TestMSeaMap::loadsGeometryAndIslands()
{
    testutils::IsolatedEnvironment env;
    const QString path = testutils::fixture(QStringLiteral("seamap/chart.xml"));
    const MSeaMap map(path);

    QCOMPARE(map.fileName(), path);
    QFUZZY(map.geometry().x(), 10.0, 1e-12);
    QFUZZY(map.geometry().y(), 60.0, 1e-12);
    QFUZZY(map.geometry().width(), 1.5, 1e-12);
    QFUZZY(map.geometry().height(), 0.5, 1e-12);
    // Longitude is scaled at the bottom edge, so the reference latitude is 60 here and not the
    // 60.25 in the middle of the chart.
    QCOMPARE(map.referenceLatitude(), map.geometry().y());
    QCOMPARE(map.transform().chartRect(), map.geometry());

    QCOMPARE(map.items().size(), std::size_t(3));
    for (const auto &item : map.items())
        QCOMPARE(item->seaMap(), &map);

    const MMapIsland *gogland = island(map, 0);
    QVERIFY(gogland);
    QCOMPARE(gogland->name(), QStringLiteral("Gogland"));
    QCOMPARE(gogland->type(), MMapIsland::Polygon);
    QCOMPARE(gogland->color(), QColor(0, 255, 0));
    const QList<QPointF> goglandPoints{{10.1, 60.05}, {10.2, 60.05}, {10.2, 60.15}};
    // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps the loop
    // from indexing past the end of a shorter list.
    QCOMPARE(gogland->points().size(), goglandPoints.size());
    for (int i = 0; i < goglandPoints.size(); ++i) {
        QFUZZY(gogland->points().at(i).x(), goglandPoints.at(i).x(), 1e-12);
        QFUZZY(gogland->points().at(i).y(), goglandPoints.at(i).y(), 1e-12);
    }

    // Points nested in elements of their own, in document order.
    const MMapIsland *seskar = island(map, 1);
    QVERIFY(seskar);
    QCOMPARE(seskar->name(), QStringLiteral("Seskar"));
    QCOMPARE(seskar->type(), MMapIsland::Spline);
    QCOMPARE(seskar->color(), QColor(Qt::red));
    QCOMPARE(seskar->points().size(), 2);
    QFUZZY(seskar->points().at(0).x(), 11.0, 1e-12);
    QFUZZY(seskar->points().at(0).y(), 60.25, 1e-12);
    // West and south are negative degrees, so half a degree either way reads as -0.5.
    QFUZZY(seskar->points().at(1).x(), -0.5, 1e-12);
    QFUZZY(seskar->points().at(1).y(), -0.5, 1e-12);

    // The last island shows the defaults: no name, a polygon, black. A single point is enough for
    // an island to be accepted.
    const MMapIsland *unnamed = island(map, 2);
    QVERIFY(unnamed);
    QCOMPARE(unnamed->name(), QString());
    QCOMPARE(unnamed->type(), MMapIsland::Polygon);
    QCOMPARE(unnamed->color(), QColor(Qt::black));
    QCOMPARE(unnamed->points().size(), 1);
    QFUZZY(unnamed->points().at(0).y(), 60.0 + 20.0 / 60.0, 1e-12);

    // An unknown tag does not stop the load. It leaves a debug line with the tag and the file, and
    // the three islands above are read all the same. The lines are collected by env, which
    // therefore has to exist before the map is constructed.
    QVERIFY(env.environment.lines.contains(
        QStringLiteral("Debug: Unsupported tag 'Legend' in file '%1'").arg(path)));
    QVERIFY(env.environment.lines.contains(
        QStringLiteral("Debug: Unsupported tag 'Compass' in file '%1'").arg(path)));
}

void TestMSeaMap::relativeNameIsResolved()
{
    testutils::IsolatedEnvironment env;
    const QString path = env.write(QStringLiteral("data/b/map.xml"), chartFile(geometry));
    // The chart is opened by the same relative name it was written under, and has to report the
    // path that env.write returned instead of the name it was given.
    const MSeaMap map(QStringLiteral("data/b/map.xml"));
    QCOMPARE(map.fileName(), path);
    QCOMPARE(map.geometry(), baltic);
}

// Corners may coincide in one direction, which gives a chart without width or height.
// loadErrors_data has the rows where the bottom-left lies beyond the top-right, so together the
// two tests place the limit exactly at equality.
void TestMSeaMap::emptyRectangles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QRectF>("rect");

    QTest::newRow("zero width") << QByteArray("<Geometry><BottomLeft X=\"E 10D\" Y=\"N 60D\"/>"
                                              "<TopRight X=\"E 10D\" Y=\"N 60D 30M\"/></Geometry>")
                                << QRectF(10.0, 60.0, 0.0, 0.5);
    // W 1D reads as -1 and E 1D as 1, so the width is 1 - (-1) = 2 across the meridian, while both
    // latitudes are -5.
    QTest::newRow("zero height") << QByteArray("<Geometry><BottomLeft X=\"W 1D\" Y=\"S 5D\"/>"
                                               "<TopRight X=\"E 1D\" Y=\"S 5D\"/></Geometry>")
                                 << QRectF(-1.0, -5.0, 2.0, 0.0);
}

void TestMSeaMap::emptyRectangles()
{
    testutils::IsolatedEnvironment env;
    QFETCH(QByteArray, content);
    QFETCH(QRectF, rect);
    const MSeaMap map(env.write(QStringLiteral("map.xml"), chartFile(content)));
    QCOMPARE(map.geometry(), rect);
}

// Each row spoils one thing and leaves the rest valid, so the message can be traced to that fault.
// A bare literal streamed into a row is stored as a QString, which suits message; content is a
// QByteArray column, hence the explicit wrapping where nothing is concatenated.
void TestMSeaMap::loadErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    const QByteArray point = "<Point X=\"E 10D 30M\" Y=\"N 60D 10M\"/>";

    QTest::newRow("no geometry") << "<Island>" + point + "</Island>"
                                 << "Element 'Geometry' does not exist";
    QTest::newRow("no bottom-left")
        << QByteArray("<Geometry><TopRight X=\"E 11D\" Y=\"N 61D\"/></Geometry>")
        << "Element 'Geometry::BottomLeft' does not exist";
    QTest::newRow("no top-right")
        << QByteArray("<Geometry><BottomLeft X=\"E 10D\" Y=\"N 60D\"/></Geometry>")
        << "Element 'Geometry::TopRight' does not exist";
    QTest::newRow("bottom-left without Y")
        << QByteArray("<Geometry><BottomLeft X=\"E 10D\"/>"
                      "<TopRight X=\"E 11D\" Y=\"N 61D\"/></Geometry>")
        << "BottomLeft element should have X and Y attribute";
    QTest::newRow("top-right without X")
        << QByteArray("<Geometry><BottomLeft X=\"E 10D\" Y=\"N 60D\"/>"
                      "<TopRight Y=\"N 61D\"/></Geometry>")
        << "TopRight element should have X and Y attribute";
    QTest::newRow("bad corner longitude")
        << QByteArray("<Geometry><BottomLeft X=\"Q 10D\" Y=\"N 60D\"/>"
                      "<TopRight X=\"E 11D\" Y=\"N 61D\"/></Geometry>")
        << "Unknown hemisphere 'Q'. 'E' or 'W' expected in 'Q 10D'";
    // E is a proper hemisphere for a longitude, so its refusal shows that Y is parsed by the rules
    // for latitudes.
    QTest::newRow("latitude read as latitude")
        << QByteArray("<Geometry><BottomLeft X=\"E 10D\" Y=\"E 60D\"/>"
                      "<TopRight X=\"E 11D\" Y=\"N 61D\"/></Geometry>")
        << "Unknown hemisphere 'E'. 'N' or 'S' expected in 'E 60D'";
    QTest::newRow("inverted longitude")
        << QByteArray("<Geometry><BottomLeft X=\"E 10D 30M\" Y=\"N 60D\"/>"
                      "<TopRight X=\"E 10D\" Y=\"N 61D\"/></Geometry>")
        << QString::fromUtf8("Invalid geometry coordinates: BottomLeft::X (10°30'0\"E) should "
                             "be lower than TopRight::X (10°0'0\"E)");
    // The corners are compared as signed degrees, 1 against -1. Comparing the bare numbers would
    // find 1 equal to 1, and equal corners are accepted.
    QTest::newRow("inverted across Greenwich")
        << QByteArray("<Geometry><BottomLeft X=\"E 1D\" Y=\"N 60D\"/>"
                      "<TopRight X=\"W 1D\" Y=\"N 61D\"/></Geometry>")
        << QString::fromUtf8("Invalid geometry coordinates: BottomLeft::X (1°0'0\"E) should "
                             "be lower than TopRight::X (1°0'0\"W)");
    QTest::newRow("inverted latitude")
        << QByteArray("<Geometry><BottomLeft X=\"E 10D\" Y=\"N 60D 15M\"/>"
                      "<TopRight X=\"E 11D\" Y=\"N 60D\"/></Geometry>")
        << QString::fromUtf8("Invalid geometry coordinates: BottomLeft::Y (60°15'0\"N) should "
                             "be lower than TopRight::Y (60°0'0\"N)");
    QTest::newRow("unknown island type")
        << geometry + "<Island Type=\"Circle\">" + point + "</Island>"
        << "Invalid island attribute Type: 'Circle'. Allowed values: 'Polygon', 'Spline'";
    QTest::newRow("island type is case sensitive")
        << geometry + "<Island Type=\"polygon\">" + point + "</Island>"
        << "Invalid island attribute Type: 'polygon'. Allowed values: 'Polygon', 'Spline'";
    QTest::newRow("bad colour") << geometry + "<Island Color=\"seaweed\">" + point + "</Island>"
                                << "Color 'seaweed' is invalid";
    // The message quotes the whole island, not just the faulty point, and on one line without
    // added indentation.
    QTest::newRow("point without Y")
        << geometry + "<Island Name=\"A\"><Point X=\"E 10D\"/></Island>"
        << "Point should have attributes X and Y. Error in element "
           "<Island Name=\"A\"><Point X=\"E 10D\"/></Island>";
    // Points are looked for below the island's direct children too. The quoted element is still
    // the enclosing Island and not the Contour in between.
    QTest::newRow("nested point without X")
        << geometry + "<Island><Contour><Point Y=\"N 60D\"/></Contour></Island>"
        << "Point should have attributes X and Y. Error in element "
           "<Island><Contour><Point Y=\"N 60D\"/></Contour></Island>";
    // Having child elements is not enough: Contour holds no Point, so the island counts as empty
    // and is reported by its Name.
    QTest::newRow("island without points")
        << geometry + "<Island Name=\"Empty\"><Contour/></Island>"
        << "No points found for island Empty";
    QTest::newRow("bad point") << geometry + "<Island><Point X=\"E 200D\" Y=\"N 60D\"/></Island>"
                               << "Degrees should be from 0 to 180. '200' found in 'E 200D'";
}

// Every fault reaches the user as the fault's text followed by the file it was in.
void TestMSeaMap::loadErrors()
{
    testutils::IsolatedEnvironment env;
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = env.write(QStringLiteral("map.xml"), chartFile(content));
    try {
        const MSeaMap map(path);
        QFAIL("the chart was accepted");
    } catch (const MFileException &e) {
        // arg() applies to the literal alone, so the text in message is not searched for place
        // markers. For the last but one row this gives "No points found for island Empty", a line
        // break and the line with the path.
        QCOMPARE(e.message(), message + QStringLiteral("\nError processing file '%1'").arg(path));
    }
}

void TestMSeaMap::notAChart()
{
    testutils::IsolatedEnvironment env;
    const QString path = testutils::fixture(QStringLiteral("seamap/scenario.xml"));
    try {
        const MSeaMap map(path);
        QFAIL("a scenario header was read as a chart");
    } catch (const MFileException &e) {
        // arg() replaces both %1 marks with the same path. The root element actually found is
        // named first, and the closing line is the one that the other load errors end with.
        QCOMPARE(e.message(), QStringLiteral("File '%1' is not 'Map' file but 'Scenario'\n"
                                             "Error processing file '%1'")
                                  .arg(path));
    }
}

void TestMSeaMap::missingFile()
{
    testutils::IsolatedEnvironment env;
    const QString path = env.path(QStringLiteral("nowhere/map.xml"));
    try {
        const MSeaMap map(path);
        QFAIL("a missing file was read");
    } catch (const MFileException &e) {
        // A file that is not there ends in the same exception type and two-line form as a faulty
        // one, so one catch serves both cases.
        QCOMPARE(e.message(),
                 QStringLiteral("File does not exists\nError processing file '%1'").arg(path));
    }
}

void TestMSeaMap::malformedFile()
{
    testutils::IsolatedEnvironment env;
    const QString path = testutils::fixture(QStringLiteral("seamap/malformed.xml"));
    try {
        const MSeaMap map(path);
        QFAIL("a malformed file was read");
    } catch (const MFileException &e) {
        // The parser's own words are Qt's; the place is line 5, where </Geometry>
        // closes the open BottomLeft.
        const QRegularExpression form(
            QStringLiteral("^Error parsing file: '.+'\nError processing file '%1' "
                           "Line '5', Column '[1-9][0-9]*'$")
                .arg(QRegularExpression::escape(path)));
        // The path is escaped in the pattern because its dots would otherwise match other
        // characters too. The column has to be a positive number but its value is left open, and
        // since .+ stops at a line break the parser's text must stay on one line.
        QVERIFY2(form.match(e.message()).hasMatch(), qPrintable(e.message()));
    }
}

void TestMSeaMap::geometryElementIsChecked()
{
    QDomDocument document;
    QVERIFY(document.setContent(QByteArray("<Geometri><BottomLeft X=\"E 1D\" Y=\"N 1D\"/>"
                                           "<TopRight X=\"E 2D\" Y=\"N 2D\"/></Geometri>")));
    try {
        // Called directly, the function throws MConfigException with the bare text. The line
        // naming the file is absent even though a file name was passed, in contrast to loadErrors,
        // where the whole chart is loaded. The corners are valid, so the misspelt tag is the sole
        // fault.
        MSeaMap::readGeometry(document.documentElement(), QStringLiteral("map.xml"));
        QFAIL("a wrong element was read as the geometry");
    } catch (const MConfigException &e) {
        QCOMPARE(e.message(), QStringLiteral("Element 'Geometry' expected, 'Geometri' found"));
    }
}

// pointText pins the written digits, which a comparison of loaded charts would not notice. In the
// fixture the first X is 10.1 degrees, which has no exact binary form; it has to come out as 6M 0S
// and not as 5M followed by 59.99 and more seconds.
void TestMSeaMap::savedChartReadsBackTheSame_data()
{
    QTest::addColumn<QByteArray>("content"); // the chart file's root content
    QTest::addColumn<QString>("pointText");  // how the first point's X is written
    // Nested points, a spline, and the default type, colour and name.
    QTest::newRow("fixture") << testutils::readFile(
                                    testutils::fixture(QStringLiteral("seamap/chart.xml")))
                             << "E 10D 6M 0S";
    // The chart maker writes thousandths of a second.
    QTest::newRow("thousandths")
        << geometry + "<Island Color=\"#c9b98b\" Name=\"Land 1\">"
                      "<Point X=\"E 10D 38M 6.123S\" Y=\"N 60D 24M 59.999S\"/>"
                      "<Point X=\"E 10D 59M 59.001S\" Y=\"N 60D 0M 0.001S\"/></Island>"
        << "E 10D 38M 6.123S";
    // More digits than the six of a ship's position, corners on both sides of the
    // meridian (bottom-left + width misses the top-right by a rounding), finer and
    // transparent colours, a name to escape.
    QTest::newRow("beyond six digits")
        << QByteArray("<Geometry><BottomLeft X=\"W 0D 0M 0.3S\" Y=\"S 0D 0M 7.77S\"/>"
                      "<TopRight X=\"E 0D 0M 0.1S\" Y=\"N 0D 1M 0.123456789S\"/></Geometry>"
                      "<Island Color=\"#123456789abc\" Name=\"Ko &amp; &lt;Jima&gt;\">"
                      "<Point X=\"E 0D 5M 12.3456789S\" Y=\"S 0D 0M 0.000123456789S\"/>"
                      "</Island><Island Type=\"Spline\" Color=\"#80ff0000\">"
                      "<Point X=\"W 0D 29M 59.99999999S\" Y=\"N 0D 0M 1S\"/></Island>")
        << "E 0D 5M 12.3456789S";
}

// Loads a chart, saves it and loads the copy, then compares the two charts, the text of one point,
// and finally the bytes of a second save.
void TestMSeaMap::savedChartReadsBackTheSame()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, pointText);
    testutils::IsolatedEnvironment env;
    // The fixture row brings a complete file with its own declaration, which must not be put
    // inside a second Map root. The other rows bring just the content of the root.
    const QString path = env.write(QStringLiteral("map.xml"),
                                   content.startsWith("<?xml") ? content : chartFile(content));
    const MSeaMap map(path);
    // Without islands the comparison below would pass while checking nothing but the geometry.
    QVERIFY(!map.items().empty());
    const QString saved = env.path(QStringLiteral("saved.xml"));
    map.save(saved);

    const MSeaMap reloaded(saved);
    const QString difference = testutils::seaMapDifference(reloaded, map);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // Written in the file form, with no more digits than the value needs.
    QDomDocument document;
    QVERIFY(document.setContent(testutils::readFile(saved)));
    // In QDom a null element returns an empty string for an attribute, so a missing Island or
    // Point fails the comparison below instead of crashing.
    const QDomElement point = document.documentElement()
                                  .firstChildElement(QStringLiteral("Island"))
                                  .firstChildElement(QStringLiteral("Point"));
    QCOMPARE(point.attribute(QStringLiteral("X")), pointText);
    // Saving the saved chart again changes nothing.
    const QString again = env.path(QStringLiteral("again.xml"));
    // Equal bytes show that the written digits are stable: a value that was rounded on each save
    // would drift a little further every time a chart is opened and stored.
    reloaded.save(again);
    QCOMPARE(testutils::readFile(again), testutils::readFile(saved));
}

// A chart built from a rectangle has no file name and no islands until they are given, yet it can
// be saved and loaded like one that came from a file.
void TestMSeaMap::newChartIsWrittenInFileForm()
{
    testutils::IsolatedEnvironment env;
    const MSeaMap map(QRectF(0.0, 60.0, 0.5, 0.25));
    QVERIFY(map.fileName().isEmpty());
    QVERIFY(map.items().empty());
    QCOMPARE(map.referenceLatitude(), 60.0);

    const QString path = env.path(QStringLiteral("map.xml"));
    map.save(path);
    const QByteArray text = testutils::readFile(path);
    // The declaration is written in single quotes although chartFile uses double ones; XML allows
    // both. This check also fixes Geometry as the first child, which the unnamed
    // firstChildElement() below relies on.
    QVERIFY2(text.startsWith("<?xml version='1.0' encoding='UTF-8'?>\n<Map>\n  <Geometry>\n"),
             text.constData());

    QDomDocument document;
    QVERIFY(document.setContent(text));
    const QDomElement geometryElement = document.documentElement().firstChildElement();
    const QDomElement bottomLeft = geometryElement.firstChildElement(QStringLiteral("BottomLeft"));
    const QDomElement topRight = geometryElement.firstChildElement(QStringLiteral("TopRight"));
    // Zero longitude is written as E. The top-right corner is the bottom-left plus the size: 0 +
    // 0.5 degrees gives 30M and 60 + 0.25 degrees gives 60D 15M.
    QCOMPARE(bottomLeft.attribute(QStringLiteral("X")), QStringLiteral("E 0D 0M 0S"));
    QCOMPARE(bottomLeft.attribute(QStringLiteral("Y")), QStringLiteral("N 60D 0M 0S"));
    QCOMPARE(topRight.attribute(QStringLiteral("X")), QStringLiteral("E 0D 30M 0S"));
    QCOMPARE(topRight.attribute(QStringLiteral("Y")), QStringLiteral("N 60D 15M 0S"));

    QCOMPARE(MSeaMap(path).geometry(), map.geometry());
}

void TestMSeaMap::makeView_data()
{
    QTest::addColumn<QRectF>("requested");
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<QRectF>("fitted");

    // The chart is baltic: (10 E, 60 N) to (11 E, 60.5 N); k60 stretches longitude.
    QTest::newRow("whole chart, wide window: longitude grows")
        << baltic << QRectF(0, 0, 200, 100) << QRectF(10.0, 60.0, 1.0 / k60, 0.5);
    // The ratio is 100 / 400 = 0.25, so the width of 1 needs a height of k60 / 0.25 = 2.0035. The
    // bottom edge stays and the view extends north.
    QTest::newRow("whole chart, tall window: latitude grows")
        << baltic << QRectF(0, 0, 100, 400) << QRectF(10.0, 60.0, 1.0, 4.0 * k60);
    // Cutting 9 to 14 E and 59 to 64 N down to the chart leaves exactly baltic, so the result
    // equals that of the first row.
    QTest::newRow("request beyond the chart is clipped first")
        << QRectF(9.0, 59.0, 5.0, 5.0) << QRectF(0, 0, 200, 100)
        << QRectF(10.0, 60.0, 1.0 / k60, 0.5);
    // The view starts k60 / 120 = 0.0042 degrees inside the eastern edge. The height of 0.2 stays,
    // and the square target then needs a width of 0.2 / k60 = 0.3993, most of it beyond the chart.
    QTest::newRow("east of the chart: a sliver at its edge")
        << QRectF(12.0, 60.1, 1.0, 0.2) << QRectF(0, 0, 100, 100)
        << QRectF(11.0 - k60 / 120.0, 60.1, 0.2 / k60, 0.2);
    // The bottom is pulled back to 60.5 - 1/120 = 60.4917. The width of 0.2 stays, and the square
    // target makes the height 0.2 * k60 = 0.1002.
    QTest::newRow("north of the chart: half a minute below its top")
        << QRectF(10.2, 61.0, 0.2, 0.2) << QRectF(0, 0, 100, 100)
        << QRectF(10.2, 60.5 - 1.0 / 120.0, 0.2, 0.2 * k60);
    // A height of 0.001 is raised to the minimum of 1/120 = 0.0083. The upper edge at 60.201 stays
    // and the bottom moves down to 60.1927; the width follows from the square target as 0.0083 /
    // k60 = 0.0166.
    QTest::newRow("closer than half a minute")
        << QRectF(10.2, 60.2, 0.001, 0.001) << QRectF(0, 0, 100, 100)
        << QRectF(10.2, 60.201 - 1.0 / 120.0, 1.0 / 120.0 / k60, 1.0 / 120.0);
    QTest::newRow("target with an offset: only its shape counts")
        << baltic << QRectF(30, 40, 200, 100) << QRectF(10.0, 60.0, 1.0 / k60, 0.5);
}

void TestMSeaMap::makeView()
{
    QFETCH(QRectF, requested);
    QFETCH(QRectF, target);
    QFETCH(QRectF, fitted);
    const MSeaMap map(baltic);
    // The picture size is handed on to the view and takes no part in the fit, so it is chosen to
    // equal none of the target sizes.
    const QSize size(260, 440);
    const MChartTransform view = map.makeView(requested, target, size);

    // Fitting can carry the visible rectangle past the chart, as in the first row, where it ends
    // at 11.9965 E. The chart's own rectangle must stay as it was.
    QCOMPARE(view.chartRect(), baltic);
    QCOMPARE(view.targetRect(), target);
    QCOMPARE(view.size(), size);
    const QRectF visible = view.visibleRect();
    QFUZZY(visible.x(), fitted.x(), 1e-9);
    QFUZZY(visible.y(), fitted.y(), 1e-9);
    QFUZZY(visible.width(), fitted.width(), 1e-9);
    QFUZZY(visible.height(), fitted.height(), 1e-9);
    // The target's shape, with longitude measured in miles at the chart's bottom.
    QFUZZY(visible.width() * k60 / visible.height(), target.width() / target.height(), 1e-9);
}

void TestMSeaMap::distance_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<double>("miles");

    QTest::newRow("same point") << QPointF(10.3, 60.2) << QPointF(10.3, 60.2) << 0.0;
    QTest::newRow("a minute of latitude")
        << QPointF(10.0, 60.1) << QPointF(10.0, 60.1 + 1.0 / 60.0) << k0;
    // The points lie at 60.4 N, yet the expected length is that of 60 N, because one scale, taken
    // at the bottom edge, holds for the whole chart.
    QTest::newRow("a minute of longitude, scaled at the bottom")
        << QPointF(10.2, 60.4) << QPointF(10.2 + 1.0 / 60.0, 60.4) << k60;
    QTest::newRow("a minute each way")
        << QPointF(10.0, 60.0) << QPointF(10.0 + 1.0 / 60.0, 60.0 + 1.0 / 60.0)
        << 1.1200171074754446;
    // Three miles east are 3 / (60 * k60) = 0.0998 degrees and four miles north are 4 / (60 * k0)
    // = 0.0665 degrees, so the result is the root of 9 + 16.
    QTest::newRow("three east, four north")
        << QPointF(10.5, 60.2) << QPointF(10.5 + 3.0 / (60.0 * k60), 60.2 + 4.0 / (60.0 * k0))
        << 5.0;
    // Six minutes back in both directions give 6 * 1.1200171 = 6.7201, with no sign left from the
    // direction.
    QTest::newRow("south-west") << QPointF(10.5, 60.4) << QPointF(10.4, 60.3) << 6.720102644852667;
}

void TestMSeaMap::distance()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(double, miles);
    const MSeaMap map(baltic);
    QFUZZY(map.distance(from.x(), from.y(), to.x(), to.y()), miles, 1e-9);
}

void TestMSeaMap::render_data()
{
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QRgb>("color");

    // render.xml: a one-degree chart on the equator shown whole at 100 pixels a degree
    // of latitude. Green square 0.25-0.75, red 0.6-0.9 by 0.6-1.2 drawn over it, blue
    // spline 0.05-0.2.
    const QRectF full(0, 0, 100, 100);
    const QRgb white = qRgb(255, 255, 255);
    const QRgb green = qRgb(0, 255, 0);
    const QRgb red = qRgb(255, 0, 0);
    // Rows run down while latitude runs up, so pixel (40, 60) is longitude 0.40 and latitude 1 -
    // 0.60 = 0.40, inside the green square.
    QTest::newRow("inside green") << full << QPoint(40, 60) << green;
    QTest::newRow("open sea") << full << QPoint(5, 5) << white;
    // The pixel is at 0.12 by 0.12, within the spline's 0.05 to 0.2, so white means that the
    // spline was skipped and not that the pixel missed it.
    QTest::newRow("spline is not drawn") << full << QPoint(12, 88) << white;
    // 0.70 by 0.70 lies in both squares, so the drawing order decides the colour.
    QTest::newRow("later island on top") << full << QPoint(70, 30) << red;
    QTest::newRow("red only") << full << QPoint(85, 15) << red;
    // The counterpart of "first column outside" below: this pixel is green when the target is wide
    // enough, so white there can be put down to clipping.
    QTest::newRow("green at column 60") << full << QPoint(60, 50) << green;

    // Only columns 0 to 59 are drawn.
    const QRectF left(0, 0, 60, 100);
    // The scale stays at 100 pixels a degree although the target is 60 wide, so column 59 is
    // longitude 0.59 and green. At 60 pixels a degree it would be 0.98, past the green square.
    QTest::newRow("last column inside") << left << QPoint(59, 50) << green;
    QTest::newRow("first column outside") << left << QPoint(60, 50) << white;
    QTest::newRow("clipped island") << left << QPoint(70, 30) << white;

    // Rows 10 to 89 show the chart; the red island reaches above it.
    const QRectF band(0, 10, 100, 80);
    QTest::newRow("top row inside") << band << QPoint(68, 10) << red;
    // One degree takes 80 rows here and the red island ends at 1.2, so it would reach 0.2 * 80 =
    // 16 rows above the target if it were not clipped.
    QTest::newRow("row above the target") << band << QPoint(68, 9) << white;
    QTest::newRow("band, green") << band << QPoint(30, 50) << green;
}

void TestMSeaMap::render()
{
    testutils::IsolatedEnvironment env;
    QFETCH(QRectF, target);
    QFETCH(QPoint, pixel);
    QFETCH(QRgb, color);
    const MSeaMap map(testutils::fixture(QStringLiteral("seamap/render.xml")));
    const QSize size(100, 100);
    // The view is built directly, with the whole chart as its visible part. makeView would enlarge
    // the visible rectangle to suit the shape of the narrower target, and the pixel positions in
    // the rows would no longer hold.
    const MChartTransform view(map.geometry(), map.geometry(), target, size);

    const QImage image = map.render(view);
    QCOMPARE(image.size(), size);
    // A QColor made from a QRgb ignores alpha, so red, green and blue are what is compared.
    QCOMPARE(QColor(image.pixel(pixel)), QColor(color));
}

// Runs on QCoreApplication, so no display is needed for drawing into a QImage. The moc include
// that follows is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMSeaMap)
#include "tst_mseamap.moc"

/*
 * Tests the XML helpers from both sides: reading attributes, dates, colours and whole documents,
 * and turning them back into text. Many expected results come from a second route to the same
 * answer: text written straight from values must equal the text of a DOM tree, and documents must
 * parse as Qt's own parser reads them. Failures are checked by their full message, so a changed
 * wording or quoting breaks tests here. The helper parse() supplies elements to most reading tests
 * and errorOf() turns a thrown MConfigException into a string that QCOMPARE can show.
 */
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"

#include <QTest>

#include <limits>

namespace {
// Each call drops the tree of the call before, so finish with one element before parsing the next.
// Malformed text ends the whole run through qFatal, since it means the test data itself is broken;
// XML that is meant to be refused goes through MDomUtils::setContent instead.
QDomElement parse(const QString &xml)
{
    static QDomDocument document; // keeps the element's document alive
    document = QDomDocument();
    if (!document.setContent(xml))
        qFatal("bad test xml");
    return document.documentElement();
}

// Catches MConfigException and nothing else, so another exception type escapes into the test and
// fails it. A call that does not throw gives a marker text that matches no expected message, and
// the comparison then shows that the error was absent.
QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const MConfigException &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}
} // namespace

// QtTest runs each slot once per row of the slot with the same name plus _data, or once if there
// is none. A new test needs its declaration here among the private slots, or it is not run.
class TestMDomUtils : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void attributeErrors_data();
    void attributeErrors();
    void emptyStringAttribute();
    void dateTimeReading_data();
    void dateTimeReading();
    void dateTimeErrors_data();
    void dateTimeErrors();
    void dateTimeWriting();
    void dateTimeWrittenFromValues_data();
    void dateTimeWrittenFromValues();
    void colors();
    void noElement();
    void newDocumentDeclaration();
    void serialisationIsStable();
    void serialisationRoundTrips();
    void writtenFromValuesAsFromTheTree_data();
    void writtenFromValuesAsFromTheTree();
    void quotedElementsAreBounded_data();
    void quotedElementsAreBounded();
    void readsAsQtDoes_data();
    void readsAsQtDoes();
    void nestingLimit_data();
    void nestingLimit();
};

void TestMDomUtils::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("int") << "12" << 12.0;
    QTest::newRow("negative") << "-3" << -3.0;
    // The same number in exponent form with many digits; the reader must not depend on how a value
    // was written.
    QTest::newRow("exponent") << "1.250000000000e+01" << 12.5;
    // QCOMPARE allows doubles a relative difference, not an absolute one, so a value this close to
    // zero is still really checked and a result of 0 would fail.
    QTest::newRow("small") << "-4.5e-07" << -4.5e-07;
}

void TestMDomUtils::numbers()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const QDomElement e = parse(QStringLiteral("<E V='%1'/>").arg(text));
    QCOMPARE(MDomUtils::doubleAttribute(e, QStringLiteral("V")), value);
    // Only whole values are read as integers too: 12 and -3 pass the condition, while 12.5
    // truncates to 12 and -4.5e-07 to 0, so those rows skip it. The product with 1.0 gives
    // QCOMPARE two doubles, as it needs equal types.
    if (value == double(int(value)))
        QCOMPARE(MDomUtils::intAttribute(e, QStringLiteral("V")) * 1.0, value);
}

// The quoted element is serialised again from the tree, not copied from the source: the input has
// single quotes and the message double ones. A missing attribute and an unreadable value have
// different messages, and the attribute is Size in each row because the test asks for that name.
void TestMDomUtils::attributeErrors_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("asInt");
    QTest::addColumn<QString>("expected");

    QTest::newRow("int with letters")
        << "<Ship Size='12a'/>" << true
        << "Attribute 'Size' has not integer value '12a' in element '<Ship Size=\"12a\"/>'";
    // A fraction is refused, not rounded or cut to 1.
    QTest::newRow("int from a fraction") << "<Ship Size='1.5'/>" << true
                                         << "Attribute 'Size' has not integer value '1.5' in "
                                            "element '<Ship Size=\"1.5\"/>'";
    QTest::newRow("missing int") << "<Ship/>" << true
                                 << "Attribute 'Size' does not exist in element '<Ship/>'";
    QTest::newRow("double text") << "<Ship Size='fast'/>" << false
                                 << "Attribute 'Size' has not double value 'fast' in element "
                                    "'<Ship Size=\"fast\"/>'";
    // No file may put a NaN or an infinity into a ship's state.
    QTest::newRow("nan") << "<Ship Size='nan'/>" << false
                         << "Attribute 'Size' has not double value 'nan' in element '<Ship "
                            "Size=\"nan\"/>'";
    QTest::newRow("inf") << "<Ship Size='-inf'/>" << false
                         << "Attribute 'Size' has not double value '-inf' in element '<Ship "
                            "Size=\"-inf\"/>'";
    // The text is a well-formed number, but the largest double is about 1.8e308, so 1e400 has no
    // finite value and must fail like a word would.
    QTest::newRow("overflow") << "<Ship Size='1e400'/>" << false
                              << "Attribute 'Size' has not double value '1e400' in element "
                                 "'<Ship Size=\"1e400\"/>'";
    // The message quotes the element with its children, on one line.
    QTest::newRow("missing double with children")
        << "<Ship><Name>Fuji</Name></Ship>" << false
        << "Attribute 'Size' does not exist in element '<Ship><Name>Fuji</Name></Ship>'";
}

void TestMDomUtils::attributeErrors()
{
    QFETCH(QString, xml);
    QFETCH(bool, asInt);
    QFETCH(QString, expected);
    const QDomElement e = parse(xml);
    QCOMPARE(errorOf([&] {
                 if (asInt)
                     MDomUtils::intAttribute(e, QStringLiteral("Size"));
                 else
                     MDomUtils::doubleAttribute(e, QStringLiteral("Size"));
             }),
             expected);
}

void TestMDomUtils::emptyStringAttribute()
{
    const QDomElement e = parse(QStringLiteral("<Ship Name=''/>"));
    QCOMPARE(MDomUtils::stringAttribute(e, QStringLiteral("Name")), QString());
    // An attribute that is absent raises an error for strings as well; it is not read as an empty
    // value.
    QCOMPARE(errorOf([&] { MDomUtils::stringAttribute(e, QStringLiteral("Side")); }),
             QStringLiteral("Attribute 'Side' does not exist in element '<Ship Name=\"\"/>'"));
}

void TestMDomUtils::dateTimeReading_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QDateTime>("expected");
    // Seconds and milliseconds may be left out and count as zero. The names are case-sensitive: M
    // is the month and m the minute.
    QTest::newRow("whole minutes") << "<Date Y='1905' M='5' D='27' h='13' m='45'/>"
                                   << QDateTime(QDate(1905, 5, 27), QTime(13, 45), Qt::UTC);
    QTest::newRow("seconds and ms")
        << "<Date Y='1904' M='8' D='10' h='12' m='0' s='30' ms='250'/>"
        << QDateTime(QDate(1904, 8, 10), QTime(12, 0, 30, 250), Qt::UTC);
    // Milliseconds are added to the time instead of being limited to 999: 13:45:10 plus 1500 ms is
    // 13:45:11.500.
    QTest::newRow("ms carries into seconds")
        << "<Date Y='1905' M='5' D='27' h='13' m='45' s='10' ms='1500'/>"
        << QDateTime(QDate(1905, 5, 27), QTime(13, 45, 11, 500), Qt::UTC);
    // The same addition past midnight: 23:59:59 plus 1500 ms gives 00:00:00.500, and the date
    // stays at 27 May.
    QTest::newRow("ms wraps within the day")
        << "<Date Y='1905' M='5' D='27' h='23' m='59' s='59' ms='1500'/>"
        << QDateTime(QDate(1905, 5, 27), QTime(0, 0, 0, 500), Qt::UTC);
}

void TestMDomUtils::dateTimeReading()
{
    QFETCH(QString, xml);
    QFETCH(QDateTime, expected);
    const QDateTime value = MDomUtils::dateTime(parse(xml));
    QCOMPARE(value, expected);
    // Needed beside the comparison above, because QDateTime's equality compares instants: a local
    // time for the same moment would pass it.
    QCOMPARE(value.timeSpec(), Qt::UTC);
}

void TestMDomUtils::dateTimeErrors_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");
    QTest::newRow("month 13") << "<Date Y='1905' M='13' D='27' h='13' m='45'/>"
                              << "Element 'Date' contains invalid date: '<Date Y=\"1905\" "
                                 "M=\"13\" D=\"27\" h=\"13\" m=\"45\"/>'";
    // Hours run from 0 to 23, so 24 is not taken as midnight of the next day. The other tag name
    // shows that the message takes its name from the element.
    QTest::newRow("hour 24") << "<BeginDate Y='1905' M='5' D='27' h='24' m='0'/>"
                             << "Element 'BeginDate' contains invalid date: '<BeginDate "
                                "Y=\"1905\" M=\"5\" D=\"27\" h=\"24\" m=\"0\"/>'";
    // Month and day are each within their usual range; only the two together make the date
    // invalid.
    QTest::newRow("30 February") << "<Date Y='1905' M='2' D='30' h='1' m='0'/>"
                                 << "Element 'Date' contains invalid date: '<Date Y=\"1905\" "
                                    "M=\"2\" D=\"30\" h=\"1\" m=\"0\"/>'";
    // The minute is required, unlike s and ms. This fails while the attribute is read, before any
    // date is put together, hence the attribute's message and not the one about an invalid date.
    QTest::newRow("missing minute") << "<Date Y='1905' M='5' D='27' h='13'/>"
                                    << "Attribute 'm' does not exist in element '<Date "
                                       "Y=\"1905\" M=\"5\" D=\"27\" h=\"13\"/>'";
    QTest::newRow("bad second") << "<Date Y='1905' M='5' D='27' h='13' m='1' s='x'/>"
                                << "Attribute 's' has not integer value 'x' in element '<Date "
                                   "Y=\"1905\" M=\"5\" D=\"27\" h=\"13\" m=\"1\" s=\"x\"/>'";
}

void TestMDomUtils::dateTimeErrors()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    const QDomElement e = parse(xml);
    QCOMPARE(errorOf([&] { MDomUtils::dateTime(e); }), expected);
}

void TestMDomUtils::dateTimeWriting()
{
    QDomDocument document;
    const QDateTime whole(QDate(1905, 5, 27), QTime(13, 45), Qt::UTC);
    // Seconds and milliseconds of zero are not written, which keeps whole minutes short. The
    // reader fills them in again, as the comparison after it checks.
    QDomElement e = MDomUtils::createDateTimeElement(document, QStringLiteral("Date"), whole);
    QCOMPARE(MDomUtils::elementText(e),
             QStringLiteral("<Date Y=\"1905\" M=\"5\" D=\"27\" h=\"13\" m=\"45\"/>"));
    QCOMPARE(MDomUtils::dateTime(e), whole);

    // Each of the two is left out on its own: with 0 s and 7 ms, only ms appears. A reader that
    // looked for ms only after finding s would lose the 7 ms.
    const QDateTime fine(QDate(1904, 2, 9), QTime(11, 20, 0, 7), Qt::UTC);
    e = MDomUtils::createDateTimeElement(document, QStringLiteral("EndDate"), fine);
    QVERIFY(!e.hasAttribute(QStringLiteral("s")));
    QCOMPARE(e.attribute(QStringLiteral("ms")), QStringLiteral("7"));
    QCOMPARE(MDomUtils::dateTime(e), fine);
}

void TestMDomUtils::dateTimeWrittenFromValues_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    // The record's dates are split from their milliseconds: days before 1970 count
    // down, and the last millisecond of a day must not roll into the next.
    QTest::newRow("battle") << QDateTime(QDate(1905, 5, 27), QTime(13, 45), Qt::UTC);
    // One millisecond before 1 March, in a leap year and at a negative time since 1970: rounding
    // up anywhere would write the wrong day and month.
    QTest::newRow("leap day, last millisecond")
        << QDateTime(QDate(1904, 2, 29), QTime(23, 59, 59, 999), Qt::UTC);
    // An exact number of days before 1970. A split that takes one day off every negative time
    // would give 29 February here instead of 1 March.
    QTest::newRow("midnight before the epoch")
        << QDateTime(QDate(1904, 3, 1), QTime(0, 0), Qt::UTC);
    // This is 999 ms before the epoch. Division that truncates toward zero makes it day 0, which
    // is 1 January 1970; it has to be rounded down to day -1.
    QTest::newRow("just before the epoch")
        << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 1), Qt::UTC);
    QTest::newRow("epoch") << QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("after") << QDateTime(QDate(2031, 7, 4), QTime(6, 7, 8, 90), Qt::UTC);
    // QDate takes the year 12 as it stands, not as 1912.
    QTest::newRow("first century") << QDateTime(QDate(12, 1, 1), QTime(1, 2, 3, 4), Qt::UTC);
    // The zone is nine hours ahead of UTC, so 23:30:01 here is 14:30:01 in UTC. Both writers must
    // choose the same clock for it.
    QTest::newRow("offset") << QDateTime(QDate(1905, 5, 27), QTime(23, 30, 1), Qt::OffsetFromUTC,
                                         9 * 3600);
    // An invalid date has no agreed text of its own in this test; both ways of writing must merely
    // treat it alike.
    QTest::newRow("invalid") << QDateTime();
}

// The record writes its dates from values: the text must be the element's.
void TestMDomUtils::dateTimeWrittenFromValues()
{
    QFETCH(QDateTime, dateTime);

    QDomDocument document;
    const QString fromTree = MDomUtils::toString(
        MDomUtils::createDateTimeElement(document, QStringLiteral("Date"), dateTime), 1);
    MDomUtils::TextWriter writer(1);
    // writeDateTime leaves the element open, so the caller has to close it before taking the text.
    // The writer has the same indent as the toString call above, or the texts could not match.
    MDomUtils::writeDateTime(writer, QStringLiteral("Date"), dateTime);
    writer.endElement();
    QCOMPARE(writer.take(), fromTree);
}

void TestMDomUtils::colors()
{
    QCOMPARE(MDomUtils::color(QStringLiteral("black")), QColor(Qt::black));
    QCOMPARE(MDomUtils::color(QStringLiteral("#80a0c0")), QColor(0x80, 0xa0, 0xc0));
    // An unknown name raises an error instead of giving the invalid QColor that Qt would return.
    QCOMPARE(errorOf([] { MDomUtils::color(QStringLiteral("sea-ish")); }),
             QStringLiteral("Color 'sea-ish' is invalid"));
}

void TestMDomUtils::noElement()
{
    // noElement gets a name and no tree to search: calling it is what raises the error.
    QCOMPARE(errorOf([] { MDomUtils::noElement(QStringLiteral("Geometry")); }),
             QStringLiteral("Element 'Geometry' does not exist"));
}

void TestMDomUtils::newDocumentDeclaration()
{
    // The XML declaration comes with the new document, so only the root is added here. The text
    // ends with a line break after the root.
    QDomDocument document = MDomUtils::newDocument();
    document.appendChild(document.createElement(QStringLiteral("Map")));
    QCOMPARE(MDomUtils::toString(document, 2),
             QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n<Map/>\n"));
}

void TestMDomUtils::serialisationIsStable()
{
    // Whatever order attributes were set in, the text is the same; dates read naturally.
    QDomDocument a;
    QDomElement ea = a.createElement(QStringLiteral("Date"));
    // Each value repeats its attribute's name, so a value that ended up under another name would
    // show in the text.
    for (const char *name : {"m", "Y", "ms", "D", "h", "M", "s", "Zone", "Alpha"})
        ea.setAttribute(QString::fromLatin1(name), QString::fromLatin1(name));
    QDomDocument b;
    QDomElement eb = b.createElement(QStringLiteral("Date"));
    for (const char *name : {"Alpha", "s", "M", "h", "D", "ms", "Y", "m", "Zone"})
        eb.setAttribute(QString::fromLatin1(name), QString::fromLatin1(name));
    // The date parts come first, from the year down to the milliseconds; all other names follow in
    // alphabetical order, so Alpha stands before Zone although it was set last.
    const QString expected = QStringLiteral(
        "<Date Y=\"Y\" M=\"M\" D=\"D\" h=\"h\" m=\"m\" s=\"s\" ms=\"ms\" Alpha=\"Alpha\" "
        "Zone=\"Zone\"/>");
    QCOMPARE(MDomUtils::elementText(ea), expected);
    QCOMPARE(MDomUtils::elementText(eb), expected);
}

void TestMDomUtils::serialisationRoundTrips()
{
    // Holds what a writer easily loses: quotes and markup characters, a line feed and a tab in an
    // attribute, a comment, an empty element and a CDATA section.
    const QString xml = QStringLiteral(
        "<Root Name=\"a&quot;b&lt;&amp;&#10;&#9;c'\"><!-- note --><Name>Fuji &amp; &lt;x&gt;</Name>"
        "<Empty/><Data><![CDATA[x < y]]></Data></Root>");
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    const QString once = MDomUtils::toString(document, 2);
    QDomDocument again;
    QVERIFY(again.setContent(once));
    // The first text is compared with the second, not with the input, since indenting may change
    // the layout once. If the indentation were read back as content, the second text would grow
    // and differ.
    QCOMPARE(MDomUtils::toString(again, 2), once);
    const QDomElement root = again.documentElement();
    // The line feed and tab must be written as character references: an XML parser turns literal
    // ones inside an attribute into spaces.
    QCOMPARE(root.attribute(QStringLiteral("Name")), QStringLiteral("a\"b<&\n\tc'"));
    QCOMPARE(root.firstChildElement(QStringLiteral("Name")).text(), QStringLiteral("Fuji & <x>"));
    QCOMPARE(root.firstChildElement(QStringLiteral("Data")).text(), QStringLiteral("x < y"));
    QVERIFY(once.contains(QStringLiteral("\n  <Empty/>\n")));
}

void TestMDomUtils::writtenFromValuesAsFromTheTree_data()
{
    QTest::addColumn<int>("indent");
    QTest::newRow("indented") << 2;
    QTest::newRow("one line") << -1;
}

// The record writes its entries from values; the text must be the one the same tree
// gives, whatever the order and the kind of the values.
void TestMDomUtils::writtenFromValuesAsFromTheTree()
{
    QFETCH(int, indent);

    // Mixes characters that need escaping with ones outside ASCII, one within Latin-1 and one
    // beyond it, and serves as both attribute value and element text.
    const QString awkward = QStringLiteral("a\"b<&>\n\t\rc' \u00E9\u65E5");
    const QString longLatin1 = QStringLiteral("x&y<z\"").repeated(8); // more than kept inline
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Root"));
    root.setAttribute(QStringLiteral("Name"), QStringLiteral("first"));
    root.setAttribute(QStringLiteral("m"), qint64(-7));
    // The smallest qint64 has no positive counterpart, so code that writes a minus sign and then
    // negates the number would overflow.
    root.setAttribute(QStringLiteral("Y"), std::numeric_limits<qint64>::min());
    root.setAttribute(QStringLiteral("Name"), awkward); // replaces the first
    root.setAttribute(QStringLiteral("Long"), longLatin1);
    root.setAttribute(QStringLiteral("Short"), QStringLiteral("<\"&\t>"));
    QDomElement empty = document.createElement(QStringLiteral("Empty"));
    empty.setAttribute(QStringLiteral("X"), QString());
    root.appendChild(empty);
    QDomElement kept = document.createElement(QStringLiteral("Kept"));
    kept.setAttribute(QStringLiteral("Text"), awkward);
    kept.appendChild(document.createComment(QStringLiteral(" note ")));
    kept.appendChild(document.createElement(QStringLiteral("Inner")));
    QDomElement text = document.createElement(QStringLiteral("Text"));
    text.appendChild(document.createTextNode(awkward));
    kept.appendChild(text);
    root.appendChild(kept);

    MDomUtils::TextWriter writer(indent);
    writer.startElement(QStringLiteral("Root"));
    // The attributes arrive in another order than in the tree above, and some as Latin-1 instead
    // of QString. The writer therefore has to sort them before it writes the start tag.
    writer.attribute(QStringLiteral("Short"), QLatin1String("<\"&\t>"));
    writer.attribute(QStringLiteral("Name"), QStringLiteral("first"));
    // The Latin-1 bytes belong to a temporary that is gone after this statement, so the writer
    // must copy or convert them during the call; keeping the pointer until take() would read freed
    // memory.
    writer.attribute(QStringLiteral("Long"), QLatin1String(longLatin1.toLatin1()));
    writer.attribute(QStringLiteral("Y"), std::numeric_limits<qint64>::min());
    writer.attribute(QStringLiteral("m"), qint64(-7));
    // Name is given a second time, and as with setAttribute the later value must replace the first
    // instead of adding a second attribute.
    writer.attribute(QStringLiteral("Name"), awkward);
    writer.startElement(QStringLiteral("Empty"));
    writer.attribute(QStringLiteral("X"), QString());
    writer.endElement();
    // The node is only read: it still hangs below root, whose text is made afterwards for the
    // comparison. Its lines must be indented for the level where the writer stands.
    writer.node(kept); // a kept tree inside one written from values
    writer.endElement();

    QCOMPARE(writer.take(), MDomUtils::toString(root, indent));
}

void TestMDomUtils::quotedElementsAreBounded_data()
{
    QTest::addColumn<QString>("xml");
    const QString many = QStringLiteral("<Point X='1' Y='2'/>").repeated(20000);
    QTest::newRow("many children") << "<Island>" + many + "</Island>";
    QTest::newRow("long attribute") << "<Island Name='" + QString(100000, QLatin1Char('x')) + "'/>";
    QTest::newRow("long text") << "<Island>" + QStringLiteral("a&lt;b ").repeated(20000) +
                                      "</Island>";
    // Grows by depth, not by breadth: the opening tags alone come to 250 x 7 = 1750 characters,
    // well past the cut.
    QTest::newRow("deep") << QStringLiteral("<Ships>").repeated(250) +
                                 QStringLiteral("</Ships>").repeated(250);
}

void TestMDomUtils::quotedElementsAreBounded()
{
    QFETCH(QString, xml);
    const QDomElement e = parse(xml);
    // The first 300 characters of the element's text, and a mark that there is more.
    const QString quoted = MDomUtils::toString(e, -1).left(300) + QStringLiteral("...");
    QCOMPARE(MDomUtils::elementText(e), quoted);
    // Error messages quote through the same limit, so a huge element cannot fill a message.
    QCOMPARE(errorOf([&] { MDomUtils::doubleAttribute(e, QStringLiteral("Size")); }),
             QStringLiteral("Attribute 'Size' does not exist in element '%1'").arg(quoted));
}

void TestMDomUtils::readsAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("declaration") << QByteArray("<?xml version='1.0' encoding='UTF-8'?><a/>");
    QTest::newRow("standalone") << QByteArray("<?xml version=\"1.0\" standalone='yes'?><a/>");
    // The two bytes before the end tag are a no-break space in UTF-8. Qt's character functions
    // count it as a space but XML does not, so the two ideas of white space part here.
    QTest::newRow("white space") << QByteArray("<a>\n  <b x='1'/>\n  <c> t </c>\xc2\xa0</a>");
    // Spaces given as a reference or in CDATA stand next to literal text, where dropping or
    // merging them differently from Qt would show.
    QTest::newRow("characters") << QByteArray(
        "<a>&lt;<!--c-->&#32;z &amp;<![CDATA[  ]]><![CDATA[<b>]]></a>");
    QTest::newRow("instructions and comments")
        << QByteArray("<?pi data?><!--x--><a><?p2 d2?><!--y--></a><!--after-->");
    // The prefix q is never declared, which is an error only when namespaces are processed; here
    // names keep their prefix as plain text.
    QTest::newRow("prefixes without namespaces")
        << QByteArray("<a xmlns:p='urn:x' p:y='1'><p:b/><q:c q:z='2'/></a>");
    QTest::newRow("internal entity")
        << QByteArray("<!DOCTYPE a [<!ENTITY e '<b>x</b>'>]><a>&e;</a>");
    QTest::newRow("external entity not fetched")
        << QByteArray("<!DOCTYPE a SYSTEM 'x.dtd'><a>q&e;r</a>");
    QTest::newRow("malformed") << QByteArray("<a>\n<b>\n</a>");
    QTest::newRow("second root") << QByteArray("<a/><b/>");
    // The line break before the root puts the error on the second line, so a position counted from
    // the root would be noticed.
    QTest::newRow("attribute twice") << QByteArray("  \n<a x='1' x='2'/>");
    QTest::newRow("truncated") << QByteArray("<a>");
    QTest::newRow("empty") << QByteArray();
}

void TestMDomUtils::readsAsQtDoes()
{
    QFETCH(QByteArray, xml);
    QDomDocument expected;
    QString expectedError;
    int expectedLine = -1;
    int expectedColumn = -1;
    // Qt's parser sets the standard, with namespace processing off (the false). Documents it
    // refuses are as useful as those it accepts.
    const bool expectedOk =
        expected.setContent(xml, false, &expectedError, &expectedLine, &expectedColumn);
    QDomDocument document;
    QString error;
    int line = -1;
    int column = -1;
    QCOMPARE(MDomUtils::setContent(document, xml, &error, &line, &column), expectedOk);
    // Message and position are compared on success too. Line and column start at -1 on both sides,
    // so a value that Qt leaves untouched must also be left alone.
    QCOMPARE(error, expectedError);
    QCOMPARE(line, expectedLine);
    QCOMPARE(column, expectedColumn);
    if (expectedOk)
        QCOMPARE(MDomUtils::toString(document, 1), MDomUtils::toString(expected, 1));
}

void TestMDomUtils::nestingLimit_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("accepted");
    // The limit itself is still allowed: 256 levels pass and the 257th is refused.
    QTest::newRow("at the limit") << 256 << true;
    QTest::newRow("one deeper") << 257 << false;
    QTest::newRow("far deeper") << 5000 << false;
}

void TestMDomUtils::nestingLimit()
{
    QFETCH(int, depth);
    QFETCH(bool, accepted);
    // One element per line: the element at depth d is on line d.
    const QByteArray xml = QByteArray("<E>\n").repeated(depth) + QByteArray("</E>").repeated(depth);
    QDomDocument document;
    QString error;
    int line = -1;
    int column = -1;
    QCOMPARE(MDomUtils::setContent(document, xml, &error, &line, &column), accepted);
    if (accepted) {
        // Every element is called E, so the count equals the depth only if none was dropped.
        QCOMPARE(document.elementsByTagName(QStringLiteral("E")).count(), depth);
        return;
    }
    QCOMPARE(error, QStringLiteral("Elements nested deeper than 256 levels"));
    QCOMPARE(line, 257);
    QCOMPARE(column, 3);
}

// Runs without a GUI application: the DOM classes and QColor's names do not need one.
QTEST_GUILESS_MAIN(TestMDomUtils)
#include "tst_mdomutils.moc"

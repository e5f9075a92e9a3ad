/*
 * Turns DOM nodes and plain values into XML text, and XML bytes back into DOM nodes, with typed
 * reading of attributes in between. TextWriter collects an element's attributes while its start
 * tag is open and writes them, sorted and escaped, only when content or the end of the element
 * arrives. Its output goes to a TextBuffer, and toString and elementText are thin users of it. In
 * the other direction setContent drives a stream reader through readNext, which counts depth, and
 * hands the tokens to TreeBuilder. The attribute readers quote the offending element through
 * elementText when they throw.
 */
#include "mernav/storage/mdomutils.h"

#include "mernav/storage/mexception.h"

#include <QCoreApplication>
#include <QDomProcessingInstruction>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

namespace {
// The context is fixed by hand because these are free functions with no class to supply one;
// translations are looked up under the same "MDomUtils" everywhere.
QString tr(const char *text)
{
    return QCoreApplication::translate("MDomUtils", text);
}

// Tells a missing attribute from an empty one: attribute() alone would give an empty string for
// both. An attribute that is present but empty is returned as it is, and the numeric readers then
// reject it.
QString requiredAttribute(const QDomElement &element, const QString &name)
{
    // Both values go into one arg call, which replaces the markers in a single pass, so a "%2"
    // inside the name is not taken for a marker.
    if (!element.hasAttribute(name))
        M_THROW(MConfigException, QCoreApplication::translate(
                                      "MDomUtils", "Attribute '%1' does not exist in element '%2'")
                                      .arg(name, MDomUtils::elementText(element)));
    return element.attribute(name);
}

// The fixed order of the names that come first: X, Y, then the date fields.
int attributeRank(const QString &name)
{
    // Letter case matters: "M" ranks 2 and "m" ranks 5, so month and minute never trade places.
    if (name.size() == 1) {
        switch (name.front().unicode()) {
        case 'X':
            return 0;
        case 'Y':
            return 1;
        case 'M':
            return 2;
        case 'D':
            return 3;
        case 'h':
            return 4;
        case 'm':
            return 5;
        case 's':
            return 6;
        default:
            break;
        }
    } else if (name == QLatin1String("ms")) {
        return 7;
    }
    // All other names share this rank, and writeAttributes orders them among themselves by name.
    return 8;
}

bool needsEscape(char16_t c, bool attribute)
{
    switch (c) {
    case '&':
    case '<':
    case '>':
    // Escaped in text as well as in attributes, since an XML reader turns a bare carriage return
    // into a line feed.
    case '\r':
        return true;
    case '"':
    case '\n':
    case '\t':
        // In element text these three stand for themselves; inside a quoted value the quote would
        // end it and a reader would turn the others into spaces.
        return attribute;
    default:
        return false;
    }
}

using Out = MDomUtils::TextBuffer;

// The pointer holds only until the next append, which may move the buffer to a new block. All n
// characters must be filled, as the size already counts them.
char16_t *grow(Out &out, qsizetype n)
{
    return out.grow(n);
}

void put(Out &out, char16_t c)
{
    out.append(c);
}

void put(Out &out, QLatin1String text)
{
    char16_t *to = grow(out, text.size());
    for (const char c : text)
        *to++ = char16_t(uchar(c));
}

void put(Out &out, const QChar *data, qsizetype size)
{
    std::copy_n(reinterpret_cast<const char16_t *>(data), size, grow(out, size));
}

void put(Out &out, const QString &text)
{
    put(out, text.constData(), text.size());
}

void appendRun(Out &out, const QChar *data, qsizetype size)
{
    put(out, data, size);
}

void appendRun(Out &out, const char *data, qsizetype size)
{
    put(out, QLatin1String(data, size));
}

char16_t unicode(QChar c)
{
    return c.unicode();
}

// The step through uchar matters where char is signed: byte 0xE9 must become 0x00E9, not 0xFFE9.
char16_t unicode(char c)
{
    return char16_t(uchar(c)); // Latin-1
}

// Escapes as an XML writer does: markup characters always, and in attribute values the
// white space that a reader would otherwise normalise away. Stops once out holds limit
// characters.
template <class Char>
void escape(Out &out, const Char *data, qsizetype size, bool attribute, qsizetype limit)
{
    // Each round either copies a plain run or writes one escape, so i always advances. The limit
    // is tested between rounds, so an escape begun just below it is still finished: with one
    // character of room "&quot;" ends five past the limit.
    qsizetype i = 0;
    while (i < size) {
        if (out.size() >= limit)
            return;
        // Plain runs go in whole, never past the limit.
        const qsizetype room = limit - out.size();
        // room is at least 1 here, so an empty run can only mean that data[i] itself needs an
        // escape, and the switch below has a case for it.
        qsizetype end = i;
        while (end < size && end - i < room && !needsEscape(unicode(data[end]), attribute))
            ++end;
        if (end > i) {
            appendRun(out, data + i, end - i);
            i = end;
            continue;
        }
        switch (unicode(data[i])) {
        case '&':
            put(out, QLatin1String("&amp;"));
            break;
        case '<':
            put(out, QLatin1String("&lt;"));
            break;
        case '>':
            put(out, QLatin1String("&gt;"));
            break;
        case '"':
            put(out, QLatin1String("&quot;"));
            break;
        case '\n':
            put(out, QLatin1String("&#10;"));
            break;
        case '\r':
            put(out, QLatin1String("&#13;"));
            break;
        case '\t':
            put(out, QLatin1String("&#9;"));
            break;
        }
        ++i;
    }
}

void escape(Out &out, const QString &text, bool attribute, qsizetype limit)
{
    escape(out, text.constData(), text.size(), attribute, limit);
}
} // namespace

namespace MDomUtils {

// Called from grow when the text no longer fits. The larger of the two sizes is taken so that one
// long piece fits at once: with 1024 characters held in place and 3000 needed, doubling gives only
// 2048 and the new block has 3000.
void TextBuffer::reserve(qsizetype needed)
{
    // Grows by doubling, as a string would.
    const qsizetype capacity = std::max(_capacity * 2, needed);
    auto heap = std::make_unique<char16_t[]>(std::size_t(capacity));
    // Copied before _heap is replaced, because _data may point into the old block, which the move
    // frees.
    std::copy_n(_data, _size, heap.get());
    _heap = std::move(heap);
    _data = _heap.get();
    _capacity = capacity;
}

TextWriter::TextWriter(int indent, qsizetype limit) : _indent(indent), _limit(limit) {}

TextWriter::~TextWriter() = default;

// The recursive entry for any kind of node. A child reached here is content of the element still
// open, so that element's start tag has to be finished before anything is written.
void TextWriter::node(const QDomNode &node)
{
    if (full())
        return;
    closeStartTag();
    const QDomNode::NodeType type = node.nodeType();
    // What the closing tag of the parent goes on a line of its own after.
    if (!_open.empty() && type != QDomNode::TextNode && type != QDomNode::CDATASectionNode &&
        type != QDomNode::EntityReferenceNode)
        _open.back().structured = true;
    switch (type) {
    case QDomNode::DocumentNode:
    // Neither kind has a tag of its own, so nothing goes onto _open and the children are written
    // at the present depth.
    case QDomNode::DocumentFragmentNode:
        for (QDomNode child = node.firstChild(); !child.isNull() && !full();
             child = child.nextSibling())
            this->node(child);
        break;
    case QDomNode::ElementNode:
        element(node.toElement());
        break;
    case QDomNode::TextNode:
        escape(_out, node.nodeValue(), false, _limit);
        _inline = true;
        break;
    case QDomNode::CDATASectionNode: {
        QString data = node.nodeValue();
        // A CDATA section cannot contain its own end mark, so the mark is split over two sections:
        // "a]]>b" becomes one section holding "a]]" and a second holding ">b".
        data.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
        put(_out, QLatin1String("<![CDATA["));
        put(_out, data);
        put(_out, QLatin1String("]]>"));
        _inline = true;
        break;
    }
    case QDomNode::CommentNode:
        newLine();
        put(_out, QLatin1String("<!--"));
        put(_out, node.nodeValue());
        put(_out, QLatin1String("-->"));
        break;
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        newLine();
        put(_out, QLatin1String("<?"));
        put(_out, pi.target());
        if (!pi.data().isEmpty()) {
            put(_out, u' ');
            put(_out, pi.data());
        }
        put(_out, QLatin1String("?>"));
        break;
    }
    case QDomNode::EntityReferenceNode:
        put(_out, u'&');
        put(_out, node.nodeName());
        put(_out, u';');
        // A reference is part of the running text, so what follows must stay on the same line, as
        // after a text node.
        _inline = true;
        break;
    default:
        break; // document types, entities and notations are never written
    }
}

// Goes through the same calls as a caller writing from values, so both ways give the same text.
// endElement runs even when the limit cut the children short, which keeps _open balanced.
void TextWriter::element(const QDomElement &element)
{
    startElement(element.tagName());
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr item = attributes.item(i).toAttr();
        attribute(item.name(), item.value());
    }
    // Closing the start tag here is what separates the two forms: an element without child nodes
    // still has it open at endElement and becomes "<a/>".
    if (element.hasChildNodes()) {
        closeStartTag();
        for (QDomNode child = element.firstChild(); !child.isNull() && !full();
             child = child.nextSibling())
            node(child);
    }
    endElement();
}

void TextWriter::startElement(const QString &tag)
{
    closeStartTag();
    if (!_open.empty())
        _open.back().structured = true;
    // Must come before the element is put on _open, because the indent is the number of elements
    // already open around it.
    newLine();
    put(_out, u'<');
    put(_out, tag);
    _open.append(Open{tag, false});
    _startOpen = true;
}

// Attributes may be given only between startElement and the first content. The reference returned
// is good until another attribute is added, since the array may then move.
TextWriter::Attribute &TextWriter::slot(const QString &name)
{
    Q_ASSERT(_startOpen);
    // As an element holds them: a name given again replaces its value.
    // Names mostly differ, often in length or first letter: told apart without a call.
    const qsizetype size = name.size();
    // The size test comes first so that front() is never called on an empty name, and as_const
    // keeps front() from detaching the held string.
    for (Attribute &known : _attributes)
        if (known.name.size() == size &&
            (size == 0 || std::as_const(known.name).front() == name.front()) && known.name == name)
            return known;
    _attributes.append(Attribute{name, QString(), {}, -1, qint8(attributeRank(name))});
    return _attributes.back();
}

void TextWriter::attribute(const QString &name, const QString &value)
{
    Attribute &held = slot(name);
    held.text = value;
    // Marks the string as the value in force; characters left in latin1 from an earlier value are
    // then ignored.
    held.latin1Size = -1;
}

void TextWriter::attribute(const QString &name, QLatin1String value)
{
    Attribute &held = slot(name);
    // Up to 32 characters are copied into the attribute itself, so the caller's buffer may go away
    // after the call; longer values become a string.
    if (value.size() > qsizetype(sizeof held.latin1)) {
        held.text = value;
        held.latin1Size = -1;
        return;
    }
    std::copy(value.begin(), value.end(), held.latin1);
    held.latin1Size = qint8(value.size());
    // Drops the string of an earlier value of the same name; latin1Size, now zero or more, is what
    // selects the value when writing.
    held.text.clear();
}

void TextWriter::attribute(const QString &name, qint64 value)
{
    // The digits QString::number gives, without a string of their own.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    attribute(name, QLatin1String(digits, written.ptr - digits));
}

// Ends the innermost open element; every startElement needs one call. With the start tag still
// open there was no content and the short form is written, otherwise a full closing tag.
void TextWriter::endElement()
{
    Q_ASSERT(!_open.empty());
    if (_startOpen) {
        writeAttributes();
        _startOpen = false;
        if (!full())
            put(_out, QLatin1String("/>"));
    } else {
        // The element is still on _open, hence one level less, which lines its closing tag up with
        // its start tag. An element holding only text keeps the closing tag on the text's line:
        // "<a>text</a>".
        if (_open.back().structured && !_inline)
            newLine(int(_open.size()) - 1);
        put(_out, QLatin1String("</"));
        put(_out, _open.back().tag);
        put(_out, u'>');
    }
    // Reset so that the next sibling or the parent's closing tag may start a new line, even if
    // this element ended in text.
    _inline = false;
    _open.removeLast();
}

QString TextWriter::take()
{
    // The empty test must come first, as back() reads the character before the end. A second call
    // gives the same text, because the line break is then already there.
    if (_indent >= 0 && (_out.isEmpty() || _out.back() != u'\n'))
        put(_out, u'\n');
    return QString(reinterpret_cast<const QChar *>(_out.constData()), _out.size());
}

// Leaves the writer's text unchanged and keeps what `line` already holds, so entries can be
// gathered one after another.
void TextWriter::appendLine(QByteArray &line) const
{
    const char16_t *data = _out.constData();
    qsizetype size = _out.size();
    while (size > 0 && data[size - 1] == u'\n')
        --size;
    // Names and numbers are mostly ASCII, whose UTF-8 is the same bytes; anything else
    // is converted as QString does it.
    const bool ascii = std::all_of(data, data + size, [](char16_t c) { return c < 0x80; });
    if (ascii) {
        // The old length is noted before resizing, because the new bytes go right behind it.
        const qsizetype start = line.size();
        line.resize(start + size);
        std::copy_n(data, size, line.data() + start);
    } else {
        line += QStringView(data, size).toUtf8();
    }
    line += '\n';
}

void TextWriter::newLine()
{
    newLine(int(_open.size()));
}

void TextWriter::newLine(int depth)
{
    // Nothing is inserted straight after text, where a line break or indent would be read back as
    // part of the content.
    if (_indent < 0 || _inline)
        return;
    // The very first tag gets no line break before it, so the text never starts with an empty
    // line.
    if (!_out.isEmpty())
        put(_out, u'\n');
    // With an indent of 2, an element inside two open ones starts after 4 spaces; an indent of 0
    // gives line breaks only.
    const qsizetype spaces = qsizetype(depth) * _indent;
    std::fill_n(grow(_out, spaces), spaces, u' ');
}

// Harmless to call again: once the start tag is finished it does nothing, so each path that writes
// content can call it first.
void TextWriter::closeStartTag()
{
    if (!_startOpen)
        return;
    writeAttributes();
    _startOpen = false;
    if (!full())
        put(_out, u'>');
    // Text before this element no longer counts, so the first child may go on a new line.
    _inline = false;
}

// Ranks come first and names decide within a rank, so b, Y, a, X go out as X, Y, a, b. Names
// compare by character code, which puts capitals before small letters.
void TextWriter::writeAttributes()
{
    // Sorted as indices: the names are unique, so any sort gives the one order, and
    // small numbers move faster than the attributes themselves.
    QVarLengthArray<int, 16> order(_attributes.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        const Attribute &x = _attributes[a];
        const Attribute &y = _attributes[b];
        return x.rank != y.rank ? x.rank < y.rank : x.name < y.name;
    });
    for (const int index : order) {
        if (full())
            break;
        const Attribute &attribute = _attributes[index];
        put(_out, u' ');
        put(_out, attribute.name);
        put(_out, QLatin1String("=\""));
        if (attribute.latin1Size >= 0)
            escape(_out, attribute.latin1, attribute.latin1Size, true, _limit);
        else
            escape(_out, attribute.text, true, _limit);
        put(_out, u'"');
    }
    // Cleared even when the limit stopped the loop, otherwise these attributes would turn up in
    // the next element.
    _attributes.clear();
}

QString toString(const QDomNode &node, int indent)
{
    TextWriter writer(indent);
    writer.node(node);
    return writer.take();
}

QString elementText(const QDomElement &element)
{
    // One character more than is quoted tells whether anything was left out.
    TextWriter writer(-1, maxQuoted + 1);
    writer.node(element);
    QString text = writer.take();
    // The writer works without line breaks here, so no break is added to the count: 300 characters
    // come back whole, 301 or more are cut to 300 and marked with dots.
    if (text.size() <= maxQuoted)
        return text;
    text.truncate(maxQuoted);
    // A cut between the two halves of a surrogate pair would leave a broken character, so the lone
    // first half goes too.
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text + QLatin1String("...");
}

// Base 10 is fixed, so "0x10" fails and "010" is ten. A number outside the range of int, such as
// 3000000000, fails like text that is no number.
int intAttribute(const QDomElement &element, const QString &name)
{
    const QString text = requiredAttribute(element, name);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        M_THROW(MConfigException, tr("Attribute '%1' has not integer value '%2' in element '%3'")
                                      .arg(name, text, elementText(element)));
    return value;
}

double doubleAttribute(const QDomElement &element, const QString &name)
{
    const QString text = requiredAttribute(element, name);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        M_THROW(MConfigException, tr("Attribute '%1' has not double value '%2' in element '%3'")
                                      .arg(name, text, elementText(element)));
    return value;
}

QString stringAttribute(const QDomElement &element, const QString &name)
{
    return requiredAttribute(element, name);
}

void noElement(const QString &name)
{
    M_THROW(MConfigException, tr("Element '%1' does not exist").arg(name));
}

// Takes what QColor reads from text, such as "#ff0000" or a colour name like "red". Empty text
// gives an invalid colour and throws.
QColor color(const QString &text)
{
    const QColor value(text);
    if (!value.isValid())
        M_THROW(MConfigException, tr("Color '%1' is invalid").arg(text));
    return value;
}

QDateTime dateTime(const QDomElement &element)
{
    const int year = intAttribute(element, QStringLiteral("Y"));
    const int month = intAttribute(element, QStringLiteral("M"));
    const int day = intAttribute(element, QStringLiteral("D"));
    const int hour = intAttribute(element, QStringLiteral("h"));
    const int minute = intAttribute(element, QStringLiteral("m"));
    const QString s = QStringLiteral("s");
    const QString ms = QStringLiteral("ms");
    // Absent means zero, matching the writers, which leave out s and ms when they are zero.
    const int second = element.hasAttribute(s) ? intAttribute(element, s) : 0;
    const int millisecond = element.hasAttribute(ms) ? intAttribute(element, ms) : 0;

    const QDate date(year, month, day);
    // Built without the milliseconds so that hour, minute and second are checked on their own:
    // s=60 gives an invalid time and ends in the exception below.
    QTime time(hour, minute, second, 0);
    if (time.isValid())
        time = time.addMSecs(millisecond);
    // In UTC daylight saving neither skips nor repeats an hour, so a stored time reads the same on
    // every machine. A day such as 30 February is caught by the date check.
    const QDateTime value(date, time, Qt::UTC);
    if (!date.isValid() || !time.isValid() || !value.isValid())
        M_THROW(MConfigException, tr("Element '%1' contains invalid date: '%2'")
                                      .arg(element.tagName(), elementText(element)));
    return value;
}

// The element belongs to the document but is not yet placed in it; the caller has to append it.
// Date and time are taken as dateTime holds them, with no conversion to UTC.
QDomElement createDateTimeElement(QDomDocument &document, const QString &tag,
                                  const QDateTime &dateTime)
{
    QDomElement element = document.createElement(tag);
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    element.setAttribute(QStringLiteral("Y"), date.year());
    element.setAttribute(QStringLiteral("M"), date.month());
    element.setAttribute(QStringLiteral("D"), date.day());
    element.setAttribute(QStringLiteral("h"), time.hour());
    element.setAttribute(QStringLiteral("m"), time.minute());
    if (time.second() != 0)
        element.setAttribute(QStringLiteral("s"), time.second());
    if (time.msec() != 0)
        element.setAttribute(QStringLiteral("ms"), time.msec());
    return element;
}

void writeDateTime(TextWriter &writer, const QString &tag, const QDateTime &dateTime)
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    // The shortcut holds for UTC alone: with another time spec the milliseconds since the epoch
    // would give other fields than date() and time() do.
    if (dateTime.isValid() && dateTime.timeSpec() == Qt::UTC) {
        // Every record date is UTC: its fields come from the milliseconds once, where
        // date() and time() would each work them out again.
        constexpr qint64 msecsPerDay = 86400000;
        constexpr qint64 julianDayOfEpoch = 2440588; // 1970-01-01
        const qint64 msecs = dateTime.toMSecsSinceEpoch();
        qint64 days = msecs / msecsPerDay;
        qint64 rest = msecs % msecsPerDay;
        // Division truncates toward zero, so times before 1970 need this step. For -1 ms days is 0
        // and rest is -1; they become -1 and 86399999, which is 1969-12-31 23:59:59.999.
        if (rest < 0) {
            rest += msecsPerDay;
            --days;
        }
        QDate::fromJulianDay(days + julianDayOfEpoch).getDate(&year, &month, &day);
        // Below 86400000, so it fits an int; 45296789, for example, splits into 12 h, 34 min, 56 s
        // and 789 ms.
        const int inDay = int(rest);
        hour = inDay / 3600000;
        minute = inDay / 60000 % 60;
        second = inDay / 1000 % 60;
        msec = inDay % 1000;
    } else {
        dateTime.date().getDate(&year, &month, &day);
        const QTime time = dateTime.time();
        hour = time.hour();
        minute = time.minute();
        second = time.second();
        msec = time.msec();
    }
    // The element is left open on purpose, with its start tag still waiting, so further attributes
    // or children can follow before endElement.
    writer.startElement(tag);
    writer.attribute(QStringLiteral("Y"), qint64(year));
    writer.attribute(QStringLiteral("M"), qint64(month));
    writer.attribute(QStringLiteral("D"), qint64(day));
    writer.attribute(QStringLiteral("h"), qint64(hour));
    writer.attribute(QStringLiteral("m"), qint64(minute));
    if (second != 0)
        writer.attribute(QStringLiteral("s"), qint64(second));
    if (msec != 0)
        writer.attribute(QStringLiteral("ms"), qint64(msec));
}

void unsupportedTag(const QString &tag, const QString &fileName)
{
    qDebug("Unsupported tag '%s' in file '%s'", qPrintable(tag), qPrintable(fileName));
}

// The DOM has no node type for the XML declaration, so it is an ordinary processing instruction,
// which the writer puts out as <?xml version='1.0' encoding='UTF-8'?>.
QDomDocument newDocument()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version='1.0' encoding='UTF-8'")));
    return document;
}

bool setContent(QDomDocument &document, const QByteArray &data, QString *errorText, int *errorLine,
                int *errorColumn)
{
    // Built in one pass of our own rather than by QDomDocument::setContent: that one
    // takes time growing with the square of the depth before any limit could apply.
    document = QDomDocument();
    QXmlStreamReader xml(data);
    prepareReader(xml);
    TreeBuilder builder(document);
    int depth = 0;
    // atEnd() is also true once an error is raised, so broken input and too deep nesting both end
    // the loop. Empty data is an error too, as it has no root element.
    while (!xml.atEnd()) {
        readNext(xml, depth);
        if (!xml.hasError())
            builder.add(xml);
    }
    if (!xml.hasError())
        return true;
    // Each of the three pointers may be null when the caller does not want that detail.
    if (errorText)
        *errorText = xml.errorString();
    if (errorLine)
        *errorLine = int(xml.lineNumber());
    if (errorColumn)
        *errorColumn = int(xml.columnNumber());
    return false;
}

// To be called before the first token is read. With namespace processing off a prefix is simply
// part of the name, and an undeclared one is no error.
void prepareReader(QXmlStreamReader &xml)
{
    // QXmlStreamReader never fetches external entities or a DTD, and keeps the
    // expansion of internal entities within its own limit.
    xml.setNamespaceProcessing(false);
}

// The caller starts depth at 0 and passes the same variable for every token. An empty element such
// as <a/> yields both a start and an end token, so the count stays balanced.
QXmlStreamReader::TokenType readNext(QXmlStreamReader &xml, int &depth)
{
    const QXmlStreamReader::TokenType token = xml.readNext();
    // depth changes only on a start tag, thanks to the order of the two tests. Level 256 is
    // accepted and level 257 raises the error.
    if (token == QXmlStreamReader::StartElement && ++depth > maxDepth) {
        xml.raiseError(
            QCoreApplication::translate("MDomUtils", "Elements nested deeper than %1 levels")
                .arg(maxDepth));
        return QXmlStreamReader::Invalid;
    }
    if (token == QXmlStreamReader::EndElement)
        --depth;
    return token;
}

// Keeps a reference, so the document must outlive the builder.
TreeBuilder::TreeBuilder(QDomDocument &document) : _document(document)
{
    // A default-constructed document is null until a node is made with it.
    if (_document.isNull())
        _document.createComment(QString());
    // Taken after the document became real; a null node would ignore everything appended to it.
    _node = _document;
}

void TreeBuilder::add(const QXmlStreamReader &xml)
{
    switch (xml.tokenType()) {
    // The version is empty when the input has no declaration, and then no instruction is added.
    // Otherwise the data has the form newDocument uses, for example version='1.0'
    // encoding='UTF-8'.
    case QXmlStreamReader::StartDocument: {
        // The declaration, kept as a processing instruction.
        if (xml.documentVersion().isEmpty())
            break;
        QString data =
            QLatin1String("version='") + xml.documentVersion().toString() + QLatin1Char('\'');
        if (!xml.documentEncoding().isEmpty())
            data += QLatin1String(" encoding='") + xml.documentEncoding().toString() +
                    QLatin1Char('\'');
        if (xml.isStandaloneDocument())
            data += QLatin1String(" standalone='yes'");
        _node.appendChild(_document.createProcessingInstruction(QStringLiteral("xml"), data));
        break;
    }
    case QXmlStreamReader::StartElement:
        startElement(xml.qualifiedName().toString(), xml.attributes());
        break;
    case QXmlStreamReader::EndElement:
        endElement();
        break;
    // Trimming serves the test only: " a " is stored with its spaces. Dropping blank text also
    // discards the indents toString wrote between elements, so they don't pile up over repeated
    // loading and saving.
    case QXmlStreamReader::Characters:
        // White space between elements is layout, not content; CDATA is always content.
        if (xml.isCDATA())
            _node.appendChild(_document.createCDATASection(xml.text().toString()));
        else if (!xml.text().trimmed().isEmpty())
            _node.appendChild(_document.createTextNode(xml.text().toString()));
        break;
    case QXmlStreamReader::Comment:
        _node.appendChild(_document.createComment(xml.text().toString()));
        break;
    case QXmlStreamReader::ProcessingInstruction:
        _node.appendChild(
            _document.createProcessingInstruction(xml.processingInstructionTarget().toString(),
                                                  xml.processingInstructionData().toString()));
        break;
    case QXmlStreamReader::EntityReference:
        _node.appendChild(_document.createEntityReference(xml.name().toString()));
        break;
    default:
        break; // the DTD, the end of the document
    }
}

// Uses qualified names, so prefixes survive in tags and attributes.
void TreeBuilder::startElement(const QString &tag, const QXmlStreamAttributes &attributes)
{
    QDomElement element = _document.createElement(tag);
    for (const QXmlStreamAttribute &attribute : attributes)
        element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    _node.appendChild(element);
    // The handle shares the node just appended, so later children land in the tree. Each call
    // needs a matching endElement, or what follows ends up one level too deep.
    _node = element;
}

} // namespace MDomUtils

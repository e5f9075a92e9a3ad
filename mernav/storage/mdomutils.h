#pragma once

#include <QColor>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <limits>
#include <memory>
#include <utility>

// Typed reading of DOM values with precise MConfigException messages, and the
// date-time element every dated file shares.
namespace MDomUtils {

// Deepest nesting of elements any file of ours may have. Real files use a handful of
// levels; without a limit a hostile file exhausts the stack or takes minutes to read.
inline constexpr int maxDepth = 256;

// The element as XML text, for error messages: at most maxQuoted characters of it,
// then "...". A huge element is never written out whole.
inline constexpr int maxQuoted = 300;
QString elementText(const QDomElement &element);

int intAttribute(const QDomElement &element, const QString &name);
// Finite numbers only: "nan", "inf" and overflowing values are rejected.
double doubleAttribute(const QDomElement &element, const QString &name);
QString stringAttribute(const QDomElement &element, const QString &name);

[[noreturn]] void noElement(const QString &name);

QColor color(const QString &text);

// Y, M, D, h, m required; s and ms optional. Held without a time zone.
QDateTime dateTime(const QDomElement &element);
QDomElement createDateTimeElement(QDomDocument &document, const QString &tag,
                                  const QDateTime &dateTime);

// The debug line for a child element a reader does not know; it is skipped.
void unsupportedTag(const QString &tag, const QString &fileName);

// A document that starts with the UTF-8 declaration, as every file we write does.
QDomDocument newDocument();

// Serialises a node (a whole document or one element) as XML text. Qt's own
// serialisation writes attributes in hash order, which changes from run to run;
// this one writes them in a fixed order (X, Y, then the date fields Y M D h m s ms,
// then the rest alphabetically), so a file saved twice is the same file.
// indent < 0 writes everything on one line.
QString toString(const QDomNode &node, int indent);

// Writes XML text as toString does, from DOM nodes or straight from values: the record
// takes the text of every executed event, and a DOM built for each costs more than the
// event. Elements written from values take startElement, their attributes (a name
// given again replaces its value), any children, then endElement; attributes go out
// in toString's order whatever order they are given in.
// The characters a TextWriter has written: the first thousand or so on the stack, in
// place, with every append a check and a store (a QVarLengthArray resize costs a call).
class TextBuffer
{
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer &) = delete;
    TextBuffer &operator=(const TextBuffer &) = delete;

    qsizetype size() const { return _size; }
    bool isEmpty() const { return _size == 0; }
    char16_t back() const { return _data[_size - 1]; }
    const char16_t *constData() const { return _data; }
    // Room for n more characters at the end, which the caller fills.
    char16_t *grow(qsizetype n)
    {
        if (_size + n > _capacity)
            reserve(_size + n);
        char16_t *at = _data + _size;
        _size += n;
        return at;
    }
    void append(char16_t c) { *grow(1) = c; }

private:
    void reserve(qsizetype needed);

    static constexpr qsizetype local = 1024;
    char16_t _local[local];
    std::unique_ptr<char16_t[]> _heap;
    char16_t *_data = _local;
    qsizetype _size = 0;
    qsizetype _capacity = local;
};

class TextWriter
{
public:
    static constexpr qsizetype unlimited = std::numeric_limits<qsizetype>::max();

    // Writing stops once the text holds limit characters.
    explicit TextWriter(int indent, qsizetype limit = unlimited);
    ~TextWriter();
    TextWriter(const TextWriter &) = delete;
    TextWriter &operator=(const TextWriter &) = delete;

    // The node with everything below it, where the writer stands.
    void node(const QDomNode &node);
    void startElement(const QString &tag);
    void attribute(const QString &name, const QString &value);
    // Numbers and other Latin-1 text are kept without a string of their own.
    void attribute(const QString &name, QLatin1String value);
    void attribute(const QString &name, qint64 value);
    void endElement();

    bool full() const { return _out.size() >= _limit; }
    // The text, ending in a line break unless written on one line (indent < 0).
    QString take();
    // What take() gives without its final line breaks, then one line break, appended to
    // `line` as UTF-8: the form a record entry is written in, without a string between.
    void appendLine(QByteArray &line) const;

private:
    struct Attribute
    {
        QString name;
        QString text; // the value, unless it is held in latin1
        char latin1[32];
        qint8 latin1Size; // -1: the value is text
        qint8 rank;       // attributeRank of the name, worked out once
    };
    struct Open
    {
        QString tag;
        bool structured; // has a child that is not text: the closing tag goes on a line
    };

    void element(const QDomElement &element);
    // The attribute of that name, added when new.
    Attribute &slot(const QString &name);
    void newLine();
    void newLine(int depth);
    // Writes the attributes and ends the start tag that is still open.
    void closeStartTag();
    void writeAttributes();

    int _indent;
    qsizetype _limit;
    bool _inline = false;    // text was written last: no line break before what follows
    bool _startOpen = false; // a start tag waits for its attributes and its end
    // Written in place: a record entry fits without a heap block of its own.
    TextBuffer _out;
    QVarLengthArray<Open, 8> _open;
    QVarLengthArray<Attribute, 12> _attributes;
};

// Starts the date-time element of createDateTimeElement where the writer stands; the
// caller adds any children and ends it.
void writeDateTime(TextWriter &writer, const QString &tag, const QDateTime &dateTime);

// Parses text the way every reader of ours does: no namespace processing, no
// external entities or DTD, no nesting deeper than maxDepth. Returns false and fills
// the error fields on failure.
bool setContent(QDomDocument &document, const QByteArray &data, QString *errorText, int *errorLine,
                int *errorColumn);

// A stream reader set up as every reader of ours reads XML (namespace processing off).
void prepareReader(QXmlStreamReader &xml);

// readNext() that counts the open elements in depth and stops the reader with an error,
// at the line of the offending tag, on an element nested deeper than maxDepth.
QXmlStreamReader::TokenType readNext(QXmlStreamReader &xml, int &depth);

// Builds DOM nodes from stream tokens as setContent keeps them: elements with their
// attributes, text that is not only white space, CDATA, comments, processing
// instructions and unresolved entity references; the DTD is dropped. The events reader
// uses it for one "Date" element at a time.
class TreeBuilder
{
public:
    // Builds into document, starting at its top. Makes a null document a real one.
    explicit TreeBuilder(QDomDocument &document);

    // Adds the reader's current token at the current node; a start tag descends into
    // the new element, an end tag goes back to its parent.
    void add(const QXmlStreamReader &xml);
    // The start and the end of an element whose tag was read earlier.
    void startElement(const QString &tag, const QXmlStreamAttributes &attributes);
    void endElement() { _node = _node.parentNode(); }
    // Goes back to the top of the document (after its content was taken away).
    void reset() { _node = _document; }

private:
    QDomDocument &_document;
    QDomNode _node;
};

} // namespace MDomUtils

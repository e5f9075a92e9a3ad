#include "mernav/storage/mdomutils.h"

#include "mernav/storage/mexception.h"

#include <QCoreApplication>
#include <QDomProcessingInstruction>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("MDomUtils", text);
}

QString requiredAttribute(const QDomElement &element, const QString &name)
{
    if (!element.hasAttribute(name))
        M_THROW(MConfigException, tr("Attribute '%1' does not exist in element '%2'")
                                      .arg(name, MDomUtils::elementText(element)));
    return element.attribute(name);
}
int attributeRank(const QString &name)
{
    static const QStringList order = {
        QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("M"), QStringLiteral("D"),
        QStringLiteral("h"), QStringLiteral("m"), QStringLiteral("s"), QStringLiteral("ms"),
    };
    const qsizetype rank = order.indexOf(name);
    return rank < 0 ? int(order.size()) : int(rank);
}

// Escapes as an XML writer does: markup characters always, and in attribute values the
// white space that a reader would otherwise normalise away. Stops once out holds limit
// characters.
void escape(QString &out, const QString &text, bool attribute, qsizetype limit)
{
    for (const QChar c : text) {
        if (out.size() >= limit)
            return;
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            if (attribute)
                out += QLatin1String("&quot;");
            else
                out += c;
            break;
        case '\n':
            if (attribute)
                out += QLatin1String("&#10;");
            else
                out += c;
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        case '\t':
            if (attribute)
                out += QLatin1String("&#9;");
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
}

// A small writer of our own: Qt's stream writer costs more than the rest of recording
// an event, and every executed event is recorded.
class Writer
{
public:
    // Writing stops once the text holds limit characters.
    Writer(int indent, qsizetype limit) : _indent(indent), _limit(limit) {}

    bool full() const { return _out.size() >= _limit; }

    void node(const QDomNode &node, int depth)
    {
        if (full())
            return;
        switch (node.nodeType()) {
        case QDomNode::DocumentNode:
        case QDomNode::DocumentFragmentNode:
            for (QDomNode child = node.firstChild(); !child.isNull() && !full();
                 child = child.nextSibling())
                this->node(child, depth);
            break;
        case QDomNode::ElementNode:
            element(node.toElement(), depth);
            break;
        case QDomNode::TextNode:
            escape(_out, node.nodeValue(), false, _limit);
            _inline = true;
            break;
        case QDomNode::CDATASectionNode: {
            QString data = node.nodeValue();
            data.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
            _out += QLatin1String("<![CDATA[") + data + QLatin1String("]]>");
            _inline = true;
            break;
        }
        case QDomNode::CommentNode:
            newLine(depth);
            _out += QLatin1String("<!--") + node.nodeValue() + QLatin1String("-->");
            break;
        case QDomNode::ProcessingInstructionNode: {
            const QDomProcessingInstruction pi = node.toProcessingInstruction();
            newLine(depth);
            _out += QLatin1String("<?") + pi.target();
            if (!pi.data().isEmpty())
                _out += QLatin1Char(' ') + pi.data();
            _out += QLatin1String("?>");
            break;
        }
        case QDomNode::EntityReferenceNode:
            _out += QLatin1Char('&') + node.nodeName() + QLatin1Char(';');
            _inline = true;
            break;
        default:
            break; // document types, entities and notations are never written
        }
    }

    QString take()
    {
        if (_indent >= 0 && !_out.endsWith(QLatin1Char('\n')))
            _out += QLatin1Char('\n');
        return std::move(_out);
    }

private:
    void newLine(int depth)
    {
        if (_indent < 0 || _inline)
            return;
        if (!_out.isEmpty())
            _out += QLatin1Char('\n');
        _out += QString(depth * _indent, QLatin1Char(' '));
    }

    void element(const QDomElement &element, int depth)
    {
        newLine(depth);
        _out += QLatin1Char('<') + element.tagName();
        const QDomNamedNodeMap attributes = element.attributes();
        QVarLengthArray<QDomAttr, 16> sorted;
        for (int i = 0; i < attributes.count(); ++i)
            sorted.append(attributes.item(i).toAttr());
        std::sort(sorted.begin(), sorted.end(), [](const QDomAttr &a, const QDomAttr &b) {
            const int ra = attributeRank(a.name());
            const int rb = attributeRank(b.name());
            return ra != rb ? ra < rb : a.name() < b.name();
        });
        for (const QDomAttr &attribute : sorted) {
            if (full())
                return;
            _out += QLatin1Char(' ') + attribute.name() + QLatin1String("=\"");
            escape(_out, attribute.value(), true, _limit);
            _out += QLatin1Char('"');
        }
        if (!element.hasChildNodes()) {
            _out += QLatin1String("/>");
            _inline = false;
            return;
        }
        _out += QLatin1Char('>');
        _inline = false;
        bool structured = false;
        for (QDomNode child = element.firstChild(); !child.isNull() && !full();
             child = child.nextSibling()) {
            node(child, depth + 1);
            structured = structured ||
                         !(child.isText() || child.isCDATASection() || child.isEntityReference());
        }
        if (structured && !_inline)
            newLine(depth);
        _out += QLatin1String("</") + element.tagName() + QLatin1Char('>');
        _inline = false;
    }

    int _indent;
    qsizetype _limit;
    bool _inline = false; // text was written last: no line break before what follows
    QString _out;
};
} // namespace

namespace MDomUtils {

QString toString(const QDomNode &node, int indent)
{
    Writer writer(indent, std::numeric_limits<qsizetype>::max());
    writer.node(node, 0);
    return writer.take();
}

QString elementText(const QDomElement &element)
{
    // One character more than is quoted tells whether anything was left out.
    Writer writer(-1, maxQuoted + 1);
    writer.node(element, 0);
    QString text = writer.take();
    if (text.size() <= maxQuoted)
        return text;
    text.truncate(maxQuoted);
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text + QLatin1String("...");
}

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
    const int second = element.hasAttribute(s) ? intAttribute(element, s) : 0;
    const int millisecond = element.hasAttribute(ms) ? intAttribute(element, ms) : 0;

    const QDate date(year, month, day);
    QTime time(hour, minute, second, 0);
    if (time.isValid())
        time = time.addMSecs(millisecond);
    const QDateTime value(date, time, Qt::UTC);
    if (!date.isValid() || !time.isValid() || !value.isValid())
        M_THROW(MConfigException, tr("Element '%1' contains invalid date: '%2'")
                                      .arg(element.tagName(), elementText(element)));
    return value;
}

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

void unsupportedTag(const QString &tag, const QString &fileName)
{
    qDebug("Unsupported tag '%s' in file '%s'", qPrintable(tag), qPrintable(fileName));
}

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
    while (!xml.atEnd()) {
        readNext(xml, depth);
        if (!xml.hasError())
            builder.add(xml);
    }
    if (!xml.hasError())
        return true;
    if (errorText)
        *errorText = xml.errorString();
    if (errorLine)
        *errorLine = int(xml.lineNumber());
    if (errorColumn)
        *errorColumn = int(xml.columnNumber());
    return false;
}

void prepareReader(QXmlStreamReader &xml)
{
    // QXmlStreamReader never fetches external entities or a DTD, and keeps the
    // expansion of internal entities within its own limit.
    xml.setNamespaceProcessing(false);
}

QXmlStreamReader::TokenType readNext(QXmlStreamReader &xml, int &depth)
{
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement && ++depth > maxDepth) {
        xml.raiseError(tr("Elements nested deeper than %1 levels").arg(maxDepth));
        return QXmlStreamReader::Invalid;
    }
    if (token == QXmlStreamReader::EndElement)
        --depth;
    return token;
}

TreeBuilder::TreeBuilder(QDomDocument &document) : _document(document)
{
    // A default-constructed document is null until a node is made with it.
    if (_document.isNull())
        _document.createComment(QString());
    _node = _document;
}

void TreeBuilder::add(const QXmlStreamReader &xml)
{
    switch (xml.tokenType()) {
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

void TreeBuilder::startElement(const QString &tag, const QXmlStreamAttributes &attributes)
{
    QDomElement element = _document.createElement(tag);
    for (const QXmlStreamAttribute &attribute : attributes)
        element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    _node.appendChild(element);
    _node = element;
}

} // namespace MDomUtils

#include "mernav/record/meventsparser.h"

#include "mernav/model/battle.h"
#include "mernav/model/mprogram.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/record/mevent.h"
#include "mernav/record/meventfactory.h"
#include "mernav/record/meventprogram.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mtmpfiles.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <exception>

namespace {
const QString dateTag = QStringLiteral("Date");
const QString objectTag = QStringLiteral("Object");
const QString eventTag = QStringLiteral("Event");
const QString nameAttribute = QStringLiteral("Name");
const QString typeAttribute = QStringLiteral("Type");
const QString flagsAttribute = QStringLiteral("Flags");
const QString programTag = QStringLiteral("Program");

// A start tag's attributes as text of our own. A copy of the reader's list costs a few
// reference counts for each attribute, and this one is only wanted where an order
// turns out not to be in its usual form.
class KeptAttributes
{
public:
    void keep(const QXmlStreamAttributes &attributes)
    {
        _text.resize(0);
        _spans.clear();
        for (const QXmlStreamAttribute &attribute : attributes) {
            const QStringView name = attribute.qualifiedName();
            const QStringView value = attribute.value();
            _spans.append({_text.size(), name.size(), value.size()});
            _text.append(name);
            _text.append(value);
        }
    }
    QXmlStreamAttributes attributes() const
    {
        QXmlStreamAttributes attributes;
        for (const Span &span : _spans)
            attributes.append(_text.mid(span.at, span.name),
                              _text.mid(span.at + span.name, span.value));
        return attributes;
    }

private:
    struct Span
    {
        qsizetype at, name, value;
    };
    QString _text;
    QVarLengthArray<Span, 8> _spans;
};
} // namespace

MEventsParser::MEventsParser(const QString &fileName, Battle *battle)
    : _battle(battle), _fileName(fileName)
{
    _copyName = MTmpFiles::instance().copyToTemp(fileName);
    _step = int(QFileInfo(_copyName).size() / 5700 + 1);
}

MEventsParser::~MEventsParser()
{
    QFile::remove(_copyName);
}

void MEventsParser::parse()
{
    try {
        QFile file(_copyName);
        if (!file.open(QIODevice::ReadOnly))
            M_THROW(MInputException, _copyName);

        // "Date" and "Object" are taken from the tokens as they pass; a DOM is built for
        // one "Event" at a time, the form its kind reads. A "Date" or "Object" whose
        // start tag would be refused is built whole instead and read as a tree, so that
        // its error quotes the element as it stands in the file.
        QXmlStreamReader xml(&file);
        MDomUtils::prepareReader(xml);
        QDomDocument document;
        MDomUtils::TreeBuilder builder(document);
        enum class Tree { None, Order, Event, Object, Date };
        Tree tree = Tree::None;
        // Depths of the open elements we follow; 0 where none is open.
        int depth = 0;
        int dateDepth = 0;
        int objectDepth = 0;
        int treeDepth = 0;
        int skipDepth = 0;
        QString objectName;
        QString eventType;
        QString eventFlags;
        bool eventRead = false;
        // Order: a "Program" event, read from its tags alone while it holds nothing but
        // one childless "Program" (OrderStep); at anything else its tree is built after
        // all from the tags kept, and it goes on as an Event.
        enum class OrderStep { Open, InProgram, Closed };
        OrderStep step = OrderStep::Open;
        KeptAttributes eventAttributes;
        KeptAttributes programAttributes;
        int orderFlags = 0;
        // Read at its start tag; null where the element's reading must tell.
        std::unique_ptr<MProgram> program;
        const auto buildOrder = [&] {
            program.reset();
            const QXmlStreamAttributes attributes = eventAttributes.attributes();
            eventType = programTag;
            eventFlags = attributes.value(flagsAttribute).toString();
            builder.startElement(eventTag, attributes);
            if (step != OrderStep::Open)
                builder.startElement(programTag, programAttributes.attributes());
            if (step == OrderStep::Closed)
                builder.endElement();
            tree = Tree::Event;
        };
        // What a "Date" reports waits for its end: a file that breaks off or is
        // malformed later in the same "Date" reports that instead, as a reader of the
        // whole element would.
        std::exception_ptr failure;
        QStringList unsupported;

        while (!xml.atEnd()) {
            switch (MDomUtils::readNext(xml, depth)) {
            case QXmlStreamReader::StartElement: {
                if (xml.name() == dateTag) {
                    if (dateDepth != 0) {
                        xml.raiseError(tr("Nested '%1' element").arg(dateTag));
                        break;
                    }
                    dateDepth = depth;
                    if (const std::optional<QDateTime> date = dateOf(xml.attributes())) {
                        _date = *date;
                    } else {
                        tree = Tree::Date;
                        treeDepth = depth;
                        builder.add(xml);
                    }
                    break;
                }
                if (dateDepth == 0) {
                    if (xml.name() != QLatin1String("Events"))
                        qDebug("Unsupported tag: %s", qPrintable(xml.qualifiedName().toString()));
                    break;
                }
                if (tree == Tree::Order) {
                    if (step == OrderStep::Open && xml.qualifiedName() == programTag) {
                        const QXmlStreamAttributes attributes = xml.attributes();
                        programAttributes.keep(attributes);
                        program = MProgramFactory::fromAttributes(attributes, _battle);
                        step = OrderStep::InProgram;
                        break;
                    }
                    buildOrder();
                }
                if (tree != Tree::None) {
                    builder.add(xml);
                    break;
                }
                if (failure || skipDepth != 0)
                    break;
                const QStringView tag = xml.qualifiedName();
                if (objectDepth == 0 && tag == objectTag) {
                    const QXmlStreamAttributes attributes = xml.attributes();
                    const QXmlStreamAttribute *name = nullptr;
                    for (const QXmlStreamAttribute &attribute : attributes)
                        if (attribute.qualifiedName() == nameAttribute)
                            name = &attribute;
                    if (name) {
                        objectName = sharedName(name->value());
                        objectDepth = depth;
                    } else {
                        tree = Tree::Object;
                        treeDepth = depth;
                        builder.add(xml);
                    }
                } else if (objectDepth != 0 && tag == eventTag) {
                    // Read here rather than looked up in the tree; where one is missing
                    // the tree's reading reports it.
                    const QXmlStreamAttributes attributes = xml.attributes();
                    const QXmlStreamAttribute *type = nullptr;
                    const QXmlStreamAttribute *flags = nullptr;
                    for (const QXmlStreamAttribute &attribute : attributes) {
                        if (attribute.qualifiedName() == typeAttribute)
                            type = &attribute;
                        else if (attribute.qualifiedName() == flagsAttribute)
                            flags = &attribute;
                    }
                    eventRead = type && flags;
                    treeDepth = depth;
                    if (eventRead && type->value() == programTag) {
                        tree = Tree::Order;
                        step = OrderStep::Open;
                        orderFlags = MEvent::flagsFromText(flags->value());
                        eventAttributes.keep(attributes);
                        program.reset();
                    } else {
                        eventType = type ? type->value().toString() : QString();
                        eventFlags = flags ? flags->value().toString() : QString();
                        tree = Tree::Event;
                        builder.add(xml);
                    }
                } else {
                    unsupported.append(tag.toString());
                    skipDepth = depth;
                }
                break;
            }
            case QXmlStreamReader::EndElement: {
                if (dateDepth == 0)
                    break;
                const int level = depth + 1;
                if (tree == Tree::Order) {
                    if (level != treeDepth) {
                        step = OrderStep::Closed; // only the "Program" can be open
                        break;
                    }
                    if (step == OrderStep::Closed) {
                        if (program) {
                            tree = Tree::None;
                            try {
                                addOrder(std::move(program), objectName, orderFlags);
                            } catch (...) {
                                failure = std::current_exception();
                            }
                            break;
                        }
                    }
                    buildOrder();
                }
                if (tree != Tree::None) {
                    builder.add(xml);
                    if (level != treeDepth)
                        break;
                    const QDomElement element = document.documentElement();
                    builder.reset();
                    // Out of the document first, so that a throw leaves it empty too;
                    // the tree goes when the last event that looked at it lets go.
                    document.removeChild(element);
                    const Tree built = tree;
                    tree = Tree::None;
                    try {
                        if (built == Tree::Event && eventRead)
                            addEvent(element, objectName, eventType, eventFlags);
                        else if (built == Tree::Event)
                            processEvent(element, objectName);
                        else if (built == Tree::Object)
                            processObject(element);
                        else
                            processDate(element);
                    } catch (...) {
                        failure = std::current_exception();
                    }
                    if (built != Tree::Date)
                        break;
                } else if (level == skipDepth) {
                    skipDepth = 0;
                    break;
                } else if (level == objectDepth) {
                    objectDepth = 0;
                    break;
                } else if (level != dateDepth) {
                    break;
                }
                dateDepth = 0;
                for (const QString &tag : std::as_const(unsupported))
                    MDomUtils::unsupportedTag(tag, _copyName);
                unsupported.clear();
                if (failure)
                    std::rethrow_exception(failure);
                break;
            }
            case QXmlStreamReader::Characters:
                // Layout between the tags, as the tree would drop it.
                if (tree == Tree::Order && !xml.isCDATA() && xml.text().trimmed().isEmpty())
                    break;
                [[fallthrough]];
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference:
                if (tree == Tree::Order)
                    buildOrder();
                if (tree != Tree::None)
                    builder.add(xml);
                break;
            default:
                break;
            }
        }
        if (xml.hasError())
            M_THROW(MConfigException,
                    tr("Error in line '%1', column '%2': '%3'")
                        .arg(QString::number(xml.lineNumber()), QString::number(xml.columnNumber()),
                             xml.errorString()));
    } catch (const MConfigException &e) {
        throw MFileException(e, _fileName);
    } catch (const MException &) {
        throw;
    } catch (...) {
        M_THROW(MInternalException, tr("Error loading file '%1'").arg(_fileName));
    }
}

std::optional<QDateTime> MEventsParser::dateOf(const QXmlStreamAttributes &attributes)
{
    // Y M D h m s ms, each as MDomUtils::intAttribute reads it; -1 while absent.
    int values[7] = {-1, -1, -1, -1, -1, -1, -1};
    bool present[7] = {};
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.qualifiedName();
        // The names are one letter but "ms": a switch rather than seven comparisons.
        int i = -1;
        if (name.size() == 1) {
            switch (name.front().unicode()) {
            case u'Y':
                i = 0;
                break;
            case u'M':
                i = 1;
                break;
            case u'D':
                i = 2;
                break;
            case u'h':
                i = 3;
                break;
            case u'm':
                i = 4;
                break;
            case u's':
                i = 5;
                break;
            default:
                break;
            }
        } else if (name == QLatin1String("ms")) {
            i = 6;
        }
        if (i < 0)
            continue;
        // A few plain digits, as the program writes them, are read here; the
        // locale-aware reader takes the rest (signs, spaces, long numbers).
        const QStringView text = attribute.value();
        int value = 0;
        bool plain = !text.isEmpty() && text.size() <= 9;
        for (qsizetype k = 0; plain && k < text.size(); ++k) {
            const char16_t c = text[k].unicode();
            plain = c >= u'0' && c <= u'9';
            value = value * 10 + (c - u'0');
        }
        if (!plain) {
            bool ok = false;
            value = text.toInt(&ok, 10);
            if (!ok)
                return std::nullopt;
        }
        values[i] = value;
        present[i] = true;
    }
    for (int i = 0; i < 5; ++i)
        if (!present[i])
            return std::nullopt;
    const QDate date(values[0], values[1], values[2]);
    QTime time(values[3], values[4], present[5] ? values[5] : 0, 0);
    if (time.isValid())
        time = time.addMSecs(present[6] ? values[6] : 0);
    const QDateTime value(date, time, Qt::UTC);
    if (!date.isValid() || !time.isValid() || !value.isValid())
        return std::nullopt;
    return value;
}

QString MEventsParser::sharedName(QStringView name)
{
    const auto found = _names.constFind(name);
    if (found != _names.cend())
        return *found;
    // The key looks at the text of the value it belongs to, which nothing changes.
    const QString copy = name.toString();
    _names.insert(QStringView(copy), copy);
    return copy;
}

void MEventsParser::processDate(const QDomElement &element)
{
    _date = MDomUtils::dateTime(element);
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() == objectTag)
            processObject(child);
        else
            qDebug("Unsupported tag '%s' in file '%s'", qPrintable(child.tagName()),
                   qPrintable(_copyName));
    }
}

void MEventsParser::processObject(const QDomElement &element)
{
    const QString name = sharedName(MDomUtils::stringAttribute(element, nameAttribute));
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() == eventTag)
            processEvent(child, name);
        else
            qDebug("Unsupported tag '%s' in file '%s'", qPrintable(child.tagName()),
                   qPrintable(_copyName));
    }
}

void MEventsParser::processEvent(const QDomElement &element, const QString &name)
{
    ++_count;
    if (_count % _step == 0)
        MEnvironment::current().setProgress(40 + _count / _step, QString());
    const QString type = MDomUtils::stringAttribute(element, typeAttribute);
    std::unique_ptr<MEvent> event = MEventFactory::create(type, name, _date);
    event->setFlags(MEvent::flagsFromText(MDomUtils::stringAttribute(element, flagsAttribute)));
    event->load(element, _battle);
    _battle->addEvent(std::move(event));
}

void MEventsParser::addEvent(const QDomElement &element, const QString &name, const QString &type,
                             const QString &flags)
{
    ++_count;
    if (_count % _step == 0)
        MEnvironment::current().setProgress(40 + _count / _step, QString());
    std::unique_ptr<MEvent> event = MEventFactory::create(type, name, _date);
    event->setFlags(MEvent::flagsFromText(flags));
    event->load(element, _battle);
    _battle->addEvent(std::move(event));
}

void MEventsParser::addOrder(std::unique_ptr<MProgram> program, const QString &name, int flags)
{
    ++_count;
    if (_count % _step == 0)
        MEnvironment::current().setProgress(40 + _count / _step, QString());
    auto event = std::make_unique<MEventProgram>(std::move(program), name, _date);
    event->setFlags(flags);
    _battle->addEvent(std::move(event));
}

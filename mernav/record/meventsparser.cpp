#include "mernav/record/meventsparser.h"

#include "mernav/model/battle.h"
#include "mernav/record/mevent.h"
#include "mernav/record/meventfactory.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mtmpfiles.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <exception>

namespace {
const QString dateTag = QStringLiteral("Date");
const QString objectTag = QStringLiteral("Object");
const QString eventTag = QStringLiteral("Event");
const QString nameAttribute = QStringLiteral("Name");
const QString typeAttribute = QStringLiteral("Type");
const QString flagsAttribute = QStringLiteral("Flags");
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
        enum class Tree { None, Event, Object, Date };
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
                        objectName = sharedName(name->value().toString());
                        objectDepth = depth;
                    } else {
                        tree = Tree::Object;
                        treeDepth = depth;
                        builder.add(xml);
                    }
                } else if (objectDepth != 0 && tag == eventTag) {
                    // Read here rather than looked up in the tree; where one is missing
                    // the tree's reading reports it.
                    eventType.clear();
                    eventFlags.clear();
                    bool hasType = false;
                    bool hasFlags = false;
                    for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                        if (attribute.qualifiedName() == typeAttribute) {
                            eventType = attribute.value().toString();
                            hasType = true;
                        } else if (attribute.qualifiedName() == flagsAttribute) {
                            eventFlags = attribute.value().toString();
                            hasFlags = true;
                        }
                    }
                    eventRead = hasType && hasFlags;
                    tree = Tree::Event;
                    treeDepth = depth;
                    builder.add(xml);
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
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference:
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
    static const QLatin1String names[7] = {
        QLatin1String("Y"), QLatin1String("M"), QLatin1String("D"),  QLatin1String("h"),
        QLatin1String("m"), QLatin1String("s"), QLatin1String("ms"),
    };
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.qualifiedName();
        for (int i = 0; i < 7; ++i) {
            if (name != names[i])
                continue;
            bool ok = false;
            values[i] = attribute.value().toInt(&ok, 10);
            if (!ok)
                return std::nullopt;
            present[i] = true;
            break;
        }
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

QString MEventsParser::sharedName(const QString &name)
{
    const auto found = _names.constFind(name);
    if (found != _names.cend())
        return *found;
    _names.insert(name);
    return name;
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

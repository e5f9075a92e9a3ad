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

namespace {
const QString dateTag = QStringLiteral("Date");
const QString objectTag = QStringLiteral("Object");
const QString eventTag = QStringLiteral("Event");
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

        // A small tree for one "Date" element at a time: memory stays bounded by the
        // largest of them, however long the record grows. The document itself is kept
        // for the whole read, so that its own set-up is not paid again for every "Date".
        QXmlStreamReader xml(&file);
        MDomUtils::prepareReader(xml);
        QDomDocument document;
        MDomUtils::TreeBuilder builder(document);
        int depth = 0;
        bool inDate = false;
        while (!xml.atEnd()) {
            switch (MDomUtils::readNext(xml, depth)) {
            case QXmlStreamReader::StartElement:
                if (xml.name() == dateTag) {
                    if (inDate) {
                        xml.raiseError(tr("Nested '%1' element").arg(dateTag));
                        break;
                    }
                    inDate = true;
                } else if (!inDate && xml.name() != QLatin1String("Events")) {
                    qDebug("Unsupported tag: %s", qPrintable(xml.qualifiedName().toString()));
                }
                if (inDate)
                    builder.add(xml);
                break;
            case QXmlStreamReader::EndElement:
                if (!inDate)
                    break;
                if (xml.name() == dateTag) {
                    inDate = false;
                    const QDomElement date = document.documentElement();
                    builder.reset();
                    // Out of the document first, so that a throw leaves it empty too;
                    // the tree goes when the last event that looked at it lets go.
                    document.removeChild(date);
                    processDate(date);
                } else {
                    builder.add(xml);
                }
                break;
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference:
                if (inDate)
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
    const QString name = MDomUtils::stringAttribute(element, QStringLiteral("Name"));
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
    const QString type = MDomUtils::stringAttribute(element, QStringLiteral("Type"));
    std::unique_ptr<MEvent> event = MEventFactory::create(type, name, _date);
    event->setFlags(
        MEvent::flagsFromText(MDomUtils::stringAttribute(element, QStringLiteral("Flags"))));
    event->load(element, _battle);
    _battle->addEvent(std::move(event));
}

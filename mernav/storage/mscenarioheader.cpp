/*
 * Reads a scenario's header from XML into side names, file names and dates, and turns it back into
 * a document. Loading checks that the required elements are present. File names are made absolute
 * on reading and relative to the program folder on writing, both through the current MEnvironment,
 * so a scenario can move along with that folder. Independently of loading, countryOf() matches a
 * side's name to a country.
 */
#include "mernav/storage/mscenarioheader.h"

#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

namespace {
// Serves twice: as the element with the scenario's name and as the attribute of Side1 and Side2
// that holds the side's name.
const QString tagName = QStringLiteral("Name");
const QString tagSide1 = QStringLiteral("Side1");
const QString tagSide2 = QStringLiteral("Side2");
const QString tagShips = QStringLiteral("ShipsFileName");
const QString tagMap = QStringLiteral("MapFileName");
const QString tagEvents = QStringLiteral("EventsFileName");
const QString tagAI = QStringLiteral("AIFileName");
const QString tagDescription = QStringLiteral("Description");
const QString tagBegin = QStringLiteral("BeginDate");
const QString tagEnd = QStringLiteral("EndDate");

// The element is returned unattached; the caller has to append it.
QDomElement textElement(QDomDocument &document, const QString &tag, const QString &text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    return element;
}
} // namespace

namespace {
QString englishName(MScenarioSide::Country country)
{
    switch (country) {
    case MScenarioSide::Japan:
        return QStringLiteral("Japan");
    case MScenarioSide::Russia:
        return QStringLiteral("Russia");
    case MScenarioSide::Unknown:
        break;
    }
    return QStringLiteral("Unknown");
}
} // namespace

// Translated at each call, so the result follows the language in use, and a name obtained in one
// language may not match in another.
QString MScenarioSide::countryName(Country country)
{
    switch (country) {
    case Japan:
        return QCoreApplication::translate("Countries", "Japan");
    case Russia:
        return QCoreApplication::translate("Countries", "Russia");
    case Unknown:
        break;
    }
    return QCoreApplication::translate("Countries", "Unknown");
}

// Ignores case and tries the translated names before the English ones, so "RUSSIA" is found in a
// translated window as well. Unknown is left out of both passes and is the answer when neither
// matches.
MScenarioSide::Country MScenarioSide::countryOf(const QString &sideName)
{
    const QString upper = sideName.toUpper();
    for (Country country : countries())
        if (country != Unknown && countryName(country).toUpper() == upper)
            return country;
    // Files name the countries in English, also when the window speaks another language.
    for (Country country : countries())
        if (country != Unknown && englishName(country).toUpper() == upper)
            return country;
    return Unknown;
}

MScenarioHeader::MScenarioHeader() = default;

MScenarioHeader::MScenarioHeader(const QString &fileName) : MXmlConfig(fileName)
{
    // Called from the body, when the members that read() fills are already constructed.
    readContent(
        QStringLiteral("Scenario"), [this](const QDomElement &root) { read(root); },
        tr("Unknown error loading file '%1'"));
}

MScenarioHeader::~MScenarioHeader() = default;

void MScenarioHeader::read(const QDomElement &root)
{
    const MEnvironment &environment = MEnvironment::current();
    // These record presence, not content: a Name element without text still counts as seen.
    bool seenName = false, seenBegin = false, seenSide1 = false, seenSide2 = false;
    bool seenMap = false, seenEvents = false, seenEnd = false;
    // Elements may come in any order. A repeated one replaces the value read before, except
    // ShipsFileName, where each adds a file to the list.
    for (QDomElement child = root.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == tagName) {
            _name = child.text();
            seenName = true;
        } else if (tag == tagSide1) {
            _side1.setName(MDomUtils::stringAttribute(child, tagName));
            seenSide1 = true;
        } else if (tag == tagSide2) {
            _side2.setName(MDomUtils::stringAttribute(child, tagName));
            seenSide2 = true;
        } else if (tag == tagShips) {
            _shipsFileNames.append(environment.absolutePath(child.text()));
        } else if (tag == tagMap) {
            _mapFileName = environment.absolutePath(child.text());
            seenMap = true;
        } else if (tag == tagEvents) {
            _eventsFileName = environment.absolutePath(child.text());
            seenEvents = true;
        } else if (tag == tagAI) {
            // An empty element means no AI file, not the program folder.
            _aiFileName =
                child.text().isEmpty() ? QString() : environment.absolutePath(child.text());
        } else if (tag == tagDescription) {
            _description = child.text();
        } else if (tag == tagBegin) {
            _beginDate = MDomUtils::dateTime(child);
            seenBegin = true;
        } else if (tag == tagEnd) {
            _endDate = MDomUtils::dateTime(child);
            seenEnd = true;
        } else {
            MDomUtils::unsupportedTag(tag, fileName());
        }
    }
    // noElement() does not return, so only the first missing element in this order is reported.
    // AIFileName and Description are optional and have no check.
    if (!seenName)
        MDomUtils::noElement(tagName);
    if (!seenBegin)
        MDomUtils::noElement(tagBegin);
    if (!seenSide1)
        MDomUtils::noElement(tagSide1);
    if (!seenSide2)
        MDomUtils::noElement(tagSide2);
    if (!seenMap)
        MDomUtils::noElement(tagMap);
    if (!seenEvents)
        MDomUtils::noElement(tagEvents);
    if (_shipsFileNames.isEmpty())
        MDomUtils::noElement(tagShips);
    // Without an end date the scenario ends when it begins. This has to wait until the loop is
    // over, as BeginDate may stand anywhere among the elements.
    if (!seenEnd)
        _endDate = _beginDate;
}

QDomDocument MScenarioHeader::toDocument() const
{
    const MEnvironment &environment = MEnvironment::current();
    // relativePath() warns about an empty name, so an unset path is kept away from it. It is
    // written as an empty element, which read() takes as no file in the case of AIFileName.
    auto relative = [&](const QString &path) {
        return path.isEmpty() ? QString() : environment.relativePath(path);
    };
    QDomDocument document = MDomUtils::newDocument();
    QDomElement root = document.createElement(QStringLiteral("Scenario"));
    document.appendChild(root);
    root.appendChild(textElement(document, tagName, _name));
    QDomElement side1 = document.createElement(tagSide1);
    side1.setAttribute(tagName, _side1.name());
    root.appendChild(side1);
    QDomElement side2 = document.createElement(tagSide2);
    side2.setAttribute(tagName, _side2.name());
    root.appendChild(side2);
    // One element for each file, in list order; read() appends them in the same order.
    for (const QString &path : _shipsFileNames)
        root.appendChild(textElement(document, tagShips, relative(path)));
    root.appendChild(textElement(document, tagMap, relative(_mapFileName)));
    root.appendChild(textElement(document, tagEvents, relative(_eventsFileName)));
    root.appendChild(textElement(document, tagAI, relative(_aiFileName)));
    root.appendChild(textElement(document, tagDescription, _description));
    root.appendChild(MDomUtils::createDateTimeElement(document, tagBegin, _beginDate));
    // Written even if the loaded file had no EndDate: after a save the file states the date that
    // read() filled in.
    root.appendChild(MDomUtils::createDateTimeElement(document, tagEnd, _endDate));
    return document;
}

void MScenarioHeader::setBeginDate(const QDateTime &date)
{
    _beginDate = date;
    // Only an end date that is not valid yet follows the beginning; one already set is kept.
    if (!_endDate.isValid())
        _endDate = date;
}

void MScenarioHeader::addShipsFileName(const QString &path)
{
    const QString absolute = MEnvironment::current().absolutePath(path);
    // An empty path comes back empty and is dropped. Comparing absolute names catches a file given
    // in both forms: with the program folder /opt/mernav, "data/a.xml" and
    // "/opt/mernav/data/a.xml" make one entry.
    if (!absolute.isEmpty() && !_shipsFileNames.contains(absolute))
        _shipsFileNames.append(absolute);
}

const MScenarioSide &MScenarioHeader::side(int n) const
{
    // Sides count from 1. Without this check any number other than 1, such as 0, would quietly
    // give the second side.
    if (n != 1 && n != 2)
        M_THROW(MRangeException, 1, 2, n);
    return n == 1 ? _side1 : _side2;
}

MScenarioSide &MScenarioHeader::sideRef(int n)
{
    if (n != 1 && n != 2)
        M_THROW(MRangeException, 1, 2, n);
    return n == 1 ? _side1 : _side2;
}

void MScenarioHeader::setSideName(int n, const QString &name)
{
    // sideRef() checks the number, so a wrong one throws before any name changes.
    sideRef(n).setName(name);
}

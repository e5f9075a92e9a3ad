/*
 * Turns the elements of an AI file into registry connections while the object is being
 * constructed, so nothing needs to be called afterwards. Elements are handled in file order, and a
 * later one for the same pursuer replaces the earlier.
 */
#include "mernav/ai/maisconfig.h"

#include "mernav/ai/mais.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

namespace {
const QString aiTag = QStringLiteral("AI");
const QString chasingType = QStringLiteral("chasing");
} // namespace

MAIsConfig::MAIsConfig(const QString &fileName, MAIs *ais) : MXmlConfig(fileName), _ais(ais)
{
    readContent(
        QStringLiteral("AIs"), [this](const QDomElement &root) { read(root); },
        tr("Unknown error loading file '%1'"));
}

MAIsConfig::~MAIsConfig() = default;

void MAIsConfig::read(const QDomElement &root)
{
    for (QDomElement child = root.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() != aiTag) {
            MDomUtils::unsupportedTag(child.tagName(), fileName());
            continue;
        }
        const QString type = MDomUtils::stringAttribute(child, QStringLiteral("Type"));
        // Thrown outside the per-connection handler, so it ends the whole load; MAIs::init() then
        // takes out the connections already added from this file.
        if (type != chasingType)
            M_THROW(MConfigException, tr("Unsupported AI type '%1'").arg(type));
        addChasing(child);
    }
}

void MAIsConfig::addChasing(const QDomElement &element)
{
    // One bad connection must not cost the others: it is logged and skipped.
    try {
        const QString pursuer = MDomUtils::stringAttribute(element, QStringLiteral("Pursuier"));
        const QString evader = MDomUtils::stringAttribute(element, QStringLiteral("Evader"));
        // An unknown ship name throws before the registry is touched, so a skipped element leaves
        // any earlier connection of that pursuer in place.
        _ais->addChasing(pursuer, evader);
    } catch (const MException &e) {
        MEnvironment &environment = MEnvironment::current();
        environment.log(e.text());
        environment.log(QCoreApplication::translate("MAIs", "Connection not added"));
    }
}

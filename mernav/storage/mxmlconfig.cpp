#include "mernav/storage/mxmlconfig.h"

#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/moutputfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("MXmlConfig", text);
}
} // namespace

MXmlConfig::MXmlConfig() = default;

MXmlConfig::MXmlConfig(const QString &name)
{
    _fileName = MEnvironment::current().absolutePath(name);
    try {
        // isFile() also refuses folders, which exist but cannot be parsed.
        if (_fileName.isEmpty() || !QFileInfo(_fileName).isFile())
            M_THROW(MConfigException, tr("File does not exists"));
        QFile file(_fileName);
        if (!file.open(QIODevice::ReadOnly))
            M_THROW(MInputException, _fileName);
        const QByteArray data = file.readAll();
        auto parsed = std::make_unique<QDomDocument>();
        QString errorText;
        int errorLine = -1;
        int errorColumn = -1;
        if (!MDomUtils::setContent(*parsed, data, &errorText, &errorLine, &errorColumn)) {
            throw MFileException(MConfigException(mModuleName(__FILE__), __LINE__,
                                                  tr("Error parsing file: '%1'").arg(errorText)),
                                 _fileName, errorLine, errorColumn);
        }
        // The member is set after parsing has succeeded, so it does not hold a half-read document.
        document = std::move(parsed);
    } catch (const MConfigException &e) {
        // Placed first so that the path is added before a more general handler can pass the error
        // on.
        throw MFileException(e, _fileName);
    } catch (const MException &) {
        throw;
    } catch (...) {
        M_THROW(MInternalException, tr("Unknown error loading file '%1'").arg(_fileName));
    }
}

MXmlConfig::~MXmlConfig() = default;

void MXmlConfig::readContent(const QString &rootTag,
                             const std::function<void(const QDomElement &)> &read,
                             const QString &catchAll)
{
    try {
        // Without a document the root is a null element with an empty tag name, so a second call
        // fails the tag check.
        const QDomElement root = document ? document->documentElement() : QDomElement();
        if (root.tagName() != rootTag)
            M_THROW(
                MConfigException,
                tr("File '%1' is not '%2' file but '%3'").arg(_fileName, rootTag, root.tagName()));
        read(root);
        // The parsed tree is dropped here and in each handler; the object keeps what read() stored
        // elsewhere.
        document.reset();
    } catch (const MConfigException &e) {
        document.reset();
        throw MFileException(e, _fileName);
    } catch (const MException &) {
        document.reset();
        throw;
    } catch (...) {
        document.reset();
        M_THROW(MInternalException, catchAll.arg(_fileName));
    }
}

// Classes that do not override this save an empty document.
QDomDocument MXmlConfig::toDocument() const
{
    return QDomDocument();
}

void MXmlConfig::save(const QString &name) const
{
    saveDocument(toDocument(), name);
}

void MXmlConfig::saveDocument(const QDomDocument &document, const QString &fileName)
{
    saveBytes(MDomUtils::toString(document, 2).toUtf8(), fileName);
}

// Devices, pipes and "-" are written directly; regular files are replaced whole.
void MXmlConfig::saveBytes(const QByteArray &data, const QString &fileName)
{
    MOutputFile::writeAll(data, fileName);
}

/*
 * Builds the catalogue of a folder's scenario headers in the constructor: the path is made
 * absolute, the XML files are listed by name, and each one is parsed by MScenarioHeader's
 * constructor. Failures are caught per file, so one bad scenario leaves the others loaded.
 */
#include "mernav/storage/mscenarioheaders.h"

#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"

#include <QDir>
#include <QFileInfo>

MScenarioHeaders::MScenarioHeaders(const QString &folder)
    : _folder(QFileInfo(MEnvironment::current().absolutePath(folder)).absoluteFilePath())
{
    const QDir dir(_folder);
    // QDir takes an empty path as the current directory, so an empty argument needs its own test.
    if (folder.isEmpty() || !dir.exists())
        throw MFileException(
            MConfigException(mModuleName(__FILE__), __LINE__, tr("Directory does not exist")),
            _folder);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    MEnvironment &environment = MEnvironment::current();
    for (const QFileInfo &file : files) {
        const QString path = file.absoluteFilePath();
        try {
            _headers.push_back(std::make_unique<MScenarioHeader>(path));
        } catch (const MException &e) {
            environment.log(e.message());
            environment.log(tr("Scenario file %1 skipped").arg(path));
        } catch (...) {
            environment.log(tr("Error parsing scenario file %1").arg(path));
            environment.log(tr("Scenario file %1 skipped").arg(path));
        }
    }
}

MScenarioHeaders::~MScenarioHeaders() = default;

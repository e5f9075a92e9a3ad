#include "mernav/storage/mtmpfiles.h"

#include "mernav/storage/mexception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("MTmpFiles", text);
}

bool usable(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    return info.exists() && info.isDir() && info.isWritable();
}

std::unique_ptr<MTmpFiles> theInstance;
} // namespace

MTmpFiles::MTmpFiles()
{
    const QStringList candidates = {
        qEnvironmentVariable("TEMP"),
        qEnvironmentVariable("TMP"),
        qEnvironmentVariable("TMPDIR"),
        QDir::tempPath(),
        QStringLiteral("."),
    };
    for (const QString &folder : candidates) {
        if (usable(folder)) {
            _tmpDir = QFileInfo(folder).absoluteFilePath();
            return;
        }
    }
    M_THROW(MConfigException, tr("Environment variables TEMP and TMP are not set. Setup any of "
                                 "these variables to point to temporary directory"));
}

MTmpFiles &MTmpFiles::instance()
{
    if (!theInstance)
        theInstance = std::make_unique<MTmpFiles>();
    return *theInstance;
}

QString MTmpFiles::uniqueName(const QString &name) const
{
    const QString fileName = QFileInfo(name).fileName();
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    const QDir folder(_tmpDir);
    for (qint64 n = 0;; ++n) {
        const QString candidate =
            folder.absoluteFilePath(base + QString::number(n) + QLatin1Char('.') + extension);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString MTmpFiles::copyToTemp(const QString &path) const
{
    // Another program may take the free name between our look and the copy (and even
    // free it again); the copy then refuses it and the next free name is tried. A source
    // that cannot be read is reported at once.
    for (int attempt = 0;; ++attempt) {
        const QString target = uniqueName(path);
        try {
            copyFile(path, target);
            return target;
        } catch (const MConfigException &) {
            if (attempt >= 100 || !QFileInfo(path).isReadable())
                throw;
        }
    }
}

void MTmpFiles::copyFile(const QString &path, const QString &target)
{
    QFile source(path);
    // QFile::copy refuses an existing target, so a name taken meanwhile is not lost.
    if (!source.copy(QDir::toNativeSeparators(target)))
        M_THROW(MConfigException, tr("Error while copy from '%1' to '%2'").arg(path, target) +
                                      QLatin1Char('\n') + source.errorString());
}

std::unique_ptr<QFile> MTmpFiles::createUnique(const QString &name) const
{
    // A name can be taken (and even freed again) by another program between our look
    // and the open; the open then fails and the next free name is tried.
    QString lastName;
    QString lastError;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        auto file = std::make_unique<QFile>(uniqueName(name));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file;
        lastName = file->fileName();
        lastError = file->errorString();
    }
    M_THROW(MConfigException,
            tr("Error while creating '%1'").arg(lastName) + QLatin1Char('\n') + lastError);
}

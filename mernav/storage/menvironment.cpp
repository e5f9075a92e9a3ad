/*
 * Answers where the program's files live and passes log lines, progress and the current battle to
 * whichever environment is installed. Callers come in through current(), which gives the installed
 * instance or, with none installed, a default one. The name conversions and folder lookups start
 * from the virtual programDir(), so overriding that one method moves them together. Once
 * installMessageHandler() has run, Qt's messages go to the log() of the instance that is current
 * at that moment.
 */
#include "mernav/storage/menvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {
MEnvironment *installed = nullptr;

MEnvironment &defaultEnvironment()
{
    // Built on the first call, so it can be used even before any environment was installed.
    static MEnvironment environment;
    return environment;
}

void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        MEnvironment::current().log(
            QCoreApplication::translate("MApplication", "Debug: %1").arg(text));
        break;
    case QtWarningMsg:
    case QtCriticalMsg:
        MEnvironment::current().log(
            QCoreApplication::translate("MApplication", "Warning: %1").arg(text));
        break;
    case QtFatalMsg:
        // Written to stderr before log() is called, so the text is out even if an overriding log()
        // fails.
        std::fprintf(stderr, "Fatal: %s\n", text.toLocal8Bit().constData());
        MEnvironment::current().log(
            QCoreApplication::translate("MApplication", "Fatal: %1").arg(text));
        std::abort();
    }
}
} // namespace

MEnvironment::MEnvironment() = default;
MEnvironment::~MEnvironment()
{
    // Destroying an instance that is not installed must leave the current choice alone.
    if (installed == this)
        installed = nullptr;
}

QString MEnvironment::programDir() const
{
    // Read on each call; a relative value is resolved against the current directory of that
    // moment.
    const QString home = qEnvironmentVariable("MERNAV_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QFileInfo(home).absoluteFilePath());
    // applicationDirPath() needs an application object; until one exists the current directory
    // stands in.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString MEnvironment::dataDir() const
{
    return programDir() + QLatin1String("/data");
}

QString MEnvironment::saveDir() const
{
    const QString inProgram = programDir() + QLatin1String("/save");
    const QFileInfo folder(inProgram);
    // The install marks its folder: run by root, an installed copy could write there,
    // but saved battles in a packaged folder would outlive the package.
    const bool installed = QFileInfo::exists(programDir() + QLatin1String("/installed"));
    // An existing save folder must be writable itself; without one, the program folder must be, so
    // that it can be created there. Nothing is created here.
    if (!installed && (folder.isDir() ? folder.isWritable() : QFileInfo(programDir()).isWritable()))
        return inProgram;
    // An installed copy: keep saved battles with the user's data.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QLatin1String("/save");
}

QString MEnvironment::absolutePath(const QString &name) const
{
    if (name.isEmpty()) {
        qWarning("Empty file name requested");
        return QString();
    }
    if (QDir::isAbsolutePath(name))
        return name;
    return programDir() + QLatin1Char('/') + name;
}

QString MEnvironment::relativePath(const QString &path) const
{
    if (path.isEmpty()) {
        qWarning("Empty file name requested");
        return QString();
    }
    if (!QDir::isAbsolutePath(path))
        return path;
    // The folder must be followed by a separator: /opt/mernav2 is not inside /opt/mernav.
    const QString folder = programDir() + QLatin1Char('/');
    // With the folder /opt/mernav, "/opt/mernav/data/a.xml" gives "data/a.xml". Only text is
    // compared, so a path that reaches the folder through a link comes back unchanged.
    if (path.startsWith(folder, Qt::CaseSensitive))
        return path.mid(folder.size());
    return path;
}

void MEnvironment::log(const QString &line)
{
    QTextStream(stderr) << line << Qt::endl;
}

void MEnvironment::setProgress(int, const QString &) {}

bool MEnvironment::showsProgress() const
{
    return false;
}

Battle *MEnvironment::battle() const
{
    return _battle;
}

void MEnvironment::setBattle(Battle *battle)
{
    _battle = battle;
}

MEnvironment &MEnvironment::current()
{
    return installed ? *installed : defaultEnvironment();
}

void MEnvironment::install(MEnvironment *environment)
{
    installed = environment;
}

void MEnvironment::installMessageHandler()
{
    qInstallMessageHandler(messageHandler);
}

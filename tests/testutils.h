#pragma once

// Shared test helpers: fuzzy double comparison with readable failures, an isolated
// environment (program folder in a temporary directory, captured log lines), and
// small file helpers.

#include "mernav/storage/menvironment.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace testutils {

inline bool fuzzyEqual(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// Collects the log: core log lines and the Debug:/Warning: lines of qDebug/qWarning.
class CapturingEnvironment : public MEnvironment
{
public:
    void log(const QString &line) override { lines.append(line); }
    void setProgress(int value, const QString &label) override
    {
        progress.append(QStringLiteral("%1 %2").arg(value).arg(label).trimmed());
    }
    bool logContains(const QString &part) const
    {
        for (const QString &line : lines)
            if (line.contains(part))
                return true;
        return false;
    }
    QStringList lines;
    QStringList progress; // "value label" of every progress step
};

// A temporary program folder as MERNAV_HOME, settings in test mode and a capturing
// environment installed for the lifetime of the object.
class IsolatedEnvironment
{
public:
    IsolatedEnvironment()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("MERNAV_HOME", home.path().toUtf8());
        MEnvironment::install(&environment);
        MEnvironment::installMessageHandler();
    }
    ~IsolatedEnvironment()
    {
        qInstallMessageHandler(nullptr);
        MEnvironment::install(nullptr);
        qunsetenv("MERNAV_HOME");
    }
    IsolatedEnvironment(const IsolatedEnvironment &) = delete;
    IsolatedEnvironment &operator=(const IsolatedEnvironment &) = delete;

    QString path(const QString &relative) const { return home.filePath(relative); }
    // Writes a file below the program folder (creating folders) and returns its path.
    QString write(const QString &relative, const QByteArray &content) const
    {
        const QString target = path(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write test file %s", qPrintable(target));
        file.write(content);
        return target;
    }

    QTemporaryDir home;
    CapturingEnvironment environment;
};

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Copies every file below `from` to the same place below `to`.
inline bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

inline QString fixture(const QString &relative)
{
    return QStringLiteral(MERNAV_FIXTURES) + QLatin1Char('/') + relative;
}

// Runs a test object whose functions start applications of their own. Test mode keeps
// settings below HOME, and QSettings takes that folder once per process: one folder of
// this run's own for all of them.
template <class Test> int execWithOwnSettingsHome(int argc, char *argv[])
{
    QTemporaryDir settingsHome;
    qputenv("HOME", settingsHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (settingsHome.path() + QStringLiteral("/.config")).toUtf8());
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace testutils

// Compares two doubles within a tolerance and prints both values when they differ.
#define QFUZZY(actual, expected, tolerance)                                                        \
    do {                                                                                           \
        const double a_ = (actual);                                                                \
        const double e_ = (expected);                                                              \
        if (!testutils::fuzzyEqual(a_, e_, (tolerance)))                                           \
            QFAIL(qPrintable(QStringLiteral("%1 = %2, expected %3 (+- %4)")                        \
                                 .arg(QStringLiteral(#actual))                                     \
                                 .arg(a_, 0, 'g', 17)                                              \
                                 .arg(e_, 0, 'g', 17)                                              \
                                 .arg(double(tolerance), 0, 'g', 3)));                             \
    } while (false)

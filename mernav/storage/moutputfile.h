#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QFile;
class QSaveFile;

// The one way a file of ours is written. A regular file (or a new name) is written
// beside its old self and replaces it only when complete, so a failed write leaves the
// old file. A device, a pipe or a socket cannot be replaced that way without
// destroying it, and "-" means standard output: those are written directly.
class MOutputFile
{
public:
    // Opens the file for writing. Throws MOutputException naming it.
    explicit MOutputFile(const QString &fileName);
    // Without a commit the old file stays as it was (written-through files excepted).
    ~MOutputFile();

    MOutputFile(const MOutputFile &) = delete;
    MOutputFile &operator=(const MOutputFile &) = delete;

    QString fileName() const { return _fileName; }
    // True when the file is written through instead of replaced.
    bool isDirect() const { return _direct != nullptr; }

    // Throws MOutputException.
    void write(const QByteArray &data);
    // Completes the file: the replacement happens here. Throws MOutputException.
    void commit();
    // Drops what was written; the old file stays.
    void cancel();

    // "-" or an existing file that is not a regular file or a folder.
    static bool writesDirectly(const QString &fileName);
    // Opens, writes and commits.
    static void writeAll(const QByteArray &data, const QString &fileName);

    // Tests make one file's commit fail, as a full disk would: the hook is asked with
    // the file name before each commit and a true answer fails it. Empty: none.
    using FailureHook = std::function<bool(const QString &fileName)>;
    static void setFailureHook(FailureHook hook);

private:
    void fail();

    QString _fileName;
    std::unique_ptr<QSaveFile> _atomic;
    std::unique_ptr<QFile> _direct;
};

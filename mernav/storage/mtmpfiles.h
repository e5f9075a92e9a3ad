#pragma once

#include <QString>

#include <memory>

class QFile;

// The program's temporary folder: unique names in it, copies into it. Files are
// always created exclusively: an existing name is never opened for writing.
class MTmpFiles
{
public:
    // Finds the folder: TEMP, TMP, TMPDIR, the system temporary folder, then ".".
    // Throws MConfigException when none is a writable directory.
    MTmpFiles();

    // The one instance of the run; a failed first call is retried by the next.
    static MTmpFiles &instance();

    QString tmpDir() const { return _tmpDir; }

    // Absolute path of a file in the folder that does not exist yet: events.xml
    // gives events0.xml, events1.xml, ...
    QString uniqueName(const QString &name) const;

    // Copies the file into the folder under a unique name and returns that path.
    QString copyToTemp(const QString &path) const;
    // Copies onto `target`, failing (never overwriting) when it exists.
    static void copyFile(const QString &path, const QString &target);

    // Creates a new, empty file under a unique name and returns it open for writing.
    std::unique_ptr<QFile> createUnique(const QString &name) const;

private:
    QString _tmpDir;
};

#pragma once

#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>

#include <memory>

class QFile;

// The running battle's record: every executed event is appended to a temporary
// file; saving copies that file into the events file and adds the pending events.
class MEventsSaver
{
    Q_DECLARE_TR_FUNCTIONS(MEventsSaver)

public:
    // Creates the temporary record (a unique name from "mntmp.xml") with the
    // declaration and the opening tag. Throws MOutputException.
    MEventsSaver();
    // Closes and deletes the temporary record.
    ~MEventsSaver();

    QString recordFileName() const;

    void writeExecuted(const QString &text);
    // The same entry already in UTF-8, ending in its line break.
    void writeExecutedLine(QByteArrayView line);
    // Starts the new file with the record so far. The target is replaced only when
    // finishSave succeeds; until then the old file stays as it was.
    void beginSave(const QString &fileName);
    void writeSaved(const QString &text);
    // Adds the closing tag and commits the file (MOutputException on failure).
    void finishSave();
    // Drops a save in progress, leaving the old file.
    void cancelSave();
    bool isSaving() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

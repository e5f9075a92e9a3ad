/*
 * Keeps a growing XML record on disk and builds save files from it. Executed entries go to the
 * record alone; a save starts as a copy of the record, takes further entries through writeSaved
 * and ends with the closing tag and the commit. The record itself never gets that tag, so it can
 * go on growing after a save. One save runs at a time, and writing to or finishing one that was
 * not begun throws.
 */
#include "mernav/record/meventssaver.h"

#include "mernav/storage/mexception.h"
#include "mernav/storage/moutputfile.h"
#include "mernav/storage/mtmpfiles.h"

#include <QFile>

namespace {
const QByteArray head("<?xml version='1.0' encoding='UTF-8'?>\n<Events>\n");
}

struct MEventsSaver::Private
{
    std::unique_ptr<QFile> record;
    std::unique_ptr<MOutputFile> out;
};

MEventsSaver::MEventsSaver() : d(std::make_unique<Private>())
{
    // Created exclusively: another program's file of that name is never reused.
    d->record = MTmpFiles::instance().createUnique(QStringLiteral("mntmp.xml"));
    if (d->record->write(head) != head.size() || !d->record->flush())
        M_THROW(MOutputException, d->record->fileName());
}

MEventsSaver::~MEventsSaver()
{
    d->out.reset();
    d->record->close();
    d->record->remove();
}

QString MEventsSaver::recordFileName() const
{
    return d->record->fileName();
}

void MEventsSaver::writeExecuted(const QString &text)
{
    // The file is buffered: the line break goes on its own rather than in a copy.
    const QByteArray line = text.toUtf8();
    if (d->record->write(line) != line.size() || d->record->write("\n", 1) != 1)
        M_THROW(MOutputException, d->record->fileName());
}

void MEventsSaver::writeExecutedLine(QByteArrayView line)
{
    if (d->record->write(line.data(), line.size()) != line.size())
        M_THROW(MOutputException, d->record->fileName());
}

bool MEventsSaver::isSaving() const
{
    return d->out != nullptr;
}

void MEventsSaver::beginSave(const QString &fileName)
{
    if (d->out)
        M_THROW(MInternalException,
                tr("Save of '%1' started while another is in progress").arg(fileName));
    // The copy below reads through a second file handle, which sees only what has left this one's
    // buffer.
    if (!d->record->flush())
        M_THROW(MOutputException, d->record->fileName());
    QFile record(d->record->fileName());
    if (!record.open(QIODevice::ReadOnly))
        M_THROW(MInputException, d->record->fileName());
    // A regular file is written beside the old one and replaces it only when complete.
    auto out = std::make_unique<MOutputFile>(fileName);
    while (!record.atEnd()) {
        // 64 KiB at a time: a record of 150000 bytes goes over in pieces of 65536, 65536 and
        // 18928.
        const QByteArray chunk = record.read(1 << 16);
        if (chunk.isEmpty() && record.error() != QFileDevice::NoError)
            M_THROW(MInputException, d->record->fileName());
        out->write(chunk);
    }
    // Stored only after a full copy: if anything above throws, isSaving() stays false.
    d->out = std::move(out);
}

void MEventsSaver::writeSaved(const QString &text)
{
    if (!d->out)
        M_THROW(MInternalException, tr("Write to a save that was not begun"));
    d->out->write(text.toUtf8() + '\n');
}

void MEventsSaver::finishSave()
{
    if (!d->out)
        M_THROW(MInternalException, tr("Finish of a save that was not begun"));
    // Moved out first, so the save is over even if the write or the commit throws.
    std::unique_ptr<MOutputFile> out = std::move(d->out);
    out->write(QByteArrayLiteral("</Events>\n"));
    out->commit();
}

void MEventsSaver::cancelSave()
{
    d->out.reset();
}

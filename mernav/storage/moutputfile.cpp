/*
 * Writes a file either through QSaveFile, which puts the finished file in place on commit, or
 * straight through QFile. The constructor picks one and opens it; write() may follow repeatedly,
 * then one commit(), which releases the device. Failures go through fail(), which drops the device
 * before throwing, so an object that has committed, failed or been cancelled refuses further
 * writes and commits.
 */
#include "mernav/storage/moutputfile.h"

#include "mernav/storage/mexception.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {
MOutputFile::FailureHook &failureHook()
{
    static MOutputFile::FailureHook hook;
    return hook;
}
} // namespace

bool MOutputFile::writesDirectly(const QString &fileName)
{
    if (fileName == QLatin1String("-"))
        return true;
    // Follows links: a link to a device is the device.
    const QFileInfo info(fileName);
    return info.exists() && !info.isFile() && !info.isDir();
}

MOutputFile::MOutputFile(const QString &fileName) : _fileName(fileName)
{
    if (fileName == QLatin1String("-")) {
        _direct = std::make_unique<QFile>();
        // QFile does not own a FILE* opened this way, so stdout stays open afterwards.
        if (!_direct->open(stdout, QIODevice::WriteOnly))
            fail();
    } else if (writesDirectly(fileName)) {
        _direct = std::make_unique<QFile>(fileName);
        if (!_direct->open(QIODevice::WriteOnly))
            fail();
    } else {
        _atomic = std::make_unique<QSaveFile>(fileName);
        if (!_atomic->open(QIODevice::WriteOnly))
            fail();
    }
}

MOutputFile::~MOutputFile()
{
    cancel();
}

void MOutputFile::fail()
{
    cancel();
    M_THROW(MOutputException, _fileName);
}

void MOutputFile::write(const QByteArray &data)
{
    QFileDevice *device = _atomic ? static_cast<QFileDevice *>(_atomic.get()) : _direct.get();
    // A short write counts as a failure too.
    if (!device || device->write(data) != data.size())
        fail();
}

void MOutputFile::commit()
{
    const FailureHook &hook = failureHook();
    // Asked while the device is still open, so a forced failure takes the same cancelling path as
    // a real one.
    if (hook && hook(_fileName))
        fail();
    if (_atomic) {
        const bool committed = _atomic->commit();
        _atomic.reset();
        if (!committed)
            fail();
    } else if (_direct) {
        // Flushing here brings out a late write error while it can still be thrown; the destructor
        // could not report it.
        const bool flushed = _direct->flush() && _direct->error() == QFileDevice::NoError;
        _direct.reset();
        if (!flushed)
            fail();
    } else {
        fail();
    }
}

void MOutputFile::cancel()
{
    if (_atomic) {
        _atomic->cancelWriting();
        _atomic.reset();
    }
    _direct.reset();
}

void MOutputFile::writeAll(const QByteArray &data, const QString &fileName)
{
    MOutputFile file(fileName);
    file.write(data);
    file.commit();
}

void MOutputFile::setFailureHook(FailureHook hook)
{
    failureHook() = std::move(hook);
}

#pragma once

// A named pipe in a folder of the test, with its reading end held open from the
// start: a writer never blocks on opening it, and what was written (up to the pipe's
// buffer, 64 KiB on Linux) waits there. The end stays on the pipe itself, so a
// writer that replaced the file leaves nothing to read instead of a hang.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testutils {

class Fifo
{
public:
    explicit Fifo(const QString &path) : _path(path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (::mkfifo(name.constData(), 0600) == 0)
            _fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    }
    ~Fifo()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    Fifo(const Fifo &) = delete;
    Fifo &operator=(const Fifo &) = delete;

    bool isOpen() const { return _fd >= 0; }
    QString path() const { return _path; }

    // Everything written so far.
    QByteArray read()
    {
        QByteArray data;
        char buffer[4096];
        ssize_t n = 0;
        while (_fd >= 0 && (n = ::read(_fd, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        return data;
    }

    // Whether the path is still a pipe (and not a file put in its place).
    bool isStillAFifo() const
    {
        struct stat info;
        return ::lstat(QFile::encodeName(_path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    }

private:
    QString _path;
    int _fd = -1;
};

} // namespace testutils

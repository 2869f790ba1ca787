#include "regularfile_p.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumora {

namespace {

// Plain bytes need no QFile, whose open and read cost four more system
// calls: these files are read at every application's start. expectedSize is
// what fstat() said; a file that grows meanwhile is read to its new end.
std::optional<QByteArray> readAll(int fd, qint64 expectedSize)
{
    QByteArray data;
    data.resize(qsizetype(std::clamp<qint64>(expectedSize + 1, 4096, 1 << 20)));
    qsizetype total = 0;
    while (true) {
        if (total == data.size())
            data.resize(data.size() * 2);
        const ssize_t count = ::read(fd, data.data() + total, size_t(data.size() - total));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        total += count;
        // A short read at or past the size fstat() gave is the end of the file.
        if (count == 0 || (total < data.size() && total >= expectedSize))
            break;
    }
    ::close(fd);
    data.truncate(total);
    return data;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, QIODevice::OpenMode mode)
{
    if (path.isEmpty())
        return std::nullopt;
    // Opening a FIFO without O_NONBLOCK waits for a writer; the type is
    // checked on the open descriptor, so a swap after a stat() cannot slip by.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (!(mode & QIODevice::Text))
        return readAll(fd, info.st_size);
    QFile file;
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace Lumora

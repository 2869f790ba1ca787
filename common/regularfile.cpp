// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "regularfile.h"

#include "qtcompat.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumora {

namespace {

// Plain read() calls rather than a QFile, whose open and read cost four more
// system calls: these files are read at every application's start.
// expectedSize is what fstat() said, at most maxSize; a file that grows
// meanwhile is read to its new end, but never past maxSize.
std::optional<QByteArray> readAll(int fd, qint64 expectedSize, qint64 maxSize)
{
    QByteArray data;
    // One byte more than expected, so that the first short read ends the loop.
    data.resize(qsizetype(std::min(std::clamp<qint64>(expectedSize + 1, 4096, 1 << 20), maxSize)));
    qsizetype total = 0;
    while (true) {
        if (total == data.size()) {
            if (total >= maxSize) {
                // Nothing past the limit is read: the descriptor tells
                // whether the file ends here or has grown past it.
                struct stat info;
                if (::fstat(fd, &info) != 0 || info.st_size > maxSize)
                    return std::nullopt;
                break;
            }
            data.resize(qsizetype(std::min<qint64>(qint64(data.size()) * 2, maxSize)));
        }
        const ssize_t count = ::read(fd, data.data() + total, size_t(data.size() - total));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        total += count;
        // A short read at or past the size fstat() gave is the end of the file.
        if (count == 0 || (total < data.size() && total >= expectedSize))
            break;
    }
    data.truncate(total);
    return data;
}

} // namespace

std::optional<QByteArray> readRegularFile(
    const QString &path, qint64 maxSize, QIODevice::OpenMode mode, qint64 *fileSize)
{
    if (fileSize)
        *fileSize = -1;
    if (path.isEmpty())
        return std::nullopt;
    // Opening a FIFO without O_NONBLOCK waits for a writer; the type and the
    // size are checked on the open descriptor, so a swap after a stat()
    // cannot slip by.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (fileSize)
        *fileSize = info.st_size;
    if (info.st_size > maxSize) {
        ::close(fd);
        return std::nullopt;
    }
    std::optional<QByteArray> data = readAll(fd, info.st_size, maxSize);
    ::close(fd);
    // QFile's text mode drops every carriage return, not only those before
    // a line feed; done here on the bytes read, QFile's own would read on
    // past maxSize to make up for the bytes it drops.
    if (data && (mode & QIODevice::Text))
        QtCompat::removeIf(*data, [](char c) { return c == '\r'; });
    return data;
}

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "filestamp.h"

#include <QFile>

#include <sys/stat.h>

namespace Lumora {

namespace {

// Takes a file's stamp from a single stat() call and compares stamps field by field. Times are
// compared to the nanosecond, so two writes within one second can still be told apart.
bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool FileStamp::operator==(const FileStamp &other) const
{
    return device == other.device && inode == other.inode && size == other.size && regular == other.regular
        && sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

std::optional<FileStamp> fileStamp(const QString &path)
{
    struct stat status {};
    // Any failure ends here, also a folder on the way that may not be searched, not just a missing
    // file.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileStamp { qint64(status.st_dev), qint64(status.st_ino), qint64(status.st_size), status.st_mtim,
        status.st_ctim, S_ISREG(status.st_mode) };
}

} // namespace Lumora

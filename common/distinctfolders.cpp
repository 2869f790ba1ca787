// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "distinctfolders.h"

#include <QFile>
#include <QSet>

#include <sys/stat.h>

namespace Lumora {

// Asks stat() for the device and inode behind each path and keeps a path when that pair is not yet
// in seen. The path is returned as it was written, not resolved; a dangling link fails stat() and
// is left out.
QStringList distinctFolders(const QStringList &paths)
{
    QStringList folders;
    QSet<std::pair<dev_t, ino_t>> seen;
    for (const QString &path : paths) {
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        const std::pair<dev_t, ino_t> identity { status.st_dev, status.st_ino };
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        folders.append(path);
    }
    return folders;
}

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "lumora_common_export.h"

#include <QString>

#include <ctime>
#include <optional>

namespace Lumora {

// What tells a file's content apart without reading it: which file the path
// names, its size and the times of its last change. A file written anew,
// renamed over or changed in place has another stamp, also where its
// modification time was put back (cp -p, rsync -t), since that changes the
// change time.
struct LUMORA_COMMON_EXPORT FileStamp {
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    timespec modified {};
    timespec changed {};
    bool regular = false; // a regular file, not a folder, FIFO or device

    bool operator==(const FileStamp &other) const;
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

// The stamp of what path names (symbolic links followed); nothing when
// there is nothing there.
LUMORA_COMMON_EXPORT std::optional<FileStamp> fileStamp(const QString &path);

} // namespace Lumora

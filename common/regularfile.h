// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "lumora_common_export.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

namespace Lumora {

// The whole content of path if it is a regular file (symbolic links
// followed) of at most maxSize bytes, otherwise nothing. A FIFO, a device or
// a directory is refused without blocking, and a larger file without reading
// any of it: every application of the session reads these files at
// start-up, so none of them may be made to wait, read forever or fill its
// memory. A file that grows past maxSize while it is read is refused too.
//
// In QIODevice::Text mode every carriage return is dropped, as QFile does.
// fileSize, when given, receives the size of the regular file that was
// opened, also of one too large to read, or -1 when none was.
LUMORA_COMMON_EXPORT std::optional<QByteArray> readRegularFile(
    const QString &path, qint64 maxSize, QIODevice::OpenMode mode = QIODevice::ReadOnly, qint64 *fileSize = nullptr);

} // namespace Lumora

#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

namespace Lumora {

// The whole content of path if it is a regular file (symbolic links
// followed), otherwise nothing. A FIFO, a device or a directory is refused
// without blocking: every application of the session reads these files at
// start-up, so none of them may be made to wait or read forever.
std::optional<QByteArray> readRegularFile(const QString &path, QIODevice::OpenMode mode = QIODevice::ReadOnly);

} // namespace Lumora

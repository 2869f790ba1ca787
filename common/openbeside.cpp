// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "openbeside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace Lumora {

// Finds the loaded object that contains anchor through dladdr(), resolves relativePath against
// that object's folder and opens the result.
void *openBeside(const void *anchor, QLatin1String relativePath, int mode, QString *path)
{
    Dl_info object;
    if (!dladdr(anchor, &object) || !object.dli_fname)
        return nullptr;
    const QString file = QDir::cleanPath(
        QFileInfo(QFile::decodeName(object.dli_fname)).absolutePath() + QLatin1Char('/') + relativePath);
    // Filled in before dlopen(), so the caller can name the file even when opening it fails.
    if (path)
        *path = file;
    return dlopen(QFile::encodeName(file).constData(), mode);
}

} // namespace Lumora

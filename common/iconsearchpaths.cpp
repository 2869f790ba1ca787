// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "iconsearchpaths.h"

#include "qtcompat.h"

#include <QDir>
#include <QStandardPaths>

namespace Lumora {

// Builds the ordered list from the home folder and Qt's data locations; iconThemeSearchPaths()
// then filters it without changing the order. Duplicates are found by comparing the text, so two
// spellings of one folder both stay in.
QStringList iconThemeFolders()
{
    QStringList folders { QDir::homePath() + QLatin1String("/.icons") };
    const QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &dir : dataDirs) {
        const QString folder = dir + QLatin1String("/icons");
        if (!folders.contains(folder, Qt::CaseSensitive))
            folders.append(folder);
    }
    return folders;
}

QStringList iconThemeSearchPaths()
{
    QStringList paths = iconThemeFolders();
    QtCompat::removeIf(paths, [](const QString &folder) { return !QDir(folder).exists(); });
    return paths;
}

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "iconsearchpaths.h"

#include <QDir>
#include <QStandardPaths>

namespace Lumora {

QStringList iconThemeSearchPaths()
{
    QStringList candidates { QDir::homePath() + QLatin1String("/.icons") };
    const QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &dir : dataDirs)
        candidates.append(dir + QLatin1String("/icons"));

    QStringList paths;
    paths.reserve(candidates.size());
    for (const QString &candidate : std::as_const(candidates)) {
        if (!paths.contains(candidate, Qt::CaseSensitive) && QDir(candidate).exists())
            paths.append(candidate);
    }
    return paths;
}

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configpaths.h"

#include "configlocation.h"

#include <QDir>
#include <QUrl>

namespace ConfigEdit {

QString userConfigPath()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules ignore an empty or relative XDG_CONFIG_HOME.
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return QDir(configHome).filePath(QStringLiteral("lumora/config.json"));
    return QDir::homePath() + QLatin1String("/.config/lumora/config.json");
}

QString editedConfigPath()
{
    const QString found = findConfigFile();
    return found.isEmpty() ? userConfigPath() : found;
}

QString schemaReference()
{
    return QUrl::fromLocalFile(QStringLiteral(LUMORA_SCHEMA_PATH)).toString();
}

} // namespace ConfigEdit

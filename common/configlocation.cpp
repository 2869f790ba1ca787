// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configlocation.h"

#include <QDir>
#include <QFileInfo>

static QString environmentValue(const char *name)
{
    return QString::fromUtf8(qgetenv(name));
}

// A base directory as the XDG rules take it: an empty or relative value
// is ignored, so that no file is taken from the working directory.
static bool usableBaseDirectory(const QString &dir)
{
    return !dir.isEmpty() && QDir::isAbsolutePath(dir);
}

QString findConfigFile()
{
    const QString relativeName = QStringLiteral("lumora/config.json");
    QStringList candidates;
    if (qEnvironmentVariableIsSet("LUMORA_CONFIG"))
        candidates << environmentValue("LUMORA_CONFIG");
    const QString configHome = environmentValue("XDG_CONFIG_HOME");
    if (usableBaseDirectory(configHome))
        candidates << QDir(configHome).filePath(relativeName);
    const QString home = environmentValue("HOME");
    if (usableBaseDirectory(home))
        candidates << QDir(home).filePath(QStringLiteral(".config/lumora/config.json"));

    // An unset or empty XDG_CONFIG_DIRS means /etc/xdg.
    QString systemDirs = environmentValue("XDG_CONFIG_DIRS");
    if (systemDirs.isEmpty())
        systemDirs = QStringLiteral("/etc/xdg");
    for (const QString &dir : systemDirs.split(QLatin1Char(':'))) {
        if (usableBaseDirectory(dir))
            candidates << QDir(dir).filePath(relativeName);
    }

    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

QString expandHomePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString home = environmentValue("HOME");
    if (home.isEmpty())
        return path;
    if (path == QLatin1String("~"))
        return home;
    if (path.startsWith(QLatin1String("~/")))
        return home + path.mid(1);
    return path;
}

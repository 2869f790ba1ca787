// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "colorschemeconfig_p.h"

#include "filelimits.h"
#include "palettebuilder_p.h"
#include "regularfile.h"

#include <QDir>
#include <QStandardPaths>

namespace Lumora {

namespace {

// The user's configuration directory first, then $XDG_CONFIG_DIRS in order.
QStringList configDirectories()
{
    return QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
}

} // namespace

QStringList globalConfigFiles()
{
    QStringList files;
    if (!qEnvironmentVariableIsSet("KDE_SKIP_KDERC"))
        files << QStringLiteral("/etc/kde5rc");

    const QStringList dirs = configDirectories();
    // dirs.first() below needs a non-empty list.
    if (dirs.isEmpty())
        return files;
    // The directories come clean from QStandardPaths: plain joins suffice.
    const QString &userDir = dirs.first();
    // With the directories user, a, b this gives system.kdeglobals of b and a, then kdeglobals of
    // b and a. The inner loop stops before index 0, the user's directory, whose two files are
    // added last so that they override the rest.
    for (const QLatin1String name : { QLatin1String("/system.kdeglobals"), QLatin1String("/kdeglobals") }) {
        for (qsizetype i = dirs.size() - 1; i > 0; --i)
            files << dirs.at(i) + name;
    }
    files << userDir + QLatin1String("/system.kdeglobals");
    files << userDir + QLatin1String("/kdeglobals");
    return files;
}

QStringList colorSchemeFiles(const QString &path)
{
    // An empty path names no scheme; joined to the directories below, it would give the
    // directories themselves.
    if (path.isEmpty())
        return {};
    if (!QDir::isRelativePath(path))
        return { path };
    const QStringList dirs = configDirectories();
    QStringList files;
    // Walked backwards so that the user's copy, first in dirs, comes last in the merge. Whether a
    // copy exists is not checked here; reading skips the absent ones.
    for (auto it = dirs.crbegin(); it != dirs.crend(); ++it)
        files << *it + u'/' + path;
    return files;
}

qsizetype ColorSchemeSources::totalSize() const
{
    // Counts the bytes of the contents held, which loadColorSchemeLook() compares with
    // maxKeptBytes before it keeps the sources.
    qsizetype size = 0;
    for (const QList<QByteArray> *files : { &globalFiles, &schemeFiles }) {
        for (const QByteArray &file : *files)
            size += file.size();
    }
    return size;
}

ColorSchemeSources readColorSchemeSources(const QString &path)
{
    // A file that gives no data leaves no gap, so a position in these lists does not tell which
    // path the bytes came from. The size limit holds for each file, not for their sum.
    ColorSchemeSources sources;
    for (const QString &file : globalConfigFiles()) {
        if (std::optional<QByteArray> data = readRegularFile(file, colorSchemeFileLimit.bytes()))
            sources.globalFiles << std::move(*data);
    }
    for (const QString &file : colorSchemeFiles(path)) {
        if (std::optional<QByteArray> data = readRegularFile(file, colorSchemeFileLimit.bytes()))
            sources.schemeFiles << std::move(*data);
    }
    return sources;
}

IniConfig mergeColorSchemeSources(const ColorSchemeSources &sources)
{
    IniConfig config;
    config.setGroupFilter(paletteGroups());
    for (const QByteArray &data : sources.globalFiles) {
        // A global file that locks itself as a whole ends the global files.
        if (!config.merge(data, IniConfig::FileKind::Global))
            break;
    }
    // Scheme files are merged even when the loop above stopped early, and what merge() returns is
    // not looked at here, so one scheme file cannot end the loop for the next.
    for (const QByteArray &data : sources.schemeFiles)
        config.merge(data, IniConfig::FileKind::Scheme);
    return config;
}

} // namespace Lumora

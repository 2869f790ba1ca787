// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "iniconfig_p.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Lumora {

// The files KDE reads for a color scheme, lowest priority first: the global
// files (/etc/kde5rc unless $KDE_SKIP_KDERC is set, system.kdeglobals and
// kdeglobals of each $XDG_CONFIG_DIRS directory, the last directory first,
// then those of $XDG_CONFIG_HOME), then the scheme itself. A relative scheme
// path names a file in the configuration directories, not in the working
// directory: its copies in $XDG_CONFIG_DIRS come before the user's copy.
QStringList globalConfigFiles();
QStringList colorSchemeFiles(const QString &path);

// The contents of those files, in merge order. Only regular files of at
// most colorSchemeFileLimit (filelimits.h) are read (symbolic links
// followed); a missing, unreadable, special or larger file contributes nothing.
struct ColorSchemeSources {
    QList<QByteArray> globalFiles;
    QList<QByteArray> schemeFiles;

    qsizetype totalSize() const;
    friend bool operator==(const ColorSchemeSources &, const ColorSchemeSources &) = default;
};
ColorSchemeSources readColorSchemeSources(const QString &path);

// The files merged as KDE merges them.
IniConfig mergeColorSchemeSources(const ColorSchemeSources &sources);

} // namespace Lumora

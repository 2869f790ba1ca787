// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What this machine offers for the settings that name installed things.
// The search places are those the plug-ins use.
namespace ConfigEdit::Available {

// Names of the folders in the icon search paths (Lumora::iconThemeFolders()) that hold an index.theme
// Lumora reads (see Lumora::iconThemeIndexLimit).
QStringList iconThemes();

// Names of the folders in the icon search paths that hold a cursors folder,
// as Xcursor themes do.
QStringList cursorThemes();

struct TooLargeFile {
    QString path;
    qint64 size;
};
// The index.theme of the theme name, in the first search path that has
// one, when it is too large for Lumora to read.
std::optional<TooLargeFile> tooLargeIconThemeIndex(const QString &name);

// .colors files in "color-schemes" and "lumora/color-schemes" of the XDG data directories.
QStringList colorSchemeFiles();

enum class ColorSchemeState { Usable, Missing, Unreadable, TooLarge, NoColorGroups };
// A light look at a color scheme file: does it exist, can it be read (and is
// it no larger than Lumora::colorSchemeFileLimit), does it have at least one
// [Colors:...] group. fileSize, when given, receives the size of a regular
// file, -1 for anything else.
ColorSchemeState colorSchemeState(const QString &path, qint64 *fileSize = nullptr);

// Keys of Qt's style factory, without "lumora" itself.
QStringList widgetStyles();

// Keys of the platform theme plug-ins in Qt's library paths, without
// "lumora" itself; read from the plug-ins' metadata, none is loaded.
QStringList dialogThemes();

// Needs a QGuiApplication.
bool fontFamilyKnown(const QString &family);

bool isLumoraKey(const QString &key);

} // namespace ConfigEdit::Available

#pragma once

#include <QString>
#include <QStringList>

// What this machine offers for the settings that name installed things.
// The search places are those the plug-ins use.
namespace Lumoractl::Available {

// ~/.icons, then "icons" in each XDG data directory.
QStringList iconSearchPaths();
// Names of the folders in the icon search paths that hold an index.theme.
QStringList iconThemes();

// .colors files in "color-schemes" and "lumora/color-schemes" of the XDG data directories.
QStringList colorSchemeFiles();

enum class ColorSchemeState { Usable, Missing, Unreadable, NoColorGroups };
// A light look at a color scheme file: does it exist, can it be read, does
// it have at least one [Colors:...] group.
ColorSchemeState colorSchemeState(const QString &path);

// Keys of Qt's style factory, without "lumora" itself.
QStringList widgetStyles();

// Keys of the platform theme plug-ins in Qt's library paths, without
// "lumora" itself; read from the plug-ins' metadata, none is loaded.
QStringList dialogThemes();

// Needs a QGuiApplication.
bool fontFamilyKnown(const QString &family);

bool isLumoraKey(const QString &key);

} // namespace Lumoractl::Available

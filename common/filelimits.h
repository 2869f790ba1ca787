// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QtGlobal>

/*
 * The largest file of each kind that Lumora reads. Every application of the
 * session reads these files at start-up and after each change, so a file
 * larger than its limit is treated as one that cannot be read, and nothing
 * of it is read: its size is checked on the open descriptor first.
 *
 * The limits leave room to spare: real files are a few kilobytes, and the
 * largest icon theme files installed with breeze, Adwaita and Papirus are
 * 54 KiB (hicolor's index.theme) and 244 KiB (an SVG icon of breeze).
 *
 * lumoractl names the limit of a file it finds too large, and lumora-config(5)
 * is written with these numbers: docs/insertkeys.cmake reads the
 * "inline constexpr FileLimit" lines below, so keep each on one line.
 */
namespace Lumora {

struct FileLimit {
    int mebibytes;

    constexpr qint64 bytes() const { return qint64(mebibytes) * 1024 * 1024; }
};

// The configuration file.
inline constexpr FileLimit configFileLimit { 1 };
// A color scheme file, and each kdeglobals file merged under it.
inline constexpr FileLimit colorSchemeFileLimit { 1 };
// The index.theme file of an icon theme.
inline constexpr FileLimit iconThemeIndexLimit { 1 };
// The icon-theme.cache of an icon theme (Papirus has the largest: 2.9 MiB).
inline constexpr FileLimit iconThemeCacheLimit { 16 };
// An SVG icon whose style is rewritten to the palette's colors; for an .svgz
// file, both the file and the document it inflates to.
inline constexpr FileLimit recoloredIconLimit { 4 };
// Any other SVG icon, and what such an .svgz file inflates to: the time Qt Svg
// takes to read and draw one grows with it, seconds for tens of MiB.
inline constexpr FileLimit svgIconLimit { 8 };
// A PNG or XPM icon (breeze's largest is 40 KiB).
inline constexpr FileLimit rasterIconLimit { 8 };

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "lumora_common_export.h"

#include <QColor>
#include <QPalette>
#include <QString>

namespace Style {

// The application palette that KDE builds from the color scheme file at path
// (merged over the kdeglobals files of the XDG configuration directories).
// Reads the file on every call; a missing, unreadable or non-regular file,
// or one larger than Lumora::colorSchemeFileLimit (filelimits.h), gives the
// palette of the built-in defaults. Logs nothing.
// With a valid accent, the scheme's colors are first rewritten for it as
// Plasma's color settings do when they apply a scheme with an accent color.
LUMORA_COMMON_EXPORT QPalette loadColorScheme(const QString &path, const QColor &accent = QColor());

} // namespace Style

namespace Lumora {

// The status colors of the scheme's Window set, active state: what symbolic
// icons use for "positive", "neutral" and "negative" elements.
struct StatusColors {
    QColor positive;
    QColor neutral;
    QColor negative;
    friend bool operator==(const StatusColors &, const StatusColors &) = default;
};

// Everything Lumora takes from one color scheme, read once.
struct ColorSchemeLook {
    // As Style::loadColorScheme() gives it.
    QPalette palette;
    StatusColors statusColors;
    // The color scheme as KDE Frameworks in an application should read it, in
    // the scheme's own format: the bytes of the scheme file (of each of its
    // copies, for a relative path), followed by the groups the accent
    // rewrites when the accent is valid. Empty when no scheme file can be read.
    QByteArray kdeText;
    friend bool operator==(const ColorSchemeLook &, const ColorSchemeLook &) = default;
};

// Reads the scheme at path, as Style::loadColorScheme() does, once for all.
LUMORA_COMMON_EXPORT ColorSchemeLook loadColorSchemeLook(const QString &path, const QColor &accent = QColor());

// The name the color scheme file at path gives itself, as KDE reads it: Name
// in its [General] group, in the default locale's language where the file
// has a translation ("Name[de]=..."). The scheme's files are read as for
// Style::loadColorScheme(), within colorSchemeFileLimit; empty when they
// name nothing or cannot be read.
LUMORA_COMMON_EXPORT QString colorSchemeName(const QString &path);

} // namespace Lumora

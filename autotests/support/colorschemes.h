// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// Color scheme files for the tests.

// A color scheme file that states its main colors, as "r,g,b" triples.
inline QByteArray schemeText(const char *window, const char *windowText, const char *base, const char *highlight)
{
    return QByteArrayLiteral("[General]\nName=Test\n\n[Colors:Window]\nBackgroundNormal=") + window
        + "\nForegroundNormal=" + windowText + "\n\n[Colors:View]\nBackgroundNormal=" + base + "\nForegroundNormal="
        + windowText + "\n\n[Colors:Button]\nBackgroundNormal=" + window + "\nForegroundNormal=" + windowText
        + "\n\n[Colors:Selection]\nBackgroundNormal=" + highlight + "\nForegroundNormal=255,255,255\n";
}

// The dark and the light scheme most tests switch between: Window 35,38,41
// and 239,240,241.
inline QByteArray darkSchemeText()
{
    return schemeText("35,38,41", "252,252,252", "27,30,32", "61,174,233");
}

inline QByteArray lightSchemeText()
{
    return schemeText("239,240,241", "35,38,41", "255,255,255", "61,174,233");
}

// A color as the probe reports it: "#aarrggbb".
inline QString argb(int r, int g, int b)
{
    return QColor(r, g, b).name(QColor::HexArgb);
}

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QColor>

namespace Lumora {

class IniConfig;

// Rewrites a merged color scheme for an accent color as Plasma's color
// settings write a scheme with an accent into kdeglobals: in each color set,
// ForegroundActive, ForegroundLink, DecorationFocus and DecorationHover become
// the accent; the selection backgrounds and the button's alternate
// background become the accent blended over their base, the selection text
// white or black against it; with [General] TintFactor, every other color of
// the sets (and of their [Inactive] sub-groups) is tinted toward the accent
// in OKLab, keeping its lightness.
void bakeAccent(IniConfig &config, const QColor &accent);

// The groups bakeAccent may rewrite, in KDE's INI dialect, with every key they
// hold in config: appended to the scheme's own text, they give a file that
// KDE Frameworks reads as the scheme with the accent baked in.
QByteArray accentGroupsText(const IniConfig &config);

} // namespace Lumora

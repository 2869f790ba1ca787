// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "lumora_common_export.h"

#include <QColor>
#include <QString>

// The accent color: the setting (here), the color that applies
// (resolveAppearance(), appearance.h), the scheme rewritten for it
// (accent_p.h), and QPalette's role for it (QtCompat::accentColor(),
// qtcompat.h). All of it is implemented in accent.cpp.

namespace Lumora {

// The theme.accentColor setting: empty for none, "auto" for the desktop's,
// or a color as Qt reads it ("#rrggbb", "#rgb", an SVG color name).
struct AccentSetting {
    enum class Kind { None, Auto, Color, Invalid };
    Kind kind = Kind::None;
    QColor color;
};
LUMORA_COMMON_EXPORT AccentSetting parseAccentSetting(const QString &text);

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "accent.h"
#include "lumora_common_export.h"

#include <QColor>
#include <QString>

#include <optional>

struct ConfigManager;

namespace Lumora {

// What the desktop says in the settings portal's "org.freedesktop.appearance"
// namespace.
struct DesktopState {
    enum class Scheme { NoPreference, Dark, Light };
    bool portal = false; // a settings portal answered
    Scheme colorScheme = Scheme::NoPreference;
    QColor accent; // invalid: none
    bool highContrast = false;

    friend bool operator==(const DesktopState &, const DesktopState &) = default;
};

enum class Variant { Light, Dark, HighContrast };
LUMORA_COMMON_EXPORT QString variantName(Variant variant);

// The color scheme, icon theme and accent that apply, and why.
struct Appearance {
    Variant variant = Variant::Light;
    QString colorScheme;
    QString iconTheme;
    QColor accent; // invalid: none
    QString reason;

    bool sameLook(const Appearance &other) const
    {
        return variant == other.variant && colorScheme == other.colorScheme && iconTheme == other.iconTheme
            && accent == other.accent;
    }
};

// Light or dark: a high-contrast scheme named in the file when the desktop
// asks for high contrast; else the application's own request (Qt 6.8's
// QStyleHints::setColorScheme); else theme.appearance, where "auto" follows
// the desktop and means light without a portal or a preference. The scheme
// and icon theme of the variant fall back to theme.colorScheme and
// theme.iconTheme, so a file that names only those keeps them whatever the
// desktop says.
LUMORA_COMMON_EXPORT Appearance resolveAppearance(
    const ConfigManager &record, const DesktopState &desktop, std::optional<Variant> requested = std::nullopt);

// The appearance's scheme, icon theme and accent stored in the record's
// active fields.
LUMORA_COMMON_EXPORT void storeAppearance(ConfigManager &record, const Appearance &appearance);
// resolveAppearance() stored in the record's active fields.
LUMORA_COMMON_EXPORT Appearance applyAppearance(
    ConfigManager &record, const DesktopState &desktop, std::optional<Variant> requested = std::nullopt);

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "appearance.h"

#include "accent.h"
#include "configmanager.h"

namespace Lumora {

// Decides which color scheme, icon theme and accent apply, from the file's settings, the desktop's
// state and an optional request by the application. resolveAppearance() settles the variant first,
// because the scheme and icon theme are looked up by it, then the accent, and leaves the record
// unchanged. storeAppearance() copies the outcome into the record's active fields, and
// applyAppearance() runs the two in that order.
QString variantName(Variant variant)
{
    switch (variant) {
    case Variant::Dark:
        return QStringLiteral("dark");
    case Variant::HighContrast:
        return QStringLiteral("high contrast");
    case Variant::Light:
        break;
    }
    return QStringLiteral("light");
}

Appearance resolveAppearance(const ConfigManager &record, const DesktopState &desktop, std::optional<Variant> requested)
{
    Appearance result;
    // High contrast counts only when the file names a scheme for it. Otherwise the chain goes on,
    // so a desktop that asks for high contrast and prefers dark can still end at Dark.
    if (desktop.highContrast && !record.colorSchemeHighContrast.isEmpty()) {
        result.variant = Variant::HighContrast;
        result.reason = QStringLiteral("the desktop asks for high contrast (settings portal)");
    } else if (requested) {
        result.variant = *requested;
        result.reason = QStringLiteral("the application asked for %1").arg(variantName(*requested));
    } else if (record.appearance == QLatin1String("light") || record.appearance == QLatin1String("dark")) {
        // Only the exact lower-case words get here: "auto" and "Dark" alike fall through to the
        // desktop's preference.
        result.variant = record.appearance == QLatin1String("dark") ? Variant::Dark : Variant::Light;
        result.reason = QStringLiteral("theme.appearance is \"%1\" in the file").arg(record.appearance);
    } else if (!desktop.portal) {
        // This branch and the next set only the reason; the variant keeps its initial Light.
        result.reason = QStringLiteral("no settings portal on the session bus");
    } else if (desktop.colorScheme == DesktopState::Scheme::NoPreference) {
        result.reason = QStringLiteral("the desktop has no preference (settings portal)");
    } else {
        const bool dark = desktop.colorScheme == DesktopState::Scheme::Dark;
        result.variant = dark ? Variant::Dark : Variant::Light;
        result.reason = QStringLiteral("the desktop prefers %1 (settings portal)").arg(variantName(result.variant));
    }

    switch (result.variant) {
    case Variant::HighContrast:
        result.colorScheme = record.colorSchemeHighContrast;
        // High contrast takes the general icon theme, even where the file names light or dark
        // ones.
        result.iconTheme = record.iconTheme;
        break;
    case Variant::Dark:
        // Scheme and icon theme fall back separately: with colorSchemeDark empty and iconThemeDark
        // set, Dark pairs the general scheme with the dark icons.
        result.colorScheme = record.colorSchemeDark.isEmpty() ? record.colorScheme : record.colorSchemeDark;
        result.iconTheme = record.iconThemeDark.isEmpty() ? record.iconTheme : record.iconThemeDark;
        break;
    case Variant::Light:
        result.colorScheme = record.colorSchemeLight.isEmpty() ? record.colorScheme : record.colorSchemeLight;
        result.iconTheme = record.iconThemeLight.isEmpty() ? record.iconTheme : record.iconThemeLight;
        break;
    }

    // The kinds None and Invalid leave the accent an invalid color, which means none; so does Auto
    // when the desktop has no accent.
    const AccentSetting accent = parseAccentSetting(record.accentColor);
    if (accent.kind == AccentSetting::Kind::Color)
        result.accent = accent.color;
    else if (accent.kind == AccentSetting::Kind::Auto)
        result.accent = desktop.accent;
    return result;
}

void storeAppearance(ConfigManager &record, const Appearance &appearance)
{
    // The variant and the reason are not stored: a caller that needs them must keep the
    // Appearance.
    record.activeColorScheme = appearance.colorScheme;
    record.activeIconTheme = appearance.iconTheme;
    record.activeAccent = appearance.accent;
}

Appearance applyAppearance(ConfigManager &record, const DesktopState &desktop, std::optional<Variant> requested)
{
    // Resolving reads none of the active fields, so applying again with the same inputs gives the
    // same result.
    Appearance appearance = resolveAppearance(record, desktop, requested);
    storeAppearance(record, appearance);
    return appearance;
}

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// What differs between the Qt versions the platform theme is built against,
// in its QPA and private API. Public API differences shared with the library
// are in common/qtcompat.h. Everything else is written once for every Qt.

#include "qtcompat.h"
#include "qtprivate_p.h"

#include <optional>

namespace Lumora::QtCompat {

// Theme hints that not every Qt has. A hint this Qt lacks gets a value no Qt
// asks for, so that a switch over hints may name it on every Qt.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
inline constexpr int showIconsInMenusHint = QPlatformTheme::ShowIconsInMenus;
#else
// The value Qt 6.8 gives the hint; Qt 6.4 never asks for it.
inline constexpr int showIconsInMenusHint = 49;
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
// Qt's Wayland client loads the cursor theme from these.
inline constexpr int mouseCursorThemeHint = QPlatformTheme::MouseCursorTheme;
inline constexpr int mouseCursorSizeHint = QPlatformTheme::MouseCursorSize;
#else
inline constexpr int mouseCursorThemeHint = -1;
inline constexpr int mouseCursorSizeHint = -2;
#endif

// Tells the application that the theme's answers changed: palette, fonts
// and hints are taken anew. Qt 5 asks for a window (none: the application).
template<typename Delivery = QWindowSystemInterface::DefaultDelivery> void handleThemeChange()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QWindowSystemInterface::handleThemeChange<Delivery>();
#else
    QWindowSystemInterface::handleThemeChange<Delivery>(nullptr);
#endif
}

// A font of a weight on Qt 6's scale, the OpenType one (400 normal, 700
// bold), which the configuration uses for both majors; -1 leaves the weight
// to the family. Qt 5 has a scale of its own (50 normal, 75 bold).
inline QFont font(const QString &family, int pointSize, int weight)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QFont(family, pointSize, weight, false);
#else
    return QFont(family, pointSize, weight < 0 ? -1 : int(QPlatformFontDatabase::weightFromInteger(weight)), false);
#endif
}

/*
 * Qt's generic Unix theme with the questions about light, dark and contrast
 * that each Qt asks in its own way turned into one set of questions:
 *   schemeIsDark()           Qt 6.4 appearance(), 6.5 and later colorScheme();
 *                            Qt 5 has no such question: its applications
 *                            see light or dark only in the palette
 *   onColorSchemeRequested() Qt 6.8 and later requestColorScheme()
 *   highContrast()           Qt 6.10 and later contrastPreference()
 * A theme derived from it answers these for every Qt.
 */
class CompatTheme : public QGenericUnixTheme {
public:
    // Dark, light, or nullopt when the theme has no opinion.
    virtual std::optional<bool> schemeIsDark() const = 0;
    // The application asked for dark (true), light (false), or for the
    // desktop's choice again (nullopt). Never called before Qt 6.8.
    virtual void onColorSchemeRequested(std::optional<bool> dark) = 0;
    virtual bool highContrast() const = 0;

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    Qt::ColorScheme colorScheme() const override
    {
        const std::optional<bool> dark = schemeIsDark();
        return !dark ? Qt::ColorScheme::Unknown : *dark ? Qt::ColorScheme::Dark : Qt::ColorScheme::Light;
    }
#elif QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    Appearance appearance() const override
    {
        const std::optional<bool> dark = schemeIsDark();
        return !dark ? Appearance::Unknown : *dark ? Appearance::Dark : Appearance::Light;
    }
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void requestColorScheme(Qt::ColorScheme scheme) override
    {
        onColorSchemeRequested(scheme == Qt::ColorScheme::Unknown ? std::nullopt
                                                                  : std::optional(scheme == Qt::ColorScheme::Dark));
    }
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    Qt::ContrastPreference contrastPreference() const override
    {
        return highContrast() ? Qt::ContrastPreference::HighContrast : Qt::ContrastPreference::NoPreference;
    }
#endif
};

} // namespace Lumora::QtCompat

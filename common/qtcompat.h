// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// What differs between the Qt versions Lumora is built against, for the
// shared library and the code linked with it (icons, settings window). Public
// API only; the platform theme's private and QPA differences are in
// platformtheme/qtcompat_p.h. Everything else is written once for every Qt.

#include <QColor>
#include <QLoggingCategory>
#include <QPalette>
#include <QSize>
#include <QtGlobal>

#include <cstring>
#include <optional>

namespace Lumora::QtCompat {

// QPalette::Accent exists from Qt 6.6 on; before it, the selection color is
// what Qt's styles use for accents.
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
inline constexpr std::optional<QPalette::ColorRole> accentRole = QPalette::Accent;
#else
inline constexpr std::optional<QPalette::ColorRole> accentRole;
#endif

inline QColor accentColor(const QPalette &palette, QPalette::ColorGroup group = QPalette::Active)
{
    return palette.color(group, accentRole.value_or(QPalette::Highlight));
}

// The size an icon engine's scaledPixmap() is asked for, in device pixels:
// from Qt 6.8 on the size is logical, up to 6.7 it is in device pixels already.
inline QSize iconDeviceSize(const QSize &requested, qreal scale)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    return requested * scale;
#else
    Q_UNUSED(scale)
    return requested;
#endif
}

// Plug-ins built on Qt's private classes, which keep no binary compatibility
// between any two Qt releases (patch releases included), work only with the
// Qt they were built against. With another Qt, warns in category that Qt's
// own (what Qt uses instead: "theme", "style") is used. Inline, so that it
// names the Qt of the plug-in that calls it.
inline bool runsWithBuildQt(const QLoggingCategory &category, const char *qtsOwn)
{
    if (std::strcmp(qVersion(), QT_VERSION_STR) == 0)
        return true;
    qCWarning(category,
        "Lumora was built for Qt %s, but this application runs with Qt %s: rebuild or reinstall "
        "Lumora for Qt %s. Using Qt's own %s instead.",
        QT_VERSION_STR, qVersion(), qVersion(), qtsOwn);
    return false;
}

// Shared libraries of the running Qt's major version, by file name, for
// finding out what an application has loaded without loading it.
inline constexpr const char *qmlLibrary = "libQt6Qml.so.6";
inline constexpr const char *quickLibrary = "libQt6Quick.so.6";
inline constexpr const char *quickControlsLibrary = "libQt6QuickControls2.so.6";
// KDE Frameworks built for this Qt: its presence says the application uses them.
inline constexpr const char *kdeConfigLibrary = "libKF6ConfigCore.so.6";

} // namespace Lumora::QtCompat

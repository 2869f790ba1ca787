// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

// The desktop portal's names on the session bus (xdg-desktop-portal), for
// every part of Lumora that talks to it.
namespace DesktopPortal {

inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
inline const QString fileChooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
// The settings namespace of the desktop's light or dark, accent and contrast.
inline const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");

} // namespace DesktopPortal

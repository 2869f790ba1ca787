// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "lumora_common_export.h"

#include <QLoggingCategory>

// Lumora's logging categories, all of them. Warnings are shown; debug and
// info lines only where logging rules enable them, for instance
// QT_LOGGING_RULES="lumora.*.debug=true" for everything below.

// "lumora.configmanager": finding and loading the file, each value the file
// gives that is not taken, and why.
LUMORA_COMMON_EXPORT const QLoggingCategory &logConfigManager();
// "lumora.configwatcher": the bus name changing hands, the files watched,
// each change announced.
LUMORA_COMMON_EXPORT const QLoggingCategory &logConfigWatcher();
// "lumora.portal": what the desktop's settings portal says of light, dark,
// accent and contrast, and values it gives that are of no use.
LUMORA_COMMON_EXPORT const QLoggingCategory &logPortal();
// "lumora.platformtheme": the platform theme plug-in: loading, the light or
// dark in force, dialogs, Qt Quick Controls, KDE Frameworks.
LUMORA_COMMON_EXPORT const QLoggingCategory &logPlatformTheme();
// "lumora.style": the style plug-in and the style it wraps.
LUMORA_COMMON_EXPORT const QLoggingCategory &logStyle();

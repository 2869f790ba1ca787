// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "logging.h"

// Each macro defines the function that returns its category; the QtWarningMsg argument is what
// keeps debug and info messages off until a rule enables them.
Q_LOGGING_CATEGORY(logConfigManager, "lumora.configmanager", QtWarningMsg)
Q_LOGGING_CATEGORY(logConfigWatcher, "lumora.configwatcher", QtWarningMsg)
Q_LOGGING_CATEGORY(logPortal, "lumora.portal", QtWarningMsg)
Q_LOGGING_CATEGORY(logPlatformTheme, "lumora.platformtheme", QtWarningMsg)
Q_LOGGING_CATEGORY(logStyle, "lumora.style", QtWarningMsg)

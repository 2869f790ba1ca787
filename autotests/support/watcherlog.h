// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

// What ConfigWatcher writes, as a user sees it on standard error with Qt's
// default message pattern (its info lines need lumora.configwatcher.info=true).
namespace WatcherLog {

inline const QString registered = QStringLiteral("lumora.configwatcher: Registered config watcher on D-Bus");
inline const QString connected = QStringLiteral("lumora.configwatcher: Connected to existing config watcher instance");
inline const QString takeOver
    = QStringLiteral("lumora.configwatcher: Config watcher instance unregistered, attempting to take over");
inline const QString changed = QStringLiteral("lumora.configwatcher: Config file changed, notifying listeners");
inline const QString noBus
    = QStringLiteral("lumora.configwatcher: D-Bus session bus not connected, skipping file watching");
// A warning: written whatever the logging rules say.
inline const QString noPath
    = QStringLiteral("lumora.configwatcher: No config file path available, config watching disabled");
inline const QString noPathToWatch
    = QStringLiteral("lumora.configwatcher: No config file path available, skipping file watch setup");

inline QString watchingFile(const QString &path, bool inotify = true)
{
    return QStringLiteral("lumora.configwatcher: Watching config file: \"%1\" (inotify: %2 )")
        .arg(path, inotify ? QStringLiteral("true") : QStringLiteral("false"));
}

inline QString watchingScheme(const QString &path)
{
    return QStringLiteral("lumora.configwatcher: Watching color scheme file: \"%1\"").arg(path);
}

} // namespace WatcherLog

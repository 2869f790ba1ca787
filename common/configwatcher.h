// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "logging.h"
#include "lumora_common_export.h"

#include <QObject>
#include <QString>

class QDBusServiceWatcher;
class QFileSystemWatcher;
class QTimer;

/*
 * Tells every listener in the process that the configuration file, or the
 * color scheme file it names, has changed.
 *
 * Of all processes on one session bus, the one that holds the bus name
 * "org.lumora.ConfigWatcher" (the owner) watches the files and announces each
 * burst of edits, 250 ms after its last event, as the D-Bus signal
 * "configChanged"; the others relay that signal. When the owner goes away a
 * follower takes over.
 *
 * configChanged() is emitted in the thread that first called instance(). The
 * watcher never reloads the settings: listeners call ConfigManager::reload().
 */
class LUMORA_COMMON_EXPORT ConfigWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.lumora.ConfigWatcher")

public:
    static ConfigWatcher *instance();

    explicit ConfigWatcher(QObject *parent = nullptr);
    ~ConfigWatcher() override;

    // Rebuilds the watch set: the configuration file, its directory and the
    // color scheme file if it exists. Does nothing in a follower, which hears
    // of changes from the owner. Call from the watcher's thread.
    void setupFileWatching();

Q_SIGNALS:
    Q_SCRIPTABLE void configChanged();

private Q_SLOTS:
    void onFileChanged(const QString &path);
    void onRemoteConfigChanged();
    void onServiceUnregistered(const QString &service);

private:
    void tryRegister();
    void connectToRemote();

    bool isOwner = false;
    QFileSystemWatcher *fileWatcher = nullptr;
    QDBusServiceWatcher *serviceWatcher = nullptr;
    QTimer *debounceTimer = nullptr;
    QString configFilePath;
};

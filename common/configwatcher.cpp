// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configwatcher.h"

#include "configmanager.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

// Splits the work between processes: one watches the files, the others listen to it over D-Bus.
// The constructor prepares the timer and the service watcher, then tryRegister() picks the role:
// with the bus name won, setupFileWatching() runs, otherwise connectToRemote(). In the owner, file
// events restart debounceTimer, and its timeout emits configChanged(), which also goes out on the
// bus; in a follower onRemoteConfigChanged() emits it. When the name is released,
// onServiceUnregistered() goes through tryRegister() again. isOwner records the role and has to be
// set before setupFileWatching() is called.
static const QString serviceName = QStringLiteral("org.lumora.ConfigWatcher");
static const QString objectPath = QStringLiteral("/org/lumora/ConfigWatcher");
static const QString interfaceName = QStringLiteral("org.lumora.ConfigWatcher");

ConfigWatcher *ConfigWatcher::instance()
{
    static ConfigWatcher watcher;
    return &watcher;
}

ConfigWatcher::ConfigWatcher(QObject *parent)
    : QObject(parent)
    , configFilePath(configManager()->configPath)
{
    if (configFilePath.isEmpty()) {
        qCWarning(logConfigWatcher) << "No config file path available, config watching disabled";
        // The timer and both watchers stay null, and setupFileWatching() stops at the same empty
        // path before it would use them.
        return;
    }

    debounceTimer = new QTimer(this);
    // Each start() of a running timer begins the 250 ms anew, so events at 0, 100 and 200 ms give
    // one signal, at about 450 ms.
    debounceTimer->setSingleShot(true);
    debounceTimer->setInterval(250);
    connect(debounceTimer, &QTimer::timeout, this, [this] {
        qCInfo(logConfigWatcher) << "Config file changed, notifying listeners";
        Q_EMIT configChanged();
    });

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(logConfigWatcher) << "D-Bus session bus not connected, skipping file watching";
        // serviceWatcher stays null here, so a later call of setupFileWatching() is not taken for
        // a follower's and watches the files in this process.
        return;
    }

    // Created before tryRegister(), so that an owner leaving just after the name was refused is
    // still noticed.
    serviceWatcher = new QDBusServiceWatcher(serviceName, bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &ConfigWatcher::onServiceUnregistered);

    tryRegister();
}

ConfigWatcher::~ConfigWatcher()
{
    if (!isOwner)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.unregisterObject(objectPath, QDBusConnection::UnregisterNode);
        bus.unregisterService(serviceName);
    }
}

void ConfigWatcher::tryRegister()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.registerService(serviceName)) {
        isOwner = true;
        bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSignals);
        setupFileWatching();
        qCInfo(logConfigWatcher) << "Registered config watcher on D-Bus";
    } else {
        connectToRemote();
    }
}

void ConfigWatcher::connectToRemote()
{
    QDBusConnection::sessionBus().connect(
        serviceName, objectPath, interfaceName, QStringLiteral("configChanged"), this, SLOT(onRemoteConfigChanged()));
    qCInfo(logConfigWatcher) << "Connected to existing config watcher instance";
}

// A follower has not exported this object, so the emission stays within the process and does not
// go back to the bus.
void ConfigWatcher::onRemoteConfigChanged()
{
    Q_EMIT configChanged();
}

void ConfigWatcher::onServiceUnregistered(const QString &)
{
    if (isOwner)
        return;
    qCInfo(logConfigWatcher) << "Config watcher instance unregistered, attempting to take over";
    // Without this, a process that wins the name would stay subscribed to a signal that it now
    // sends itself.
    QDBusConnection::sessionBus().disconnect(
        serviceName, objectPath, interfaceName, QStringLiteral("configChanged"), this, SLOT(onRemoteConfigChanged()));
    tryRegister();
}

void ConfigWatcher::setupFileWatching()
{
    if (configFilePath.isEmpty()) {
        qCWarning(logConfigWatcher) << "No config file path available, skipping file watch setup";
        return;
    }
    // A follower hears of every edit through the owner's signal. Watching the
    // file as well would deliver each edit twice, and every application would
    // reload twice; it starts watching when it takes over.
    if (serviceWatcher && !isOwner)
        return;

    // The watch set is rebuilt in the same file system watcher: a new one
    // would close the old inotify instance, and closing one waits for the
    // kernel (milliseconds on a busy machine, at every change in the owner).
    if (fileWatcher) {
        const QStringList watched = fileWatcher->files() + fileWatcher->directories();
        if (!watched.isEmpty())
            fileWatcher->removePaths(watched);
    } else {
        fileWatcher = new QFileSystemWatcher(this);
        connect(fileWatcher, &QFileSystemWatcher::fileChanged, this, &ConfigWatcher::onFileChanged);
        // The directory is watched because a watch on the file ends when the file is removed or
        // replaced: a file that appears at the path later is put back in the watch set here.
        connect(fileWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
            if (!QFileInfo::exists(configFilePath))
                return;
            if (!fileWatcher->files().contains(configFilePath))
                fileWatcher->addPath(configFilePath);
            debounceTimer->start();
        });
    }
    const bool watching = fileWatcher->addPath(configFilePath);
    qCInfo(logConfigWatcher) << "Watching config file:" << configFilePath << "(inotify:" << watching << ")";

    const QString directory = QFileInfo(configFilePath).absolutePath();
    if (directory != configFilePath)
        fileWatcher->addPath(directory);

    // Every scheme the file names: a change of the desktop's light or dark
    // may bring any of them into use.
    const ConfigManager *record = configManager();
    QStringList schemes;
    for (const QString &scheme : { record->colorScheme, record->colorSchemeLight, record->colorSchemeDark,
             record->colorSchemeHighContrast }) {
        if (!scheme.isEmpty() && !schemes.contains(scheme) && QFileInfo::exists(scheme))
            schemes << scheme;
    }
    for (const QString &scheme : std::as_const(schemes)) {
        fileWatcher->addPath(scheme);
        qCInfo(logConfigWatcher) << "Watching color scheme file:" << scheme;
    }
}

void ConfigWatcher::onFileChanged(const QString &path)
{
    // An editor that saves by renaming a new file over the old one makes the watcher drop the
    // path. It is added again after 100 ms, before the 250 ms of the debounce are over.
    QTimer::singleShot(100, Qt::PreciseTimer, this, [this, path] {
        if (QFileInfo::exists(path) && !fileWatcher->files().contains(path))
            fileWatcher->addPath(path);
    });
    debounceTimer->start();
}

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "editedfilewatcher.h"

#include "atomicwrite.h"

#include <QFileInfo>

EditedFileWatcher::EditedFileWatcher(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
{
    // ConfigWatcher's quiet period: one signal for the events of one save.
    m_quietPeriod.setSingleShot(true);
    m_quietPeriod.setInterval(250);
    connect(&m_quietPeriod, &QTimer::timeout, this, &EditedFileWatcher::settle);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_quietPeriod, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_quietPeriod, qOverload<>(&QTimer::start));
    watch();
    m_stamp = Lumora::fileStamp(m_path);
}

void EditedFileWatcher::watch()
{
    // The file for writes in place; its folder, and that of the file a
    // symbolic link names, for a file created or renamed over it. Such a file
    // is a new one: the watch set is made again after every burst.
    QStringList paths;
    const QString target = ConfigEdit::resolveLinks(m_path);
    for (const QString &file : { m_path, target }) {
        if (file.isEmpty())
            continue;
        const QString folder = QFileInfo(file).absolutePath();
        if (!paths.contains(folder) && QFileInfo(folder).isDir())
            paths << folder;
    }
    if (QFileInfo::exists(m_path))
        paths << m_path;
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}

void EditedFileWatcher::settle()
{
    watch();
    const std::optional<Lumora::FileStamp> now = Lumora::fileStamp(m_path);
    if (now == m_stamp)
        return;
    m_stamp = now;
    Q_EMIT changed();
}

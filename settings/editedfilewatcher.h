// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "filestamp.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

/*
 * Tells when the file at a path changes: written in place, replaced by a
 * file renamed over it (as editors and Apply save), created or removed, also
 * behind a symbolic link. changed() is emitted once for a burst of events, a
 * quarter of a second after the last, and only when the file is not what it
 * was at the last signal: a change of another file in its folder does not
 * count.
 *
 * The settings window follows a file of its own (lumora-settings --file)
 * with it; the file applications read, ConfigWatcher watches for the session.
 */
class EditedFileWatcher : public QObject {
    Q_OBJECT

public:
    explicit EditedFileWatcher(const QString &path, QObject *parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    void watch();
    void settle();

    QString m_path;
    QFileSystemWatcher m_watcher;
    QTimer m_quietPeriod;
    std::optional<Lumora::FileStamp> m_stamp; // nothing while there is no file
};

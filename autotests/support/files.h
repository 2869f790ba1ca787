// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Writes content to path, creating its folder; true when every byte is
// written and flushed. The mode says how the file is opened: by default it
// is replaced; QIODevice::ReadWrite writes over its first bytes,
// QIODevice::Append adds to its end.
inline bool writeFile(const QString &path, const QByteArray &content,
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(mode) && file.write(content) == content.size() && file.flush();
}

// The whole file; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

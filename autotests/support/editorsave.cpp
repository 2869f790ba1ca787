// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "editorsave.h"

#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

// The first "<base>-<n>.<suffix>" in folder that does not exist yet.
QString freshName(const QString &folder, const QFileInfo &original)
{
    // For "config.json" this tries "config-1.json", then "config-2.json". Nothing reserves the
    // name, so it is free only at the moment of the check.
    for (int number = 1;; ++number) {
        const QString candidate = QDir(folder).filePath(
            QStringLiteral("%1-%2.%3").arg(original.completeBaseName()).arg(number).arg(original.suffix()));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// The new content is complete before the path changes: the target is written, linked under a
// temporary name, and that link renamed over the path. A failed step stops the rest and leaves
// what was already made.
bool swapSymlink(const QString &path, const QByteArray &content)
{
    const QFileInfo info(path);
    const QString folder = info.isSymLink() ? QFileInfo(info.symLinkTarget()).absolutePath()
                                            : info.absoluteDir().filePath(QStringLiteral("dotfiles"));
    const QString target = freshName(folder, info);
    // Kept in the path's own folder, so that the rename stays within one file system.
    // QFile::link() fails if this name is already taken.
    const QString link = info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".new"));
    // std::rename() replaces an existing path in one step, where QFile::rename() refuses to
    // overwrite.
    return writeFile(target, content) && QFile::link(target, link)
        && std::rename(QFile::encodeName(link).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace

bool saveLikeAnEditor(EditorSave how, const QString &path, const QByteArray &content)
{
    switch (how) {
    case EditorSave::Truncate:
        return writeFile(path, content);
    case EditorSave::Overwrite:
        // Content shorter than the old file leaves the old tail in place: "ab" over "wxyz" gives
        // "abyz".
        return writeFile(path, content, QIODevice::ReadWrite);
    case EditorSave::TruncateThenWrite: {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.resize(0) && file.flush()
            && file.write(content) == content.size() && file.flush();
    }
    case EditorSave::RenameOver: {
        QSaveFile file(path);
        // Until commit() the old file is untouched; a QSaveFile destroyed without it discards the
        // new content.
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
    }
    case EditorSave::BackupThenWrite: {
        const QString backup = path + QLatin1Char('~');
        // Fails if the path does not exist or a backup of that name is already there.
        return QFile::rename(path, backup) && writeFile(path, content) && QFile::remove(backup);
    }
    case EditorSave::DeleteAndRecreate:
        return QFile::remove(path) && writeFile(path, content);
    case EditorSave::SymlinkSwap:
        return swapSymlink(path, content);
    }
    return false;
}

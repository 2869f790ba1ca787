// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The ways editors and other programs save a file, each a different series
// of events for a file watcher.
enum class EditorSave {
    // Opened with truncation and written.
    Truncate,
    // Written over the old bytes, without truncating.
    Overwrite,
    // Emptied and flushed first, then written: two changes of the file.
    TruncateThenWrite,
    // A new file renamed over the old one (QSaveFile, Kate, gedit).
    RenameOver,
    // The old file renamed to a backup, a new one written, the backup removed (Vim).
    BackupThenWrite,
    // Deleted, then written anew.
    DeleteAndRecreate,
    // The path becomes a link to a new file, as a dotfile manager installs
    // it: a link made beside the path is renamed over it. The new file goes
    // beside the file the old link points to, or into a folder "dotfiles"
    // beside the path; it is named after the path with the first free
    // number ("config-2.json").
    SymlinkSwap,
};

// Saves content to path as the editor does; true when every step succeeded.
bool saveLikeAnEditor(EditorSave how, const QString &path, const QByteArray &content);

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace ConfigEdit {

// The file a path finally names: symbolic links followed, also to a target
// that does not exist yet. Relative link targets are taken from the link's
// directory. Returns an empty string for a loop of links.
QString resolveLinks(const QString &path);

// Replaces the file at path with content in one step: a temporary file in
// the same directory is written, flushed to disk and renamed over path, so
// a reader sees either the old or the new content and a watcher sees one
// change. An existing file keeps its permission bits (and owner, where
// possible); a new one gets 0666 less the umask. Writes through symbolic
// links to their target and keeps the links.
// Returns an empty string on success, else what went wrong.
QString writeFileAtomically(const QString &path, const QByteArray &content);

// Writes a new file at path; fails, leaving everything as it was, if
// anything exists there (also a dangling symbolic link).
QString createFileExclusively(const QString &path, const QByteArray &content);

} // namespace ConfigEdit

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "configkeys.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What `lumoractl set` and `unset` do to a configuration file, as functions
// that lumora-settings calls too: one source for what a value may be, when a
// file may be edited, and how it is written.
namespace ConfigEdit {

// value as JSON text, if the key table accepts it for key; otherwise
// nothing, and why in problem. A relative path is made absolute against the
// current directory.
std::optional<QByteArray> literalFor(const Lumora::ConfigKey &key, const QString &value, QString *problem);
// "true" or "false" for true/yes/on/1 or false/no/off/0 in any case; for
// anything else nothing, and why in problem, naming the key name.
std::optional<QByteArray> boolLiteral(const QString &name, const QString &value, QString *problem);

struct EditableFile {
    // The bytes to edit: empty for a file that is not there yet (or holds
    // only white space); nothing when the file cannot be edited.
    std::optional<QByteArray> content;
    QString problem; // "path: why", when content is empty
    int status = 0; // lumoractl's exit status for that problem
};
// Reads the file at path (through symbolic links) for an edit: a file that
// does not parse as JSON, or whose top level is no object, is refused.
EditableFile readEditable(const QString &path);

// One member to set (literal: its JSON text) or to remove (no literal).
struct KeyEdit {
    // The member names from the top: {"theme", "font", "size"}. A list, not
    // a dotted key, since the names of "applications" members hold dots.
    QStringList path;
    std::optional<QByteArray> literal;
};
// before with the edits made in order, as the same `lumoractl set` and
// `unset` commands one after another would leave it; a first value set in
// an empty file gets the schema reference first. Nothing, and why in
// problem, if a value did not come out as set.
std::optional<QByteArray> editedText(const QByteArray &before, const QList<KeyEdit> &edits, QString *problem);

// Replaces the file at path with after unless it holds before already the
// same bytes (nothing is written then). Returns an empty string on success.
QString writeEdited(const QString &path, const QByteArray &before, const QByteArray &after);

} // namespace ConfigEdit

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace ConfigEdit {

struct JsonMember;

// Where each value of a JSON text lies, as byte offsets into the text.
// QJsonDocument keeps no positions; the checker needs them for its
// messages and the editor to change one value without touching the rest.
struct JsonNode {
    enum class Kind { Object, Array, String, Number, Bool, Null };
    Kind kind = Kind::Null;
    qsizetype begin = 0; // first byte of the value ('{' of an object)
    qsizetype end = 0; // one past its last byte ('}' + 1)
    std::vector<JsonMember> members; // objects: in the order written, duplicates included
    QHash<QString, qsizetype> lastOfName; // objects: the index in members of each name's last member

    // The member that QJsonDocument keeps for name: the last one written.
    const JsonMember *member(const QString &name) const;
};

struct JsonMember {
    QString name;
    qsizetype nameBegin = 0; // the opening quote of the name
    qsizetype nameEnd = 0; // one past the closing quote
    JsonNode value;
};

struct JsonSyntaxError {
    qsizetype offset = 0;
    QString message;
};

// Scans text with the grammar of QJsonDocument::fromJson, including what it
// tolerates (unknown escapes, raw control characters in strings, numbers
// such as "1." or ".5"), so that both agree on where a text goes wrong.
// Returns false and fills error on the first syntax error.
bool scanJson(const QByteArray &text, JsonNode *root, JsonSyntaxError *error);

} // namespace ConfigEdit

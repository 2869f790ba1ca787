// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace ConfigEdit {

// The bytes of a UTF-8 text file and the line/column view of them that
// editors use: lines and columns count from 1, columns in characters.
class SourceText {
public:
    explicit SourceText(const QByteArray &bytes);

    struct Position {
        int line;
        int column;
    };
    Position position(qsizetype offset) const;

    // The line holding offset, without its line break, as text.
    QString lineAt(qsizetype offset) const;
    // A line of blanks (tabs kept, so it lines up) with a caret under offset.
    QString caretLine(qsizetype offset) const;

    const QByteArray &bytes() const { return text; }

private:
    // The line holding offset, counted from 0.
    qsizetype lineIndex(qsizetype offset) const;
    qsizetype lineStart(qsizetype offset) const;

    QByteArray text;
    std::vector<qsizetype> lineStarts; // the offset of each line's first byte
};

} // namespace ConfigEdit

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "sourcetext.h"

#include <algorithm>

namespace ConfigEdit {

// Turns byte offsets in a UTF-8 text into the line, column and caret display of an editor. The
// constructor records where lines start; lineIndex searches that table, lineStart builds on it,
// and the public methods start from lineStart. Offsets outside the text are clamped, so a position
// at the very end is valid.
static bool isContinuationByte(char byte)
{
    return (uchar(byte) & 0xc0) == 0x80;
}

SourceText::SourceText(const QByteArray &bytes)
    : text(bytes)
{
    // Found once: a file can have as many messages as lines.
    lineStarts.push_back(0);
    // "a\nb" gives the starts 0 and 2. A final newline adds an empty last line that starts at the
    // text's size.
    for (qsizetype newline = text.indexOf('\n'); newline >= 0; newline = text.indexOf('\n', newline + 1))
        lineStarts.push_back(newline + 1);
}

qsizetype SourceText::lineIndex(qsizetype offset) const
{
    offset = qBound(qsizetype(0), offset, text.size());
    return std::upper_bound(lineStarts.cbegin(), lineStarts.cend(), offset) - lineStarts.cbegin() - 1;
}

qsizetype SourceText::lineStart(qsizetype offset) const
{
    offset = qBound(qsizetype(0), offset, text.size());
    qsizetype start = lineStarts.at(size_t(lineIndex(offset)));
    // A byte order mark is no character an editor shows.
    if (start == 0 && text.startsWith("\xef\xbb\xbf"))
        start = qMin(qsizetype(3), offset);
    return start;
}

SourceText::Position SourceText::position(qsizetype offset) const
{
    offset = qBound(qsizetype(0), offset, text.size());
    const int line = int(lineIndex(offset)) + 1;
    int column = 1;
    for (qsizetype i = lineStart(offset); i < offset; ++i) {
        // Counting lead bytes alone makes a two-byte "é" one column.
        if (!isContinuationByte(text.at(i)))
            ++column;
    }
    return { line, column };
}

QString SourceText::lineAt(qsizetype offset) const
{
    const qsizetype start = lineStart(offset);
    qsizetype end = text.indexOf('\n', start);
    if (end < 0)
        end = text.size();
    // Drops the carriage return of a CRLF line break.
    if (end > start && text.at(end - 1) == '\r')
        --end;
    return QString::fromUtf8(text.mid(start, end - start));
}

QString SourceText::caretLine(qsizetype offset) const
{
    offset = qBound(qsizetype(0), offset, text.size());
    QString caret;
    for (qsizetype i = lineStart(offset); i < offset; ++i) {
        const char byte = text.at(i);
        if (byte == '\t')
            caret += QLatin1Char('\t');
        else if (!isContinuationByte(byte))
            caret += QLatin1Char(' ');
    }
    return caret + QLatin1Char('^');
}

} // namespace ConfigEdit

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "jsonoutline.h"

#include "hexdigit.h"

#include <cmath>
#include <cstring>

namespace ConfigEdit {

// Reads JSON text in one forward pass by recursive descent and records where each object member
// and its value lie. scanJson clears the root node and runs a Scanner, whose functions share one
// cursor, pos: each scan function starts on the first byte of its construct and on success leaves
// pos just past the last. The first failure stores offset and message through fail, and false then
// travels up through the callers, so the tree may be left half filled. Array elements are checked
// but not kept, so JsonNode::member can only lead through objects.
const JsonMember *JsonNode::member(const QString &name) const
{
    // The returned pointer points into members, so it holds only while this node lives and its
    // members stay unchanged.
    const auto last = lastOfName.constFind(name);
    return last == lastOfName.constEnd() ? nullptr : &members.at(size_t(*last));
}

namespace {

// QJsonDocument refuses deeper documents.
constexpr int nestingLimit = 1024;

// Serves for one document: pos is not reset between calls, and text is held by reference, so the
// bytes must outlive the scanner.
class Scanner {
public:
    explicit Scanner(const QByteArray &bytes)
        : text(bytes)
    {
    }

    bool scanDocument(JsonNode *root)
    {
        // The byte order mark is stepped over, not removed, so offsets still count from the first
        // byte of the text.
        if (text.startsWith("\xef\xbb\xbf"))
            pos = 3;
        skipWhitespace();
        // pos is 0 here only when there are no bytes at all; after a byte order mark or white
        // space the file is not empty, it just lacks a value.
        if (pos >= text.size())
            return fail(
                pos, pos == 0 ? QStringLiteral("the file is empty") : QStringLiteral("the file holds no JSON value"));
        // scanValue would also accept a bare number or string, so the limit to objects and arrays
        // at the top has to be set here.
        if (peek() != '{' && peek() != '[')
            return fail(pos, QStringLiteral("expected '{' at the start of the document, found %1").arg(found()));
        if (!scanValue(root, 0))
            return false;
        skipWhitespace();
        if (pos < text.size())
            return fail(pos, QStringLiteral("unexpected %1 after the end of the document").arg(found()));
        return true;
    }

    JsonSyntaxError error;

private:
    // Returning '\0' at the end lets callers compare without a bounds check. A real zero byte
    // looks the same, so code that must tell them apart compares pos with text.size().
    char peek() const { return pos < text.size() ? text.at(pos) : '\0'; }

    // The result is always false, so a caller can record the error and give up in one return
    // statement.
    bool fail(qsizetype offset, const QString &message)
    {
        error = { offset, message };
        return false;
    }

    void skipWhitespace()
    {
        while (pos < text.size()) {
            const char c = text.at(pos);
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++pos;
        }
    }

    // Bytes from 0x80 up count as word bytes; otherwise found() would quote just the first byte of
    // a non-ASCII character.
    static bool isWordByte(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
            || c == '+' || c == '-' || uchar(c) >= 0x80;
    }

    // What stands at pos, for messages: a word, one character, or the end.
    QString found() const
    {
        if (pos >= text.size())
            return QStringLiteral("the end of the file");
        qsizetype end = pos;
        // At most 20 bytes are quoted, which keeps messages short when a long run of text stands
        // here.
        while (end < text.size() && isWordByte(text.at(end)) && end - pos < 20)
            ++end;
        // Punctuation is no word byte, so a stray '}' is quoted alone rather than as an empty
        // word.
        if (end == pos)
            ++end;
        const QString word = QString::fromUtf8(text.mid(pos, end - pos));
        return QLatin1Char('\'') + word + QLatin1Char('\'');
    }

    // depth counts the containers around the value. The root gets 0 and passes 1 to its own
    // container, so 1024 nested containers are accepted and the next one is refused. node->end is
    // set only on success.
    bool scanValue(JsonNode *node, int depth)
    {
        node->begin = pos;
        switch (peek()) {
        case '{':
            node->kind = JsonNode::Kind::Object;
            if (!scanObject(node, depth + 1))
                return false;
            break;
        case '[':
            node->kind = JsonNode::Kind::Array;
            if (!scanArray(depth + 1))
                return false;
            break;
        case '"': {
            node->kind = JsonNode::Kind::String;
            QString ignored;
            if (!scanString(&ignored))
                return false;
            break;
        }
        case 't':
        case 'f':
        case 'n':
            if (!scanLiteral(node))
                return false;
            break;
        default:
            node->kind = JsonNode::Kind::Number;
            if (!scanNumber())
                return false;
            break;
        }
        node->end = pos;
        return true;
    }

    bool scanLiteral(JsonNode *node)
    {
        static const struct {
            const char *word;
            JsonNode::Kind kind;
        } literals[]
            = { { "true", JsonNode::Kind::Bool }, { "false", JsonNode::Kind::Bool }, { "null", JsonNode::Kind::Null } };
        for (const auto &literal : literals) {
            // Only the beginning is compared: in "truex" the word true is accepted here, and the
            // caller then fails on the x, where it expects a comma or a closing bracket.
            if (QByteArrayView(text).sliced(pos).startsWith(literal.word)) {
                node->kind = literal.kind;
                pos += qstrlen(literal.word);
                return true;
            }
        }
        return fail(pos, QStringLiteral("expected a value, found %1").arg(found()));
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Finds the extent of the number by its form first, then converts it to learn whether a double
    // can hold it.
    bool scanNumber()
    {
        const qsizetype start = pos;
        const char first = peek();
        // Whatever starts no other kind of value ends up here too, such as the ']' in [1,], hence
        // the general message.
        if (!isDigit(first) && first != '-' && first != '.')
            return fail(pos, QStringLiteral("expected a value, found %1").arg(found()));
        if (peek() == '-')
            ++pos;
        // Nothing may follow a leading zero but a fraction or exponent: 01 is read as 0, and the
        // caller then rejects the 1.
        if (peek() == '0') {
            ++pos;
        } else {
            while (isDigit(peek()))
                ++pos;
        }
        if (peek() == '.') {
            ++pos;
            while (isDigit(peek()))
                ++pos;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos;
            if (peek() == '+' || peek() == '-')
                ++pos;
            if (!isDigit(peek())) {
                const qsizetype end = pos;
                pos = start;
                return fail(start,
                    QStringLiteral("invalid number '%1'").arg(QString::fromLatin1(text.mid(start, end - start))));
            }
            while (isDigit(peek()))
                ++pos;
        }
        const QByteArray number = text.mid(start, pos - start);
        bool ok = false;
        const double value = number.toDouble(&ok);
        // 1e999 has a valid form but exceeds a double and is reported as out of range, while a
        // lone "-" or "." has no digits and is called invalid.
        if (!ok || !std::isfinite(value)) {
            // found() quotes from pos, so the cursor must go back to the start of the number
            // first.
            pos = start;
            const QString word = found();
            return fail(start,
                number.isEmpty() || number == "-" || number == "."
                    ? QStringLiteral("invalid number %1").arg(word)
                    : QStringLiteral("number out of range %1").arg(word));
        }
        return true;
    }

    // Length of the valid UTF-8 sequence at pos, 0 if it is not valid;
    // character receives what it encodes.
    qsizetype utf8Sequence(char32_t *character) const
    {
        const uchar lead = uchar(text.at(pos));
        int length;
        char32_t minimum;
        char32_t code;
        *character = lead;
        if (lead < 0x80)
            return 1;
        if ((lead & 0xe0) == 0xc0) {
            length = 2, minimum = 0x80, code = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            length = 3, minimum = 0x800, code = lead & 0x0f;
        } else if ((lead & 0xf8) == 0xf0) {
            length = 4, minimum = 0x10000, code = lead & 0x07;
        } else {
            // A continuation byte (0x80 to 0xbf) or a byte from 0xf8 up cannot start a sequence.
            return 0;
        }
        // Checked before the loop, which would otherwise read past the end when the text stops in
        // mid-character.
        if (pos + length > text.size())
            return 0;
        for (int i = 1; i < length; ++i) {
            const uchar byte = uchar(text.at(pos + i));
            if ((byte & 0xc0) != 0x80)
                return 0;
            // Each continuation byte adds six bits: for C3 A9, 3 shifted by six plus 0x29 gives
            // 0xE9.
            code = (code << 6) | (byte & 0x3f);
        }
        // Refuses encodings longer than needed (C0 AF gives 0x2F, below the two-byte minimum
        // 0x80), code points past the Unicode range, and surrogates, which UTF-8 may not hold.
        if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return 0;
        *character = code;
        return length;
    }

    // Expects pos on the opening quote. Names and values both come through here; only names need
    // the decoded text, but decoding also checks escapes and UTF-8. value is written only on
    // success.
    bool scanString(QString *value)
    {
        const qsizetype start = pos;
        ++pos;
        QString decoded;
        while (pos < text.size()) {
            const char c = text.at(pos);
            if (c == '"') {
                ++pos;
                *value = decoded;
                return true;
            }
            if (c == '\\') {
                // A backslash as the last byte has nothing to escape; leaving the loop reports the
                // string as unterminated.
                if (pos + 1 >= text.size())
                    break;
                const char escape = text.at(pos + 1);
                if (escape == 'u') {
                    char32_t code = 0;
                    for (int i = 2; i < 6; ++i) {
                        const int digit = pos + i < text.size() ? Lumora::hexDigitValue(text.at(pos + i)) : -1;
                        if (digit < 0)
                            return fail(
                                pos, QStringLiteral("invalid escape sequence: \\u needs four hexadecimal digits"));
                        code = code * 16 + char32_t(digit);
                    }
                    decoded += QChar(char16_t(code));
                    pos += 6;
                    continue;
                }
                static const char plain[] = "\"\\/bfnrt";
                static const char meaning[] = "\"\\/\b\f\n\r\t";
                // plain and meaning run in parallel: n is at index 5 in one and the line feed at
                // index 5 in the other. The test for zero is needed because strchr would match the
                // terminator of plain. An unknown escape such as \q yields the character itself.
                const char *known = escape ? std::strchr(plain, escape) : nullptr;
                decoded += QLatin1Char(known ? meaning[known - plain] : escape);
                pos += 2;
                continue;
            }
            char32_t character;
            const qsizetype length = utf8Sequence(&character);
            if (length == 0)
                return fail(pos, QStringLiteral("invalid UTF-8 in a string"));
            // Not QString::fromUtf8(), which drops a byte order mark at the
            // start: QJsonDocument keeps U+FEFF in a string like any other.
            decoded += QChar::fromUcs4(character);
            pos += length;
        }
        pos = start;
        // Points at the opening quote, since the end of the file would say nothing about which
        // string was left open.
        return fail(start, QStringLiteral("unterminated string: the closing '\"' is missing"));
    }

    bool scanObject(JsonNode *node, int depth)
    {
        if (depth > nestingLimit)
            return fail(pos, QStringLiteral("the document is nested too deeply"));
        ++pos;
        skipWhitespace();
        // An empty object is handled apart because the loop insists on a member name each time
        // round, which is also what rejects the trailing comma in {"a":1,}.
        if (peek() == '}') {
            ++pos;
            return true;
        }
        for (;;) {
            skipWhitespace();
            if (peek() != '"')
                return fail(pos, QStringLiteral("expected a member name in double quotes, found %1").arg(found()));
            JsonMember member;
            member.nameBegin = pos;
            if (!scanString(&member.name))
                return false;
            member.nameEnd = pos;
            skipWhitespace();
            if (peek() != ':')
                return fail(pos, QStringLiteral("expected ':' after the member name, found %1").arg(found()));
            ++pos;
            skipWhitespace();
            if (pos >= text.size())
                return fail(pos, QStringLiteral("expected a value, found %1").arg(found()));
            if (!scanValue(&member.value, depth))
                return false;
            // Must come before the push: the size is still the index the member will get, and its
            // name has not been moved away yet. insert replaces an earlier entry, so in
            // {"a":1,"b":2,"a":3} the name a ends up at index 2.
            node->lastOfName.insert(member.name, qsizetype(node->members.size()));
            node->members.push_back(std::move(member));
            skipWhitespace();
            if (peek() == ',') {
                ++pos;
                continue;
            }
            if (peek() == '}') {
                ++pos;
                return true;
            }
            return fail(pos, QStringLiteral("expected ',' or '}' after a member, found %1").arg(found()));
        }
    }

    bool scanArray(int depth)
    {
        if (depth > nestingLimit)
            return fail(pos, QStringLiteral("the document is nested too deeply"));
        ++pos;
        skipWhitespace();
        if (peek() == ']') {
            ++pos;
            return true;
        }
        for (;;) {
            skipWhitespace();
            if (pos >= text.size())
                return fail(pos, QStringLiteral("expected a value, found %1").arg(found()));
            // The element is dropped after its check, so the node of an array carries only its own
            // begin and end.
            JsonNode element;
            if (!scanValue(&element, depth))
                return false;
            skipWhitespace();
            if (peek() == ',') {
                ++pos;
                continue;
            }
            if (peek() == ']') {
                ++pos;
                return true;
            }
            return fail(pos, QStringLiteral("expected ',' or ']' after an array element, found %1").arg(found()));
        }
    }

    const QByteArray &text;
    qsizetype pos = 0;
};

} // namespace

// Clearing root lets a caller reuse a node from an earlier scan. error is written only on failure,
// so read it only after a false result.
bool scanJson(const QByteArray &text, JsonNode *root, JsonSyntaxError *error)
{
    Scanner scanner(text);
    *root = JsonNode();
    if (scanner.scanDocument(root))
        return true;
    *error = scanner.error;
    return false;
}

} // namespace ConfigEdit

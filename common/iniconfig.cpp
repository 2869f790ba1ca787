// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "iniconfig_p.h"

#include "hexdigit.h"

#include <QLocale>

#include <algorithm>
#include <cstring>

namespace Lumora {

namespace {

// Past this many malformed lines a file is taken for something else than
// an INI file and read no further.
constexpr int maxErrorsPerFile = 100;

// QByteArrayView's searches go through a generic out-of-line path; these run
// on every line of every file.
bool isBlank(char c)
{
    // The range from tab to carriage return takes in '\r', so trimming a line also removes what a
    // CRLF ending leaves behind.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The result is a view into the same bytes, valid as long as they are; text of blanks alone gives
// an empty view.
QByteArrayView trimmed(QByteArrayView text)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return QByteArrayView(begin, end - begin);
}

qsizetype find(QByteArrayView text, char c, qsizetype from = 0)
{
    // Also keeps memchr() from getting a negative length when from lies past the end.
    if (from >= text.size())
        return -1;
    const void *hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit ? static_cast<const char *>(hit) - text.data() : -1;
}

bool contains(QByteArrayView text, char c)
{
    return find(text, c) >= 0;
}

// Decodes \s \t \n \r \\ and \xHH. "\;" and "\," stay as written (they
// matter only to list values); any other escape is kept and counted.
QByteArray unescape(QByteArrayView text, int &errors)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 >= text.size()) {
            // A lone backslash at the end has nothing to escape; it is counted and kept.
            if (c == '\\')
                ++errors;
            out += c;
            continue;
        }
        const char next = text[i + 1];
        switch (next) {
        case 's':
            out += ' ';
            ++i;
            break;
        case 't':
            out += '\t';
            ++i;
            break;
        case 'n':
            out += '\n';
            ++i;
            break;
        case 'r':
            out += '\r';
            ++i;
            break;
        case '\\':
            out += '\\';
            ++i;
            break;
        case ';':
        case ',':
            out += '\\';
            out += next;
            ++i;
            break;
        case 'x': {
            // "\x41" gives 4 * 16 + 1 = 65, an 'A', and i moves past all four characters. With a
            // digit missing or wrong only the backslash is written and i stays, so the next round
            // copies the 'x' as ordinary text.
            const int high = i + 2 < text.size() ? hexDigitValue(text[i + 2]) : -1;
            const int low = i + 3 < text.size() ? hexDigitValue(text[i + 3]) : -1;
            if (high < 0 || low < 0) {
                ++errors;
                out += c;
                break;
            }
            out += char(high * 16 + low);
            i += 3;
            break;
        }
        default:
            ++errors;
            out += c;
            break;
        }
    }
    return out;
}

QByteArray decodeName(QByteArrayView text, int &errors)
{
    if (!contains(text, '\\'))
        return text.toByteArray();
    return unescape(text, errors);
}

} // namespace

IniConfig::IniConfig(const QByteArray &localeName)
    : m_localeName(localeName)
{
}

// Call this before the first merge(): groupIndex() decides whether a group is kept when it first
// meets the name and does not ask again. The list holds views, so the caller's bytes must last as
// long as groups are still being added. An empty list keeps every group.
void IniConfig::setGroupFilter(QList<QByteArrayView> groups)
{
    m_groupFilter = std::move(groups);
}

// Ranks a key's locale tag: with the locale "de_AT", "de_AT" gives 2, "de" gives 1 and "fr" gives
// 0, which makes merge() drop the line. The locale name, if none was given, and the language are
// worked out at the first call and then reused.
int IniConfig::localeRank(QByteArrayView tag)
{
    if (m_localeName.isEmpty())
        m_localeName = QLocale().name().toLatin1();
    if (m_language.isEmpty()) {
        const qsizetype underscore = m_localeName.indexOf('_');
        m_language = underscore < 0 ? m_localeName : m_localeName.left(underscore);
    }
    if (tag == m_localeName)
        return 2;
    if (tag == m_language)
        return 1;
    // "C" entries stand for American English.
    if (tag == "C" && m_localeName == "en_US")
        return 1;
    return 0;
}

// Group names, keys and values are stored as views, so the bytes behind them have to be held here.
// Adding more arrays does not move the bytes of those already held.
QByteArrayView IniConfig::keep(const QByteArray &bytes)
{
    m_storage.append(bytes);
    return m_storage.constLast();
}

// Gives the group's position in m_groups, adding the group at its first mention. Pass owned as
// true only for bytes that last as long as the table, such as a literal or a view into a file's
// kept data; others are copied.
int IniConfig::groupIndex(QByteArrayView name, bool owned)
{
    if (const int *index = m_groupIndex.find(name))
        return *index;
    // The key must stay valid: a name joined from parts is kept first.
    const QByteArrayView stored = owned ? name : keep(name.toByteArray());
    bool kept = m_groupFilter.isEmpty();
    // A filter of "General" keeps [General] and [General][x] but not [GeneralX], since a longer
    // name must go on with the separator. A group that matches nothing still gets an index, so
    // merge() can parse its lines and store() drops them.
    for (const QByteArrayView wanted : std::as_const(m_groupFilter)) {
        if (stored.startsWith(wanted)
            && (stored.size() == wanted.size() || stored[wanted.size()] == subGroupSeparator)) {
            kept = true;
            break;
        }
    }
    m_groups.append(Group { stored, kept });
    bool inserted = false;
    m_groupIndex.findOrInsert(stored, &inserted) = int(m_groups.size() - 1);
    return int(m_groups.size() - 1);
}

// Later lines replace earlier ones, except where the slot is immutable, which holds against lines
// further down the same file too. liveEntries counts the group's entries that are not deleted: the
// old one is taken off before the new one is added, so replacing a live entry with a live one
// leaves the count as it was.
void IniConfig::store(int group, QByteArrayView key, const Entry &entry)
{
    Group &info = m_groups[group];
    if (!info.kept)
        return;
    // Localized and plain values of a key have separate slots, so "Name[de]" and "Name" do not
    // overwrite each other, whichever comes first.
    const EntryKey entryKey { group, entry.localeRank > 0, key };
    bool inserted = false;
    Entry &slot = m_entries.findOrInsert(entryKey, &inserted);
    if (!inserted) {
        // A language-only entry does not replace one for the full locale.
        if (slot.immutable || entry.localeRank < slot.localeRank)
            return;
        if (!slot.deleted)
            --info.liveEntries;
    } else if (entryKey.localized) {
        ++m_localizedEntries;
    }
    // A deleted entry is stored as well: it has to hide the value from an earlier file.
    slot = entry;
    if (!entry.deleted)
        ++info.liveEntries;
}

// Lays one file over those merged before it, so the order of calls sets the precedence. Keys ahead
// of the first header go to the "<default>" group. The result is false only when a
// FileKind::Global file has locked itself as a whole; its entries are stored all the same.
bool IniConfig::merge(const QByteArray &bytes, FileKind kind)
{
    const int fileIndex = m_fileCount++;
    bool fileImmutable = false;
    bool groupSeen = false;
    int errors = 0;
    int group = groupIndex("<default>", true);

    // A deep copy: the caller's array may wrap memory that does not last.
    const QByteArrayView data = keep(QByteArray(bytes.constData(), bytes.size()));
    // One allocation for the entries of a typical file (lines of twenty
    // bytes or more), rather than many.
    constexpr qsizetype maxReserve = 4096;
    // A file of 4000 bytes reserves room for 201 more entries. The cap keeps a huge file from
    // claiming memory by its size alone; the table still grows past it when needed.
    m_entries.reserve(m_entries.size() + std::min<qsizetype>(data.size() / 20 + 1, maxReserve));
    const char *const begin = data.data();
    const char *const end = begin + data.size();
    // Reaching the error limit ends the loop, but the entries read up to then stay. A last line
    // without a newline is read like the others.
    for (const char *lineStart = begin; lineStart < end && errors < maxErrorsPerFile;) {
        const char *newline = static_cast<const char *>(std::memchr(lineStart, '\n', end - lineStart));
        const char *lineEnd = newline ? newline : end;
        const QByteArrayView line = trimmed(QByteArrayView(lineStart, lineEnd - lineStart));
        lineStart = newline ? newline + 1 : end;

        if (line.isEmpty() || line.front() == '#')
            continue;

        if (line.front() == '[') {
            // [Group][Sub-group]...[$i]; anything after the last ']' is ignored.
            // A plain one-part name stays a view into the file's bytes.
            QByteArrayView name;
            QByteArray joined;
            bool immutable = false;
            bool complete = false;
            int partCount = 0;
            qsizetype pos = 1;
            while (true) {
                const qsizetype close = find(line, ']', pos);
                if (close < 0)
                    break;
                const QByteArrayView part = line.sliced(pos, close - pos);
                // "$i" is a marker only as the last part: [A][$i] locks group A, while in [$i][A]
                // it is part of the name.
                if (part == "$i" && (close + 1 >= line.size() || line[close + 1] != '[')) {
                    immutable = true;
                } else if (partCount++ == 0 && !contains(part, '\\')) {
                    name = part;
                } else {
                    // Reached from the second part on, or by a first part with an escape. For
                    // [A][B] the first part set name to "A"; here joined starts as "A", and
                    // partCount, now 2, adds the separator before "B". An escaped first part has
                    // partCount 1 and gets no separator.
                    if (joined.isEmpty())
                        joined = name.toByteArray();
                    if (partCount > 1)
                        joined += subGroupSeparator;
                    joined += decodeName(part, errors);
                }
                if (close + 1 < line.size() && line[close + 1] == '[') {
                    pos = close + 2;
                    continue;
                }
                complete = true;
                break;
            }
            // A header without its ']' changes nothing: the keys that
            // follow stay in the group before it.
            if (!complete)
                continue;
            if (partCount == 0) {
                // A lone "[$i]" before the first group locks the whole file.
                if (immutable && !groupSeen)
                    fileImmutable = true;
                continue;
            }
            if (partCount > 1 || !joined.isNull())
                name = joined;
            groupSeen = true;
            // joined is gone after this line of the file, so a name built in it is passed as not
            // owned and copied if the group is new. A plain name points into data, which keep()
            // holds.
            group = groupIndex(name, joined.isNull());
            // The first file to lock a group is the one remembered; a later header with "[$i]"
            // does not move the mark.
            if ((immutable || fileImmutable) && m_groups[group].immutableSince < 0)
                m_groups[group].immutableSince = fileIndex;
            continue;
        }

        const qsizetype equals = find(line, '=');
        if (equals < 0) {
            ++errors;
            continue;
        }
        // The first '=' divides the line and any other belongs to the value: "a=b=c" sets a to
        // "b=c".
        QByteArrayView key = trimmed(line.first(equals));
        QByteArrayView rawValue = trimmed(line.sliced(equals + 1));

        Entry entry;
        entry.immutable = fileImmutable;
        QByteArrayView locale;
        bool malformed = false;
        // Suffixes are taken off from the right: "Name[de][$i]" first gives "$i", which sets
        // immutable, then "de" as the locale, and leaves "Name". Flags may share a bracket, as in
        // "[$di]", but a second locale makes the line malformed.
        while (!key.isEmpty() && key.back() == ']') {
            const qsizetype open = key.lastIndexOf('[');
            if (open < 0)
                break;
            const QByteArrayView tag = key.sliced(open + 1, key.size() - open - 2);
            if (tag.startsWith('$')) {
                entry.immutable |= tag.contains('i');
                entry.deleted |= tag.contains('d');
                // '$e' asks for shell expansion, which no value read here gets.
            } else if (!locale.isNull()) {
                malformed = true;
                break;
            } else {
                locale = tag;
            }
            key = key.first(open);
        }
        // A '[' still in the key was never part of a proper suffix, as in "a[b" or "a[b]c".
        if (malformed || contains(key, '[')) {
            ++errors;
            continue;
        }
        if (key.isEmpty())
            continue;
        if (!locale.isNull()) {
            entry.localeRank = localeRank(locale);
            if (entry.localeRank == 0)
                continue;
        }
        // If file 0 locked the group, keys from file 1 are skipped since 0 < 1, while the
        // remaining lines of file 0 still count.
        const int lockedBy = m_groups[group].immutableSince;
        if (lockedBy >= 0 && lockedBy < fileIndex)
            continue;

        // A value without a backslash stays a view into the file's bytes; only a decoded one needs
        // storage of its own. A deleted entry gets no value.
        if (!entry.deleted)
            entry.value = contains(rawValue, '\\') ? keep(unescape(rawValue, errors).trimmed()) : rawValue;
        store(group, key, entry);
    }

    return !(fileImmutable && kind == FileKind::Global);
}

// The localized value comes first, and where it is absent or deleted the plain one answers. The
// count spares the extra lookup when no file had an entry for the user's locale. The view points
// into bytes held by this object and must not outlive it.
std::optional<QByteArrayView> IniConfig::value(QByteArrayView group, QByteArrayView key) const
{
    const int *groupId = m_groupIndex.find(group);
    if (!groupId)
        return std::nullopt;
    if (m_localizedEntries > 0) {
        const Entry *entry = m_entries.find(EntryKey { *groupId, true, key });
        if (entry && !entry->deleted)
            return entry->value;
    }
    const Entry *entry = m_entries.find(EntryKey { *groupId, false, key });
    if (!entry || entry->deleted)
        return std::nullopt;
    return entry->value;
}

// Writes the plain entry directly, past any immutable mark or group lock that merge() would
// respect. In a group that the filter leaves out it does nothing.
void IniConfig::set(QByteArrayView group, QByteArrayView key, const QByteArray &value)
{
    const int index = groupIndex(group, false);
    Group &info = m_groups[index];
    if (!info.kept)
        return;
    // The key is copied first because the table stores a view of it, and the caller's bytes may
    // not last.
    const EntryKey entryKey { index, false, keep(key.toByteArray()) };
    bool inserted = false;
    Entry &slot = m_entries.findOrInsert(entryKey, &inserted);
    if (inserted || slot.deleted)
        ++info.liveEntries;
    slot = Entry { keep(value) };
}

// A sub-group counts for its parent: with a value in [A][B] alone, "A" is found. Groups whose
// entries are all deleted, or were filtered out, have no live entries and do not count.
bool IniConfig::hasGroup(QByteArrayView group) const
{
    for (const Group &g : m_groups) {
        if (g.liveEntries == 0 || !g.name.startsWith(group))
            continue;
        if (g.name.size() == group.size() || g.name[group.size()] == subGroupSeparator)
            return true;
    }
    return false;
}

// The default stands in for a missing key; a key that is present but empty yields an invalid color
// instead, through toColor().
QColor IniConfig::readColor(QByteArrayView group, QByteArrayView key, const QColor &defaultValue) const
{
    const std::optional<QByteArrayView> raw = value(group, key);
    return raw ? toColor(*raw, defaultValue) : defaultValue;
}

bool IniConfig::readBool(QByteArrayView group, QByteArrayView key, bool defaultValue) const
{
    const std::optional<QByteArrayView> raw = value(group, key);
    return raw ? toBool(*raw) : defaultValue;
}

// Text that is no int is treated like a missing key and gives the default.
int IniConfig::readInt(QByteArrayView group, QByteArrayView key, int defaultValue) const
{
    const std::optional<QByteArrayView> raw = value(group, key);
    return raw ? toInt(*raw).value_or(defaultValue) : defaultValue;
}

double IniConfig::readReal(QByteArrayView group, QByteArrayView key, double defaultValue) const
{
    const std::optional<QByteArrayView> raw = value(group, key);
    return raw ? toReal(*raw).value_or(defaultValue) : defaultValue;
}

QColor IniConfig::toColor(QByteArrayView value, const QColor &defaultValue)
{
    if (value.isEmpty() || value == "invalid")
        return QColor();
    // "#..." and names go to Qt's parser; what it rejects is an invalid color.
    if (value.front() == '#' || !contains(value, ','))
        return QtCompat::colorFromUtf8(value);

    // "r,g,b" or "r,g,b,a" of base-10 integers 0 to 255, blanks around each;
    // anything else falls back to the default.
    int channels[4];
    int count = 0;
    const char *p = value.data();
    const char *const end = p + value.size();
    while (true) {
        // A fifth channel is refused before it could be written past the end of the array.
        if (count == 4)
            return defaultValue;
        while (p < end && isBlank(*p))
            ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        const char *digits = p;
        int channel = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            channel = channel * 10 + (*p++ - '0');
            // Checked at every digit, so a long run of digits cannot overflow: "300" goes 3, 30,
            // 300 and stops there.
            if (channel > 255)
                return defaultValue;
        }
        // "-0" passes as 0 but "-1" does not. The missing digits after a trailing comma, as in
        // "1,2,3,", are caught here in the next round.
        if (p == digits || (negative && channel != 0))
            return defaultValue;
        while (p < end && isBlank(*p))
            ++p;
        channels[count++] = channel;
        if (p == end)
            break;
        if (*p++ != ',')
            return defaultValue;
    }
    if (count < 3)
        return defaultValue;
    QColor color(channels[0], channels[1], channels[2]);
    if (count == 4)
        color.setAlpha(channels[3]);
    return color;
}

bool IniConfig::toBool(QByteArrayView value)
{
    // The lengths must match too, so "offline" is not taken for "off". Whatever is none of the
    // four words reads as true, an empty value included.
    const auto is = [value](const char *word) {
        return value.size() == qsizetype(std::strlen(word)) && qstrnicmp(value.data(), word, value.size()) == 0;
    };
    return !(is("false") || is("no") || is("off") || is("0"));
}

// The whole text has to be a number once blanks and one sign are off: " +12 " gives 12, "12px"
// gives nothing.
std::optional<int> IniConfig::toInt(QByteArrayView value)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!value.isEmpty() && blank(value.front()))
        value = value.sliced(1);
    while (!value.isEmpty() && blank(value.back()))
        value.chop(1);
    bool negative = false;
    if (!value.isEmpty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value = value.sliced(1);
    }
    if (value.isEmpty())
        return std::nullopt;
    qint64 result = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        result = result * 10 + (c - '0');
        // The bound is one above the largest int because the sign is applied later: 2147483648
        // passes here, becomes the smallest int with a '-', and is refused below without one.
        // Stopping at once also keeps the qint64 from overflowing.
        if (result > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        result = -result;
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(result);
}

std::optional<double> IniConfig::toReal(QByteArrayView value)
{
    bool ok = false;
    // QByteArray reads numbers in the C locale whatever the user's is, so "0.5" is accepted and
    // "0,5" is not.
    const double result = value.toByteArray().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return result;
}

} // namespace Lumora

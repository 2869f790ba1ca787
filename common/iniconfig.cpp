#include "iniconfig_p.h"

#include <QLocale>
#include <QUtf8StringView>

#include <cstring>

namespace Lumora {

namespace {

// Past this many malformed lines a file is taken for something else than
// an INI file and read no further.
constexpr int maxErrorsPerFile = 100;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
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
            const int high = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            const int low = i + 3 < text.size() ? hexDigit(text[i + 3]) : -1;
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
    if (!text.contains('\\'))
        return text.toByteArray();
    return unescape(text, errors);
}

} // namespace

IniConfig::IniConfig(const QByteArray &localeName)
    : m_localeName(localeName)
{
}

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

void IniConfig::store(Group &group, const QByteArray &key, Entry entry)
{
    QHash<QByteArray, Entry> &map = entry.localeRank > 0 ? group.localized : group.entries;
    const auto it = map.find(key);
    if (it != map.end()) {
        // A language-only entry does not replace one for the full locale.
        if (it->immutable || entry.localeRank < it->localeRank)
            return;
        if (!it->deleted)
            --group.liveEntries;
        *it = std::move(entry);
        if (!it->deleted)
            ++group.liveEntries;
        return;
    }
    if (!entry.deleted)
        ++group.liveEntries;
    map.insert(key, std::move(entry));
}

bool IniConfig::merge(QByteArrayView data, FileKind kind)
{
    const int fileIndex = m_fileCount++;
    bool fileImmutable = false;
    bool groupSeen = false;
    int errors = 0;
    Group *group = &m_groups[QByteArrayLiteral("<default>")];

    const char *const begin = data.data();
    const char *const end = begin + data.size();
    for (const char *lineStart = begin; lineStart < end && errors < maxErrorsPerFile;) {
        const char *newline = static_cast<const char *>(std::memchr(lineStart, '\n', end - lineStart));
        const char *lineEnd = newline ? newline : end;
        const QByteArrayView line = QByteArrayView(lineStart, lineEnd - lineStart).trimmed();
        lineStart = lineEnd + 1;

        if (line.isEmpty() || line.front() == '#')
            continue;

        if (line.front() == '[') {
            // [Group][Sub-group]...[$i]; anything after the last ']' is ignored.
            QByteArray name;
            bool immutable = false;
            bool complete = false;
            int partCount = 0;
            qsizetype pos = 1;
            while (true) {
                const qsizetype close = line.indexOf(']', pos);
                if (close < 0)
                    break;
                const QByteArrayView part = line.sliced(pos, close - pos);
                if (part == "$i" && (close + 1 >= line.size() || line[close + 1] != '[')) {
                    immutable = true;
                } else {
                    if (partCount++ > 0)
                        name += subGroupSeparator;
                    name += decodeName(part, errors);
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
            groupSeen = true;
            group = &m_groups[name];
            if ((immutable || fileImmutable) && group->immutableSince < 0)
                group->immutableSince = fileIndex;
            continue;
        }

        const qsizetype equals = line.indexOf('=');
        if (equals < 0) {
            ++errors;
            continue;
        }
        QByteArrayView key = line.first(equals).trimmed();
        QByteArrayView rawValue = line.sliced(equals + 1).trimmed();

        Entry entry;
        entry.immutable = fileImmutable;
        QByteArrayView locale;
        bool malformed = false;
        while (key.endsWith(']')) {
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
        if (malformed || key.contains('[')) {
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
        if (group->immutableSince >= 0 && group->immutableSince < fileIndex)
            continue;

        if (!entry.deleted)
            entry.value = rawValue.contains('\\') ? unescape(rawValue, errors).trimmed() : rawValue.toByteArray();
        store(*group, key.toByteArray(), std::move(entry));
    }

    return !(fileImmutable && kind == FileKind::Global);
}

const QByteArray *IniConfig::value(const QByteArray &group, const QByteArray &key) const
{
    const auto groupIt = m_groups.constFind(group);
    if (groupIt == m_groups.cend())
        return nullptr;
    if (!groupIt->localized.isEmpty()) {
        const auto it = groupIt->localized.constFind(key);
        if (it != groupIt->localized.cend() && !it->deleted)
            return &it->value;
    }
    const auto it = groupIt->entries.constFind(key);
    if (it == groupIt->entries.cend() || it->deleted)
        return nullptr;
    return &it->value;
}

bool IniConfig::hasGroup(const QByteArray &group) const
{
    const auto it = m_groups.constFind(group);
    if (it != m_groups.cend() && it->liveEntries > 0)
        return true;
    const QByteArray prefix = group + subGroupSeparator;
    for (auto g = m_groups.cbegin(); g != m_groups.cend(); ++g) {
        if (g->liveEntries > 0 && g.key().startsWith(prefix))
            return true;
    }
    return false;
}

QColor IniConfig::readColor(const QByteArray &group, const QByteArray &key, const QColor &defaultValue) const
{
    const QByteArray *raw = value(group, key);
    return raw ? toColor(*raw, defaultValue) : defaultValue;
}

bool IniConfig::readBool(const QByteArray &group, const QByteArray &key, bool defaultValue) const
{
    const QByteArray *raw = value(group, key);
    return raw ? toBool(*raw) : defaultValue;
}

int IniConfig::readInt(const QByteArray &group, const QByteArray &key, int defaultValue) const
{
    const QByteArray *raw = value(group, key);
    return raw ? toInt(*raw).value_or(defaultValue) : defaultValue;
}

double IniConfig::readReal(const QByteArray &group, const QByteArray &key, double defaultValue) const
{
    const QByteArray *raw = value(group, key);
    return raw ? toReal(*raw).value_or(defaultValue) : defaultValue;
}

QColor IniConfig::toColor(QByteArrayView value, const QColor &defaultValue)
{
    if (value.isEmpty() || value == "invalid")
        return QColor();
    // "#..." and names go to Qt's parser; what it rejects is an invalid color.
    if (value.front() == '#' || !value.contains(','))
        return QColor::fromString(QUtf8StringView(value.data(), value.size()));

    // "r,g,b" or "r,g,b,a"; anything else falls back to the default.
    int channels[4];
    int count = 0;
    qsizetype start = 0;
    while (true) {
        if (count == 4)
            return defaultValue;
        const qsizetype comma = value.indexOf(',', start);
        const QByteArrayView part = comma < 0 ? value.sliced(start) : value.sliced(start, comma - start);
        const std::optional<int> channel = toInt(part);
        if (!channel || *channel < 0 || *channel > 255)
            return defaultValue;
        channels[count++] = *channel;
        if (comma < 0)
            break;
        start = comma + 1;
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
    const auto is = [value](const char *word) {
        return value.size() == qsizetype(std::strlen(word)) && qstrnicmp(value.data(), word, value.size()) == 0;
    };
    return !(is("false") || is("no") || is("off") || is("0"));
}

std::optional<int> IniConfig::toInt(QByteArrayView value)
{
    value = value.trimmed();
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
    const double result = value.toByteArray().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return result;
}

} // namespace Lumora

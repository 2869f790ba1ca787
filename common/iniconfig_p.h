#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QHash>

#include <optional>

namespace Lumora {

// The entries of one or more files in KDE's INI dialect (the format of
// kdeglobals and of color scheme files), merged in the order they are given:
// later files override earlier ones per group and key, except where an
// earlier file locked a key, a group or itself with the "[$i]" marker.
//
// Group names are byte strings; a sub-group such as [Colors:View][Inactive]
// is named "Colors:View" + subGroupSeparator + "Inactive".
//
// Parsing never fails: lines that make no sense are skipped, and a file with
// more than a hundred such lines is read no further. A plain value, no
// reference to the files is kept.
class IniConfig
{
public:
    static constexpr char subGroupSeparator = '\x1d';

    enum class FileKind {
        Global, // a kdeglobals-like file: a leading "[$i]" ends the global files
        Scheme,
    };

    // localeName selects which "Key[xx]=" entries apply; empty means the
    // name of the default QLocale, looked up when the first such entry shows.
    explicit IniConfig(const QByteArray &localeName = QByteArray());

    // Reads one file's bytes over what is there. Returns false when the file
    // declared itself immutable as a whole (no later global file may be read).
    bool merge(QByteArrayView data, FileKind kind = FileKind::Scheme);

    // The raw value (escapes decoded), or nullptr when no file sets the key
    // in exactly that group. An entry for the current locale wins over the
    // plain one.
    const QByteArray *value(const QByteArray &group, const QByteArray &key) const;

    // True when some file gave a key to the group or to one of its sub-groups.
    bool hasGroup(const QByteArray &group) const;

    // Typed reads with KDE's conversion rules; absent keys give the default.
    QColor readColor(const QByteArray &group, const QByteArray &key, const QColor &defaultValue) const;
    bool readBool(const QByteArray &group, const QByteArray &key, bool defaultValue) const;
    int readInt(const QByteArray &group, const QByteArray &key, int defaultValue) const;
    double readReal(const QByteArray &group, const QByteArray &key, double defaultValue) const;

    // The conversions themselves, for a present value.
    static QColor toColor(QByteArrayView value, const QColor &defaultValue);
    static bool toBool(QByteArrayView value);
    static std::optional<int> toInt(QByteArrayView value);
    static std::optional<double> toReal(QByteArrayView value);

private:
    struct Entry {
        QByteArray value;
        int localeRank = 0; // 0 plain, 1 language or "C", 2 full locale name
        bool immutable = false;
        bool deleted = false;
    };
    struct Group {
        QHash<QByteArray, Entry> entries;
        QHash<QByteArray, Entry> localized;
        int liveEntries = 0;
        int immutableSince = -1; // index of the file that locked the group
    };

    int localeRank(QByteArrayView tag);
    void store(Group &group, const QByteArray &key, Entry entry);

    QHash<QByteArray, Group> m_groups;
    QByteArray m_localeName;
    QByteArray m_language;
    int m_fileCount = 0;
};

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "flathash_p.h"
#include "qtcompat.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>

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
// more than a hundred such lines is read no further. The object keeps its
// own copy of the bytes it was given; values and keys are views into it.
class IniConfig {
public:
    static constexpr char subGroupSeparator = '\x1d';

    enum class FileKind {
        Global, // a kdeglobals-like file: a leading "[$i]" ends the global files
        Scheme,
    };

    // localeName selects which "Key[xx]=" entries apply; empty means the
    // name of the default QLocale, looked up when the first such entry shows.
    explicit IniConfig(const QByteArray &localeName = QByteArray());

    // Keeps only the entries of these groups and of their sub-groups (the
    // others read as absent), which spares storing what no one will read.
    // The names must outlive the object; by default everything is kept.
    void setGroupFilter(QList<QByteArrayView> groups);

    // Reads one file's bytes over what is there. Returns false when the file
    // declared itself immutable as a whole (no later global file may be read).
    bool merge(const QByteArray &data, FileKind kind = FileKind::Scheme);

    // The raw value (escapes decoded), or nothing when no file sets the key
    // in exactly that group. An entry for the current locale wins over the
    // plain one. The view lives as long as this object.
    std::optional<QByteArrayView> value(QByteArrayView group, QByteArrayView key) const;

    // Sets a value over what the files gave, as a later file would (locks
    // aside). The group need not exist yet.
    void set(QByteArrayView group, QByteArrayView key, const QByteArray &value);

    // True when some file gave a key to the group or to one of its sub-groups.
    bool hasGroup(QByteArrayView group) const;

    // Typed reads with KDE's conversion rules; absent keys give the default.
    QColor readColor(QByteArrayView group, QByteArrayView key, const QColor &defaultValue) const;
    bool readBool(QByteArrayView group, QByteArrayView key, bool defaultValue) const;
    int readInt(QByteArrayView group, QByteArrayView key, int defaultValue) const;
    double readReal(QByteArrayView group, QByteArrayView key, double defaultValue) const;

    // The conversions themselves, for a present value.
    static QColor toColor(QByteArrayView value, const QColor &defaultValue);
    static bool toBool(QByteArrayView value);
    static std::optional<int> toInt(QByteArrayView value);
    static std::optional<double> toReal(QByteArrayView value);

private:
    struct EntryKey {
        int group = -1;
        bool localized = false;
        QByteArrayView key;
        friend bool operator==(const EntryKey &a, const EntryKey &b) noexcept
        {
            return a.group == b.group && a.localized == b.localized && a.key == b.key;
        }
    };
    struct EntryKeyHash {
        size_t operator()(const EntryKey &k, size_t seed) const noexcept
        {
            return qHash(k.key, seed ^ (size_t(k.group) << 1 | size_t(k.localized)));
        }
    };
    struct NameHash {
        size_t operator()(QByteArrayView name, size_t seed) const noexcept { return qHash(name, seed); }
    };

    struct Entry {
        QByteArrayView value;
        int localeRank = 0; // 0 plain, 1 language or "C", 2 full locale name
        bool immutable = false;
        bool deleted = false;
    };
    struct Group {
        QByteArrayView name;
        bool kept = true;
        int liveEntries = 0;
        int immutableSince = -1; // index of the file that locked the group
    };

    int localeRank(QByteArrayView tag);
    int groupIndex(QByteArrayView name, bool owned);
    void store(int group, QByteArrayView key, const Entry &entry);
    QByteArrayView keep(const QByteArray &bytes);

    // What the views point into: the files' bytes, decoded values and names.
    QList<QByteArray> m_storage;
    QList<Group> m_groups;
    FlatHash<QByteArrayView, int, NameHash> m_groupIndex;
    FlatHash<EntryKey, Entry, EntryKeyHash> m_entries;
    QList<QByteArrayView> m_groupFilter;
    int m_localizedEntries = 0;
    QByteArray m_localeName;
    QByteArray m_language;
    int m_fileCount = 0;
};

} // namespace Lumora

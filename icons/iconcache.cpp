// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "iconcache_p.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr quint32 None = 0xffffffff;
constexpr quint32 HeaderSize = 12;

} // namespace

quint32 IconCache::nameHash(QByteArrayView name)
{
    if (name.isEmpty())
        return 0;
    quint32 hash = quint32(qint32(static_cast<signed char>(name.front())));
    for (qsizetype i = 1; i < name.size(); ++i)
        hash = (hash << 5) - hash + quint32(qint32(static_cast<signed char>(name.at(i))));
    return hash;
}

bool IconCache::read16(quint32 offset, quint16 *value) const
{
    if (quint64(offset) + 2 > quint64(m_bytes.size()))
        return false;
    *value = qFromBigEndian<quint16>(m_bytes.constData() + offset);
    return true;
}

bool IconCache::read32(quint32 offset, quint32 *value) const
{
    if (quint64(offset) + 4 > quint64(m_bytes.size()))
        return false;
    *value = qFromBigEndian<quint32>(m_bytes.constData() + offset);
    return true;
}

bool IconCache::string(quint32 offset, QByteArrayView *text, qsizetype limit) const
{
    if (offset >= quint64(m_bytes.size()))
        return false;
    const char *start = m_bytes.constData() + offset;
    const qsizetype searched = std::min(m_bytes.size() - qsizetype(offset), limit);
    const void *end = memchr(start, '\0', size_t(searched));
    if (!end)
        return false;
    *text = QByteArrayView(start, static_cast<const char *>(end) - start);
    return true;
}

bool IconCache::nameAt(quint32 offset, QByteArrayView name) const
{
    return quint64(offset) + quint64(name.size()) < quint64(m_bytes.size()) && m_bytes.at(offset + name.size()) == '\0'
        && QByteArrayView(m_bytes.constData() + offset, name.size()) == name;
}

IconCache IconCache::parse(const QByteArray &bytes)
{
    IconCache cache;
    cache.m_bytes = bytes;
    quint16 major = 0;
    quint16 minor = 0;
    quint32 directoryList = 0;
    if (!cache.read16(0, &major) || !cache.read16(2, &minor) || major != 1 || minor != 0
        || !cache.read32(4, &cache.m_hashOffset) || !cache.read32(8, &directoryList)
        || !cache.read32(cache.m_hashOffset, &cache.m_buckets) || cache.m_buckets == 0
        || quint64(cache.m_hashOffset) + 4 + quint64(cache.m_buckets) * 4 > quint64(bytes.size()))
        return {};

    quint32 count = 0;
    // Directory indices are 16 bits wide.
    if (!cache.read32(directoryList, &count) || count > 0x10000
        || quint64(directoryList) + 4 + quint64(count) * 4 > quint64(bytes.size()))
        return {};
    cache.m_directories.reserve(count);
    // Each name is written once: together they fit in the bytes. Names that
    // overlap (offsets into one long string) are read no further than that.
    qsizetype nameBytes = 0;
    for (quint32 i = 0; i < count; ++i) {
        quint32 offset = 0;
        QByteArrayView name;
        if (!cache.read32(directoryList + 4 + i * 4, &offset) || !cache.string(offset, &name, bytes.size() - nameBytes))
            return {};
        nameBytes += name.size() + 1;
        cache.m_directories.append(Lumora::QtCompat::fromUtf8(name));
    }
    // Every record of the hash table, so that a truncated or corrupt cache
    // is refused as a whole rather than answering for some names only. Each
    // record takes 12 bytes and belongs to one chain: a record reached twice
    // means a chain loops or joins another, and more records than the bytes
    // can hold cannot be. Each is read once, and so is each image entry
    // (image lists that overlap are checked where they do not): the cost
    // grows with the size of the file, whatever its offsets say.
    const qsizetype lastZero = bytes.lastIndexOf('\0');
    std::vector<bool> visited(size_t(bytes.size()));
    std::vector<std::pair<quint32, quint32>> imageLists; // offset, count
    quint64 records = 0;
    for (quint32 bucket = 0; bucket < cache.m_buckets; ++bucket) {
        quint32 icon = None;
        cache.read32(cache.m_hashOffset + 4 + bucket * 4, &icon);
        while (icon != None) {
            quint32 next = None;
            quint32 nameOffset = 0;
            quint32 imageList = 0;
            quint32 images = 0;
            if (++records > quint64(bytes.size()) / 12 || quint64(icon) + 12 > quint64(bytes.size()) || visited[icon])
                return {};
            visited[icon] = true;
            cache.read32(icon, &next);
            cache.read32(icon + 4, &nameOffset);
            cache.read32(icon + 8, &imageList);
            // The name ends at a zero byte within the bytes.
            if (qint64(nameOffset) > lastZero || !cache.read32(imageList, &images)
                || quint64(imageList) + 4 + quint64(images) * 8 > quint64(bytes.size()))
                return {};
            imageLists.emplace_back(imageList, images);
            icon = next;
        }
    }
    // By offset (GTK's tool writes them in that order already): the entries
    // a list shares with earlier ones, at the same place modulo 8, are those
    // up to the furthest end reached so far.
    if (!std::is_sorted(imageLists.cbegin(), imageLists.cend()))
        std::sort(imageLists.begin(), imageLists.end());
    quint64 checkedUpTo[8] = {};
    for (const auto &[imageList, images] : imageLists) {
        const quint64 first = quint64(imageList) + 4;
        const quint64 end = first + quint64(images) * 8;
        quint64 &checked = checkedUpTo[first % 8];
        for (quint64 entry = std::max(first, checked); entry < end; entry += 8) {
            quint16 directory = 0;
            cache.read16(quint32(entry), &directory);
            if (directory >= count)
                return {};
        }
        checked = std::max(checked, end);
    }
    cache.m_valid = true;
    return cache;
}

IconCache::Images IconCache::images(QByteArrayView name) const
{
    // parse() checked every record this walks.
    Images result;
    if (!m_valid || name.isEmpty() || name.contains('\0'))
        return result;
    quint32 icon = None;
    read32(m_hashOffset + 4 + (nameHash(name) % m_buckets) * 4, &icon);
    while (icon != None) {
        quint32 next = None;
        quint32 nameOffset = 0;
        read32(icon, &next);
        read32(icon + 4, &nameOffset);
        if (nameAt(nameOffset, name)) {
            quint32 imageList = 0;
            quint32 count = 0;
            read32(icon + 8, &imageList);
            read32(imageList, &count);
            for (quint32 i = 0; i < count; ++i) {
                Image image {};
                read16(imageList + 4 + i * 8, &image.directory);
                read16(imageList + 6 + i * 8, &image.flags);
                result.append(image);
            }
            return result;
        }
        icon = next;
    }
    return result;
}

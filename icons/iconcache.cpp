#include "iconcache_p.h"

#include <QtEndian>

namespace {

constexpr quint32 None = 0xffffffff;
constexpr quint32 HeaderSize = 12;

// GTK's hash of icon names: its bytes taken as signed chars.
quint32 nameHash(QByteArrayView name)
{
    if (name.isEmpty())
        return 0;
    quint32 hash = quint32(qint32(static_cast<signed char>(name.front())));
    for (qsizetype i = 1; i < name.size(); ++i)
        hash = (hash << 5) - hash + quint32(qint32(static_cast<signed char>(name.at(i))));
    return hash;
}

} // namespace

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

bool IconCache::string(quint32 offset, QByteArrayView *text) const
{
    if (offset >= quint64(m_bytes.size()))
        return false;
    const char *start = m_bytes.constData() + offset;
    const void *end = memchr(start, '\0', size_t(m_bytes.size() - offset));
    if (!end)
        return false;
    *text = QByteArrayView(start, static_cast<const char *>(end) - start);
    return true;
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
    for (quint32 i = 0; i < count; ++i) {
        quint32 offset = 0;
        QByteArrayView name;
        if (!cache.read32(directoryList + 4 + i * 4, &offset) || !cache.string(offset, &name))
            return {};
        cache.m_directories.append(QString::fromUtf8(name));
    }
    // Every record of the hash table, so that a truncated or corrupt cache
    // is refused as a whole rather than answering for some names only. Each
    // record takes 12 bytes: more of them than the bytes can hold means a
    // chain loops.
    quint64 records = 0;
    for (quint32 bucket = 0; bucket < cache.m_buckets; ++bucket) {
        quint32 icon = None;
        cache.read32(cache.m_hashOffset + 4 + bucket * 4, &icon);
        while (icon != None) {
            quint32 next = None;
            quint32 nameOffset = 0;
            quint32 imageList = 0;
            quint32 images = 0;
            QByteArrayView name;
            if (++records > quint64(bytes.size()) / 12 || quint64(icon) + 12 > quint64(bytes.size()))
                return {};
            cache.read32(icon, &next);
            cache.read32(icon + 4, &nameOffset);
            cache.read32(icon + 8, &imageList);
            if (!cache.string(nameOffset, &name) || !cache.read32(imageList, &images)
                || quint64(imageList) + 4 + quint64(images) * 8 > quint64(bytes.size()))
                return {};
            for (quint32 i = 0; i < images; ++i) {
                quint16 directory = 0;
                cache.read16(imageList + 4 + i * 8, &directory);
                if (directory >= count)
                    return {};
            }
            icon = next;
        }
    }
    cache.m_valid = true;
    return cache;
}

IconCache::Images IconCache::images(QByteArrayView name) const
{
    // parse() checked every record this walks.
    Images result;
    if (!m_valid || name.isEmpty())
        return result;
    quint32 icon = None;
    read32(m_hashOffset + 4 + (nameHash(name) % m_buckets) * 4, &icon);
    while (icon != None) {
        quint32 next = None;
        quint32 nameOffset = 0;
        QByteArrayView iconName;
        read32(icon, &next);
        read32(icon + 4, &nameOffset);
        string(nameOffset, &iconName);
        if (iconName == name) {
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

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "icontheme_p.h"

#include "distinctfolders.h"
#include "filelimits.h"
#include "filestamp.h"
#include "iconcache_p.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <limits>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

// The kinds of file a cache can tell about, for the known() of a name.
enum FileKind : quint8 { Png = 0x1, Svgz = 0x2, Svg = 0x4, Xpm = 0x8 };

quint8 fileKind(const QString &extension)
{
    if (extension == QLatin1String(".png"))
        return Png;
    if (extension == QLatin1String(".svgz"))
        return Svgz;
    if (extension == QLatin1String(".svg"))
        return Svg;
    if (extension == QLatin1String(".xpm"))
        return Xpm;
    return 0;
}

// The modification time of path, if it is a directory.
std::optional<timespec> directoryModified(const char *path)
{
    struct stat status {};
    if (::stat(path, &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return status.st_mtim;
}

// The folders of a theme in one base directory, looked at one by one: their
// paths are made in one buffer, since a theme has hundreds of them and each
// load and each check of the caches looks at all of them.
class ThemeFolders {
public:
    explicit ThemeFolders(const QString &base)
        : m_path(QFile::encodeName(base) + '/')
        , m_prefix(m_path.size())
    {
    }
    std::optional<timespec> baseModified() { return modified(QByteArray()); }
    std::optional<timespec> modified(const QByteArray &relative)
    {
        m_path.truncate(m_prefix);
        m_path.append(relative);
        return directoryModified(m_path.constData());
    }

private:
    QByteArray m_path;
    qsizetype m_prefix;
};

bool later(const timespec &a, const timespec &b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// The stamp of path if it is a regular file (symbolic links followed).
std::optional<Lumora::FileStamp> regularFileStamp(const QString &path)
{
    std::optional<Lumora::FileStamp> stamp = Lumora::fileStamp(path);
    if (stamp && !stamp->regular)
        stamp.reset();
    return stamp;
}

// Far beyond any real icon (breeze goes to 512 pixels) and any screen's
// scale. A directory whose index entry says more, or less than 1 (0 for a
// threshold), is no usable directory; the ranges of the ones kept fit an int
// many times over.
constexpr int MaxIconSize = 16384;
constexpr int MaxScale = 16;
// Every directory is looked into for an icon the theme lacks, so a theme has
// at most this many; hicolor's index, the largest real one, lists 649.
constexpr qsizetype MaxDirectories = 1000;

QStringList splitList(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items.append(trimmed);
    }
    return items;
}

bool matchesSize(const IconTheme::Directory &dir, qint64 size)
{
    switch (dir.type) {
    case IconTheme::Directory::Fixed:
        return size == dir.size;
    case IconTheme::Directory::Scalable:
        return size >= dir.minSize && size <= dir.maxSize;
    case IconTheme::Directory::Threshold:
        return size >= dir.size - dir.threshold && size <= dir.size + dir.threshold;
    }
    return false;
}

// The range of device pixel sizes a directory serves without scaling.
std::pair<int, int> pixelRange(const IconTheme::Directory &dir)
{
    switch (dir.type) {
    case IconTheme::Directory::Fixed:
        return { dir.size * dir.scale, dir.size * dir.scale };
    case IconTheme::Directory::Scalable:
        return { dir.minSize * dir.scale, dir.maxSize * dir.scale };
    case IconTheme::Directory::Threshold:
        return { (dir.size - dir.threshold) * dir.scale, (dir.size + dir.threshold) * dir.scale };
    }
    return { 0, 0 };
}

} // namespace

// One directory that holds the theme's files: the icon cache in it, when
// it is current, and the directories of the theme found in it.
struct IconTheme::Base {
    QString path;
    std::shared_ptr<const IconCache> cache;
    timespec cacheModified {};
    // For each directory of the cache, the index of that directory in the
    // theme, or -1.
    QList<qsizetype> fromCache;
    // The theme's directories in this base, and whether .svgz files count.
    QList<qsizetype> present;
    bool svgzWanted = false;

    // The .svgz files of the directories, which the cache does not list:
    // name to directory indices, read at the first lookup that needs them.
    const QHash<QString, QList<qsizetype>> &svgzFiles(const QList<Directory> &directories) const
    {
        std::call_once(svgzRead, [&] {
            for (const qsizetype index : present) {
                DIR *dir = ::opendir(QFile::encodeName(path + QLatin1Char('/') + directories.at(index).path));
                if (!dir)
                    continue;
                while (const dirent *entry = ::readdir(dir)) {
                    const QByteArrayView file(entry->d_name);
                    if (file.size() > 5 && file.endsWith(".svgz"))
                        svgz[QFile::decodeName(file.chopped(5).toByteArray())].append(index);
                }
                ::closedir(dir);
            }
        });
        return svgz;
    }

private:
    mutable std::once_flag svgzRead;
    mutable QHash<QString, QList<qsizetype>> svgz;
};

namespace {

// One group of an index.theme: its keys and values, the last value of a key
// counting; views into the index's bytes. A directory's group has a handful
// of keys, searched in place; a group that grows past that gets a hash of its
// keys, so that one with a key on every line is read in linear time too.
struct IndexGroup {
    static constexpr qsizetype SearchedInPlace = 16;
    QVarLengthArray<std::pair<QByteArrayView, QByteArrayView>, 8> entries;
    QHash<QByteArrayView, qsizetype> indexOf; // empty while the group is small

    void insert(QByteArrayView key, QByteArrayView value)
    {
        if (const qsizetype at = position(key); at >= 0) {
            entries[at].second = value;
            return;
        }
        entries.append({ key, value });
        if (!indexOf.isEmpty()) {
            indexOf.insert(key, entries.size() - 1);
        } else if (entries.size() == SearchedInPlace) {
            for (qsizetype i = 0; i < entries.size(); ++i)
                indexOf.insert(entries.at(i).first, i);
        }
    }
    qsizetype position(QByteArrayView key) const
    {
        if (!indexOf.isEmpty())
            return indexOf.value(key, -1);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).first == key)
                return i;
        }
        return -1;
    }
    std::optional<QByteArrayView> find(QByteArrayView key) const
    {
        const qsizetype at = position(key);
        return at < 0 ? std::nullopt : std::optional(entries.at(at).second);
    }
    QString value(QByteArrayView key) const { return Lumora::QtCompat::fromUtf8(find(key).value_or(QByteArrayView())); }
};

// The index files and icon caches this process has read, taken again while
// the file is as it was: a change of icon theme (light to dark) or a new
// chain for any other reason reads and parses only what changed. An index
// is kept once read (a few thousand bytes of directories); a cache, the
// larger, only while a loaded theme still uses it.
class ReadThemeFiles {
public:
    static ReadThemeFiles &instance()
    {
        static ReadThemeFiles files;
        return files;
    }

    std::optional<IconTheme> index(const QString &name, const QString &path)
    {
        const std::optional<Lumora::FileStamp> stamp = regularFileStamp(path);
        if (!stamp)
            return std::nullopt;
        {
            std::lock_guard locker(mutex);
            const auto known = indexes.constFind(path);
            if (known != indexes.constEnd() && known->first == *stamp)
                return known->second;
        }
        // Stamped before it is read: a file replaced in between is read
        // again next time instead of being taken for the one read here.
        const std::optional<QByteArray> content = Lumora::readRegularFile(path, Lumora::iconThemeIndexLimit.bytes());
        if (!content)
            return std::nullopt;
        IconTheme theme = IconTheme::parse(name, *content);
        std::lock_guard locker(mutex);
        indexes.insert(path, { *stamp, theme });
        return theme;
    }

    std::shared_ptr<const IconCache> cache(const QString &path, const Lumora::FileStamp &stamp)
    {
        {
            std::lock_guard locker(mutex);
            const auto known = caches.constFind(path);
            if (known != caches.constEnd() && known->first == stamp) {
                if (std::shared_ptr<const IconCache> cache = known->second.lock())
                    return cache;
            }
        }
        const std::optional<QByteArray> bytes = Lumora::readRegularFile(path, Lumora::iconThemeCacheLimit.bytes());
        if (!bytes)
            return nullptr;
        auto cache = std::make_shared<const IconCache>(IconCache::parse(*bytes));
        if (!cache->isValid())
            return nullptr;
        std::lock_guard locker(mutex);
        caches.insert(path, { stamp, cache });
        return cache;
    }

private:
    std::mutex mutex;
    QHash<QString, std::pair<Lumora::FileStamp, IconTheme>> indexes;
    QHash<QString, std::pair<Lumora::FileStamp, std::weak_ptr<const IconCache>>> caches;
};

} // namespace

IconTheme IconTheme::parse(const QString &name, const QByteArray &indexTheme)
{
    // Groups of the index: "Icon Theme" and one per directory. hicolor's
    // lists hundreds, so the bytes are read in place.
    QHash<QByteArrayView, IndexGroup> groups;
    QByteArrayView group;
    const QByteArrayView index(indexTheme);
    for (qsizetype start = 0; start < index.size();) {
        qsizetype end = index.indexOf('\n', start);
        if (end < 0)
            end = index.size();
        const QByteArrayView line = index.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            group = line.sliced(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || group.isEmpty())
            continue;
        const QByteArrayView key = line.first(equals).trimmed();
        if (key.contains('[')) // localised Name[xx], Comment[xx]
            continue;
        groups[group].insert(key, line.sliced(equals + 1).trimmed());
    }

    IconTheme theme;
    theme.m_name = name;
    const auto main = groups.constFind(QByteArrayView("Icon Theme"));
    if (main == groups.constEnd())
        return theme;
    theme.m_valid = true;
    theme.m_inherits = splitList(main->value("Inherits"));
    theme.m_followsColorScheme
        = main->value("FollowsColorScheme").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const QString extensions = main->value("KDE-Extensions");
    theme.m_extensions = extensions.isEmpty() ? QStringList { QStringLiteral(".png"), QStringLiteral(".svgz"),
        QStringLiteral(".svg"), QStringLiteral(".xpm") }
                                              : splitList(extensions);
    theme.m_extensionsKnown = std::all_of(theme.m_extensions.cbegin(), theme.m_extensions.cend(),
        [](const QString &extension) { return fileKind(extension) != 0; });

    QStringList dirNames = splitList(main->value("Directories")) + splitList(main->value("ScaledDirectories"));
    if (dirNames.isEmpty()) {
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            if (it.key() != QByteArrayView("Icon Theme") && it->find("Size"))
                dirNames.append(Lumora::QtCompat::fromUtf8(it.key()));
        }
        dirNames.sort();
    }
    dirNames.removeDuplicates();

    for (const QString &dirName : std::as_const(dirNames)) {
        if (theme.m_directories.size() == MaxDirectories)
            break;
        const QByteArray key = dirName.toUtf8();
        const auto entry = groups.constFind(QByteArrayView(key));
        if (entry == groups.constEnd())
            continue;
        bool ok = false;
        Directory dir;
        dir.path = dirName;
        dir.size = entry->find("Size").value_or(QByteArrayView()).toInt(&ok);
        if (!ok || dir.size < 1 || dir.size > MaxIconSize)
            continue;
        dir.scale = entry->find("Scale").value_or(QByteArrayView("1")).toInt(&ok);
        if (!ok || dir.scale < 1 || dir.scale > MaxScale)
            continue;
        const QByteArrayView type = entry->find("Type").value_or(QByteArrayView("Threshold"));
        if (type == QByteArrayView("Fixed"))
            dir.type = Directory::Fixed;
        else if (type == QByteArrayView("Scalable"))
            dir.type = Directory::Scalable;
        dir.minSize = entry->find("MinSize").value_or(QByteArrayView()).toInt(&ok);
        if (!ok)
            dir.minSize = dir.size;
        dir.maxSize = entry->find("MaxSize").value_or(QByteArrayView()).toInt(&ok);
        if (!ok)
            dir.maxSize = dir.size;
        dir.threshold = entry->find("Threshold").value_or(QByteArrayView("2")).toInt();
        if (dir.minSize < 1 || dir.minSize > MaxIconSize || dir.maxSize < 1 || dir.maxSize > MaxIconSize
            || dir.threshold < 0 || dir.threshold > MaxIconSize)
            continue;
        dir.localPath = QFile::encodeName(dirName);
        theme.m_directories.append(dir);
    }
    return theme;
}

IconTheme IconTheme::load(const QString &name, const QStringList &searchPaths)
{
    if (name.isEmpty())
        return {};
    QStringList themeDirs;
    for (const QString &searchPath : searchPaths)
        themeDirs.append(searchPath + QLatin1Char('/') + name);
    const QStringList baseDirs = Lumora::distinctFolders(themeDirs);
    std::optional<IconTheme> indexed;
    for (const QString &themeDir : baseDirs) {
        indexed = ReadThemeFiles::instance().index(name, themeDir + QStringLiteral("/index.theme"));
        if (indexed)
            break;
    }
    if (!indexed)
        return {};

    IconTheme theme = std::move(*indexed);
    // Most directories an index lists do not exist (hicolor names hundreds);
    // leave those out once instead of probing them for every icon. A cache
    // is current when neither its base directory nor any of the theme's
    // directories in it changed after it was written.
    QList<Directory> present;
    QList<std::shared_ptr<Base>> bases;
    QList<timespec> newest;
    std::vector<ThemeFolders> folders;
    for (const QString &baseDir : std::as_const(baseDirs)) {
        auto base = std::make_shared<Base>();
        base->path = baseDir;
        bases.append(base);
        folders.emplace_back(baseDir);
        newest.append(folders.back().baseModified().value_or(timespec {}));
    }
    for (const Directory &dir : std::as_const(theme.m_directories)) {
        bool found = false;
        for (qsizetype i = 0; i < bases.size(); ++i) {
            const std::optional<timespec> changed = folders[i].modified(dir.localPath);
            if (!changed)
                continue;
            if (!found)
                present.append(dir);
            found = true;
            bases[i]->present.append(present.size() - 1);
            if (later(*changed, newest.at(i)))
                newest[i] = *changed;
        }
    }
    theme.m_directories = present;

    QHash<QString, qsizetype> indexOf;
    for (qsizetype i = 0; i < present.size(); ++i)
        indexOf.insert(present.at(i).path, i);
    const bool svgzWanted = theme.m_extensions.contains(QStringLiteral(".svgz"));
    for (qsizetype i = 0; i < bases.size(); ++i) {
        Base &base = *bases[i];
        const QString cachePath = base.path + QStringLiteral("/icon-theme.cache");
        const std::optional<Lumora::FileStamp> written = regularFileStamp(cachePath);
        if (written && !later(newest.at(i), written->modified)) {
            if (std::shared_ptr<const IconCache> cache = ReadThemeFiles::instance().cache(cachePath, *written)) {
                for (const QString &dir : cache->directories())
                    base.fromCache.append(indexOf.value(dir, -1));
                base.cache = std::move(cache);
                base.cacheModified = written->modified;
                base.svgzWanted = svgzWanted;
            }
        }
        theme.m_bases.append(bases.at(i));
    }
    return theme;
}

int IconTheme::cachedBaseCount() const
{
    return int(std::count_if(m_bases.cbegin(), m_bases.cend(), [](const auto &base) { return bool(base->cache); }));
}

bool IconTheme::cachesCurrent() const
{
    for (const auto &base : m_bases) {
        if (!base->cache)
            continue;
        ThemeFolders folders(base->path);
        const std::optional<timespec> changed = folders.baseModified();
        if (!changed || later(*changed, base->cacheModified))
            return false;
        for (const qsizetype index : base->present) {
            const std::optional<timespec> dirChanged = folders.modified(m_directories.at(index).localPath);
            if (!dirChanged || later(*dirChanged, base->cacheModified))
                return false;
        }
    }
    return true;
}

IconTheme::Known IconTheme::known(const QString &iconName) const
{
    Known result(m_bases.size());
    QByteArray utf8;
    for (qsizetype i = 0; i < m_bases.size(); ++i) {
        const Base &base = *m_bases.at(i);
        if (!base.cache)
            continue;
        QVarLengthArray<quint8, 128> &kinds = result[i];
        kinds.resize(m_directories.size());
        std::fill(kinds.begin(), kinds.end(), quint8(0));
        if (utf8.isEmpty())
            utf8 = iconName.toUtf8();
        for (const IconCache::Image &image : base.cache->images(utf8)) {
            const qsizetype index = base.fromCache.value(image.directory, -1);
            if (index < 0)
                continue;
            kinds[index] |= ((image.flags & IconCache::HasPng) ? Png : 0)
                | ((image.flags & IconCache::HasSvg) ? Svg : 0) | ((image.flags & IconCache::HasXpm) ? Xpm : 0);
        }
        if (base.svgzWanted) {
            for (const qsizetype index : base.svgzFiles(m_directories).value(iconName))
                kinds[index] |= Svgz;
        }
    }
    return result;
}

QString IconTheme::findInDirectory(qsizetype dirIndex, const QString &iconName, const Known &known) const
{
    for (qsizetype i = 0; i < m_bases.size(); ++i) {
        const bool cached = !known.at(i).isEmpty();
        const quint8 kinds = cached ? known.at(i).at(dirIndex) : 0;
        if (cached && kinds == 0 && m_extensionsKnown)
            continue;
        const QString stem
            = m_bases.at(i)->path + QLatin1Char('/') + m_directories.at(dirIndex).path + QLatin1Char('/') + iconName;
        for (const QString &extension : m_extensions) {
            const quint8 kind = fileKind(extension);
            if (cached && kind != 0 ? (kinds & kind) != 0 : QFile::exists(stem + extension))
                return stem + extension;
        }
    }
    return {};
}

bool IconTheme::contains(const QString &iconName) const
{
    const Known cached = known(iconName);
    for (qsizetype i = 0; i < m_directories.size(); ++i) {
        if (!findInDirectory(i, iconName, cached).isEmpty())
            return true;
    }
    return false;
}

QString IconTheme::lookup(const QString &iconName, int size, qreal scale) const
{
    // Scales below 1 count as 1.
    scale = scale > 1 ? std::min(scale, qreal(MaxScale)) : 1;
    const int integerScale = int(std::ceil(scale));
    const Known cached = known(iconName);
    if (integerScale > 1) {
        for (qsizetype i = 0; i < m_directories.size(); ++i) {
            const Directory &dir = m_directories.at(i);
            if (dir.scale == integerScale && matchesSize(dir, size)) {
                const QString path = findInDirectory(i, iconName, cached);
                if (!path.isEmpty())
                    return path;
            }
        }
    }

    // Directories of scale 1 at the size in device pixels (truncated, as KDE
    // Frameworks does), so that the icon is drawn from the file that comes
    // closest to that size. The request's numbers come from the
    // application: any int.
    const qint64 pixels = qint64(double(size) * scale);
    for (qsizetype i = 0; i < m_directories.size(); ++i) {
        const Directory &dir = m_directories.at(i);
        if (dir.scale == 1 && matchesSize(dir, pixels)) {
            const QString path = findInDirectory(i, iconName, cached);
            if (!path.isEmpty())
                return path;
        }
    }
    // No directory made for that size. Scanning them in the order of the
    // index, one becomes the choice when its icons come nearer to the size
    // than those of the choice so far, or when they are larger where those of
    // the choice so far are smaller: scaling down is preferred to scaling up.
    QString best;
    qint64 bestDelta = 0; // pixels larger (> 0) or smaller (< 0) than wanted
    for (qsizetype i = 0; i < m_directories.size(); ++i) {
        const Directory &dir = m_directories.at(i);
        if (dir.scale != 1)
            continue;
        const auto [low, high] = pixelRange(dir);
        const qint64 delta = low > pixels ? low - pixels : high - pixels;
        const bool nearer = qAbs(delta) < qAbs(bestDelta);
        const bool largerForSmaller = delta > 0 && bestDelta < 0;
        if (!best.isEmpty() && !nearer && !largerForSmaller)
            continue;
        const QString path = findInDirectory(i, iconName, cached);
        if (path.isEmpty())
            continue;
        best = path;
        bestDelta = delta;
    }
    if (!best.isEmpty())
        return best;

    // Only directories of other scales have the icon, which KDE Frameworks
    // then does not find in this theme: the nearest of those.
    const qint64 target = qint64(size) * integerScale;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (qsizetype i = 0; i < m_directories.size(); ++i) {
        const auto [low, high] = pixelRange(m_directories.at(i));
        const qint64 distance = target < low ? low - target : (target > high ? target - high : 0);
        if (distance >= bestDistance)
            continue;
        const QString path = findInDirectory(i, iconName, cached);
        if (path.isEmpty())
            continue;
        best = path;
        bestDistance = distance;
    }
    return best;
}

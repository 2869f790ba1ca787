#include "icontheme_p.h"

#include "filelimits.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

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

IconTheme IconTheme::parse(const QString &name, const QByteArray &indexTheme)
{
    // Groups of the index: "Icon Theme" and one per directory.
    QHash<QString, QHash<QString, QString>> groups;
    QString group;
    for (const QByteArray &rawLine : indexTheme.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || group.isEmpty())
            continue;
        const QString key = line.left(equals).trimmed();
        if (key.contains(QLatin1Char('['))) // localised Name[xx], Comment[xx]
            continue;
        groups[group].insert(key, line.mid(equals + 1).trimmed());
    }

    IconTheme theme;
    theme.m_name = name;
    const auto main = groups.constFind(QStringLiteral("Icon Theme"));
    if (main == groups.constEnd())
        return theme;
    theme.m_valid = true;
    theme.m_inherits = splitList(main->value(QStringLiteral("Inherits")));
    theme.m_followsColorScheme
        = main->value(QStringLiteral("FollowsColorScheme")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const QString extensions = main->value(QStringLiteral("KDE-Extensions"));
    theme.m_extensions = extensions.isEmpty() ? QStringList { QStringLiteral(".png"), QStringLiteral(".svgz"),
        QStringLiteral(".svg"), QStringLiteral(".xpm") }
                                              : splitList(extensions);

    QStringList dirNames = splitList(main->value(QStringLiteral("Directories")))
        + splitList(main->value(QStringLiteral("ScaledDirectories")));
    if (dirNames.isEmpty()) {
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            if (it.key() != QLatin1String("Icon Theme") && it->contains(QStringLiteral("Size")))
                dirNames.append(it.key());
        }
        dirNames.sort();
    }
    dirNames.removeDuplicates();

    for (const QString &dirName : std::as_const(dirNames)) {
        if (theme.m_directories.size() == MaxDirectories)
            break;
        const auto entry = groups.constFind(dirName);
        if (entry == groups.constEnd())
            continue;
        bool ok = false;
        Directory dir;
        dir.path = dirName;
        dir.size = entry->value(QStringLiteral("Size")).toInt(&ok);
        if (!ok || dir.size < 1 || dir.size > MaxIconSize)
            continue;
        dir.scale = entry->value(QStringLiteral("Scale"), QStringLiteral("1")).toInt(&ok);
        if (!ok || dir.scale < 1 || dir.scale > MaxScale)
            continue;
        const QString type = entry->value(QStringLiteral("Type"), QStringLiteral("Threshold"));
        if (type == QLatin1String("Fixed"))
            dir.type = Directory::Fixed;
        else if (type == QLatin1String("Scalable"))
            dir.type = Directory::Scalable;
        dir.minSize = entry->value(QStringLiteral("MinSize")).toInt(&ok);
        if (!ok)
            dir.minSize = dir.size;
        dir.maxSize = entry->value(QStringLiteral("MaxSize")).toInt(&ok);
        if (!ok)
            dir.maxSize = dir.size;
        dir.threshold = entry->value(QStringLiteral("Threshold"), QStringLiteral("2")).toInt();
        if (dir.minSize < 1 || dir.minSize > MaxIconSize || dir.maxSize < 1 || dir.maxSize > MaxIconSize
            || dir.threshold < 0 || dir.threshold > MaxIconSize)
            continue;
        theme.m_directories.append(dir);
    }
    return theme;
}

IconTheme IconTheme::load(const QString &name, const QStringList &searchPaths)
{
    if (name.isEmpty())
        return {};
    QStringList baseDirs;
    QByteArray index;
    bool haveIndex = false;
    for (const QString &searchPath : searchPaths) {
        const QString themeDir = searchPath + QLatin1Char('/') + name;
        if (!QFileInfo(themeDir).isDir() || baseDirs.contains(themeDir))
            continue;
        baseDirs.append(themeDir);
        if (!haveIndex) {
            if (std::optional<QByteArray> content = Lumora::readRegularFile(
                    themeDir + QStringLiteral("/index.theme"), Lumora::iconThemeIndexLimit.bytes())) {
                index = std::move(*content);
                haveIndex = true;
            }
        }
    }
    if (!haveIndex)
        return {};

    IconTheme theme = parse(name, index);
    theme.m_baseDirs = baseDirs;
    // Most directories an index lists do not exist (hicolor names hundreds);
    // leave those out once instead of probing them for every icon.
    QList<Directory> present;
    for (const Directory &dir : std::as_const(theme.m_directories)) {
        for (const QString &base : std::as_const(baseDirs)) {
            if (QFileInfo(base + QLatin1Char('/') + dir.path).isDir()) {
                present.append(dir);
                break;
            }
        }
    }
    theme.m_directories = present;
    return theme;
}

QString IconTheme::findInDirectory(const Directory &dir, const QString &iconName) const
{
    for (const QString &base : m_baseDirs) {
        const QString stem = base + QLatin1Char('/') + dir.path + QLatin1Char('/') + iconName;
        for (const QString &extension : m_extensions) {
            const QString path = stem + extension;
            if (QFile::exists(path))
                return path;
        }
    }
    return {};
}

bool IconTheme::contains(const QString &iconName) const
{
    for (const Directory &dir : m_directories) {
        if (!findInDirectory(dir, iconName).isEmpty())
            return true;
    }
    return false;
}

QString IconTheme::lookup(const QString &iconName, int size, qreal scale) const
{
    // Scales below 1 count as 1.
    scale = scale > 1 ? std::min(scale, qreal(MaxScale)) : 1;
    const int integerScale = int(std::ceil(scale));
    if (integerScale > 1) {
        for (const Directory &dir : m_directories) {
            if (dir.scale == integerScale && matchesSize(dir, size)) {
                const QString path = findInDirectory(dir, iconName);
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
    for (const Directory &dir : m_directories) {
        if (dir.scale == 1 && matchesSize(dir, pixels)) {
            const QString path = findInDirectory(dir, iconName);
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
    for (const Directory &dir : m_directories) {
        if (dir.scale != 1)
            continue;
        const auto [low, high] = pixelRange(dir);
        const qint64 delta = low > pixels ? low - pixels : high - pixels;
        const bool nearer = qAbs(delta) < qAbs(bestDelta);
        const bool largerForSmaller = delta > 0 && bestDelta < 0;
        if (!best.isEmpty() && !nearer && !largerForSmaller)
            continue;
        const QString path = findInDirectory(dir, iconName);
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
    for (const Directory &dir : m_directories) {
        const auto [low, high] = pixelRange(dir);
        const qint64 distance = target < low ? low - target : (target > high ? target - high : 0);
        if (distance >= bestDistance)
            continue;
        const QString path = findInDirectory(dir, iconName);
        if (path.isEmpty())
            continue;
        best = path;
        bestDistance = distance;
    }
    return best;
}

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <memory>

class IconCache;

/*
 * One icon theme as the freedesktop icon theme specification describes it:
 * the index.theme of the first base directory that has one, and the icon
 * files of that theme in every base directory (a theme can be spread over
 * ~/.local/share/icons and /usr/share/icons).
 *
 * A plain value; immutable after load(), so it can be shared between threads.
 */
class IconTheme {
public:
    struct Directory {
        enum Type { Fixed, Scalable, Threshold };
        QString path; // relative to the theme directory
        QByteArray localPath; // the same in the file system's encoding
        int size = 0;
        int scale = 1;
        int minSize = 0;
        int maxSize = 0;
        int threshold = 2;
        Type type = Threshold;
    };

    // Looks for <searchPath>/<name>/index.theme in the given order, each
    // folder once however many search paths name it, under the first of them
    // (Lumora::distinctFolders); an index.theme that is no regular file or is
    // larger than Lumora::iconThemeIndexLimit (filelimits.h) is passed over
    // as unreadable.
    // An invalid theme (no readable index.theme anywhere) finds nothing.
    // Where a base directory of the theme has an icon-theme.cache that is not
    // older than that directory and any of the theme's directories in it,
    // the cache tells which of them hold a name, instead of looking into each.
    // An index.theme or cache read before in this process is taken again
    // while its file is unchanged (same inode, size, modification and change
    // times); the theme's directories are looked at anew on every load.
    static IconTheme load(const QString &name, const QStringList &searchPaths);
    // The core of load(): index.theme content to directories and keys. A
    // directory without a size, or with a size, range, threshold or scale
    // beyond any real icon or screen (or below 1), is left out, and so is
    // every directory after the first thousand.
    static IconTheme parse(const QString &name, const QByteArray &indexTheme);

    bool isValid() const { return m_valid; }
    QString name() const { return m_name; }
    QStringList inherits() const { return m_inherits; }
    bool followsColorScheme() const { return m_followsColorScheme; }
    QList<Directory> directories() const { return m_directories; }
    // How many base directories answer from their icon-theme.cache.
    int cachedBaseCount() const;
    // False once a cache in use is older than a directory it speaks for: the
    // theme has changed since and should be loaded again.
    bool cachesCurrent() const;

    // Whether the theme has the icon in any directory.
    bool contains(const QString &iconName) const;
    // The file for a request of size logical pixels at the device pixel
    // ratio scale, chosen as KDE Frameworks' icon loader chooses it: a
    // directory of that scale rounded up (2 for 1.5) made for exactly that
    // size; otherwise a directory of scale 1 at size × scale pixels: one made
    // for that size, else the nearest one of larger icons (scaled down), else
    // the nearest one of smaller icons (scaled up). An icon that only
    // directories of other scales have comes from the nearest of those.
    // Empty if the theme has no such icon.
    QString lookup(const QString &iconName, int size, qreal scale) const;

private:
    struct Base;
    // What the caches know of one name: for each base directory with a
    // cache, the kinds of file (FileKind bits) in each directory; empty for
    // the others.
    using Known = QVarLengthArray<QVarLengthArray<quint8, 128>, 2>;

    Known known(const QString &iconName) const;
    QString findInDirectory(qsizetype dirIndex, const QString &iconName, const Known &known) const;

    QString m_name;
    QList<std::shared_ptr<const Base>> m_bases;
    QStringList m_inherits;
    QStringList m_extensions;
    QList<Directory> m_directories;
    bool m_extensionsKnown = false; // all of them kinds a cache can tell about
    bool m_followsColorScheme = false;
    bool m_valid = false;
};

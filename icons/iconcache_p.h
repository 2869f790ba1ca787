// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "qtcompat.h"

#include <QByteArray>
#include <QStringList>
#include <QVarLengthArray>

/*
 * An icon theme's icon-theme.cache as gtk-update-icon-cache writes it
 * (version 1.0): for each icon name, the directories of the theme that hold
 * a file of that name, and which kinds of file. It knows .png, .svg and .xpm
 * files only; .svgz files are not in it.
 *
 * parse() checks every offset, count and index of the file against its size
 * and its directory list before the cache is used, so any bytes are safe to
 * hand to it: a truncated or corrupt cache is invalid as a whole. A plain
 * value, immutable after parse().
 */
class IconCache {
public:
    enum Flag : quint16 { HasXpm = 0x1, HasSvg = 0x2, HasPng = 0x4 };

    struct Image {
        quint16 directory; // index into directories()
        quint16 flags;
    };
    using Images = QVarLengthArray<Image, 16>;

    // The cache in bytes; invalid unless it is a version 1.0 cache whose
    // header, directory list, hash table, icon records and image lists lie
    // within the bytes, each record in one chain (no loops), naming listed
    // directories only. Its time grows linearly with the size of the bytes.
    static IconCache parse(const QByteArray &bytes);

    bool isValid() const { return m_valid; }
    // The theme's directories, relative to the theme directory.
    QStringList directories() const { return m_directories; }
    // The directories that hold files named name (without extension).
    Images images(QByteArrayView name) const;

    // GTK's hash of an icon name, which picks its bucket: its bytes taken as
    // signed chars.
    static quint32 nameHash(QByteArrayView name);

private:
    bool read16(quint32 offset, quint16 *value) const;
    bool read32(quint32 offset, quint32 *value) const;
    // The text at offset, up to its terminating zero; false when there is
    // none within the bytes, or within limit bytes.
    bool string(quint32 offset, QByteArrayView *text, qsizetype limit) const;
    // Whether the text at offset is name, up to its terminating zero.
    bool nameAt(quint32 offset, QByteArrayView name) const;

    QByteArray m_bytes;
    QStringList m_directories;
    quint32 m_hashOffset = 0;
    quint32 m_buckets = 0;
    bool m_valid = false;
};

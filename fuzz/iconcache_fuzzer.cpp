// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Bytes -> icon-theme.cache, through the cache reader; then the names a
// theme would ask it for, and each directory name the cache lists, looked up
// through its hash table and image lists.
#include "iconcache_p.h"

#include <QByteArray>
#include <QtGlobal>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const IconCache cache = IconCache::parse(bytes);
    if (!cache.isValid())
        return 0;
    for (const char *name : { "edit-copy", "document-save", "dialog-warning", "\xc3\xa9-accent", "a", "" })
        cache.images(name);
    for (const QString &directory : cache.directories())
        cache.images(directory.toUtf8());
    return 0;
}

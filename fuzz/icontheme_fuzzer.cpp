// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Bytes -> icon theme, through the index.theme reader's core; then the
// directory matching of lookups at sizes and scales from 1 to the largest an
// int holds. The parsed theme has no base directory, so no file is looked
// for: what runs is the arithmetic on the theme's sizes.
#include "icontheme_p.h"

#include <QByteArray>
#include <QtGlobal>

#include <climits>
#include <utility>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const IconTheme theme = IconTheme::parse(QStringLiteral("fuzzed"), bytes);
    static const std::pair<int, int> requests[]
        = { { 16, 1 }, { 22, 2 }, { 48, 3 }, { 1, 1 }, { INT_MAX, 1 }, { 1, INT_MAX }, { INT_MAX, INT_MAX } };
    for (const auto &[iconSize, scale] : requests)
        theme.lookup(QStringLiteral("edit-copy"), iconSize, scale);
    theme.contains(QStringLiteral("edit-copy"));
    return 0;
}

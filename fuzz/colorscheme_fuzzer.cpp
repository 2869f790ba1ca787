// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Bytes -> palette, through the color scheme reader's core: the same bytes
// read as a global file and as the scheme itself.
#include "iniconfig_p.h"
#include "palettebuilder_p.h"

#include <QByteArray>
#include <QtGlobal>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Lumora::IniConfig config("de_DE");
    if (config.merge(bytes, Lumora::IniConfig::FileKind::Global))
        config.merge(bytes, Lumora::IniConfig::FileKind::Scheme);
    Lumora::buildPalette(config);
    Lumora::buildStatusColors(config);
    return 0;
}

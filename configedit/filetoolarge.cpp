// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "filetoolarge.h"

namespace ConfigEdit {

// Words the message for a file over the size limit, using integer arithmetic only.
QString fileTooLarge(qint64 size, Lumora::FileLimit limit)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    // Adding mebibyte - 1 rounds up: 1048577 bytes give 11 tenths, shown as 1.1.
    const qint64 tenths = (size * 10 + mebibyte - 1) / mebibyte;
    QString shown = QString::number(tenths / 10);
    if (tenths % 10 != 0)
        shown += QLatin1Char('.') + QString::number(tenths % 10);
    return QStringLiteral("file is %1 MiB, larger than the %2 MiB Lumora reads").arg(shown).arg(limit.mebibytes);
}

} // namespace ConfigEdit

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// What differs between Qt 5 and Qt 6 for the probes, which are built for
// both; the tests themselves are Qt 6 programs.

#include <QPalette>
#ifdef QT_WIDGETS_LIB
#include <QStyle>
#endif
#include <QtGlobal>

namespace ProbeQtCompat {

#ifdef QT_WIDGETS_LIB
inline QString styleName(const QStyle *style)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 1, 0)
    return style->name();
#else
    return style->objectName();
#endif
}
#endif

// The roles a palette sets itself, one bit per role and group.
inline quint64 resolveMask(const QPalette &palette)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return palette.resolveMask();
#else
    return palette.resolve();
#endif
}

} // namespace ProbeQtCompat

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// What differs between Qt 5 and Qt 6 for the probes, which are built for
// both; the tests themselves are Qt 6 programs.

#include <QFont>
#include <QPalette>
#include <QString>
#ifdef QT_WIDGETS_LIB
#include <QStyle>
#endif
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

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

// A font's weight on Qt 6's scale, the OpenType one (400 normal, 700 bold);
// Qt 5 has a scale of its own (50 normal, 75 bold).
inline int openTypeWeight(const QFont &font)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return font.weight();
#else
    static constexpr std::pair<int, int> qt5ToOpenType[] = { { QFont::Thin, 100 }, { QFont::ExtraLight, 200 },
        { QFont::Light, 300 }, { QFont::Normal, 400 }, { QFont::Medium, 500 }, { QFont::DemiBold, 600 },
        { QFont::Bold, 700 }, { QFont::ExtraBold, 800 }, { QFont::Black, 900 } };
    const auto nearest = std::min_element(std::begin(qt5ToOpenType), std::end(qt5ToOpenType),
        [&](auto a, auto b) { return std::abs(a.first - font.weight()) < std::abs(b.first - font.weight()); });
    return nearest->second;
#endif
}

// The Qt Quick Controls style in use, as QQuickStyle::name() gives it: Qt 5
// gives no name for its default style.
inline QString quickStyleName(const QString &name)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    if (name.isEmpty())
        return QStringLiteral("Default");
#endif
    return name;
}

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

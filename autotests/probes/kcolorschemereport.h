// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <KColorScheme>
#include <KSharedConfig>

#include <QColor>
#include <QJsonObject>
#include <QString>

// What lumora-kdeprobe reports of KColorScheme and tst_kdeapps expects of it.

inline QString colorName(const QColor &color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// The colors KColorScheme gives for the active state, per color set: from
// config, or, without one, from the scheme the application names (as KDE
// applications ask for them).
inline QJsonObject kcolorschemeColors(const KSharedConfigPtr &config = {})
{
    QJsonObject colors;
    const struct {
        const char *name;
        KColorScheme::ColorSet set;
    } sets[] = { { "View", KColorScheme::View }, { "Window", KColorScheme::Window }, { "Button", KColorScheme::Button },
        { "Selection", KColorScheme::Selection }, { "Tooltip", KColorScheme::Tooltip },
        { "Header", KColorScheme::Header } };
    for (const auto &set : sets) {
        const KColorScheme scheme(QPalette::Active, set.set, config);
        QJsonObject entry;
        entry.insert(QStringLiteral("background"), colorName(scheme.background().color()));
        entry.insert(QStringLiteral("alternateBackground"),
            colorName(scheme.background(KColorScheme::AlternateBackground).color()));
        entry.insert(QStringLiteral("foreground"), colorName(scheme.foreground().color()));
        entry.insert(QStringLiteral("link"), colorName(scheme.foreground(KColorScheme::LinkText).color()));
        entry.insert(QStringLiteral("negativeBackground"),
            colorName(scheme.background(KColorScheme::NegativeBackground).color()));
        entry.insert(QStringLiteral("neutralBackground"),
            colorName(scheme.background(KColorScheme::NeutralBackground).color()));
        entry.insert(QStringLiteral("positiveBackground"),
            colorName(scheme.background(KColorScheme::PositiveBackground).color()));
        entry.insert(QStringLiteral("focus"), colorName(scheme.decoration(KColorScheme::FocusColor).color()));
        colors.insert(QLatin1String(set.name), entry);
    }
    return colors;
}

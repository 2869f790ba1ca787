// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "iconthemechain.h"

namespace {

// The themes of a chain besides hicolor, and their directories in all. Real
// chains have a handful of themes (breeze-dark, breeze, hicolor) and some
// hundred directories: hicolor's index lists 649, breeze's 86.
constexpr qsizetype MaxChainThemes = 16;
constexpr qsizetype MaxChainDirectories = 2000;

} // namespace

IconThemeChain IconThemeChain::load(const QString &name, const QStringList &searchPaths, const QString &fallbackTheme)
{
    IconThemeChain chain;
    QStringList visited;
    qsizetype directories = 0;
    auto add = [&](const QString &first) {
        QStringList pending { first };
        while (!pending.isEmpty() && chain.themes.size() < MaxChainThemes && directories < MaxChainDirectories) {
            const QString themeName = pending.takeLast();
            if (themeName.isEmpty() || themeName == QLatin1String("hicolor") || visited.contains(themeName))
                continue;
            visited.append(themeName);
            const IconTheme theme = IconTheme::load(themeName, searchPaths);
            if (!theme.isValid())
                continue;
            chain.themes.append(theme);
            directories += theme.directories().size();
            const QStringList parents = theme.inherits();
            for (auto parent = parents.crbegin(); parent != parents.crend(); ++parent)
                pending.append(*parent);
        }
    };
    add(name);
    chain.followsColorScheme
        = !chain.themes.isEmpty() && chain.themes.first().name() == name && chain.themes.first().followsColorScheme();
    add(fallbackTheme);
    const IconTheme hicolor = IconTheme::load(QStringLiteral("hicolor"), searchPaths);
    if (hicolor.isValid()) {
        chain.themes.append(hicolor);
        if (name == QLatin1String("hicolor"))
            chain.followsColorScheme = hicolor.followsColorScheme();
    }
    return chain;
}

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "icontheme_p.h"

#include <QList>
#include <QString>
#include <QStringList>

// The themes an icon name is looked for in, in order: the theme, the themes
// it inherits (depth first, each once: Inherits may form a cycle), then those
// of the fallback theme, then hicolor. Themes that cannot be read are left
// out. An unknown name is looked for in every theme of the chain, so its
// length and its directories are bounded.
struct IconThemeChain {
    QList<IconTheme> themes;
    // Whether icons of the theme asked for follow the color scheme: its own
    // index.theme says so (also when it is hicolor).
    bool followsColorScheme = false;

    static IconThemeChain load(const QString &name, const QStringList &searchPaths, const QString &fallbackTheme = {});
};

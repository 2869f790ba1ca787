// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QBrush>
#include <QFont>

/*
 * The widget side of the platform theme's settings pass. It is built into
 * the style plug-in, which a widget application drawn with Lumora's style
 * has loaded already, and which the platform theme loads otherwise: the
 * platform theme itself does not link Qt Widgets, so that an application
 * without widgets never loads them.
 *
 * The platform theme has delivered the theme change (palette, fonts, hints)
 * before it calls the pass.
 */
struct WidgetPass {
    // The application palette's Dark and Link brushes before the change.
    QBrush previousDark;
    QBrush previousLink;
    // The font every widget takes anew.
    QFont font;
    // The configured widget style changed: an application drawn with
    // Lumora's style gets a new one.
    bool styleChanged = false;
};

// The style plug-in's entry point for it, "lumoraRunWidgetPass".
using RunWidgetPass = void (*)(const WidgetPass *pass);

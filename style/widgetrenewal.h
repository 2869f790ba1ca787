// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QBrush>

/*
 * What widgets take from the theme once, when they are made or given a
 * value, and would keep after a live change: renewed here, so that a change
 * while the application runs looks as a fresh start with the new settings.
 */
struct WidgetRenewal {
    // The application palette's Dark and Link brushes before the change.
    QBrush previousDark;
    QBrush previousLink;
    // The application got a new widget style.
    bool styleChanged = false;

    // Renews every widget of the application, then sends each a theme-change
    // event and schedules its repaint.
    void renewAllWidgets() const;
};

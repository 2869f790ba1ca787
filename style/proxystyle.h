// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "logging.h"

#include <QProxyStyle>

/*
 * Draws with the widget style named by the configuration's "theme.style",
 * or with Fusion when that one is empty, unknown or this style itself; in
 * an application the configuration leaves alone, with the style Qt would
 * choose. The base style is chosen once, at construction.
 *
 * Single-click activation in item views is read from the configuration at
 * every query, so it follows ConfigManager::reload() without a new style.
 */
class ProxyStyle : public QProxyStyle {
    Q_OBJECT

public:
    ProxyStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
        QStyleHintReturn *returnData = nullptr) const override;
};

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "colorscheme.h"
#include "probes/probe/report.h"

#include <QJsonObject>
#include <QStringList>

// Reading what lumora-probe reports. For tests that link lumora-common-internal.

// The value at a dotted path of a report: at(state, "style.baseClass").
inline QJsonValue at(const QJsonObject &object, const QString &path)
{
    QJsonValue value = object;
    for (const QString &part : path.split(QLatin1Char('.')))
        value = value.toObject().value(part);
    return value;
}

// The palette the library builds from the scheme file, as the probe reports palettes.
inline QJsonValue referencePalette(const QString &schemePath, const QColor &accent = QColor())
{
    const QPalette palette = Style::loadColorScheme(schemePath, accent);
    return Report::palette(&palette);
}

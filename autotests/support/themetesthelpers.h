// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "childapp.h"
#include "colorscheme.h"
#include "messagecapture.h"
#include "probes/probe/report.h"

#include <QJsonArray>
#include <QTemporaryDir>

// Reading the probe's reports, and color scheme files for the tests.

// Empty XDG configuration directories for the test process and every
// application it starts, for the whole run: the reference palettes built here
// and the applications' palettes must not be merged with this machine's
// kdeglobals. For the test class's initMain().
inline void useEmptyConfigDirectories()
{
    static QTemporaryDir empty;
    static EnvironmentGuard guard;
    guard.set("XDG_CONFIG_HOME", empty.filePath(QStringLiteral("config")).toLocal8Bit());
    guard.set("XDG_CONFIG_DIRS", empty.filePath(QStringLiteral("xdg")).toLocal8Bit());
}

inline QString probeProgram()
{
    return QStringLiteral(LUMORA_BIN_DIR "/lumora-probe");
}

// The value at a dotted path of a report: at(state, "style.baseClass").
inline QJsonValue at(const QJsonObject &object, const QString &path)
{
    QJsonValue value = object;
    for (const QString &part : path.split(QLatin1Char('.')))
        value = value.toObject().value(part);
    return value;
}

// A color scheme file that states its main colors, as "r,g,b" triples.
inline QByteArray schemeText(const char *window, const char *windowText, const char *base, const char *highlight)
{
    return QByteArrayLiteral("[General]\nName=Test\n\n[Colors:Window]\nBackgroundNormal=") + window
        + "\nForegroundNormal=" + windowText + "\n\n[Colors:View]\nBackgroundNormal=" + base + "\nForegroundNormal="
        + windowText + "\n\n[Colors:Button]\nBackgroundNormal=" + window + "\nForegroundNormal=" + windowText
        + "\n\n[Colors:Selection]\nBackgroundNormal=" + highlight + "\nForegroundNormal=255,255,255\n";
}

inline QString argb(int r, int g, int b)
{
    return QColor(r, g, b).name(QColor::HexArgb);
}

// The palette the library builds from the scheme file, as the probe reports palettes.
inline QJsonValue referencePalette(const QString &schemePath)
{
    const QPalette palette = Style::loadColorScheme(schemePath);
    return Report::palette(&palette);
}

// Starts the probe and waits for its first report.
inline std::unique_ptr<ChildApp> startProbe(
    const QProcessEnvironment &environment, const QStringList &arguments, QJsonObject *ready)
{
    auto probe = std::make_unique<ChildApp>(probeProgram(), arguments, environment);
    *ready = probe->nextLine();
    return probe;
}

#pragma once

#include "childapp.h"
#include "colorscheme.h"
#include "probe/report.h"

#include <QJsonArray>

// Reading the probe's reports, and color scheme files for the tests.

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

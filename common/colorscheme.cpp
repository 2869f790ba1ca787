// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "colorscheme.h"

#include "accent_p.h"
#include "colorschemeconfig_p.h"
#include "palettebuilder_p.h"

#include <QMutex>

namespace Style {

namespace {

struct Scheme {
    QPalette palette;
    StatusColors statusColors;
};

// The last scheme built, with the bytes it came from. Every settings pass
// reads the scheme again (twice at start-up, once after each change of the
// configuration), for its palette and, where icons are drawn, for its status
// colors; the files are mostly unchanged: the same bytes give the same
// scheme, without merging and building it again. Files are always read, so
// an edit is seen whatever its size and time stamp.
struct LastScheme {
    QMutex mutex;
    Lumora::ColorSchemeSources sources;
    QColor accent;
    Scheme scheme;
    bool valid = false;
};

// Larger sources are built again at every call rather than kept: real ones
// are a few kilobytes, and files near their size limit (filelimits.h) need
// not stay in memory for the life of the application.
constexpr qsizetype maxKeptBytes = 256 * 1024;

Scheme loadScheme(const QString &path, const QColor &accent)
{
    static LastScheme last;
    Lumora::ColorSchemeSources sources = Lumora::readColorSchemeSources(path);
    {
        QMutexLocker lock(&last.mutex);
        if (last.valid && last.sources == sources && last.accent == accent)
            return last.scheme;
    }
    Lumora::IniConfig config = Lumora::mergeColorSchemeSources(sources);
    if (accent.isValid())
        Lumora::bakeAccent(config, accent);
    const Scheme scheme { Lumora::buildPalette(config), Lumora::buildStatusColors(config) };
    if (sources.totalSize() <= maxKeptBytes) {
        QMutexLocker lock(&last.mutex);
        last.accent = accent;
        last.sources = std::move(sources);
        last.scheme = scheme;
        last.valid = true;
    }
    return scheme;
}

} // namespace

QPalette loadColorScheme(const QString &path, const QColor &accent)
{
    return loadScheme(path, accent).palette;
}

QByteArray colorSchemeText(const QString &path, const QColor &accent)
{
    const Lumora::ColorSchemeSources sources = Lumora::readColorSchemeSources(path);
    QByteArray text;
    for (const QByteArray &file : sources.schemeFiles) {
        text += file;
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
    }
    if (text.isEmpty() || !accent.isValid())
        return text;
    Lumora::IniConfig config = Lumora::mergeColorSchemeSources(sources);
    Lumora::bakeAccent(config, accent);
    return text + Lumora::accentGroupsText(config);
}

StatusColors loadStatusColors(const QString &path, const QColor &accent)
{
    return loadScheme(path, accent).statusColors;
}

} // namespace Style

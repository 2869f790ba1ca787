// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "colorscheme.h"

#include "accent_p.h"
#include "colorschemeconfig_p.h"
#include "filelimits.h"
#include "palettebuilder_p.h"
#include "regularfile.h"

#include <QMutex>

namespace Lumora {

namespace {

// The last scheme read, with the bytes it came from. Every settings pass
// reads the scheme again (twice at start-up, once after each change of the
// configuration); the files are mostly unchanged: the same bytes give the
// same scheme, without merging and building it again. Files are always
// read, so an edit is seen whatever its size and time stamp.
struct LastScheme {
    QMutex mutex;
    ColorSchemeSources sources;
    QColor accent;
    ColorSchemeLook look;
    bool valid = false;
};

// Larger sources are built again at every call rather than kept: real ones
// are a few kilobytes, and files near their size limit (filelimits.h) need
// not stay in memory for the life of the application.
constexpr qsizetype maxKeptBytes = 256 * 1024;

QByteArray schemeFilesText(const ColorSchemeSources &sources)
{
    QByteArray text;
    for (const QByteArray &file : sources.schemeFiles) {
        text += file;
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
    }
    return text;
}

} // namespace

ColorSchemeLook loadColorSchemeLook(const QString &path, const QColor &accent)
{
    static LastScheme last;
    ColorSchemeSources sources = readColorSchemeSources(path);
    {
        QMutexLocker lock(&last.mutex);
        if (last.valid && last.sources == sources && last.accent == accent)
            return last.look;
    }
    IniConfig config = mergeColorSchemeSources(sources);
    ColorSchemeLook look;
    look.kdeText = schemeFilesText(sources);
    if (accent.isValid()) {
        bakeAccent(config, accent);
        if (!look.kdeText.isEmpty())
            look.kdeText += accentGroupsText(config);
    }
    look.palette = buildPalette(config);
    look.statusColors = buildStatusColors(config);
    if (sources.totalSize() <= maxKeptBytes) {
        QMutexLocker lock(&last.mutex);
        last.accent = accent;
        last.sources = std::move(sources);
        last.look = look;
        last.valid = true;
    }
    return look;
}

QString colorSchemeName(const QString &path)
{
    IniConfig config;
    config.setGroupFilter({ QByteArrayView("General") });
    for (const QString &file : colorSchemeFiles(path)) {
        if (const std::optional<QByteArray> data = readRegularFile(file, colorSchemeFileLimit.bytes()))
            config.merge(*data);
    }
    const std::optional<QByteArrayView> name = config.value("General", "Name");
    return name ? QtCompat::fromUtf8(*name) : QString();
}

} // namespace Lumora

QPalette Style::loadColorScheme(const QString &path, const QColor &accent)
{
    return Lumora::loadColorSchemeLook(path, accent).palette;
}

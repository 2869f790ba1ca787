#include "colorscheme.h"

#include "colorschemeconfig_p.h"
#include "palettebuilder_p.h"

#include <QMutex>

namespace Style {

namespace {

// The last palette built, with the bytes it came from. Every settings pass
// reads the scheme again (twice at start-up, once after each change of the
// configuration), and the files are mostly unchanged: the same bytes give
// the same palette, without merging and building it again. Files are always
// read, so an edit is seen whatever its size and time stamp.
struct LastPalette {
    QMutex mutex;
    Lumora::ColorSchemeSources sources;
    QPalette palette;
    bool valid = false;
};

// Larger sources are not kept: a huge scheme file must not stay in memory.
constexpr qsizetype maxKeptBytes = 256 * 1024;

} // namespace

QPalette loadColorScheme(const QString &path)
{
    static LastPalette last;
    Lumora::ColorSchemeSources sources = Lumora::readColorSchemeSources(path);
    {
        QMutexLocker lock(&last.mutex);
        if (last.valid && last.sources == sources)
            return last.palette;
    }
    const QPalette palette = Lumora::buildPalette(Lumora::mergeColorSchemeSources(sources));
    if (sources.totalSize() <= maxKeptBytes) {
        QMutexLocker lock(&last.mutex);
        last.sources = std::move(sources);
        last.palette = palette;
        last.valid = true;
    }
    return palette;
}

StatusColors loadStatusColors(const QString &path)
{
    return Lumora::buildStatusColors(Lumora::readColorSchemeConfig(path));
}

} // namespace Style

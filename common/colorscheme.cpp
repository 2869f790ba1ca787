#include "colorscheme.h"

#include "colorschemeconfig_p.h"
#include "palettebuilder_p.h"

namespace Style {

QPalette loadColorScheme(const QString &path)
{
    return Lumora::buildPalette(Lumora::readColorSchemeConfig(path));
}

StatusColors loadStatusColors(const QString &path)
{
    return Lumora::buildStatusColors(Lumora::readColorSchemeConfig(path));
}

} // namespace Style

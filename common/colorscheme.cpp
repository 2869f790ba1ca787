#include "colorscheme.h"

// Placeholder until the color scheme reader lands: the built-in palette.
namespace Style {

QPalette loadColorScheme(const QString &)
{
    return QPalette();
}

StatusColors loadStatusColors(const QString &)
{
    return {};
}

} // namespace Style

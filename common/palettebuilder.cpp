#include "palettebuilder_p.h"

#include "colorset_p.h"
#include "iniconfig_p.h"
#include "stateeffects_p.h"

namespace Lumora {

namespace {

// The roles of each set that the palette uses.
constexpr ColorSet::Roles normalRoles = ColorSet::bit(ColorSet::BackgroundNormal) | ColorSet::bit(ColorSet::ForegroundNormal);
constexpr ColorSet::Roles viewRoles = normalRoles | ColorSet::bit(ColorSet::BackgroundAlternate)
    | ColorSet::bit(ColorSet::ForegroundInactive) | ColorSet::bit(ColorSet::ForegroundLink)
    | ColorSet::bit(ColorSet::ForegroundVisited);

} // namespace

QList<QByteArrayView> paletteGroups()
{
    return {ColorSet::groupName(ColorSet::View),
            ColorSet::groupName(ColorSet::Window),
            ColorSet::groupName(ColorSet::Button),
            ColorSet::groupName(ColorSet::Selection),
            ColorSet::groupName(ColorSet::Tooltip),
            StateEffects::groupName(QPalette::Inactive),
            StateEffects::groupName(QPalette::Disabled),
            ColorSet::contrastGroup()};
}

QPalette buildPalette(const IniConfig &config)
{
    QPalette palette;
    const double contrast = ColorSet::contrast(config);
    const ColorSet tooltip(config, ColorSet::Tooltip, QPalette::Active, StateEffects(config, QPalette::Active), normalRoles);

    for (const QPalette::ColorGroup state : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const StateEffects effects(config, state);
        const ColorSet view(config, ColorSet::View, state, effects, viewRoles);
        const ColorSet window(config, ColorSet::Window, state, effects, normalRoles);
        const ColorSet button(config, ColorSet::Button, state, effects, normalRoles);
        const ColorSet selection(config, ColorSet::Selection, state, effects, normalRoles);

        palette.setColor(state, QPalette::WindowText, window.color(ColorSet::ForegroundNormal));
        palette.setColor(state, QPalette::Window, window.color(ColorSet::BackgroundNormal));
        palette.setColor(state, QPalette::Base, view.color(ColorSet::BackgroundNormal));
        palette.setColor(state, QPalette::Text, view.color(ColorSet::ForegroundNormal));
        palette.setColor(state, QPalette::Button, button.color(ColorSet::BackgroundNormal));
        palette.setColor(state, QPalette::ButtonText, button.color(ColorSet::ForegroundNormal));
        palette.setColor(state, QPalette::Highlight, selection.color(ColorSet::BackgroundNormal));
        palette.setColor(state, QPalette::HighlightedText, selection.color(ColorSet::ForegroundNormal));
        palette.setColor(state, QPalette::ToolTipBase, tooltip.color(ColorSet::BackgroundNormal));
        palette.setColor(state, QPalette::ToolTipText, tooltip.color(ColorSet::ForegroundNormal));
        palette.setColor(state, QPalette::PlaceholderText, view.color(ColorSet::ForegroundInactive));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        palette.setColor(state, QPalette::Accent, selection.color(ColorSet::BackgroundNormal));
#endif

        const std::array<QColor, ColorSet::shadeCount> shades = window.shades(contrast);
        palette.setColor(state, QPalette::Light, shades[ColorSet::LightShade]);
        palette.setColor(state, QPalette::Midlight, shades[ColorSet::MidlightShade]);
        palette.setColor(state, QPalette::Mid, shades[ColorSet::MidShade]);
        palette.setColor(state, QPalette::Dark, shades[ColorSet::DarkShade]);
        palette.setColor(state, QPalette::Shadow, shades[ColorSet::ShadowShade]);

        palette.setColor(state, QPalette::AlternateBase, view.color(ColorSet::BackgroundAlternate));
        palette.setColor(state, QPalette::Link, view.color(ColorSet::ForegroundLink));
        palette.setColor(state, QPalette::LinkVisited, view.color(ColorSet::ForegroundVisited));
    }
    return palette;
}

Style::StatusColors buildStatusColors(const IniConfig &config)
{
    const ColorSet window(config, ColorSet::Window, QPalette::Active, StateEffects(config, QPalette::Active),
                          ColorSet::bit(ColorSet::ForegroundPositive) | ColorSet::bit(ColorSet::ForegroundNeutral)
                              | ColorSet::bit(ColorSet::ForegroundNegative));
    return {
        window.color(ColorSet::ForegroundPositive),
        window.color(ColorSet::ForegroundNeutral),
        window.color(ColorSet::ForegroundNegative),
    };
}

} // namespace Lumora

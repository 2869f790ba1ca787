#include "palettebuilder_p.h"

#include "colorset_p.h"
#include "iniconfig_p.h"
#include "stateeffects_p.h"

namespace Lumora {

QPalette buildPalette(const IniConfig &config)
{
    QPalette palette;
    const double contrast = ColorSet::contrast(config);
    const ColorSet tooltip(config, ColorSet::Tooltip, QPalette::Active, StateEffects(config, QPalette::Active));

    for (const QPalette::ColorGroup state : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const StateEffects effects(config, state);
        const ColorSet view(config, ColorSet::View, state, effects);
        const ColorSet window(config, ColorSet::Window, state, effects);
        const ColorSet button(config, ColorSet::Button, state, effects);
        const ColorSet selection(config, ColorSet::Selection, state, effects);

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

        palette.setColor(state, QPalette::Light, window.shade(ColorSet::LightShade, contrast));
        palette.setColor(state, QPalette::Midlight, window.shade(ColorSet::MidlightShade, contrast));
        palette.setColor(state, QPalette::Mid, window.shade(ColorSet::MidShade, contrast));
        palette.setColor(state, QPalette::Dark, window.shade(ColorSet::DarkShade, contrast));
        palette.setColor(state, QPalette::Shadow, window.shade(ColorSet::ShadowShade, contrast));

        palette.setColor(state, QPalette::AlternateBase, view.color(ColorSet::BackgroundAlternate));
        palette.setColor(state, QPalette::Link, view.color(ColorSet::ForegroundLink));
        palette.setColor(state, QPalette::LinkVisited, view.color(ColorSet::ForegroundVisited));
    }
    return palette;
}

Style::StatusColors buildStatusColors(const IniConfig &config)
{
    const ColorSet window(config, ColorSet::Window, QPalette::Active, StateEffects(config, QPalette::Active));
    return {
        window.color(ColorSet::ForegroundPositive),
        window.color(ColorSet::ForegroundNeutral),
        window.color(ColorSet::ForegroundNegative),
    };
}

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "palettebuilder_p.h"

#include "qtcompat.h"

#include "colorset_p.h"
#include "iniconfig_p.h"
#include "stateeffects_p.h"

namespace Lumora {

namespace {

// The roles of each set that the palette uses.
constexpr ColorSet::Roles normalRoles
    = ColorSet::bit(ColorSet::BackgroundNormal) | ColorSet::bit(ColorSet::ForegroundNormal);
// Of the sets built here, only View supplies the alternate background and the inactive, link and
// visited text. A further role read from view in buildPalette() needs its bit added here.
constexpr ColorSet::Roles viewRoles = normalRoles | ColorSet::bit(ColorSet::BackgroundAlternate)
    | ColorSet::bit(ColorSet::ForegroundInactive) | ColorSet::bit(ColorSet::ForegroundLink)
    | ColorSet::bit(ColorSet::ForegroundVisited);

} // namespace

// The list has the form IniConfig::setGroupFilter() takes. With such a filter a group missing here
// reads as absent, so any group the builders start to read must be added. The filter also requires
// that the names outlive the IniConfig.
QList<QByteArrayView> paletteGroups()
{
    return { ColorSet::groupName(ColorSet::View), ColorSet::groupName(ColorSet::Window),
        ColorSet::groupName(ColorSet::Button), ColorSet::groupName(ColorSet::Selection),
        ColorSet::groupName(ColorSet::Tooltip), StateEffects::groupName(QPalette::Inactive),
        StateEffects::groupName(QPalette::Disabled), ColorSet::contrastGroup(),
        // [General] TintFactor, for an accent color.
        "General" };
}

QPalette buildPalette(const IniConfig &config)
{
    QPalette palette;
    // Read once, since the same contrast applies to the shades of all three color groups.
    const double contrast = ColorSet::contrast(config);
    // Built outside the loop with the Active state and effects: the same tooltip colors go into
    // each color group, so inactive and disabled tooltips look like active ones.
    const ColorSet tooltip(
        config, ColorSet::Tooltip, QPalette::Active, StateEffects(config, QPalette::Active), normalRoles);

    // Active has to come first: set() compares the other two states with the brushes already
    // stored for Active. In another order it would compare with those of the default palette, and
    // the sharing would be lost.
    for (const QPalette::ColorGroup state : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const StateEffects effects(config, state);
        const ColorSet view(config, ColorSet::View, state, effects, viewRoles);
        const ColorSet window(config, ColorSet::Window, state, effects, normalRoles);
        const ColorSet button(config, ColorSet::Button, state, effects, normalRoles);
        const ColorSet selection(config, ColorSet::Selection, state, effects, normalRoles);

        // Inactive and disabled colors often equal the active ones: those
        // share the active group's brush instead of allocating their own.
        const auto set = [&palette, state](QPalette::ColorRole role, const QColor &color) {
            if (state != QPalette::Active) {
                const QBrush active = palette.brush(QPalette::Active, role);
                // For example, if Inactive's Window color equals Active's, Inactive gets a copy of
                // that brush, which shares its data; if effects changed the color, setColor()
                // below makes a new brush.
                if (active.color() == color) {
                    // The role must be set even when the colors are equal, because a color group
                    // does not follow Active by itself and would keep its default brush.
                    palette.setBrush(state, role, active);
                    return;
                }
            }
            palette.setColor(state, role, color);
        };

        set(QPalette::WindowText, window.color(ColorSet::ForegroundNormal));
        set(QPalette::Window, window.color(ColorSet::BackgroundNormal));
        set(QPalette::Base, view.color(ColorSet::BackgroundNormal));
        set(QPalette::Text, view.color(ColorSet::ForegroundNormal));
        set(QPalette::Button, button.color(ColorSet::BackgroundNormal));
        set(QPalette::ButtonText, button.color(ColorSet::ForegroundNormal));
        set(QPalette::Highlight, selection.color(ColorSet::BackgroundNormal));
        set(QPalette::HighlightedText, selection.color(ColorSet::ForegroundNormal));
        set(QPalette::ToolTipBase, tooltip.color(ColorSet::BackgroundNormal));
        set(QPalette::ToolTipText, tooltip.color(ColorSet::ForegroundNormal));
        set(QPalette::PlaceholderText, view.color(ColorSet::ForegroundInactive));
        // Empty before Qt 6.6, where the palette has no such role. Where it exists, it gets the
        // same color as Highlight.
        if (QtCompat::accentRole)
            set(*QtCompat::accentRole, selection.color(ColorSet::BackgroundNormal));

        // Computed from this state's window set, so the bevels of inactive and disabled widgets
        // follow that state's colors. The array is indexed by ColorSet's shade constants.
        const std::array<QColor, ColorSet::shadeCount> shades = window.shades(contrast);
        set(QPalette::Light, shades[ColorSet::LightShade]);
        set(QPalette::Midlight, shades[ColorSet::MidlightShade]);
        set(QPalette::Mid, shades[ColorSet::MidShade]);
        set(QPalette::Dark, shades[ColorSet::DarkShade]);
        set(QPalette::Shadow, shades[ColorSet::ShadowShade]);

        set(QPalette::AlternateBase, view.color(ColorSet::BackgroundAlternate));
        set(QPalette::Link, view.color(ColorSet::ForegroundLink));
        set(QPalette::LinkVisited, view.color(ColorSet::ForegroundVisited));
    }
    return palette;
}

StatusColors buildStatusColors(const IniConfig &config)
{
    // Asks for the three status texts only, as no background or normal text is read from this set.
    const ColorSet window(config, ColorSet::Window, QPalette::Active, StateEffects(config, QPalette::Active),
        ColorSet::bit(ColorSet::ForegroundPositive) | ColorSet::bit(ColorSet::ForegroundNeutral)
            | ColorSet::bit(ColorSet::ForegroundNegative));
    // The values are matched by position, so their order must stay positive, neutral, negative.
    return {
        window.color(ColorSet::ForegroundPositive),
        window.color(ColorSet::ForegroundNeutral),
        window.color(ColorSet::ForegroundNegative),
    };
}

} // namespace Lumora

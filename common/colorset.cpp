// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "colorset_p.h"

#include "colorutils_p.h"
#include "iniconfig_p.h"
#include "stateeffects_p.h"

#include <cmath>

namespace Lumora {

namespace {

struct RoleInfo {
    const char *key;
    // View, Window, Button, Selection, Tooltip
    std::array<QRgb, 5> defaults;
};

// KDE's built-in colors (Breeze Light), used per key where no file sets it.
constexpr std::array<RoleInfo, ColorSet::roleCount> roleTable { {
    { "BackgroundNormal",
        { qRgb(255, 255, 255), qRgb(239, 240, 241), qRgb(252, 252, 252), qRgb(61, 174, 233), qRgb(247, 247, 247) } },
    { "BackgroundAlternate",
        { qRgb(247, 247, 247), qRgb(227, 229, 231), qRgb(163, 212, 250), qRgb(163, 212, 250), qRgb(239, 240, 241) } },
    { "ForegroundNormal",
        { qRgb(35, 38, 41), qRgb(35, 38, 41), qRgb(35, 38, 41), qRgb(255, 255, 255), qRgb(35, 38, 41) } },
    { "ForegroundInactive",
        { qRgb(112, 125, 138), qRgb(112, 125, 138), qRgb(112, 125, 138), qRgb(112, 125, 138), qRgb(112, 125, 138) } },
    { "ForegroundActive",
        { qRgb(61, 174, 233), qRgb(61, 174, 233), qRgb(61, 174, 233), qRgb(255, 255, 255), qRgb(61, 174, 233) } },
    { "ForegroundLink",
        { qRgb(41, 128, 185), qRgb(41, 128, 185), qRgb(41, 128, 185), qRgb(253, 188, 75), qRgb(41, 128, 185) } },
    { "ForegroundVisited",
        { qRgb(155, 89, 182), qRgb(155, 89, 182), qRgb(155, 89, 182), qRgb(155, 89, 182), qRgb(155, 89, 182) } },
    { "ForegroundNegative",
        { qRgb(218, 68, 83), qRgb(218, 68, 83), qRgb(218, 68, 83), qRgb(176, 55, 69), qRgb(218, 68, 83) } },
    { "ForegroundNeutral",
        { qRgb(246, 116, 0), qRgb(246, 116, 0), qRgb(246, 116, 0), qRgb(198, 92, 0), qRgb(246, 116, 0) } },
    { "ForegroundPositive",
        { qRgb(39, 174, 96), qRgb(39, 174, 96), qRgb(39, 174, 96), qRgb(23, 104, 57), qRgb(39, 174, 96) } },
    { "DecorationFocus",
        { qRgb(61, 174, 233), qRgb(61, 174, 233), qRgb(61, 174, 233), qRgb(61, 174, 233), qRgb(61, 174, 233) } },
    { "DecorationHover",
        { qRgb(147, 206, 233), qRgb(147, 206, 233), qRgb(147, 206, 233), qRgb(147, 206, 233), qRgb(147, 206, 233) } },
} };

// How far the inactive selection moves from the window background towards
// the selection color.
constexpr double inactiveSelectionTint = 0.4;

} // namespace

const char *ColorSet::keyName(Role role)
{
    return roleTable[role].key;
}

QByteArrayView ColorSet::groupName(Set set, bool inactiveSubGroup)
{
    // Sub-groups named as IniConfig joins them (IniConfig::subGroupSeparator).
    static constexpr const char *names[][2] = {
        { "Colors:View", "Colors:View\x1dInactive" },
        { "Colors:Window", "Colors:Window\x1dInactive" },
        { "Colors:Button", "Colors:Button\x1dInactive" },
        { "Colors:Selection", "Colors:Selection\x1dInactive" },
        { "Colors:Tooltip", "Colors:Tooltip\x1dInactive" },
    };
    return names[set][inactiveSubGroup ? 1 : 0];
}

QColor ColorSet::defaultColor(Set set, Role role)
{
    return QColor(roleTable[role].defaults[set]);
}

double ColorSet::contrast(const IniConfig &config)
{
    return 0.1 * config.readInt(contrastGroup(), "contrast", 7);
}

ColorSet::ColorSet(
    const IniConfig &config, Set set, QPalette::ColorGroup state, const StateEffects &effects, Roles roles)
    : m_roles(roles)
{
    // Which group, with which defaults: the selection of an inactive window
    // is the window's background tinted towards the selection color (unless
    // switched off), and a disabled selection is not shown as one at all.
    Set source = set;
    QColor tintColor;
    if (set == Selection && state == QPalette::Inactive) {
        const QByteArrayView effectsGroup = StateEffects::groupName(QPalette::Inactive);
        const bool enabled = config.readBool(effectsGroup, "Enable", true);
        if (config.readBool(effectsGroup, "ChangeSelectionColor", enabled)) {
            source = Window;
            tintColor = config.readColor(
                groupName(Selection), keyName(BackgroundNormal), defaultColor(Selection, BackgroundNormal));
        }
    } else if (set == Selection && state == QPalette::Disabled) {
        source = Window;
    }

    // An [Inactive] sub-group replaces its group entirely: its missing keys
    // take the built-in defaults, not the parent's values.
    const QByteArrayView group
        = groupName(source, state == QPalette::Inactive && config.hasGroup(groupName(source, true)));
    const auto load = [&](int r) {
        QColor color = config.readColor(group, roleTable[r].key, QColor(roleTable[r].defaults[source]));
        if (tintColor.isValid() && (r == BackgroundNormal || r == BackgroundAlternate))
            color = ColorUtils::tint(color, tintColor, inactiveSelectionTint);
        return color;
    };

    // Text is given its state's look against the background it sits on.
    const QColor background = load(BackgroundNormal);
    for (int r = 0; r < roleCount; ++r) {
        if (!(m_roles & bit(Role(r))))
            continue;
        QColor color = r == BackgroundNormal ? background : load(r);
        if (state != QPalette::Active)
            color = r <= BackgroundAlternate ? effects.background(color) : effects.foreground(color, background);
        m_colors[r] = color;
    }
}

std::array<QColor, ColorSet::shadeCount> ColorSet::shades(double contrast) const
{
    Q_ASSERT(m_roles & bit(BackgroundNormal));
    const ColorUtils::Hcy color(m_colors[BackgroundNormal]);
    const auto shade = [&color](double amount) { return ColorUtils::shade(color, amount); };
    const double k = std::isnan(contrast) ? 1.0 : std::clamp(contrast, -1.0, 1.0);
    const double y = color.y;
    const double yi = 1.0 - y;

    // Very dark and very light backgrounds get fixed steps; anything in
    // between scales with its own luma.
    if (y < 0.006) {
        const QColor midlight = shade(0.03 + 0.60 * k);
        return { shade(0.05 + 0.95 * k), midlight, shade(0.01 + 0.20 * k), shade(0.02 + 0.40 * k), midlight };
    }
    if (y > 0.93) {
        const QColor light = shade(-0.04 - 0.40 * k);
        return { light, shade(-0.02 - 0.20 * k), light, shade(-0.06 - 0.60 * k), shade(-0.10 - 0.90 * k) };
    }
    const double light = (0.05 + 0.55 * y) * (0.25 + 0.75 * k);
    const double dark = -y * (0.55 + 0.35 * k);
    const QColor darkShade = shade(dark);
    return { shade(light), shade((0.15 + 0.35 * yi) * light), shade((0.35 + 0.15 * y) * dark), darkShade,
        ColorUtils::darken(darkShade, 0.5 + 0.3 * y) };
}

} // namespace Lumora

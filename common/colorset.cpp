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
constexpr std::array<RoleInfo, ColorSet::roleCount> roles{{
    {"BackgroundNormal", {qRgb(255, 255, 255), qRgb(239, 240, 241), qRgb(252, 252, 252), qRgb(61, 174, 233), qRgb(247, 247, 247)}},
    {"BackgroundAlternate", {qRgb(247, 247, 247), qRgb(227, 229, 231), qRgb(163, 212, 250), qRgb(163, 212, 250), qRgb(239, 240, 241)}},
    {"ForegroundNormal", {qRgb(35, 38, 41), qRgb(35, 38, 41), qRgb(35, 38, 41), qRgb(255, 255, 255), qRgb(35, 38, 41)}},
    {"ForegroundInactive", {qRgb(112, 125, 138), qRgb(112, 125, 138), qRgb(112, 125, 138), qRgb(112, 125, 138), qRgb(112, 125, 138)}},
    {"ForegroundActive", {qRgb(61, 174, 233), qRgb(61, 174, 233), qRgb(61, 174, 233), qRgb(255, 255, 255), qRgb(61, 174, 233)}},
    {"ForegroundLink", {qRgb(41, 128, 185), qRgb(41, 128, 185), qRgb(41, 128, 185), qRgb(253, 188, 75), qRgb(41, 128, 185)}},
    {"ForegroundVisited", {qRgb(155, 89, 182), qRgb(155, 89, 182), qRgb(155, 89, 182), qRgb(155, 89, 182), qRgb(155, 89, 182)}},
    {"ForegroundNegative", {qRgb(218, 68, 83), qRgb(218, 68, 83), qRgb(218, 68, 83), qRgb(176, 55, 69), qRgb(218, 68, 83)}},
    {"ForegroundNeutral", {qRgb(246, 116, 0), qRgb(246, 116, 0), qRgb(246, 116, 0), qRgb(198, 92, 0), qRgb(246, 116, 0)}},
    {"ForegroundPositive", {qRgb(39, 174, 96), qRgb(39, 174, 96), qRgb(39, 174, 96), qRgb(23, 104, 57), qRgb(39, 174, 96)}},
    {"DecorationFocus", {qRgb(61, 174, 233), qRgb(61, 174, 233), qRgb(61, 174, 233), qRgb(61, 174, 233), qRgb(61, 174, 233)}},
    {"DecorationHover", {qRgb(147, 206, 233), qRgb(147, 206, 233), qRgb(147, 206, 233), qRgb(147, 206, 233), qRgb(147, 206, 233)}},
}};

// How far the inactive selection moves from the window background towards
// the selection color.
constexpr double inactiveSelectionTint = 0.4;

} // namespace

const char *ColorSet::keyName(Role role)
{
    return roles[role].key;
}

QByteArray ColorSet::groupName(Set set)
{
    switch (set) {
    case View:
        return QByteArrayLiteral("Colors:View");
    case Window:
        return QByteArrayLiteral("Colors:Window");
    case Button:
        return QByteArrayLiteral("Colors:Button");
    case Selection:
        return QByteArrayLiteral("Colors:Selection");
    case Tooltip:
        return QByteArrayLiteral("Colors:Tooltip");
    }
    return QByteArray();
}

QColor ColorSet::defaultColor(Set set, Role role)
{
    return QColor(roles[role].defaults[set]);
}

double ColorSet::contrast(const IniConfig &config)
{
    return 0.1 * config.readInt(QByteArrayLiteral("KDE"), QByteArrayLiteral("contrast"), 7);
}

ColorSet::ColorSet(const IniConfig &config, Set set, QPalette::ColorGroup state, const StateEffects &effects)
{
    // Which group, with which defaults: the selection of an inactive window
    // is the window's background tinted towards the selection color (unless
    // switched off), and a disabled selection is not shown as one at all.
    Set source = set;
    QColor tintColor;
    if (set == Selection && state == QPalette::Inactive) {
        const QByteArray effectsGroup = QByteArrayLiteral("ColorEffects:Inactive");
        const bool enabled = config.readBool(effectsGroup, QByteArrayLiteral("Enable"), true);
        if (config.readBool(effectsGroup, QByteArrayLiteral("ChangeSelectionColor"), enabled)) {
            source = Window;
            tintColor = config.readColor(groupName(Selection), keyName(BackgroundNormal), defaultColor(Selection, BackgroundNormal));
        }
    } else if (set == Selection && state == QPalette::Disabled) {
        source = Window;
    }

    // An [Inactive] sub-group replaces its group entirely: its missing keys
    // take the built-in defaults, not the parent's values.
    QByteArray group = groupName(source);
    if (state == QPalette::Inactive) {
        const QByteArray subGroup = group + IniConfig::subGroupSeparator + "Inactive";
        if (config.hasGroup(subGroup))
            group = subGroup;
    }

    for (int role = 0; role < roleCount; ++role)
        m_colors[role] = config.readColor(group, roles[role].key, QColor(roles[role].defaults[source]));

    if (tintColor.isValid()) {
        m_colors[BackgroundNormal] = ColorUtils::tint(m_colors[BackgroundNormal], tintColor, inactiveSelectionTint);
        m_colors[BackgroundAlternate] = ColorUtils::tint(m_colors[BackgroundAlternate], tintColor, inactiveSelectionTint);
    }

    if (state != QPalette::Active) {
        const QColor background = m_colors[BackgroundNormal];
        for (int role = ForegroundNormal; role < roleCount; ++role)
            m_colors[role] = effects.foreground(m_colors[role], background);
        m_colors[BackgroundNormal] = effects.background(m_colors[BackgroundNormal]);
        m_colors[BackgroundAlternate] = effects.background(m_colors[BackgroundAlternate]);
    }
}

QColor ColorSet::shade(Shade shade, double contrast) const
{
    using ColorUtils::darken;
    const QColor &color = m_colors[BackgroundNormal];
    const double k = std::isnan(contrast) ? 1.0 : std::clamp(contrast, -1.0, 1.0);
    const double y = ColorUtils::luma(color);
    const double yi = 1.0 - y;

    // Very dark and very light backgrounds get fixed steps; anything in
    // between scales with its own luma.
    if (y < 0.006) {
        switch (shade) {
        case LightShade:
            return ColorUtils::shade(color, 0.05 + 0.95 * k);
        case MidShade:
            return ColorUtils::shade(color, 0.01 + 0.20 * k);
        case DarkShade:
            return ColorUtils::shade(color, 0.02 + 0.40 * k);
        default:
            return ColorUtils::shade(color, 0.03 + 0.60 * k);
        }
    }
    if (y > 0.93) {
        switch (shade) {
        case MidlightShade:
            return ColorUtils::shade(color, -0.02 - 0.20 * k);
        case DarkShade:
            return ColorUtils::shade(color, -0.06 - 0.60 * k);
        case ShadowShade:
            return ColorUtils::shade(color, -0.10 - 0.90 * k);
        default:
            return ColorUtils::shade(color, -0.04 - 0.40 * k);
        }
    }
    const double light = (0.05 + 0.55 * y) * (0.25 + 0.75 * k);
    const double dark = -y * (0.55 + 0.35 * k);
    switch (shade) {
    case LightShade:
        return ColorUtils::shade(color, light);
    case MidlightShade:
        return ColorUtils::shade(color, (0.15 + 0.35 * yi) * light);
    case MidShade:
        return ColorUtils::shade(color, (0.35 + 0.15 * y) * dark);
    case DarkShade:
        return ColorUtils::shade(color, dark);
    case ShadowShade:
        return darken(ColorUtils::shade(color, dark), 0.5 + 0.3 * y);
    }
    return color;
}

} // namespace Lumora

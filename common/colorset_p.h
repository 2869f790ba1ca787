#pragma once

#include <QColor>
#include <QPalette>

#include <array>

namespace Lumora {

class IniConfig;
class StateEffects;

// The colors of one [Colors:*] group of a scheme in one state, as KDE's
// KColorScheme computes them: keys read with per-set built-in defaults, the
// inactive selection tinted from the window colors, then the state effects.
// (KDE's derived backgrounds such as PositiveBackground are not computed:
// no palette role uses them.)
class ColorSet
{
public:
    enum Set { View, Window, Button, Selection, Tooltip };
    // The keys of a [Colors:*] group, in the order of the defaults table.
    enum Role {
        BackgroundNormal,
        BackgroundAlternate,
        ForegroundNormal,
        ForegroundInactive,
        ForegroundActive,
        ForegroundLink,
        ForegroundVisited,
        ForegroundNegative,
        ForegroundNeutral,
        ForegroundPositive,
        DecorationFocus,
        DecorationHover,
    };
    static constexpr int roleCount = DecorationHover + 1;
    enum Shade { LightShade, MidlightShade, MidShade, DarkShade, ShadowShade };

    // effects must be those of state.
    ColorSet(const IniConfig &config, Set set, QPalette::ColorGroup state, const StateEffects &effects);

    QColor color(Role role) const { return m_colors[role]; }

    // One of the bevel shades of this set's normal background; contrast is
    // the scheme's [KDE] contrast / 10.
    QColor shade(Shade shade, double contrast) const;

    static const char *keyName(Role role);
    static QByteArray groupName(Set set);
    static QColor defaultColor(Set set, Role role);

    // [KDE] contrast as the shades use it.
    static double contrast(const IniConfig &config);

private:
    std::array<QColor, roleCount> m_colors;
};

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "qtcompat.h"

#include <QColor>
#include <QPalette>

#include <array>

namespace Lumora {

class IniConfig;
class StateEffects;

// The colors of one [Colors:*] group of a scheme in one state, as KDE's
// KColorScheme computes them: keys read with per-set built-in defaults, the
// inactive selection tinted from the window colors, then the state effects.
// Only the roles asked for are computed (the effects cost dozens of power
// functions per color). KDE's derived backgrounds such as
// PositiveBackground are not computed: no palette role uses them.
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
    using Roles = unsigned;
    static constexpr Roles bit(Role r) { return 1u << r; }
    static constexpr Roles allRoles = (1u << roleCount) - 1;
    enum Shade { LightShade, MidlightShade, MidShade, DarkShade, ShadowShade };
    static constexpr int shadeCount = ShadowShade + 1;

    // effects must be those of state.
    ColorSet(const IniConfig &config, Set set, QPalette::ColorGroup state, const StateEffects &effects,
             Roles roles = allRoles);

    // Only for a role the set was built with.
    QColor color(Role role) const
    {
        Q_ASSERT(m_roles & bit(role));
        return m_colors[role];
    }

    // The bevel shades of this set's normal background (which must be among
    // the roles), indexed by Shade; contrast is the scheme's [KDE] contrast / 10.
    std::array<QColor, shadeCount> shades(double contrast) const;

    static const char *keyName(Role role);
    static QByteArrayView groupName(Set set, bool inactiveSubGroup = false);
    static QColor defaultColor(Set set, Role role);

    // [KDE] contrast as the shades use it, and the group it is read from.
    static double contrast(const IniConfig &config);
    static QByteArrayView contrastGroup() { return "KDE"; }

private:
    std::array<QColor, roleCount> m_colors;
    Roles m_roles;
};

} // namespace Lumora

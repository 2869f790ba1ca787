// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "stateeffects_p.h"

#include "colorutils_p.h"
#include "iniconfig_p.h"

namespace Lumora {

namespace {

// What applies when the group or one of its keys is missing. The three effects are plain numbers
// matching the private enums of StateEffects, and the rows below depend on the order of the
// fields.
struct EffectDefaults {
    bool enable;
    int intensity;
    double intensityAmount;
    int color;
    double colorAmount;
    int contrast;
    double contrastAmount;
    QRgb effectColor;
};

// Off unless the file says Enable=true; then no intensity effect, desaturation by -0.9 and a
// contrast tint of 0.25.
constexpr EffectDefaults inactiveDefaults { false, 0, 0.0, 1, -0.9, 2, 0.25, qRgb(112, 111, 110) };
// On by default: darkened by 0.10, no color effect, and text faded by 0.65 towards its background.
constexpr EffectDefaults disabledDefaults { true, 2, 0.10, 0, 0.0, 1, 0.65, qRgb(56, 56, 56) };

} // namespace

// Every state but Disabled gives the inactive group, so the constructor sorts out the others
// first.
QByteArrayView StateEffects::groupName(QPalette::ColorGroup state)
{
    return state == QPalette::Disabled ? "ColorEffects:Disabled" : "ColorEffects:Inactive";
}

StateEffects::StateEffects(const IniConfig &config, QPalette::ColorGroup state)
{
    // Returning early, here or when the effects are off, leaves all three at their No... values,
    // with which background() and foreground() return the color as it came.
    if (state != QPalette::Inactive && state != QPalette::Disabled)
        return;
    const bool inactive = state == QPalette::Inactive;
    const EffectDefaults &defaults = inactive ? inactiveDefaults : disabledDefaults;
    const QByteArrayView group = groupName(state);

    if (!config.readBool(group, "Enable", defaults.enable))
        return;
    // Numbers are not checked against the enums: an unknown one, such as 9, reaches the default
    // case of its switch and does nothing.
    m_intensity = config.readInt(group, "IntensityEffect", defaults.intensity);
    m_intensityAmount = config.readReal(group, "IntensityAmount", defaults.intensityAmount);
    m_color = config.readInt(group, "ColorEffect", defaults.color);
    m_colorAmount = config.readReal(group, "ColorAmount", defaults.colorAmount);
    m_contrast = config.readInt(group, "ContrastEffect", defaults.contrast);
    m_contrastAmount = config.readReal(group, "ContrastAmount", defaults.contrastAmount);
    if (m_color > NoColor)
        m_effectColor = config.readColor(group, "Color", QColor(defaults.effectColor));
}

QColor StateEffects::background(const QColor &color) const
{
    QColor result = color;
    switch (m_intensity) {
    case IntensityShade:
        result = ColorUtils::shade(result, m_intensityAmount);
        break;
    case IntensityDarken:
        result = ColorUtils::darken(result, m_intensityAmount);
        break;
    case IntensityLighten:
        result = ColorUtils::lighten(result, m_intensityAmount);
        break;
    default:
        break;
    }
    // Works on the result of the intensity effect, so the two steps cannot be swapped.
    switch (m_color) {
    // The last argument is the factor for the chroma: an amount of 1.0 gives 0.0, and -0.9 gives
    // 1.9.
    case ColorDesaturate:
        // A negative amount raises the chroma: the inactive default does.
        result = ColorUtils::darken(result, 0.0, 1.0 - m_colorAmount);
        break;
    case ColorFade:
        result = ColorUtils::mix(result, m_effectColor, m_colorAmount);
        break;
    case ColorTint:
        result = ColorUtils::tint(result, m_effectColor, m_colorAmount);
        break;
    default:
        break;
    }
    return result;
}

QColor StateEffects::foreground(const QColor &color, const QColor &background) const
{
    QColor result = color;
    switch (m_contrast) {
    case ContrastFade:
        result = ColorUtils::mix(result, background, m_contrastAmount);
        break;
    case ContrastTint:
        result = ColorUtils::tint(result, background, m_contrastAmount);
        break;
    default:
        break;
    }
    // The parameter hides the method of the same name, hence this->.
    return this->background(result);
}

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "qtcompat.h"

#include <QColor>
#include <QPalette>

namespace Lumora {

class IniConfig;

// How colors of the inactive and disabled states differ from the active
// ones: an intensity, a color and a contrast effect, read from
// [ColorEffects:Inactive] or [ColorEffects:Disabled]. The active state, and
// a state whose group says Enable=false, changes nothing.
class StateEffects
{
public:
    StateEffects(const IniConfig &config, QPalette::ColorGroup state);

    // The group of the inactive or the disabled state's effects.
    static QByteArrayView groupName(QPalette::ColorGroup state);

    // Intensity, then color effect.
    QColor background(const QColor &color) const;
    // Contrast effect against the background the text sits on, then the
    // background effects.
    QColor foreground(const QColor &color, const QColor &background) const;

private:
    enum Intensity { NoIntensity, IntensityShade, IntensityDarken, IntensityLighten };
    enum ColorEffect { NoColor, ColorDesaturate, ColorFade, ColorTint };
    enum Contrast { NoContrast, ContrastFade, ContrastTint };

    int m_intensity = NoIntensity;
    int m_color = NoColor;
    int m_contrast = NoContrast;
    double m_intensityAmount = 0.0;
    double m_colorAmount = 0.0;
    double m_contrastAmount = 0.0;
    QColor m_effectColor;
};

} // namespace Lumora

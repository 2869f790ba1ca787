// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QColor>

// KDE's color arithmetic (luma in a gamma-2.2 Rec. 709 space, the HCY color
// model, mixing, tinting and shading). Every function returns what QColor
// stores: results pass through QColor's 16-bit channels and Qt 6's float
// conversions, which the palettes depend on to the last bit.
namespace Lumora::ColorUtils {

// Hue, chroma, luma (the HCY model) and alpha of a color, in doubles.
struct Hcy {
    double h = 0.0;
    double c = 0.0;
    double y = 0.0; // what luma() returns
    double a = 0.0;

    Hcy() = default;
    explicit Hcy(const QColor &color);
    QColor toColor() const;
};

// Perceived brightness of color, 0 (black) to 1 (white).
double luma(const QColor &color);

// (brighter + 0.05) / (darker + 0.05) of two luma values.
double contrastRatio(double luma1, double luma2);

// Linear mix in premultiplied alpha; bias 0 gives c1, 1 gives c2.
QColor mix(const QColor &c1, const QColor &c2, double bias);

// base moved towards color by amount (0..1), keeping base's lightness
// unless the contrast between the two asks for more.
QColor tint(const QColor &base, const QColor &color, double amount = 0.3);

// Scale luma and chroma in HCY space: towards white, towards black, or shift.
QColor lighten(const QColor &color, double amount, double chromaInverseGain = 1.0);
QColor darken(const QColor &color, double amount, double chromaGain = 1.0);
QColor shade(const QColor &color, double lumaAmount, double chromaAmount = 0.0);
// The same from a color already converted, for several shades of one color.
QColor shade(Hcy color, double lumaAmount, double chromaAmount = 0.0);

} // namespace Lumora::ColorUtils

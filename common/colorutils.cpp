// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "colorutils_p.h"

#include <cmath>

namespace Lumora::ColorUtils {

namespace {

// Rec. 709 luma weights applied to gamma-2.2 channels.
constexpr double lumaRed = 0.2126;
constexpr double lumaGreen = 0.7152;
constexpr double lumaBlue = 0.0722;
constexpr double gammaExponent = 2.2;

// Clamps to [0, 1]; NaN becomes 1.
double normalize(double x)
{
    return x < 1.0 ? (x > 0.0 ? x : 0.0) : 1.0;
}

// fmod keeps the sign of x, so a negative remainder gets 1 added: -0.25 becomes 0.75. The Hcy
// constructor yields such hues when red is largest and blue exceeds green.
double wrap(double x)
{
    const double r = std::fmod(x, 1.0);
    return r < 0.0 ? r + 1.0 : r;
}

double toLinear(double x)
{
    return std::pow(normalize(x), gammaExponent);
}

double fromLinear(double x)
{
    return std::pow(normalize(x), 1.0 / gammaExponent);
}

double linearLuma(double r, double g, double b)
{
    return r * lumaRed + g * lumaGreen + b * lumaBlue;
}

double mixReal(double a, double b, double bias)
{
    return a + (b - a) * bias;
}

// Hue and chroma run ahead of luma: at amount 0.5 the mix is already 0.5^0.3, about 0.81, of the
// way to color, while y is set halfway between baseLuma and the mix's luma.
Hcy tintCandidate(const QColor &base, double baseLuma, const QColor &color, double amount)
{
    Hcy result(mix(base, color, std::pow(amount, 0.3)));
    result.y = mixReal(baseLuma, result.y, amount);
    return result;
}

} // namespace

Hcy::Hcy(const QColor &color)
{
    // Qt 6's float accessors, widened: the exact inputs the palette needs.
    const double r = toLinear(color.redF());
    const double g = toLinear(color.greenF());
    const double b = toLinear(color.blueF());
    a = color.alphaF();

    y = linearLuma(r, g, b);

    const double p = std::max(std::max(r, g), b);
    const double n = std::min(std::min(r, g), b);
    // The factor 6 makes a hue sector 1/6 wide. Equal channels are tested first below, because d
    // is 0 for them.
    const double d = 6.0 * (p - n);
    if (n == p)
        h = 0.0;
    else if (r == p)
        h = (g - b) / d;
    else if (g == p)
        h = (b - r) / d + 1.0 / 3.0;
    else
        h = (r - g) / d + 2.0 / 3.0;

    // Black has y 0 and white y 1, either of which would zero a divisor in the chroma formula, so
    // greys are settled first. Pure red has y 0.2126 and gets 1 from both terms.
    if (r == g && g == b)
        c = 0.0;
    else
        c = std::max((y - n) / y, (p - y) / (1.0 - y));
}

QColor Hcy::toColor() const
{
    const double hue = wrap(h);
    const double chroma = normalize(c);
    const double luma = normalize(y);

    // hs counts six hue sectors. th places the middle channel between the smallest (0) and the
    // largest (1); tm is the luma of the hue at full saturation: h 0.25 gives hs 1.5, th 0.5 and
    // tm 0.7152 + 0.2126 * 0.5 = 0.8215.
    const double hs = hue * 6.0;
    double th;
    double tm;
    if (hs < 1.0) {
        th = hs;
        tm = lumaRed + lumaGreen * th;
    } else if (hs < 2.0) {
        th = 2.0 - hs;
        tm = lumaGreen + lumaRed * th;
    } else if (hs < 3.0) {
        th = hs - 2.0;
        tm = lumaGreen + lumaBlue * th;
    } else if (hs < 4.0) {
        th = 4.0 - hs;
        tm = lumaBlue + lumaGreen * th;
    } else if (hs < 5.0) {
        th = hs - 4.0;
        tm = lumaBlue + lumaRed * th;
    } else {
        th = 6.0 - hs;
        tm = lumaRed + lumaBlue * th;
    }

    // The channels in sorted order: largest, middle, smallest.
    double tp;
    double to;
    double tn;
    // Chroma 1 takes the smallest channel to 0 when luma is at most tm, otherwise the largest to
    // 1. The divisors stay positive: tm is at least 0.0722, and the second branch has tm < luma <=
    // 1.
    if (tm >= luma) {
        tp = luma + luma * chroma * (1.0 - tm) / tm;
        to = luma + luma * chroma * (th - tm) / tm;
        tn = luma - (luma * chroma);
    } else {
        tp = luma + (1.0 - luma) * chroma;
        to = luma + (1.0 - luma) * chroma * (th - tm) / (1.0 - tm);
        tn = luma - (1.0 - luma) * chroma * tm / (1.0 - tm);
    }

    const auto rgb = [this](double r, double g, double b) {
        return QColor::fromRgbF(float(fromLinear(r)), float(fromLinear(g)), float(fromLinear(b)), float(a));
    };
    // These bounds must match the sectors above, since the sector decides which channel is
    // largest, middle and smallest.
    if (hs < 1.0)
        return rgb(tp, to, tn);
    if (hs < 2.0)
        return rgb(to, tp, tn);
    if (hs < 3.0)
        return rgb(tn, tp, to);
    if (hs < 4.0)
        return rgb(tn, to, tp);
    if (hs < 5.0)
        return rgb(to, tn, tp);
    return rgb(tp, tn, to);
}

double luma(const QColor &color)
{
    return linearLuma(toLinear(color.redF()), toLinear(color.greenF()), toLinear(color.blueF()));
}

// Argument order makes no difference, and 0.05 keeps black from dividing by zero: black against
// white gives 1.05 / 0.05 = 21.
double contrastRatio(double luma1, double luma2)
{
    if (luma1 > luma2)
        return (luma1 + 0.05) / (luma2 + 0.05);
    return (luma2 + 0.05) / (luma1 + 0.05);
}

QColor mix(const QColor &c1, const QColor &c2, double bias)
{
    // The negated test also sends a NaN bias to c1.
    if (!(bias > 0.0))
        return c1;
    if (bias >= 1.0)
        return c2;

    const double a = mixReal(c1.alphaF(), c2.alphaF(), bias);
    if (a <= 0.0)
        return QColor(Qt::transparent);

    // Premultiplied channels; the products are float products, as Qt 6's
    // accessors return float.
    const auto channel = [&](float x1, float x2) {
        // Opaque red with fully transparent blue at bias 0.5 gives alpha 0.5, red 0.5 / 0.5 = 1
        // and blue 0: an invisible color adds no hue.
        return std::clamp(mixReal(x1 * c1.alphaF(), x2 * c2.alphaF(), bias), 0.0, 1.0) / a;
    };
    const double r = channel(c1.redF(), c2.redF());
    const double g = channel(c1.greenF(), c2.greenF());
    const double b = channel(c1.blueF(), c2.blueF());
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QColor tint(const QColor &base, const QColor &color, double amount)
{
    if (!(amount > 0.0))
        return base;
    if (amount >= 1.0)
        return color;

    // Bisection for the mix whose contrast with base reaches the target.
    const double baseLuma = luma(base);
    const double ratio = contrastRatio(baseLuma, luma(color));
    // The cube keeps small amounts gentle: amount 0.3 at ratio 21 gives 1 + 22 * 0.027 = 1.594.
    // Near amount 1 the target can exceed the ratio, and the search then ends just short of color.
    const double target = 1.0 + ((ratio + 1.0) * amount * amount * amount);
    double upper = 1.0;
    double lower = 0.0;
    Hcy result;
    // Twelve halvings narrow the interval to 1/4096; result is the last candidate tried.
    for (int i = 0; i < 12; ++i) {
        const double x = 0.5 * (lower + upper);
        result = tintCandidate(base, baseLuma, color, x);
        if (contrastRatio(baseLuma, result.y) > target)
            upper = x;
        else
            lower = x;
    }
    return result.toColor();
}

QColor lighten(const QColor &color, double amount, double chromaInverseGain)
{
    Hcy c(color);
    // It is the distance to white that shrinks: y 0.4 with amount 0.5 becomes 1 - 0.6 * 0.5 = 0.7.
    // A chromaInverseGain below 1 raises chroma.
    c.y = 1.0 - normalize((1.0 - c.y) * (1.0 - amount));
    c.c = 1.0 - normalize((1.0 - c.c) * chromaInverseGain);
    return c.toColor();
}

QColor darken(const QColor &color, double amount, double chromaGain)
{
    Hcy c(color);
    c.y = normalize(c.y * (1.0 - amount));
    c.c = normalize(c.c * chromaGain);
    return c.toColor();
}

QColor shade(const QColor &color, double lumaAmount, double chromaAmount)
{
    return shade(Hcy(color), lumaAmount, chromaAmount);
}

QColor shade(Hcy color, double lumaAmount, double chromaAmount)
{
    // Offsets are added and clamped: y 0.9 plus 0.2 ends at 1.
    color.y = normalize(color.y + lumaAmount);
    color.c = normalize(color.c + chromaAmount);
    return color.toColor();
}

} // namespace Lumora::ColorUtils

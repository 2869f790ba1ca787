// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "accent.h"
#include "accent_p.h"

#include "colorset_p.h"
#include "iniconfig_p.h"

#include <QByteArray>

#include <array>
#include <cmath>

namespace Lumora {

// Turns the text of an accent setting into a kind and a color, and works an accent into a color
// scheme. bakeAccent rewrites the scheme's groups in place: it gathers the new colors of a set in
// an array, then writes them back. Tinting goes through OKLab, so that a color takes on the
// accent's hue while its lightness stays. accentGroupsText writes the same groups out as text and
// shows changes only when called after bakeAccent. Empty text gives a default setting, which is
// not the same as an invalid one.
AccentSetting parseAccentSetting(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (text == QLatin1String("auto"))
        return { AccentSetting::Kind::Auto, {} };
    const QColor color = QtCompat::colorFromString(text);
    if (!color.isValid())
        return { AccentSetting::Kind::Invalid, {} };
    // An accent is opaque: the alpha of "#aarrggbb" is not taken.
    return { AccentSetting::Kind::Color, QColor(color.rgb()) };
}

namespace {

// Björn Ottosson's OKLab, from and to linear sRGB.
struct Lab {
    double l, a, b;
};

double toLinear(double c)
{
    // Takes a channel from 0 to 1; 0.5 becomes about 0.214. The curve is a straight line near
    // black and a power above it.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c)
{
    // Negative input takes the straight branch, so pow is not given a negative base. fromLab can
    // produce such values for colors outside sRGB.
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

Lab toLab(const QColor &color)
{
    const double r = toLinear(color.redF());
    const double g = toLinear(color.greenF());
    const double b = toLinear(color.blueF());
    // The three cone responses, compressed by a cube root. Each row of factors adds up to 1, so a
    // gray gives three equal values, and a and b then come out as about 0.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return { 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
        1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
        0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s };
}

QColor fromLab(const Lab &lab, int alpha)
{
    const double l = std::pow(lab.l + 0.3963377774 * lab.a + 0.2158037573 * lab.b, 3);
    const double m = std::pow(lab.l - 0.1055613458 * lab.a - 0.0638541728 * lab.b, 3);
    const double s = std::pow(lab.l - 0.0894841775 * lab.a - 1.2914855480 * lab.b, 3);
    // A new a and b at an unchanged lightness can lie outside what sRGB can show. Each channel is
    // cut to 0 to 1 there, which may shift the color slightly.
    const auto channel = [](double linear) { return float(std::clamp(fromLinear(linear), 0.0, 1.0)); };
    QColor color = QColor::fromRgbF(channel(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
        channel(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
        channel(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s));
    // Lab carries no alpha, so the caller hands it through.
    color.setAlpha(alpha);
    return color;
}

// base with its OKLab lightness, its a and b moved toward the accent's.
QColor tintTowardAccent(const QColor &base, const QColor &accent, double factor)
{
    const Lab from = toLab(base);
    const Lab to = toLab(accent);
    // Factor 0 keeps base, 1 takes the accent's a and b in full. From a = 0 toward 0.1, a factor
    // of 0.15 gives 0.015.
    return fromLab({ from.l, from.a + (to.a - from.a) * factor, from.b + (to.b - from.b) * factor }, base.alpha());
}

// The accent at 70 % over background.
QColor accentBackground(const QColor &accent, const QColor &background)
{
    // Fractions are cut, not rounded: 255 over 0 gives 178.5 and so 178. The result is opaque.
    return QColor::fromRgb(int(0.7 * accent.red() + 0.3 * background.red()),
        int(0.7 * accent.green() + 0.3 * background.green()), int(0.7 * accent.blue() + 0.3 * background.blue()));
}

QColor accentForeground(const QColor &background)
{
    // Black text on light backgrounds, white on dark ones. lightness() runs from 0 to 255, and the
    // limit falls between 114 (white) and 115 (black).
    return (background.lightness() + 0.05) / (255 + 0.05) > 0.45 ? QColor(Qt::black) : QColor(Qt::white);
}

// A color as KConfig writes one: "r,g,b", with ",a" when not opaque.
QByteArray colorText(const QColor &color)
{
    // For example "61,174,233", or "61,174,233,128" when half transparent.
    QByteArray text = QByteArray::number(color.red()) + ',' + QByteArray::number(color.green()) + ','
        + QByteArray::number(color.blue());
    if (color.alpha() != 255)
        text += ',' + QByteArray::number(color.alpha());
    return text;
}

// The sets a palette is made of; Complementary and Header reach no palette role.
constexpr ColorSet::Set accentSets[]
    = { ColorSet::View, ColorSet::Window, ColorSet::Button, ColorSet::Selection, ColorSet::Tooltip };

// Roles that take the accent itself in an active group, not a tint toward it.
bool isAccentRole(ColorSet::Role role)
{
    return role == ColorSet::ForegroundActive || role == ColorSet::ForegroundLink || role == ColorSet::DecorationFocus
        || role == ColorSet::DecorationHover;
}

} // namespace

void bakeAccent(IniConfig &config, const QColor &accent)
{
    // The presence of the key switches tinting on, whatever its value. Without the key, factor is
    // not used at all.
    const bool tinted = config.value("General", "TintFactor").has_value();
    const double factor = config.readReal("General", "TintFactor", 0.15);
    const auto read = [&config](ColorSet::Set set, ColorSet::Role role) {
        return config.readColor(ColorSet::groupName(set), ColorSet::keyName(role), ColorSet::defaultColor(set, role));
    };
    // From the scheme as it was, before any rewrite.
    const QColor selectionBackground = accentBackground(accent, read(ColorSet::View, ColorSet::BackgroundNormal));
    // View comes first in accentSets and a tint rewrites its background, so reading these inside
    // the loop would mix the accent into a color that is already tinted.
    const QColor buttonAlternate = accentBackground(accent, read(ColorSet::Button, ColorSet::BackgroundNormal));

    for (const ColorSet::Set set : accentSets) {
        const QByteArrayView group = ColorSet::groupName(set);
        // A set the scheme does not have is left out, not created from defaults.
        if (!config.hasGroup(group))
            continue;
        // The entries start as invalid colors, and an invalid one means "leave this key alone" in
        // the write at the end. Without a tint only the accent roles and the special cases below
        // are filled.
        std::array<QColor, ColorSet::roleCount> colors;
        for (int r = 0; r < ColorSet::roleCount; ++r) {
            const auto role = ColorSet::Role(r);
            if (isAccentRole(role))
                colors[r] = accent;
            else if (tinted)
                colors[r] = tintTowardAccent(read(set, role), accent, factor);
        }
        // After the role loop, so that these win over a tint. The text color is chosen against the
        // new background to stay readable on it.
        if (set == ColorSet::Selection) {
            colors[ColorSet::BackgroundNormal] = colors[ColorSet::BackgroundAlternate] = selectionBackground;
            colors[ColorSet::ForegroundNormal] = colors[ColorSet::ForegroundInactive]
                = accentForeground(selectionBackground);
        } else if (set == ColorSet::Button) {
            colors[ColorSet::BackgroundAlternate] = buttonAlternate;
        }

        const QByteArrayView inactive = ColorSet::groupName(set, true);
        // In the inactive group every stored color is tinted, the accent roles included, and none
        // is replaced by the accent. Only keys that are there are touched, so no defaults get
        // written.
        if (tinted && config.hasGroup(inactive)) {
            for (int r = 0; r < ColorSet::roleCount; ++r) {
                const char *key = ColorSet::keyName(ColorSet::Role(r));
                if (const std::optional<QByteArrayView> raw = config.value(inactive, key)) {
                    // A value that cannot be read as a color gives the invalid fallback and stays
                    // as it was. raw is not used after set, which may change what it points to.
                    const QColor color = IniConfig::toColor(*raw, QColor());
                    if (color.isValid())
                        config.set(inactive, key, colorText(tintTowardAccent(color, accent, factor)));
                }
            }
        }
        // With a tint this also writes roles the group did not name, computed from their defaults.
        for (int r = 0; r < ColorSet::roleCount; ++r) {
            if (colors[r].isValid())
                config.set(group, ColorSet::keyName(ColorSet::Role(r)), colorText(colors[r]));
        }
    }
}

QByteArray accentGroupsText(const IniConfig &config)
{
    QByteArray text;
    for (const ColorSet::Set set : accentSets) {
        // The active group first, then its inactive counterpart.
        for (const bool inactive : { false, true }) {
            const QByteArrayView group = ColorSet::groupName(set, inactive);
            if (!config.hasGroup(group))
                continue;
            // A subgroup's separator becomes "][", so a group A with subgroup B is headed
            // "[A][B]".
            text += '[' + group.toByteArray().replace(IniConfig::subGroupSeparator, "][") + "]\n";
            for (int r = 0; r < ColorSet::roleCount; ++r) {
                const char *key = ColorSet::keyName(ColorSet::Role(r));
                // Values are copied as stored, in role order rather than the scheme's own. Keys
                // that are not color roles are left out.
                if (const std::optional<QByteArrayView> value = config.value(group, key))
                    text += key + QByteArray("=") + value->toByteArray() + '\n';
            }
        }
    }
    return text;
}

} // namespace Lumora

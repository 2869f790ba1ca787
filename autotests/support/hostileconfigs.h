// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "configkeys.h"
#include "configtext.h"

#include <QList>

#include <functional>
#include <limits>

// Configuration files that neither an application nor any lumoractl command
// may crash on, hang on or complain about outside Lumora's own messages:
// every number of the file at once at the edges of what it takes and of an
// int, and the ordinary file that names font families.
namespace HostileConfigs {

struct Config {
    const char *name;
    QByteArray content;
};

// The file with every Int key at number(key); the strings stay unset.
inline QByteArray everyNumber(const std::function<double(const Lumora::ConfigKey &)> &number)
{
    QVariantMap dotted;
    for (const Lumora::ConfigKey &key : Lumora::configKeys()) {
        if (key.type == Lumora::ConfigKey::Type::Int)
            dotted.insert(QString::fromLatin1(key.key), number(key));
    }
    return configText(dotted);
}

inline QList<Config> all()
{
    constexpr double intMin = std::numeric_limits<int>::min();
    constexpr double intMax = std::numeric_limits<int>::max();
    // A key without a range takes every int: its edges are the int's.
    const auto below = [](const Lumora::ConfigKey &key) { return key.hasRange() ? key.minimum - 1.0 : intMin; };
    const auto above = [](const Lumora::ConfigKey &key) { return key.hasRange() ? key.maximum + 1.0 : intMax; };
    return {
        { "every-number-below-its-range", everyNumber(below) },
        { "every-number-above-its-range", everyNumber(above) },
        { "every-number-zero", everyNumber([](const Lumora::ConfigKey &) { return 0.0; }) },
        { "every-number-int-min", everyNumber([=](const Lumora::ConfigKey &) { return intMin; }) },
        { "every-number-int-max", everyNumber([=](const Lumora::ConfigKey &) { return intMax; }) },
        { "named-font-families",
            R"({"theme": {"font": {"family": "DejaVu Sans", "size": 10},
                          "fontFixed": {"family": "DejaVu Sans Mono", "size": 10}}})" },
    };
}

} // namespace HostileConfigs

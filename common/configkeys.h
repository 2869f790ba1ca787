// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// The configuration file's key table, public for the programs that check, edit and document the file.

#include "configmanager.h"
#include "configreaders.h"

#include <QStringList>

#include <limits>
#include <span>
#include <variant>

namespace Lumora {

// The settings file's keys: one table that the loader, the checker, the
// schema and lumora-settings all read (lumora-settings through the shared
// library, hence the exports). Defaults come from a default-constructed ConfigManager.
struct LUMORA_COMMON_EXPORT ConfigKey {
    enum class Type { String, Path, Int, Bool };
    using Field = std::variant<QString ConfigManager::*, int ConfigManager::*, bool ConfigManager::*>;

    const char *key;   // dotted path in the JSON document
    const char *label; // what lumora-settings calls it
    Type type;          // Path: a string whose leading "~" is expanded
    Field field;
    const char *description;
    // Int keys: the values Qt defines for the enum or flag set the key feeds
    // (a flag set whose bits are contiguous from 1 is a range too). Keys
    // without a range take any int.
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();
    // String keys: the words the key takes, separated by '|'; null for any string.
    const char *choices = nullptr;
    // What each value or word means to a person, "value=label|...": the
    // names lumora-settings shows instead of numbers. Int keys list them in
    // their description too (fullDescription()).
    const char *valueLabels = nullptr;
    // The int is a sum of the labelled values (flags), not one of them.
    bool flags = false;

    struct ValueLabel {
        QString value;
        QString label;
    };
    QList<ValueLabel> valueLabelList() const;
    // The description, with "value label" for each labelled value of an Int key.
    QString fullDescription() const;
    QStringList choiceList() const;

    bool hasRange() const
    {
        return minimum != std::numeric_limits<int>::min() || maximum != std::numeric_limits<int>::max();
    }
    // Whether an Int key takes value; the loader uses the default for one it does not.
    bool takes(int value) const { return value >= minimum && value <= maximum; }
};

LUMORA_COMMON_EXPORT std::span<const ConfigKey> configKeys();

// The record's default for that key, as a JSON value.
LUMORA_COMMON_EXPORT QJsonValue defaultValue(const ConfigKey &key);
// Why an Int key refuses value (outside its range), as the loader logs it
// and `lumoractl check` reports it.
LUMORA_COMMON_EXPORT QString outsideRangeMessage(const ConfigKey &key, int value);

// The record's current value for that key, as a JSON value.
LUMORA_COMMON_EXPORT QJsonValue currentValue(const ConfigManager &record, const ConfigKey &key);

// The loader's verdict on value for key: its type, and an Int key's range.
LUMORA_COMMON_EXPORT ValueVerdict keyVerdict(const ConfigKey &key, const QJsonValue &value);
// Whether the loader takes value for key: a usable verdict, and for a key
// with words one of them.
LUMORA_COMMON_EXPORT bool takesValue(const ConfigKey &key, const QJsonValue &value);

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// The loader's reading of dotted keys and its verdicts on values, public for the checker and the editors.

#include "lumora_common_export.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The value at a dotted key ("theme.font.size") in the parsed document, as the loader finds it.
LUMORA_COMMON_EXPORT QJsonValue valueAtPath(const QJsonObject &root, const QString &key);
// The same at the member names from the top ({"applications", "org.kde.dolphin"}),
// for names that hold dots.
LUMORA_COMMON_EXPORT QJsonValue valueAtPath(const QJsonObject &root, const QStringList &path);

// What a reader makes of a value; the checker and `lumoractl show` use the
// same verdicts as the loader.
// OutOfRange: a whole number no int holds; OutsideKeyRange: an int that the
// key's own range refuses.
enum class ValueVerdict { Usable, Missing, WrongType, Fraction, OutOfRange, OutsideKeyRange };
LUMORA_COMMON_EXPORT ValueVerdict intVerdict(const QJsonValue &value);
LUMORA_COMMON_EXPORT ValueVerdict stringVerdict(const QJsonValue &value);
LUMORA_COMMON_EXPORT ValueVerdict boolVerdict(const QJsonValue &value);
// What the loader reads a usable switch as: the boolean, or a number other than 0.
LUMORA_COMMON_EXPORT bool boolValue(const QJsonValue &value);

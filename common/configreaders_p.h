// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "configreaders.h"

// Typed lookups of dotted keys ("theme.font.size") in the parsed document.
// They never fail: a missing or unusable value yields the default and a
// debug message.

int readInt(const QJsonObject &root, const QString &key, int defaultValue);
QString readString(const QJsonObject &root, const QString &key, const QString &defaultValue);
bool readBool(const QJsonObject &root, const QString &key);

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "configkeys.h"
#include "configreaders.h"

#include <QJsonValue>
#include <QStringList>

// Questions about the key table that several commands ask.
namespace ConfigEdit {

const Lumora::ConfigKey *findKey(const QString &name);

// The objects that hold the keys ("theme", "theme.font", "misc", ...).
QStringList containerPaths();
bool isContainer(const QString &path);

// The key or object name nearest to name (ignoring case), if one is near
// enough to be a slip of the keyboard; empty otherwise.
QString suggestKey(const QString &name);

// value written as JSON text, e.g. "monospace" with quotes, 11, true.
QString jsonLiteral(const QJsonValue &value);

// "a string", "a number", ... for messages.
QString describeType(const QJsonValue &value);

// What the key takes, for messages and help: "a whole number", ...
// The words a key takes: "auto", "light" or "dark".
QString choicesText(const Lumora::ConfigKey &key);
QString expectedType(const Lumora::ConfigKey &key);

} // namespace ConfigEdit

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QVariantMap>

// A configuration object from dotted keys: {"theme.font.size": 13} becomes
// {"theme": {"font": {"size": 13}}}.
QJsonObject configObject(const QVariantMap &dotted);
// The same as the text of a configuration file.
QByteArray configText(const QVariantMap &dotted);

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "configkeys.h"

class QByteArray;
class QJsonObject;

namespace Lumora {

// Reads every key of the table from root into record, in table order.
void readKeys(const QJsonObject &root, ConfigManager &record);

// The loader's core: parses content and, if it is a JSON object, reads every
// key into record; otherwise logs why and leaves record as it was.
void loadFromBytes(ConfigManager &record, const QByteArray &content);

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "lumora_common_export.h"

#include <QLatin1String>
#include <QString>

namespace Lumora {

// Opens, with dlopen(mode), a shared object of Lumora's own that is built
// and installed together with another: the file at relativePath from the
// folder of the object that holds anchor (a function of that object).
// Returns the handle, which stays open; null when it cannot be opened, with
// dlerror() telling why. path, when given, receives the file's path.
LUMORA_COMMON_EXPORT void *openBeside(
    const void *anchor, QLatin1String relativePath, int mode, QString *path = nullptr);

} // namespace Lumora

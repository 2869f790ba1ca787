// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "lumora_common_export.h"

#include <QStringList>

namespace Lumora {

// The folders icon themes are looked for in, as the freedesktop icon theme
// specification orders them: ~/.icons, then <data dir>/icons for each
// generic data location ($XDG_DATA_HOME, $XDG_DATA_DIRS), each once, whether
// or not it exists. Read anew at each call.
LUMORA_COMMON_EXPORT QStringList iconThemeFolders();
// Those of iconThemeFolders() that exist.
LUMORA_COMMON_EXPORT QStringList iconThemeSearchPaths();

} // namespace Lumora

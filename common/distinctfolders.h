// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "lumora_common_export.h"

#include <QStringList>

namespace Lumora {

// The folders among paths, each once, in the order given: the first path
// that names a folder stands for it, and a later path that names the same
// folder (device and inode, symbolic links followed: a link, "..", a
// trailing slash) is left out, so that a list such as XDG_DATA_DIRS that
// names one folder many times has it read once. Paths that name no folder
// are left out too.
LUMORA_COMMON_EXPORT QStringList distinctFolders(const QStringList &paths);

} // namespace Lumora

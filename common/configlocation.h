// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// Where the configuration file is found, public for the programs that edit it.

#include "lumora_common_export.h"

#include <QString>

// The configuration file of this process: $LUMORA_CONFIG, then
// $XDG_CONFIG_HOME/lumora/config.json, ~/.config/lumora/config.json and
// lumora/config.json in each of $XDG_CONFIG_DIRS (default /etc/xdg).
// Empty or relative base directories are skipped, as the XDG base directory
// rules say; only LUMORA_CONFIG may name a relative path. The first
// candidate that exists wins; empty when none does.
LUMORA_COMMON_EXPORT QString findConfigFile();

// "~" and "~/..." become $HOME and $HOME/...; anything else is returned as is.
LUMORA_COMMON_EXPORT QString expandHomePath(const QString &path);

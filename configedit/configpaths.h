// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

// Which configuration file an edit goes to, and the schema a new file names.
namespace ConfigEdit {

// $XDG_CONFIG_HOME/lumora/config.json, else ~/.config/lumora/config.json:
// where a user's own configuration file belongs.
QString userConfigPath();

// The file that set and unset change: the one Lumora uses, else the user's.
QString editedConfigPath();

// The installed schema, as the "$schema" reference of new files.
QString schemaReference();

} // namespace ConfigEdit

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "colorscheme.h"
#include "qtcompat.h"

#include <QPalette>

namespace Lumora {

class IniConfig;

// The application palette KDE's KColorScheme builds from a merged color
// scheme configuration: the View, Window, Button and Selection sets of each
// color group, the active Tooltip set for all groups, and the bevel shades
// of the Window set. Roles KDE does not set (BrightText, NoRole) keep the
// values of a default-constructed QPalette.
QPalette buildPalette(const IniConfig &config);

// The groups the two functions read (with their sub-groups).
QList<QByteArrayView> paletteGroups();

// Positive, neutral and negative text of the active Window set.
StatusColors buildStatusColors(const IniConfig &config);

} // namespace Lumora

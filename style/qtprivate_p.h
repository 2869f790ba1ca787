// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// Every private Qt header the style plug-in uses comes in through this file.
// Private API has no compatibility promise across Qt releases: the plug-in
// only works with the Qt it was built against (QtCompat::runsWithBuildQt(),
// common/qtcompat.h, which also holds what differs between Qt versions).

#include "qtcompat.h"

#include <private/qapplication_p.h>
#include <private/qdockwidget_p.h>
#include <private/qguiapplication_p.h>

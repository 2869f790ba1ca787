// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// Every private Qt header the platform theme (and its tests) use comes in
// through this file. Private API has no compatibility promise across Qt minor
// versions: the plug-in only works with the Qt it was built against
// (QtCompat::runsWithBuildQt(), common/qtcompat.h). Where Qt versions differ, qtcompat_p.h says how.

#include <QtGlobal>

#include <qpa/qplatformdialoghelper.h>
#include <qpa/qplatformfontdatabase.h>
#include <qpa/qplatformtheme.h>
#include <qpa/qplatformthemefactory_p.h>
#include <qpa/qplatformthemeplugin.h>
#include <qpa/qwindowsysteminterface.h>

#include <private/qguiapplication_p.h>
#include <private/qiconloader_p.h>

#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
#include <private/qgenericunixtheme_p.h>
#else
#include <private/qgenericunixthemes_p.h>
#endif

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QVersionNumber>

/*
 * The build tree whose applications (the probes) and plug-ins the tests
 * start. It is this build, unless LUMORA_APPS_BUILD names another: the Qt 5
 * build, for the same tests with Qt 5 applications (the "-qt5" tests). The
 * test programs themselves, lumoractl and the settings window always come
 * from this build.
 */
namespace AppsBuild {

QString binDir();
QString program(const QString &name);
QString pluginDir();
QString testPluginDir();
// The Qt the applications run with; the one this build is made with, unless
// LUMORA_APPS_BUILD names another build tree.
QVersionNumber qtVersion();
bool isQt5();
// Qt's own plug-in directory of that Qt.
QString qtPluginDir();

} // namespace AppsBuild

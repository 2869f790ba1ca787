// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "appsbuild.h"

#include <QFile>
#include <QLibraryInfo>

namespace {

// Decides which build tree the tests take their programs and plug-ins from. If LUMORA_APPS_BUILD
// is unset or empty, the paths compiled into this program apply; otherwise they are formed below
// the directory it names. The Qt version and Qt's plug-in directory are then read from files in
// that tree, because its Qt may differ from the one used here.
QString otherBuild()
{
    return qEnvironmentVariable("LUMORA_APPS_BUILD");
}

// What the other build tree recorded of its Qt when it was configured.
QString recorded(const QString &build, const char *name)
{
    QFile file(build + QLatin1Char('/') + QLatin1String(name));
    // qFatal() ends the program, so callers never receive an empty string for a file that cannot
    // be opened.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("LUMORA_APPS_BUILD=%s is no Lumora build tree", qPrintable(build));
    return QString::fromUtf8(file.readAll().trimmed());
}

} // namespace

namespace AppsBuild {

QString binDir()
{
    const QString other = otherBuild();
    return other.isEmpty() ? QStringLiteral(LUMORA_BIN_DIR) : other + QLatin1String("/bin");
}

QString program(const QString &name)
{
    return binDir() + QLatin1Char('/') + name;
}

QString pluginDir()
{
    const QString other = otherBuild();
    return other.isEmpty() ? QStringLiteral(LUMORA_PLUGIN_DIR) : other + QLatin1String("/plugins");
}

QString testPluginDir()
{
    const QString other = otherBuild();
    return other.isEmpty() ? QStringLiteral(LUMORA_TEST_PLUGIN_DIR) : other + QLatin1String("/autotests/plugins");
}

QVersionNumber qtVersion()
{
    // Asked by many checks; the file is read once.
    static const QVersionNumber version = [] {
        // Runs on the first call only; a later change of the variable does not alter the version.
        const QString other = otherBuild();
        return QVersionNumber::fromString(
            other.isEmpty() ? QStringLiteral(QT_VERSION_STR) : recorded(other, "lumora-qt-version"));
    }();
    return version;
}

QString qtPluginDir()
{
    const QString other = otherBuild();
    return other.isEmpty() ? QLibraryInfo::path(QLibraryInfo::PluginsPath) : recorded(other, "lumora-qt-plugins");
}

bool isQt5()
{
    return qtVersion().majorVersion() == 5;
}

} // namespace AppsBuild

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "applications.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace Lumora {

ApplicationIdentity ApplicationIdentity::ofThisProcess()
{
    ApplicationIdentity identity;
    identity.desktopFileName = QGuiApplication::desktopFileName();
    if (identity.desktopFileName.endsWith(QLatin1String(".desktop")))
        identity.desktopFileName.chop(8);
    identity.applicationName = QCoreApplication::applicationName();
    // The program itself, not the name it was started by (a symbolic link,
    // or argv[0] as a launcher set it).
    static const QString executable = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
    identity.executableName = executable;
    return identity;
}

ApplicationIdentity ApplicationIdentity::named(const QString &name)
{
    return { name, name, name };
}

QString matchedByName(ApplicationMatch::By by)
{
    switch (by) {
    case ApplicationMatch::By::DesktopFileName:
        return QStringLiteral("desktop file name");
    case ApplicationMatch::By::ApplicationName:
        return QStringLiteral("application name");
    case ApplicationMatch::By::ExecutableName:
        break;
    }
    return QStringLiteral("executable");
}

std::optional<ApplicationMatch> matchApplication(const QJsonObject &applications, const ApplicationIdentity &identity)
{
    const std::pair<const QString *, ApplicationMatch::By> names[] = {
        { &identity.desktopFileName, ApplicationMatch::By::DesktopFileName },
        { &identity.applicationName, ApplicationMatch::By::ApplicationName },
        { &identity.executableName, ApplicationMatch::By::ExecutableName },
    };
    for (const auto &[name, by] : names) {
        if (name->isEmpty())
            continue;
        if (applications.contains(*name))
            return ApplicationMatch { *name, by };
        for (auto it = applications.begin(); it != applications.end(); ++it) {
            if (it.key().compare(*name, Qt::CaseInsensitive) == 0)
                return ApplicationMatch { it.key(), by };
        }
    }
    return std::nullopt;
}

} // namespace Lumora

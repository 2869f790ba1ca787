// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "applications.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace Lumora {

// Finds the member of the file's "applications" object that applies to an application. An
// ApplicationIdentity holds up to three names, and names() lists the non-empty ones by precedence.
// matchApplication() tries them in turn through memberNaming() and stops at the first that names a
// member. Its result keeps the kind of name that matched, which matchedByName() puts into words.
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
    // Looked up once, at the first call; the other two names are read anew each time.
    identity.executableName = executable;
    return identity;
}

ApplicationIdentity ApplicationIdentity::named(const QString &name)
{
    return { name, name, name };
}

QList<std::pair<QString, ApplicationMatch::By>> ApplicationIdentity::names() const
{
    QList<std::pair<QString, ApplicationMatch::By>> result;
    // The pairs hold pointers, so a string is copied only when it is appended.
    for (const auto &[name, by] : { std::pair { &desktopFileName, ApplicationMatch::By::DesktopFileName },
             std::pair { &applicationName, ApplicationMatch::By::ApplicationName },
             std::pair { &executableName, ApplicationMatch::By::ExecutableName } }) {
        if (!name->isEmpty())
            result.append({ *name, by });
    }
    return result;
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

QString memberNaming(const QStringList &members, const QString &name)
{
    // The exact pass has to come first: among "Kate" and "kate", the name "kate" must not stop at
    // "Kate". The name "KATE" gives whichever is listed first.
    if (members.contains(name))
        return name;
    for (const QString &member : members) {
        if (member.compare(name, Qt::CaseInsensitive) == 0)
            return member;
    }
    return QString();
}

std::optional<ApplicationMatch> matchApplication(const QJsonObject &applications, const ApplicationIdentity &identity)
{
    const QStringList members = applications.keys();
    // The kind of name outranks exact spelling: a desktop file name that matches only without
    // regard to case beats an application name that matches exactly.
    for (const auto &[name, by] : identity.names()) {
        const QString member = memberNaming(members, name);
        if (!member.isEmpty())
            return ApplicationMatch { member, by };
    }
    return std::nullopt;
}

} // namespace Lumora

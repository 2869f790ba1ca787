// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "applicationobject.h"

#include "configmanager.h"

#include <QDBusConnection>

// Puts the names this application goes by, and the settings member that applies to it, on the
// session bus as properties. Each getter looks in the shared settings record at the time of the
// call, so a reload shows without a new export.
void ApplicationObject::exportOnSessionBus(QObject *parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Only properties are exported, and the object lives as long as its parent.
    bus.registerObject(QStringLiteral("/org/lumora/Application"), new ApplicationObject(parent),
        QDBusConnection::ExportAllProperties);
}

QString ApplicationObject::desktopFileName() const
{
    return configManager()->application.desktopFileName;
}

QString ApplicationObject::applicationName() const
{
    return configManager()->application.applicationName;
}

QString ApplicationObject::executableName() const
{
    return configManager()->application.executableName;
}

QString ApplicationObject::member() const
{
    return configManager()->applicationMember;
}

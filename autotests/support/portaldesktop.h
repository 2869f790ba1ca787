// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "sessionbus.h"
#include "virtualxserver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

/*
 * A desktop session: Xvfb, a private session bus whose activated services
 * (dconf, the portal's GTK backend) get the session's environment, and the
 * portal itself, started and stopped by the test. The bus's services draw on
 * the X server even where the applications are Wayland clients (env keeps
 * WAYLAND_DISPLAY for them). Without the portal installed the bus knows no
 * portal service to start.
 */
class Desktop {
public:
    // Installed: the portal and its backends, as the system has them.
    // WithoutBackends: a portal the bus starts, which finds none of its
    // backends (as on a desktop with a portal for screenshots only).
    // NotInstalled: no portal the bus could start.
    enum class Portal { Installed, WithoutBackends, NotInstalled };

    explicit Desktop(QProcessEnvironment base, Portal installed = Portal::Installed);
    ~Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    bool isValid() const { return bus.isConnected(); }

    // Starts the portal and waits until it answers with its settings.
    bool startPortal(int timeout);
    void stopPortal();
    // The portal's answer to ReadAll of its appearance settings.
    QDBusMessage readAll();

    // As a user sets it: default, prefer-dark or prefer-light.
    bool setColorScheme(const QString &value);
    bool gsettings(const QString &schema, const QString &key, const QString &value);

    // The environment of the session's applications.
    QProcessEnvironment env;
    QString address;
    QDBusConnection bus { QString() };

private:
    QTemporaryDir m_config;
    VirtualXServer m_xserver { QStringLiteral("640x480x24") };
    std::unique_ptr<SessionBus> m_sessionBus;
    QProcess m_portal;
};

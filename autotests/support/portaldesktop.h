// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "childapp.h"
#include "ownportal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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

    explicit Desktop(QProcessEnvironment base, Portal installed = Portal::Installed)
        : env(std::move(base))
    {
        if (!xserver.isValid())
            return;
        env.insert(QStringLiteral("DISPLAY"), xserver.display);
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        // The bus's service files, the portal's backends and GSettings'
        // schemas are found in the system's data directories.
        const QString dataDirs = env.value(QStringLiteral("XDG_DATA_DIRS"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs + QStringLiteral(":/usr/local/share:/usr/share"));
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("dconf"));
        // GTK's accessibility bridge would start a bus of its own.
        env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        env.insert(QStringLiteral("GTK_A11Y"), QStringLiteral("none"));
        env.insert(QStringLiteral("GDK_GL"), QStringLiteral("disable"));
        // Newer portals choose their backends from portals.conf.
        const QString portalsConf
            = env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/xdg-desktop-portal/portals.conf");
        QDir().mkpath(QFileInfo(portalsConf).absolutePath());
        writeFile(portalsConf, "[preferred]\ndefault=gtk\n");
        QProcessEnvironment busEnv = env;
        busEnv.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (installed != Portal::Installed)
            busEnv.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
        daemon.setProcessEnvironment(busEnv);
        daemon.setStandardErrorFile(QProcess::nullDevice());
        // A session bus looks for services in /usr/share whatever the data
        // directories say; a bus of this configuration has no services.
        const QString noServices = config.filePath(QStringLiteral("bus.conf"));
        writeFile(noServices,
            "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        daemon.start(QStringLiteral("dbus-daemon"),
            { installed == Portal::NotInstalled ? QStringLiteral("--config-file=") + noServices : QStringLiteral("--session"),
                QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        if (!daemon.waitForStarted(10000) || !daemon.waitForReadyRead(10000))
            return;
        address = QString::fromUtf8(daemon.readLine().trimmed());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        bus = QDBusConnection::connectToBus(address, QStringLiteral("desktop"));
    }
    ~Desktop()
    {
        stopPortal();
        bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
        daemon.terminate();
        if (!daemon.waitForFinished(10000))
            daemon.kill();
    }

    bool isValid() const { return bus.isConnected(); }

    // Starts the portal and waits until it answers with its settings.
    bool startPortal(int timeout)
    {
        QProcessEnvironment portalEnv = env;
        portalEnv.remove(QStringLiteral("WAYLAND_DISPLAY"));
        portal.setProcessEnvironment(portalEnv);
        portal.setStandardErrorFile(QProcess::nullDevice());
        portal.start(QStringLiteral("/usr/libexec/xdg-desktop-portal"), {});
        if (!portal.waitForStarted())
            return false;
        return QTest::qWaitFor([&] { return readAll().type() == QDBusMessage::ReplyMessage; }, timeout);
    }
    void stopPortal()
    {
        if (portal.state() == QProcess::NotRunning)
            return;
        portal.terminate();
        portal.waitForFinished(10000);
    }
    QDBusMessage readAll()
    {
        using namespace OwnPortalNames;
        QDBusMessage call = QDBusMessage::createMethodCall(
            portalService, portalPath, settingsInterface, QStringLiteral("ReadAll"));
        call << QStringList { appearance };
        call.setAutoStartService(false);
        return bus.call(call, QDBus::Block, 5000);
    }

    // As a user sets it: default, prefer-dark or prefer-light.
    bool setColorScheme(const QString &value)
    {
        return gsettings(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), value);
    }
    bool gsettings(const QString &schema, const QString &key, const QString &value)
    {
        QProcess gsettings;
        gsettings.setProcessEnvironment(env);
        gsettings.start(QStringLiteral("gsettings"), { QStringLiteral("set"), schema, key, value });
        return gsettings.waitForFinished(30000) && gsettings.exitStatus() == QProcess::NormalExit
            && gsettings.exitCode() == 0;
    }

    QProcessEnvironment env;
    QString address;
    QDBusConnection bus { QString() };

private:
    QTemporaryDir config;
    VirtualXServer xserver { QStringLiteral("640x480x24") };
    QProcess daemon;
    QProcess portal;
};

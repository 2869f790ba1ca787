// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "portaldesktop.h"

#include "files.h"
#include "ownportal.h"

#include <QTest>

namespace {
const QString connectionName = QStringLiteral("desktop");
}

// Builds the session in order of need: X server, environment, bus, connection. A failure of the
// server or the bus returns early and leaves the bus member unconnected, which is how isValid()
// comes to report it.
Desktop::Desktop(QProcessEnvironment base, Portal installed)
    : env(std::move(base))
{
    if (!m_xserver.isValid())
        return;
    env.insert(QStringLiteral("DISPLAY"), m_xserver.display);
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    // The bus's service files, the portal's backends and GSettings'
    // schemas are found in the system's data directories.
    const QString dataDirs = env.value(QStringLiteral("XDG_DATA_DIRS"));
    // The caller's directories stay in front, so its files are found before the system's: "/tmp/a"
    // becomes "/tmp/a:/usr/local/share:/usr/share".
    env.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs + QStringLiteral(":/usr/local/share:/usr/share"));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("dconf"));
    // GTK's accessibility bridge would start a bus of its own.
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    env.insert(QStringLiteral("GTK_A11Y"), QStringLiteral("none"));
    env.insert(QStringLiteral("GDK_GL"), QStringLiteral("disable"));
    // Newer portals choose their backends from portals.conf.
    writeFile(env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/xdg-desktop-portal/portals.conf"),
        "[preferred]\ndefault=gtk\n");
    // A copy, so that what is taken out for the bus and the services it starts remains in env for
    // the applications.
    QProcessEnvironment busEnv = env;
    busEnv.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Both reduced modes put the caller's own data directories back, which hides the system's
    // portal backends from activated services. Applications still get the extended list through
    // env.
    if (installed != Portal::Installed)
        busEnv.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
    // A session bus looks for services in /usr/share whatever the data
    // directories say; a bus of this configuration has no services.
    QString configFile;
    // In the other two modes configFile stays empty and no configuration is written.
    if (installed == Portal::NotInstalled) {
        configFile = m_config.filePath(QStringLiteral("bus.conf"));
        writeFile(configFile,
            "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    }
    m_sessionBus = std::make_unique<SessionBus>(busEnv, configFile);
    if (!m_sessionBus->isValid())
        return;
    address = m_sessionBus->address();
    // Known only once the bus runs, so it goes into env after busEnv was copied. startPortal() and
    // gsettings() read env when they are called and therefore reach this bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    bus = QDBusConnection::connectToBus(address, connectionName);
}

// The portal is stopped while its bus still runs. The members then go in reverse order of
// declaration, so the session bus ends before the X server its services draw on.
Desktop::~Desktop()
{
    stopPortal();
    // QtDBus closes a connection only when no QDBusConnection refers to it any more, so the member
    // lets go of it before the name is disconnected.
    bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(connectionName);
}

bool Desktop::startPortal(int timeout)
{
    QProcessEnvironment portalEnv = env;
    portalEnv.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_portal.setProcessEnvironment(portalEnv);
    m_portal.setStandardErrorFile(QProcess::nullDevice());
    m_portal.start(QStringLiteral("/usr/libexec/xdg-desktop-portal"), {});
    if (!m_portal.waitForStarted())
        return false;
    // A started process may not own its bus name yet, so ReadAll is repeated until a real reply
    // comes; error replies count as not ready. The timeout is checked between calls, and as one
    // call can block for up to 5 seconds, the wait can run past it.
    return QTest::qWaitFor([&] { return readAll().type() == QDBusMessage::ReplyMessage; }, timeout);
}

void Desktop::stopPortal()
{
    // Makes a second call harmless, such as the destructor's after a test has stopped the portal
    // itself.
    if (m_portal.state() == QProcess::NotRunning)
        return;
    m_portal.terminate();
    m_portal.waitForFinished(10000);
}

QDBusMessage Desktop::readAll()
{
    using namespace OwnPortalNames;
    QDBusMessage call
        = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("ReadAll"));
    call << QStringList { appearance };
    // Without this the bus could start an installed portal just because it was asked, and
    // startPortal() or a test of a stopped portal would be talking to that one.
    call.setAutoStartService(false);
    return bus.call(call, QDBus::Block, 5000);
}

bool Desktop::setColorScheme(const QString &value)
{
    return gsettings(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), value);
}

// Runs the command-line tool in the session's environment, so the change goes through dconf on the
// private bus. A missing program, a run over 30 seconds, a crash and a non-zero exit code all give
// false.
bool Desktop::gsettings(const QString &schema, const QString &key, const QString &value)
{
    QProcess gsettings;
    gsettings.setProcessEnvironment(env);
    gsettings.start(QStringLiteral("gsettings"), { QStringLiteral("set"), schema, key, value });
    return gsettings.waitForFinished(30000) && gsettings.exitStatus() == QProcess::NormalExit
        && gsettings.exitCode() == 0;
}

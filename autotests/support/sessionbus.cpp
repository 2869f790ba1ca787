// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "sessionbus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace {
// Milliseconds for one wait, so a step that waits several times can take longer in all.
constexpr int timeout = 10000;
}

SessionBus::SessionBus(const QProcessEnvironment &environment, const QString &configFile)
{
    m_daemon.setProcessEnvironment(environment);
    // dbus-daemon says on stderr that it may not raise its file limit.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start(QStringLiteral("dbus-daemon"),
        { configFile.isEmpty() ? QStringLiteral("--session") : QStringLiteral("--config-file=") + configFile,
            QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
    if (!m_daemon.waitForStarted(timeout))
        return;
    // The address may arrive in pieces, so this waits for a whole line. If the daemon ends or
    // stays silent, m_address remains empty and isValid() returns false.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(timeout))
            return;
    }
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    m_connectionName = QStringLiteral("observer of %1").arg(m_address);
}

SessionBus::~SessionBus()
{
    stop();
}

qint64 SessionBus::ownerPid(const QString &name) const
{
    // The connection stays registered under m_connectionName: later calls get the same one back,
    // until stop() removes it.
    QDBusConnection connection = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!connection.isConnected())
        return 0;
    const QDBusReply<uint> pid = connection.interface()->servicePid(name);
    return pid.isValid() ? qint64(pid.value()) : 0;
}

void SessionBus::kill()
{
    m_daemon.kill();
    // Reaps the process, so that a later stop() finds it not running and returns false because of
    // the crash exit.
    m_daemon.waitForFinished(timeout);
}

bool SessionBus::stop()
{
    // Qt keeps named connections for the whole process, so the observer must be dropped here by
    // name.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_daemon.state() == QProcess::NotRunning)
        return m_daemon.exitStatus() == QProcess::NormalExit && m_daemon.exitCode() == 0;
    m_daemon.terminate();
    // A daemon that ignores the request is killed, and the result is false although it has ended.
    if (!m_daemon.waitForFinished(timeout)) {
        m_daemon.kill();
        m_daemon.waitForFinished(timeout);
        return false;
    }
    return m_daemon.exitStatus() == QProcess::NormalExit && m_daemon.exitCode() == 0;
}

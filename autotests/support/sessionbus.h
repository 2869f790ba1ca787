// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QProcess>
#include <QString>

/*
 * A dbus-daemon of its own, for the lifetime of the object: a session bus
 * that no other program shares. The daemon runs with the given environment,
 * which the services it starts get; with a configuration file it reads that
 * instead of the session bus's standard one.
 */
class SessionBus {
public:
    explicit SessionBus(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
        const QString &configFile = QString());
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    bool isValid() const { return !m_address.isEmpty(); }
    // The address for DBUS_SESSION_BUS_ADDRESS; empty if the daemon did not start.
    QString address() const { return m_address; }

    // The process that owns name, as the bus reports it; 0 while nobody does.
    qint64 ownerPid(const QString &name) const;

    // Ends the daemon abruptly, as a crash would: every client loses its connection.
    void kill();
    // Ends the daemon as the end of a session does; true when it exited with status 0.
    bool stop();

private:
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
};

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QTextStream>

// Small pieces every command shares.
namespace Lumoractl {

QTextStream &out();
QTextStream &err();

// True if arguments ask for help; the command then prints its usage.
bool wantsHelp(const QStringList &arguments);

// Prints "lumoractl: message" on stderr and returns status.
int fail(const QString &message, int status = 1);

// Takes "--file FILE", "-f FILE" or "--file=FILE" out of arguments.
// Returns false (with a message printed) if FILE is missing.
bool takeFileOption(QStringList &arguments, QString *file);

// Takes "--app NAME" or "--app=NAME" out of arguments. Returns false (with a
// message printed) if NAME is missing or empty.
bool takeAppOption(QStringList &arguments, QString *application);

// The session bus, on a connection of the command's own, closed cleanly
// when it goes: Qt 6.4 sends calls of its own when it connects (match rules)
// and handles their replies on its D-Bus thread; a process that ends before
// that warns "Trying to construct an instance of an invalid type". The bus
// answers in order, so one last call lets those replies through.
class SessionBus {
public:
    explicit SessionBus(const QString &connectionName);
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    QDBusConnection &connection() { return bus; }

private:
    QString name;
    QDBusConnection bus;
};

} // namespace Lumoractl

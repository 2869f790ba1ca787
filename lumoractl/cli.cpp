// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "cli.h"

#include "runningapplications.h"

#include <optional>

namespace Lumoractl {

// Gives the commands a shared pair of output streams, one form of error message and option parsing
// that takes an option out of the argument list, leaving the positional arguments behind. The
// option functions print their own message when a value is missing, so a caller that gets false
// has just an exit status left to return. SessionBus ties a named D-Bus connection to the lifetime
// of an object.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool wantsHelp(const QStringList &arguments)
{
    return arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
}

int fail(const QString &message, int status)
{
    // The two streams buffer separately; flushing stdout first keeps earlier output ahead of the
    // message when both go to one terminal.
    out().flush();
    err() << "lumoractl: " << message << Qt::endl;
    return status;
}

// Takes "NAME VALUE" or "NAME=VALUE", for any of names, out of arguments;
// what says what VALUE is when it is missing. Whether the option was there.
static std::optional<bool> takeOption(
    QStringList &arguments, const QStringList &names, const char *what, QString *value)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i);
        for (const QString &name : names) {
            // For "--file=a.json" the name has 6 characters, so mid(7) yields "a.json".
            // "--files=x" does not match, as the '=' belongs to the prefix.
            if (argument.startsWith(name + QLatin1Char('='))) {
                *value = argument.mid(name.size() + 1);
                arguments.removeAt(i);
                return true;
            }
            if (argument != name)
                continue;
            if (i + 1 >= arguments.size()) {
                fail(QStringLiteral("%1 needs %2").arg(argument, QLatin1String(what)), 2);
                return std::nullopt;
            }
            *value = arguments.at(i + 1);
            arguments.remove(i, 2);
            return true;
        }
    }
    return false;
}

bool takeAppOption(QStringList &arguments, QString *application)
{
    const std::optional<bool> given
        = takeOption(arguments, { QStringLiteral("--app") }, "an application name", application);
    // "--app=" counts as given but leaves the name empty, which memberPath() would take for the
    // top level of the file.
    if (given && *given && application->isEmpty()) {
        fail(QStringLiteral("--app needs an application name"), 2);
        return false;
    }
    return given.has_value();
}

SessionBus::SessionBus(const QString &connectionName)
    : name(connectionName)
    , bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
{
}

SessionBus::~SessionBus()
{
    if (bus.isConnected())
        ConfigEdit::askBusDaemon(bus, QStringLiteral("GetId"));
    // The member's own reference has to go first: a connection stays open as long as a
    // QDBusConnection still refers to it.
    bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

bool takeFileOption(QStringList &arguments, QString *file)
{
    return takeOption(arguments, { QStringLiteral("--file"), QStringLiteral("-f") }, "a file name", file).has_value();
}

} // namespace Lumoractl

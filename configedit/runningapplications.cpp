// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "runningapplications.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QVariantMap>

#include <algorithm>

namespace ConfigEdit {

namespace {

// Qt's major for a process with Lumora's platform theme loaded; 0 for any other.
int lumoraQtMajor(uint pid)
{
    // The maps file lists the files mapped into the process, so a loaded plugin or library shows
    // up there by its path.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report a size of zero, so the text is read to its end and not by size.
    const QByteArray mapped = maps.readAll();
    if (!mapped.contains("/platformthemes/liblumora-platformtheme.so"))
        return 0;
    // Qt 5 is tested first, so a process that maps both libraries counts as 5. With neither
    // mapped, the result is 0 and the caller skips the process.
    if (mapped.contains("/libQt5Core.so.5"))
        return 5;
    return mapped.contains("/libQt6Core.so.6") ? 6 : 0;
}

} // namespace

// Blocks until the daemon replies. An invalid QVariant stands for failure, and callers test for it
// or convert it to an empty value.
QVariant askBusDaemon(QDBusConnection &bus, const QString &method, const QString &argument)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), method);
    // The test is for null, so an empty but non-null string is still sent as an argument.
    if (!argument.isNull())
        call << argument;
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    return reply.arguments().first();
}

// The preference is the order of the list that names.names() gives; this takes its first entry.
QString RunningApplication::preferredName() const
{
    const auto known = names.names();
    return known.isEmpty() ? QString() : known.first().first;
}

// Whole names are compared: "Dolphin" matches "dolphin", but "dol" does not.
bool RunningApplication::goesBy(const QString &name) const
{
    const auto known = names.names();
    return std::any_of(known.cbegin(), known.cend(),
        [&name](const auto &own) { return own.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QList<RunningApplication> runningApplications(QDBusConnection &bus, int timeout)
{
    // The bus daemon answers for every connection; the applications
    // themselves are asked only where /proc shows Lumora, all at once.
    QMap<uint, RunningApplication> found;
    // Holds process ids, which find the entry in the map again once the answer is in.
    QList<std::pair<uint, QDBusPendingCall>> asked;
    const QStringList connections = askBusDaemon(bus, QStringLiteral("ListNames")).toStringList();
    for (const QString &connection : connections) {
        // Unique names start with a colon. Well-known names are further names for the same
        // connections, and the caller's own connection is left out.
        if (!connection.startsWith(QLatin1Char(':')) || connection == bus.baseService())
            continue;
        const QVariant processId = askBusDaemon(bus, QStringLiteral("GetConnectionUnixProcessID"), connection);
        // A connection can close after ListNames reported it; the daemon then has no process id to
        // give.
        if (!processId.isValid())
            continue;
        const uint pid = processId.toUInt();
        // A process may hold several connections; the first one listed is the one asked.
        if (found.contains(pid))
            continue;
        const int major = lumoraQtMajor(pid);
        if (major == 0)
            continue;
        RunningApplication application;
        application.pid = pid;
        application.qtMajor = major;
        // Entered before the answer arrives, so a silent application is still in the result.
        found.insert(pid, application);
        QDBusMessage getAll = QDBusMessage::createMethodCall(connection, QStringLiteral("/org/lumora/Application"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        getAll << QStringLiteral("org.lumora.Application");
        // Sending does not wait. Three silent applications at 2000 milliseconds cost about two
        // seconds together, not six.
        asked.append({ pid, bus.asyncCall(getAll, timeout) });
    }

    // Each call ends by its answer or its own timeout, all counted from the
    // moment they were sent.
    for (auto &[pid, call] : asked) {
        call.waitForFinished();
        // The names stay empty here, and the last loop fills in the executable.
        if (call.isError())
            continue;
        const QVariantMap properties = QDBusPendingReply<QVariantMap>(call).value();
        RunningApplication &application = found[pid];
        application.names.desktopFileName = properties.value(QStringLiteral("DesktopFileName")).toString();
        application.names.applicationName = properties.value(QStringLiteral("ApplicationName")).toString();
        application.names.executableName = properties.value(QStringLiteral("ExecutableName")).toString();
        application.member = properties.value(QStringLiteral("Member")).toString();
    }
    // One that did not answer is known by its program at least.
    for (RunningApplication &application : found) {
        // This also covers an answer without an executable name. A link to /usr/bin/dolphin gives
        // "dolphin".
        if (application.names.executableName.isEmpty())
            application.names.executableName
                = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(application.pid))).fileName();
    }
    // QMap keeps its keys sorted, which gives the order by process id.
    return found.values();
}

} // namespace ConfigEdit

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "applications.h"

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariant>

namespace ConfigEdit {

// An application on the session bus with Lumora's platform theme loaded.
struct RunningApplication {
    uint pid = 0;
    int qtMajor = 6;
    // The names it goes by and the member of the file's "applications" in
    // force for it, as it answers them; when it did not answer, only the
    // executable, from /proc.
    Lumora::ApplicationIdentity names;
    QString member;

    // The name a member would best use: the desktop file name, else the
    // application name, else the executable.
    QString preferredName() const;
    // Whether one of its names is name, in any case.
    bool goesBy(const QString &name) const;
};

// One call to the bus daemon (org.freedesktop.DBus), answered with one value
// or none; argument null for a method without one.
QVariant askBusDaemon(QDBusConnection &bus, const QString &method, const QString &argument = QString());

// The applications with Lumora on bus, in the order of their process ids.
// Found in /proc, where a user sees only their own processes; each is asked
// for its names, all at once, waiting at most timeout milliseconds in all.
QList<RunningApplication> runningApplications(QDBusConnection &bus, int timeout = 2000);

} // namespace ConfigEdit

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QObject>
#include <QString>

// What `lumoractl list applications` asks each application on the session
// bus: the names it goes by and the member of the file's "applications"
// that applies to it, read from the settings record when asked.
class ApplicationObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.lumora.Application")
    Q_PROPERTY(QString DesktopFileName READ desktopFileName)
    Q_PROPERTY(QString ApplicationName READ applicationName)
    Q_PROPERTY(QString ExecutableName READ executableName)
    Q_PROPERTY(QString Member READ member)

public:
    // Exports a new one, a child of parent, on this application's connection.
    static void exportOnSessionBus(QObject *parent);

    QString desktopFileName() const;
    QString applicationName() const;
    QString executableName() const;
    QString member() const;

private:
    using QObject::QObject;
};

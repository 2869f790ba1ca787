// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>

namespace OwnPortalNames {
inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
inline const QString appearance = QStringLiteral("org.freedesktop.appearance");
} // namespace OwnPortalNames

// A settings portal of the test's own: ReadAll answers with the values set
// here, and the test sends SettingChanged signals of any type.
class OwnPortal : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    // Answers one method, ReadAll of the settings interface. Returning false tells QtDBus the
    // message was not handled, so the caller gets an error reply instead of waiting for its
    // timeout.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != OwnPortalNames::settingsInterface || message.member() != QLatin1String("ReadAll"))
            return false;
        // The nested map is marshalled by hand as a{sa{sv}}, namespace to settings. With values
        // holding "color-scheme" = 1, the reply is one entry, the appearance namespace, containing
        // that pair. The namespaces the caller asked for are not looked at.
        QDBusArgument all;
        all.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QVariantMap>());
        all.beginMapEntry();
        all << OwnPortalNames::appearance << values;
        all.endMapEntry();
        all.endMap();
        connection.send(message.createReply(QVariant::fromValue(all)));
        return true;
    }
    // Only emits the signal and leaves values alone, so a test whose later ReadAll should agree
    // with it has to change values too.
    static void send(QDBusConnection &bus, const QString &key, const QVariant &value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(OwnPortalNames::portalPath, OwnPortalNames::settingsInterface, QStringLiteral("SettingChanged"));
        // The QDBusVariant wrapper gives the third argument the D-Bus type v whatever value holds;
        // without it an int would go out as a plain i.
        signal << OwnPortalNames::appearance << key << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }

    QVariantMap values;
};


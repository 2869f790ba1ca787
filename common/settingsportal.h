// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "appearance.h"
#include "logging.h"
#include "lumora_common_export.h"

#include <QObject>

class QDBusMessage;
class QDBusPendingCallWatcher;

/*
 * The desktop's appearance settings from the settings portal on the session
 * bus (org.freedesktop.portal.Desktop, interface org.freedesktop.portal.Settings,
 * namespace org.freedesktop.appearance: color-scheme, accent-color, contrast).
 *
 * Reads them once when made, if a portal is on the bus (it is never started
 * for this), then follows its SettingChanged signal, and reads them anew when
 * a portal appears on the bus. When the portal leaves the bus the last
 * values stay. A value of a type or meaning the portal's documentation does
 * not give is ignored with a debug line.
 *
 * GUI thread only (or the thread that first calls instance()).
 */
class LUMORA_COMMON_EXPORT SettingsPortal : public QObject
{
    Q_OBJECT

public:
    static SettingsPortal *instance();

    const Lumora::DesktopState &state() const { return m_state; }

Q_SIGNALS:
    // Once for each change of state().
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage &message);
    void onOwnerChanged(const QString &service, const QString &oldOwner, const QString &newOwner);

private:
    SettingsPortal();
    void readAll();
    void takeAll(const QDBusMessage &reply);
    // Stores one setting in state; false (with a debug line) when the value
    // is of no use.
    static bool takeValue(Lumora::DesktopState &state, const QString &key, const QVariant &value);
    void setState(const Lumora::DesktopState &state);

    Lumora::DesktopState m_state;
    QDBusPendingCallWatcher *m_pendingRead = nullptr;
};

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "settingsportal.h"

#include "desktopportal.h"
#include "qtcompat.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDebug>

#include <algorithm>

using Lumora::DesktopState;

namespace {

using DesktopPortal::appearanceNamespace;

// A running portal answers at once; one that hangs must not hold up the
// start of every application.
constexpr int readTimeoutMs = 500;

// The D-Bus signature of a value, which takeValue() compares with the type it expects. A structure
// arrives as a QDBusArgument that is still to be read and knows its own signature, such as "(ddd)"
// for the accent color; a quint32 has already become a plain Qt value and gives "u". A type
// without a D-Bus signature yields its Qt name, which is of use in the debug line.
QString signature(const QVariant &value)
{
    const int type = Lumora::QtCompat::typeId(value);
    if (type == qMetaTypeId<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    if (type == qMetaTypeId<QDBusVariant>())
        return QStringLiteral("v");
    const char *dbusType = Lumora::QtCompat::dbusSignature(type);
    return dbusType ? QString::fromLatin1(dbusType) : QString::fromLatin1(value.typeName());
}

// For the debug lines only. The switch has no default, so the compiler can warn when a Scheme is
// added and not named here.
const char *schemeName(DesktopState::Scheme scheme)
{
    switch (scheme) {
    case DesktopState::Scheme::Dark:
        return "prefer dark";
    case DesktopState::Scheme::Light:
        return "prefer light";
    case DesktopState::Scheme::NoPreference:
        break;
    }
    return "no preference";
}

} // namespace

// Made on the first call and never deleted, so no destructor runs while the application shuts
// down. The first call can block for as long as the constructor's read may take; later ones only
// return the pointer.
SettingsPortal *SettingsPortal::instance()
{
    static SettingsPortal *settings = new SettingsPortal;
    return settings;
}

// Subscribes first and reads afterwards. Nobody can be connected to changed() yet, so whoever
// calls instance() must take the first values from state() and use the signal for later ones.
SettingsPortal::SettingsPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(logPortal) << "No session bus: no settings portal; light and dark as the file says";
        return;
    }
    // Connected before the first read: a change made while ReadAll is being answered would
    // otherwise be lost.
    if (!bus.connect(DesktopPortal::service, DesktopPortal::path, DesktopPortal::settingsInterface, QStringLiteral("SettingChanged"), this,
            SLOT(onSettingChanged(QDBusMessage))))
        qCWarning(logPortal) << "Cannot follow the settings portal:" << bus.lastError().message();
    // Set up before the check below, so that a portal that registers just after the check, or much
    // later, still leads to onOwnerChanged() and a read.
    auto *watcher = new QDBusServiceWatcher(DesktopPortal::service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &SettingsPortal::onOwnerChanged);

    // The portal is not started for this: a session that runs none has no
    // desktop preference to follow.
    if (!bus.interface()->isServiceRegistered(DesktopPortal::service)) {
        qCDebug(logPortal) << "No settings portal on the session bus: light and dark as the file says";
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(DesktopPortal::service, DesktopPortal::path, DesktopPortal::settingsInterface, QStringLiteral("ReadAll"));
    call << QStringList { appearanceNamespace };
    // Without this the bus would start an installed portal just to deliver the call, should it
    // have left the bus since the check.
    call.setAutoStartService(false);
    // Blocks so that the state is known when instance() returns, and the first colors need not be
    // replaced at once. A timeout comes back as an error message, which takeAll() turns away.
    takeAll(bus.call(call, QDBus::Block, readTimeoutMs));
}

// The same request as in the constructor, but asynchronous: the application is running by now and
// its event loop must not stand still for a slow portal.
void SettingsPortal::readAll()
{
    QDBusMessage call = QDBusMessage::createMethodCall(DesktopPortal::service, DesktopPortal::path, DesktopPortal::settingsInterface, QStringLiteral("ReadAll"));
    call << QStringList { appearanceNamespace };
    call.setAutoStartService(false);
    // A read still under way belongs to an earlier owner of the name. Deleting its watcher drops
    // its answer, which could otherwise arrive late and overwrite the newer one. Deleting a null
    // pointer does nothing.
    delete m_pendingRead;
    m_pendingRead = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, readTimeoutMs), this);
    connect(m_pendingRead, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        takeAll(finished->reply());
        // Not a plain delete, because the watcher is still emitting the signal that led here.
        finished->deleteLater();
        if (finished == m_pendingRead)
            m_pendingRead = nullptr;
    });
}

// Takes the answer of the blocking and of the asynchronous read. An error or an answer of another
// shape leaves m_state as it was; a good one replaces it as a whole.
void SettingsPortal::takeAll(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCDebug(logPortal).noquote() << "The settings portal gives no settings (" + reply.errorMessage()
                + "): light and dark as the file says";
        return;
    }
    // Checked before anything is taken out: the reading below relies on exactly this layout, a map
    // from namespace to a map of keys and variants.
    if (reply.arguments().size() != 1 || reply.signature() != QLatin1String("a{sa{sv}}")) {
        qCDebug(logPortal).noquote() << "The settings portal answered with" << reply.signature()
                                     << "instead of a{sa{sv}}: ignored";
        return;
    }
    // Starts from the defaults and not from m_state, so a setting the portal no longer gives, or
    // gives with a bad value, falls back to its default. onSettingChanged() does the opposite.
    DesktopState state;
    state.portal = true;
    const QDBusArgument all = reply.arguments().constFirst().value<QDBusArgument>();
    all.beginMap();
    while (!all.atEnd()) {
        QString nameSpace;
        QVariantMap values;
        // The argument is a stream: an entry must be read and closed even if its namespace is not
        // wanted, or the next one would be read from the wrong place. The test of the namespace
        // therefore comes after endMapEntry().
        all.beginMapEntry();
        all >> nameSpace >> values;
        all.endMapEntry();
        if (nameSpace != appearanceNamespace)
            continue;
        // The result is not needed: a value that is turned away leaves its default in place, and
        // the other keys still count.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            takeValue(state, it.key(), it.value());
    }
    all.endMap();
    qCDebug(logPortal).nospace() << "Settings portal: color-scheme " << schemeName(state.colorScheme)
                                 << ", accent-color " << qUtf8Printable(state.accent.isValid() ? state.accent.name() : QStringLiteral("none"))
                                 << ", contrast " << (state.highContrast ? "high" : "normal");
    setState(state);
}

// Expects the value itself, without the variant around it. Returns false before anything is
// stored, so the state is then unchanged.
bool SettingsPortal::takeValue(DesktopState &state, const QString &key, const QVariant &value)
{
    // The type is compared exactly because QVariant converts freely: toUInt() would also accept a
    // string such as "1".
    const QString type = signature(value);
    const auto wrongType = [&](const char *expected) {
        qCDebug(logPortal).noquote().nospace() << "Settings portal: " << key << " is of type " << type
                                                << ", not " << expected << "; ignored";
        return false;
    };
    const auto unknown = [&](const QString &text) {
        qCDebug(logPortal).noquote().nospace() << "Settings portal: unknown " << key << " value " << text << "; ignored";
        return false;
    };
    if (key == QLatin1String("color-scheme")) {
        if (type != QLatin1String("u"))
            return wrongType("u");
        // A number without a case, 3 for instance, leaves the switch and is reported as unknown.
        switch (value.toUInt()) {
        case 0:
            state.colorScheme = DesktopState::Scheme::NoPreference;
            return true;
        case 1:
            state.colorScheme = DesktopState::Scheme::Dark;
            return true;
        case 2:
            state.colorScheme = DesktopState::Scheme::Light;
            return true;
        }
        return unknown(QString::number(value.toUInt()));
    }
    if (key == QLatin1String("contrast")) {
        if (type != QLatin1String("u"))
            return wrongType("u");
        // Only 0 and 1 have a meaning here; 2 is reported and does not count as high contrast.
        if (value.toUInt() > 1)
            return unknown(QString::number(value.toUInt()));
        state.highContrast = value.toUInt() == 1;
        return true;
    }
    if (key == QLatin1String("accent-color")) {
        if (type != QLatin1String("(ddd)"))
            return wrongType("(ddd)");
        double rgb[3];
        const QDBusArgument argument = value.value<QDBusArgument>();
        argument.beginStructure();
        argument >> rgb[0] >> rgb[1] >> rgb[2];
        argument.endStructure();
        // Out of the range 0 to 1 means no accent color.
        const bool inRange = std::all_of(std::begin(rgb), std::end(rgb), [](double c) { return c >= 0.0 && c <= 1.0; });
        // An accent out of range, such as (-1, -1, -1), is a valid answer: it stores an invalid
        // QColor and returns true, so that an accent set earlier is cleared.
        state.accent = inRange ? QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2])) : QColor();
        // Rounds to eight bits a channel, as fromRgbF() keeps sixteen: 0.5 becomes 128. Accents
        // that differ by less than such a step thus give the same QColor.
        state.accent = state.accent.isValid() ? QColor(state.accent.rgb()) : QColor();
        return true;
    }
    return true; // another key of the namespace, of no use here
}

// Changes one setting and leaves the rest. The signature is checked first, which also makes sure
// that the three arguments read below exist.
void SettingsPortal::onSettingChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (message.signature() != QLatin1String("ssv")) {
        qCDebug(logPortal).noquote() << "Settings portal: SettingChanged with arguments" << message.signature()
                                     << "instead of ssv; ignored";
        return;
    }
    const QString nameSpace = arguments.at(0).toString();
    const QString key = arguments.at(1).toString();
    const QDBusVariant value = arguments.at(2).value<QDBusVariant>();
    // takeValue() returns true for a key it does not know, so other keys are sorted out here; they
    // would otherwise be logged as a change.
    static const QStringList known { QStringLiteral("color-scheme"), QStringLiteral("accent-color"),
        QStringLiteral("contrast") };
    if (nameSpace != appearanceNamespace || !known.contains(key))
        return;
    // Works on a copy: if the value is turned away, m_state has not been touched.
    DesktopState state = m_state;
    state.portal = true;
    if (!takeValue(state, key, value.variant()))
        return;
    qCDebug(logPortal).noquote().nospace() << "Settings portal: " << key << " changed to "
                                           << (key == QLatin1String("accent-color")
                                                      ? (state.accent.isValid() ? state.accent.name() : QStringLiteral("none"))
                                                  : key == QLatin1String("color-scheme") ? QString::fromLatin1(schemeName(state.colorScheme))
                                                                                         : (state.highContrast ? QStringLiteral("high") : QStringLiteral("normal")));
    setState(state);
}

// An empty new owner means that the name was given up. Any other owner, also one that takes over
// directly from another, may have different settings, so all are read again.
void SettingsPortal::onOwnerChanged(const QString &, const QString &, const QString &newOwner)
{
    if (newOwner.isEmpty()) {
        qCDebug(logPortal) << "The settings portal left the session bus: its last settings stay";
        return;
    }
    qCDebug(logPortal) << "A settings portal is on the session bus: reading its settings";
    readAll();
}

void SettingsPortal::setState(const DesktopState &state)
{
    if (state == m_state)
        return;
    // Stored before the signal goes out, so that a slot which calls state() sees the new values.
    m_state = state;
    Q_EMIT changed();
}

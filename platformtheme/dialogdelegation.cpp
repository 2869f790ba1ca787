// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "dialogdelegation.h"

#include "desktopportal.h"
#include "loadedlibraries.h"
#include "logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <dlfcn.h>

namespace {

const QLatin1String ownKey("lumora");
const QLatin1String portalTheme("xdgdesktopportal");
const QLatin1String gtkTheme("gtk3");
// How long a file dialog waits for the portal to say it has a file chooser.
constexpr int portalAnswerTimeout = 1000;

// The plug-in key in a platform theme name, as Qt's factory takes it: the
// part before the first colon, in any letter case.
QString pluginKey(const QString &theme)
{
    return theme.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
}

// The dialogs of Qt's GTK platform theme are GTK's own: GTK's documented way
// for an application to ask for the dark variant of the GTK theme is this
// setting of its GtkSettings. GTK is there only when that theme loaded it;
// this plug-in never loads it. Returns the value the setting had.
std::optional<bool> setGtkPreferDark(bool dark)
{
    void *gtk = Lumora::openLoadedLibrary("libgtk-3.so.0");
    if (!gtk)
        return std::nullopt;
    using SettingsDefault = void *(*)();
    using Property = void (*)(void *, const char *, ...);
    const auto settingsDefault = reinterpret_cast<SettingsDefault>(dlsym(gtk, "gtk_settings_get_default"));
    const auto get = reinterpret_cast<Property>(dlsym(gtk, "g_object_get"));
    const auto set = reinterpret_cast<Property>(dlsym(gtk, "g_object_set"));
    std::optional<bool> previous;
    // Null where GTK found no display.
    if (void *settings = settingsDefault && get && set ? settingsDefault() : nullptr) {
        int value = 0; // gboolean
        get(settings, "gtk-application-prefer-dark-theme", &value, nullptr);
        previous = value != 0;
        set(settings, "gtk-application-prefer-dark-theme", int(dark), nullptr);
    }
    dlclose(gtk);
    return previous;
}

} // namespace

DialogDelegation::DialogDelegation() = default;
DialogDelegation::~DialogDelegation() = default;

void DialogDelegation::load(const QString &dialogTheme)
{
    if (dialogTheme == m_loadedName)
        return;
    m_loadedName = dialogTheme;
    m_theme.reset();

    // Every spelling of "lumora" would load this plug-in inside itself.
    if (dialogTheme.isEmpty() || pluginKey(dialogTheme) == ownKey
        || QCoreApplication::applicationName().startsWith(QLatin1String("xdg-desktop-portal"), Qt::CaseSensitive))
        return;

    m_theme.reset(QPlatformThemeFactory::create(dialogTheme, QString()));
    if (m_theme)
        qCDebug(logPlatformTheme) << "Using dialogs from" << dialogTheme;
    else
        qCWarning(logPlatformTheme) << "Failed to load dialog theme" << dialogTheme;
    followScheme(m_schemeDark);
}

QPlatformTheme *DialogDelegation::themeFor(QPlatformTheme::DialogType type) const
{
    if (!m_theme || (type == QPlatformTheme::FileDialog && portalFileChooserMissing()))
        return nullptr;
    return m_theme.get();
}

void DialogDelegation::followScheme(std::optional<bool> dark)
{
    m_schemeDark = dark;
    if (!m_theme || pluginKey(m_loadedName) != gtkTheme)
        return;
    // Without a color scheme GTK's own choice comes back.
    const std::optional<bool> wanted = dark ? dark : m_gtkPreferDarkBefore;
    if (!wanted)
        return;
    const std::optional<bool> previous = setGtkPreferDark(*wanted);
    if (!m_gtkPreferDarkBefore)
        m_gtkPreferDarkBefore = previous;
    if (previous && *previous != *wanted)
        qCDebug(logPlatformTheme) << "GTK dialogs prefer the" << (*wanted ? "dark" : "light") << "variant";
}

// Qt's portal theme shows its file dialog through the portal only: where no
// portal answers, it hands the dialog to the platform theme of the desktop
// that XDG_CURRENT_DESKTOP names (GTK's own dialog, loaded into the
// application, for GNOME and the like), on Qt 6.4 only once its call to a
// portal that never answers has timed out, 25 seconds with the application
// frozen. Asked once for each process that owns the portal's name, and once
// while there is none.
bool DialogDelegation::portalFileChooserMissing() const
{
    if (pluginKey(m_loadedName) != portalTheme)
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *busInterface = bus.isConnected() ? bus.interface() : nullptr;
    const QString owner = busInterface ? busInterface->serviceOwner(DesktopPortal::service).value() : QString();
    if (m_portalCheck && m_portalCheck->owner == owner)
        return !m_portalCheck->answers;

    bool answers = false;
    if (!busInterface
        || (owner.isEmpty() && !busInterface->activatableServiceNames().value().contains(DesktopPortal::service))) {
        qCDebug(logPlatformTheme) << "Qt's own file dialog: no desktop portal on the session bus";
    } else {
        // Starts the portal where the bus can.
        QDBusMessage call = QDBusMessage::createMethodCall(DesktopPortal::service, DesktopPortal::path,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << DesktopPortal::fileChooserInterface << QStringLiteral("version");
        const QDBusMessage reply = bus.call(call, QDBus::Block, portalAnswerTimeout);
        answers = reply.type() == QDBusMessage::ReplyMessage;
        if (!answers)
            qCDebug(logPlatformTheme) << "Qt's own file dialog: the desktop portal has no file chooser that answers:"
                                      << reply.errorName();
    }
    m_portalCheck = PortalCheck { busInterface ? busInterface->serviceOwner(DesktopPortal::service).value() : QString(),
        answers };
    return !answers;
}

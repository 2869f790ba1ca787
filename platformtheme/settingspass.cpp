// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The settings pass: the platform theme takes up the settings in force and
// puts them into the running application. It runs while Qt makes the
// application object (taking up only: Qt asks the theme itself then), on the
// first turn of the event loop, and after every change of the file, of the
// desktop's light or dark, or of the application's own request.

#include "platformtheme.h"

#include "configmanager.h"
#include "configwatcher.h"
#include "iconloader.h"
#include "loadedlibraries.h"
#include "logging.h"
#include "openbeside.h"
#include "settingsportal.h"
#include "widgetpass.h"

#include <dlfcn.h>

namespace {

bool isWidgetApplication()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && application->inherits("QApplication");
}

// The widget pass is in the style plug-in of the same build, in Qt's plug-in
// folder beside this plug-in's: where the application draws with Lumora's
// style, Qt has loaded it already and dlopen() hands back its handle.
RunWidgetPass widgetPass()
{
    static const auto entry = []() -> RunWidgetPass {
        QString path = QStringLiteral(LUMORA_STYLE_FILE);
        void *style = Lumora::openBeside(reinterpret_cast<const void *>(&isWidgetApplication),
            QLatin1String("../styles/" LUMORA_STYLE_FILE), RTLD_LAZY | RTLD_LOCAL, &path);
        void *address = style ? dlsym(style, "lumoraRunWidgetPass") : nullptr;
        if (!address)
            qCWarning(logPlatformTheme).noquote()
                << "Cannot load Lumora's style plug-in" << path + QLatin1String(":") << dlerror()
                << "- widgets take new settings only in part until the application starts again";
        return reinterpret_cast<RunWidgetPass>(address);
    }();
    return entry;
}

// Whether two records give the application the same settings; which member
// of "applications" gave them, and whether the file has any, do not count.
bool sameSettings(ConfigManager record, const ConfigManager &other)
{
    record.applicationMember = other.applicationMember;
    record.hasApplications = other.hasApplications;
    return record == other;
}

bool isDark(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    return window.lightnessF() < text.lightnessF();
}

} // namespace

Lumora::Appearance PlatformTheme::currentAppearance() const
{
    return Lumora::resolveAppearance(*configManager(), SettingsPortal::instance()->state(), requestedVariant);
}

void PlatformTheme::applySettings()
{
    runSettingsPass(currentAppearance());
}

void PlatformTheme::followApplicationNames()
{
    ConfigManager *config = configManager();
    const Lumora::ApplicationIdentity names = Lumora::ApplicationIdentity::ofThisProcess();
    if (names == config->application)
        return;
    const ConfigManager before = *config;
    config->application = names;
    if (config->hasApplications) {
        config->reload();
        keepSettingsIfLeftAlone(before);
    }
}

bool PlatformTheme::keepSettingsIfLeftAlone(const ConfigManager &before)
{
    ConfigManager *config = configManager();
    if (!config->leaveAlone)
        return false;
    if (!before.leaveAlone)
        qCInfo(logPlatformTheme) << "The configuration's applications member" << config->applicationMember
                                 << "leaves this application to Qt's own platform theme from its next start";
    ConfigManager kept = before;
    kept.application = config->application;
    kept.applicationMember = config->applicationMember;
    kept.leaveAlone = true;
    kept.hasApplications = config->hasApplications;
    *config = kept;
    return true;
}

void PlatformTheme::onConfigChanged()
{
    ConfigManager *config = configManager();
    const ConfigManager before = *config;
    config->application = Lumora::ApplicationIdentity::ofThisProcess();
    config->reload();
    ConfigWatcher::instance()->setupFileWatching();
    if (keepSettingsIfLeftAlone(before))
        return;

    const Lumora::Appearance appearance = currentAppearance();
    Lumora::storeAppearance(*config, appearance);
    std::optional<Lumora::ColorSchemeLook> scheme;
    if (!appearance.colorScheme.isEmpty())
        scheme = Lumora::loadColorSchemeLook(appearance.colorScheme, appearance.accent);
    // An editor's swap or backup file beside the file, a save of the same
    // text, or an edit of another application's member is announced as a
    // change too: it costs no pass.
    if (settingsApplied && sameSettings(*config, before) && appearance.sameLook(inForce) && scheme == schemeInForce) {
        qCDebug(logPlatformTheme) << "The settings and the color scheme are as they were: no settings pass";
        return;
    }
    runSettingsPass(appearance, std::move(scheme));
    loadDialogTheme();
}

void PlatformTheme::onDesktopChanged()
{
    const Lumora::Appearance next = currentAppearance();
    if (next.sameLook(inForce))
        return;
    qCDebug(logPlatformTheme).noquote() << "The desktop's settings changed: now" << Lumora::variantName(next.variant)
                                        << "(" + next.reason + ")";
    runSettingsPass(next);
}

void PlatformTheme::onColorSchemeRequested(std::optional<bool> dark)
{
    std::optional<Lumora::Variant> requested;
    if (dark)
        requested = *dark ? Lumora::Variant::Dark : Lumora::Variant::Light;
    if (requested == requestedVariant)
        return;
    requestedVariant = requested;
    if (!QGuiApplication::desktopSettingsAware())
        return;
    const Lumora::Appearance next = currentAppearance();
    if (!next.sameLook(inForce))
        runSettingsPass(next);
}

void PlatformTheme::runSettingsPass(const Lumora::Appearance &appearance, std::optional<Lumora::ColorSchemeLook> scheme)
{
    if (!QGuiApplication::desktopSettingsAware()) {
        settingsApplied = true;
        return;
    }

    ConfigManager *config = configManager();
    inForce = appearance;
    Lumora::storeAppearance(*config, appearance);

    // Until the application sets a font of its own, its font is the one this
    // theme answered at start or set in a pass.
    if (settingsApplied && !applicationHasOwnFont && isWidgetApplication())
        applicationHasOwnFont = QGuiApplication::font() != systemFont;
    systemFont = Lumora::QtCompat::font(config->fontFamily, config->fontSize, config->fontWeight);
    fixedFont = Lumora::QtCompat::font(config->fontFixedFamily, config->fontFixedSize, config->fontFixedWeight);

    // The scheme is read once per pass; the palette, the icons' status colors
    // and KDE Frameworks' copy all come from that reading.
    if (!appearance.colorScheme.isEmpty()) {
        if (!scheme)
            scheme = Lumora::loadColorSchemeLook(appearance.colorScheme, appearance.accent);
        schemeInForce = std::move(scheme);
        IconLoader::setStatusColors(schemeInForce->statusColors);
        KdeSchemeProperty::set(kdeFrameworks ? kdeFrameworks->schemePath(appearance.colorScheme, schemeInForce->kdeText,
                                                   appearance.accent.isValid())
                                             : appearance.colorScheme);
    } else {
        schemeInForce.reset();
        IconLoader::setStatusColors(std::nullopt);
        // Removing the property lets the event filter run a nested pass.
        if (settingsApplied)
            KdeSchemeProperty::remove();
    }

    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, !config->menusHaveIcons);

    dialogs.followScheme(schemeIsDark());
    if (settingsApplied) {
        if (!isWidgetApplication()) {
            // Qt Quick takes palette, fonts and (Qt 6.5 and later) the color
            // scheme anew from the theme-change notification.
            if (Lumora::isLibraryLoaded(Lumora::QtCompat::quickLibrary))
                Lumora::QtCompat::handleThemeChange();
            return;
        }
        updateRunningApplication();
    }

    appliedStyle = config->style;
    appliedIconTheme = config->activeIconTheme;
    settingsApplied = true;
}

void PlatformTheme::updateRunningApplication()
{
    const ConfigManager *config = configManager();
    if (config->activeIconTheme != appliedIconTheme && !QIconLoader::instance()->hasUserTheme()) {
        QIconLoader::instance()->updateSystemTheme();
        IconLoader::global()->newIconLoader();
    }

    WidgetPass pass;
    pass.previousDark = QGuiApplication::palette().brush(QPalette::Dark);
    pass.previousLink = QGuiApplication::palette().brush(QPalette::Link);
    // Delivered at once, so that the widget pass sees the new palette.
    Lumora::QtCompat::handleThemeChange<QWindowSystemInterface::SynchronousDelivery>();
    pass.font = applicationHasOwnFont ? QGuiApplication::font() : systemFont;
    pass.styleChanged = config->style != appliedStyle;
    if (const RunWidgetPass run = widgetPass())
        run(&pass);
}

std::optional<bool> PlatformTheme::schemeIsDark() const
{
    if (!schemeInForce)
        return std::nullopt;
    return isDark(schemeInForce->palette);
}

bool PlatformTheme::highContrast() const
{
    return inForce.variant == Lumora::Variant::HighContrast;
}

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configmanager.h"
#include "logging.h"
#include "platformtheme.h"
#include "qtcompat_p.h"

class LumoraThemePlugin : public QPlatformThemePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformThemeFactoryInterface_iid FILE "lumora.json")

public:
    QPlatformTheme *create(const QString &key, const QStringList &paramList) override;
};

QPlatformTheme *LumoraThemePlugin::create(const QString &key, const QStringList &paramList)
{
    Q_UNUSED(paramList)
    if (key.toLower() != QLatin1String("lumora"))
        return nullptr;
    // The theme is built on Qt's private classes, which keep no binary
    // compatibility between any two Qt releases, patch releases included.
    // With another Qt than the one it was built against, making the theme
    // could crash; without it, Qt falls back to its own theme.
    if (!Lumora::QtCompat::runsWithBuildQt(logPlatformTheme(), "theme"))
        return nullptr;
    // Without a theme from here, Qt takes the one it takes when no theme is
    // named, as if Lumora were not there.
    if (const ConfigManager *config = configManager(); config->leaveAlone) {
        qCInfo(logPlatformTheme) << "The configuration's applications member" << config->applicationMember
                                 << "leaves this application to Qt's own platform theme";
        return nullptr;
    }
    qCInfo(logPlatformTheme) << "Initializing lumora platform theme plugin";
    return new PlatformTheme;
}

#include "main.moc"

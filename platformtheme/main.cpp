#include "platformtheme.h"
#include "qtprivate_p.h"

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
    qCInfo(logPlatformTheme) << "Initializing lumora platform theme plugin";
    return new PlatformTheme;
}

#include "main.moc"

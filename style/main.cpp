#include "proxystyle.h"

#include <QStylePlugin>

class StylePlugin : public QStylePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "lumora.json")

public:
    QStyle *create(const QString &key) override
    {
        if (key == QLatin1String("lumora"))
            return new ProxyStyle;
        return nullptr;
    }
};

#include "main.moc"

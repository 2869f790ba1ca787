// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "proxystyle.h"

#include "configmanager.h"
#include "qtprivate_p.h"

#include <QDebug>
#include <QStyleFactory>
#include <qpa/qplatformtheme.h>

namespace {

// The styles Qt's platform theme names, in its order of preference.
QStringList platformStyleNames()
{
    const QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme();
    return theme ? theme->themeHint(QPlatformTheme::StyleNames).toStringList() : QStringList();
}

bool isOwnName(const QString &name)
{
    return name.compare(QLatin1String("lumora"), Qt::CaseInsensitive) == 0;
}

} // namespace

ProxyStyle::ProxyStyle()
{
    // An application the configuration leaves alone, asked for this style
    // by name, draws with the style Qt would give it.
    const QStringList names = configManager()->leaveAlone ? platformStyleNames() : QStringList { configManager()->style };
    for (const QString &name : names) {
        // Asking the factory for "lumora" would only build another ProxyStyle.
        if (name.isEmpty() || isOwnName(name))
            continue;
        if (QStyle *style = QStyleFactory::create(name)) {
            setBaseStyle(style);
            return;
        }
    }
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!configManager()->leaveAlone)
        qCDebug(logStyle) << "Failed to load style:" << configManager()->style;
    if (fusion)
        setBaseStyle(fusion);
}

int ProxyStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    if (hint == SH_ItemView_ActivateItemOnSingleClick && !configManager()->leaveAlone)
        return configManager()->singleClickActivate ? 1 : 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

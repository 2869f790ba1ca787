// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "proxystyle.h"

#include "configmanager.h"

#include <QDebug>
#include <QStyleFactory>

ProxyStyle::ProxyStyle()
{
    const QString name = configManager()->style;
    // Asking the factory for "lumora" would only build another ProxyStyle.
    if (!name.isEmpty() && name.compare(QLatin1String("lumora"), Qt::CaseInsensitive) != 0) {
        if (QStyle *style = QStyleFactory::create(name)) {
            setBaseStyle(style);
            return;
        }
    }
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    qCDebug(logStyle) << "Failed to load style:" << name;
    if (fusion)
        setBaseStyle(fusion);
}

int ProxyStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    if (hint == SH_ItemView_ActivateItemOnSingleClick)
        return configManager()->singleClickActivate ? 1 : 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

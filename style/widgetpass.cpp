// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "widgetpass.h"

#include "qtprivate_p.h"
#include "widgetrenewal.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

const QLatin1String ownKey("lumora");

// Whether the application draws its widgets with Lumora's style, itself or
// wrapped by the application's style sheet.
bool widgetStyleIsOwn()
{
    const QStyle *style = QApplication::style();
    if (style->inherits("QStyleSheetStyle"))
        style = style->findChild<QStyle *>(QString(), Qt::FindDirectChildrenOnly);
    return style && style->objectName() == ownKey;
}

} // namespace

extern "C" Q_DECL_EXPORT void lumoraRunWidgetPass(const WidgetPass *pass)
{
    WidgetRenewal renewal;
    renewal.previousDark = pass->previousDark;
    renewal.previousLink = pass->previousLink;
    // Qt gives menus, dock titles, headers, ... fonts of their own from the
    // theme at start; setFont() makes every widget take them anew.
    QApplicationPrivate::initializeWidgetFontHash();
    QApplication::setFont(pass->font);

    renewal.styleChanged = pass->styleChanged && widgetStyleIsOwn();
    if (renewal.styleChanged)
        QApplication::setStyle(QStyleFactory::create(ownKey));
    renewal.renewAllWidgets();
}

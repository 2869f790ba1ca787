// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "logging.h"
#include "proxystyle.h"
#include "qtprivate_p.h"

#include <QStylePlugin>

class StylePlugin : public QStylePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "lumora.json")

public:
    QStyle *create(const QString &key) override
    {
        if (key != QLatin1String("lumora"))
            return nullptr;
        // The plug-in reaches into Qt's private application data below,
        // which keeps no binary compatibility between any two Qt releases.
        if (!Lumora::QtCompat::runsWithBuildQt(logStyle(), "style"))
            return nullptr;
        // Qt Quick Controls take "-style lumora" and QT_STYLE_OVERRIDE=lumora
        // for the name of a Qt Quick style, find none, and load no QML that
        // uses them. The override has done its work once it chose this
        // style: without it Qt Quick takes its style as it otherwise would.
        if (QGuiApplicationPrivate::styleOverride.compare(key, Qt::CaseInsensitive) == 0)
            QGuiApplicationPrivate::styleOverride.clear();
        return new ProxyStyle;
    }
};

#include "main.moc"

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "quickcontrols.h"

#include "filelimits.h"
#include "loadedlibraries.h"
#include "qtcompat.h"
#include "regularfile.h"

#include <QFile>
#include <QSettings>

#include <memory>

#include <dlfcn.h>

namespace QuickControls {

bool setStyle(const QString &configured)
{
    const QString name = Lumora::QtCompat::quickControlsStyle(configured);
    if (void *controls = Lumora::openLoadedLibrary(Lumora::QtCompat::quickControlsLibrary)) {
        using SetStyle = void (*)(const QString &);
        // QQuickStyle::setStyle(const QString &)
        const auto setStyle = reinterpret_cast<SetStyle>(dlsym(controls, "_ZN11QQuickStyle8setStyleERK7QString"));
        if (setStyle)
            setStyle(name);
        dlclose(controls);
        return setStyle != nullptr;
    }
    if (Lumora::isLibraryLoaded(Lumora::QtCompat::qmlLibrary)) {
        qputenv("QT_QUICK_CONTROLS_STYLE", name.toLocal8Bit());
        return true;
    }
    return false;
}

// On Qt 6.4 the "System" theme reads appearance() once, when the style
// loads; on 6.5 and later it follows every change of colorScheme(). The
// variables are read when the style loads and win over the application's
// qtquickcontrols2.conf, so they are set only where neither the user nor the
// application chose a theme.
void followColorScheme()
{
    if (!Lumora::isLibraryLoaded(Lumora::QtCompat::qmlLibrary))
        return;
    QString confPath = qEnvironmentVariable("QT_QUICK_CONTROLS_CONF");
    // QSettings opens the file without O_NONBLOCK: a FIFO or a device named
    // here would hang the application before its first window. Only a
    // regular file is read; the configuration file's limit is ample for it.
    if (!Lumora::readRegularFile(confPath, Lumora::configFileLimit.bytes()))
        confPath = QStringLiteral(":/qtquickcontrols2.conf");
    std::unique_ptr<QSettings> conf;
    if (QFile::exists(confPath))
        conf = std::make_unique<QSettings>(confPath, QSettings::IniFormat);

    const struct {
        const char *variable;
        QLatin1String style;
    } styles[] = { { "QT_QUICK_CONTROLS_MATERIAL_THEME", QLatin1String("Material") },
        { "QT_QUICK_CONTROLS_UNIVERSAL_THEME", QLatin1String("Universal") } };
    for (const auto &style : styles) {
        if (qEnvironmentVariableIsSet(style.variable)
            || (conf && conf->contains(style.style + QLatin1String("/Theme"))))
            continue;
        qputenv(style.variable, "System");
    }
}

} // namespace QuickControls

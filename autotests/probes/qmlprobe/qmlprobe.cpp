// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A QML application that imports Qt Quick Controls and reports the Controls
// style in use, for the tests. Built twice: lumora-qmlprobe links only QML
// (Qt Quick and the Controls are loaded by the import, as in most QML
// applications); lumora-qmlprobe-controls also links Qt Quick Controls.
//
//   lumora-qmlprobe[-controls] [--not-aware] [--no-controls] [Qt arguments]
//
// Prints one JSON line and exits. With --no-controls the QML imports only
// Qt Quick, as applications that draw their own controls do.
//
//   lumora-qmlprobe-controls --window [Material|Universal] [--system-theme] [Qt arguments]
//
// Shows an ApplicationWindow with a few controls (importing the named style
// for its attached properties; with --system-theme the window sets that
// style's theme to System itself, as applications that follow the desktop
// do) and answers commands on standard input, one
// JSON line each: "state" (the colors the controls use, the style's light or
// dark theme), "grab FILE" (the window as a PNG), "quit".

#include "probe/commands.h"
#include "support/qtcompat.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>

#ifdef PROBE_LINKS_CONTROLS
#include <QQuickStyle>
#include <QQuickWindow>
#endif

#include <cstdio>
#include <dlfcn.h>
#include <memory>

// The file name of a Qt library of this Qt's major version.
#define PROBE_QT_LIBRARY(name) "libQt" QT_STRINGIFY(QT_VERSION_MAJOR) name ".so." QT_STRINGIFY(QT_VERSION_MAJOR)

// The imports carry versions, which Qt 5 needs and Qt 6 accepts.
namespace {

QByteArray maps()
{
    QFile file(QStringLiteral("/proc/self/maps"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject libraries()
{
    const QByteArray loaded = maps();
    return QJsonObject { { QStringLiteral("Qml"), loaded.contains("/" PROBE_QT_LIBRARY("Qml")) },
        { QStringLiteral("Quick"), loaded.contains("/" PROBE_QT_LIBRARY("Quick")) },
        { QStringLiteral("QuickControls2"), loaded.contains("/" PROBE_QT_LIBRARY("QuickControls2")) },
        { QStringLiteral("Widgets"), loaded.contains("/" PROBE_QT_LIBRARY("Widgets")) } };
}

// The name of the style the Controls resolved.
QString controlsStyle()
{
#ifdef PROBE_LINKS_CONTROLS
    return ProbeQtCompat::quickStyleName(QQuickStyle::name());
#else
    void *controls = dlopen(PROBE_QT_LIBRARY("QuickControls2"), RTLD_LAZY | RTLD_NOLOAD);
    if (!controls)
        return QStringLiteral("<not loaded>");
    using Name = QString (*)();
    const auto name = reinterpret_cast<Name>(dlsym(controls, "_ZN11QQuickStyle4nameEv"));
    const QString result = name ? ProbeQtCompat::quickStyleName(name()) : QStringLiteral("<no symbol>");
    dlclose(controls);
    return result;
#endif
}

#ifdef PROBE_LINKS_CONTROLS
// The colors each control takes from its palette, and the window's own.
const char windowQml[] = R"(
import QtQuick 2.15
import QtQuick.Controls 2.15
%1
ApplicationWindow {
    id: window
    width: 360; height: 220; visible: true
    %3
    Column {
        anchors.fill: parent; anchors.margins: 12; spacing: 8
        Button { id: button; text: "Button" }
        TextField { id: field; text: "Text field" }
        CheckBox { id: check; text: "Check box"; checked: true }
    }
    function state() {
        return {
            "window.color": window.color,
            "window.palette.window": window.palette.window,
            "window.palette.windowText": window.palette.windowText,
            "button.palette.button": button.palette.button,
            "button.palette.buttonText": button.palette.buttonText,
            "field.palette.base": field.palette.base,
            "field.palette.text": field.palette.text,
            "check.palette.windowText": check.palette.windowText,
            %2
        }
    }
}
)";

QJsonObject windowState(QObject *window)
{
    QVariant result;
    QMetaObject::invokeMethod(window, "state", Q_RETURN_ARG(QVariant, result));
    const QVariantMap values = result.toMap();
    QJsonObject state;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant value = it.value();
        state.insert(it.key(),
            value.userType() == QMetaType::QColor ? QJsonValue(value.value<QColor>().name(QColor::HexArgb))
                                                        : QJsonValue::fromVariant(value));
    }
    state.insert(QStringLiteral("application.palette.window"),
        QGuiApplication::palette().color(QPalette::Active, QPalette::Window).name(QColor::HexArgb));
    state.insert(QStringLiteral("libraries"), libraries());
    return state;
}

// The ApplicationWindow mode: see the top of the file.
int runWindow(const QString &attachedStyle, bool systemTheme)
{
    QString import;
    QString attached;
    const QString theme = systemTheme ? attachedStyle + QLatin1String(".theme: ") + attachedStyle
            + QLatin1String(".System")
                                      : QString();
    if (attachedStyle == QLatin1String("Material")) {
        import = QStringLiteral("import QtQuick.Controls.Material 2.15");
        attached = QStringLiteral("\"Material.theme\": window.Material.theme === Material.Dark ? \"Dark\" : \"Light\", "
                                  "\"Material.backgroundColor\": window.Material.backgroundColor");
    } else if (attachedStyle == QLatin1String("Universal")) {
        import = QStringLiteral("import QtQuick.Controls.Universal 2.15");
        attached = QStringLiteral("\"Universal.theme\": window.Universal.theme === Universal.Dark ? \"Dark\" : \"Light\", "
                                  "\"Universal.background\": window.Universal.background");
    }

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QString::fromLatin1(windowQml).arg(import, attached, theme).toUtf8(), QUrl());
    std::unique_ptr<QObject> window(component.create());
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
    if (!quickWindow) {
        fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }

    readCommands(quickWindow, [quickWindow](const QByteArray &line) {
        if (line == "state") {
            emitLine(windowState(quickWindow));
        } else if (line.startsWith("grab ")) {
            const QImage image = quickWindow->grabWindow();
            const bool saved = !image.isNull() && image.save(QString::fromLocal8Bit(line.mid(5)), "PNG");
            emitLine({ { QStringLiteral("grabbed"), saved } });
        } else if (line == "quit") {
            QCoreApplication::quit();
        }
    });

    // After the calls the theme queued while the application was built: from
    // then on it follows the file.
    QMetaObject::invokeMethod(
        quickWindow,
        [quickWindow] {
            QCoreApplication::sendPostedEvents();
            QJsonObject ready = windowState(quickWindow);
            ready.insert(QStringLiteral("style"), controlsStyle());
            emitLine(ready);
        },
        Qt::QueuedConnection);
    return QCoreApplication::exec();
}
#endif

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--not-aware") == 0)
            QGuiApplication::setDesktopSettingsAware(false);
    }
    QGuiApplication app(argc, argv);
#ifdef PROBE_LINKS_CONTROLS
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype windowArgument = arguments.indexOf(QLatin1String("--window"));
    if (windowArgument > 0)
        return runWindow(arguments.value(windowArgument + 1), arguments.contains(QLatin1String("--system-theme")));
#endif

    const QJsonObject atStart = libraries();
    const QJsonValue variable = qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_STYLE")
        ? QJsonValue(qEnvironmentVariable("QT_QUICK_CONTROLS_STYLE"))
        : QJsonValue(QJsonValue::Null);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    if (QCoreApplication::arguments().contains(QLatin1String("--no-controls")))
        component.setData("import QtQuick 2.15\nItem { Text { text: \"Lumora\" } }\n", QUrl());
    else
        component.setData(
            "import QtQuick 2.15\nimport QtQuick.Controls 2.15\nItem { Button { text: \"Lumora\" } }\n", QUrl());
    std::unique_ptr<QObject> item(component.create());
    if (!item) {
        fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }

    QJsonArray styleModules;
    for (const QByteArray &line : maps().split('\n')) {
        const QString file = QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1));
        if ((file.startsWith(QLatin1String("libqtquickcontrols2")) || file.startsWith(QLatin1String("libqqc2")))
            && file.contains(QLatin1String("styleplugin"))
            && !styleModules.contains(file))
            styleModules.append(file);
    }

    const QJsonObject report { { QStringLiteral("atStart"), atStart }, { QStringLiteral("variableAtStart"), variable },
        { QStringLiteral("style"), controlsStyle() }, { QStringLiteral("styleModules"), styleModules },
        { QStringLiteral("libraries"), libraries() },
        { QStringLiteral("materialThemeVariable"), qEnvironmentVariable("QT_QUICK_CONTROLS_MATERIAL_THEME") } };
    emitLine(report);
    return 0;
}

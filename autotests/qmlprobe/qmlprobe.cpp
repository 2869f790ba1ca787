// A QML application that imports Qt Quick Controls and reports the Controls
// style in use, for the tests. Built twice: lumora-qmlprobe links only QML
// (Qt Quick and the Controls are loaded by the import, as in most QML
// applications); lumora-qmlprobe-controls also links Qt Quick Controls.
//
//   lumora-qmlprobe[-controls] [--not-aware] [Qt arguments]
//
// Prints one JSON line and exits.

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>

#ifdef PROBE_LINKS_CONTROLS
#include <QQuickStyle>
#endif

#include <cstdio>
#include <dlfcn.h>
#include <memory>

namespace {

QByteArray maps()
{
    QFile file(QStringLiteral("/proc/self/maps"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject libraries()
{
    const QByteArray loaded = maps();
    return QJsonObject { { QStringLiteral("Qml"), loaded.contains("/libQt6Qml.so.6") },
        { QStringLiteral("Quick"), loaded.contains("/libQt6Quick.so.6") },
        { QStringLiteral("QuickControls2"), loaded.contains("/libQt6QuickControls2.so.6") } };
}

// The name of the style the Controls resolved.
QString controlsStyle()
{
#ifdef PROBE_LINKS_CONTROLS
    return QQuickStyle::name();
#else
    void *controls = dlopen("libQt6QuickControls2.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!controls)
        return QStringLiteral("<not loaded>");
    using Name = QString (*)();
    const auto name = reinterpret_cast<Name>(dlsym(controls, "_ZN11QQuickStyle4nameEv"));
    const QString result = name ? name() : QStringLiteral("<no symbol>");
    dlclose(controls);
    return result;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--not-aware") == 0)
            QGuiApplication::setDesktopSettingsAware(false);
    }
    QGuiApplication app(argc, argv);
    const QJsonObject atStart = libraries();
    const QJsonValue variable = qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_STYLE")
        ? QJsonValue(qEnvironmentVariable("QT_QUICK_CONTROLS_STYLE"))
        : QJsonValue(QJsonValue::Null);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nItem { Button { text: \"Lumora\" } }\n", QUrl());
    std::unique_ptr<QObject> item(component.create());
    if (!item) {
        fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }

    QJsonArray styleModules;
    for (const QByteArray &line : maps().split('\n')) {
        const QString file = QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1));
        if (file.startsWith(QLatin1String("libqtquickcontrols2")) && file.contains(QLatin1String("styleplugin"))
            && !styleModules.contains(file))
            styleModules.append(file);
    }

    const QJsonObject report { { QStringLiteral("atStart"), atStart }, { QStringLiteral("variableAtStart"), variable },
        { QStringLiteral("style"), controlsStyle() }, { QStringLiteral("styleModules"), styleModules } };
    const QByteArray line = QJsonDocument(report).toJson(QJsonDocument::Compact) + '\n';
    fwrite(line.constData(), 1, size_t(line.size()), stdout);
    return 0;
}

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A KDE Frameworks application in miniature: it starts as Dolphin and Kate
// do (KIconTheme::initTheme() before the application object,
// KStyleManager::initStyle() after it, then its main window) and reports what KDE Frameworks and Qt
// give it, as one JSON object per line:
//   lumora-kdeprobe            prints {"reply":"ready",...state} once the event
//                              loop runs, then answers commands from stdin:
//   state                      the state below
//   quit                       leaves the event loop; the exit status is 0
// The state: "style" and "baseStyle" (the style's name; the wrapped style's
// under a proxy), "qtIconTheme" (QIcon::themeName()), "kdeIconTheme" (the
// root theme of KDE's icon loader), "schemePath" (the application's
// KDE_COLOR_SCHEME_PATH), "configDirs" ($XDG_CONFIG_DIRS), "kcolorscheme" (the
// colors KColorScheme gives for the active state), "palette" (the
// application's), and "icon": a breeze symbolic icon drawn through QIcon and
// through KDE's own engine, whether the two are equal and the icon's color.

#include "kcolorschemereport.h"

#include <KIconEngine>
#include <KIconLoader>
#include <KIconTheme>
#include <KStyleManager>

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QProxyStyle>
#include <QSocketNotifier>
#include <QStyle>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

QJsonObject paletteColors()
{
    const QPalette palette = QApplication::palette();
    QJsonObject colors;
    const struct {
        const char *name;
        QPalette::ColorRole role;
    } roles[] = { { "Window", QPalette::Window }, { "WindowText", QPalette::WindowText }, { "Base", QPalette::Base },
        { "Text", QPalette::Text }, { "Highlight", QPalette::Highlight }, { "Button", QPalette::Button } };
    for (const auto &role : roles)
        colors.insert(QLatin1String(role.name), colorName(palette.color(QPalette::Active, role.role)));
    return colors;
}

// The color that covers most of an image, its pixels weighed by their opacity.
QColor mainColor(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) >= 128)
                counts[pixel | 0xff000000] += qAlpha(pixel);
        }
    }
    QRgb best = 0;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return bestCount ? QColor::fromRgba(best) : QColor();
}

QJsonObject iconReport()
{
    const QString name = QStringLiteral("go-previous");
    const QSize size(22, 22);
    const QImage viaQt = QIcon::fromTheme(name).pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage viaKde = QIcon(new KIconEngine(name, KIconLoader::global()))
                              .pixmap(size)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    QJsonObject icon;
    icon.insert(QStringLiteral("null"), viaQt.isNull());
    icon.insert(QStringLiteral("equalToKde"), !viaQt.isNull() && viaQt == viaKde);
    icon.insert(QStringLiteral("color"), colorName(mainColor(viaQt)));
    icon.insert(QStringLiteral("kdeColor"), colorName(mainColor(viaKde)));
    return icon;
}

QJsonObject state()
{
    QJsonObject object;
    QStyle *style = QApplication::style();
    object.insert(QStringLiteral("style"), style->name());
    if (auto *proxy = qobject_cast<QProxyStyle *>(style))
        object.insert(QStringLiteral("baseStyle"), proxy->baseStyle()->name());
    object.insert(QStringLiteral("qtIconTheme"), QIcon::themeName());
    object.insert(QStringLiteral("kdeIconTheme"),
        KIconLoader::global()->theme() ? KIconLoader::global()->theme()->internalName() : QString());
    object.insert(QStringLiteral("schemePath"), qApp->property("KDE_COLOR_SCHEME_PATH").toString());
    object.insert(QStringLiteral("configDirs"), qEnvironmentVariable("XDG_CONFIG_DIRS"));
    object.insert(QStringLiteral("kcolorscheme"), kcolorschemeColors());
    object.insert(QStringLiteral("palette"), paletteColors());
    object.insert(QStringLiteral("icon"), iconReport());
    return object;
}

void reply(const char *kind, QJsonObject object = {})
{
    object.insert(QStringLiteral("reply"), QLatin1String(kind));
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    KIconTheme::initTheme();
    QApplication app(argc, argv);
    KStyleManager::initStyle();
    QMainWindow window;
    window.resize(200, 100);
    window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            QApplication::exit(1);
            return;
        }
        pending.append(buffer, count);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (command == "state")
                reply("state", state());
            else if (command == "quit")
                QApplication::quit();
            else
                reply("unknown");
        }
    });
    // After the queued start-up work of the platform theme and of KDE
    // Frameworks (their color scheme manager comes on the first turn too).
    QTimer::singleShot(0, &app, [] { QTimer::singleShot(0, qApp, [] { reply("ready", state()); }); });
    return app.exec();
}

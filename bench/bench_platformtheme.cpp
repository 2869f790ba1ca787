// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The platform theme's hot functions, called the way Qt calls them: the
// plug-in "lumora" is loaded by Qt's platform theme factory into a
// QApplication (offscreen) with the example configuration, and the benchmarks
// go through QGuiApplicationPrivate::platformTheme().
//
// themeHint() is asked constantly by Qt; IconThemeSearchPaths runs
// PlatformTheme::iconPaths(). "change" is what each application does for one
// configuration change: the theme's onConfigChanged slot (reload, file
// watch, settings pass, dialog theme) and Qt's delivery of the theme-change
// events it causes, with a window of a few widgets shown; "change/KIND" the
// same for one kind of edit, the file going back and forth between the
// example and the example with one key changed (writing it is not timed):
// a font, a hint, the icon theme, light or dark (scheme and icons), another
// application's member, and a save of the same text.

#include "qtprivate_p.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace {

QPlatformTheme *theme()
{
    return QGuiApplicationPrivate::platformTheme();
}

void themeHint(benchmark::State &state, QPlatformTheme::ThemeHint hint)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(theme()->themeHint(hint));
}

void palette(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(theme()->palette(QPlatformTheme::SystemPalette));
}

QString configPath;
QJsonObject example;

// The example with the value at the dotted key.
QByteArray exampleWith(const QString &key, const QJsonValue &value)
{
    const QStringList path = key.split(QLatin1Char('.'));
    const std::function<QJsonObject(QJsonObject, qsizetype)> set = [&](QJsonObject object, qsizetype depth) {
        const QString &name = path.at(depth);
        object.insert(name, depth + 1 == path.size() ? value : set(object.value(name).toObject(), depth + 1));
        return object;
    };
    return QJsonDocument(key.isEmpty() ? example : set(example, 0)).toJson();
}

void writeConfig(const QByteArray &content)
{
    QFile file(configPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

// One kind of edit, made and unmade in turn: each iteration is one change.
void change(benchmark::State &state, const char *key, const QJsonValue &value)
{
    auto *object = dynamic_cast<QObject *>(theme());
    const QByteArray texts[] = { exampleWith(QString(), QJsonValue()), exampleWith(QLatin1String(key), value) };
    qsizetype turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeConfig(texts[++turn % 2]);
        state.ResumeTiming();
        QMetaObject::invokeMethod(object, "onConfigChanged", Qt::DirectConnection);
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::sendPostedEvents();
    }
    writeConfig(texts[0]);
}

// A slot of the theme, then the events it posted and Qt's theme-change handling.
void themeSlot(benchmark::State &state, const char *slot)
{
    auto *object = dynamic_cast<QObject *>(theme());
    for (auto _ : state) {
        QMetaObject::invokeMethod(object, slot, Qt::DirectConnection);
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace

BENCHMARK_CAPTURE(themeHint, CursorFlashTime, QPlatformTheme::CursorFlashTime);
BENCHMARK_CAPTURE(themeHint, StyleNames, QPlatformTheme::StyleNames);
BENCHMARK_CAPTURE(themeHint, SystemIconThemeName, QPlatformTheme::SystemIconThemeName);
BENCHMARK_CAPTURE(themeHint, IconThemeSearchPaths, QPlatformTheme::IconThemeSearchPaths)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(themeHint, inherited_StartDragDistance, QPlatformTheme::StartDragDistance);
BENCHMARK(palette);
BENCHMARK_CAPTURE(themeSlot, settingsPass, "applySettings")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(themeSlot, change, "onConfigChanged")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(change, font, "theme.font.size", 11)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(change, hint, "misc.cursorFlashTime", 900)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(change, iconTheme, "theme.iconThemeDark", QStringLiteral("breeze"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(change, lightOrDark, "theme.appearance", QStringLiteral("light"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(change, otherApplication, "applications",
    QJsonObject { { QStringLiteral("org.example.other"), QJsonObject { { QStringLiteral("theme"),
                                                              QJsonObject { { QStringLiteral("style"),
                                                                  QStringLiteral("Windows") } } } } } })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(change, sameText, "", QJsonValue())->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The machine's kdeglobals must not change the work done.
    QTemporaryDir empty;
    if (!empty.isValid())
        return 1;
    for (const char *dir : { "config", "xdg" })
        QDir(empty.path()).mkpath(QLatin1StringView(dir));
    const QString config = empty.filePath(QStringLiteral("config.json"));
    QFile sample(QStringLiteral(LUMORA_SOURCE_DIR "/data/config.example.json.in"));
    QFile output(config);
    if (!sample.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly))
        return 1;
    const QByteArray exampleText = sample.readAll().replace("@LUMORA_FULL_DATADIR@/", LUMORA_SOURCE_DIR "/data/");
    output.write(exampleText);
    output.close();
    configPath = config;
    example = QJsonDocument::fromJson(exampleText).object();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(empty.filePath(QStringLiteral("config"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(empty.filePath(QStringLiteral("xdg"))));
    qputenv("LUMORA_CONFIG", QFile::encodeName(config));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_PLATFORMTHEME", "lumora");
    qputenv("QT_PLUGIN_PATH", LUMORA_PLUGIN_DIR);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication application(argc, argv);
    auto *object = dynamic_cast<QObject *>(theme());
    if (!object || qstrcmp(object->metaObject()->className(), "PlatformTheme") != 0) {
        std::fprintf(stderr, "bench_platformtheme: the platform theme \"lumora\" was not loaded\n");
        return 1;
    }
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit(&window));
    layout->addWidget(new QCheckBox(QStringLiteral("Check"), &window));
    layout->addWidget(new QPushButton(QStringLiteral("Push"), &window));
    window.show();
    // The theme's queued start-up calls.
    QCoreApplication::processEvents();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

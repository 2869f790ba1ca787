// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Time of one Style::loadColorScheme: reading the global files and the
// scheme, parsing, and building the three color groups; and of a load whose
// files are unchanged since the last one, which reads them and reuses the
// palette.
//
// Runs inside a QGuiApplication (offscreen), as in the applications that
// load schemes, with empty XDG configuration directories, so that no
// kdeglobals of the machine changes the work done. --no-application runs
// without one: a default QPalette is then built from scratch at every load.

#include "colorscheme.h"
#include "filelimits.h"
#include "iniconfig_p.h"
#include "palettebuilder_p.h"
#include "regularfile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString schemePath(const char *name)
{
    const QString shipped = QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/") + QLatin1StringView(name);
    if (QFileInfo::exists(shipped))
        return shipped;
    return QStringLiteral(LUMORA_SOURCE_DIR "/../shared/colorschemes/") + QLatin1StringView(name);
}

void loadColorScheme(benchmark::State &state, const char *name)
{
    const QString path = schemePath(name);
    if (!QFileInfo(path).isFile()) {
        state.SkipWithError("scheme file not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Style::loadColorScheme(path));
}

// Two schemes in turn: no load finds the files of the one before.
void loadTwoSchemesInTurn(benchmark::State &state, const char *first, const char *second)
{
    const QString paths[] = { schemePath(first), schemePath(second) };
    for (const QString &path : paths) {
        if (!QFileInfo(path).isFile()) {
            state.SkipWithError("scheme file not found");
            return;
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Style::loadColorScheme(paths[0]));
        benchmark::DoNotOptimize(Style::loadColorScheme(paths[1]));
    }
}

void parseOnly(benchmark::State &state, const char *name)
{
    const std::optional<QByteArray> data
        = Lumora::readRegularFile(schemePath(name), Lumora::colorSchemeFileLimit.bytes());
    if (!data) {
        state.SkipWithError("scheme file not found");
        return;
    }
    for (auto _ : state) {
        Lumora::IniConfig config;
        config.merge(*data);
        benchmark::DoNotOptimize(config);
    }
}

void buildOnly(benchmark::State &state, const char *name)
{
    const std::optional<QByteArray> data
        = Lumora::readRegularFile(schemePath(name), Lumora::colorSchemeFileLimit.bytes());
    if (!data) {
        state.SkipWithError("scheme file not found");
        return;
    }
    Lumora::IniConfig config;
    config.merge(*data);
    for (auto _ : state)
        benchmark::DoNotOptimize(Lumora::buildPalette(config));
}

void missingFile(benchmark::State &state)
{
    const QString path = QStringLiteral("/nonexistent/scheme.colors");
    for (auto _ : state)
        benchmark::DoNotOptimize(Style::loadColorScheme(path));
}

} // namespace

BENCHMARK_CAPTURE(loadTwoSchemesInTurn, BreezeDark_LumoraDark, "BreezeDark.colors", "LumoraDark.colors")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loadColorScheme, BreezeDark_unchanged, "BreezeDark.colors")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(parseOnly, BreezeDark, "BreezeDark.colors")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildOnly, BreezeDark, "BreezeDark.colors")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loadColorScheme, LumoraDark_unchanged, "LumoraDark.colors")->Unit(benchmark::kMicrosecond);
BENCHMARK(missingFile)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QTemporaryDir empty;
    if (!empty.isValid())
        return 1;
    for (const char *dir : { "home", "config", "xdg" })
        QDir(empty.path()).mkpath(QLatin1StringView(dir));
    qputenv("HOME", QFile::encodeName(empty.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(empty.filePath(QStringLiteral("config"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(empty.filePath(QStringLiteral("xdg"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(empty.path()));

    benchmark::Initialize(&argc, argv);
    bool withApplication = true;
    if (argc > 1 && qstrcmp(argv[argc - 1], "--no-application") == 0) {
        withApplication = false;
        --argc;
    }
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::optional<QGuiApplication> application;
    if (withApplication) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application.emplace(argc, argv);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

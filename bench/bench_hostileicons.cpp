// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Time of icon requests from icon themes made to break an icon loader
// (autotests/support/hostilethemes.h), through the icon loader the platform theme
// uses, in a QGuiApplication (offscreen) with the default palette:
//
//   load/CASE      taking up the configured theme: its index and those of the
//                  themes it inherits (what a theme change, or the first icon
//                  of an application, costs)
//   icon/CASE      the first request for the case's icon at 22 px after that:
//                  name lookup, file read, rewrite and drawing
//   missing/CASE   the first request for a name no theme has: every theme of
//                  the chain searched, then the theme's "unknown" icon drawn
//   again/CASE     the same icon request once more (from memory when it was
//                  drawn; a file that was not drawn is tried again)
//   read/CASE      reading the icon's file, all of it, for comparison
//   vanished/CASE  a request for the icon after its theme's directory was
//                  removed under the running loader
//
// The cases same-folder-N-paths name the folder of the icon themes (and the
// data directory above it, in XDG_DATA_DIRS) by N different paths: symbolic
// links to it, with "..", with a trailing slash; breeze-N-paths do the same
// with /usr/share/icons and /usr/share.
//
// All themes are built once, in a temporary directory, before the runs.

#include "support/hostilethemes.h"
#include "iconloader.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using HostileThemes::Case;

const Case cases[] = { Case::InheritsCycle, Case::InheritsChain, Case::ManyDirectories, Case::AbsurdSizes,
    Case::HugeSvg, Case::HugeSvgRecolored, Case::BillionLaughs, Case::StyleInCdataAndComments, Case::StyleUnterminated,
    Case::StyleMalformedCss, Case::SymlinkLoop, Case::Vanishing };

const QString missingName = QStringLiteral("lumora-no-such-icon");
const QSize requestSize(22, 22);

// One theme to configure, where to look for themes, and the icon to ask for.
struct Setup {
    QString theme;
    QString icon;
    QStringList searchPaths;
    QStringList dataDirs; // XDG_DATA_DIRS, if not the benchmark's own
};

void useTheme(const Setup &setup)
{
    static const QByteArray ownDataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS",
        setup.dataDirs.isEmpty() ? ownDataDirs : QFile::encodeName(setup.dataDirs.join(QLatin1Char(':'))));
    QIcon::setThemeSearchPaths(setup.searchPaths);
    QIcon::setThemeName(setup.theme);
    IconLoader::global()->newIconLoader();
}

QPixmap request(const QString &icon, const QSize &size = requestSize)
{
    return IconLoader::global()->pixmap(icon, size, 1, QIcon::Normal);
}

void load(benchmark::State &state, Setup setup)
{
    for (auto _ : state)
        useTheme(setup);
}

// A request right after the theme was taken up, so nothing of it is known yet.
void firstRequest(benchmark::State &state, Setup setup, QString icon)
{
    for (auto _ : state) {
        state.PauseTiming();
        useTheme(setup);
        state.ResumeTiming();
        benchmark::DoNotOptimize(request(icon));
    }
}

void again(benchmark::State &state, Setup setup)
{
    useTheme(setup);
    request(setup.icon);
    for (auto _ : state)
        benchmark::DoNotOptimize(request(setup.icon));
}

void readFile(benchmark::State &state, QString path)
{
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the icon file cannot be read");
            return;
        }
        benchmark::DoNotOptimize(file.readAll());
    }
}

// The icon was drawn once, then its theme went away.
void vanished(benchmark::State &state, Setup setup, QString directory)
{
    useTheme(setup);
    request(setup.icon);
    if (!QDir(directory).removeRecursively()) {
        state.SkipWithError("the theme could not be removed");
        return;
    }
    int size = 16;
    for (auto _ : state) {
        // A size not asked for before each time, as a new widget would.
        benchmark::DoNotOptimize(request(setup.icon, QSize(size, size)));
        size = size % 256 + 1;
    }
}

void add(const std::string &name, const Setup &setup, const QString &file)
{
    benchmark::RegisterBenchmark(("load/" + name).c_str(), load, setup)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("icon/" + name).c_str(), firstRequest, setup, setup.icon)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("missing/" + name).c_str(), firstRequest, setup, missingName)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("again/" + name).c_str(), again, setup)->Unit(benchmark::kMicrosecond);
    if (QFileInfo(file).isFile())
        benchmark::RegisterBenchmark(("read/" + name).c_str(), readFile, file)->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    for (const char *dir : { "home", "config", "xdg", "icons" })
        QDir(work.path()).mkpath(QLatin1StringView(dir));
    qputenv("HOME", QFile::encodeName(work.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(work.filePath(QStringLiteral("xdg"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(work.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(work.path()));
    qputenv("LUMORA_CONFIG", QFile::encodeName(work.filePath(QStringLiteral("none.json"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QGuiApplication application(argc, argv);
    const QString icons = work.filePath(QStringLiteral("icons"));
    QIcon::setFallbackSearchPaths({});

    // The installed breeze, with hicolor, for comparison.
    const QString breeze = QStringLiteral("/usr/share/icons/breeze/actions/22/edit-copy.svg");
    if (QFileInfo::exists(breeze))
        add("breeze",
            { QStringLiteral("breeze"), QStringLiteral("edit-copy"), { QStringLiteral("/usr/share/icons") }, {} },
            breeze);
    for (const Case kind : cases) {
        const HostileThemes::Theme theme = HostileThemes::build(kind, icons);
        const std::string name = HostileThemes::caseName(kind);
        if (theme.name.isEmpty()) {
            fprintf(stderr, "bench_hostileicons: cannot build the theme of %s\n", name.c_str());
            return 1;
        }
        const Setup setup { theme.name, theme.icon, { icons }, {} };
        if (kind == Case::Vanishing)
            benchmark::RegisterBenchmark(("vanished/" + name).c_str(), vanished, setup, theme.directory)
                ->Unit(benchmark::kMicrosecond);
        else
            add(name, setup, theme.file);
    }

    // One folder by many paths: each physical folder is read once.
    const QString links = work.filePath(QStringLiteral("links/"));
    const QString sameFolder = icons + QStringLiteral("/same-folder");
    if (!HostileThemes::Detail::plainTheme(sameFolder, QStringLiteral("same-folder"), {},
            { { QStringLiteral("unknown"), HostileThemes::Detail::square("#0000ff") },
                { HostileThemes::iconName, HostileThemes::Detail::square("#00ff00") } })) {
        fprintf(stderr, "bench_hostileicons: cannot build the same-folder theme\n");
        return 1;
    }
    for (const int count : { 1, 200, 1000 }) {
        const Setup setup { QStringLiteral("same-folder"), HostileThemes::iconName,
            HostileThemes::manyPaths(icons, links + QStringLiteral("icons"), count),
            HostileThemes::manyPaths(work.path(), links + QStringLiteral("data"), count) };
        add("same-folder-" + std::to_string(count) + "-paths", setup, QString());
        if (QFileInfo::exists(breeze))
            add("breeze-" + std::to_string(count) + "-paths",
                { QStringLiteral("breeze"), QStringLiteral("edit-copy"),
                    HostileThemes::manyPaths(
                        QStringLiteral("/usr/share/icons"), links + QStringLiteral("system-icons"), count),
                    HostileThemes::manyPaths(
                        QStringLiteral("/usr/share"), links + QStringLiteral("system-data"), count) },
                QString());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

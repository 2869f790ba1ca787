// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Themed icons at the start of an application, Lumora set against plain Qt
// in one run, the two variants started alternately:
//
//   hundred_icons/THEME   lumora-iconapp asks for a hundred themed icons
//                         (made, asked whether they exist, drawn at 22 px)
//                         through Qt's own icon loader and through Lumora's
//                         icon engine; CPU time of those steps in the process
//   designer_start/CONFIG Qt Designer (when installed) on the offscreen
//                         platform, CPU time of its first 4 seconds, without
//                         a platform theme and with Lumora's, under an empty
//                         configuration and under the one LUMORA_CONFIG names
//
// The time column is Lumora's; the counters hold the medians of both
// variants (ms) and their ratio, Lumora / Qt.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const QString designer = QStringLiteral("/usr/lib/qt6/bin/designer");

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double monotonicMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// CPU time (user and system, ms) of program run for seconds, then ended;
// the environment is the caller's with QT_QPA_PLATFORMTHEME set to theme
// (or unset) and the extra variables.
std::optional<double> cpuOfRun(
    const std::string &program, const std::string &theme, const std::vector<std::string> &extra, double seconds)
{
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        if (variable.rfind("QT_QPA_PLATFORMTHEME=", 0) != 0)
            environment.push_back(variable);
    }
    if (!theme.empty())
        environment.push_back("QT_QPA_PLATFORMTHEME=" + theme);
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char *> envp;
    for (const std::string &variable : environment)
        envp.push_back(const_cast<char *>(variable.c_str()));
    envp.push_back(nullptr);
    char *argv[] = { const_cast<char *>(program.c_str()), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    const double deadline = monotonicMs() + seconds * 1e3;
    int status = 0;
    rusage usage {};
    while (monotonicMs() < deadline) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
            return std::nullopt; // ended on its own: it failed to start
        usleep(10000);
    }
    kill(pid, SIGTERM);
    if (wait4(pid, &status, 0, &usage) != pid)
        return std::nullopt;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// lumora-iconapp's figures: CPU microseconds of the lookups and the drawing.
std::optional<std::pair<double, double>> iconApp(const QString &app, const QString &loader, const QString &theme)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(app, { loader, theme });
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = process.readAllStandardOutput().simplified().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    return std::pair(fields.at(0).toDouble(), fields.at(1).toDouble());
}

void hundredIcons(benchmark::State &state, QString app, QString theme)
{
    std::vector<double> qtLookup, qtAll, lumoraLookup, lumoraAll;
    bool lumoraFirst = false;
    for (auto _ : state) {
        for (int variant = 0; variant < 2; ++variant) {
            const bool lumora = (variant == 0) == lumoraFirst;
            const auto figures = iconApp(app, lumora ? QStringLiteral("lumora") : QStringLiteral("qt"), theme);
            if (!figures) {
                state.SkipWithError("lumora-iconapp failed");
                return;
            }
            (lumora ? lumoraLookup : qtLookup).push_back(figures->first / 1e3);
            (lumora ? lumoraAll : qtAll).push_back((figures->first + figures->second) / 1e3);
            if (lumora)
                state.SetIterationTime((figures->first + figures->second) / 1e6);
        }
        lumoraFirst = !lumoraFirst;
    }
    state.counters["qt_lookup_ms"] = median(qtLookup);
    state.counters["lumora_lookup_ms"] = median(lumoraLookup);
    state.counters["qt_ms"] = median(qtAll);
    state.counters["lumora_ms"] = median(lumoraAll);
    state.counters["lumora_per_qt"] = median(lumoraAll) / median(qtAll);
}

void designerStart(benchmark::State &state, std::string config, std::string home)
{
    const std::vector<std::string> extra { "LUMORA_CONFIG=" + config, "HOME=" + home,
        "XDG_CONFIG_HOME=" + home + "/.config", "QT_QPA_PLATFORM=offscreen" };
    std::vector<double> plain, lumora;
    bool lumoraFirst = false;
    for (auto _ : state) {
        for (int variant = 0; variant < 2; ++variant) {
            const bool withLumora = (variant == 0) == lumoraFirst;
            const std::optional<double> cpu = cpuOfRun(designer.toStdString(), withLumora ? "lumora" : "", extra, 4.0);
            if (!cpu) {
                state.SkipWithError("designer did not run for 4 s");
                return;
            }
            (withLumora ? lumora : plain).push_back(*cpu);
            if (withLumora)
                state.SetIterationTime(*cpu / 1e3);
        }
        lumoraFirst = !lumoraFirst;
    }
    state.counters["qt_ms"] = median(plain);
    state.counters["lumora_ms"] = median(lumora);
    state.counters["lumora_per_qt"] = median(lumora) / median(plain);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    const QString config = work.filePath(QStringLiteral("empty.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write("{}\n") != 3)
        return 1;
    file.close();
    QDir(work.path()).mkpath(QStringLiteral("home/.config"));

    const QString app = QStringLiteral(LUMORA_BIN_DIR "/lumora-iconapp");
    if (QFileInfo::exists(QStringLiteral("/usr/share/icons/breeze/index.theme")))
        benchmark::RegisterBenchmark("hundred_icons/breeze", hundredIcons, app, QStringLiteral("breeze"))
            ->UseManualTime()
            ->Iterations(15)
            ->Unit(benchmark::kMillisecond);
    // Under an empty configuration, and under the one the environment names
    // (scripts/bench.sh: the example, with a dark scheme and breeze), where
    // Designer's theme icons come from the icon theme and are recolored.
    std::vector<std::pair<std::string, QString>> designerConfigs { { "designer_start/empty", config } };
    if (const QString named = qEnvironmentVariable("LUMORA_CONFIG"); !named.isEmpty())
        designerConfigs.emplace_back("designer_start/configured", named);
    if (QFileInfo(designer).isExecutable()) {
        for (const auto &[benchmarkName, designerConfig] : designerConfigs)
            benchmark::RegisterBenchmark(benchmarkName.c_str(), designerStart, designerConfig.toStdString(),
                work.filePath(QStringLiteral("home")).toStdString())
                ->UseManualTime()
                ->Iterations(6)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

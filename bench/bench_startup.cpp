// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Start-up cost of Lumora in a widget application: runs lumora-minimalapp
// many times, alternately with QT_QPA_PLATFORMTHEME=lumora and with no
// platform theme set, and prints a Markdown table of wall time, CPU time and
// peak memory of each run, instructions counted by callgrind, and the shared
// objects each variant loads.
//
//   bench_startup --app PATH [--runs N] [--callgrind DIR] [--owner LUMORACTL] [--figures FILE]
//
// The environment is the caller's (plug-in path, LUMORA_CONFIG, session bus,
// offscreen platform); only QT_QPA_PLATFORMTHEME differs between the variants.
// --owner starts `lumoractl watch` first, so that every run is a follower, as
// applications started in a running session are; without it every run is
// the first application on its bus and watches the file itself.
// --figures also writes the raw figures to FILE, one "key=value" a line
// (medians, instruction counts, object counts), for scripts/bench.sh to
// set side by side with those of other Qt versions.
//
// Shared objects of the build tree are named relative to it ("<build>/lib/…"),
// so that the table reads the same on every machine.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Each measured start is a child process that runOnce spawns and waits for, turning the kernel's
// accounting of it into one Run. main keeps everything in pairs indexed by variant, 0 without the
// theme and 1 with it, and formats the pairs only at the end. The callgrind count and the list of
// mapped objects go through runOnce too, with another command line or one more variable, so they
// see the same environment as the timed runs. The order matters: the owner must be on the bus
// before the first run and stay until the last, and the uncounted runs come before the timed ones.
extern char **environ;

namespace {

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    long maxRssKiB = 0;
};

// Milliseconds on the monotonic clock, which setting the system time does not move. Only the
// difference of two calls means anything: 12 s and 500000 ns read as 12000.5.
double now()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The caller's environment with QT_QPA_PLATFORMTHEME set to theme (or unset
// when theme is empty), plus the extra variables.
std::vector<std::string> environmentFor(const std::string &theme, const std::vector<std::string> &extra = {})
{
    std::vector<std::string> result;
    for (char **entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        // Both names are dropped from what the caller passes on. A theme set in the caller's shell
        // would otherwise reach the variant that must have none, and an inherited
        // LUMORA_BENCH_MAPS would make the timed runs write their maps as well. rfind at position
        // 0 matches only a prefix.
        if (variable.rfind("QT_QPA_PLATFORMTHEME=", 0) == 0 || variable.rfind("LUMORA_BENCH_MAPS=", 0) == 0)
            continue;
        result.push_back(variable);
    }
    if (!theme.empty())
        result.push_back("QT_QPA_PLATFORMTHEME=" + theme);
    // Added after the filter, so the LUMORA_BENCH_MAPS that mappedLibraries passes is kept.
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}

// Runs one child to its end. The result is empty when the child cannot be spawned or waited for,
// or does not exit with 0. arguments must not be empty, and its first entry must be a path, since
// posix_spawn does not search PATH.
std::optional<Run> runOnce(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
    const char *errorFile = "/dev/null")
{
    // The pointers lead into the caller's strings, which outlive the spawn. The casts only satisfy
    // the signature of posix_spawn, and both arrays must end in a null pointer.
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &variable : environment)
        envp.push_back(const_cast<char *>(variable.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Taken once the file actions are ready, so that wall time covers the spawn, the run and the
    // wait, not the preparation.
    const double started = now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    rusage usage {};
    // wait4 reports the usage of this child alone. getrusage with RUSAGE_CHILDREN would add up all
    // children so far and give the largest peak among them, which would hide a smaller later run.
    if (wait4(pid, &status, 0, &usage) != pid)
        return std::nullopt;
    Run run;
    run.wallMs = now() - started;
    // User and system time together: 85000 µs and 15000 µs make 100 ms. This can exceed wall time
    // when the child works in several threads.
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    // Linux gives ru_maxrss in KiB.
    run.maxRssKiB = usage.ru_maxrss;
    // A child killed by a signal fails the first test, a non-zero exit code the second. The status
    // printed is the raw wait status, so exit code 1 shows as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_startup: %s failed (status %d)\n", argv[0], status);
        return std::nullopt;
    }
    return run;
}

// Nearest-rank percentile of a sorted list.
double percentile(std::vector<double> values, double p)
{
    // values is a copy, so the caller's list keeps its order and need not be sorted.
    std::sort(values.begin(), values.end());
    // Of 30 values p50 is the 15th, p10 the 3rd and p90 the 27th. The result is always a measured
    // value: with an even count the median is the lower of the middle two, not their mean.
    const size_t rank = size_t(std::ceil(p / 100.0 * double(values.size())));
    // Ranks count from 1, hence the final subtraction. The list must not be empty, as clamp needs
    // its lower bound no greater than its upper; main refuses fewer than one run.
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

template<typename F> std::vector<double> column(const std::vector<Run> &runs, F field)
{
    std::vector<double> values;
    for (const Run &run : runs)
        values.push_back(field(run));
    return values;
}

// One run under callgrind, whose count is read back from the file it writes. The directory must
// exist already, because the log is opened in it and O_CREAT makes no directories. Any failure
// gives an empty result, and main then leaves the row out.
std::optional<unsigned long long> callgrindInstructions(
    const std::string &app, const std::string &theme, const QString &directory)
{
    // Names the file, so that the two variants write callgrind.none.out and callgrind.lumora.out
    // and do not overwrite each other.
    const std::string variant = theme.empty() ? "none" : theme;
    const std::string output
        = QString(directory + QStringLiteral("/callgrind.%1.out")).arg(QString::fromStdString(variant)).toStdString();
    const std::vector<std::string> arguments { "/usr/bin/valgrind", "--tool=callgrind",
        "--callgrind-out-file=" + output, app };
    const std::string log = output + ".log";
    if (!runOnce(arguments, environmentFor(theme), log.c_str()))
        return std::nullopt;
    QFile file(QString::fromStdString(output));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // The first line of either kind decides. What follows the colon must be a single number:
        // "summary: 1234567" gives 1234567.
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toULongLong();
    }
    return std::nullopt;
}

// One more run, in which the application itself writes its list at exit to the path in
// LUMORA_BENCH_MAPS. The temporary directory goes when this function returns, so the file is read
// in full before that. A failed run or a missing file gives an empty list.
QStringList mappedLibraries(const std::string &app, const std::string &theme)
{
    QTemporaryDir directory;
    const std::string output = directory.filePath(QStringLiteral("maps")).toStdString();
    if (!runOnce({ app }, environmentFor(theme, { "LUMORA_BENCH_MAPS=" + output })))
        return {};
    QFile file(QString::fromStdString(output));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A path inside the build tree as "<build>/…"; any other as it is.
QString displayPath(const QString &path)
{
    // Worked out once. The canonical path has its symbolic links resolved, like the paths the
    // kernel lists in a process's maps. The final slash keeps a neighbor out: with a build tree
    // /src/build, /src/build2/a.so stays as it is.
    static const QString build = QDir(QStringLiteral(LUMORA_BUILD_DIR)).canonicalPath() + QLatin1Char('/');
    return path.startsWith(build) ? QStringLiteral("<build>/") + path.mid(build.size()) : path;
}

QString fixed(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// The difference with its share of base: 200 and 190 give "-10.0 ms (-5.0 %)", 100 and 112.5 give
// "+12.5 ms (+12.5 %)". QString::number writes only a minus, so the plus is added here. base must
// not be 0.
QString change(double base, double with, const QString &unit, int decimals = 1)
{
    const double difference = with - base;
    return QStringLiteral("%1%2 %3 (%4%5 %)")
        .arg(difference >= 0 ? QStringLiteral("+") : QString(), fixed(difference, decimals), unit,
            difference >= 0 ? QStringLiteral("+") : QString(), fixed(difference / base * 100.0, 1));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // An option that is absent and one given last without a value both come out empty, since
    // value() past the end returns an empty string.
    const auto option = [&](const QString &name) {
        const qsizetype at = arguments.indexOf(name);
        return at >= 0 ? arguments.value(at + 1) : QString();
    };
    const std::string app = option(QStringLiteral("--app")).toStdString();
    // Text that is not a number becomes 0 and ends in the usage message below.
    const int runs = option(QStringLiteral("--runs")).isEmpty() ? 30 : option(QStringLiteral("--runs")).toInt();
    const QString callgrindDir = option(QStringLiteral("--callgrind"));
    const QString lumoractl = option(QStringLiteral("--owner"));
    const QString figuresPath = option(QStringLiteral("--figures"));
    if (app.empty() || runs < 1) {
        std::fprintf(stderr,
            "usage: bench_startup --app PATH [--runs N] [--callgrind DIR] [--owner LUMORACTL] [--figures FILE]\n");
        return 2;
    }

    // An owner that lives for the whole benchmark.
    std::optional<pid_t> owner;
    if (!lumoractl.isEmpty()) {
        const std::string program = lumoractl.toStdString();
        char *ownerArgv[] = { const_cast<char *>(program.c_str()), const_cast<char *>("watch"), nullptr };
        pid_t pid = 0;
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // The owner gets the caller's environment unfiltered, and with it the same session bus as
        // the runs.
        const int spawned = posix_spawn(&pid, ownerArgv[0], &quiet, nullptr, ownerArgv, environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) {
            std::fprintf(stderr, "bench_startup: cannot start %s\n", ownerArgv[0]);
            return 1;
        }
        owner = pid;
        // Asks every 10 ms for up to 20 s. Without the wait the first runs could start before the
        // service exists and so not be followers.
        const QDeadlineTimer deadline(20000);
        while (
            !QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.lumora.ConfigWatcher"))
            && !deadline.hasExpired())
            QThread::msleep(10);
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "bench_startup: the owner did not register\n");
            // The child would otherwise outlive the benchmark that gave up on it.
            kill(pid, SIGTERM);
            return 1;
        }
    }

    // The position is the variant number for results, instructions, libraries and the names in the
    // figures file; all of them must keep this order.
    const std::string themes[] = { std::string(), std::string("lumora") };
    std::vector<Run> results[2];
    // One run of each first, not counted: file caches are warm for both.
    for (const std::string &theme : themes)
        runOnce({ app }, environmentFor(theme));
    for (int i = 0; i < runs; ++i) {
        // Both variants run within each pass, so a slow drift of the machine, such as its
        // temperature or other load, falls on both about equally.
        for (int variant = 0; variant < 2; ++variant) {
            const std::optional<Run> run = runOnce({ app }, environmentFor(themes[variant]));
            if (!run)
                return 1;
            results[variant].push_back(*run);
        }
    }

    std::optional<unsigned long long> instructions[2];
    if (!callgrindDir.isEmpty()) {
        for (int variant = 0; variant < 2; ++variant)
            instructions[variant] = callgrindInstructions(app, themes[variant], callgrindDir);
    }
    const QStringList libraries[2] = { mappedLibraries(app, themes[0]), mappedLibraries(app, themes[1]) };

    // Only now, after the callgrind and maps runs, which must be followers too. waitpid reaps the
    // process.
    if (owner) {
        kill(*owner, SIGTERM);
        waitpid(*owner, nullptr, 0);
    }

    const auto wall = [](const Run &run) { return run.wallMs; };
    const auto cpu = [](const Run &run) { return run.cpuMs; };
    const auto rss = [](const Run &run) { return double(run.maxRssKiB) / 1024.0; };
    QString table;
    table += QStringLiteral("| %1 runs each | no platform theme | `QT_QPA_PLATFORMTHEME=lumora` | difference |\n")
                 .arg(runs);
    table += QStringLiteral("|---|---:|---:|---:|\n");
    // The last column compares the two medians; it is not the median of the differences between
    // paired runs. field is auto because each lambda has a type of its own.
    const auto row = [&](const QString &what, auto field, const QString &unit, int decimals) {
        const std::vector<double> base = column(results[0], field);
        const std::vector<double> with = column(results[1], field);
        table += QStringLiteral("| %1 | %2 (%3–%4) | %5 (%6–%7) | %8 |\n")
                     .arg(what, fixed(percentile(base, 50), decimals), fixed(percentile(base, 10), decimals),
                         fixed(percentile(base, 90), decimals), fixed(percentile(with, 50), decimals),
                         fixed(percentile(with, 10), decimals), fixed(percentile(with, 90), decimals),
                         change(percentile(base, 50), percentile(with, 50), unit, decimals));
    };
    row(QStringLiteral("wall time, ms: median (p10–p90)"), wall, QStringLiteral("ms"), 1);
    row(QStringLiteral("CPU time (user + system), ms: median (p10–p90)"), cpu, QStringLiteral("ms"), 1);
    row(QStringLiteral("peak RSS, MiB: median (p10–p90)"), rss, QStringLiteral("MiB"), 2);
    // Needs both counts, as a difference from one alone would mean nothing.
    if (instructions[0] && instructions[1]) {
        const double base = double(*instructions[0]) / 1e6;
        const double with = double(*instructions[1]) / 1e6;
        table += QStringLiteral("| instructions (callgrind), millions | %1 | %2 | %3 |\n")
                     .arg(fixed(base), fixed(with), change(base, with, QStringLiteral("M")));
    }
    const QStringList libraryCount = { QString::number(libraries[0].size()), QString::number(libraries[1].size()) };
    table += QStringLiteral("| shared objects mapped at exit | %1 | %2 | %3 |\n")
                 .arg(libraryCount[0], libraryCount[1])
                 .arg(libraries[1].size() - libraries[0].size());

    const QSet<QString> base(libraries[0].begin(), libraries[0].end());
    const QSet<QString> with(libraries[1].begin(), libraries[1].end());
    const auto named = [](const QSet<QString> &paths) {
        QStringList names;
        for (const QString &path : paths)
            names.append(displayPath(path));
        // The order of a QSet follows its hashes and can change between runs of the program;
        // sorting makes the output repeatable.
        names.sort();
        return names;
    };
    // subtract changes the set it is called on, so it works on a copy and both originals remain
    // for the opposite difference.
    const QStringList added = named(QSet<QString>(with).subtract(base));
    const QStringList removed = named(QSet<QString>(base).subtract(with));
    table += QStringLiteral("\nShared objects loaded only with Lumora: %1.\n")
                 .arg(added.isEmpty() ? QStringLiteral("none")
                                      : QStringLiteral("`") + added.join(QStringLiteral("`, `")) + QStringLiteral("`"));
    if (!removed.isEmpty())
        table += QStringLiteral("Shared objects loaded only without it: `%1`.\n")
                     .arg(removed.join(QStringLiteral("`, `")));
    // Printed before the figures file is opened, so a path that cannot be written does not lose
    // the table.
    std::fputs(qPrintable(table), stdout);

    if (!figuresPath.isEmpty()) {
        QFile file(figuresPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "bench_startup: cannot write %s\n", qPrintable(figuresPath));
            return 1;
        }
        QString figures = QStringLiteral("runs=%1\n").arg(runs);
        const QString variants[] = { QStringLiteral("none"), QStringLiteral("lumora") };
        for (int variant = 0; variant < 2; ++variant) {
            // Lines such as "wall_ms.none=123.456". Times and memory have three decimals here,
            // finer than the table.
            const auto put = [&](const char *key, const QString &value) {
                figures += QStringLiteral("%1.%2=%3\n").arg(QLatin1StringView(key), variants[variant], value);
            };
            put("wall_ms", fixed(percentile(column(results[variant], wall), 50), 3));
            put("cpu_ms", fixed(percentile(column(results[variant], cpu), 50), 3));
            put("rss_mib", fixed(percentile(column(results[variant], rss), 50), 3));
            // Without a count the key is missing altogether, rather than present with 0.
            if (instructions[variant])
                put("instructions", QString::number(*instructions[variant]));
            put("objects", QString::number(libraries[variant].size()));
        }
        file.write(figures.toUtf8());
    }
    return 0;
}

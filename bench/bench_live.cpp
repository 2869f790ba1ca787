// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Running applications following the file: lumora-probe processes on a
// private session bus, as in the end-to-end test. Prints Markdown tables.
//
//   bench_live edit N EDITS       time from the write of the file to each application's
//                                 settings pass, N applications, EDITS edits
//   bench_live portal N CHANGES   time from the settings portal's SettingChanged signal
//                                 (light to dark and back) to each application's pass
//   bench_live takeover N ROUNDS  time from SIGKILL of the owner to a new owner watching
//                                 the file, with N followers, ROUNDS kills
//
// Each probe reports every settings pass that reaches its window with the
// time it arrived ("applied"); the new owner's "Registered config watcher on
// D-Bus" carries the time in its message pattern; dbus-monitor reports when
// the bus dropped the name.

#include "support/childapp.h"
#include "support/colorschemes.h"
#include "support/ownportal.h"
#include "support/probeapp.h"
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <cstdio>

namespace {

// Three latency measurements share one pattern: start probes in a private session, wait until they
// are ready, take a wall-clock time just before causing an event, then subtract it from the times
// that other processes report. Session owns the probes, and Probe::read turns their output into
// lists that grow; the measuring functions note the length of a list before an event and look only
// past that point afterwards. The edit and portal modes differ in how a change is made and share
// measureChanges, while takeOver also asks NameMonitor for the bus's view. Waiting is done through
// QTest::qWaitFor, so events keep being processed between polls. Each run prints one table row, or
// an error exit status when the measurement did not hold.
constexpr int startTimeout = 180000;
// Milliseconds, like startTimeout. The limit applies afresh to each wait, so a long run of changes
// does not use it up.
constexpr int changeTimeout = 30000;

// Uses the system clock, not a steady one, because the result is subtracted from times taken in
// other processes. Microseconds are divided as a double, so 1234567 µs becomes 1234.567 ms.
double millisecondsSinceEpoch()
{
    using namespace std::chrono;
    return double(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

// Nearest-rank percentile: the result is one of the measured values, with no interpolation. The
// vector is taken by value, so sorting leaves the caller's order alone. No values give NaN.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    // With 10 values, p = 50 gives rank 5, which is index 4 after sorting, and p = 99 gives
    // ceil(9.9) = 10, the largest value.
    const size_t rank = size_t(std::ceil(p / 100.0 * double(values.size())));
    // The clamp keeps p = 0, whose rank is 0, from indexing before the first value.
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

QString ms(double value)
{
    return QString::number(value, 'f', 1);
}

// One child process and all it has reported so far. The lists are only appended to, so an index
// remembered earlier still marks the same place later.
struct Probe {
    std::unique_ptr<ChildApp> child;
    qint64 pid = 0;
    bool ready = false;
    QList<double> applied;
    // Standard error received but not yet split: after read() it holds at most the start of an
    // unfinished line.
    QByteArray errors;
    QStringList errorLines;

    // Drains both pipes without blocking, so callers poll it. Call it before looking at ready,
    // applied or errorLines, which change nowhere else.
    void read()
    {
        QProcess &process = child->process;
        // Takes whole lines only; a half-written JSON reply stays in the process's buffer until a
        // later call. A line that is not a JSON object yields an empty reply and is skipped.
        while (process.canReadLine()) {
            const QJsonObject line = QJsonDocument::fromJson(process.readLine()).object();
            const QString reply = line.value(QStringLiteral("reply")).toString();
            if (reply == QLatin1String("applied"))
                applied.append(line.value(QStringLiteral("time")).toDouble());
            else if (reply == QLatin1String("ready"))
                ready = true;
        }
        errors += process.readAllStandardError();
        qsizetype end;
        while ((end = errors.indexOf('\n')) >= 0) {
            errorLines << QString::fromUtf8(errors.left(end));
            errors.remove(0, end + 1);
        }
    }
};

class Session {
public:
    explicit Session(bool timestampedLog)
    {
        // A copy of the sandbox's environment, so the logging variables reach the probes but not
        // this process.
        environment = sandbox.environment;
        if (timestampedLog) {
            // These variables work together for takeOver(): the rule enables the info message it
            // looks for, stderr is where Probe::read() collects it, and the pattern puts a time
            // without spaces first, so the text up to the first space is the time.
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.configwatcher.info=true"));
            environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
            environment.insert(
                QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time yyyy-MM-ddTHH:mm:ss.zzz} %{message}"));
            // The pattern's time carries no zone, so the probes are made to print UTC, which is
            // how takeOver() reads it back.
            environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        }
        scheme = sandbox.write(QStringLiteral("schemes/Dark.colors"), darkSchemeText());
        // Starts at size 11, a value the edits of editToApplied() never write, so that the first
        // edit is a real change.
        writeConfig(11);
    }
    ~Session()
    {
        for (Probe &probe : probes) {
            // Probes killed by takeOver() stay in the list, so ones no longer running are passed
            // over.
            if (probe.child->process.state() == QProcess::Running && !probe.child->finish())
                std::fprintf(stderr, "bench_live: a probe did not exit cleanly: %s\n",
                    qPrintable(probe.child->exitDescription()));
        }
    }

    bool writeLightAndDark()
    {
        // Only the light scheme is written here; the dark one is the file the constructor made.
        const QString light = sandbox.write(QStringLiteral("schemes/Light.colors"), lightSchemeText());
        return sandbox.writeConfig(
            { { QStringLiteral("theme.colorSchemeLight"), light }, { QStringLiteral("theme.colorSchemeDark"), scheme } });
    }

    bool writeConfig(int fontSize)
    {
        return sandbox.writeConfig(
            { { QStringLiteral("theme.colorScheme"), scheme }, { QStringLiteral("theme.font.size"), fontSize } });
    }

    void start(int count)
    {
        // Adds to the probes already there, which lets takeOver() start the owner first and its
        // followers later. Growing the vector may move its elements, so iterators and references
        // into it do not survive this call.
        for (int i = 0; i < count; ++i) {
            Probe probe;
            probe.child = std::make_unique<ChildApp>(
                probeProgram(), QStringList { QStringLiteral("--report-applied") }, environment);
            probe.pid = probe.child->process.processId();
            probes.push_back(std::move(probe));
        }
    }

    // Every running probe is ready and has made its start-up pass.
    bool waitUntilReady()
    {
        return QTest::qWaitFor(
            [&] {
                bool all = true;
                for (Probe &probe : probes) {
                    probe.read();
                    // A probe that has exited counts as done; otherwise the ones killed in earlier
                    // takeover rounds would hold this up until the timeout.
                    all = all && (!isRunning(probe) || (probe.ready && !probe.applied.isEmpty()));
                }
                return all;
            },
            startTimeout);
    }

    static bool isRunning(const Probe &probe) { return probe.child->process.state() != QProcess::NotRunning; }

    // Declared before the probes and so destroyed after them: the files and the bus outlast the
    // processes using them.
    Sandbox sandbox { Sandbox::ThemedSession };
    QProcessEnvironment environment;
    QString scheme;
    std::vector<Probe> probes;
};

// Makes each change (false: it could not be made), waits until it reached
// every application, and prints the latencies from just before the change to
// each application's pass, and the spread between the first and the last.
int measureChanges(Session &session, int changes, int pauseMs, const std::function<bool(int)> &change)
{
    std::vector<double> latencies;
    std::vector<double> spreads;
    for (int index = 0; index < changes; ++index) {
        // How many passes each probe had made before the change. The entry at that index is then
        // the first pass the change caused.
        std::vector<qsizetype> before;
        for (Probe &probe : session.probes) {
            probe.read();
            before.push_back(probe.applied.size());
        }
        // Taken before the change is made, so the latency includes the time spent writing the file
        // or sending the signal.
        const double made = millisecondsSinceEpoch();
        if (!change(index))
            return 1;
        const bool reached = QTest::qWaitFor(
            [&] {
                bool all = true;
                for (size_t i = 0; i < session.probes.size(); ++i) {
                    session.probes[i].read();
                    // Every probe is read on each poll, even once one is known to be behind, so no
                    // pipe is left to fill.
                    all = all && session.probes[i].applied.size() > before[i];
                }
                return all;
            },
            changeTimeout);
        if (!reached) {
            std::fprintf(stderr, "bench_live: change %d did not reach every application\n", index);
            return 1;
        }
        double first = 0;
        double last = 0;
        for (size_t i = 0; i < session.probes.size(); ++i) {
            const double applied = session.probes[i].applied.at(before[i]);
            // With the change made at 1000.0 and two probes applying it at 1005.2 and 1009.7, the
            // latencies are 5.2 and 9.7 and the spread is 4.5.
            latencies.push_back(applied - made);
            first = i == 0 ? applied : std::min(first, applied);
            last = i == 0 ? applied : std::max(last, applied);
        }
        spreads.push_back(last - first);
        // Time for any further pass from this change to arrive before the next one is made, so
        // that it is not taken for the next change's.
        QTest::qWait(pauseMs);
    }
    for (Probe &probe : session.probes) {
        probe.read();
        // One start-up pass plus exactly one per change. An extra pass could have been matched to
        // the wrong change, so the run fails instead of printing a row.
        if (probe.applied.size() != changes + 1) {
            std::fprintf(stderr, "bench_live: an application made %d passes for %d changes\n",
                int(probe.applied.size() - 1), changes);
            return 1;
        }
    }

    // Columns: applications, changes, samples, then median, 99th percentile and maximum of the
    // latencies, and the same three of the spreads. 5 applications and 20 changes give 100
    // latencies but 20 spreads.
    std::printf("| %zu | %d | %zu | %s | %s | %s | %s | %s | %s |\n", session.probes.size(), changes,
        latencies.size(), qPrintable(ms(percentile(latencies, 50))), qPrintable(ms(percentile(latencies, 99))),
        qPrintable(ms(percentile(latencies, 100))), qPrintable(ms(percentile(spreads, 50))),
        qPrintable(ms(percentile(spreads, 99))), qPrintable(ms(percentile(spreads, 100))));
    return 0;
}

int editToApplied(int count, int edits)
{
    Session session(false);
    session.start(count);
    if (!session.waitUntilReady()) {
        std::fprintf(stderr, "bench_live: the probes did not start\n");
        return 1;
    }
    QTest::qWait(1000);
    // 600 ms: longer than the debounce, so the next edit is a burst of its own.
    return measureChanges(session, edits, 600, [&](int edit) { return session.writeConfig(12 + edit % 8); });
}

// A portal of the benchmark's own sends each change, dark and light by
// turns: its time is known to the microsecond, unlike the real portal's
// relay of a dconf write.
int portalToApplied(int count, int changes)
{
    Session session(false);
    if (!session.writeLightAndDark())
        return 1;
    // A named connection to the sandbox's bus by its address, so the portal is offered where the
    // probes look and not on the user's session bus.
    QDBusConnection bus = QDBusConnection::connectToBus(session.sandbox.bus()->address(), QStringLiteral("bench-portal"));
    OwnPortal portal;
    portal.values = { { QStringLiteral("color-scheme"), uint(2) } };
    // Registered before any probe starts, so the portal is already there for their start-up pass.
    if (!bus.registerVirtualObject(OwnPortalNames::portalPath, &portal)
        || !bus.registerService(OwnPortalNames::portalService)) {
        std::fprintf(stderr, "bench_live: cannot offer a settings portal\n");
        return 1;
    }
    session.start(count);
    if (!session.waitUntilReady()) {
        std::fprintf(stderr, "bench_live: the probes did not start\n");
        return 1;
    }
    QTest::qWait(1000);
    const int status = measureChanges(session, changes, 300, [&](int index) {
        // The portal starts out at 2, so index 0 sends 1 and every signal carries a value
        // different from the last.
        OwnPortal::send(bus, QStringLiteral("color-scheme"), uint(index % 2 == 0 ? 1 : 2));
        return true;
    });
    // The probes are stopped while the portal is still on the bus; clearing the list then leaves
    // nothing for the session's destructor to stop.
    for (Probe &probe : session.probes)
        probe.child->finish();
    session.probes.clear();
    // Qt closes a named connection only once no QDBusConnection object refers to it, so this one
    // is pointed elsewhere first.
    bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("bench-portal"));
    return status;
}

// Times when the bus said the name changed hands, from dbus-monitor.
class NameMonitor {
public:
    explicit NameMonitor(const QString &address)
    {
        process.start(QStringLiteral("dbus-monitor"),
            { QStringLiteral("--address"), address,
                QStringLiteral("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',"
                               "arg0='org.lumora.ConfigWatcher'") });
    }
    ~NameMonitor()
    {
        process.kill();
        process.waitForFinished();
    }
    // Each change as (time in ms since the epoch, old owner, new owner).
    struct Change {
        double time;
        QString oldOwner;
        QString newOwner;
    };
    // Returns every change since the monitor started, not just new ones. All output is kept and
    // matched again on each call, so a message that arrived in pieces is found once it is
    // complete.
    QList<Change> changes()
    {
        output += process.readAllStandardOutput();
        QList<Change> result;
        static const QRegularExpression signal(QStringLiteral(
            R"re(signal time=(\d+\.\d+) [^\n]*member=NameOwnerChanged\n\s*string "[^"]*"\n\s*string "([^"]*)"\n\s*string "([^"]*)")re"));
        auto it = signal.globalMatch(QString::fromUtf8(output));
        while (it.hasNext()) {
            const auto match = it.next();
            // dbus-monitor prints seconds with a fraction: 12.345678 becomes 12345.678 ms.
            result.append({ match.captured(1).toDouble() * 1000.0, match.captured(2), match.captured(3) });
        }
        return result;
    }

    QProcess process;
    QByteArray output;
};

int takeOver(int followers, int rounds)
{
    Session session(true);
    const QString busName = QStringLiteral("org.lumora.ConfigWatcher");
    QDBusConnection bus = QDBusConnection::connectToBus(session.sandbox.bus()->address(), QStringLiteral("bench"));
    // Started before the first probe, so it may also report that probe taking the name;
    // changesBefore steps over such earlier entries.
    NameMonitor monitor(session.sandbox.bus()->address());
    if (!monitor.process.waitForStarted())
        return 1;
    // Gives 0 when the bus reports no owner for the name.
    const auto ownerPid = [&] {
        const QDBusReply<uint> pid = bus.interface()->servicePid(busName);
        return pid.isValid() ? qint64(pid.value()) : qint64(0);
    };

    // Started alone, so that there is a known owner before the followers arrive.
    session.start(1);
    if (!session.waitUntilReady() || ownerPid() != session.probes.front().pid) {
        session.probes.front().child->finish(false);
        std::fprintf(stderr, "bench_live: the first probe did not become the owner: %s\n",
            qPrintable(session.probes.front().child->exitDescription()));
        return 1;
    }
    session.start(followers);
    if (!session.waitUntilReady())
        return 1;

    static const QString registered = QStringLiteral("Registered config watcher on D-Bus");
    std::vector<double> toNameLost;
    std::vector<double> lostToWatching;
    std::vector<double> toWatching;
    for (int round = 0; round < rounds; ++round) {
        const qint64 owner = ownerPid();
        auto killed = std::find_if(
            session.probes.begin(), session.probes.end(), [&](const Probe &probe) { return probe.pid == owner; });
        if (killed == session.probes.end())
            return 1;
        const qsizetype changesBefore = monitor.changes().size();
        std::vector<qsizetype> logged;
        for (Probe &probe : session.probes) {
            probe.read();
            // One entry per probe, dead ones included, so that indexes match session.probes. Only
            // messages after this point count, as a probe that registered in an earlier round
            // still has that line.
            logged.push_back(probe.errorLines.size());
        }

        const double killedAt = millisecondsSinceEpoch();
        ::kill(pid_t(owner), SIGKILL);
        // Collects the dead process, so isRunning() is false for it and the search below skips it.
        killed->child->process.waitForFinished();

        // The new owner's message, with its time.
        QDateTime watching;
        const bool taken = QTest::qWaitFor(
            [&] {
                for (size_t i = 0; i < session.probes.size(); ++i) {
                    Probe &probe = session.probes[i];
                    if (!Session::isRunning(probe))
                        continue;
                    probe.read();
                    for (const QString &line : probe.errorLines.mid(logged[i])) {
                        if (line.endsWith(registered)) {
                            watching = QDateTime::fromString(line.section(QLatin1Char(' '), 0, 0), Qt::ISODateWithMs);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
                            // The parsed text has no zone and is taken as local time. This keeps
                            // the clock digits and declares them UTC: 10:15:00.250 stays
                            // 10:15:00.250.
                            watching.setTimeZone(QTimeZone::UTC);
#else
                            watching.setTimeSpec(Qt::UTC);
#endif
                            return true;
                        }
                    }
                }
                return false;
            },
            changeTimeout);
        if (!taken || !watching.isValid()) {
            std::fprintf(stderr, "bench_live: no application took over\n");
            return 1;
        }
        QList<NameMonitor::Change> changes;
        // Two signals are awaited for each kill: the name losing its owner, then gaining the next
        // one.
        if (!QTest::qWaitFor([&] { return (changes = monitor.changes()).size() >= changesBefore + 2; }, changeTimeout))
            std::fprintf(stderr, "bench_live: dbus-monitor did not report the name changing hands\n");
        double lost = std::nan("");
        for (const auto &change : changes.mid(changesBefore)) {
            // An empty new owner marks the moment the bus dropped the name.
            if (change.newOwner.isEmpty())
                lost = change.time;
        }
        const double watchingAt = double(watching.toMSecsSinceEpoch());
        toNameLost.push_back(lost - killedAt);
        lostToWatching.push_back(watchingAt - lost);
        // Killed at 1000.4, lost at 1003.1 and watching at 1010 give 2.7, 6.9 and 9.6: the first
        // two add up to the third. The log's time has whole milliseconds only.
        toWatching.push_back(watchingAt - killedAt);

        // A new follower keeps the count; every survivor settles first.
        QTest::qWait(1000);
        // May move the probes in memory, so the iterator to the killed one is not used past here.
        session.start(1);
        if (!session.waitUntilReady())
            return 1;
    }

    // Median and maximum, as in "6.9 / 12.4".
    const auto cell = [](const std::vector<double> &values) {
        return ms(percentile(values, 50)) + QStringLiteral(" / ") + ms(percentile(values, 100));
    };
    std::printf("| %d | %d | %s | %s | %s |\n", followers, rounds, qPrintable(cell(toNameLost)),
        qPrintable(cell(lostToWatching)), qPrintable(cell(toWatching)));
    bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before any mode runs, as the child processes, D-Bus and the timed waits rely on
    // Qt's event handling.
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);
    // A missing or non-numeric argument becomes 0, fails the checks below and ends in the usage
    // text with status 2; a failed measurement returns 1.
    const int count = arguments.value(2).toInt();
    const int repeat = arguments.value(3).toInt();
    if (mode == QLatin1String("edit") && count > 0 && repeat > 0)
        return editToApplied(count, repeat);
    if (mode == QLatin1String("portal") && count > 0 && repeat > 0)
        return portalToApplied(count, repeat);
    if (mode == QLatin1String("takeover") && count > 0 && repeat > 0)
        return takeOver(count, repeat);
    std::fprintf(stderr, "usage: bench_live edit N EDITS | bench_live portal N CHANGES | bench_live takeover N ROUNDS\n");
    return 2;
}

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "watchprocess.h"

#include "watcherlog.h"

#include <QFile>
#include <QTest>

namespace {

constexpr int endTimeout = 20000;

// The complete lines at the start of buffer, taken out of it.
QStringList takeLines(QByteArray &buffer)
{
    QStringList lines;
    qsizetype end;
    // An unfinished last line stays in the buffer for the next call: "a\nbc" yields "a" and leaves
    // "bc".
    while ((end = buffer.indexOf('\n')) >= 0) {
        lines << QString::fromUtf8(buffer.left(end));
        buffer.remove(0, end + 1);
    }
    return lines;
}

} // namespace

WatchProcess::WatchProcess(QProcessEnvironment environment)
{
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.configwatcher.info=true"));
    // Qt may otherwise log to a system facility such as the journal when stderr is no terminal,
    // and m_log would stay empty.
    environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    // An inherited pattern would change the text, and the exact comparisons with the WatcherLog
    // strings would fail.
    environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(LUMORA_BIN_DIR "/lumoractl"), { QStringLiteral("watch") });
}

WatchProcess::~WatchProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(endTimeout);
    }
}

QString WatchProcess::name() const
{
    return QStringLiteral("watcher %1").arg(pid());
}

void WatchProcess::read()
{
    m_stdout += m_process.readAllStandardOutput();
    m_stderr += m_process.readAllStandardError();
    // Both lists only grow, so log() and changes() cover the process from its start, whatever was
    // read before.
    m_changes += takeLines(m_stdout);
    m_log += takeLines(m_stderr);
}

QStringList WatchProcess::log()
{
    read();
    return m_log;
}

QStringList WatchProcess::changes()
{
    read();
    return m_changes;
}

bool WatchProcess::waitForLine(const QString &line, qsizetype times, int timeout)
{
    // Each poll reads new output through count(), and qWaitFor() runs the event loop in between.
    // Lines written before the call count too: to wait for a second occurrence, pass 2 for times,
    // not 1.
    return QTest::qWaitFor([&] { return count(line) >= times; }, timeout);
}

bool WatchProcess::waitUntilOwner(int timeout)
{
    return waitForLine(WatcherLog::registered, 1, timeout);
}

bool WatchProcess::waitForChanges(qsizetype number, int timeout)
{
    // The number is a total since the start, not the changes still to come.
    return QTest::qWaitFor([&] { return changes().size() >= number; }, timeout);
}

void WatchProcess::sendSignal(int signalNumber)
{
    // A process id of 0 would signal this whole process group.
    if (pid() > 0)
        ::kill(pid_t(pid()), signalNumber);
}

QString WatchProcess::stop(int signalNumber)
{
    sendSignal(signalNumber);
    return finished(signalNumber);
}

bool WatchProcess::freeze()
{
    sendSignal(SIGSTOP);
    // The state follows the name in parentheses, which may hold spaces.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
    // The file is opened anew for each poll, since its content is a snapshot. The last parenthesis
    // is sought because the name may hold some itself: in "12 (lumoractl) T 1" it is at index 13,
    // and the state two further on, at 15.
    return QTest::qWaitFor([&] {
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        stat.close();
        const qsizetype nameEnd = line.lastIndexOf(')');
        return nameEnd >= 0 && line.mid(nameEnd + 2, 1) == "T";
    }, endTimeout);
}

QString WatchProcess::stopFrozen(int signalNumber)
{
    // Sent before SIGCONT, so that the signal is already pending when the process resumes; in the
    // other order it could run for a while first.
    sendSignal(signalNumber);
    sendSignal(SIGCONT);
    return finished(signalNumber);
}

QString WatchProcess::finished(int signalNumber)
{
    // waitForFinished() also returns false for a process that had already ended, so the state
    // decides whether this is a failure.
    if (!m_process.waitForFinished(endTimeout) && m_process.state() != QProcess::NotRunning)
        return name() + QStringLiteral(" did not exit on signal %1").arg(signalNumber);
    // Collects what was written just before the exit, so that the check of m_log below sees it.
    read();
    // Death by SIGKILL counts as a crash exit, so the checks below would always report it as an
    // error.
    if (signalNumber == SIGKILL)
        return QString();
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)
        return name()
            + QStringLiteral(" ended with status %1 (%2)")
                  .arg(m_process.exitCode())
                  .arg(m_process.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                     : QStringLiteral("exited"));
    for (const QString &line : std::as_const(m_log)) {
        if (!line.startsWith(QLatin1String("lumora.configwatcher: ")))
            return name() + QStringLiteral(" wrote a line on stderr that is not the watcher's: ") + line;
    }
    return QString();
}

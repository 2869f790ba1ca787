// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QProcess>
#include <QStringList>

#include <csignal>

/*
 * `lumoractl watch` as a child process: a change watcher as every
 * application with Lumora runs one, with the watcher's messages switched
 * on. It prints a line on standard output for each configChanged, and the
 * watcher's messages (support/watcherlog.h) on standard error.
 */
class WatchProcess {
public:
    explicit WatchProcess(QProcessEnvironment environment);
    ~WatchProcess();
    WatchProcess(const WatchProcess &) = delete;
    WatchProcess &operator=(const WatchProcess &) = delete;

    qint64 pid() const { return m_process.processId(); }
    QString name() const;

    // Every line written to standard error until now.
    QStringList log();
    qsizetype count(const QString &line) { return log().count(line); }
    // The lines printed for configChanged until now.
    QStringList changes();

    bool waitForLine(const QString &line, qsizetype times = 1, int timeout = 20000);
    // True once it owns the bus name and watches the file.
    bool waitUntilOwner(int timeout = 20000);
    bool waitForChanges(qsizetype number, int timeout = 10000);

    void sendSignal(int signalNumber);
    // Ends it with the signal and says what went wrong, empty if nothing
    // did: after SIGKILL it must be dead; else it must have exited with
    // status 0, having written nothing on stderr but the watcher's messages.
    QString stop(int signalNumber = SIGTERM);
    // Stops it with SIGSTOP; true once the kernel reports it stopped.
    bool freeze();
    // stop() for a frozen process: the signal is held until SIGCONT lets it
    // run, so it finds the signal and whatever else happened meanwhile ready
    // together.
    QString stopFrozen(int signalNumber);

private:
    void read();
    QString finished(int signalNumber);

    QProcess m_process;
    QByteArray m_stdout;
    QByteArray m_stderr;
    QStringList m_changes;
    QStringList m_log;
};

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built lumoractl (and other programs) as a person would, in a
// home of its own: every XDG directory inside one temporary directory.
struct ProcessResult {
    // Stays -1 when the process did not start or did not finish in time.
    int exitCode = -1;
    // Also true for a program that could not be started or was killed at the timeout; err then
    // begins with "did not finish: ".
    bool crashed = false;
    QByteArray out;
    QByteArray err;
};

// The constructor prepares directories and environment; run() hands both to each child, and this
// process's own environment stays as it is. Tests may change environment and workingDirectory
// between runs, which affects later runs only. The paths are valid as long as the sandbox lives,
// since its temporary directory is removed with it.
class Sandbox {
public:
    Sandbox()
    {
        for (const char *name : { "home", "config", "data", "sysdata", "sysconfig", "runtime", "work" })
            QDir().mkpath(path(QLatin1String(name)));
        // XDG_RUNTIME_DIR has to belong to its user alone, with mode 0700.
        QFile::setPermissions(
            path(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        // Inherited values would lead the children to the developer's own configuration and
        // session bus, or change their platform theme, style and log output.
        for (const char *name : { "LUMORA_CONFIG", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORMTHEME",
                 "QT_STYLE_OVERRIDE", "QT_LOGGING_RULES" })
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), path(QStringLiteral("sysdata")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("sysconfig")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        workingDirectory = path(QStringLiteral("work"));
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    // Writes content to relative (directories created); returns the full path.
    QString write(const QString &relative, const QByteArray &content) const
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        // Ends the whole test program, so callers need not check the returned path.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(full));
        return full;
    }

    // Takes a full path, as path() and write() return it, not one relative to the sandbox. An
    // unreadable file gives the same empty result as an empty one.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Blocks until the program ends. The timeout, in milliseconds, covers the run after the start;
    // waiting for the start has QProcess's own limit.
    ProcessResult run(const QString &program, const QStringList &arguments, int timeout = 60000) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory);
        process.start(program, arguments);
        ProcessResult result;
        if (!process.waitForStarted() || !process.waitForFinished(timeout)) {
            process.kill();
            process.waitForFinished();
            result.crashed = true;
            result.err = "did not finish: " + process.errorString().toUtf8();
            return result;
        }
        // The exit code means something only after a normal exit, so look at crashed first.
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    ProcessResult lumoractl(const QStringList &arguments) const
    {
        return run(QStringLiteral(LUMORA_BIN_DIR "/lumoractl"), arguments);
    }

    QProcessEnvironment environment;
    QString workingDirectory;

private:
    QTemporaryDir dir;
};

// A private session bus, from dbus-run-session, for as long as this lives.
class BusSession {
public:
    // Empty if no bus could be started.
    QString start(QProcessEnvironment environment)
    {
        process.setProcessEnvironment(environment);
        // dbus-run-session ends the bus when its child, cat, sees stdin close.
        process.start(QStringLiteral("dbus-run-session"),
            { QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null") });
        if (!process.waitForStarted())
            return QString();
        // The shell prints the address as its first line once the bus is up. The ten seconds apply
        // to each wait, not to the whole loop.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(10000))
                return QString();
        }
        address = QString::fromUtf8(process.readLine().trimmed());
        return address;
    }

    ~BusSession() { stop(); }

    // Status of dbus-run-session; 0 when the bus shut down cleanly.
    int stop()
    {
        // Lets the destructor follow an explicit stop() without waiting again.
        if (process.state() == QProcess::NotRunning)
            return process.exitCode();
        process.closeWriteChannel();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        // An end by a signal has no exit status of its own and is reported as -1.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString address;

private:
    QProcess process;
};

// `lumoractl watch` on the sandbox's bus: a change watcher as every
// application with Lumora runs one.
class WatchProcess {
public:
    // The sandbox removes the bus address from its environment, so the caller inserts the one from
    // BusSession::start(). The logging rule turns on the info message that waitUntilOwner() looks
    // for.
    explicit WatchProcess(QProcessEnvironment environment)
    {
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.configwatcher.info=true"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(LUMORA_BIN_DIR "/lumoractl"), { QStringLiteral("watch") });
    }
    ~WatchProcess() { stop(); }

    // True once it owns the bus name and watches the file.
    bool waitUntilOwner(int timeout = 10000)
    {
        // qWaitFor() keeps the event loop running, which lets QProcess receive output between
        // checks. contains() on a list compares whole lines, so the message must match exactly.
        return QTest::qWaitFor(
            [this] {
                return errors().contains(QLatin1String("lumora.configwatcher: Registered config watcher on D-Bus"));
            },
            timeout);
    }

    // Counts from the start of the process, so a test compares with an earlier count. The line
    // break in the pattern leaves out a line that has only partly arrived. Output comes in while
    // the event loop runs; a tight loop over this call would see nothing new.
    qsizetype changes()
    {
        out += process.readAllStandardOutput();
        return out.count(" configChanged\n");
    }

    // Returns everything since the start, not just what is new; the last entry may be an
    // unfinished line.
    QStringList errors()
    {
        err += process.readAllStandardError();
        return QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // 0 when the process is not running.
    qint64 pid() const { return process.processId(); }

    // SIGTERM; true if it then ended cleanly with status 0.
    bool stop()
    {
        // A watcher that ended before this call is judged by how it ended, as is a second call
        // from the destructor.
        if (process.state() == QProcess::NotRunning)
            return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

private:
    QProcess process;
    // Collected here because reading from QProcess takes the bytes out of its buffer, while
    // changes() and errors() look at the whole output each time.
    QByteArray out;
    QByteArray err;
};

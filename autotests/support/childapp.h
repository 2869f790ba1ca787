// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <functional>

/*
 * Helpers for tests that run real Qt applications as child processes: a
 * private D-Bus session bus, and a child application that answers commands
 * line by line on stdin/stdout with one JSON object per line.
 */

// A dbus-daemon of its own, for the lifetime of the object.
class SessionBus {
public:
    SessionBus()
    {
        daemon.setStandardErrorFile(QProcess::nullDevice());
        daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        if (daemon.waitForStarted(10000) && daemon.waitForReadyRead(10000))
            address = QString::fromUtf8(daemon.readLine().trimmed());
    }
    ~SessionBus()
    {
        daemon.terminate();
        if (!daemon.waitForFinished(10000))
            daemon.kill();
        daemon.waitForFinished(10000);
    }
    bool isValid() const { return !address.isEmpty(); }
    // Ends the daemon abruptly, as a crash would: every client loses its connection.
    void kill()
    {
        daemon.kill();
        daemon.waitForFinished(10000);
    }

    QString address;

private:
    QProcess daemon;
};

// An X server of its own (Xvfb), for the lifetime of the object: for tests
// whose applications need a real display.
class VirtualXServer {
public:
    explicit VirtualXServer(const QString &screen = QStringLiteral("1600x1000x24"))
    {
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-screen"), QStringLiteral("0"), screen });
        const QDeadlineTimer deadline(20000);
        while (server.waitForStarted(10000) && !server.canReadLine() && !deadline.hasExpired())
            server.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        if (server.canReadLine())
            display = QLatin1Char(':') + QString::fromLatin1(server.readLine().trimmed());
    }
    ~VirtualXServer()
    {
        server.terminate();
        if (!server.waitForFinished(10000))
            server.kill();
        server.waitForFinished(10000);
    }
    bool isValid() const { return !display.isEmpty(); }

    QString display; // ":N"

private:
    QProcess server;
};

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(content) == content.size() && file.flush();
}

inline bool writeJson(const QString &path, const QJsonObject &object)
{
    return writeFile(path, QJsonDocument(object).toJson());
}

// A configuration object from dotted keys: {"theme.font.size": 13} becomes
// {"theme": {"font": {"size": 13}}}.
inline QJsonObject configObject(const QVariantMap &dotted)
{
    QJsonObject root;
    for (auto it = dotted.cbegin(); it != dotted.cend(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('.'));
        std::function<void(QJsonObject &, int)> insert = [&](QJsonObject &object, int index) {
            if (index == parts.size() - 1) {
                object.insert(parts.at(index), QJsonValue::fromVariant(it.value()));
                return;
            }
            QJsonObject inner = object.value(parts.at(index)).toObject();
            insert(inner, index + 1);
            object.insert(parts.at(index), inner);
        };
        insert(root, 0);
    }
    return root;
}

// The platform of the applications a test starts: offscreen, or the one
// LUMORA_TEST_PLATFORM names (autotests/support/weston-run.sh sets "wayland" and
// WAYLAND_DISPLAY to the socket of a compositor of the test's own).
inline QString testPlatform()
{
    return qEnvironmentVariable("LUMORA_TEST_PLATFORM", QStringLiteral("offscreen"));
}

/*
 * Everything one test needs for its child applications: a temporary
 * directory with the configuration file and a home and XDG directories of
 * their own, a private session bus, and the environment that loads the
 * build's plug-ins ("lumora" as platform theme) on the offscreen platform
 * (or testPlatform()).
 *
 * Icon directories laid out for the search path: home/.icons and
 * data-home/icons exist, data1/icons is a regular file, data2/icons is
 * missing, and data-home is named again in XDG_DATA_DIRS.
 */
class TestSandbox {
public:
    TestSandbox()
    {
        QDir top(dir.path());
        for (const char *sub : { "home/.icons", "data-home/icons", "data1", "data2", "config", "xdg" })
            top.mkpath(QLatin1String(sub));
        writeFile(path(QStringLiteral("data1/icons")), "not a directory\n");
    }

    bool isValid() const { return dir.isValid() && runtime.isValid() && bus.isValid(); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString configPath() const { return path(QStringLiteral("config.json")); }
    bool writeConfig(const QVariantMap &dotted) const { return writeJson(configPath(), configObject(dotted)); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "QT_LOGGING_RULES", "QT_MESSAGE_PATTERN", "QT_QUICK_CONTROLS_STYLE",
                 "QT_STYLE_OVERRIDE", "QT_QPA_SYSTEM_ICON_THEME", "LUMORA_TEST_DIALOG_REFUSE", "QT_QUICK_CONTROLS_CONF",
                 "QT_FONT_DPI", "QT_SCALE_FACTOR" })
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), testPlatform());
        env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("lumora"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"),
            QStringLiteral(LUMORA_PLUGIN_DIR) + QLatin1Char(':') + QStringLiteral(LUMORA_TEST_PLUGIN_DIR));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        env.insert(QStringLiteral("LUMORA_CONFIG"), configPath());
        env.insert(QStringLiteral("LUMORA_TEST_DIALOG_LOG"), path(QStringLiteral("dialogs.log")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("xdg")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data-home")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"),
            QStringList {
                path(QStringLiteral("data1")), path(QStringLiteral("data2")), path(QStringLiteral("data-home")) }
                .join(QLatin1Char(':')));
        return env;
    }

    QTemporaryDir dir;
    QTemporaryDir runtime;
    SessionBus bus;
};

// One child application. Its standard error is kept for inspection after it ended.
class ChildApp {
public:
    ChildApp(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
    }
    ~ChildApp()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // The next line of standard output as JSON; an empty object when none came in time.
    QJsonObject nextLine(int timeoutMs = 30000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!process.canReadLine()) {
            if (process.state() == QProcess::NotRunning || deadline.hasExpired())
                return {};
            process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
        return QJsonDocument::fromJson(process.readLine()).object();
    }

    // Sends one command and returns the answer.
    QJsonObject request(const QByteArray &command)
    {
        process.write(command + '\n');
        process.waitForBytesWritten(10000);
        return nextLine();
    }

    // Asks the application to quit (when it reads commands) and waits for its
    // end. True when it exited normally with status 0; the lines it wrote to
    // standard error are then in errorLines().
    bool finish(bool sendQuit = true)
    {
        if (sendQuit && process.state() == QProcess::Running) {
            process.write("quit\n");
            process.waitForBytesWritten(10000);
        }
        if (!process.waitForFinished(30000) && process.state() != QProcess::NotRunning)
            return false;
        errorOutput += process.readAllStandardError();
        errorLines = QString::fromUtf8(errorOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // The complete lines written to standard error until now; finish() still sees them.
    QStringList errorLinesSoFar()
    {
        errorOutput += process.readAllStandardError();
        const qsizetype end = errorOutput.lastIndexOf('\n') + 1;
        return QString::fromUtf8(errorOutput.left(end)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString exitDescription() const
    {
        return QStringLiteral("exit status %1, code %2, stderr:\n%3")
            .arg(process.exitStatus() == QProcess::NormalExit ? QStringLiteral("normal") : QStringLiteral("crash"))
            .arg(process.exitCode())
            .arg(errorLines.join(QLatin1Char('\n')));
    }

    QProcess process;
    QStringList errorLines;

private:
    QByteArray errorOutput;
};

// Finishes the child and checks that it exited with status 0 and wrote
// exactly the expected lines (in this order) to standard error.
#define FINISH_CLEANLY(child, expectedErrors)                                                                          \
    do {                                                                                                               \
        QVERIFY2((child).finish(),                                                                                     \
            qPrintable(QStringLiteral("the application did not exit cleanly: ") + (child).exitDescription()));         \
        QCOMPARE((child).errorLines, QStringList(expectedErrors));                                                     \
    } while (false)

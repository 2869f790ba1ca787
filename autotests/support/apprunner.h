// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

/*
 * Runs one Qt application of the build as a child process, the way a user's
 * application meets Lumora: plug-ins from the build through QT_PLUGIN_PATH,
 * the offscreen platform (or the one LUMORA_TEST_PLATFORM names), a configuration file of its own (LUMORA_CONFIG) in
 * a fresh temporary directory, and "lumora.style" debug output switched on.
 * Nothing of the caller's Qt or XDG set-up leaks into the child.
 */
class AppRunner {
public:
    AppRunner();
    ~AppRunner();

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString configPath() const { return path(QStringLiteral("config.json")); }
    bool writeConfig(const QByteArray &json) const;

    // Changes take effect at the next start().
    void setEnv(const QString &name, const QString &value) { m_environment.insert(name, value); }
    void unsetEnv(const QString &name) { m_environment.remove(name); }
    void setWorkingDirectory(const QString &dir) { m_process.setWorkingDirectory(dir); }

    bool start(const QString &program, const QStringList &arguments = {});
    // Sends one line on stdin and returns the one line of the answer, or
    // "<no answer>" and the start of stderr if none came before the deadline.
    QString command(const QString &line);
    // Closes stdin and waits for the exit. False if it did not end in time.
    bool finish();

    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }
    int exitCode() const { return m_process.exitCode(); }
    QByteArray standardOutput() const { return m_stdout; }
    QStringList errorLines() const;

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QByteArray m_stdout;
    QByteArray m_stderr;
};

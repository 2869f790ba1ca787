// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "apprunner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace {
// Generous: the machine running the tests may be busy building.
constexpr int deadlineMs = 60000;
} // namespace

// Starts from the caller's environment, drops the variables that would alter style, scaling or
// message format, and then sets its own values. LUMORA_CONFIG is first removed and then set to the
// file in the temporary directory. setEnv() and unsetEnv() work on the result, so a test can still
// override it before start().
AppRunner::AppRunner()
    : m_environment(QProcessEnvironment::systemEnvironment())
{
    for (const char *name : { "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME", "QT_LOGGING_CONF", "QT_MESSAGE_PATTERN",
             "QT_SCALE_FACTOR", "QT_FONT_DPI", "LUMORA_CONFIG" })
        m_environment.remove(QString::fromLatin1(name));
    const QDir dir(m_dir.path());
    dir.mkpath(QStringLiteral("runtime"));
    // Qt warns about a runtime directory that others can access, and that warning would turn up in
    // errorLines().
    QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    // Only "runtime" is created above; the two configuration directories are just named here.
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("xdg-config")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("xdg-config-dirs")));
    m_environment.insert(QStringLiteral("LUMORA_CONFIG"), configPath());
    m_environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(LUMORA_PLUGIN_DIR));
    // autotests/support/weston-run.sh names a compositor of the test's own.
    m_environment.insert(
        QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("LUMORA_TEST_PLATFORM", QStringLiteral("offscreen")));
    m_environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.style.debug=true"));
    // Messages to stderr even where Qt would send them to the system log.
    m_environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
}

AppRunner::~AppRunner()
{
    // The child must be gone before m_dir, destroyed after this body, removes the directory it
    // uses.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(deadlineMs);
    }
}

bool AppRunner::writeConfig(const QByteArray &json) const
{
    QFile file(configPath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(json) == json.size();
}

bool AppRunner::start(const QString &program, const QStringList &arguments)
{
    // A second start() must not mix its output with that of the run before.
    m_stdout.clear();
    m_stderr.clear();
    m_process.setProcessEnvironment(m_environment);
    m_process.start(program, arguments);
    return m_process.waitForStarted(deadlineMs);
}

QString AppRunner::command(const QString &line)
{
    m_process.write(line.toUtf8() + '\n');
    const QDeadlineTimer deadline(deadlineMs);
    // One deadline covers the whole loop, so a child that sends fragments without a newline cannot
    // extend the wait.
    while (!m_process.canReadLine()) {
        if (m_process.state() != QProcess::Running || deadline.hasExpired()
            || !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return QStringLiteral("<no answer> ") + QString::fromUtf8(m_process.readAllStandardError()).left(2000);
    }
    const QByteArray answer = m_process.readLine();
    m_stdout += answer;
    // canReadLine() guaranteed the newline, which is dropped from the answer but kept in m_stdout.
    return QString::fromUtf8(answer).chopped(1);
}

bool AppRunner::finish()
{
    // End of input is the child's signal to quit. After a timeout it is left running, and the
    // destructor kills it.
    m_process.closeWriteChannel();
    const bool finished = m_process.waitForFinished(deadlineMs);
    m_stdout += m_process.readAllStandardOutput();
    m_stderr += m_process.readAllStandardError();
    return finished;
}

// Empty until finish() has collected stderr.
QStringList AppRunner::errorLines() const
{
    return QString::fromUtf8(m_stderr).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

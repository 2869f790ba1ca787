// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "childapp.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

namespace {
// Generous: the machine running the tests may be busy building.
constexpr int endTimeout = 60000;
constexpr int writeTimeout = 10000;
} // namespace

// Starting is asynchronous: a program that cannot be run shows up in waitForStarted(), not here.
// An empty workingDirectory keeps the caller's.
ChildApp::ChildApp(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
    const QString &workingDirectory)
{
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
}

ChildApp::~ChildApp()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(endTimeout);
    }
}

bool ChildApp::waitForStarted()
{
    return process.waitForStarted(endTimeout);
}

// Lines handed out are also kept in m_output, so that finish() only has to append the unread rest.
QByteArray ChildApp::readLine()
{
    const QByteArray line = process.readLine();
    m_output += line;
    return line;
}

// An empty object stands for a timeout, an ended process and a line that is no JSON object alike.
// Lines already buffered are still returned after the process has ended.
QJsonObject ChildApp::nextLine(int timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!process.canReadLine()) {
        if (process.state() == QProcess::NotRunning || deadline.hasExpired())
            return {};
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return QJsonDocument::fromJson(readLine()).object();
}

void ChildApp::send(const QByteArray &command)
{
    process.write(command + '\n');
    // Pushes the command out at once, without relying on an event loop.
    process.waitForBytesWritten(writeTimeout);
}

QJsonObject ChildApp::request(const QByteArray &command)
{
    send(command);
    return nextLine();
}

QString ChildApp::requestText(const QByteArray &command)
{
    send(command);
    const QDeadlineTimer deadline(endTimeout);
    while (!process.canReadLine()) {
        if (process.state() != QProcess::Running || deadline.hasExpired()
            || !process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return QStringLiteral("<no answer> ") + QString::fromUtf8(process.readAllStandardError()).left(2000);
    }
    return QString::fromUtf8(readLine()).chopped(1);
}

// Returns true only for a normal exit with code 0. With sendQuit false, the closed input alone
// tells the child to end.
bool ChildApp::finish(bool sendQuit)
{
    if (process.state() == QProcess::Running) {
        if (sendQuit)
            send("quit");
        process.closeWriteChannel();
    }
    // waitForFinished() also returns false for a process that has already ended, so the state is
    // checked before the child counts as killed.
    if (!process.waitForFinished(endTimeout) && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(endTimeout);
        m_killed = true;
    }
    m_output += process.readAllStandardOutput();
    m_errorOutput += process.readAllStandardError();
    errorLines = QString::fromUtf8(m_errorOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return exitedNormally() && process.exitCode() == 0;
}

bool ChildApp::exitedNormally() const
{
    // A program that never started has no exit of its own to judge, so that case is excluded
    // explicitly.
    return !m_killed && process.error() != QProcess::FailedToStart && process.state() == QProcess::NotRunning
        && process.exitStatus() == QProcess::NormalExit;
}

QStringList ChildApp::errorLinesSoFar()
{
    m_errorOutput += process.readAllStandardError();
    // Holds back an unfinished last line. For "a\nbc" end is 2, giving "a", while "bc" stays in
    // m_errorOutput for the next call; without a newline end is 0 and the list is empty.
    const qsizetype end = m_errorOutput.lastIndexOf('\n') + 1;
    return QString::fromUtf8(m_errorOutput.left(end)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The stderr part comes from errorLines, which finish() fills, so call that first.
QString ChildApp::exitDescription() const
{
    return QStringLiteral("exit status %1, code %2, stderr:\n%3")
        .arg(exitedNormally() ? QStringLiteral("normal") : QStringLiteral("crash"))
        .arg(process.exitCode())
        .arg(errorLines.join(QLatin1Char('\n')));
}

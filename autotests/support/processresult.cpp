// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "processresult.h"

#include <QProcess>

// Runs a child process to its end and turns each outcome into a ProcessResult. A program that
// cannot start takes the same path as one that runs out of time: crashed is set, exitCode stays
// -1, and err holds the reason instead of the program's output. The second wait collects the
// killed process before its QProcess is destroyed.
ProcessResult runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
    const QString &workingDirectory, int timeout)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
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
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = result.crashed ? -1 : process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

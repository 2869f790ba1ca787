// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

// How a program run to its end ended, and what it wrote.
struct ProcessResult {
    // -1 unless it exited normally.
    int exitCode = -1;
    // It crashed, or did not end in time and was killed.
    bool crashed = false;
    QByteArray out;
    QByteArray err;
};

// Runs the program until it ends, at most timeout ms; an empty
// workingDirectory keeps this process's.
ProcessResult runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
    const QString &workingDirectory = QString(), int timeout = 60000);

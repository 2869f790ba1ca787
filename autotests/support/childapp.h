// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTest>

/*
 * One application as a child process, spoken to line by line: a command on
 * standard input, the answer on standard output, one JSON object a line
 * (the probes of probes/, with probes/probe/commands.h) or one line of text
 * (lumora-styleprobe). Every probe ends with status 0 on "quit" and at the
 * end of its input. What it writes on standard error is kept for inspection
 * after it ended.
 */
class ChildApp {
public:
    ChildApp(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
        const QString &workingDirectory = QString());
    ~ChildApp();
    ChildApp(const ChildApp &) = delete;
    ChildApp &operator=(const ChildApp &) = delete;

    bool waitForStarted();
    qint64 pid() const { return process.processId(); }

    // The next line of standard output as JSON; an empty object when none came in time.
    QJsonObject nextLine(int timeout = 30000);
    // Sends one command and returns the answer.
    QJsonObject request(const QByteArray &command);
    // Sends one command and returns the line of text that answers it, or
    // "<no answer>" and the start of standard error.
    QString requestText(const QByteArray &command);
    void send(const QByteArray &command);

    // Ends the application: asks it to quit (sendQuit), closes its input and
    // waits for its end, killing it after a minute. True when it exited
    // normally with status 0; the lines it wrote to standard error are then
    // in errorLines, its whole standard output in standardOutput().
    bool finish(bool sendQuit = true);
    bool exitedNormally() const;
    int exitCode() const { return process.exitCode(); }
    QString exitDescription() const;

    // The complete lines written to standard error until now; finish() still sees them.
    QStringList errorLinesSoFar();
    // Everything it wrote on standard output, the lines already read included.
    QByteArray standardOutput() const { return m_output; }

    QProcess process;
    QStringList errorLines;

private:
    QByteArray readLine();

    QByteArray m_output;
    QByteArray m_errorOutput;
    bool m_killed = false;
};

// Finishes the child and checks that it exited with status 0 and wrote
// exactly the expected lines (in this order) to standard error.
#define FINISH_CLEANLY(child, expectedErrors)                                                                          \
    do {                                                                                                               \
        QVERIFY2((child).finish(),                                                                                     \
            qPrintable(QStringLiteral("the application did not exit cleanly: ") + (child).exitDescription()));         \
        QCOMPARE((child).errorLines, QStringList(expectedErrors));                                                     \
    } while (false)

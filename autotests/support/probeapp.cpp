// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "probeapp.h"

#include "appsbuild.h"

#include <QJsonDocument>

// Starts the probe program and sorts the JSON lines it prints. Waiting methods call read()
// repeatedly, which drains complete lines: "applied" reports go to their own list, the others to a
// queue from which waitFor() takes the first match. A request is a command sent to the child
// followed by a wait for the reply of the same name.
QString probeProgram()
{
    return AppsBuild::program(QStringLiteral("lumora-probe"));
}

std::unique_ptr<ChildApp> startProbe(
    const QProcessEnvironment &environment, const QStringList &arguments, QJsonObject *ready)
{
    auto probe = std::make_unique<ChildApp>(probeProgram(), arguments, environment);
    *ready = probe->nextLine();
    return probe;
}

ProbeApp::ProbeApp(const QStringList &arguments, const QProcessEnvironment &environment)
    : ProbeApp(probeProgram(), arguments, environment)
{
}

ProbeApp::ProbeApp(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
    : child(program, arguments, environment)
    , m_reportsApplied(arguments.contains(QStringLiteral("--report-applied")))
{
}

void ProbeApp::read()
{
    while (child.process.canReadLine()) {
        const QJsonObject line = QJsonDocument::fromJson(child.process.readLine()).object();
        const QString reply = line.value(QStringLiteral("reply")).toString();
        if (reply == QLatin1String("applied")) {
            applied.append(line);
            continue;
        }
        // The ready line is kept as state and also queued, so waitFor("ready") can still take it
        // after hasStarted() has seen it.
        if (reply == QLatin1String("ready")) {
            m_ready = true;
            readyState = line;
        }
        m_lines.append(line);
    }
}

bool ProbeApp::hasStarted()
{
    read();
    return m_ready && (!m_reportsApplied || !applied.isEmpty());
}

bool ProbeApp::waitUntilStarted(int timeout)
{
    // The wait also ends when the process does, so hasStarted() is asked once more to tell a start
    // from an exit.
    return QTest::qWaitFor([&] { return hasStarted() || child.process.state() == QProcess::NotRunning; }, timeout)
        && hasStarted();
}

// Lines that do not match stay queued in order for later calls. "applied" reports never enter the
// queue, so they have to be looked for in applied, not waited for here.
QJsonObject ProbeApp::waitFor(const QString &reply, int timeout)
{
    QJsonObject found;
    (void)QTest::qWaitFor(
        [&] {
            read();
            for (qsizetype i = 0; i < m_lines.size(); ++i) {
                if (m_lines.at(i).value(QStringLiteral("reply")).toString() == reply) {
                    found = m_lines.takeAt(i);
                    return true;
                }
            }
            // Checked after read(), so that lines already received from an ended process are
            // searched before giving up.
            return child.process.state() == QProcess::NotRunning;
        },
        timeout);
    return found;
}

QJsonObject ProbeApp::request(const QByteArray &command, int timeout)
{
    child.send(command);
    // The answer carries the command's first word: "open file.txt" waits for a reply named "open".
    return waitFor(QString::fromUtf8(command.split(' ').constFirst()), timeout);
}

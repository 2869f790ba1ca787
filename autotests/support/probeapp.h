// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "childapp.h"

#include <QJsonObject>
#include <QList>

#include <memory>

// The build's lumora-probe (probes/probe/probe.cpp).
QString probeProgram();

// Starts lumora-probe and waits for its first report, which goes to ready.
std::unique_ptr<ChildApp> startProbe(
    const QProcessEnvironment &environment, const QStringList &arguments, QJsonObject *ready);

/*
 * lumora-probe with the lines it writes unasked, kept apart from answers:
 * with --report-applied one "applied" report per settings pass that reaches
 * its window, and the reports of its file dialog. Waiting for a line runs
 * this process's event loop, so that objects of the test on the bus (a
 * portal of its own) answer meanwhile.
 */
class ProbeApp {
public:
    ProbeApp(const QStringList &arguments, const QProcessEnvironment &environment);
    // Another lumora-probe program: the one of another build tree.
    ProbeApp(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);

    qint64 pid() const { return child.pid(); }
    QString name() const { return QStringLiteral("application %1").arg(pid()); }

    // Takes in what came until now.
    void read();
    // Ready, and with --report-applied the start-up pass has reached its window.
    bool hasStarted();
    // hasStarted(), waited for; false as soon as the application ended.
    bool waitUntilStarted(int timeout);
    // The next line whose "reply" is reply; an empty object when none came in time.
    QJsonObject waitFor(const QString &reply, int timeout = 30000);
    // Sends a command and waits for its answer.
    QJsonObject request(const QByteArray &command, int timeout = 30000);

    ChildApp child;
    QJsonObject readyState;
    QList<QJsonObject> applied;

private:
    bool m_reportsApplied;
    bool m_ready = false;
    QList<QJsonObject> m_lines;
};

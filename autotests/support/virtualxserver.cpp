// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "virtualxserver.h"

#include <QDeadlineTimer>

VirtualXServer::VirtualXServer(const QString &screen)
{
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-screen"), QStringLiteral("0"), screen });
    const QDeadlineTimer deadline(20000);
    // With -displayfd 1 the server picks a free display and writes its number to standard output.
    // waitForStarted() returns at once for a running server and false for one that ended, which
    // stops the loop early.
    while (m_server.waitForStarted(10000) && !m_server.canReadLine() && !deadline.hasExpired())
        m_server.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    // The line "42" becomes ":42"; without a line, display stays empty and isValid() returns
    // false.
    if (m_server.canReadLine())
        display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
}

VirtualXServer::~VirtualXServer()
{
    m_server.terminate();
    if (!m_server.waitForFinished(10000))
        m_server.kill();
    m_server.waitForFinished(10000);
}

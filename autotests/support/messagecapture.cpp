// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "messagecapture.h"

#include <QLoggingCategory>

// Routes the process-wide Qt message handler into a list of formatted lines held by the live
// instance. s_current is set before handle() is installed, because handle() dereferences it
// unchecked, and the destructor restores the previous handler before clearing it. One mutex guards
// the list for appending, copying and clearing.
MessageCapture::MessageCapture(const QString &rules)
{
    if (!rules.isEmpty())
        QLoggingCategory::setFilterRules(rules);
    s_current = this;
    m_previous = qInstallMessageHandler(&MessageCapture::handle);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
    s_current = nullptr;
    QLoggingCategory::setFilterRules(QString());
}

QStringList MessageCapture::lines() const
{
    QMutexLocker locker(&m_mutex);
    return m_lines;
}

void MessageCapture::clear()
{
    QMutexLocker locker(&m_mutex);
    m_lines.clear();
}

void MessageCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker locker(&s_current->m_mutex);
    s_current->m_lines << qFormatLogMessage(type, context, message);
}

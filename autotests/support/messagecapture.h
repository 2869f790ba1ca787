// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Collects every Qt message of this process while it exists, as the user
// would see it on stderr (Qt's default message pattern: "category: message"),
// with the given logging rules on. One at a time.
class MessageCapture {
public:
    explicit MessageCapture(const QString &rules = QString());
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList lines() const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    static inline MessageCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

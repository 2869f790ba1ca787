// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>

// Collects every Qt message as the user would see it on stderr (Qt's
// default message pattern) while it exists, with the given logging rules on.
class MessageCapture
{
public:
    explicit MessageCapture(const QString &rules = QString())
    {
        if (!rules.isEmpty())
            QLoggingCategory::setFilterRules(rules);
        current = this;
        previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList lines() const
    {
        QMutexLocker locker(&mutex);
        return captured;
    }
    void clear()
    {
        QMutexLocker locker(&mutex);
        captured.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QMutexLocker locker(&current->mutex);
        current->captured << qFormatLogMessage(type, context, message);
    }

    static inline MessageCapture *current = nullptr;
    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList captured;
};

// Sets environment variables for its lifetime and restores them afterwards.
class EnvironmentGuard
{
public:
    ~EnvironmentGuard()
    {
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.value().has_value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }
    void set(const char *name, const QByteArray &value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char *name)
    {
        if (saved.contains(name))
            return;
        saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
    }
    QMap<QByteArray, std::optional<QByteArray>> saved;
};

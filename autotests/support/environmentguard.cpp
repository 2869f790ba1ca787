// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "environmentguard.h"

#include <QTemporaryDir>

// Changes variables of the process environment and undoes them on destruction. Each change first
// records the variable's state, and only the first record for a name counts, so repeated changes
// still lead back to the value from before the guard. A variable that was unset is recorded as
// nullopt and unset again, distinct from one set to an empty value.
EnvironmentGuard::~EnvironmentGuard()
{
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        if (it.value().has_value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

void EnvironmentGuard::set(const char *name, const QByteArray &value)
{
    remember(name);
    qputenv(name, value);
}

void EnvironmentGuard::unset(const char *name)
{
    remember(name);
    qunsetenv(name);
}

void EnvironmentGuard::remember(const char *name)
{
    if (m_saved.contains(name))
        return;
    m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
}

void useEmptyConfigDirectories()
{
    // Statics are destroyed in reverse order, so the guard restores the variables before the
    // directory is removed.
    static QTemporaryDir empty;
    static EnvironmentGuard guard;
    guard.set("XDG_CONFIG_HOME", empty.filePath(QStringLiteral("config")).toLocal8Bit());
    guard.set("XDG_CONFIG_DIRS", empty.filePath(QStringLiteral("xdg")).toLocal8Bit());
}

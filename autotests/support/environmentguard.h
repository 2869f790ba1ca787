// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QMap>

#include <optional>

// Sets and unsets environment variables of this process for its lifetime,
// and restores them afterwards.
class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    ~EnvironmentGuard();
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

    void set(const char *name, const QByteArray &value);
    void unset(const char *name);

private:
    void remember(const char *name);

    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

// Empty XDG configuration directories for this process and every
// application it starts, for the whole run: palettes built in the test and
// the applications' palettes must not be merged with this machine's
// kdeglobals. For the test class's initMain().
void useEmptyConfigDirectories();

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "processresult.h"
#include "sessionbus.h"

#include <QFlags>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// The platform of the applications a test starts: offscreen, or the one
// LUMORA_TEST_PLATFORM names (support/weston-run.sh sets "wayland" and
// WAYLAND_DISPLAY to the socket of a compositor of the test's own).
QString testPlatform();

/*
 * A home of its own for the programs a test starts, all in one temporary
 * directory:
 *
 *   home/          HOME (with an empty .icons)
 *   config/        XDG_CONFIG_HOME
 *   sysconfig/     XDG_CONFIG_DIRS
 *   data/          XDG_DATA_HOME (with an empty icons)
 *   sysdata/       XDG_DATA_DIRS
 *   runtime/       XDG_RUNTIME_DIR
 *   work/          where run() runs its programs
 *   config.json    configPath(), which LUMORA_CONFIG names
 *
 * environment is this process's environment without the variables that
 * change what Qt or Lumora do, with those directories, the build's plug-ins,
 * the platform of testPlatform(), and messages on stderr. A test changes it
 * as it needs; programs started later get the change.
 */
class Sandbox {
public:
    enum Option {
        NoOptions = 0x0,
        // A session bus of its own (bus()); without it DBUS_SESSION_BUS_ADDRESS is unset.
        PrivateBus = 0x1,
        // "lumora" as platform theme, with the tests' own plug-ins on the plug-in path.
        LumoraTheme = 0x2,
        // LUMORA_CONFIG unset: programs look for the file as they do for a user
        // (config/lumora/config.json).
        ConfigSearched = 0x4,
        // What the platform theme's tests start their applications in.
        ThemedSession = PrivateBus | LumoraTheme,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit Sandbox(Options options = NoOptions);

    // The directories exist and, where asked for, the bus runs.
    bool isValid() const;
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString configPath() const { return path(QStringLiteral("config.json")); }
    // Null without PrivateBus.
    SessionBus *bus() const { return m_bus.get(); }

    // Writes content to the file at relative (its folder created) and
    // returns its full path; a file that cannot be written ends the test run.
    QString write(const QString &relative, const QByteArray &content) const;
    // The configuration file from dotted keys: {"theme.font.size": 13}.
    bool writeConfig(const QVariantMap &dotted) const;
    bool writeConfigText(const QByteArray &text) const;

    // Runs the program in work/ until it ends.
    ProcessResult run(const QString &program, const QStringList &arguments, int timeout = 60000) const;
    // The build's lumoractl.
    ProcessResult lumoractl(const QStringList &arguments) const;

    QProcessEnvironment environment;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SessionBus> m_bus;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Sandbox::Options)

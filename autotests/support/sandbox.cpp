// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "sandbox.h"

#include "appsbuild.h"
#include "configtext.h"
#include "files.h"

#include <QDir>
#include <QFile>

namespace {

// Each changes how Qt or Lumora behave in a program the test starts.
constexpr const char *scrubbedVariables[] = {
    "DBUS_SESSION_BUS_ADDRESS",
    "LUMORA_CONFIG",
    "LUMORA_TEST_DIALOG_REFUSE",
    "QT_FONT_DPI",
    "QT_LOGGING_CONF",
    "QT_LOGGING_RULES",
    "QT_MESSAGE_PATTERN",
    "QT_QPA_PLATFORMTHEME",
    "QT_QPA_SYSTEM_ICON_THEME",
    "QT_QUICK_CONTROLS_CONF",
    "QT_QUICK_CONTROLS_STYLE",
    "QT_SCALE_FACTOR",
    "QT_STYLE_OVERRIDE",
};

} // namespace

QString testPlatform()
{
    // The default applies only while the variable is unset; one that is set but empty gives an
    // empty platform name.
    return qEnvironmentVariable("LUMORA_TEST_PLATFORM", QStringLiteral("offscreen"));
}

// Starts from this process's environment, removes the variables that would interfere, then inserts
// the sandbox's own. The removal has to come first: LUMORA_CONFIG, QT_QPA_PLATFORMTHEME and
// DBUS_SESSION_BUS_ADDRESS are among the removed names and may be set again below.
Sandbox::Sandbox(Options options)
    : environment(QProcessEnvironment::systemEnvironment())
{
    // mkpath() creates parents as well, so "home/.icons" also makes home and "data/icons" also
    // makes data.
    for (const char *name : { "home/.icons", "config", "sysconfig", "data/icons", "sysdata", "runtime", "work" })
        QDir().mkpath(path(QLatin1String(name)));
    // The XDG base directory specification asks for a runtime directory that only its owner can
    // access, mode 0700.
    QFile::setPermissions(
        path(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    for (const char *name : scrubbedVariables)
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("sysconfig")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), path(QStringLiteral("sysdata")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), testPlatform());
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), AppsBuild::pluginDir());
    // Messages to stderr even where Qt would send them to the system log.
    environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    // The same pictures on every machine, with or without a GPU.
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    // Where the recording dialog theme of the tests writes what it is asked.
    environment.insert(QStringLiteral("LUMORA_TEST_DIALOG_LOG"), path(QStringLiteral("dialogs.log")));
    // With ConfigSearched the variable stays removed, so even a value inherited from the caller
    // cannot steer the programs.
    if (!options.testFlag(ConfigSearched))
        environment.insert(QStringLiteral("LUMORA_CONFIG"), configPath());
    if (options.testFlag(LumoraTheme)) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("lumora"));
        // Replaces the value inserted above; the build's plug-in directory stays first and the
        // tests' directory follows after the colon.
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"),
            AppsBuild::pluginDir() + QLatin1Char(':') + AppsBuild::testPluginDir());
    }
    if (options.testFlag(PrivateBus)) {
        m_bus = std::make_unique<SessionBus>();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
    }
}

// Without PrivateBus there is no bus object, and the temporary directory alone decides.
bool Sandbox::isValid() const
{
    return m_dir.isValid() && (!m_bus || m_bus->isValid());
}

// qFatal() ends the process, so callers can use the returned path without a check, unlike
// writeConfig() and writeConfigText(), whose result they have to test.
QString Sandbox::write(const QString &relative, const QByteArray &content) const
{
    const QString full = path(relative);
    if (!writeFile(full, content))
        qFatal("cannot write %s", qPrintable(full));
    return full;
}

// Writes to configPath() whatever the options. Under ConfigSearched no variable points there, so a
// file meant to be found by searching goes through write() with "config/lumora/config.json".
bool Sandbox::writeConfig(const QVariantMap &dotted) const
{
    return writeFile(configPath(), configText(dotted));
}

bool Sandbox::writeConfigText(const QByteArray &text) const
{
    return writeFile(configPath(), text);
}

// Passes environment as it stands at this call, so a test's changes count from the next run on.
// The program starts in work/, and relative paths it writes end up inside the temporary directory.
ProcessResult Sandbox::run(const QString &program, const QStringList &arguments, int timeout) const
{
    return runProgram(program, arguments, environment, path(QStringLiteral("work")), timeout);
}

ProcessResult Sandbox::lumoractl(const QStringList &arguments) const
{
    // LUMORA_BIN_DIR is a string literal joined to the name at compile time, so the program comes
    // from a fixed directory and not from PATH. The run has the default limit of 60 seconds.
    return run(QStringLiteral(LUMORA_BIN_DIR "/lumoractl"), arguments);
}

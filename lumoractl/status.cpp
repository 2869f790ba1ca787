// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "commands.h"

#include "checker.h"
#include "cli.h"
#include "configlocation.h"
#include "configpaths.h"
#include "filetoolarge.h"
#include "regularfile.h"
#include "runningapplications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QVersionNumber>

namespace Lumoractl {

// Reports how Lumora stands on this machine, from the configuration file through the session bus
// to the plug-ins, and sums it up in the exit code. status() prints section by section:
// wholeFileProblem() judges the file, commandLine() names the process behind the bus name, and
// lumoraPlugin() and describePlugin() find the theme plug-in and compare its Qt release.
// settingsFor() has to run early, since the application and appearance lines read the shared
// record. Only a file that yields nothing or a theme plug-in of another Qt release makes the
// result 1; a missing file, bus or plug-in does not.
static const QString watcherService = QStringLiteral("org.lumora.ConfigWatcher");

// Returns an empty string when the process's entry cannot be opened, for example because it has
// ended; the caller then leaves the command out.
static QString commandLine(uint pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray content = file.readAll();
    // The kernel ends each argument with a null byte. Without dropping the last one, split() would
    // give an extra empty argument and the line a trailing space: "app\0-x\0" has to become "app
    // -x".
    if (content.endsWith('\0'))
        content.chop(1);
    QStringList arguments;
    for (const QByteArray &argument : content.split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    return arguments.join(QLatin1Char(' '));
}

// Qt loads platform themes of its own major and minor release only; the
// plug-in records the release it was built for. loadable tells whether Qt
// would load the plug-in found.
static QString describePlugin(const QString &path, bool *loadable)
{
    *loadable = true;
    // loadable stays true here, so a plug-in that is not found does not turn the exit code into 1.
    if (path.isEmpty())
        return QStringLiteral("not found in Qt's plug-in paths");
    // metaData() reads the plug-in's embedded data without loading the library. The version is
    // packed one byte per part: 0x060402 gives 6 from the shift by 16 and 4 from the shift by 8,
    // and the patch number 2 is dropped.
    const int built = QPluginLoader(path).metaData().value(QLatin1String("version")).toInt();
    const QVersionNumber running = QVersionNumber::fromString(QLatin1String(qVersion()));
    const QVersionNumber builtFor(built >> 16, (built >> 8) & 0xff);
    // Only major and minor are compared. The running version has to be cut to two parts first,
    // since QVersionNumber does not treat 6.4 and 6.4.2 as equal.
    if (builtFor == QVersionNumber(running.majorVersion(), running.minorVersion()))
        return path;
    *loadable = false;
    return QStringLiteral("%1 (built for Qt %2, but this Qt is %3: Qt does not load it; rebuild or reinstall "
                          "Lumora for Qt %3)")
        .arg(path, builtFor.toString(), running.toString());
}

// Where Qt would load a plug-in with key "lumora" from, if from anywhere.
static QString lumoraPlugin(const char *kind)
{
    // The paths are walked in Qt's own order and the first match wins, so a second copy in a later
    // path is not reported.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    for (const QString &libraryPath : libraryPaths) {
        const QDir dir(libraryPath + QLatin1Char('/') + QLatin1String(kind));
        const QStringList entries = dir.entryList(QDir::Files);
        for (const QString &entry : entries) {
            // A file that is no Qt plug-in has empty metadata, hence an empty key list, and is
            // passed over without a check of its own.
            const QJsonObject metaData = QPluginLoader(dir.filePath(entry)).metaData();
            const QJsonArray keys
                = metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
            if (keys.contains(QJsonValue(QStringLiteral("lumora"))))
                return dir.filePath(entry);
        }
    }
    return QString();
}


// The width matches the 24 given to appearanceLines() below, so that all values share one column.
// The longest label, "Platform theme plug-in", takes 23 characters with its colon.
static QString label(const char *text)
{
    return (QLatin1String(text) + QLatin1Char(':')).leftJustified(24);
}

// Why the loader takes nothing from the configuration file, as 'lumoractl
// check' says it; empty when it takes what the file holds.
static QString wholeFileProblem(const QString &path)
{
    qint64 size = -1;
    const std::optional<QByteArray> content
        = Lumora::readRegularFile(path, Lumora::configFileLimit.bytes(), QIODevice::ReadOnly, &size);
    // Both kinds of failure leave content empty; only a size beyond the limit tells them apart, so
    // this test has to come before the general one.
    if (!content && size > Lumora::configFileLimit.bytes())
        return path + QStringLiteral(": ") + ConfigEdit::fileTooLarge(size, Lumora::configFileLimit);
    if (!content)
        return path + QStringLiteral(": cannot be read");
    // The checker has to run before it is asked whether the whole file is ignored. Diagnostics
    // that cost only single settings are not reported here, and the test for an empty list
    // protects first() below.
    ConfigEdit::Checker checker(*content);
    const QList<ConfigEdit::Diagnostic> diagnostics = checker.run();
    if (!checker.ignoresWholeFile() || diagnostics.isEmpty())
        return {};
    const ConfigEdit::Diagnostic &first = diagnostics.first();
    // A negative offset marks a diagnostic without a place in the text, which therefore gets no
    // line and column.
    if (first.offset < 0)
        return path + QStringLiteral(": ") + first.message;
    const ConfigEdit::SourceText::Position position = checker.source().position(first.offset);
    return QStringLiteral("%1:%2:%3: %4").arg(path).arg(position.line).arg(position.column).arg(first.message);
}

int status(const QStringList &arguments)
{
    if (wantsHelp(arguments)) {
        out() << "Usage: lumoractl status [--app NAME]\n\n"
                 "Tells which configuration file Lumora uses here, and why Lumora takes\n"
                 "nothing from it when it does not parse (applications started now get\n"
                 "every default, running ones keep what they had); whether a process owns\n"
                 "the bus name org.lumora.ConfigWatcher on the session bus (the one\n"
                 "application that watches the file for all others) and which; how many\n"
                 "applications of each Qt major use Lumora on that bus; light or\n"
                 "dark and why, with what the desktop's settings portal says; and where\n"
                 "Qt finds the Lumora plug-ins.\n\n"
                 "  --app NAME   also which member of \"applications\" names the\n"
                 "               application NAME, and which running applications go\n"
                 "               by that name; light or dark as that application takes it\n\n"
                 "Exit status: 0, or 1 when Lumora takes nothing from the configuration\n"
                 "file it finds (it cannot be read, or does not parse) or when Qt would not\n"
                 "load the platform theme plug-in it finds; 2 for wrong arguments.\n";
        return 0;
    }
    QStringList rest = arguments;
    QString application;
    if (!takeAppOption(rest, &application))
        return 2;
    if (!rest.isEmpty())
        return fail(QStringLiteral("usage: lumoractl status [--app NAME]"), 2);
    const ConfigManager &record = settingsFor(application);

    // The path is printed in absolute form with symbolic links left unresolved, while
    // wholeFileProblem() gets it just as found.
    const QString path = findConfigFile();
    out() << label("Configuration file");
    if (path.isEmpty())
        out() << "none (every setting has its default; 'lumoractl init' writes " << ConfigEdit::userConfigPath()
              << ")\n";
    else
        out() << QFileInfo(path).absoluteFilePath() << '\n';
    // Having no file at all is no problem: every default applies, and the exit code is not
    // affected.
    const QString problem = path.isEmpty() ? QString() : wholeFileProblem(path);
    if (!problem.isEmpty()) {
        out() << label("Problem") << problem << '\n'
              << label("Settings in use")
              << "running applications keep what they read before the file broke; applications started "
                 "now get every default ('lumoractl check' shows what to fix)\n";
    }

    out() << label("Change watcher");
    // bus refers into sessionBus, which therefore has to live until the last query below.
    SessionBus sessionBus(QStringLiteral("lumoractl-status"));
    QDBusConnection &bus = sessionBus.connection();
    // Without a bus only this section is cut short; the appearance and plug-in lines still follow.
    if (!bus.isConnected()) {
        out() << "no session bus (" << bus.lastError().message() << ")\n";
    } else {
        const QVariant owner = ConfigEdit::askBusDaemon(bus, QStringLiteral("GetNameOwner"), watcherService);
        if (!owner.isValid()) {
            out() << "no process owns " << watcherService << " (no application with Lumora runs in this session)\n";
        } else {
            // The owner is a unique name such as ":1.42". Asking for the process by that name, not
            // by the well-known one, keeps both answers about the same connection even if the
            // service changes hands in between.
            const QString name = owner.toString();
            const QVariant pid = ConfigEdit::askBusDaemon(bus, QStringLiteral("GetConnectionUnixProcessID"), name);
            out() << watcherService << " is owned by " << name;
            // Process and command are each optional: what cannot be learnt is left out, and the
            // line still ends properly.
            if (pid.isValid()) {
                const QString command = commandLine(pid.toUInt());
                out() << ", process " << pid.toUInt();
                if (!command.isEmpty())
                    out() << " (" << command << ')';
            }
            out() << '\n';
        }
        const QList<ConfigEdit::RunningApplication> applications = ConfigEdit::runningApplications(bus);
        // Only Qt 5 is counted, and the rest is shown as Qt 6: of five applications with two on Qt
        // 5, the line gives 3 and 2.
        const auto qt5 = std::count_if(applications.cbegin(), applications.cend(),
            [](const ConfigEdit::RunningApplication &instance) { return instance.qtMajor == 5; });
        out() << label("Applications") << applications.size() << " with Lumora on this bus (Qt 6: "
              << applications.size() - qt5 << ", Qt 5: " << qt5 << ")\n";
        if (!application.isEmpty()) {
            out() << label("Application") << applicationDescription(record) << '\n';
            bool running = false;
            // Several running instances can go by one name, so the loop does not stop at the first
            // match. The member printed is the instance's own, which can differ from the one in
            // the record read just now.
            for (const ConfigEdit::RunningApplication &instance : applications) {
                if (!instance.goesBy(application))
                    continue;
                running = true;
                out() << label("Running") << "process " << instance.pid << " (Qt " << instance.qtMajor
                      << "), member in force: "
                      << (instance.member.isEmpty() ? QStringLiteral("none") : QLatin1Char('"') + instance.member + QLatin1Char('"'))
                      << '\n';
            }
            if (!running)
                out() << label("Running") << "no application with Lumora goes by that name on this bus\n";
        }
    }

    for (const QString &line : appearanceLines(24))
        out() << line << '\n';

    // Read from this command's own environment, so it tells about applications started from here,
    // not about those already running. An empty value counts as not set.
    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    out() << label("QT_QPA_PLATFORMTHEME")
          << (theme.isEmpty() ? QStringLiteral("not set here (applications started from here do not use Lumora)")
                              : theme)
          << '\n';
    const QString themePlugin = lumoraPlugin("platformthemes");
    const QString stylePlugin = lumoraPlugin("styles");
    bool pluginLoadable = true;
    out() << label("Platform theme plug-in") << describePlugin(themePlugin, &pluginLoadable) << '\n';
    // The style plug-in is only looked up; neither its absence nor its release enters the exit
    // code.
    out() << label("Style plug-in")
          << (stylePlugin.isEmpty() ? QStringLiteral("not found in Qt's plug-in paths") : stylePlugin) << '\n';
    return problem.isEmpty() && pluginLoadable ? 0 : 1;
}

} // namespace Lumoractl

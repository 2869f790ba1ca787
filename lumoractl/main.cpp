// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "commands.h"

#include "cli.h"

#include <QGuiApplication>

#include <memory>

using namespace Lumoractl;

// Picks a command by the first argument, creates the kind of Qt application object it needs, runs
// it and passes its result on as the exit status. The table feeds both the lookup and the usage
// text. The lookup comes before the application object, because needsGui decides which class to
// construct and which environment variables to change first.
static const Command commands[] = {
    { "show", "print the settings Lumora resolves here and where each comes from", show },
    { "watch", "print a line each time the configuration or color scheme file changes", watch },
    { "check", "report problems in the configuration file, as a compiler would", check, true },
    { "set", "set one key in the configuration file, keeping the rest as written", set, true },
    { "unset", "remove one key from the configuration file", unset },
    { "status", "which file is used, which process watches it, where the plug-ins are", status },
    { "list", "list color schemes, icon themes, styles or dialog themes installed here", list, true },
    { "init", "write a starter configuration file with every key at its default", init },
    { "keys", "list every configuration key with its type, default and meaning", keys },
    { "schema", "print the JSON schema of the configuration file", schema },
};

static int usage(QTextStream &stream)
{
    stream << "Usage: lumoractl COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const Command &command : commands)
        stream << "  " << QString::fromLatin1(command.name).leftJustified(10) << command.summary << '\n';
    stream << "\nRun 'lumoractl COMMAND --help' for the options of one command.\n";
    return 0;
}

int main(int argc, char *argv[])
{
    const Command *command = nullptr;
    if (argc > 1) {
        // Reads argv directly, as QCoreApplication::arguments() needs an application object. No
        // match leaves command null, which is also what happens for "help" and "--help"; these
        // then get a plain QCoreApplication.
        for (const Command &candidate : commands) {
            if (qstrcmp(argv[1], candidate.name) == 0)
                command = &candidate;
        }
    }

    // Owned by main() so that the object lives until after the command has run and the streams are
    // flushed.
    std::unique_ptr<QCoreApplication> app;
    if (command && command->needsGui) {
        // The tool never shows a window.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Lumora's own platform theme must not load into the tool: it would
        // take part in the session's change watching.
        qunsetenv("QT_QPA_PLATFORMTHEME");
        // The platform plug-in and platform theme are chosen in this constructor, so the
        // environment has to be settled before it.
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("lumoractl"));
    // Taken from Qt instead of argv, because the application object removes the options it handles
    // itself. mid(1) drops the program name.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")
        || arguments.first() == QLatin1String("help"))
        return usage(out());
    if (!command) {
        fail(QStringLiteral("unknown command '%1'").arg(arguments.first()), 2);
        usage(err());
        return 2;
    }
    // Commands expect their arguments without the command name: "set KEY VALUE" arrives in set()
    // as KEY, VALUE.
    arguments.removeFirst();
    const int status = command->run(arguments);
    // Text that ended in a plain '\n' may still sit in the stream buffers; it is written out here,
    // while the application object exists.
    out().flush();
    err().flush();
    return status;
}

#include "commands.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace Lumoractl;

static const Command commands[] = {
    {"show", "print the settings Lumora resolves here and where each comes from", show},
    {"watch", "print a line each time the configuration or color scheme file changes", watch},
};

static int usage(QTextStream &out)
{
    out << "Usage: lumoractl COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const Command &command : commands)
        out << "  " << QString::fromLatin1(command.name).leftJustified(10) << command.summary << '\n';
    out << "\nRun 'lumoractl COMMAND --help' for the options of one command.\n";
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumoractl"));
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h"))
        return usage(out);

    const QString name = arguments.takeFirst();
    for (const Command &command : commands) {
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    }
    err << "lumoractl: unknown command '" << name << "'\n";
    usage(err);
    return 2;
}

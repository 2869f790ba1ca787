// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "cli.h"

namespace Lumoractl {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool wantsHelp(const QStringList &arguments)
{
    return arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
}

int fail(const QString &message, int status)
{
    out().flush();
    err() << "lumoractl: " << message << Qt::endl;
    return status;
}

bool takeFileOption(QStringList &arguments, QString *file)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i);
        if (argument.startsWith(QLatin1String("--file="))) {
            *file = argument.mid(7);
            arguments.removeAt(i);
            return true;
        }
        if (argument == QLatin1String("--file") || argument == QLatin1String("-f")) {
            if (i + 1 >= arguments.size()) {
                fail(QStringLiteral("%1 needs a file name").arg(argument), 2);
                return false;
            }
            *file = arguments.at(i + 1);
            arguments.remove(i, 2);
            return true;
        }
    }
    return true;
}

} // namespace Lumoractl

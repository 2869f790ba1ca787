// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "cli.h"

#include "configlocation.h"

#include <QDir>
#include <QUrl>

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

QString userConfigPath()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules ignore an empty or relative XDG_CONFIG_HOME.
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return QDir(configHome).filePath(QStringLiteral("lumora/config.json"));
    return QDir::homePath() + QLatin1String("/.config/lumora/config.json");
}

QString editedConfigPath()
{
    const QString found = findConfigFile();
    return found.isEmpty() ? userConfigPath() : found;
}

QString schemaReference()
{
    return QUrl::fromLocalFile(QStringLiteral(LUMORA_SCHEMA_PATH)).toString();
}

QString fileTooLarge(qint64 size, Lumora::FileLimit limit)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    const qint64 tenths = (size * 10 + mebibyte - 1) / mebibyte;
    QString shown = QString::number(tenths / 10);
    if (tenths % 10 != 0)
        shown += QLatin1Char('.') + QString::number(tenths % 10);
    return QStringLiteral("file is %1 MiB, larger than the %2 MiB Lumora reads").arg(shown).arg(limit.mebibytes);
}

} // namespace Lumoractl

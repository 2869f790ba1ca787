// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "commands.h"

#include "applications.h"
#include "available.h"
#include "cli.h"
#include "runningapplications.h"

namespace Lumoractl {

// One line a running application: the name a member of "applications"
// would best use, a tab, and what else there is to know of it.
static QStringList runningApplicationLines()
{
    // The connection must outlive the query below; it is closed when the function returns, after
    // the lines have been built from the results.
    SessionBus bus(QStringLiteral("lumoractl-list"));
    QStringList lines;
    const QList<ConfigEdit::RunningApplication> applications = ConfigEdit::runningApplications(bus.connection());
    for (const ConfigEdit::RunningApplication &application : applications) {
        QStringList names;
        // An application can go by several names; each is listed after the way it is matched, so
        // the user sees what a member could be called.
        for (const auto &[name, kind] : application.names.names())
            names << Lumora::matchedByName(kind) + QLatin1Char(' ') + name;
        // The last two values go into one arg() call, which fills %3 and %4 together: a '%4'
        // inside an application's name is then left as it is. With process 4242, Qt 6, no names
        // and no member, the part after the tab reads "process 4242, Qt 6; did not say its names;
        // member in force: none".
        lines << application.preferredName() + QLatin1Char('\t')
                + QStringLiteral("process %1, Qt %2; %3; member in force: %4")
                      .arg(application.pid)
                      .arg(application.qtMajor)
                      .arg(names.isEmpty() ? QStringLiteral("did not say its names") : names.join(QLatin1String(", ")),
                          application.member.isEmpty() ? QStringLiteral("none")
                                                       : QLatin1Char('"') + application.member + QLatin1Char('"'));
    }
    return lines;
}

// One table serves both the usage text and the lookup in list(), so a new entry shows up in both.
// items is called just for the entry asked for, which keeps the other searches from running.
static const struct {
    const char *name;
    const char *summary;
    QStringList (*items)();
} lists[] = {
    { "schemes", "color scheme files, for theme.colorScheme", ConfigEdit::Available::colorSchemeFiles },
    { "icon-themes", "icon themes, for theme.iconTheme", ConfigEdit::Available::iconThemes },
    { "cursor-themes", "mouse cursor themes, for theme.cursorTheme", ConfigEdit::Available::cursorThemes },
    { "styles", "widget styles, for theme.style", ConfigEdit::Available::widgetStyles },
    { "dialog-themes", "platform themes that can serve dialogs, for misc.dialogTheme",
        ConfigEdit::Available::dialogThemes },
    { "applications", "running applications with Lumora on the session bus: the name\n"
                      "                 for a member of \"applications\", a tab, the names each goes\n"
                      "                 by and the member in force", runningApplicationLines },
};

// Takes the stream because help goes to stdout and usage errors to stderr. The 0 is for the help
// case; the error paths in list() ignore it and return 2.
static int listUsage(QTextStream &stream)
{
    stream << "Usage: lumoractl list WHAT\n\n"
              "Prints, one a line, what can be configured on this machine:\n\n";
    // Names are padded to 15 characters after two spaces, so a summary that runs over several
    // lines has to indent its later lines by 17.
    for (const auto &list : lists)
        stream << "  " << QString::fromLatin1(list.name).leftJustified(15) << list.summary << '\n';
    stream << "\nColor schemes are looked for in color-schemes/ and lumora/color-schemes/ of\n"
              "the XDG data directories, icon themes in ~/.icons and icons/ of the XDG\n"
              "data directories (cursor themes there too), styles and platform themes in Qt's plug-in directories\n"
              "(QT_PLUGIN_PATH included).\n";
    return 0;
}

int list(const QStringList &arguments)
{
    if (wantsHelp(arguments))
        return listUsage(out());
    if (arguments.size() != 1) {
        listUsage(err());
        return 2;
    }
    for (const auto &list : lists) {
        if (arguments.first() == QLatin1String(list.name)) {
            // An empty result is no error: nothing is printed and the status is still 0.
            const QStringList items = list.items();
            for (const QString &item : items)
                out() << item << '\n';
            return 0;
        }
    }
    // The status fail() returns is dropped here, since an unknown WHAT counts as a usage error and
    // ends with 2.
    fail(QStringLiteral("cannot list '%1'").arg(arguments.first()));
    listUsage(err());
    return 2;
}

} // namespace Lumoractl

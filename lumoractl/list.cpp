// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "commands.h"

#include "available.h"
#include "cli.h"

namespace Lumoractl {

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
};

static int listUsage(QTextStream &stream)
{
    stream << "Usage: lumoractl list WHAT\n\n"
              "Prints, one a line, what can be configured on this machine:\n\n";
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
            const QStringList items = list.items();
            for (const QString &item : items)
                out() << item << '\n';
            return 0;
        }
    }
    fail(QStringLiteral("cannot list '%1'").arg(arguments.first()));
    listUsage(err());
    return 2;
}

} // namespace Lumoractl

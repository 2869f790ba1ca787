// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "commands.h"

#include "atomicwrite.h"
#include "cli.h"
#include "configeditor.h"
#include "configpaths.h"
#include "keylookup.h"

namespace Lumoractl {

// Builds a configuration from the key table and writes it to a file that must not exist yet.
// starterConfiguration() only produces text, by feeding one value after another to an editor that
// starts out empty; init() settles the path, then hands that text over to be written.
QByteArray starterConfiguration()
{
    ConfigEdit::ConfigEditor editor(QByteArray {});
    editor.setValue({ QStringLiteral("$schema") }, ConfigEdit::jsonLiteral(ConfigEdit::schemaReference()).toUtf8());
    // The dots in a key name stand for nesting: "theme.style" becomes the path theme, style, so
    // the value lands inside a "theme" object.
    for (const Lumora::ConfigKey &key : Lumora::configKeys())
        editor.setValue(QString::fromLatin1(key.key).split(QLatin1Char('.')),
            ConfigEdit::jsonLiteral(Lumora::defaultValue(key)).toUtf8());
    return editor.text();
}

int init(const QStringList &arguments)
{
    if (wantsHelp(arguments)) {
        out() << "Usage: lumoractl init [--file FILE]\n\n"
                 "Writes a starter configuration with every key at its default and a\n"
                 "\"$schema\" reference, so that editors complete and check the keys. It goes\n"
                 "to $XDG_CONFIG_HOME/lumora/config.json (~/.config/lumora/config.json when\n"
                 "XDG_CONFIG_HOME is not set). An existing file is never overwritten.\n\n"
                 "  -f, --file FILE   write FILE instead\n";
        return 0;
    }
    QStringList rest = arguments;
    QString path;
    // The message is already printed at this point, so only the status for a usage error is left
    // to give.
    if (!takeFileOption(rest, &path))
        return 2;
    if (!rest.isEmpty())
        return fail(QStringLiteral("usage: lumoractl init [--file FILE]"), 2);
    if (path.isEmpty())
        path = ConfigEdit::userConfigPath();
    // An empty string means the file was created; any other text is the reason it was not, and the
    // exit status is then 1.
    const QString problem = ConfigEdit::createFileExclusively(path, starterConfiguration());
    if (!problem.isEmpty())
        return fail(problem + QLatin1String("; not overwritten"));
    out() << "Wrote " << path << '\n';
    return 0;
}

} // namespace Lumoractl

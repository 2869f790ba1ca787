// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "commands.h"

#include "checker.h"
#include "cli.h"
#include "configeditor.h"
#include "configpaths.h"
#include "editfile.h"
#include "keylookup.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

namespace Lumoractl {

using Lumora::ConfigKey;

namespace {

int write(const QString &path, const QByteArray &before, const QByteArray &after)
{
    const QString problem = ConfigEdit::writeEdited(path, before, after);
    if (!problem.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(path, problem));
    return 0;
}

int setUsage()
{
    out() << "Usage: lumoractl set [--file FILE] KEY VALUE\n\n"
             "Sets KEY to VALUE in the configuration file Lumora uses (the one\n"
             "'lumoractl status' names; without one, a new file at\n"
             "$XDG_CONFIG_HOME/lumora/config.json is written). Only the text of that\n"
             "value changes: order, spacing and other keys stay as they are. Missing\n"
             "objects are created. The file is replaced in one step, so running\n"
             "applications see exactly one change; a symbolic link is followed and kept.\n\n"
             "VALUE is checked against the key: whole numbers within the range Qt\n"
             "defines, true/false (also yes/no, on/off, 1/0), or text. A relative\n"
             "color scheme path is made absolute. Names of things that are not\n"
             "installed are written with a warning.\n\n"
             "  -f, --file FILE   edit FILE instead\n\n"
             "Keys: 'lumoractl keys'. Exit status: 0 on success, 1 when the value or the\n"
             "file is refused, 2 on usage errors or an unreadable file.\n";
    return 0;
}

int unsetUsage()
{
    out() << "Usage: lumoractl unset [--file FILE] KEY\n\n"
             "Removes KEY from the configuration file Lumora uses, so that it takes its\n"
             "default again; objects left empty go too, all else stays as written. KEY\n"
             "may also be a key Lumora does not know, to remove a misspelt one. Nothing\n"
             "is written when KEY is not set.\n\n"
             "  -f, --file FILE   edit FILE instead\n";
    return 0;
}

int unknownKey(const QString &name)
{
    const QString suggestion = ConfigEdit::suggestKey(name);
    return fail(suggestion.isEmpty() ? QStringLiteral("unknown key '%1' (see 'lumoractl keys')").arg(name)
                                     : QStringLiteral("unknown key '%1'; did you mean '%2'?").arg(name, suggestion));
}

} // namespace

int set(const QStringList &arguments)
{
    if (wantsHelp(arguments))
        return setUsage();
    QStringList rest = arguments;
    QString path;
    if (!takeFileOption(rest, &path))
        return 2;
    if (rest.size() != 2)
        return fail(QStringLiteral("usage: lumoractl set [--file FILE] KEY VALUE"), 2);
    const QString name = rest.at(0);
    const ConfigKey *key = ConfigEdit::findKey(name);
    if (!key)
        return unknownKey(name);
    QString problem;
    const std::optional<QByteArray> literal = ConfigEdit::literalFor(*key, rest.at(1), &problem);
    if (!literal)
        return fail(problem);

    if (path.isEmpty())
        path = ConfigEdit::editedConfigPath();
    const ConfigEdit::EditableFile before = ConfigEdit::readEditable(path);
    if (!before.content)
        return fail(before.problem, before.status);
    const std::optional<QByteArray> after
        = ConfigEdit::editedText(*before.content, { { name.split(QLatin1Char('.')), *literal } }, &problem);
    if (!after)
        return fail(QStringLiteral("%1: %2; not changed").arg(path, problem));

    const QString written = QJsonDocument::fromJson("[" + *literal + "]").array().at(0).toVariant().toString();
    for (const ConfigEdit::Diagnostic &diagnostic : ConfigEdit::checkInstalledValue(*key, written)) {
        err() << "lumoractl: warning: ";
        if (!diagnostic.file.isEmpty())
            err() << diagnostic.file << ": ";
        err() << diagnostic.message << Qt::endl;
    }
    return write(path, *before.content, *after);
}

int unset(const QStringList &arguments)
{
    if (wantsHelp(arguments))
        return unsetUsage();
    QStringList rest = arguments;
    QString path;
    if (!takeFileOption(rest, &path))
        return 2;
    if (rest.size() != 1)
        return fail(QStringLiteral("usage: lumoractl unset [--file FILE] KEY"), 2);
    const QString name = rest.at(0);
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.contains(QString()))
        return fail(QStringLiteral("'%1' is not a key").arg(name), 2);

    if (path.isEmpty())
        path = ConfigEdit::editedConfigPath();
    const ConfigEdit::EditableFile before = ConfigEdit::readEditable(path);
    if (!before.content)
        return fail(before.problem, before.status);
    if (before.content->isEmpty())
        return ConfigEdit::findKey(name) ? 0 : unknownKey(name);
    ConfigEdit::ConfigEditor editor(*before.content);
    if (!editor.unsetValue(parts)) {
        if (!ConfigEdit::findKey(name) && !ConfigEdit::isContainer(name))
            return unknownKey(name);
        return 0;
    }
    return write(path, *before.content, editor.text());
}

} // namespace Lumoractl

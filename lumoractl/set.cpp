// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "commands.h"

#include "applications.h"

#include "checker.h"
#include "cli.h"
#include "configeditor.h"
#include "configpaths.h"
#include "editfile.h"
#include "keylookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace Lumoractl {

using Lumora::ConfigKey;

namespace {

// Changes one key of the configuration file, or removes a key or a whole application member. Both
// commands go through the same steps: take the options out, check the key, read the file, edit its
// text in memory, and hand the old and the new text to write(). Every refusal comes before that
// last step, so a rejected value or an edit that fails leaves the file untouched.
int write(const QString &path, const QByteArray &before, const QByteArray &after)
{
    const QString problem = ConfigEdit::writeEdited(path, before, after);
    if (!problem.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(path, problem));
    return 0;
}

int setUsage()
{
    out() << "Usage: lumoractl set [--file FILE] [--app NAME] KEY VALUE\n\n"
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
             "  -f, --file FILE   edit FILE instead\n"
             "      --app NAME    set KEY for the application NAME only (its desktop\n"
             "                    file name, application name or executable), in its\n"
             "                    member of \"applications\"; KEY may also be leaveAlone\n"
             "                    (true: Lumora leaves that application to Qt's own\n"
             "                    platform theme, from its next start)\n\n"
             "Keys: 'lumoractl keys'. Exit status: 0 on success, 1 when the value or the\n"
             "file is refused, 2 on usage errors or an unreadable file.\n";
    return 0;
}

int unsetUsage()
{
    out() << "Usage: lumoractl unset [--file FILE] [--app NAME] [KEY]\n\n"
             "Removes KEY from the configuration file Lumora uses, so that it takes its\n"
             "default again; objects left empty go too, all else stays as written. KEY\n"
             "may also be a key Lumora does not know, to remove a misspelt one. Nothing\n"
             "is written when KEY is not set.\n\n"
             "  -f, --file FILE   edit FILE instead\n"
             "      --app NAME    remove KEY from the member of \"applications\" for NAME,\n"
             "                    so that it takes the common value again; without KEY,\n"
             "                    remove the whole member\n";
    return 0;
}

// The members leading to an application's member in the file's content;
// none for the top level. A member written in another case is the one
// Lumora takes for the application, so it is the one edited.
QStringList memberPath(const QByteArray &content, const QString &application)
{
    // The caller appends the key's own parts to this, so an empty list makes the key a top-level
    // path.
    if (application.isEmpty())
        return {};
    // Content that is empty, does not parse or has no such object gives an empty list of members,
    // not an error; the name is then used as the user typed it.
    const QStringList members
        = QJsonDocument::fromJson(content).object().value(Lumora::applicationsKey).toObject().keys();
    const QString member = Lumora::memberNaming(members, application);
    // With the application "kate" and the key "theme.style", the full path becomes the
    // applications key, kate, theme, style.
    return { Lumora::applicationsKey, member.isEmpty() ? application : member };
}

// Ends with status 1, the default of fail(), and names the closest known key when there is one,
// otherwise the command that lists them.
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
    QString application;
    if (!takeFileOption(rest, &path) || !takeAppOption(rest, &application))
        return 2;
    // Counted after both options are taken out, so they may stand before, between or after KEY and
    // VALUE.
    if (rest.size() != 2)
        return fail(QStringLiteral("usage: lumoractl set [--file FILE] [--app NAME] KEY VALUE"), 2);
    const QString name = rest.at(0);
    // leaveAlone has meaning just inside an application's member, so without --app the name is
    // treated like any other and has to be in the key table.
    const bool leaveAlone = !application.isEmpty() && name == Lumora::leaveAloneKey;
    const ConfigKey *key = ConfigEdit::findKey(name);
    if (!key && !leaveAlone)
        return unknownKey(name);
    QString problem;
    // key is null here only for leaveAlone, which has no entry in the table and is therefore
    // parsed as a boolean directly. The result is JSON text, ready to be put into the file.
    const std::optional<QByteArray> literal = key ? ConfigEdit::literalFor(*key, rest.at(1), &problem)
                                                  : ConfigEdit::boolLiteral(name, rest.at(1), &problem);
    if (!literal)
        return fail(problem);

    // The file is looked up only now, so a mistyped key or value is reported without touching the
    // disk.
    if (path.isEmpty())
        path = ConfigEdit::editedConfigPath();
    const ConfigEdit::EditableFile before = ConfigEdit::readEditable(path);
    // No content at all means the file cannot be edited, with the reason and status supplied by
    // the reader. Content that is merely empty passes and is edited like any other.
    if (!before.content)
        return fail(before.problem, before.status);
    const std::optional<QByteArray> after
        = ConfigEdit::editedText(
            *before.content, { { memberPath(*before.content, application) + name.split(QLatin1Char('.')), *literal } }, &problem);
    if (!after)
        return fail(QStringLiteral("%1: %2; not changed").arg(path, problem));
    // leaveAlone names nothing that could be installed, so the check below does not apply.
    if (!key)
        return write(path, *before.content, *after);

    // The literal is wrapped in an array because QJsonDocument parses only an array or object at
    // the top level: "Breeze" in quotes becomes a one-element array, and its element gives back
    // the bare text Breeze. This way the check sees the value as converted, not as typed.
    const QString written = QJsonDocument::fromJson("[" + *literal + "]").array().at(0).toVariant().toString();
    // These are warnings only: the value is written all the same and the exit status does not
    // change, so a theme can be set before it is installed.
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
    QString application;
    if (!takeFileOption(rest, &path) || !takeAppOption(rest, &application))
        return 2;
    // KEY may be left out only together with --app, where it means the whole member. Without
    // either there would be no path to remove.
    if (rest.size() != 1 && !(rest.isEmpty() && !application.isEmpty()))
        return fail(QStringLiteral("usage: lumoractl unset [--file FILE] [--app NAME] [KEY]"), 2);
    // value() gives an empty string when KEY was left out, where at() would fail.
    const QString name = rest.value(0);
    // Splitting an empty string yields one empty part, not none, so that case is handled apart.
    // With no parts the path ends at the application's member.
    const QStringList parts = name.isEmpty() ? QStringList() : name.split(QLatin1Char('.'));
    // "theme..style" splits into theme, an empty part and style; such a name is refused as a usage
    // error.
    if (parts.contains(QString()))
        return fail(QStringLiteral("'%1' is not a key").arg(name), 2);
    // Does not decide whether removal is tried, as a misspelt key must be removable. It matters
    // when nothing was found: a known name then counts as already unset and gives 0, an unknown
    // one gives an error.
    const bool known = name.isEmpty() || ConfigEdit::findKey(name) || ConfigEdit::isContainer(name)
        || (!application.isEmpty() && name == Lumora::leaveAloneKey);

    if (path.isEmpty())
        path = ConfigEdit::editedConfigPath();
    const ConfigEdit::EditableFile before = ConfigEdit::readEditable(path);
    if (!before.content)
        return fail(before.problem, before.status);
    // An empty file has nothing to remove, so the answer is the same as for a key that is not set.
    if (before.content->isEmpty())
        return known ? 0 : unknownKey(name);
    ConfigEdit::ConfigEditor editor(*before.content);
    // False means the path is not in the file; returning here keeps the file from being rewritten
    // without a change.
    if (!editor.unsetValue(memberPath(*before.content, application) + parts))
        return known ? 0 : unknownKey(name);
    return write(path, *before.content, editor.text());
}

} // namespace Lumoractl

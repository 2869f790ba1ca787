#include "commands.h"

#include "appearance.h"
#include "atomicwrite.h"
#include "available.h"
#include "checker.h"
#include "cli.h"
#include "configeditor.h"
#include "jsonoutline.h"
#include "keylookup.h"
#include "regularfile.h"
#include "sourcetext.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace Lumoractl {

using Lumora::ConfigKey;

namespace {

// The value as JSON text, if the key table accepts it for key.
std::optional<QByteArray> literalFor(const ConfigKey &key, const QString &value, QString *problem)
{
    const QString name = QString::fromLatin1(key.key);
    switch (key.type) {
    case ConfigKey::Type::Int: {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok) {
            *problem = QStringLiteral("%1 takes a whole number, not '%2'").arg(name, value);
            return std::nullopt;
        }
        if (number < key.minimum || number > key.maximum) {
            *problem = QStringLiteral("%1 takes %2 to %3 (%4), not %5")
                           .arg(name)
                           .arg(key.minimum)
                           .arg(key.maximum)
                           .arg(QString::fromUtf8(key.description))
                           .arg(number);
            return std::nullopt;
        }
        return QByteArray::number(number);
    }
    case ConfigKey::Type::Bool: {
        static const QStringList yes { QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("on"),
            QStringLiteral("1") };
        static const QStringList no { QStringLiteral("false"), QStringLiteral("no"), QStringLiteral("off"),
            QStringLiteral("0") };
        if (yes.contains(value, Qt::CaseInsensitive))
            return QByteArray("true");
        if (no.contains(value, Qt::CaseInsensitive))
            return QByteArray("false");
        *problem = QStringLiteral("%1 takes true or false, not '%2'").arg(name, value);
        return std::nullopt;
    }
    case ConfigKey::Type::Path:
    case ConfigKey::Type::String:
        break;
    }
    QString text = value;
    if (key.choices && !key.choiceList().contains(text)) {
        *problem = QStringLiteral("%1 takes %2, not '%3'").arg(name, choicesText(key), value);
        return std::nullopt;
    }
    if (key.field == ConfigKey::Field(&ConfigManager::accentColor)
        && Lumora::parseAccentSetting(text).kind == Lumora::AccentSetting::Kind::Invalid) {
        *problem = QStringLiteral("%1 takes a color such as #3daee9, auto or an empty string, not '%2'").arg(name, value);
        return std::nullopt;
    }
    if (key.field == ConfigKey::Field(&ConfigManager::style)
        || key.field == ConfigKey::Field(&ConfigManager::dialogTheme)) {
        if (Available::isLumoraKey(text)) {
            *problem = QStringLiteral("%1 cannot name Lumora itself").arg(name);
            return std::nullopt;
        }
    }
    // A path typed on the command line means the file seen from here;
    // applications would resolve a relative one against their own directory.
    if (key.type == ConfigKey::Type::Path && !text.isEmpty() && !text.startsWith(QLatin1Char('~'))
        && QDir::isRelativePath(text))
        text = QDir::current().absoluteFilePath(text);
    return jsonLiteral(QJsonValue(text)).toUtf8();
}

// The current content of the file to edit: empty for a file that is not
// there yet, nothing (with a message printed) if it cannot be edited.
std::optional<QByteArray> readEditable(const QString &path, int *status)
{
    const QString target = resolveLinks(path);
    if (target.isEmpty()) {
        *status = fail(QStringLiteral("%1: too many levels of symbolic links").arg(path));
        return std::nullopt;
    }
    if (!QFileInfo::exists(target))
        return QByteArray();
    qint64 size = -1;
    const std::optional<QByteArray> content
        = Lumora::readRegularFile(target, Lumora::configFileLimit.bytes(), QIODevice::ReadOnly, &size);
    if (!content && size > Lumora::configFileLimit.bytes()) {
        *status = fail(QStringLiteral("%1: %2; not changed").arg(path, fileTooLarge(size, Lumora::configFileLimit)), 2);
        return std::nullopt;
    }
    if (!content) {
        *status = fail(QStringLiteral("%1: cannot read it").arg(path), 2);
        return std::nullopt;
    }
    if (content->trimmed().isEmpty())
        return QByteArray();
    JsonNode root;
    JsonSyntaxError error;
    if (!scanJson(*content, &root, &error) || QJsonDocument::fromJson(*content).isNull()) {
        const SourceText source(*content);
        const SourceText::Position position = source.position(error.offset);
        *status = fail(QStringLiteral("%1:%2:%3: invalid JSON: %4; not changed (see 'lumoractl check')")
                           .arg(path)
                           .arg(position.line)
                           .arg(position.column)
                           .arg(error.message));
        return std::nullopt;
    }
    if (root.kind != JsonNode::Kind::Object) {
        *status = fail(QStringLiteral("%1: the top level is not an object; not changed").arg(path));
        return std::nullopt;
    }
    return content;
}

int write(const QString &path, const QByteArray &before, const QByteArray &after)
{
    if (after == before)
        return 0;
    const QString problem = writeFileAtomically(path, after);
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
    const QString suggestion = suggestKey(name);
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
    const ConfigKey *key = findKey(name);
    if (!key)
        return unknownKey(name);
    QString problem;
    const std::optional<QByteArray> literal = literalFor(*key, rest.at(1), &problem);
    if (!literal)
        return fail(problem);

    if (path.isEmpty())
        path = editedConfigPath();
    int status = 0;
    const std::optional<QByteArray> before = readEditable(path, &status);
    if (!before)
        return status;
    ConfigEditor editor(*before);
    if (before->isEmpty())
        editor.setValue({ QStringLiteral("$schema") }, jsonLiteral(schemaReference()).toUtf8());
    editor.setValue(name.split(QLatin1Char('.')), *literal);

    const QJsonDocument result = QJsonDocument::fromJson(editor.text());
    const QJsonValue expected = QJsonDocument::fromJson("[" + *literal + "]").array().at(0);
    if (valueAtPath(result.object(), name) != expected)
        return fail(QStringLiteral("%1: internal error: the edit did not give %2 the value %3; not changed")
                        .arg(path, name, QString::fromUtf8(*literal)));

    for (const Diagnostic &diagnostic : checkInstalledValue(*key, expected.toVariant().toString())) {
        err() << "lumoractl: warning: ";
        if (!diagnostic.file.isEmpty())
            err() << diagnostic.file << ": ";
        err() << diagnostic.message << Qt::endl;
    }
    return write(path, *before, editor.text());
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
        path = editedConfigPath();
    int status = 0;
    const std::optional<QByteArray> before = readEditable(path, &status);
    if (!before)
        return status;
    if (before->isEmpty())
        return findKey(name) ? 0 : unknownKey(name);
    ConfigEditor editor(*before);
    if (!editor.unsetValue(parts)) {
        if (!findKey(name) && !isContainer(name))
            return unknownKey(name);
        return 0;
    }
    return write(path, *before, editor.text());
}

} // namespace Lumoractl

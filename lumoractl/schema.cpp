// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "commands.h"

#include "applications.h"
#include "cli.h"
#include "keylookup.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Lumoractl {

using Lumora::ConfigKey;

// Turns the key table into three forms: a JSON schema, a manual page section and a plain listing.
// For the schema, keySchema() describes one key and insertAt() places it in a tree of nested
// objects, once for the common settings and once more for the members of "applications". The
// schema and the manual section are built completely in memory before writeOutput() sends them to
// stdout or a file, while the plain listing is printed key by key. A key added to the table
// therefore appears in all of them.
static QJsonObject keySchema(const ConfigKey &key)
{
    QJsonObject schema { { QStringLiteral("description"), key.fullDescription() },
        { QStringLiteral("default"), Lumora::defaultValue(key) } };
    switch (key.type) {
    case ConfigKey::Type::Int:
        schema.insert(QStringLiteral("type"), QStringLiteral("integer"));
        schema.insert(QStringLiteral("minimum"), key.minimum);
        schema.insert(QStringLiteral("maximum"), key.maximum);
        break;
    case ConfigKey::Type::Bool:
        // The loader takes a number too; 0 and 1 are the ones that read clearly.
        schema.insert(QStringLiteral("type"), QJsonArray { QStringLiteral("boolean"), QStringLiteral("integer") });
        // The enum narrows the "integer" allowed above: 0 and 1 pass, while 2 is rejected even
        // though it is an integer.
        schema.insert(QStringLiteral("enum"), QJsonArray { true, false, 0, 1 });
        break;
    case ConfigKey::Type::String:
    case ConfigKey::Type::Path:
        schema.insert(QStringLiteral("type"), QStringLiteral("string"));
        // Without a fixed set of choices any string passes. A path gets no constraint of its own
        // here, as a schema cannot tell whether a file exists.
        if (key.choices)
            schema.insert(QStringLiteral("enum"), QJsonArray::fromStringList(key.choiceList()));
        break;
    }
    return schema;
}

// Closes the object to names not listed in properties, so that an editor using the schema marks a
// misspelt key.
static QJsonObject objectSchema(const QJsonObject &properties)
{
    return { { QStringLiteral("type"), QStringLiteral("object") }, { QStringLiteral("additionalProperties"), false },
        { QStringLiteral("properties"), properties } };
}

// Puts schema at the dotted path inside the "properties" tree.
static void insertAt(QJsonObject &properties, const QStringList &path, const QJsonObject &schema)
{
    // The last part of the path is the key itself, which ends the recursion. path must not be
    // empty, as first() needs an element.
    if (path.size() == 1) {
        properties.insert(path.first(), schema);
        return;
    }
    // Works on copies, level by level. For "theme.style" the first call finds no "theme", so
    // container and inner start empty; a later "theme.iconTheme" finds "style" already in inner
    // and adds to it.
    QJsonObject container = properties.value(path.first()).toObject();
    QJsonObject inner = container.value(QStringLiteral("properties")).toObject();
    insertAt(inner, path.mid(1), schema);
    // The container is rebuilt from its properties alone. Anything else set on it, such as a
    // description, would be lost when the next key is inserted.
    container = objectSchema(inner);
    properties.insert(path.first(), container);
}

// A member of "applications": the keys again, each defaulting to the
// file's common value, and leaveAlone.
static QJsonObject applicationSchema()
{
    QJsonObject properties { { QString(Lumora::leaveAloneKey),
        QJsonObject { { QStringLiteral("type"), QJsonArray { QStringLiteral("boolean"), QStringLiteral("integer") } },
            { QStringLiteral("enum"), QJsonArray { true, false, 0, 1 } },
            { QStringLiteral("default"), false },
            { QStringLiteral("description"),
                QStringLiteral("Leave the application to Qt's own platform theme, as if Lumora were not there, "
                               "from its next start") } } } };
    for (const ConfigKey &key : Lumora::configKeys()) {
        QJsonObject schema = keySchema(key);
        // A fixed default would be untrue here, since a key left out takes whatever value the
        // common settings give it.
        schema.remove(QStringLiteral("default"));
        insertAt(properties, QString::fromLatin1(key.key).split(QLatin1Char('.')), schema);
    }
    QJsonObject schema = objectSchema(properties);
    schema.insert(QStringLiteral("description"),
        QStringLiteral("Settings of this application only, over the common ones; a key left out takes the common "
                       "value"));
    return schema;
}

QByteArray configurationSchema()
{
    // The member has to be listed although it is no configuration key: the top level allows no
    // other names, and the files init writes carry this reference.
    QJsonObject properties { { QStringLiteral("$schema"),
        QJsonObject { { QStringLiteral("type"), QStringLiteral("string") },
            { QStringLiteral("description"), QStringLiteral("The schema of this file") } } } };
    for (const ConfigKey &key : Lumora::configKeys())
        insertAt(properties, QString::fromLatin1(key.key).split(QLatin1Char('.')), keySchema(key));
    // Here additionalProperties is a schema, not false: the member names are application names and
    // cannot be listed beforehand, but the content of each is checked against applicationSchema().
    properties.insert(QString(Lumora::applicationsKey),
        QJsonObject { { QStringLiteral("type"), QStringLiteral("object") },
            { QStringLiteral("additionalProperties"), applicationSchema() },
            { QStringLiteral("description"),
                QStringLiteral("Settings of single applications, each named by its desktop file name, "
                               "application name or executable (tried in that order, in any case)") } });
    QJsonObject schema = objectSchema(properties);
    // Names the JSON schema draft this document is written in; the property of the same name above
    // describes a member of the configuration file.
    schema.insert(QStringLiteral("$schema"), QStringLiteral("http://json-schema.org/draft-07/schema#"));
    schema.insert(QStringLiteral("title"), QStringLiteral("Lumora configuration"));
    schema.insert(QStringLiteral("description"),
        QStringLiteral("Look and behaviour of Qt applications under the lumora platform theme. Every "
                       "member is optional; a missing or unusable one takes its default."));
    // QJsonObject keeps its members sorted by name, so the output does not follow the order of the
    // key table.
    return QJsonDocument(schema).toJson(QJsonDocument::Indented);
}

// Makes text print literally in roff. Backslashes must be replaced first: "a-b" becomes "a\-b",
// and doing it in the other order would turn the new backslash into "\e" and print it.
static QString roffEscape(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    text.replace(QLatin1Char('-'), QLatin1String("\\-"));
    // A line that begins with a dot or an apostrophe is a request to roff and would vanish from
    // the page; the zero-width "\&" in front prevents that. Just the start of the text is looked
    // at.
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QLatin1String("\\&"));
    return text;
}

// The KEYS section of lumora-config(5).
static QByteArray keysRoff()
{
    QString roff;
    for (const ConfigKey &key : Lumora::configKeys()) {
        // .TP makes the next line, the bold key name, the tag of an indented paragraph. The .br
        // after the description puts "Type:" on a line of its own.
        roff += QLatin1String(".TP\n.B ") + roffEscape(QString::fromLatin1(key.key)) + QLatin1Char('\n');
        roff += roffEscape(key.fullDescription()) + QLatin1String(".\n.br\n");
        roff += QLatin1String("Type: ") + roffEscape(ConfigEdit::expectedType(key));
        // A key with minimum 0 and maximum 10 gets " from 0 to 10" after its type; a key without a
        // range gets nothing.
        if (key.hasRange())
            roff += QStringLiteral(" from %1 to %2").arg(key.minimum).arg(key.maximum);
        roff += QLatin1String("; default: ") + roffEscape(ConfigEdit::jsonLiteral(Lumora::defaultValue(key)))
            + QLatin1String(".\n");
    }
    return roff.toUtf8();
}

static int writeOutput(const QStringList &arguments, const QByteArray &content)
{
    QStringList rest = arguments;
    QString path;
    if (!takeFileOption(rest, &path))
        return 2;
    // Without --file the content goes to stdout, where it can be piped or redirected.
    if (path.isEmpty()) {
        out() << QString::fromUtf8(content);
        return 0;
    }
    QFile file(path);
    // The write is tried only if opening succeeded, and a count below the full size is a failure
    // too. Truncate drops the old content of an existing file, so a failed write does not leave it
    // as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return 0;
}

int schema(const QStringList &arguments)
{
    if (wantsHelp(arguments)) {
        out() << "Usage: lumoractl schema [--file FILE]\n\n"
                 "Prints the JSON schema of the configuration file (draft-07), made from\n"
                 "Lumora's key table, or writes it to FILE. The installed copy is\n" LUMORA_SCHEMA_PATH "\n";
        return 0;
    }
    return writeOutput(arguments, configurationSchema());
}

int keys(const QStringList &arguments)
{
    if (wantsHelp(arguments)) {
        out() << "Usage: lumoractl keys [--names | --roff [--file FILE]]\n\n"
                 "Lists every key of the configuration file with what it takes, its\n"
                 "default and what it does. --names prints the names alone, --roff the\n"
                 "list as a manual page section.\n";
        return 0;
    }
    QStringList rest = arguments;
    // removeAll() returns how many it took out, so a repeated option is the same as a single one.
    // --roff is dealt with first because it alone goes on to accept --file.
    if (rest.removeAll(QStringLiteral("--roff")) > 0)
        return writeOutput(rest, keysRoff());
    const bool namesOnly = rest.removeAll(QStringLiteral("--names")) > 0;
    // With --names gone nothing may be left over, so "keys --file x" without --roff ends here as a
    // usage error.
    if (!rest.isEmpty())
        return fail(QStringLiteral("usage: lumoractl keys [--names | --roff [--file FILE]]"), 2);
    for (const ConfigKey &key : Lumora::configKeys()) {
        out() << key.key << '\n';
        if (namesOnly)
            continue;
        // The same facts as in keysRoff(), but unescaped, as they go to a terminal.
        QString takes = ConfigEdit::expectedType(key);
        if (key.hasRange())
            takes += QStringLiteral(" from %1 to %2").arg(key.minimum).arg(key.maximum);
        out() << "    " << takes << ", default " << ConfigEdit::jsonLiteral(Lumora::defaultValue(key)) << '\n';
        out() << "    " << key.fullDescription() << "\n";
    }
    return 0;
}

} // namespace Lumoractl

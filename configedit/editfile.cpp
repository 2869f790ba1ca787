// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "editfile.h"

#include "appearance.h"
#include "atomicwrite.h"
#include "available.h"
#include "configeditor.h"
#include "configpaths.h"
#include "configreaders.h"
#include "filetoolarge.h"
#include "jsonoutline.h"
#include "keylookup.h"
#include "regularfile.h"
#include "sourcetext.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ConfigEdit {

using Lumora::ConfigKey;

// Turns a typed value into JSON text, decides whether a configuration file may be edited, applies
// edits in memory and writes the outcome. literalFor and boolLiteral give the literal that a
// KeyEdit carries, and readEditable gives the bytes that editedText starts from. That order
// matters, because ConfigEditor needs empty text or valid JSON with an object at the top.
// editedText only builds new text, while writeEdited hands it on to be written. Failures come back
// as text: in problem, in EditableFile or as the returned string.
std::optional<QByteArray> boolLiteral(const QString &name, const QString &value, QString *problem)
{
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

// Int and Bool values return from inside the switch; Path and String leave it and go through the
// text checks below. problem is written only on refusal.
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
        // Both bounds are allowed values: with 1 to 10, 10 passes and 11 is refused.
        if (number < key.minimum || number > key.maximum) {
            *problem = QStringLiteral("%1 takes %2 to %3 (%4), not %5")
                           .arg(name)
                           .arg(key.minimum)
                           .arg(key.maximum)
                           .arg(key.fullDescription())
                           .arg(number);
            return std::nullopt;
        }
        return QByteArray::number(number);
    }
    case ConfigKey::Type::Bool:
        return boolLiteral(name, value, problem);
    case ConfigKey::Type::Path:
    case ConfigKey::Type::String:
        break;
    }
    QString text = value;
    // The comparison is case-sensitive, unlike the one for booleans, so a choice must be typed
    // exactly as listed.
    if (key.choices && !key.choiceList().contains(text)) {
        *problem = QStringLiteral("%1 takes %2, not '%3'").arg(name, choicesText(key), value);
        return std::nullopt;
    }
    // The key is recognised by the ConfigManager member it is bound to, not by its name, so
    // renaming the key in the table keeps this check working.
    if (key.field == ConfigKey::Field(&ConfigManager::accentColor)
        && Lumora::parseAccentSetting(text).kind == Lumora::AccentSetting::Kind::Invalid) {
        *problem
            = QStringLiteral("%1 takes a color such as #3daee9, auto or an empty string, not '%2'").arg(name, value);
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
    // jsonLiteral adds the quotes and escapes, so text holding a quote or backslash still becomes
    // one valid JSON string.
    return jsonLiteral(QJsonValue(text)).toUtf8();
}

// Messages name path as the caller gave it, not the link target. Status 1 stands for a problem
// with links or content, 2 for a file that is too large or cannot be read.
EditableFile readEditable(const QString &path)
{
    const QString target = resolveLinks(path);
    if (target.isEmpty())
        return { std::nullopt, QStringLiteral("%1: too many levels of symbolic links").arg(path), 1 };
    if (!QFileInfo::exists(target))
        return { QByteArray(), QString() };
    qint64 size = -1;
    const std::optional<QByteArray> content
        = Lumora::readRegularFile(target, Lumora::configFileLimit.bytes(), QIODevice::ReadOnly, &size);
    // size stays -1 unless the read reports one, so this message appears only with a real size to
    // show; other failures fall to the next check.
    if (!content && size > Lumora::configFileLimit.bytes())
        return { std::nullopt,
            QStringLiteral("%1: %2; not changed").arg(path, fileTooLarge(size, Lumora::configFileLimit)), 2 };
    if (!content)
        return { std::nullopt, QStringLiteral("%1: cannot read it").arg(path), 2 };
    if (content->trimmed().isEmpty())
        return { QByteArray(), QString() };
    JsonNode root;
    JsonSyntaxError error;
    // Both parsers have to accept the text: scanJson supplies the position for the message, and
    // editedText later reads its results back with QJsonDocument.
    if (!scanJson(*content, &root, &error) || QJsonDocument::fromJson(*content).isNull()) {
        const SourceText source(*content);
        const SourceText::Position position = source.position(error.offset);
        return { std::nullopt,
            QStringLiteral("%1:%2:%3: invalid JSON: %4; not changed (see 'lumoractl check')")
                .arg(path)
                .arg(position.line)
                .arg(position.column)
                .arg(error.message),
            1 };
    }
    // A top-level array is valid JSON and gets this far, but has no member names for a path to
    // follow.
    if (root.kind != JsonNode::Kind::Object)
        return { std::nullopt, QStringLiteral("%1: the top level is not an object; not changed").arg(path), 1 };
    return { content, QString() };
}

std::optional<QByteArray> editedText(const QByteArray &before, const QList<KeyEdit> &edits, QString *problem)
{
    ConfigEditor editor(before);
    bool needsSchema = before.trimmed().isEmpty();
    for (const KeyEdit &edit : edits) {
        // Skipping the rest leaves needsSchema as it was, so an unset followed by a first set in
        // an empty file still adds the schema reference.
        if (!edit.literal) {
            editor.unsetValue(edit.path);
            continue;
        }
        if (needsSchema)
            editor.setValue({ QStringLiteral("$schema") }, jsonLiteral(schemaReference()).toUtf8());
        needsSchema = false;
        editor.setValue(edit.path, *edit.literal);
        // Reads each result back before going on. The literal is wrapped as an array because a
        // bare value is no document: 12 becomes [12], and element 0 is compared. One mismatch
        // discards the whole batch.
        const QJsonDocument result = QJsonDocument::fromJson(editor.text());
        const QJsonValue expected = QJsonDocument::fromJson("[" + *edit.literal + "]").array().at(0);
        if (valueAtPath(result.object(), edit.path) != expected) {
            *problem = QStringLiteral("internal error: the edit did not give %1 the value %2")
                           .arg(edit.path.join(QLatin1Char('.')), QString::fromUtf8(*edit.literal));
            return std::nullopt;
        }
    }
    return editor.text();
}

QString writeEdited(const QString &path, const QByteArray &before, const QByteArray &after)
{
    // The file is not read again here, so before must be the bytes that readEditable returned for
    // the same path.
    if (after == before)
        return {};
    return writeFileAtomically(path, after);
}

} // namespace ConfigEdit

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "checker.h"

#include "appearance.h"
#include "available.h"
#include "configlocation.h"
#include "applications.h"
#include "configreaders.h"
#include "filetoolarge.h"
#include "iconsearchpaths.h"
#include "keylookup.h"

#include <QDir>
#include <QJsonDocument>

namespace ConfigEdit {

using Lumora::ConfigKey;

// Checks a configuration text and collects diagnostics about what the loader would ignore or
// replace by a fallback. The text is read twice: Qt's parser gives the values, scanJson() an
// outline with byte offsets, and the walk over the outline looks up each value in the QJsonObject
// held in scope. Nested objects are followed recursively under a dotted path, while scope and
// application tell whether common settings or those of one application are being read. Usable
// strings go on to checkInstalledValue(), which compares them with what this machine has. format()
// then needs the same source text to turn offsets into lines and columns.
static QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

Checker::Checker(const QByteArray &content)
    : text(content)
{
}

// Results are reset first, so a second call does not add to those of the first. The two early
// returns leave exactly one error: where the loader drops the whole file, checking single keys
// would say nothing useful.
QList<Diagnostic> Checker::run()
{
    diagnostics.clear();
    wholeFileIgnored = false;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.bytes(), &parseError);
    JsonNode outline;
    JsonSyntaxError syntaxError;
    // Runs even when Qt has accepted the text, because QJsonDocument keeps neither the offsets nor
    // the duplicate members that the checks below report.
    const bool scanned = scanJson(text.bytes(), &outline, &syntaxError);
    // Qt's verdict alone decides whether the file counts as broken. The scanner's offset and
    // message are preferred for the report; Qt's own stand in when the scanner found nothing
    // wrong.
    if (parseError.error != QJsonParseError::NoError) {
        // Both parsers agree on the grammar; the scanner knows where it broke.
        if (scanned)
            syntaxError = { parseError.offset, parseError.errorString() };
        wholeFileIgnored = true;
        error(syntaxError.offset,
            QStringLiteral("invalid JSON: %1; Lumora ignores the whole file").arg(syntaxError.message));
        return diagnostics;
    }
    // Qt accepted the text but the scanner did not: an empty outline replaces the partly filled
    // one, so that the walk does not report from half an outline.
    if (!scanned)
        outline = JsonNode();
    if (!document.isObject()) {
        wholeFileIgnored = true;
        error(outline.begin,
            QStringLiteral("the top level must be an object, not an array; Lumora ignores the whole file"));
        return diagnostics;
    }
    root = document.object();
    // scope starts as the whole document with no application named. checkApplications() changes
    // both for a while and must put them back to this state.
    scope = root;
    application.clear();
    checkObject(outline, QString());
    return diagnostics;
}

// Members are compared by address, not by value: in {"a": 1, "a": 2} the lookup yields the second
// "a", so the first gets the warning and the second is checked as usual. Callers skip a member for
// which this returns true, as its value has no effect and the QJsonObject no longer holds it.
bool Checker::isOverridden(const JsonNode &node, const JsonMember &member)
{
    if (node.member(member.name) == &member)
        return false;
    warning(member.nameBegin, QStringLiteral("duplicate member %1; only the last one counts").arg(quoted(member.name)));
    return true;
}

QString Checker::keyName(const QString &key) const
{
    return application.isEmpty() ? quoted(key) : quoted(key) + QStringLiteral(" of application ") + quoted(application);
}

// A refused value in an application's object falls back to the common setting, not to the built-in
// default. Only the common settings have the default behind them, so only there is it spelled out.
QString Checker::fallbackText(const ConfigKey &key) const
{
    return application.isEmpty() ? QStringLiteral("the default %1 is used").arg(jsonLiteral(Lumora::defaultValue(key)))
                                 : QStringLiteral("the common value is used");
}

// path is the dotted name of node within scope, empty for scope itself. The special members are
// handled first, as they are meaningful only directly in the document or directly in an
// application's object; the rest is a key, a container of keys or unknown.
void Checker::checkObject(const JsonNode &node, const QString &path)
{
    // Walks the outline and not the QJsonObject, which sorts its members by name, so the
    // diagnostics follow the order of the text.
    for (const JsonMember &member : node.members) {
        if (isOverridden(node, member))
            continue;
        const QString fullName = path.isEmpty() ? member.name : path + QLatin1Char('.') + member.name;
        // An application's object has an empty path too, so the test of application is what limits
        // this to the top level. Inside an application the same name is judged like any other
        // member.
        if (path.isEmpty() && application.isEmpty() && member.name == QLatin1String("$schema")) {
            if (member.value.kind != JsonNode::Kind::String)
                warning(member.value.begin, QStringLiteral("\"$schema\" should be a string naming the schema"));
            continue;
        }
        // Applications do not nest: with application set, a member of this name is no longer
        // treated as a list of applications.
        if (path.isEmpty() && application.isEmpty() && member.name == Lumora::applicationsKey) {
            checkApplications(member);
            continue;
        }
        if (path.isEmpty() && !application.isEmpty() && member.name == Lumora::leaveAloneKey) {
            // path is empty here, so the member lies directly in scope and needs no lookup by
            // path.
            const QJsonValue value = scope.value(member.name);
            if (boolVerdict(value) != ValueVerdict::Usable)
                error(member.value.begin,
                    QStringLiteral("%1 must be true or false, not %2; Lumora ignores it")
                        .arg(keyName(member.name), describeType(value)));
            else if (value.isDouble() && value.toDouble() != 0 && value.toDouble() != 1)
                warning(member.value.begin,
                    QStringLiteral("%1 is a number, which Lumora reads as %2; write true or false")
                        .arg(keyName(member.name), boolValue(value) ? QStringLiteral("true") : QStringLiteral("false")));
            continue;
        }
        // A dot inside a member name nests nothing: such a member is no key.
        const ConfigKey *key = member.name.contains(QLatin1Char('.')) ? nullptr : findKey(fullName);
        // The value is fetched by path from scope, not from root. For an application's object, the
        // same dotted name thus finds the application's own value and not the common one.
        if (key) {
            checkValue(*key, member, valueAtPath(scope, fullName));
        } else if (!member.name.contains(QLatin1Char('.')) && isContainer(fullName)) {
            if (member.value.kind == JsonNode::Kind::Object)
                checkObject(member.value, fullName);
            else
                error(member.value.begin,
                    QStringLiteral("%1 must be an object, not %2; every setting in it takes its %3")
                        .arg(keyName(fullName), describeType(valueAtPath(scope, fullName)),
                            application.isEmpty() ? QStringLiteral("default") : QStringLiteral("common value")));
        } else {
            checkUnknown(member, path);
        }
    }
}

// Each member names an application, any name being fine, and holds keys
// as the top level does.
void Checker::checkApplications(const JsonMember &applications)
{
    // The type named in the message comes from root. Should "applications" occur twice, both the
    // outline member that gets here and the value in root are the last one.
    if (applications.value.kind != JsonNode::Kind::Object) {
        error(applications.value.begin,
            QStringLiteral("\"applications\" must be an object, not %1; Lumora ignores it")
                .arg(describeType(root.value(Lumora::applicationsKey))));
        return;
    }
    // Outline and values are walked side by side: applications.value supplies names and offsets,
    // members the QJsonObject that becomes scope.
    const QJsonObject members = root.value(Lumora::applicationsKey).toObject();
    for (const JsonMember &member : applications.value.members) {
        if (isOverridden(applications.value, member))
            continue;
        // An empty name must not reach checkObject(): there an empty application means the top
        // level, so "$schema" and "applications" would be accepted and fallbacks described as
        // defaults.
        if (member.name.isEmpty()) {
            warning(member.nameBegin, QStringLiteral("an application member with an empty name names no application"));
            continue;
        }
        if (member.value.kind != JsonNode::Kind::Object) {
            error(member.value.begin,
                QStringLiteral("application %1 must be an object, not %2; the common settings apply to it")
                    .arg(quoted(member.name), describeType(members.value(member.name))));
            continue;
        }
        // scope and application have to be set together. One gives the values, the other selects
        // the special members and the wording of names and fallbacks.
        scope = members.value(member.name).toObject();
        application = member.name;
        checkObject(member.value, QString());
        // Back to the top level, since the outer checkObject() goes on with the members that
        // follow "applications" and reads them from scope.
        scope = root;
        application.clear();
    }
}

// Gives one warning, the most specific that fits: a dotted name that would be valid if nested,
// then a similar key, then plain unknown.
void Checker::checkUnknown(const JsonMember &member, const QString &path)
{
    const QString fullName = path.isEmpty() ? member.name : path + QLatin1Char('.') + member.name;
    if (member.name.contains(QLatin1Char('.'))) {
        // Empty parts are dropped before the lookup, so a member "b..c" under the path "a" is
        // tried as "a.b.c". The message still shows the name as it was written.
        const QString nested = fullName.split(QLatin1Char('.'), Qt::SkipEmptyParts).join(QLatin1Char('.'));
        if (findKey(nested) || isContainer(nested)) {
            warning(member.nameBegin,
                QStringLiteral("unknown key %1: a dot in a member name does not nest; "
                               "write it as nested objects")
                    .arg(keyName(fullName)));
            return;
        }
    }
    const QString suggestion = suggestKey(fullName);
    if (!suggestion.isEmpty())
        warning(member.nameBegin,
            QStringLiteral("unknown key %1; did you mean %2?").arg(keyName(fullName), quoted(suggestion)));
    else
        warning(member.nameBegin, QStringLiteral("unknown key %1; Lumora ignores it").arg(keyName(fullName)));
}

// Each verdict other than Usable gives one diagnostic and returns, so the code after the first
// switch can rely on a value of the right type and within the key's range.
void Checker::checkValue(const ConfigKey &key, const JsonMember &member, const QJsonValue &value)
{
    const QString name = keyName(QString::fromLatin1(key.key));
    const QString fallback = fallbackText(key);
    const qsizetype at = member.value.begin;
    // The raw text of the value, so that a message shows a number or string as the user typed it
    // and not as Qt would format it. The offsets count bytes, hence the cut comes before the
    // conversion from UTF-8.
    const QString written = QString::fromUtf8(text.bytes().mid(at, member.value.end - at));
    switch (Lumora::keyVerdict(key, value)) {
    case ValueVerdict::Missing:
        warning(at, QStringLiteral("%1 is null; %2").arg(name, fallback));
        return;
    case ValueVerdict::WrongType:
        error(at,
            QStringLiteral("%1 must be %2, not %3; %4").arg(name, expectedType(key), describeType(value), fallback));
        return;
    case ValueVerdict::Fraction:
        error(at,
            QStringLiteral("%1 must be a whole number, not %2; %3").arg(name, written, fallback));
        return;
    case ValueVerdict::OutOfRange:
        error(at, QStringLiteral("%1 is %2, too large for an int; %3").arg(name, written, fallback));
        return;
    case ValueVerdict::OutsideKeyRange:
        // The shared message is built from the key and the number alone and knows of no
        // application. For an application the text is put together here, to name it and the common
        // value as the fallback.
        error(at,
            application.isEmpty() ? Lumora::outsideRangeMessage(key, int(value.toDouble()))
                                  : QStringLiteral("%1 is %2, outside the range %3 to %4; %5")
                                        .arg(name, written)
                                        .arg(key.minimum)
                                        .arg(key.maximum)
                                        .arg(fallback));
        return;
    case ValueVerdict::Usable:
        break;
    }

    // The value will be taken by the loader; what is left are spellings worth a warning and
    // strings that name something. An Int has neither.
    switch (key.type) {
    case ConfigKey::Type::Int:
        break;
    case ConfigKey::Type::Bool:
        if (value.isDouble() && value.toDouble() != 0 && value.toDouble() != 1)
            warning(at,
                QStringLiteral("%1 is the number %2, which Lumora reads as %3; write true or false")
                    .arg(name, written, boolValue(value) ? QStringLiteral("true") : QStringLiteral("false")));
        break;
    case ConfigKey::Type::String:
    case ConfigKey::Type::Path:
        // A string outside a fixed set of choices is refused, so the break skips the search for
        // installed things.
        if (key.choices && !key.choiceList().contains(value.toString())) {
            error(at,
                QStringLiteral("%1 takes %2, not %3; %4").arg(name, choicesText(key), written, fallback));
            break;
        }
        // Each diagnostic is copied because its offset may change: it arrives as -1 and is moved
        // to the value in the checked text. One about another file keeps -1, as an offset into
        // this text would mean nothing there.
        for (Diagnostic diagnostic : checkInstalledValue(key, value.toString())) {
            if (diagnostic.file.isEmpty())
                diagnostic.offset = at;
            diagnostics.append(diagnostic);
        }
        break;
    }
}

// The offset must belong to the text this Checker was built from. With -1 the result is a single
// line such as "path: warning: message", without position, source line or caret.
QString Checker::format(const QString &path, const Diagnostic &diagnostic) const
{
    QString result = diagnostic.file.isEmpty() ? path : diagnostic.file;
    if (diagnostic.offset >= 0) {
        const SourceText::Position position = text.position(diagnostic.offset);
        result
            += QLatin1Char(':') + QString::number(position.line) + QLatin1Char(':') + QString::number(position.column);
    }
    result += (diagnostic.error ? QLatin1String(": error: ") : QLatin1String(": warning: ")) + diagnostic.message
        + QLatin1Char('\n');
    if (diagnostic.offset >= 0)
        result += text.lineAt(diagnostic.offset) + QLatin1Char('\n') + text.caretLine(diagnostic.offset)
            + QLatin1Char('\n');
    return result;
}

// The key is recognized by the ConfigManager member its field points to, not by its name. A key
// that matches no branch gives an empty list. The branches do not overlap, but the one for color
// schemes can report twice.
QList<Diagnostic> checkInstalledValue(const ConfigKey &key, const QString &value)
{
    QList<Diagnostic> diagnostics;
    const auto error = [&diagnostics](const QString &message) { diagnostics.append({ true, -1, message }); };
    const auto warning = [&diagnostics](const QString &message) { diagnostics.append({ false, -1, message }); };
    // An empty value names nothing that could be looked for.
    if (value.isEmpty())
        return diagnostics;
    const QString name = quoted(QString::fromLatin1(key.key));
    const ConfigKey::Field field = key.field;
    if (field == ConfigKey::Field(&ConfigManager::colorScheme)
        || field == ConfigKey::Field(&ConfigManager::colorSchemeLight)
        || field == ConfigKey::Field(&ConfigManager::colorSchemeDark)
        || field == ConfigKey::Field(&ConfigManager::colorSchemeHighContrast)) {
        // A leading home directory is expanded first, as such a path would otherwise count as
        // relative. A relative path gets its warning and is still examined, so one that leads
        // nowhere yields a warning and an error.
        const QString path = expandHomePath(value);
        if (QDir::isRelativePath(path))
            warning(QStringLiteral("%1 is a relative path; each application resolves it against its own working "
                                   "directory")
                        .arg(name));
        // Filled in by colorSchemeState() and used only for the message about a file that is too
        // large.
        qint64 size = -1;
        switch (Available::colorSchemeState(path, &size)) {
        case Available::ColorSchemeState::Missing:
            error(QStringLiteral("color scheme file %1 does not exist; the default palette is used").arg(quoted(path)));
            break;
        case Available::ColorSchemeState::Unreadable:
            error(QStringLiteral("color scheme file %1 cannot be read; the default palette is used").arg(quoted(path)));
            break;
        case Available::ColorSchemeState::TooLarge:
            // Appended directly because the error helper leaves the file member empty. With path
            // set, format() puts the color scheme's name in front of the message in place of the
            // configuration's.
            diagnostics.append({ true, -1, fileTooLarge(size, Lumora::colorSchemeFileLimit), path });
            break;
        case Available::ColorSchemeState::NoColorGroups:
            error(QStringLiteral("color scheme file %1 has no color groups ([Colors:Window], ...); the default "
                                 "palette is used")
                      .arg(quoted(path)));
            break;
        case Available::ColorSchemeState::Usable:
            break;
        }
    } else if (field == ConfigKey::Field(&ConfigManager::accentColor)) {
        if (Lumora::parseAccentSetting(value).kind == Lumora::AccentSetting::Kind::Invalid)
            error(QStringLiteral("%1 takes a color such as \"#3daee9\", \"auto\" or \"\", not %2; the scheme's "
                                 "own colors are used")
                      .arg(name, quoted(value)));
    } else if (field == ConfigKey::Field(&ConfigManager::iconTheme)
        || field == ConfigKey::Field(&ConfigManager::iconThemeLight)
        || field == ConfigKey::Field(&ConfigManager::iconThemeDark)) {
        // iconThemes() lists only themes whose index.theme Lumora reads, so a theme missing from
        // it may still be on disk. The lookup of an index that is too large tells that case, an
        // error, from a theme that is not installed, a warning.
        if (Available::iconThemes().contains(value))
            return diagnostics;
        if (const std::optional<Available::TooLargeFile> index = Available::tooLargeIconThemeIndex(value))
            diagnostics.append({ true, -1, fileTooLarge(index->size, Lumora::iconThemeIndexLimit), index->path });
        else
            warning(QStringLiteral("icon theme %1 is not installed in the icon search paths (%2)")
                        .arg(quoted(value), Lumora::iconThemeFolders().join(QLatin1String(", "))));
    } else if (field == ConfigKey::Field(&ConfigManager::cursorTheme)) {
        if (!Available::cursorThemes().contains(value))
            warning(QStringLiteral("cursor theme %1 is not installed in the icon search paths (%2)")
                        .arg(quoted(value), Lumora::iconThemeFolders().join(QLatin1String(", "))));
    } else if (field == ConfigKey::Field(&ConfigManager::style)) {
        // Tested before the list of styles, which leaves out "lumora": otherwise the name would be
        // reported as unknown to Qt.
        if (Available::isLumoraKey(value))
            error(QStringLiteral("%1 cannot name the lumora style itself; Fusion is used").arg(name));
        else if (!Available::widgetStyles().contains(value, Qt::CaseInsensitive))
            warning(QStringLiteral("widget style %1 is unknown to Qt's style factory (known: %2); Fusion is used")
                        .arg(quoted(value), Available::widgetStyles().join(QLatin1String(", "))));
    } else if (field == ConfigKey::Field(&ConfigManager::dialogTheme)) {
        // Only the part before the first colon is compared with the plug-in keys: "name:rest" is
        // looked up as "name", while the warning shows the full value.
        const QStringList themes = Available::dialogThemes();
        if (Available::isLumoraKey(value))
            error(
                QStringLiteral("%1 cannot name the lumora platform theme itself; Qt's own dialogs are used").arg(name));
        else if (!themes.contains(value.section(QLatin1Char(':'), 0, 0), Qt::CaseInsensitive))
            warning(
                QStringLiteral("no platform theme plug-in %1 is installed (installed: %2); Qt's own dialogs are used")
                    .arg(quoted(value), themes.isEmpty() ? QStringLiteral("none") : themes.join(QLatin1String(", "))));
    } else if (field == ConfigKey::Field(&ConfigManager::fontFamily)
        || field == ConfigKey::Field(&ConfigManager::fontFixedFamily)) {
        if (!Available::fontFamilyKnown(value))
            warning(QStringLiteral("font family %1 is not installed; a substitute is used").arg(quoted(value)));
    }
    return diagnostics;
}

} // namespace ConfigEdit

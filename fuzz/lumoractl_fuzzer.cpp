// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Bytes of a configuration file -> what lumoractl makes of them: the JSON
// outline its messages and edits rest on, lines and columns, and the edits
// of `lumoractl set` and `unset`.
//
// Beyond crashes: the outline accepts exactly the texts QJsonDocument
// accepts, its offsets lie within the text, and an edit of a document with
// an object at the top gives a document where the key has the new value, or
// is gone.
#include "configeditor.h"
#include "jsonoutline.h"
#include "sourcetext.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>

using namespace ConfigEdit;

namespace {

void check(bool condition, const char *what)
{
    if (condition)
        return;
    fprintf(stderr, "lumoractl_fuzzer: %s\n", what);
    abort();
}

void checkNode(const JsonNode &node, qsizetype size)
{
    check(0 <= node.begin && node.begin < node.end && node.end <= size, "a value lies outside the text");
    for (const JsonMember &member : node.members) {
        check(
            node.begin < member.nameBegin && member.nameBegin < member.nameEnd && member.nameEnd <= member.value.begin,
            "a member name lies outside its object");
        check(member.value.end <= node.end, "a member lies outside its object");
        checkNode(member.value, size);
    }
}

QJsonValue valueAt(QJsonValue value, const QStringList &path)
{
    for (const QString &name : path)
        value = value.toObject().value(name);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    JsonNode root;
    JsonSyntaxError error;
    const bool scanned = scanJson(text, &root, &error);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    check(scanned == (parseError.error == QJsonParseError::NoError), "the outline and QJsonDocument disagree");

    const SourceText source(text);
    const qsizetype offset = scanned ? root.begin : error.offset;
    check(0 <= offset && offset <= text.size(), "an offset lies outside the text");
    const SourceText::Position position = source.position(offset);
    check(position.line >= 1 && position.column >= 1, "a position before the first line or column");
    source.lineAt(offset);
    source.caretLine(offset);
    if (!scanned || !document.isObject())
        return 0;
    checkNode(root, text.size());

    static const struct {
        QStringList path;
        QByteArray literal;
    } edits[] = {
        { { QStringLiteral("theme"), QStringLiteral("font"), QStringLiteral("size") }, "13" },
        { { QStringLiteral("misc"), QStringLiteral("singleClickActivate") }, "false" },
        { { QStringLiteral("theme"), QStringLiteral("iconTheme") }, "\"breeze-dark\"" },
    };
    for (const auto &edit : edits) {
        ConfigEditor editor(text);
        editor.setValue(edit.path, edit.literal);
        const QJsonDocument edited = QJsonDocument::fromJson(editor.text());
        check(edited.isObject(), "a set gave no document with an object at the top");
        check(valueAt(edited.object(), edit.path) == QJsonDocument::fromJson("[" + edit.literal + "]").array().at(0),
            "a set did not give the key its value");

        ConfigEditor remover(text);
        remover.unsetValue(edit.path);
        const QJsonDocument removed = QJsonDocument::fromJson(remover.text());
        check(removed.isObject(), "an unset gave no document with an object at the top");
        check(valueAt(removed.object(), edit.path).isUndefined(), "an unset left the key");
    }
    return 0;
}

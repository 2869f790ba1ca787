// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// ConfigEditor in this process, a row for each shape of text: one member's
// bytes change and every other byte stays as written.

#include "configeditor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using ConfigEdit::ConfigEditor;

namespace {

// The value QJsonDocument reads at path, as the loader would see it.
QJsonValue valueAt(const QByteArray &text, const QStringList &path)
{
    // Text that does not parse gives an empty object here, and toObject() gives one for a value
    // that is no object. A path that leads nowhere thus ends as undefined instead of failing: in
    // {"theme": 5}, "style" is looked up in an empty object.
    QJsonValue value = QJsonDocument::fromJson(text).object();
    for (const QString &name : path)
        value = value.toObject().value(name);
    return value;
}

QJsonValue literalValue(const QByteArray &literal)
{
    // The brackets make any literal a whole document, since a bare value is not accepted as one by
    // every QJsonDocument: 12 becomes [12], and its first element is the number.
    return QJsonDocument::fromJson("[" + literal + "]").array().first();
}

} // namespace

// Each row gives a new editor the original bytes, makes one change and compares the complete text,
// so a lost blank or line break fails it. The result is then read back with QJsonDocument, which
// shows that the expected bytes also mean what was asked for.
class TestConfigEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setValue_data();
    void setValue();
    void unsetValue_data();
    void unsetValue();
};

void TestConfigEditor::setValue_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QStringList>("path");
    // The literal is JSON text, not a plain value: a string brings its own quotes, as in
    // "\"Fusion\"".
    QTest::addColumn<QByteArray>("literal");
    QTest::addColumn<QByteArray>("expected");

    // Three rows expect this same text, because nothing of their original can be kept: four blanks
    // a level and a line break at the end.
    const QByteArray fresh = "{\n    \"theme\": {\n        \"style\": \"Fusion\"\n    }\n}\n";
    QTest::newRow("empty-text-becomes-an-object")
        << QByteArray() << QStringList { "theme", "style" } << QByteArray("\"Fusion\"") << fresh;
    QTest::newRow("broken-text-starts-anew")
        << QByteArray("{\"theme\": ") << QStringList { "theme", "style" } << QByteArray("\"Fusion\"") << fresh;
    QTest::newRow("top-level-array-starts-anew")
        << QByteArray("[1, 2]\n") << QStringList { "theme", "style" } << QByteArray("\"Fusion\"") << fresh;
    // The uneven blanks are the point: the three before the value and those around the commas must
    // survive.
    QTest::newRow("only-the-value-text-replaced")
        << QByteArray("{ \"theme\" : { \"style\" :   \"Fusion\" } , \"x\": [1,2] }\n")
        << QStringList { "theme", "style" } << QByteArray("\"Windows\"")
        << QByteArray("{ \"theme\" : { \"style\" :   \"Windows\" } , \"x\": [1,2] }\n");
    QTest::newRow("one-line-object-stays-one-line")
        << QByteArray("{\"a\": 1}") << QStringList { "b" } << QByteArray("2") << QByteArray("{\"a\": 1, \"b\": 2}");
    // The new member copies the spacing of the one before it, here none after comma or colon,
    // where the row above has one blank after each.
    QTest::newRow("no-blanks-kept") << QByteArray("{\"a\":1}") << QStringList { "b" } << QByteArray("2")
                                    << QByteArray("{\"a\":1,\"b\":2}");
    QTest::newRow("tabs-kept") << QByteArray("{\n\t\"a\": 1\n}\n") << QStringList { "b" } << QByteArray("2")
                               << QByteArray("{\n\t\"a\": 1,\n\t\"b\": 2\n}\n");
    // Two missing objects are made on the way, and each level is indented by the two blanks the
    // file uses, not by the four of a new text.
    QTest::newRow("missing-objects-made-in-the-files-layout")
        << QByteArray("{\n  \"misc\": {}\n}\n") << QStringList { "theme", "font", "size" } << QByteArray("12")
        << QByteArray("{\n  \"misc\": {},\n  \"theme\": {\n    \"font\": {\n      \"size\": 12\n    }\n  }\n}\n");
    // The empty braces open over several lines because the object around them is written that way.
    QTest::newRow("into-an-empty-object")
        << QByteArray("{\n  \"misc\": {}\n}\n") << QStringList { "misc", "uiEffects" } << QByteArray("1")
        << QByteArray("{\n  \"misc\": {\n    \"uiEffects\": 1\n  }\n}\n");
    // The loader ignores what is no object where one belongs.
    QTest::newRow("no-object-in-the-way-replaced")
        << QByteArray("{\"theme\": 5}") << QStringList { "theme", "style" } << QByteArray("\"Fusion\"")
        << QByteArray("{\"theme\": {\"style\": \"Fusion\"}}");
    // QJsonDocument keeps the last of two members of one name.
    QTest::newRow("duplicate-name-the-last-changed") << QByteArray("{\"a\": 1, \"a\": 2}") << QStringList { "a" }
                                                     << QByteArray("3") << QByteArray("{\"a\": 1, \"a\": 3}");
    // An empty object on one line offers no layout to copy, so the member gets a line of its own
    // with four blanks. No line break is added at the end, as the original had none.
    QTest::newRow("quote-in-name-escaped")
        << QByteArray("{}") << QStringList { "x\"y" } << QByteArray("true") << QByteArray("{\n    \"x\\\"y\": true\n}");
    // The "ü" before the changed member takes two bytes, so a position counted in characters would
    // hit the wrong place.
    QTest::newRow("unicode-kept") << QByteArray("{\"note\": \"grün\", \"a\": 1}") << QStringList { "a" }
                                  << QByteArray("2") << QByteArray("{\"note\": \"grün\", \"a\": 2}");
}

void TestConfigEditor::setValue()
{
    QFETCH(QByteArray, original);
    QFETCH(QStringList, path);
    QFETCH(QByteArray, literal);
    QFETCH(QByteArray, expected);

    ConfigEditor editor(original);
    editor.setValue(path, literal);
    QCOMPARE(editor.text(), expected);
    QCOMPARE(valueAt(editor.text(), path), literalValue(literal));
}

void TestConfigEditor::unsetValue_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QStringList>("path");
    // The value unsetValue() must return: true only in the rows where the text changes.
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QByteArray>("expected");

    // The comma and the blank after it go along, or the object would start with a comma.
    QTest::newRow("first-member-and-its-comma")
        << QByteArray("{\"a\": 1, \"b\": 2}") << QStringList { "a" } << true << QByteArray("{\"b\": 2}");
    QTest::newRow("last-member-and-the-comma-before")
        << QByteArray("{\"a\": 1, \"b\": 2}") << QStringList { "b" } << true << QByteArray("{\"a\": 1}");
    // The line of the member goes, but the braces keep their own lines; the top-level object stays
    // even when empty.
    QTest::newRow("only-member-multiline")
        << QByteArray("{\n    \"a\": 1\n}\n") << QStringList { "a" } << true << QByteArray("{\n}\n");
    QTest::newRow("only-member-one-line")
        << QByteArray("{\"a\": 1}") << QStringList { "a" } << true << QByteArray("{}");
    // Removing "style" empties "theme", which is then removed with its comma.
    QTest::newRow("object-left-empty-goes-too") << QByteArray("{\"theme\": {\"style\": \"X\"}, \"b\": 1}")
                                                << QStringList { "theme", "style" } << true << QByteArray("{\"b\": 1}");
    // Taking out only the last "a" would bring the first one, 1, back into force.
    QTest::newRow("every-duplicate-removed")
        << QByteArray("{\"a\": 1, \"b\": 2, \"a\": 3}") << QStringList { "a" } << true << QByteArray("{\"b\": 2}");
    // The empty "misc" stays: only an object emptied by the removal itself is dropped.
    QTest::newRow("missing-nothing-changes")
        << QByteArray("{\"misc\": {}}") << QStringList { "theme", "style" } << false << QByteArray("{\"misc\": {}}");
    // setValue() replaces such a 5 by an object; unsetting must leave it alone.
    QTest::newRow("no-object-on-the-way-nothing-changes")
        << QByteArray("{\"theme\": 5}") << QStringList { "theme", "style" } << false << QByteArray("{\"theme\": 5}");
}

void TestConfigEditor::unsetValue()
{
    QFETCH(QByteArray, original);
    QFETCH(QStringList, path);
    QFETCH(bool, removed);
    QFETCH(QByteArray, expected);

    ConfigEditor editor(original);
    QCOMPARE(editor.unsetValue(path), removed);
    QCOMPARE(editor.text(), expected);
    // Undefined means absent; a member left behind with the value null would fail here.
    QVERIFY2(valueAt(editor.text(), path).isUndefined(), "the loader must no longer find the member");
}

QTEST_GUILESS_MAIN(TestConfigEditor)
#include "tst_configeditor.moc"

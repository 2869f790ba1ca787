// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Checker in this process, a row for each thing it finds: what the loader
// would replace by a default, where in the text, as `lumoractl check` prints
// it. Values that name installed things are tst_lumoractlcheck's, which
// builds the installation they are checked against.

#include "checker.h"

#include <QTest>

using ConfigEdit::Checker;
using ConfigEdit::Diagnostic;

// Feeds small configuration texts to a Checker and compares what it reports with the printed form
// a person would read. run_data() builds a table of text, whether the file as a whole is ignored,
// and expected printout; Qt Test then calls run() once for each row. run() makes a fresh Checker
// for its row, so rows share no state and can be added or moved freely. Each expected diagnostic
// is three lines: position, severity and message, then the line of the text it is in, then a caret
// under the column.
class TestChecker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the two slots by name: renaming one without the other would leave run()
    // without its rows.
    void run_data();
    void run();
};

void TestChecker::run_data()
{
    // The values of a row must follow these columns in order and type, and QFETCH in run() asks
    // for them by the same names; a mismatch shows only when the test runs.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("wholeFileIgnored");
    // What format() prints for each diagnostic, for a file named "config.json".
    QTest::addColumn<QString>("printed");

    // No diagnostic means no output, so the expected text is an empty string.
    QTest::newRow("empty-object-nothing") << QByteArray("{}\n") << false << QString();
    // A flash time of 0, the word "auto" for a color and a string under "$schema" all pass without
    // a warning. The raw literal spans two lines, so the text holds a real line break.
    QTest::newRow("every-kind-of-value-usable")
        << QByteArray(R"({"$schema": "x", "theme": {"style": "Fusion", "font": {"size": 12}, "accentColor": "auto"},
  "misc": {"menusHaveIcons": false, "cursorFlashTime": 0}})")
        << false << QString();

    // Columns count from 1: the opening brace is 1, "theme" with its quotes 2 to 8, the colon 9
    // and the blank 10. The brace that cannot be a value is therefore 11, and its caret follows
    // ten blanks.
    QTest::newRow("invalid-json-whole-file")
        << QByteArray("{\"theme\": }\n") << true
        << QStringLiteral("config.json:1:11: error: invalid JSON: expected a value, found '}'; "
                          "Lumora ignores the whole file\n"
                          "{\"theme\": }\n"
                          "          ^\n");
    QTest::newRow("top-level-array-whole-file")
        << QByteArray("\n  [1]\n") << true
        << QStringLiteral("config.json:2:3: error: the top level must be an object, not an array; Lumora ignores "
                          "the whole file\n"
                          "  [1]\n"
                          "  ^\n");

    // Columns count characters: a tab is one, and so is "ü" of two bytes.
    QTest::newRow("column-counts-characters")
        << QByteArray("{\n\t\"grün\": 1, \"thme\": {}}\n") << false
        << QStringLiteral("config.json:2:2: warning: unknown key \"grün\"; Lumora ignores it\n"
                          "\t\"grün\": 1, \"thme\": {}}\n"
                          "\t^\n"
                          "config.json:2:13: warning: unknown key \"thme\"; did you mean \"theme\"?\n"
                          "\t\"grün\": 1, \"thme\": {}}\n"
                          "\t           ^\n");
    // The earlier member is reported at its name in column 11, the later one at its value in
    // column 40. The usable 1 is no fallback for the string after it: the setting takes its
    // default 0.
    QTest::newRow("duplicate-the-last-counts")
        << QByteArray(R"({"misc": {"uiEffects": 1, "uiEffects": "x"}})") << false
        << QStringLiteral("config.json:1:11: warning: duplicate member \"uiEffects\"; only the last one counts\n"
                          "{\"misc\": {\"uiEffects\": 1, \"uiEffects\": \"x\"}}\n"
                          "          ^\n"
                          "config.json:1:40: error: \"misc.uiEffects\" must be a whole number, not a string; the "
                          "default 0 is used\n"
                          "{\"misc\": {\"uiEffects\": 1, \"uiEffects\": \"x\"}}\n"
                          "                                       ^\n");
    // The dotted name spells a real setting but is one single member here, so it gets an
    // explanation of its own instead of a "did you mean".
    QTest::newRow("dot-in-a-name-nests-nothing")
        << QByteArray(R"({"theme.style": "Fusion"})") << false
        << QStringLiteral("config.json:1:2: warning: unknown key \"theme.style\": a dot in a member name does not "
                          "nest; write it as nested objects\n"
                          "{\"theme.style\": \"Fusion\"}\n"
                          " ^\n");
    // Only the group is lost, so the flag for the whole file stays false. A wrong value is marked
    // where the value starts, column 11, while an unknown key is marked at its name.
    QTest::newRow("group-that-is-no-object")
        << QByteArray(R"({"theme": 5})") << false
        << QStringLiteral("config.json:1:11: error: \"theme\" must be an object, not a number; every setting in it "
                          "takes its default\n"
                          "{\"theme\": 5}\n"
                          "          ^\n");
    // A fraction is neither rounded nor cut to 2; the setting falls back on 1000.
    QTest::newRow("fraction") << QByteArray(R"({"misc": {"cursorFlashTime": 2.5}})") << false
                              << QStringLiteral("config.json:1:30: error: \"misc.cursorFlashTime\" must be a whole "
                                                "number, not 2.5; the default 1000 is used\n"
                                                "{\"misc\": {\"cursorFlashTime\": 2.5}}\n"
                                                "                             ^\n");
    // 1e10 has no fraction, so it needs another message than 2.5: it is 10000000000, above the
    // 2147483647 a 32-bit int can hold. The message repeats the number as the text spells it.
    QTest::newRow("beyond-an-int") << QByteArray(R"({"misc": {"cursorFlashTime": 1e10}})") << false
                                   << QStringLiteral("config.json:1:30: error: \"misc.cursorFlashTime\" is 1e10, too "
                                                     "large for an int; the default 1000 is used\n"
                                                     "{\"misc\": {\"cursorFlashTime\": 1e10}}\n"
                                                     "                             ^\n");
    // Null is a warning where a value of a wrong type is an error, though both end in the default.
    // That default is the empty string, printed as a pair of quotes.
    QTest::newRow("null-takes-the-default") << QByteArray(R"({"theme": {"style": null}})") << false
                                            << QStringLiteral("config.json:1:21: warning: \"theme.style\" is null; "
                                                              "the default \"\" is used\n"
                                                              "{\"theme\": {\"style\": null}}\n"
                                                              "                    ^\n");
    // No default comes in here: the value still takes effect, as true, which is why this is a
    // warning and not an error.
    QTest::newRow("bool-written-as-a-number")
        << QByteArray(R"({"misc": {"menusHaveIcons": 2}})") << false
        << QStringLiteral("config.json:1:29: warning: \"misc.menusHaveIcons\" is the number 2, which Lumora reads as "
                          "true; write true or false\n"
                          "{\"misc\": {\"menusHaveIcons\": 2}}\n"
                          "                            ^\n");
    // Choices are compared with their case, so "Dark" is not taken for "dark" and the setting
    // falls back on "auto".
    QTest::newRow("choice-in-other-case")
        << QByteArray(R"({"theme": {"appearance": "Dark"}})") << false
        << QStringLiteral("config.json:1:26: error: \"theme.appearance\" takes \"auto\", \"light\" or \"dark\", not "
                          "\"Dark\"; the default \"auto\" is used\n"
                          "{\"theme\": {\"appearance\": \"Dark\"}}\n"
                          "                         ^\n");
    // The message tells the outcome, the scheme's own colors, where other rows name a default
    // value.
    QTest::newRow("accent-color-garbage")
        << QByteArray(R"({"theme": {"accentColor": "blurple"}})") << false
        << QStringLiteral("config.json:1:27: error: \"theme.accentColor\" takes a color such as \"#3daee9\", "
                          "\"auto\" or \"\", not \"blurple\"; the scheme's own colors are used\n"
                          "{\"theme\": {\"accentColor\": \"blurple\"}}\n"
                          "                          ^\n");
    // Any name may name an application; its keys are checked as the top
    // level's, against the common value.
    QTest::newRow("applications-usable")
        << QByteArray(R"({"applications": {"org.kde.dolphin": {"theme": {"font": {"size": 13}}, "misc":
  {"singleClickActivate": false}}, "Krita": {"leaveAlone": true}, "nothing-running": {}}})")
        << false << QString();
    QTest::newRow("applications-bad-values")
        << QByteArray("{\"applications\": {\"konsole\": {\"theme\": {\"font\": {\"size\": 500}, \"styl\": \"x\"},\n"
                      " \"misc\": {\"wheelScrollLines\": 2.5}, \"leaveAlone\": \"yes\", \"$schema\": 1}}}\n")
        << false
        << QStringLiteral("config.json:1:58: error: \"theme.font.size\" of application \"konsole\" is 500, outside "
                          "the range 1 to 72; the common value is used\n"
                          "{\"applications\": {\"konsole\": {\"theme\": {\"font\": {\"size\": 500}, \"styl\": \"x\"},\n"
                          "                                                         ^\n"
                          "config.json:1:64: warning: unknown key \"theme.styl\" of application \"konsole\"; did you "
                          "mean \"theme.style\"?\n"
                          "{\"applications\": {\"konsole\": {\"theme\": {\"font\": {\"size\": 500}, \"styl\": \"x\"},\n"
                          "                                                               ^\n"
                          "config.json:2:31: error: \"misc.wheelScrollLines\" of application \"konsole\" must be a "
                          "whole number, not 2.5; the common value is used\n"
                          " \"misc\": {\"wheelScrollLines\": 2.5}, \"leaveAlone\": \"yes\", \"$schema\": 1}}}\n"
                          "                              ^\n"
                          "config.json:2:51: error: \"leaveAlone\" of application \"konsole\" must be true or false, "
                          "not a string; Lumora ignores it\n"
                          " \"misc\": {\"wheelScrollLines\": 2.5}, \"leaveAlone\": \"yes\", \"$schema\": 1}}}\n"
                          "                                                  ^\n"
                          "config.json:2:58: warning: unknown key \"$schema\" of application \"konsole\"; Lumora "
                          "ignores it\n"
                          " \"misc\": {\"wheelScrollLines\": 2.5}, \"leaveAlone\": \"yes\", \"$schema\": 1}}}\n"
                          "                                                         ^\n");
    // The array is reported once, at its bracket in column 18; the string inside it gets no
    // diagnostic of its own.
    QTest::newRow("applications-no-object")
        << QByteArray(R"({"applications": ["konsole"]})") << false
        << QStringLiteral("config.json:1:18: error: \"applications\" must be an object, not an array; Lumora ignores "
                          "it\n"
                          "{\"applications\": [\"konsole\"]}\n"
                          "                 ^\n");
    // One bad application does not end the check of the next. The first is marked at its value in
    // column 30, the second at its empty name in column 38, since its value is a proper object.
    QTest::newRow("application-no-object")
        << QByteArray(R"({"applications": {"konsole": "dark", "": {}}})") << false
        << QStringLiteral("config.json:1:30: error: application \"konsole\" must be an object, not a string; the "
                          "common settings apply to it\n"
                          "{\"applications\": {\"konsole\": \"dark\", \"\": {}}}\n"
                          "                             ^\n"
                          "config.json:1:38: warning: an application member with an empty name names no "
                          "application\n"
                          "{\"applications\": {\"konsole\": \"dark\", \"\": {}}}\n"
                          "                                     ^\n");
    // The key itself is known, so the mark is under the value in column 13 and not under the name.
    QTest::newRow("schema-that-is-no-string")
        << QByteArray(R"({"$schema": 1})") << false
        << QStringLiteral("config.json:1:13: warning: \"$schema\" should be a string naming the schema\n"
                          "{\"$schema\": 1}\n"
                          "            ^\n");
}

void TestChecker::run()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, wholeFileIgnored);
    QFETCH(QString, printed);

    // The checker must live through the loop below, as format() is its own method, and it is asked
    // about the whole file only after run().
    Checker checker(content);
    const QList<Diagnostic> diagnostics = checker.run();
    // With the pieces joined before the comparison, a missing, extra or swapped diagnostic fails
    // the row.
    QString output;
    for (const Diagnostic &diagnostic : diagnostics)
        output += checker.format(QStringLiteral("config.json"), diagnostic);
    QCOMPARE(output, printed);
    // The flag is checked apart from the text, which could speak of the whole file while the flag
    // says otherwise.
    QCOMPARE(checker.ignoresWholeFile(), wholeFileIgnored);
    // In the order of the text.
    for (qsizetype i = 1; i < diagnostics.size(); ++i)
        QVERIFY(diagnostics.at(i - 1).offset <= diagnostics.at(i).offset);
}

// This main makes a QCoreApplication, so the test needs no display. The moc file is included after
// it because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestChecker)
#include "tst_checker.moc"

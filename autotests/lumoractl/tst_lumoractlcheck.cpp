// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

// `lumoractl check`: every problem the loader would quietly default, in the
// format compilers use, with exact lines, columns and exit codes.
class TestLumoractlCheck : public QObject {
    Q_OBJECT

private:
    // Null outside init() to cleanup(). Qt Test calls the _data functions before init(), so rows
    // cannot ask for sandbox paths and carry placeholders instead.
    std::unique_ptr<Sandbox> sandbox;

    // Fills in the paths that rows cannot know. The percent signs on both sides keep %DATA% from
    // matching inside %SYSDATA%. %STYLES% and %DIALOGTHEMES% are not handled here but in check().
    QString expand(QString text, const QString &file) const
    {
        text.replace(QLatin1String("%FILE%"), file);
        text.replace(QLatin1String("%HOME%"), sandbox->path(QStringLiteral("home")));
        text.replace(QLatin1String("%DATA%"), sandbox->path(QStringLiteral("data")));
        text.replace(QLatin1String("%SYSDATA%"), sandbox->path(QStringLiteral("sysdata")));
        return text;
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before every row, so files, links and environment variables from
        // one row cannot reach the next.
        sandbox = std::make_unique<Sandbox>(Sandbox::ConfigSearched);
        // TestIcons has an index but no cursors directory, and TestCursors below is the reverse.
        // The row "cursor-theme-not-installed" relies on this difference.
        sandbox->write(
            QStringLiteral("data/icons/TestIcons/index.theme"), "[Icon Theme]\nName=Test\nDirectories=16x16\n");
        sandbox->write(QStringLiteral("data/icons/TestCursors/cursors/left_ptr"), "Xcur");
        // One color group is enough for a scheme to be accepted. Empty.colors below has none,
        // which makes it a file that exists and can be read but is still reported.
        sandbox->write(QStringLiteral("data/color-schemes/Test.colors"),
            "[General]\nName=Test\n\n[Colors:Window]\nBackgroundNormal=10,20,30\n");
        sandbox->write(QStringLiteral("data/color-schemes/Empty.colors"), "[General]\nName=Empty\n");
    }

    // Runs after each row, also after a failed one, and takes changes such as LUMORA_CONFIG away
    // with the sandbox.
    void cleanup() { sandbox.reset(); }

    // Each row holds the complete standard output. A diagnostic takes three lines: position and
    // message, the source line, and a caret. Columns count from 1, so column 27 has 26 characters
    // before the caret. A summary line ends the output. Errors give exit code 1, warnings alone
    // give 0.
    void check_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("exitCode");

        // Several values sit on the edge of what is accepted: 10.0 counts as a whole number, 1 and
        // 0 stand for true and false without a warning, "fusion" may be in lower case, and 4, 5
        // and 255 are the upper ends of their ranges. An empty scheme or dialog theme is no
        // problem either.
        QTest::newRow("clean-file-with-every-key") << QByteArray(R"({
    "$schema": "lumora-config.schema.json",
    "theme": {
        "colorScheme": "%DATA%/color-schemes/Test.colors",
        "iconTheme": "TestIcons",
        "cursorTheme": "TestCursors",
        "cursorSize": 32,
        "style": "fusion",
        "quickStyle": "Basic",
        "fontFixed": {"family": "monospace", "size": 10, "weight": 400},
        "font": {"family": "DejaVu Sans", "size": 10.0, "weight": -1},
        "appearance": "dark", "colorSchemeLight": "%DATA%/color-schemes/Test.colors",
        "colorSchemeDark": "%DATA%/color-schemes/Test.colors", "colorSchemeHighContrast": "",
        "iconThemeLight": "TestIcons", "iconThemeDark": "TestIcons", "accentColor": "auto"
    },
    "misc": {
        "singleClickActivate": false, "menusHaveIcons": 1, "shortcutsForContextMenus": 0,
        "cursorFlashTime": 0, "mouseDoubleClickInterval": 250, "toolButtonStyle": 0,
        "dialogButtonBoxLayout": 4, "keyboardScheme": 5, "uiEffects": 255, "wheelScrollLines": 1,
        "dialogTheme": ""
    }
}
)") << QStringLiteral("%FILE%: no problems found\n")
                                                   << 0;

        QTest::newRow("syntax-missing-comma-on-a-later-line")
            << QByteArray("{\n  \"theme\": {\n    \"style\": \"Fusion\"\n    \"iconTheme\": \"x\"\n  }\n}\n")
            << QStringLiteral("%FILE%:4:5: error: invalid JSON: expected ',' or '}' after a member, found '\"'; Lumora "
                              "ignores the whole file\n"
                              "    \"iconTheme\": \"x\"\n"
                              "    ^\n"
                              "%FILE%: 1 error, 0 warnings\n")
            << 1;

        // Columns count characters, not bytes or UTF-16 units. The quote before size is character
        // 44; the three non-ASCII characters take 2, 3 and 4 bytes, so a byte count would give 50,
        // and UTF-16 units would give 45. The caret line repeats the tab, so the caret lines up at
        // any tab width.
        QTest::newRow("syntax-column-counts-characters-after-utf8")
            << QByteArray("{\n\t\"theme\": {\"font\": {\"family\": \"D\xc3\xbcnkel \xe2\x98\xba \xf0\x9f\x98\x80\" "
                          "\"size\": 3}}\n}\n")
            << QString::fromUtf8("%FILE%:2:44: error: invalid JSON: expected ',' or '}' after a member, found '\"'; "
                                 "Lumora ignores the whole file\n"
                                 "\t\"theme\": {\"font\": {\"family\": \"D\xc3\xbcnkel \xe2\x98\xba \xf0\x9f\x98\x80\" "
                                 "\"size\": 3}}\n"
                                 "\t                                          ^\n"
                                 "%FILE%: 1 error, 0 warnings\n")
            << 1;

        // The opening quote at column 27 is reported, not the end of the line where the parser
        // gives up, because the start shows which string lacks its end.
        QTest::newRow("syntax-unterminated-string-points-at-its-start")
            << QByteArray("{\n  \"misc\": {\"dialogTheme\": \"gtk3}\n}\n")
            << QStringLiteral("%FILE%:2:27: error: invalid JSON: unterminated string: the closing '\"' is missing; "
                              "Lumora ignores the whole file\n"
                              "  \"misc\": {\"dialogTheme\": \"gtk3}\n"
                              "                          ^\n"
                              "%FILE%: 1 error, 0 warnings\n")
            << 1;

        QTest::newRow("syntax-trailing-comma")
            << QByteArray("{\n  \"misc\": {\n    \"uiEffects\": 1,\n  }\n}\n")
            << QStringLiteral("%FILE%:4:3: error: invalid JSON: expected a member name in double quotes, found '}'; "
                              "Lumora ignores the whole file\n"
                              "  }\n"
                              "  ^\n"
                              "%FILE%: 1 error, 0 warnings\n")
            << 1;

        // The message quotes the whole word "ture" and the caret stands at its first letter,
        // although the t alone could still begin "true".
        QTest::newRow("syntax-misspelt-literal")
            << QByteArray("{\"misc\": {\"menusHaveIcons\": ture}}")
            << QStringLiteral(
                   "%FILE%:1:29: error: invalid JSON: expected a value, found 'ture'; Lumora ignores the whole file\n"
                   "{\"misc\": {\"menusHaveIcons\": ture}}\n"
                   "                            ^\n"
                   "%FILE%: 1 error, 0 warnings\n")
            << 1;

        // An empty file has no source line to show, so an empty line is printed with the caret at
        // column 1. It counts as an error, whereas having no file at all gives exit code 0 in
        // noFileAnywhere().
        QTest::newRow("syntax-empty-file")
            << QByteArray()
            << QStringLiteral("%FILE%:1:1: error: invalid JSON: the file is empty; Lumora ignores the whole file\n"
                              "\n"
                              "^\n"
                              "%FILE%: 1 error, 0 warnings\n")
            << 1;

        // This is valid JSON, so the message lacks "invalid JSON". The blank first line checks
        // that the position is that of the bracket, 2:3, and not simply the start of the file.
        QTest::newRow("top-level-array")
            << QByteArray("\n  [{\"theme\": {}}]\n")
            << QStringLiteral(
                   "%FILE%:2:3: error: the top level must be an object, not an array; Lumora ignores the whole file\n"
                   "  [{\"theme\": {}}]\n"
                   "  ^\n"
                   "%FILE%: 1 error, 0 warnings\n")
            << 1;

        // For an unknown key the caret marks the name, since that is what has to change; for a bad
        // value it marks the value. The two names here differ only in their ending, close enough
        // for a suggestion.
        QTest::newRow("unknown-key-near-miss-suggests")
            << QByteArray("{\n  \"misc\": {\n    \"singleClickActivation\": false\n  }\n}\n")
            << QStringLiteral("%FILE%:3:5: warning: unknown key \"misc.singleClickActivation\"; did you mean "
                              "\"misc.singleClickActivate\"?\n"
                              "    \"singleClickActivation\": false\n"
                              "    ^\n"
                              "%FILE%: 0 errors, 1 warning\n")
            << 0;

        // Keys are case-sensitive: "Theme" is unknown, but near enough to "theme" to be suggested,
        // while "colours" gets no suggestion. Both are reported, so the first unknown key does not
        // end the check.
        QTest::newRow("unknown-key-far-from-all")
            << QByteArray("{\"colours\": {}, \"Theme\": {}}")
            << QStringLiteral("%FILE%:1:2: warning: unknown key \"colours\"; Lumora ignores it\n"
                              "{\"colours\": {}, \"Theme\": {}}\n"
                              " ^\n"
                              "%FILE%:1:17: warning: unknown key \"Theme\"; did you mean \"theme\"?\n"
                              "{\"colours\": {}, \"Theme\": {}}\n"
                              "                ^\n"
                              "%FILE%: 0 errors, 2 warnings\n")
            << 0;

        // Messages write paths with dots, so a user may copy that form into the file. The setting
        // has to be written as {"theme": {"font": {"size": 14}}} to take effect.
        QTest::newRow("dotted-member-name-does-not-nest")
            << QByteArray("{\"theme.font.size\": 14}")
            << QStringLiteral("%FILE%:1:2: warning: unknown key \"theme.font.size\": a dot in a member name does not "
                              "nest; write it as nested objects\n"
                              "{\"theme.font.size\": 14}\n"
                              " ^\n"
                              "%FILE%: 0 errors, 1 warning\n")
            << 0;

        // The same member passes without a word at the top and is unknown inside "misc", so the
        // exception for it must not apply to nested objects.
        QTest::newRow("schema-member-only-at-the-top")
            << QByteArray("{\"$schema\": \"x\", \"misc\": {\"$schema\": \"x\"}}")
            << QStringLiteral("%FILE%:1:27: warning: unknown key \"misc.$schema\"; Lumora ignores it\n"
                              "{\"$schema\": \"x\", \"misc\": {\"$schema\": \"x\"}}\n"
                              "                          ^\n"
                              "%FILE%: 0 errors, 1 warning\n")
            << 0;

        // A string is not converted, even if it holds digits like "12". Unlike a syntax error, a
        // wrong type does not stop the check: all three are reported in file order. Defaults
        // appear as they would be written in JSON, so an empty string shows as "".
        QTest::newRow("wrong-types-name-the-default")
            << QByteArray(R"({
  "theme": {"font": {"size": "12"}, "style": 5},
  "misc": {"menusHaveIcons": "yes"}
})")
            << QStringLiteral(
                   "%FILE%:2:30: error: \"theme.font.size\" must be a whole number, not a string; the default 11 is "
                   "used\n"
                   "  \"theme\": {\"font\": {\"size\": \"12\"}, \"style\": 5},\n"
                   "                             ^\n"
                   "%FILE%:2:46: error: \"theme.style\" must be a string, not a number; the default \"\" is used\n"
                   "  \"theme\": {\"font\": {\"size\": \"12\"}, \"style\": 5},\n"
                   "                                             ^\n"
                   "%FILE%:3:30: error: \"misc.menusHaveIcons\" must be true or false, not a string; the default true "
                   "is used\n"
                   "  \"misc\": {\"menusHaveIcons\": \"yes\"}\n"
                   "                             ^\n"
                   "%FILE%: 3 errors, 0 warnings\n")
            << 1;

        // Each setting has its own fallback text: a default word, the scheme's own colors, or the
        // default palette. The dark scheme is checked although the appearance beside it is
        // invalid, so one bad value does not hide another.
        QTest::newRow("light-and-dark-words-and-colors")
            << QByteArray("{\"theme\": {\"appearance\": \"night\", \"accentColor\": \"bluish\",\n"
                          "  \"colorSchemeDark\": \"%DATA%/color-schemes/Empty.colors\"}}\n")
            << QStringLiteral(
                   "%FILE%:1:26: error: \"theme.appearance\" takes \"auto\", \"light\" or \"dark\", not \"night\"; the "
                   "default \"auto\" is used\n"
                   "{\"theme\": {\"appearance\": \"night\", \"accentColor\": \"bluish\",\n"
                   "                         ^\n"
                   "%FILE%:1:50: error: \"theme.accentColor\" takes a color such as \"#3daee9\", \"auto\" or \"\", not "
                   "\"bluish\"; the scheme's own colors are used\n"
                   "{\"theme\": {\"appearance\": \"night\", \"accentColor\": \"bluish\",\n"
                   "                                                 ^\n"
                   "%FILE%:2:22: error: color scheme file \"%DATA%/color-schemes/Empty.colors\" has no color groups "
                   "([Colors:Window], ...); the default palette is used\n"
                   "  \"colorSchemeDark\": \"%DATA%/color-schemes/Empty.colors\"}}\n"
                   "                     ^\n"
                   "%FILE%: 3 errors, 0 warnings\n")
            << 1;

        // The two numbers fail for different reasons: 2.5 is no whole number, while 1e10 is whole
        // but above 2147483647, the largest 32-bit int. The message repeats the number as the file
        // spells it, 1e10 and not 10000000000.
        QTest::newRow("fraction-and-too-large-number")
            << QByteArray("{\"misc\": {\"cursorFlashTime\": 2.5, \"wheelScrollLines\": 1e10}}")
            << QStringLiteral("%FILE%:1:30: error: \"misc.cursorFlashTime\" must be a whole number, not 2.5; the "
                              "default 1000 is used\n"
                              "{\"misc\": {\"cursorFlashTime\": 2.5, \"wheelScrollLines\": 1e10}}\n"
                              "                             ^\n"
                              "%FILE%:1:55: error: \"misc.wheelScrollLines\" is 1e10, too large for an int; the "
                              "default 3 is used\n"
                              "{\"misc\": {\"cursorFlashTime\": 2.5, \"wheelScrollLines\": 1e10}}\n"
                              "                                                      ^\n"
                              "%FILE%: 2 errors, 0 warnings\n")
            << 1;

        // Null falls back to the default as if the key were absent, so it is a warning. The number
        // 0.5 is warned about because it is read as false although it is not zero; the plain 1 and
        // 0 in the first row pass silently.
        QTest::newRow("null-and-unclear-switch-are-warnings")
            << QByteArray("{\"misc\": {\"uiEffects\": null, \"menusHaveIcons\": 0.5}}")
            << QStringLiteral("%FILE%:1:24: warning: \"misc.uiEffects\" is null; the default 0 is used\n"
                              "{\"misc\": {\"uiEffects\": null, \"menusHaveIcons\": 0.5}}\n"
                              "                       ^\n"
                              "%FILE%:1:48: warning: \"misc.menusHaveIcons\" is the number 0.5, which Lumora reads as "
                              "false; write true or false\n"
                              "{\"misc\": {\"uiEffects\": null, \"menusHaveIcons\": 0.5}}\n"
                              "                                               ^\n"
                              "%FILE%: 0 errors, 2 warnings\n")
            << 0;

        // A section of the wrong type gives one error for the whole section, not one for each
        // setting inside it.
        QTest::newRow("object-expected") << QByteArray("{\"theme\": \"dark\", \"misc\": [1]}")
                                         << QStringLiteral("%FILE%:1:11: error: \"theme\" must be an object, not a "
                                                           "string; every setting in it takes its default\n"
                                                           "{\"theme\": \"dark\", \"misc\": [1]}\n"
                                                           "          ^\n"
                                                           "%FILE%:1:27: error: \"misc\" must be an object, not an "
                                                           "array; every setting in it takes its default\n"
                                                           "{\"theme\": \"dark\", \"misc\": [1]}\n"
                                                           "                          ^\n"
                                                           "%FILE%: 2 errors, 0 warnings\n")
                                         << 1;

        // The values lie one step outside their ranges, four of them on the line right after the
        // last. Together with the first row, where 4, 5, 255 and -1 pass, they fix the limits:
        // uiEffects accepts 255 and refuses 256. The defaults in the messages must match those the
        // loader uses.
        QTest::newRow("outside-the-key-ranges")
            << QByteArray(R"({"misc": {
    "toolButtonStyle": 5,
    "dialogButtonBoxLayout": -1,
    "keyboardScheme": 6,
    "uiEffects": 256
}, "theme": {"font": {"size": 73, "weight": 1001}}})")
            << QStringLiteral(
                   "%FILE%:2:24: error: \"misc.toolButtonStyle\" is 5, outside the range 0 to 4; the default 4 is used\n"
                   "    \"toolButtonStyle\": 5,\n"
                   "                       ^\n"
                   "%FILE%:3:30: error: \"misc.dialogButtonBoxLayout\" is -1, outside the range 0 to 4; the default 0 "
                   "is used\n"
                   "    \"dialogButtonBoxLayout\": -1,\n"
                   "                             ^\n"
                   "%FILE%:4:23: error: \"misc.keyboardScheme\" is 6, outside the range 0 to 5; the default 2 is used\n"
                   "    \"keyboardScheme\": 6,\n"
                   "                      ^\n"
                   "%FILE%:5:18: error: \"misc.uiEffects\" is 256, outside the range 0 to 255; the default 0 is used\n"
                   "    \"uiEffects\": 256\n"
                   "                 ^\n"
                   "%FILE%:6:31: error: \"theme.font.size\" is 73, outside the range 1 to 72; the default 11 is used\n"
                   "}, \"theme\": {\"font\": {\"size\": 73, \"weight\": 1001}}}\n"
                   "                              ^\n"
                   "%FILE%:6:45: error: \"theme.font.weight\" is 1001, outside the range -1 to 1000; the default -1 is "
                   "used\n"
                   "}, \"theme\": {\"font\": {\"size\": 73, \"weight\": 1001}}}\n"
                   "                                            ^\n"
                   "%FILE%: 6 errors, 0 warnings\n")
            << 1;

        // The first value, 999, is out of range but draws no error, because the later 1 replaces
        // it. The warning marks the name that is overridden, at column 11, not the one that
        // counts.
        QTest::newRow("duplicate-key-checks-the-last")
            << QByteArray("{\"misc\": {\"uiEffects\": 999, \"uiEffects\": 1}}")
            << QStringLiteral("%FILE%:1:11: warning: duplicate member \"uiEffects\"; only the last one counts\n"
                              "{\"misc\": {\"uiEffects\": 999, \"uiEffects\": 1}}\n"
                              "          ^\n"
                              "%FILE%: 0 errors, 1 warning\n")
            << 0;

        // With three members of one name, the first two each get a warning and only the last is
        // checked, so 999 draws no range error but 300 does. Diagnostics come in file order, 3:5,
        // 5:5 and 6:18, and the summary switches between singular and plural.
        QTest::newRow("duplicate-key-last-of-three-checked")
            << QByteArray("{\n  \"misc\": {\n    \"uiEffects\": 999,\n    \"wheelScrollLines\": 3,\n"
                          "    \"uiEffects\": 1,\n    \"uiEffects\": 300\n  }\n}\n")
            << QStringLiteral(
                   "%FILE%:3:5: warning: duplicate member \"uiEffects\"; only the last one counts\n"
                   "    \"uiEffects\": 999,\n"
                   "    ^\n"
                   "%FILE%:5:5: warning: duplicate member \"uiEffects\"; only the last one counts\n"
                   "    \"uiEffects\": 1,\n"
                   "    ^\n"
                   "%FILE%:6:18: error: \"misc.uiEffects\" is 300, outside the range 0 to 255; the default 0 is used\n"
                   "    \"uiEffects\": 300\n"
                   "                 ^\n"
                   "%FILE%: 1 error, 2 warnings\n")
            << 1;

        // The input lines end in \r\n, but the quoted source lines end in \n alone; a carriage
        // return left in would send the terminal's cursor back to the line start.
        QTest::newRow("positions-after-byte-order-mark-and-crlf")
            << QByteArray("\xef\xbb\xbf{\"misc\": {\"uiEffects\": 300,\r\n  \"cursorFlashTime\": 2.5}}\r\n")
            << QStringLiteral(
                   "%FILE%:1:24: error: \"misc.uiEffects\" is 300, outside the range 0 to 255; the default 0 is used\n"
                   "{\"misc\": {\"uiEffects\": 300,\n"
                   "                       ^\n"
                   "%FILE%:2:22: error: \"misc.cursorFlashTime\" must be a whole number, not 2.5; the "
                   "default 1000 is used\n"
                   "  \"cursorFlashTime\": 2.5}}\n"
                   "                     ^\n"
                   "%FILE%: 2 errors, 0 warnings\n")
            << 1;

        // The tilde stands for the sandbox's home directory. The message shows the resolved path,
        // so the user sees where the file was sought, while the quoted line keeps the text of the
        // file.
        QTest::newRow("color-scheme-missing-and-without-groups")
            << QByteArray(R"({"theme": {"colorScheme": "~/none.colors"}}
)")
            << QStringLiteral("%FILE%:1:27: error: color scheme file \"%HOME%/none.colors\" does not exist; the "
                              "default palette is used\n"
                              "{\"theme\": {\"colorScheme\": \"~/none.colors\"}}\n"
                              "                          ^\n"
                              "%FILE%: 1 error, 0 warnings\n")
            << 1;

        // The file exists but has only a [General] group. That leaves the palette without colors
        // just as a missing file does, so it is an error too.
        QTest::newRow("color-scheme-without-color-groups")
            << QByteArray(R"({"theme": {"colorScheme": "%DATA%/color-schemes/Empty.colors"}})")
            << QStringLiteral("%FILE%:1:27: error: color scheme file \"%DATA%/color-schemes/Empty.colors\" has no "
                              "color groups ([Colors:Window], ...); the default palette is used\n"
                              "{\"theme\": {\"colorScheme\": \"%DATA%/color-schemes/Empty.colors\"}}\n"
                              "                          ^\n"
                              "%FILE%: 1 error, 0 warnings\n")
            << 1;

        // One value may draw two diagnostics at the same position, here the warning before the
        // error. The Test.colors from init() lies in the data directory and is not found, since a
        // relative path is resolved against the working directory.
        QTest::newRow("color-scheme-relative-path")
            << QByteArray(R"({"theme": {"colorScheme": "Test.colors"}})")
            << QStringLiteral(
                   "%FILE%:1:27: warning: \"theme.colorScheme\" is a relative path; each application resolves it "
                   "against its own working directory\n"
                   "{\"theme\": {\"colorScheme\": \"Test.colors\"}}\n"
                   "                          ^\n"
                   "%FILE%:1:27: error: color scheme file \"Test.colors\" does not exist; the default palette is used\n"
                   "{\"theme\": {\"colorScheme\": \"Test.colors\"}}\n"
                   "                          ^\n"
                   "%FILE%: 1 error, 1 warning\n")
            << 1;

        // A missing theme is a warning and leaves the exit code at 0. The list also fixes the
        // search order: the home directory, then the user's data, then the system's data.
        QTest::newRow("icon-theme-not-installed")
            << QByteArray(R"({"theme": {"iconTheme": "NoSuchIcons"}})")
            << QStringLiteral("%FILE%:1:25: warning: icon theme \"NoSuchIcons\" is not installed in the icon search "
                              "paths (%HOME%/.icons, %DATA%/icons, %SYSDATA%/icons)\n"
                              "{\"theme\": {\"iconTheme\": \"NoSuchIcons\"}}\n"
                              "                        ^\n"
                              "%FILE%: 0 errors, 1 warning\n")
            << 0;

        // TestIcons is installed, but as an icon theme without cursors. Finding its directory must
        // therefore not be enough for a cursor theme.
        QTest::newRow("cursor-theme-not-installed")
            << QByteArray(R"({"theme": {"cursorTheme": "TestIcons"}})")
            << QStringLiteral("%FILE%:1:27: warning: cursor theme \"TestIcons\" is not installed in the icon search "
                              "paths (%HOME%/.icons, %DATA%/icons, %SYSDATA%/icons)\n"
                              "{\"theme\": {\"cursorTheme\": \"TestIcons\"}}\n"
                              "                          ^\n"
                              "%FILE%: 0 errors, 1 warning\n")
            << 0;

        // The rule for duplicates also covers whole objects: the first "theme" is overridden, so
        // NoSuchStyle inside it is not reported. The second names the lumora style in another case
        // and is still recognized.
        QTest::newRow("style-unknown-and-lumora-itself")
            << QByteArray("{\"theme\": {\"style\": \"NoSuchStyle\"},\n \"theme\": {\"style\": \"Lumora\"}}")
            << QStringLiteral(
                   "%FILE%:1:2: warning: duplicate member \"theme\"; only the last one counts\n"
                   "{\"theme\": {\"style\": \"NoSuchStyle\"},\n"
                   " ^\n"
                   "%FILE%:2:21: error: \"theme.style\" cannot name the lumora style itself; Fusion is used\n"
                   " \"theme\": {\"style\": \"Lumora\"}}\n"
                   "                    ^\n"
                   "%FILE%: 1 error, 1 warning\n")
            << 1;

        // check() fills in %STYLES% at run time, because the styles known to Qt differ between
        // machines.
        QTest::newRow("style-unknown") << QByteArray("{\"theme\": {\"style\": \"NoSuchStyle\"}}")
                                       << QStringLiteral(
                                              "%FILE%:1:21: warning: widget style \"NoSuchStyle\" is unknown to Qt's "
                                              "style factory (known: %STYLES%); Fusion is used\n"
                                              "{\"theme\": {\"style\": \"NoSuchStyle\"}}\n"
                                              "                    ^\n"
                                              "%FILE%: 0 errors, 1 warning\n")
                                       << 0;

        // Upper case checks that the comparison ignores case. Naming the theme itself is an error
        // with a message of its own, not the warning for a plug-in that is not installed.
        QTest::newRow("dialog-theme-lumora-itself")
            << QByteArray("{\"misc\": {\"dialogTheme\": \"LUMORA\"}}")
            << QStringLiteral("%FILE%:1:26: error: \"misc.dialogTheme\" cannot name the lumora platform theme itself; "
                              "Qt's own dialogs are used\n"
                              "{\"misc\": {\"dialogTheme\": \"LUMORA\"}}\n"
                              "                         ^\n"
                              "%FILE%: 1 error, 0 warnings\n")
            << 1;

        // %DIALOGTHEMES% becomes the list for this machine, or the word "none" if it is empty.
        QTest::newRow("dialog-theme-not-installed")
            << QByteArray("{\"misc\": {\"dialogTheme\": \"nosuchtheme\"}}")
            << QStringLiteral("%FILE%:1:26: warning: no platform theme plug-in \"nosuchtheme\" is installed "
                              "(installed: %DIALOGTHEMES%); Qt's own dialogs are used\n"
                              "{\"misc\": {\"dialogTheme\": \"nosuchtheme\"}}\n"
                              "                         ^\n"
                              "%FILE%: 0 errors, 1 warning\n")
            << 0;

        // The setting sits two objects deep, and the caret still marks the value itself, at column
        // 36. A substitute font is used, so this stays a warning.
        QTest::newRow("font-family-not-installed")
            << QByteArray("{\"theme\": {\"fontFixed\": {\"family\": \"No Such Font Family\"}}}")
            << QStringLiteral(
                   "%FILE%:1:36: warning: font family \"No Such Font Family\" is not installed; a substitute is used\n"
                   "{\"theme\": {\"fontFixed\": {\"family\": \"No Such Font Family\"}}}\n"
                   "                                   ^\n"
                   "%FILE%: 0 errors, 1 warning\n")
            << 0;
    }

    void check()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QFETCH(int, exitCode);

        // The content is expanded before it is written, so the source lines quoted in the output
        // hold real paths, and the expected text is expanded the same way below. The file name is
        // passed as empty because no content uses %FILE%.
        const QString file = sandbox->write(
            QStringLiteral("work/config.json"), expand(QString::fromUtf8(content), QString()).toUtf8());
        // What the machine offers is not the test's to fix: ask lumoractl's own lists.
        expected.replace(QLatin1String("%STYLES%"),
            QString::fromUtf8(sandbox->lumoractl({ QStringLiteral("list"), QStringLiteral("styles") }).out)
                .trimmed()
                .replace(QLatin1Char('\n'), QLatin1String(", ")));
        // The tool prints one name per line, the message separates them with commas: "a\nb\n"
        // becomes "a, b". Without trimmed() the last newline would leave a trailing comma.
        QString themes
            = QString::fromUtf8(sandbox->lumoractl({ QStringLiteral("list"), QStringLiteral("dialog-themes") }).out)
                  .trimmed()
                  .replace(QLatin1Char('\n'), QLatin1String(", "));
        // An empty list is shown as "none" in the message, so the placeholder cannot simply be
        // replaced with the tool's output.
        expected.replace(QLatin1String("%DIALOGTHEMES%"), themes.isEmpty() ? QStringLiteral("none") : themes);

        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("check"), file });
        // Checked first, because output and exit code mean little after a crash, and standard
        // error is the best clue to it.
        QVERIFY2(!result.crashed, result.err.constData());
        // Compared before the exit code, which alone would not show which diagnostic changed.
        QCOMPARE(QString::fromUtf8(result.out), expand(expected, file));
        QCOMPARE(QString::fromUtf8(result.err), QString());
        QCOMPARE(result.exitCode, exitCode);
    }

    void quietLeavesOnlyDiagnostics()
    {
        const QString file = sandbox->write(QStringLiteral("work/config.json"), "{\"misc\": {\"uiEffects\": 0}}");
        // Without the option, a clean file gives the line "no problems found"; with it, standard
        // output must be completely empty.
        const ProcessResult clean = sandbox->lumoractl({ QStringLiteral("check"), QStringLiteral("--quiet"), file });
        QCOMPARE(clean.out, QByteArray());
        QCOMPARE(clean.exitCode, 0);
    }

    void checksTheFileLumoraUses()
    {
        const QString file
            = sandbox->write(QStringLiteral("config/lumora/config.json"), "{\"misc\": {\"uiEffects\": -2}}");
        // Without a file argument the tool has to find the configuration itself, and it must print
        // the full path so the user learns which file was checked.
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("check") });
        QCOMPARE(QString::fromUtf8(result.out),
            file
                + QLatin1String(":1:24: error: \"misc.uiEffects\" is -2, outside the range 0 to 255; the default 0 is used\n"
                                "{\"misc\": {\"uiEffects\": -2}}\n"
                                "                       ^\n")
                + file + QLatin1String(": 1 error, 0 warnings\n"));
        QCOMPARE(result.exitCode, 1);
    }

    void missingLumoraConfigIsSkippedWithAWarning()
    {
        const QString file = sandbox->write(QStringLiteral("home/.config/lumora/config.json"), "{}");
        // The variable comes first in the search. If it names a missing file, the search goes on
        // to the file in the home directory, which is the one reported on standard output.
        sandbox->environment.insert(QStringLiteral("LUMORA_CONFIG"), sandbox->path(QStringLiteral("work/gone.json")));
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("check") });
        QCOMPARE(QString::fromUtf8(result.err),
            QStringLiteral("lumoractl: warning: LUMORA_CONFIG names \"%1\", which does not exist; it is skipped\n")
                .arg(sandbox->path(QStringLiteral("work/gone.json"))));
        QCOMPARE(QString::fromUtf8(result.out), file + QLatin1String(": no problems found\n"));
        // A variable that points nowhere is no error, so only the result for the checked file
        // decides the exit code. Compare unreadableLumoraConfigIsAnError(), which expects 2.
        QCOMPARE(result.exitCode, 0);
    }

    // Something Lumora skips that is no missing file: an error to fix.
    void unreadableLumoraConfigIsAnError_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Whether a good file is placed further along the search. It decides between a result for
        // that file and the message that no file was found.
        QTest::addColumn<bool>("nextFile");
        QTest::newRow("symlink-loop-next-file-checked")
            << QStringLiteral("loop") << QStringLiteral("too many levels of symbolic links") << true;
        QTest::newRow("name-too-long-nothing-else") << QStringLiteral("long") << QStringLiteral("file name too long")
                                                    << false;
        QTest::newRow("dangling-link") << QStringLiteral("dangling")
                                       << QStringLiteral("a symbolic link to a file that does not exist") << false;
    }

    void unreadableLumoraConfigIsAnError()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(bool, nextFile);
        QString named = sandbox->path(QStringLiteral("work/config.json"));
        // The loop is a link that names itself. The long name is never created: 5000 letters plus
        // ".json" exceed the 255 bytes that common Linux file systems allow for a name, so looking
        // it up fails by itself.
        if (kind == QLatin1String("loop"))
            QVERIFY(QFile::link(named, named));
        else if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(sandbox->path(QStringLiteral("work/nowhere.json")), named));
        else
            named = sandbox->path(QString(5000, QLatin1Char('x')) + QStringLiteral(".json"));
        const QString file
            = nextFile ? sandbox->write(QStringLiteral("home/.config/lumora/config.json"), "{}") : QString();
        // Set on this row's sandbox, so cleanup() takes it away and noFileAnywhere() starts
        // without it.
        sandbox->environment.insert(QStringLiteral("LUMORA_CONFIG"), named);
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("check") });
        QVERIFY(!result.crashed);
        QCOMPARE(QString::fromUtf8(result.err),
            QStringLiteral("lumoractl: error: LUMORA_CONFIG names \"%1\", which cannot be read: %2; it is skipped\n")
                .arg(named, reason));
        // The bad name goes to standard error in both cases; standard output reads as if the
        // variable had not been set.
        QCOMPARE(QString::fromUtf8(result.out),
            nextFile ? file + QLatin1String(": no problems found\n")
                     : QStringLiteral("No configuration file found: every setting has its default (run 'lumoractl "
                                      "init' to write one).\n"));
        // The code is 2 even when the next file is clean, so a script notices that the file named
        // by the variable was not used.
        QCOMPARE(result.exitCode, 2);
    }

    void noFileAnywhere()
    {
        // init() places themes and schemes but no configuration, so the search ends with nothing
        // found. Defaults are a valid setup, hence exit code 0 and an empty standard error.
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("check") });
        QCOMPARE(result.out,
            QByteArray(
                "No configuration file found: every setting has its default (run 'lumoractl init' to write one).\n"));
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);
    }

    // A file larger than Lumora reads is named with its size, on a line of
    // its own; the sizes are rounded up to a tenth of a MiB. The files are
    // sparse: their content at the start is good, and none of it is read.
    void tooLarge_data()
    {
        QTest::addColumn<QString>("file"); // the one made too large
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("exitCode");

        const QString config = QStringLiteral("work/config.json");
        const QString scheme = QStringLiteral("data/color-schemes/Test.colors");
        const QString index = QStringLiteral("data/icons/TestIcons/index.theme");
        // The configuration itself cannot be read, so the exit code is 2 and not 1. An exact
        // number of MiB is printed without a decimal.
        QTest::newRow("config-150-mebibytes-cannot-be-read")
            << config << qint64(150 * 1024 * 1024)
            << QStringLiteral("%FILE%: error: file is 150 MiB, larger than the 1 MiB Lumora reads\n"
                              "%FILE%: 1 error, 0 warnings\n")
            << 2;
        // 1048577 bytes are barely more than 1 MiB. Rounding to the nearest tenth would print "1
        // MiB, larger than the 1 MiB"; rounding up gives 1.1.
        QTest::newRow("config-one-byte-over-rounds-up")
            << config << qint64(1024 * 1024 + 1)
            << QStringLiteral("%FILE%: error: file is 1.1 MiB, larger than the 1 MiB Lumora reads\n"
                              "%FILE%: 1 error, 0 warnings\n")
            << 2;
        // The line begins with the name of the large file, without line or column, but the error
        // counts in the summary of the configuration. That one was read, so the exit code is 1.
        QTest::newRow("color-scheme-200-mebibytes")
            << scheme << qint64(200 * 1024 * 1024)
            << QStringLiteral("%DATA%/color-schemes/Test.colors: error: file is 200 MiB, larger than the 1 MiB Lumora "
                              "reads\n"
                              "%FILE%: 1 error, 0 warnings\n")
            << 1;
        // 5 * 512 * 1024 bytes are exactly 2.5 MiB, so rounding up must leave the number alone and
        // not turn it into 2.6.
        QTest::newRow("icon-theme-index-two-and-a-half-mebibytes")
            << index << qint64(5 * 512 * 1024)
            << QStringLiteral("%DATA%/icons/TestIcons/index.theme: error: file is 2.5 MiB, larger than the 1 MiB "
                              "Lumora reads\n"
                              "%FILE%: 1 error, 0 warnings\n")
            << 1;
    }

    void tooLarge()
    {
        QFETCH(QString, file);
        QFETCH(qint64, size);
        QFETCH(QString, expected);
        QFETCH(int, exitCode);

        // Names both the scheme and the icon theme, so the check opens whichever of them the row
        // makes too large. It has to be written before the resize, since in two rows it is the
        // file to grow.
        const QString config = sandbox->write(QStringLiteral("work/config.json"),
            expand(QStringLiteral("{\"theme\": {\"colorScheme\": \"%DATA%/color-schemes/Test.colors\", "
                                  "\"iconTheme\": \"TestIcons\"}}\n"),
                QString())
                .toUtf8());
        // resize() extends the file with zero bytes after the good content, so a reader that
        // ignored the size would find a valid beginning.
        QVERIFY2(QFile::resize(sandbox->path(file), size), "cannot grow the file");

        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("check"), config });
        QVERIFY2(!result.crashed, result.err.constData());
        QCOMPARE(QString::fromUtf8(result.out), expand(expected, config));
        QCOMPARE(QString::fromUtf8(result.err), QString());
        QCOMPARE(result.exitCode, exitCode);
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // This kind has no branch in unreadable(): the path is simply not created.
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("no such file");
        QTest::newRow("directory") << QStringLiteral("directory") << QStringLiteral("a directory, not a file");
        QTest::newRow("dangling-link") << QStringLiteral("dangling-link")
                                       << QStringLiteral("a symbolic link to a file that does not exist");
        // A FIFO would block a plain open: the check must not hang on it.
        QTest::newRow("fifo-does-not-block") << QStringLiteral("fifo") << QStringLiteral("not a regular file");
    }

    void unreadable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = sandbox->path(QStringLiteral("work/config.json"));
        // Each kind is made at the very path that is then checked. A link's target stays absent,
        // and QFile::encodeName() gives mkfifo() the name in the encoding of the file system.
        if (kind == QLatin1String("directory"))
            QDir().mkpath(path);
        else if (kind == QLatin1String("dangling-link"))
            QFile::link(sandbox->path(QStringLiteral("work/nowhere.json")), path);
        else if (kind == QLatin1String("fifo"))
            QVERIFY2(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0, "cannot make a FIFO");
        // The file is given as an argument, so there is no search and no other file to fall back
        // on. For the FIFO nobody opens the writing end, so an ordinary blocking open for reading
        // would wait forever.
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("check"), path });
        QCOMPARE(QString::fromUtf8(result.err), QStringLiteral("lumoractl: %1: cannot read: %2\n").arg(path, reason));
        // Nothing was checked, so there is no summary either; the reason goes to standard error
        // alone.
        QCOMPARE(result.out, QByteArray());
        // Exit code 2 means that a file could not be read, as opposed to 1 for errors found in its
        // content.
        QCOMPARE(result.exitCode, 2);
    }
};

// The test process needs no display of its own, because lumoractl runs as a separate process.
QTEST_GUILESS_MAIN(TestLumoractlCheck)
#include "tst_lumoractlcheck.moc"

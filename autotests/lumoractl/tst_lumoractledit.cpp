// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configkeys.h"
#include "configreaders.h"
#include "support/files.h"
#include "support/sandbox.h"
#include "support/watchprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

// lumoractl set, unset and init: one value's text changes, every other byte
// stays; files are replaced in one step, through symbolic links.
class TestLumoractlEdit : public QObject {
    Q_OBJECT

private:
    // QtTest calls init() before and cleanup() after each data row, so a row starts with a new
    // sandbox and finds no file from the row before. The pointer is null while a _data function
    // runs, because those run before init(); paths that depend on the sandbox therefore appear
    // there as placeholders.
    std::unique_ptr<Sandbox> sandbox;

    // The absolute form of the relative path the tests hand to sandbox->write(). It is worked out
    // on each call because the sandbox changes from row to row.
    QString configPath() const { return sandbox->path(QStringLiteral("config/lumora/config.json")); }

    // Uses lstat, so a symbolic link would be described itself and not the file it leads to. The
    // word struct has to stay in the return type, since stat also names a function.
    static struct stat fileStatus(const QString &path)
    {
        struct stat status = {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        return status;
    }

    // The schema's path as an encoded file URL, in the bytes expected after "$schema" in a newly
    // made file. LUMORA_SCHEMA_PATH has to be a string literal, as QStringLiteral takes nothing
    // else.
    static QByteArray schemaUrl() { return QUrl::fromLocalFile(QStringLiteral(LUMORA_SCHEMA_PATH)).toEncoded(); }

private Q_SLOTS:
    // QtTest's hook that runs before each row; it has nothing to do with the command "lumoractl
    // init", which the functions beginning with "init" further down test.
    void init() { sandbox = std::make_unique<Sandbox>(Sandbox::ConfigSearched); }
    void cleanup() { sandbox.reset(); }

    // The arguments column holds what follows the word "set" on the command line. %WORK% in an
    // expected text stands for the sandbox's work directory, which set() fills in.
    void set_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");

        // Two spaces per level, so that a new member with any other indentation shows up, and a
        // last member Lumora has no key for, which must come through each edit untouched.
        const QByteArray nested = "{\n"
                                  "  \"theme\": {\n"
                                  "    \"style\": \"Fusion\",\n"
                                  "    \"iconTheme\": \"breeze\"\n"
                                  "  },\n"
                                  "  \"unknownKey\": {\"kept\": true}\n"
                                  "}\n";
        // The uneven spaces around colons, braces and commas would be lost if the file were parsed
        // and written out again; only the seven bytes between Fusion's quotes and their
        // replacement may differ.
        QTest::newRow("replaces-only-the-value-text")
            << QByteArray("{ \"theme\" : { \"style\" :   \"Fusion\" } , \"x\": [1,2] }\n")
            << QStringList { "theme.style", "Windows" }
            << QByteArray("{ \"theme\" : { \"style\" :   \"Windows\" } , \"x\": [1,2] }\n");
        // The former last member gains a comma, and the new one goes on a line of its own with its
        // neighbours' four spaces.
        QTest::newRow("appends-like-its-neighbours") << nested << QStringList { "theme.quickStyle", "Material" }
                                                     << QByteArray("{\n"
                                                                   "  \"theme\": {\n"
                                                                   "    \"style\": \"Fusion\",\n"
                                                                   "    \"iconTheme\": \"breeze\",\n"
                                                                   "    \"quickStyle\": \"Material\"\n"
                                                                   "  },\n"
                                                                   "  \"unknownKey\": {\"kept\": true}\n"
                                                                   "}\n");
        // The new object goes after the last top-level member, whose line gains the comma. The
        // file's own step of two spaces is carried on: two before "misc", four before its member.
        // The value is a bare number, without quotes.
        QTest::newRow("creates-a-missing-object") << nested << QStringList { "misc.wheelScrollLines", "5" }
                                                  << QByteArray("{\n"
                                                                "  \"theme\": {\n"
                                                                "    \"style\": \"Fusion\",\n"
                                                                "    \"iconTheme\": \"breeze\"\n"
                                                                "  },\n"
                                                                "  \"unknownKey\": {\"kept\": true},\n"
                                                                "  \"misc\": {\n"
                                                                "    \"wheelScrollLines\": 5\n"
                                                                "  }\n"
                                                                "}\n");
        // Only the inner object is missing here, so the existing "theme" gets it as its last
        // member, indented by four spaces, with "size" at six.
        QTest::newRow("creates-an-object-inside-one") << nested << QStringList { "theme.font.size", "12" }
                                                      << QByteArray("{\n"
                                                                    "  \"theme\": {\n"
                                                                    "    \"style\": \"Fusion\",\n"
                                                                    "    \"iconTheme\": \"breeze\",\n"
                                                                    "    \"font\": {\n"
                                                                    "      \"size\": 12\n"
                                                                    "    }\n"
                                                                    "  },\n"
                                                                    "  \"unknownKey\": {\"kept\": true}\n"
                                                                    "}\n");
        // An object written on one line gets its new member on that line, after a comma and a
        // space. The file also ends without a line break, and none may be added.
        QTest::newRow("single-line-object-stays-on-one-line")
            << QByteArray("{\"misc\": {\"uiEffects\": 1}}") << QStringList { "misc.wheelScrollLines", "5" }
            << QByteArray("{\"misc\": {\"uiEffects\": 1, \"wheelScrollLines\": 5}}");
        // The indentation unit is taken from the file: one tab before "theme" and two before
        // "style", with no spaces mixed in.
        QTest::newRow("tab-indented-file")
            << QByteArray("{\n\t\"misc\": {\n\t\t\"uiEffects\": 1\n\t}\n}\n") << QStringList { "theme.style", "Fusion" }
            << QByteArray(
                   "{\n\t\"misc\": {\n\t\t\"uiEffects\": 1\n\t},\n\t\"theme\": {\n\t\t\"style\": \"Fusion\"\n\t}\n}\n");
        // There is no indentation to copy, so four spaces per level are used, as in a newly made
        // file. The missing line break at the end stays missing.
        QTest::newRow("empty-top-level-object") << QByteArray("{}") << QStringList { "misc.uiEffects", "3" }
                                                << QByteArray("{\n    \"misc\": {\n        \"uiEffects\": 3\n    }\n}");
        // The braces have to be opened onto separate lines: the member gets one step more than the
        // line of "misc", and the closing brace returns to that line's two spaces.
        QTest::newRow("empty-inner-object")
            << QByteArray("{\n  \"misc\": {}\n}\n") << QStringList { "misc.uiEffects", "3" }
            << QByteArray("{\n  \"misc\": {\n    \"uiEffects\": 3\n  }\n}\n");
        // A string where the key's path needs an object is replaced by that object, so "dark" is
        // lost. set() also demands an empty stderr, so this happens without a warning.
        QTest::newRow("no-object-where-one-belongs")
            << QByteArray("{\n  \"theme\": \"dark\"\n}\n") << QStringList { "theme.style", "Fusion" }
            << QByteArray("{\n  \"theme\": {\n    \"style\": \"Fusion\"\n  }\n}\n");
        QTest::newRow("text-is-escaped") << QByteArray("{\"theme\": {\"quickStyle\": \"x\"}}")
                                         << QStringList { "theme.quickStyle", "Say \"hi\" \\ now" }
                                         << QByteArray("{\"theme\": {\"quickStyle\": \"Say \\\"hi\\\" \\\\ now\"}}");
        QTest::newRow("utf8-text-as-is") << QByteArray("{\"theme\": {\"quickStyle\": \"x\"}}")
                                         << QStringList { "theme.quickStyle",
                                                QString::fromUtf8("Stil \xe6\x97\xa5\xe6\x9c\xac") }
                                         << QByteArray(
                                                "{\"theme\": {\"quickStyle\": \"Stil \xe6\x97\xa5\xe6\x9c\xac\"}}");
        QTest::newRow("appearance-word") << QByteArray("{\"theme\": {\"appearance\": \"auto\"}}")
                                         << QStringList { "theme.appearance", "dark" }
                                         << QByteArray("{\"theme\": {\"appearance\": \"dark\"}}");
        // The word "off" is stored as the JSON value false, without quotes, not as the text that
        // was typed.
        QTest::newRow("switch-words") << QByteArray("{\"misc\": {\"menusHaveIcons\": true}}")
                                      << QStringList { "misc.menusHaveIcons", "off" }
                                      << QByteArray("{\"misc\": {\"menusHaveIcons\": false}}");
        // The value begins with a dash and must still be taken as the value, not as an option.
        QTest::newRow("negative-number") << QByteArray("{\"theme\": {\"font\": {\"weight\": 700}}}")
                                         << QStringList { "theme.font.weight", "-1" }
                                         << QByteArray("{\"theme\": {\"font\": {\"weight\": -1}}}");
        // A reader takes the last of several members with one name, so changing the first would
        // have no effect. The first, 1, stays as it was written.
        QTest::newRow("the-last-duplicate-is-the-one-read")
            << QByteArray("{\"misc\": {\"uiEffects\": 1, \"uiEffects\": 2}}") << QStringList { "misc.uiEffects", "3" }
            << QByteArray("{\"misc\": {\"uiEffects\": 1, \"uiEffects\": 3}}");
        // U+FEFF (a byte order mark) before a name makes another name, for
        // Lumora as for QJsonDocument.
        QTest::newRow("byte-order-mark-starts-another-name")
            << QByteArray("{\"misc\": {\"\xef\xbb\xbfuiEffects\": 1}}") << QStringList { "misc.uiEffects", "3" }
            << QByteArray("{\"misc\": {\"\xef\xbb\xbfuiEffects\": 1, \"uiEffects\": 3}}");
        // The relative name is completed with the work directory, where set() puts a file of that
        // name. Left relative, it would depend on the directory of whichever application reads the
        // file.
        QTest::newRow("relative-color-scheme-made-absolute")
            << QByteArray("{\"theme\": {}}") << QStringList { "theme.colorScheme", "Nord.colors" }
            << QByteArray("{\"theme\": {\"colorScheme\": \"%WORK%/Nord.colors\"}}");
        // A path that starts with ~/ is kept as typed and is neither expanded nor put under the
        // work directory.
        QTest::newRow("home-relative-color-scheme-kept")
            << QByteArray("{\"theme\": {}}") << QStringList { "theme.colorScheme", "~/Nord.colors" }
            << QByteArray("{\"theme\": {\"colorScheme\": \"~/Nord.colors\"}}");
    }

    // Runs one edit and compares the whole file byte by byte. stderr is compared before the exit
    // code, so that a failing command shows its own message first.
    void set()
    {
        QFETCH(QByteArray, original);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        sandbox->write(QStringLiteral("config/lumora/config.json"), original);
        // The two scheme files cover both rows that name one: work/ for "Nord.colors" and home/
        // for "~/Nord.colors".
        sandbox->write(QStringLiteral("work/Nord.colors"), "[Colors:Window]\n");
        sandbox->write(QStringLiteral("home/Nord.colors"), "[Colors:Window]\n");

        const ProcessResult result = sandbox->lumoractl(QStringList { QStringLiteral("set") } + arguments);
        QCOMPARE(QString::fromUtf8(result.err), QString());
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.exitCode, 0);
        // Possible only here, since the sandbox and its path do not exist yet when set_data()
        // runs. Rows without the placeholder are left unchanged by this.
        expected.replace("%WORK%", QFile::encodeName(sandbox->path(QStringLiteral("work"))));
        QCOMPARE(readFile(configPath()), expected);
    }

    // Removing a member must leave valid JSON, so the rows differ mainly in where the member
    // stands and which comma has to go with it.
    void unset_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("expected");

        // Three members on separate lines, so that the same text serves for removal from the
        // middle, the start and the end.
        const QByteArray three = "{\n"
                                 "  \"misc\": {\n"
                                 "    \"uiEffects\": 1,\n"
                                 "    \"wheelScrollLines\": 5,\n"
                                 "    \"keyboardScheme\": 3\n"
                                 "  }\n"
                                 "}\n";
        QTest::newRow("middle-member")
            << three << QStringLiteral("misc.wheelScrollLines")
            << QByteArray("{\n  \"misc\": {\n    \"uiEffects\": 1,\n    \"keyboardScheme\": 3\n  }\n}\n");
        QTest::newRow("first-member")
            << three << QStringLiteral("misc.uiEffects")
            << QByteArray("{\n  \"misc\": {\n    \"wheelScrollLines\": 5,\n    \"keyboardScheme\": 3\n  }\n}\n");
        // With the last member gone, the comma after the 5 on the line before must go too, as JSON
        // allows none before a closing brace.
        QTest::newRow("last-member")
            << three << QStringLiteral("misc.keyboardScheme")
            << QByteArray("{\n  \"misc\": {\n    \"uiEffects\": 1,\n    \"wheelScrollLines\": 5\n  }\n}\n");
        // An object that loses its only member is removed as well, together with the comma before
        // it; "theme" on its single line stays as it was.
        QTest::newRow("only-member-takes-its-object")
            << QByteArray("{\n  \"theme\": {\"style\": \"x\"},\n  \"misc\": {\n    \"uiEffects\": 1\n  }\n}\n")
            << QStringLiteral("misc.uiEffects") << QByteArray("{\n  \"theme\": {\"style\": \"x\"}\n}\n");
        // Removing "size" empties "font", and removing that empties "theme", so both go. "misc"
        // was empty beforehand and stays: only objects emptied by this removal are taken.
        QTest::newRow("objects-left-empty-go") << QByteArray("{\"theme\": {\"font\": {\"size\": 3}}, \"misc\": {}}")
                                               << QStringLiteral("theme.font.size") << QByteArray("{\"misc\": {}}");
        // The top-level object is never removed, even when nothing is left in it, because the file
        // must remain a JSON object.
        QTest::newRow("last-key-of-the-file") << QByteArray("{\n  \"misc\": {\"uiEffects\": 1}\n}\n")
                                              << QStringLiteral("misc.uiEffects") << QByteArray("{\n}\n");
        // Both members have to go. If only the last were removed, the earlier 1 would become the
        // value that is read.
        QTest::newRow("every-duplicate") << QByteArray("{\"misc\": {\"uiEffects\": 1, \"x\": 0, \"uiEffects\": 2}}")
                                         << QStringLiteral("misc.uiEffects") << QByteArray("{\"misc\": {\"x\": 0}}");
        // The name with U+FEFF in front is a different one, so it is not counted as a duplicate
        // and stays.
        QTest::newRow("byte-order-mark-starts-another-name")
            << QByteArray("{\"misc\": {\"\xef\xbb\xbfuiEffects\": 1, \"uiEffects\": 2}}")
            << QStringLiteral("misc.uiEffects") << QByteArray("{\"misc\": {\"\xef\xbb\xbfuiEffects\": 1}}");
        // The key is unknown, and set would refuse it, but unset accepts it because it is in the
        // file; this is how a misspelt member can be removed. An unknown key that the file does
        // not have is refused, see refused_data().
        QTest::newRow("misspelt-key") << QByteArray("{\"misc\": {\"singleClickActivation\": false, \"uiEffects\": 1}}")
                                      << QStringLiteral("misc.singleClickActivation")
                                      << QByteArray("{\"misc\": {\"uiEffects\": 1}}");
    }

    // Like set(), for a single key: status 0, nothing on stderr, and the file compared byte by
    // byte.
    void unset()
    {
        QFETCH(QByteArray, original);
        QFETCH(QString, key);
        QFETCH(QByteArray, expected);
        sandbox->write(QStringLiteral("config/lumora/config.json"), original);
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("unset"), key });
        QCOMPARE(QString::fromUtf8(result.err), QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(readFile(configPath()), expected);
    }

    // None of the keys is in its original file. unset removes a member and does not bring an
    // earlier value back, so only an added key can return the file to its old bytes.
    void setThenUnsetRestoresTheFile_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The array broken over two lines must come through both edits with its line break and
        // single space.
        QTest::newRow("new-object") << QByteArray(
            "{\n  \"theme\": {\n    \"style\": \"Fusion\"\n  },\n  \"other\": [1,\n 2]\n}\n")
                                    << QStringLiteral("misc.wheelScrollLines") << QStringLiteral("7");
        QTest::newRow("single-line") << QByteArray("{\"misc\": {\"uiEffects\": 1}}")
                                     << QStringLiteral("misc.keyboardScheme") << QStringLiteral("4");
        // set has to create "font" here, and unset has to take that object away again with its
        // "size". The file ends without a line break, which must not appear on the way.
        QTest::newRow("tabs-and-nested") << QByteArray("{\n\t\"theme\": {\n\t\t\"style\": \"Fusion\"\n\t}\n}")
                                         << QStringLiteral("theme.font.size") << QStringLiteral("9");
    }

    void setThenUnsetRestoresTheFile()
    {
        QFETCH(QByteArray, original);
        QFETCH(QString, key);
        QFETCH(QString, value);
        sandbox->write(QStringLiteral("config/lumora/config.json"), original);
        QCOMPARE(sandbox->lumoractl({ QStringLiteral("set"), key, value }).exitCode, 0);
        // Without this check, the test would pass if both commands did nothing at all.
        QVERIFY2(readFile(configPath()) != original, "set changed nothing");
        QCOMPARE(sandbox->lumoractl({ QStringLiteral("unset"), key }).exitCode, 0);
        QCOMPARE(readFile(configPath()), original);
    }

    // An application's member: made, changed and removed as any key is,
    // with the rest of the file as it was written.
    void applicationMember_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");

        // The two texts differ by exactly the "applications" object and the comma before it, so
        // each serves as the start for one direction and as the expected result for the other.
        const QByteArray common = "{\n  \"theme\": {\n    \"style\": \"Fusion\"\n  }\n}\n";
        const QByteArray dolphin = "{\n  \"theme\": {\n    \"style\": \"Fusion\"\n  },\n"
                                   "  \"applications\": {\n    \"org.kde.dolphin\": {\n      \"theme\": {\n"
                                   "        \"font\": {\n          \"size\": 14\n        }\n      }\n    }\n  }\n}\n";
        // The dots in the application's name do not divide it: "org.kde.dolphin" is one member
        // name, while "theme.font.size" is followed through three levels. Four objects are made to
        // hold the one value.
        QTest::newRow("member-made-with-its-objects")
            << common << QStringList { "set", "--app", "org.kde.dolphin", "theme.font.size", "14" } << dolphin;
        // The name may also be joined to the option with an equals sign. The copy is needed
        // because replace() changes the array it is called on, and dolphin is const.
        QTest::newRow("member-value-changed")
            << dolphin << QStringList { "set", "--app=org.kde.dolphin", "theme.font.size", "16" }
            << QByteArray(dolphin).replace("\"size\": 14", "\"size\": 16");
        // leaveAlone stands directly in the application's member, outside any group, and the word
        // "yes" is stored as true.
        QTest::newRow("leave-alone")
            << common << QStringList { "set", "--app", "krita", "leaveAlone", "yes" }
            << QByteArray("{\n  \"theme\": {\n    \"style\": \"Fusion\"\n  },\n  \"applications\": {\n"
                          "    \"krita\": {\n      \"leaveAlone\": true\n    }\n  }\n}\n");
        // Removing the size empties "font", "theme", "org.kde.dolphin" and "applications" in turn.
        // All four go, with the comma after the "theme" that stays, which gives common again.
        QTest::newRow("last-key-takes-the-member-and-the-object")
            << dolphin << QStringList { "unset", "--app", "org.kde.dolphin", "theme.font.size" } << common;
        // Without a key, unset takes the application's member with all it contains, and
        // "applications" too, since it would be left empty.
        QTest::newRow("whole-member") << dolphin << QStringList { "unset", "--app", "org.kde.dolphin" } << common;
        // The member Lumora takes for the name, written in another case.
        QTest::newRow("member-in-another-case-changed")
            << dolphin << QStringList { "set", "--app", "ORG.KDE.Dolphin", "theme.font.size", "16" }
            << QByteArray(dolphin).replace("\"size\": 14", "\"size\": 16");
        // The name's case does not matter for removal either, so no second member is needed and
        // none is left behind.
        QTest::newRow("member-in-another-case-removed")
            << dolphin << QStringList { "unset", "--app", "Org.KDE.dolphin" } << common;
        // Taking a key from an application that has no member succeeds and leaves the file alone;
        // no empty member is made for it.
        QTest::newRow("another-member-untouched")
            << dolphin << QStringList { "unset", "--app", "org.kde.kate", "theme.font.size" } << dolphin;
        // theme.style is set only at the top level. With --app the command must not fall back on
        // that one and remove it for every application.
        QTest::newRow("top-level-key-untouched")
            << dolphin << QStringList { "unset", "--app", "org.kde.dolphin", "theme.style" } << dolphin;
    }

    // Here the arguments column holds the whole command line, including the word "set" or "unset",
    // because the rows use both.
    void applicationMember()
    {
        QFETCH(QByteArray, original);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        sandbox->write(QStringLiteral("config/lumora/config.json"), original);
        const ProcessResult result = sandbox->lumoractl(arguments);
        QCOMPARE(QString::fromUtf8(result.err), QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(readFile(configPath()), expected);
    }

    // Status 1 stands for a key, a value or a file content that is refused. Status 2 stands for a
    // command line that cannot be used, and for a file over the size limit. %FILE% in a message is
    // filled in by refused().
    void refused_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("exitCode");

        // The last row pads this text with spaces to 1024 * 1024 + 1 = 1048577 bytes, one more
        // than the limit. It is still valid JSON, so size alone is the reason for refusing it. The
        // message gives 1.1 MiB, as "1.0 MiB" would not look larger than the limit.
        const QByteArray valid = "{\"misc\": {\"uiEffects\": 1}}\n";
        // A known key that is spelt nearly the same is suggested; without one, the message points
        // to the list of keys, as in the row for leaveAlone.
        QTest::newRow("unknown-key")
            << valid << QStringList { "set", "misc.singleClickActivation", "true" }
            << QStringLiteral("unknown key 'misc.singleClickActivation'; did you mean 'misc.singleClickActivate'?")
            << 1;
        QTest::newRow("not-a-number") << valid << QStringList { "set", "theme.font.size", "big" }
                                      << QStringLiteral("theme.font.size takes a whole number, not 'big'") << 1;
        QTest::newRow("fraction") << valid << QStringList { "set", "theme.font.size", "10.5" }
                                  << QStringLiteral("theme.font.size takes a whole number, not '10.5'") << 1;
        // 6 is the first number above the allowed range. The message spells out what each number
        // means, so the user need not look it up.
        QTest::newRow("outside-the-range-qt-defines")
            << valid << QStringList { "set", "misc.keyboardScheme", "6" }
            << QStringLiteral("misc.keyboardScheme takes 0 to 5 (Keyboard shortcut scheme: 0 Windows, 1 macOS, 2 X11, "
                              "3 KDE, 4 GNOME, 5 CDE), not 6")
            << 1;
        QTest::newRow("not-a-switch") << valid << QStringList { "set", "misc.menusHaveIcons", "maybe" }
                                      << QStringLiteral("misc.menusHaveIcons takes true or false, not 'maybe'") << 1;
        QTest::newRow("appearance-unknown-word")
            << valid << QStringList { "set", "theme.appearance", "night" }
            << QStringLiteral("theme.appearance takes \"auto\", \"light\" or \"dark\", not 'night'") << 1;
        QTest::newRow("accent-no-color") << valid << QStringList { "set", "theme.accentColor", "bluish" }
                                         << QStringLiteral("theme.accentColor takes a color such as #3daee9, auto or an "
                                                           "empty string, not 'bluish'")
                                         << 1;
        QTest::newRow("style-lumora") << valid << QStringList { "set", "theme.style", "Lumora" }
                                      << QStringLiteral("theme.style cannot name Lumora itself") << 1;
        // An argument after a colon does not get the name past the check, and neither does writing
        // it in lower case.
        QTest::newRow("dialog-theme-lumora-with-argument")
            << valid << QStringList { "set", "misc.dialogTheme", "lumora:x" }
            << QStringLiteral("misc.dialogTheme cannot name Lumora itself") << 1;
        QTest::newRow("invalid-json-file")
            << QByteArray("{\n  \"misc\": {\n}") << QStringList { "set", "misc.uiEffects", "1" }
            << QStringLiteral("%FILE%:3:2: invalid JSON: expected ',' or '}' after a member, found the end of the "
                              "file; not changed (see 'lumoractl check')")
            << 1;
        // This is valid JSON, so no position is given, but an array has no members that a key
        // could name.
        QTest::newRow("top-level-array") << QByteArray("[]") << QStringList { "unset", "misc.uiEffects" }
                                         << QStringLiteral("%FILE%: the top level is not an object; not changed") << 1;
        QTest::newRow("value-missing") << valid << QStringList { "set", "theme.style" }
                                       << QStringLiteral("usage: lumoractl set [--file FILE] [--app NAME] KEY VALUE")
                                       << 2;
        // The option comes last, so no name follows it. The key and value before it are complete,
        // which leaves the missing name as the only thing to report.
        QTest::newRow("app-name-missing") << valid << QStringList { "set", "theme.style", "Fusion", "--app" }
                                          << QStringLiteral("--app needs an application name") << 2;
        QTest::newRow("app-name-empty") << valid << QStringList { "unset", "--app=" }
                                        << QStringLiteral("--app needs an application name") << 2;
        // Without --app the key is unknown, although the same word is accepted for an application.
        QTest::newRow("leave-alone-only-for-an-application")
            << valid << QStringList { "set", "leaveAlone", "true" } << QStringLiteral("unknown key 'leaveAlone' (see 'lumoractl keys')")
            << 1;
        QTest::newRow("leave-alone-not-a-switch")
            << valid << QStringList { "set", "--app", "krita", "leaveAlone", "maybe" }
            << QStringLiteral("leaveAlone takes true or false, not 'maybe'") << 1;
        // A value for an application goes through the same range check as one at the top level:
        // 500 lies outside 1 to 72.
        QTest::newRow("app-value-checked-as-the-top-level")
            << valid << QStringList { "set", "--app", "krita", "theme.font.size", "500" }
            << QStringLiteral("theme.font.size takes 1 to 72 (Point size of the general font), not 500") << 1;
        // An absent key is normally no error for unset, see unsetOfAnAbsentKeyWritesNothing(), but
        // an unknown one is most likely a slip, and a silent success would hide it.
        QTest::newRow("unset-unknown-key-not-in-file")
            << valid << QStringList { "unset", "misc.uiEffect" }
            << QStringLiteral("unknown key 'misc.uiEffect'; did you mean 'misc.uiEffects'?") << 1;
        // Lumora would not read the file, edited or not.
        QTest::newRow("file-larger-than-lumora-reads")
            << valid + QByteArray(1024 * 1024 + 1 - valid.size(), ' ') << QStringList { "set", "misc.uiEffects", "2" }
            << QStringLiteral("%FILE%: file is 1.1 MiB, larger than the 1 MiB Lumora reads; not changed") << 2;
    }

    // Compares stderr as a whole, so a refusal must give exactly one line with the program's name
    // in front, and then checks that the file still has its original bytes.
    void refused()
    {
        QFETCH(QByteArray, original);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(int, exitCode);
        sandbox->write(QStringLiteral("config/lumora/config.json"), original);
        const ProcessResult result = sandbox->lumoractl(arguments);
        // The path is known only now, after init() has made the sandbox.
        message.replace(QLatin1String("%FILE%"), configPath());
        QCOMPARE(QString::fromUtf8(result.err), QLatin1String("lumoractl: ") + message + QLatin1Char('\n'));
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(readFile(configPath()), original);
    }

    // No file has been written beforehand, so set has to create one. It starts with "$schema",
    // uses four spaces per level and ends with a line break.
    void newFileAtTheUserLocation()
    {
        const ProcessResult result = sandbox->lumoractl(
            { QStringLiteral("set"), QStringLiteral("theme.quickStyle"), QStringLiteral("Basic") });
        QCOMPARE(QString::fromUtf8(result.err), QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(readFile(configPath()),
            "{\n    \"$schema\": \"" + schemaUrl()
                + "\",\n    \"theme\": {\n        \"quickStyle\": \"Basic\"\n    }\n}\n");
        // umask() tells the current mask only by setting a new one, so it is set to 0 and put back
        // at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // The command inherits this process's mask. With a mask of 022, for example, the new file
        // must have the mode 0644, as if any ordinary program had created it.
        QCOMPARE(fileStatus(configPath()).st_mode & 0777, 0666 & ~mask);
    }

    // An icon theme that is not found gives a warning, not a refusal: the value is written and the
    // status is 0, so a theme can be set before it is installed.
    void writesWhatIsNotInstalledWithAWarning()
    {
        sandbox->write(QStringLiteral("config/lumora/config.json"), "{}");
        const ProcessResult result = sandbox->lumoractl(
            { QStringLiteral("set"), QStringLiteral("theme.iconTheme"), QStringLiteral("NoSuchIcons") });
        // The directories must be listed in this order: .icons in the home directory, then the
        // user's data directory, then the system's.
        QCOMPARE(QString::fromUtf8(result.err),
            QStringLiteral("lumoractl: warning: icon theme \"NoSuchIcons\" is not installed in the icon search paths "
                           "(%1/.icons, %2/icons, %3/icons)\n")
                .arg(sandbox->path(QStringLiteral("home")), sandbox->path(QStringLiteral("data")),
                    sandbox->path(QStringLiteral("sysdata"))));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(readFile(configPath()),
            QByteArray("{\n    \"theme\": {\n        \"iconTheme\": \"NoSuchIcons\"\n    }\n}"));
    }

    void warnsOfAColorSchemeTooLargeToRead()
    {
        sandbox->write(QStringLiteral("config/lumora/config.json"), "{}");
        const QString scheme = sandbox->write(QStringLiteral("data/color-schemes/Huge.colors"), "[Colors:Window]\n");
        // Growing the file fills it with zero bytes after a valid first line, so the size is the
        // first thing to object to. At 200 MiB it is far above the 1 MiB limit.
        QVERIFY2(QFile::resize(scheme, 200 * 1024 * 1024), "cannot grow the scheme");
        const ProcessResult result
            = sandbox->lumoractl({ QStringLiteral("set"), QStringLiteral("theme.colorScheme"), scheme });
        QCOMPARE(QString::fromUtf8(result.err),
            QStringLiteral("lumoractl: warning: %1: file is 200 MiB, larger than the 1 MiB Lumora reads\n").arg(scheme));
        // Only the config file's own size leads to a refusal; for a scheme it names, a warning is
        // enough.
        QCOMPARE(result.exitCode, 0);
    }

    void replacesTheFileInOneStepKeepingItsMode()
    {
        sandbox->write(QStringLiteral("config/lumora/config.json"), "{\"misc\": {\"uiEffects\": 1}}");
        // Mode 0600 differs from what a usual mask such as 022 gives a new file, so it can only
        // survive if it is copied to the replacement.
        QVERIFY(QFile::setPermissions(configPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // The inode number identifies the file itself and not its name, which shows later whether
        // another file has taken the name.
        const ino_t before = fileStatus(configPath()).st_ino;
        QCOMPARE(sandbox->lumoractl({ QStringLiteral("set"), QStringLiteral("misc.uiEffects"), QStringLiteral("2") })
                     .exitCode,
            0);
        const struct stat after = fileStatus(configPath());
        QCOMPARE(after.st_mode & 07777, mode_t(0600));
        // A replacement is complete before it takes the name, so a reader sees either the old text
        // or the new one. Both files exist until then, so their inode numbers cannot be the same.
        QVERIFY2(after.st_ino != before, "the file was rewritten in place instead of being replaced");
        // Hidden entries are listed too, so a temporary file left in the directory would be found
        // under any name.
        QCOMPARE(QDir(sandbox->path(QStringLiteral("config/lumora")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("config.json") });
    }

    // theme.style is a known key that this file does not have. The same inode number shows that
    // the file was not even replaced by an equal copy, which would alert programs watching it for
    // nothing.
    void unsetOfAnAbsentKeyWritesNothing()
    {
        sandbox->write(QStringLiteral("config/lumora/config.json"), "{\"misc\": {\"uiEffects\": 1}}");
        const ino_t before = fileStatus(configPath()).st_ino;
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("unset"), QStringLiteral("theme.style") });
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(fileStatus(configPath()).st_ino, before);
    }

    void writesThroughSymbolicLinks_data()
    {
        QTest::addColumn<QStringList>("links"); // each links to the next; the last names the file
        QTest::addColumn<bool>("targetExists");
        // The texts after the first are link contents, each relative to the directory of its link:
        // from config/lumora, "../../dotfiles/lumora.json" leads to dotfiles/lumora.json.
        QTest::newRow("relative-link") << QStringList { "config/lumora/config.json", "../../dotfiles/lumora.json" }
                                       << true;
        // The second link lies in dotfiles, so its plain "lumora.json" means a file there. The
        // command has to follow both links and keep both.
        QTest::newRow("chain-of-links") << QStringList { "config/lumora/config.json", "../../dotfiles/link.json",
            "lumora.json" } << true;
        // The link is there but its target is not, so the target must be created and the link
        // kept.
        QTest::newRow("dangling-link-gets-its-target")
            << QStringList { "config/lumora/config.json", "../../dotfiles/lumora.json" } << false;
    }

    void writesThroughSymbolicLinks()
    {
        QFETCH(QStringList, links);
        QFETCH(bool, targetExists);
        // symlink() does not create directories, and in the row without a target no write() call
        // would make them either.
        QDir().mkpath(sandbox->path(QStringLiteral("config/lumora")));
        QDir().mkpath(sandbox->path(QStringLiteral("dotfiles")));
        QString current = sandbox->path(links.first());
        // current is the place for the next link, and after the loop the file at the end. In the
        // chain row it goes from config/lumora/config.json to dotfiles/link.json and then to
        // dotfiles/lumora.json, with two links made on the way.
        for (qsizetype i = 1; i < links.size(); ++i) {
            QVERIFY2(::symlink(QFile::encodeName(links.at(i)).constData(), QFile::encodeName(current).constData()) == 0,
                "cannot make a link");
            current = QDir::cleanPath(QFileInfo(current).absolutePath() + QLatin1Char('/') + links.at(i));
        }
        const QString target = current;
        // Written under its own path, which is where each row's links end.
        if (targetExists)
            sandbox->write(QStringLiteral("dotfiles/lumora.json"), "{\"misc\": {\"uiEffects\": 1}}");

        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("set"), QStringLiteral("--file"), configPath(),
            QStringLiteral("misc.uiEffects"), QStringLiteral("2") });
        QCOMPARE(QString::fromUtf8(result.err), QString());
        QCOMPARE(result.exitCode, 0);
        // Putting a new file in place under the link's own name would destroy the link, so the
        // replacement has to happen at the target.
        QVERIFY2(QFileInfo(configPath()).isSymLink(), "the link was replaced by a file");
        // symLinkTarget() gives an absolute path for the first link only, so the expected path is
        // completed in the same way. In the chain row that is dotfiles/link.json.
        QCOMPARE(QFile::symLinkTarget(configPath()),
            QDir::cleanPath(sandbox->path(QStringLiteral("config/lumora/") + links.at(1))));
        // An existing target keeps its single-line layout. A created one looks like any new file,
        // with "$schema" and four spaces per level.
        const QByteArray expected = targetExists
            ? QByteArray("{\"misc\": {\"uiEffects\": 2}}")
            : "{\n    \"$schema\": \"" + schemaUrl() + "\",\n    \"misc\": {\n        \"uiEffects\": 2\n    }\n}\n";
        QCOMPARE(readFile(target), expected);
    }

    void initWritesEveryDefault()
    {
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("init") });
        QCOMPARE(QString::fromUtf8(result.out), QStringLiteral("Wrote %1\n").arg(configPath()));
        QCOMPARE(result.exitCode, 0);

        const QJsonObject root = QJsonDocument::fromJson(readFile(configPath())).object();
        QCOMPARE(root.value(QLatin1String("$schema")).toString().toUtf8(), schemaUrl());
        // Goes through the table of keys itself, so a key added there is checked here without a
        // change to this test.
        for (const Lumora::ConfigKey &key : Lumora::configKeys())
            QCOMPARE(valueAtPath(root, QString::fromLatin1(key.key)), Lumora::defaultValue(key));
        // keys() returns the names sorted, with "$" before the letters. The comparison also makes
        // sure that init writes no other top-level member, such as "applications".
        QCOMPARE(root.keys(), (QStringList { "$schema", "misc", "theme" }));

        // The file that init writes must itself pass "lumoractl check", so the defaults have to be
        // values the checks accept.
        const ProcessResult check = sandbox->lumoractl({ QStringLiteral("check") });
        QCOMPARE(QString::fromUtf8(check.out), configPath() + QLatin1String(": no problems found\n"));
    }

    void initNeverOverwrites_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("existing-file") << false;
        QTest::newRow("dangling-link") << true;
    }

    void initNeverOverwrites()
    {
        QFETCH(bool, dangling);
        QDir().mkpath(sandbox->path(QStringLiteral("config/lumora")));
        // An existence test that follows links reports nothing at a dangling link, so init would
        // go on and create the target. The link itself has to count as an existing file.
        if (dangling)
            QFile::link(sandbox->path(QStringLiteral("nowhere.json")), configPath());
        else
            sandbox->write(QStringLiteral("config/lumora/config.json"), "{\"mine\": 1}");
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("init") });
        QCOMPARE(QString::fromUtf8(result.err),
            QStringLiteral("lumoractl: %1 already exists; not overwritten\n").arg(configPath()));
        QCOMPARE(result.exitCode, 1);
        if (dangling)
            QVERIFY2(!QFileInfo::exists(sandbox->path(QStringLiteral("nowhere.json"))),
                "init wrote through a dangling link");
        else
            QCOMPARE(readFile(configPath()), QByteArray("{\"mine\": 1}"));
    }

    // A running application's watcher must see each set as exactly one change.
    void runningWatcherSeesOneChangePerSet()
    {
        // Starts at 0 so that each of the values 1, 2 and 3 set below is a real change.
        sandbox->write(
            QStringLiteral("config/lumora/config.json"), "{\n    \"misc\": {\n        \"uiEffects\": 0\n    }\n}\n");
        // Declared before the watcher and so destroyed after it, also when a failed check leaves
        // the function early: the watcher never outlives its bus.
        SessionBus bus(sandbox->environment);
        QVERIFY2(bus.isValid(), "dbus-daemon must start a bus");
        // Must come before the watcher is made from this environment, or it would not get the
        // address of this bus.
        sandbox->environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());

        WatchProcess watcher(sandbox->environment);
        // A change made before the watcher is ready could be missed, and the counts below would
        // then be wrong. If it does not get ready, its log is shown.
        QVERIFY2(watcher.waitUntilOwner(), qPrintable(watcher.log().join(QLatin1Char('\n'))));
        for (int i = 1; i <= 3; ++i) {
            const ProcessResult result
                = sandbox->lumoractl({ QStringLiteral("set"), QStringLiteral("misc.uiEffects"), QString::number(i) });
            QCOMPARE(result.exitCode, 0);
            // The list of changes grows over the whole test, so after the set with value i it must
            // hold exactly i entries.
            QTRY_COMPARE_WITH_TIMEOUT(watcher.changes().size(), i, 10000);
            // Nothing more may follow within well over the watcher's 250 ms debounce.
            QVERIFY2(!QTest::qWaitFor([&] { return watcher.changes().size() > i; }, 1500),
                "one set gave more than one change");
        }

        // Status 0, and nothing on stderr but the watcher's messages.
        const QString failure = watcher.stop();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The bus is stopped last, after the watcher that uses it has ended.
        QVERIFY2(bus.stop(), "the session bus did not end cleanly");
    }
};

// The tests only run processes and read files, so a core application without a display is enough.
// The moc file has to be included below because the class with Q_OBJECT is defined in a source
// file.
QTEST_GUILESS_MAIN(TestLumoractlEdit)
#include "tst_lumoractledit.moc"

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "applications.h"
#include "configkeys.h"
#include "configlocation.h"
#include "configmanager.h"
#include "configreaders.h"
#include "filelimits.h"
#include "support/environmentguard.h"
#include "support/messagecapture.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <limits>
#include <thread>

#include <sys/stat.h>

using ValueMap = QVariantMap; // dotted key -> expected value; keys not named hold their default
Q_DECLARE_METATYPE(ValueMap)

static const QString debugRules = QStringLiteral("lumora.configmanager.debug=true");

// Gives a message the form in which it comes back from the capture when it was logged in this
// category. A message of the default category comes back bare, so the string-wrong-type rows do
// without this helper.
static QString prefixed(const QString &line)
{
    return QStringLiteral("lumora.configmanager: ") + line;
}

// Qt Test pairs a slot with the slot of the same name plus _data, runs the slots in the order of
// their declaration, and calls the test once per row. Moving a slot therefore changes the order of
// the run, which matters for the first one. The tests share the sandbox directory, but build their
// records anew for each row.
class TestConfigManager : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so files stay between tests and rows. Names such as
    // config.json and good.json are written again and again with new content, while missing.json
    // and nowhere.json must not be created by a test, as rows rely on their absence.
    Sandbox sandbox;

    // The key table drives the comparison, not the expected map: a key that the map leaves out
    // must hold its default, so a value that leaks into the wrong key is found too. A failing
    // QVERIFY2 returns from this helper alone, and the calling test goes on with its next line.
    static void compareRecord(const ConfigManager &record, const ValueMap &expected)
    {
        for (const Lumora::ConfigKey &key : Lumora::configKeys()) {
            const QString name = QString::fromLatin1(key.key);
            const QJsonValue actual = Lumora::currentValue(record, key);
            // Both sides are brought to QJsonValue, so one comparison serves strings, numbers and
            // booleans alike.
            const QJsonValue wanted = expected.contains(name) ? QJsonValue::fromVariant(expected.value(name))
                                                              : Lumora::defaultValue(key);
            QVERIFY2(actual == wanted,
                     qPrintable(QStringLiteral("%1 is %2, expected %3")
                                    .arg(name, actual.toVariant().toString(), wanted.toVariant().toString())));
        }
    }

    // json followed by blanks up to exactly size bytes.
    static QByteArray paddedTo(const QByteArray &json, qint64 size)
    {
        // Blanks after the closing brace are legal JSON whitespace, so the size changes and the
        // content does not. The size must not be smaller than the JSON text itself.
        return json + QByteArray(qsizetype(size) - json.size(), ' ');
    }

    // A record that a first, successful load filled with non-default values.
    ConfigManager loadedRecord()
    {
        ConfigManager record;
        // The values have to differ from the defaults, for instance 14 against a default font size
        // of 11. Otherwise a test could not tell a kept value from one that was reset.
        record.loadFromPath(sandbox.write(QStringLiteral("good.json"), R"({
            "theme": {"style": "Windows", "font": {"family": "DejaVu Sans", "size": 14}},
            "misc": {"menusHaveIcons": false, "wheelScrollLines": 7}
        })"));
        return record;
    }

    // Mirrors the JSON text in loadedRecord(), so the two must be changed together. Keys that are
    // not named here were missing from that file and hold their defaults.
    static ValueMap loadedValues()
    {
        return {{"theme.style", "Windows"},
                {"theme.font.family", "DejaVu Sans"},
                {"theme.font.size", 14},
                {"misc.menusHaveIcons", false},
                {"misc.wheelScrollLines", 7}};
    }

private Q_SLOTS:
    // Must run first: nothing else in this program touches configManager().
    void concurrentFirstUseLoadsOnce()
    {
        // The environment is changed before the threads start, because setting a variable while
        // another thread reads the environment is a data race.
        EnvironmentGuard environment;
        environment.set("LUMORA_CONFIG", QFile::encodeName(sandbox.write(QStringLiteral("first.json"), R"({"theme": {"font": {"size": 13}}})")));
        // The rule switches on the category's debug output, which is silent otherwise, as
        // messagesOffByDefault() checks. The capture has to exist before the first load, or the
        // message counted below would be missed.
        MessageCapture capture(debugRules);

        // Each thread writes its own element, and the elements are read after both joins, so no
        // lock is needed.
        ConfigManager *seen[2] = {};
        // Works as a starting gate. Both threads wait on the shared future, and setting the
        // promise releases them together, so that their first calls of configManager() overlap as
        // closely as possible. Without it the first thread could be done before the second one has
        // started.
        std::promise<void> go;
        std::shared_future<void> start = go.get_future().share();
        std::thread first([&] { start.wait(); seen[0] = configManager(); });
        std::thread second([&] { start.wait(); seen[1] = configManager(); });
        go.set_value();
        first.join();
        second.join();

        QVERIFY2(seen[0] && seen[0] == seen[1], "both threads must get the one instance");
        // 13 is not the default of 11, so this shows that the instance was filled from first.json
        // and not merely created.
        QCOMPARE(seen[0]->fontSize, 13);
        QCOMPARE(seen[0]->configPath, sandbox.path(QStringLiteral("first.json")));
        // The file gives a font size and no style, so one load logs this line once. Finding it
        // exactly once shows that the two racing calls led to a single load, which comparing the
        // pointers alone would not prove.
        const QString missingStyle = prefixed(QStringLiteral(R"(Config: key missing or null for "theme.style" - using default: "")"));
        QCOMPARE(capture.lines().count(missingStyle), 1);
        // A later call hands out the same object.
        QCOMPARE(configManager(), seen[0]);
    }

    void load_data()
    {
        // The messages column lists lines that must appear in this order. Other lines may stand
        // between them, because a short document also logs a line for the keys it lacks. An empty
        // list thus demands nothing, except in the full-file row, which load() treats more
        // strictly.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ValueMap>("expected");
        QTest::addColumn<QStringList>("messages");

        // Gives a value for every key, since load() accepts no message at all for this row. A key
        // newly added to the table needs a value here, or its missing-key line makes the row fail.
        // The dark scheme's path starts with a tilde and is expected under the HOME that load()
        // sets.
        QTest::newRow("full-file") << QByteArray(R"({
            "theme": {"colorScheme": "/s/A.colors", "iconTheme": "breeze", "style": "Windows", "quickStyle": "Basic",
                      "appearance": "dark", "colorSchemeLight": "/s/L.colors", "colorSchemeDark": "~/D.colors",
                      "colorSchemeHighContrast": "/s/H.colors", "iconThemeLight": "breeze",
                      "iconThemeDark": "breeze-dark", "accentColor": "steelblue",
                      "cursorTheme": "DMZ-White", "cursorSize": 48,
                      "fontFixed": {"family": "DejaVu Sans Mono", "size": 10, "weight": 700},
                      "font": {"family": "DejaVu Sans", "size": 12, "weight": 400}},
            "misc": {"singleClickActivate": false, "menusHaveIcons": false, "shortcutsForContextMenus": false,
                     "cursorFlashTime": 0, "mouseDoubleClickInterval": 250, "toolButtonStyle": 2,
                     "dialogButtonBoxLayout": 2, "keyboardScheme": 3, "uiEffects": 6, "wheelScrollLines": 5,
                     "dialogTheme": "gtk3"}})")
                                   << ValueMap{{"theme.colorScheme", "/s/A.colors"}, {"theme.iconTheme", "breeze"},
                                               {"theme.cursorTheme", "DMZ-White"}, {"theme.cursorSize", 48},
                                               {"theme.style", "Windows"}, {"theme.quickStyle", "Basic"},
                                               {"theme.fontFixed.family", "DejaVu Sans Mono"}, {"theme.fontFixed.size", 10},
                                               {"theme.fontFixed.weight", 700}, {"theme.font.family", "DejaVu Sans"},
                                               {"theme.font.size", 12}, {"theme.font.weight", 400},
                                               {"misc.singleClickActivate", false}, {"misc.menusHaveIcons", false},
                                               {"misc.shortcutsForContextMenus", false}, {"misc.cursorFlashTime", 0},
                                               {"misc.mouseDoubleClickInterval", 250}, {"misc.toolButtonStyle", 2},
                                               {"misc.dialogButtonBoxLayout", 2}, {"misc.keyboardScheme", 3},
                                               {"misc.uiEffects", 6}, {"misc.wheelScrollLines", 5},
                                               {"misc.dialogTheme", "gtk3"}, {"theme.appearance", "dark"},
                                               {"theme.colorSchemeLight", "/s/L.colors"},
                                               {"theme.colorSchemeDark", "/home/u/D.colors"},
                                               {"theme.colorSchemeHighContrast", "/s/H.colors"},
                                               {"theme.iconThemeLight", "breeze"}, {"theme.iconThemeDark", "breeze-dark"},
                                               {"theme.accentColor", "steelblue"}}
                                   << QStringList();
        QTest::newRow("appearance-unknown-word")
            << QByteArray("{\"theme\": {\"appearance\": \"night\"}}") << ValueMap{{"theme.appearance", "auto"}}
            << QStringList{prefixed(QStringLiteral("Config: \"theme.appearance\" takes one of \"auto, light, dark\" "
                                                   "but got \"night\" - using default: \"auto\""))};
        // Names a sample of the keys, one or more for each kind of default: text, number and
        // boolean. Their order is the order in which the loader reads the keys.
        QTest::newRow("empty-object-all-defaults")
            << QByteArray("{}") << ValueMap()
            << QStringList{prefixed(R"(Config: key missing or null for "theme.colorScheme" - using default: "")"),
                           prefixed(R"(Config: key missing or null for "theme.fontFixed.family" - using default: "monospace")"),
                           prefixed(R"(Config: key missing or null for "theme.font.size" - using default: 11)"),
                           prefixed(R"(Config: key missing or null for "misc.menusHaveIcons" - using default: true)"),
                           prefixed(R"(Config: key missing or null for "misc.dialogTheme" - using default: "")")};
        // JSON has one number type, so what counts is whether the value is whole, not how it is
        // written: 12.0 is taken as 12.
        QTest::newRow("whole-double-accepted") << QByteArray(R"({"theme": {"font": {"size": 12.0}}})")
                                               << ValueMap{{"theme.font.size", 12}} << QStringList();
        QTest::newRow("negative-accepted") << QByteArray(R"({"misc": {"wheelScrollLines": -3}})")
                                           << ValueMap{{"misc.wheelScrollLines", -3}} << QStringList();
        // Both ends of a range belong to it: 1 and 72 for a size, -1 and 1000 for a weight. The
        // fixed font's weight of -1 is not named among the expected values, so the row also
        // requires -1 to be that key's default.
        QTest::newRow("font-range-edges-accepted")
            << QByteArray(R"({"theme": {"font": {"size": 72, "weight": 1000}, "fontFixed": {"size": 1, "weight": -1}}})")
            << ValueMap{{"theme.font.size", 72}, {"theme.font.weight", 1000}, {"theme.fontFixed.size", 1}}
            << QStringList();
        // The messages follow the loader's order of keys and not the file's: the fixed font is
        // reported first, although it stands second in the document.
        QTest::newRow("font-size-beyond-range-rejected")
            << QByteArray(R"({"theme": {"font": {"size": 200}, "fontFixed": {"size": 0}}})") << ValueMap()
            << QStringList{prefixed(R"(Config: "theme.fontFixed.size" is 0, outside the range 1 to 72; the default 11 is used)"),
                           prefixed(R"(Config: "theme.font.size" is 200, outside the range 1 to 72; the default 11 is used)")};
        // A refused value costs its own key and nothing else. The tool button style beside it is
        // still taken as 2.
        QTest::newRow("enum-beyond-range-rejected")
            << QByteArray(R"({"misc": {"dialogButtonBoxLayout": 1000000, "toolButtonStyle": 2}})")
            << ValueMap{{"misc.toolButtonStyle", 2}}
            << QStringList{prefixed(R"(Config: "misc.dialogButtonBoxLayout" is 1000000, outside the range 0 to 4; the default 0 is used)")};
        QTest::newRow("negative-zero-is-zero") << QByteArray(R"({"misc": {"uiEffects": -0}})")
                                               << ValueMap{{"misc.uiEffects", 0}} << QStringList();
        // A fraction is not rounded or cut off. 2.5 is refused as a whole, and the key takes its
        // default.
        QTest::newRow("fraction-rejected")
            << QByteArray(R"({"misc": {"cursorFlashTime": 2.5}})") << ValueMap()
            << QStringList{prefixed(R"(Config: expected integer at "misc.cursorFlashTime" but got non-integer number 2.5)")};
        // The number at the end of such messages is the value of QJsonValue::Type: 1 stands for a
        // boolean, 2 for a number, 3 for a string and 4 for an array. The digits in the string are
        // not converted.
        QTest::newRow("number-as-string-rejected")
            << QByteArray(R"({"theme": {"font": {"size": "12"}}})") << ValueMap()
            << QStringList{prefixed(R"(Config: expected number at "theme.font.size" but got 3)")};
        QTest::newRow("number-as-bool-rejected")
            << QByteArray(R"({"theme": {"font": {"size": true}}})") << ValueMap()
            << QStringList{prefixed(R"(Config: expected number at "theme.font.size" but got 1)")};
        // Both numbers are whole and fit a double, but not an int, so they must be caught before
        // the conversion, whose result would be undefined. The wording differs from that for a
        // fraction and from that for a key's own range.
        QTest::newRow("beyond-int-rejected")
            << QByteArray(R"({"misc": {"cursorFlashTime": 1e10, "wheelScrollLines": -1e308}})") << ValueMap()
            << QStringList{prefixed(R"(Config: expected integer at "misc.cursorFlashTime" but got out-of-range number 1e+10)"),
                           prefixed(R"(Config: expected integer at "misc.wheelScrollLines" but got out-of-range number -1e+308)")};
        // The largest int itself still passes. A double holds it exactly, so nothing is lost on
        // the way through JSON.
        QTest::newRow("int-max-accepted") << QByteArray(R"({"misc": {"cursorFlashTime": 2147483647}})")
                                          << ValueMap{{"misc.cursorFlashTime", 2147483647}} << QStringList();
        // A null is reported and handled like an absent key, so a file can use it to ask for the
        // default.
        QTest::newRow("null-is-missing")
            << QByteArray(R"({"misc": {"uiEffects": null}})") << ValueMap()
            << QStringList{prefixed(R"(Config: key missing or null for "misc.uiEffects" - using default: 0)")};
        // With a string in place of the object, the way to the nested keys ends early. They count
        // as missing and not as wrongly typed.
        QTest::newRow("parent-not-an-object")
            << QByteArray(R"({"theme": "dark"})") << ValueMap()
            << QStringList{prefixed(R"(Config: key missing or null for "theme.font.size" - using default: 11)")};
        // Numbers are accepted for a boolean: 0 gives false and 7 gives true, while 0.5 gives
        // false as if cut to 0. The 7 is for menusHaveIcons, which is left out of the expected
        // values because true is its default.
        QTest::newRow("bool-from-numbers")
            << QByteArray(R"({"misc": {"singleClickActivate": 0, "menusHaveIcons": 7, "shortcutsForContextMenus": 0.5}})")
            << ValueMap{{"misc.singleClickActivate", false}, {"misc.shortcutsForContextMenus", false}} << QStringList();
        // Text is not interpreted. The string "false" is refused, and the key keeps its default of
        // true.
        QTest::newRow("bool-from-string-rejected")
            << QByteArray(R"({"misc": {"menusHaveIcons": "false"}})") << ValueMap()
            << QStringList{prefixed(R"(Config: expected bool or numeric (0/1) at "misc.menusHaveIcons" but got 3)")};
        QTest::newRow("empty-string-kept") << QByteArray(R"({"theme": {"iconTheme": "", "style": ""}})") << ValueMap()
                                           << QStringList();
        // This one message goes to the default category, so it shows without any rule.
        QTest::newRow("string-wrong-type")
            << QByteArray(R"({"theme": {"style": 5, "iconTheme": ["breeze"]}})") << ValueMap()
            << QStringList{QStringLiteral(R"(Config: expected string at "theme.iconTheme" but got 4)"),
                           QStringLiteral(R"(Config: expected string at "theme.style" but got 2)")};
        // The dots in a key separate nested objects, so a single member whose name contains dots
        // is not the same thing and is not found.
        QTest::newRow("dotted-member-name-not-found")
            << QByteArray(R"({"theme.font.size": 14})") << ValueMap()
            << QStringList{prefixed(R"(Config: key missing or null for "theme.font.size" - using default: 11)")};
        // A leading tilde is expanded for the scheme path, while an icon theme is kept as written,
        // even if it looks like a path.
        QTest::newRow("only-color-scheme-expanded")
            << QByteArray(R"({"theme": {"colorScheme": "~/schemes/Night.colors", "iconTheme": "~/icons"}})")
            << ValueMap{{"theme.colorScheme", "/home/u/schemes/Night.colors"}, {"theme.iconTheme", "~/icons"}}
            << QStringList();
        QTest::newRow("unknown-members-ignored")
            << QByteArray(R"({"$schema": "x", "theme": {"fontt": 1, "font": {"size": 9}}, "extra": []})")
            << ValueMap{{"theme.font.size", 9}} << QStringList();
        QTest::newRow("utf8-values") << QByteArray(R"({"theme": {"font": {"family": "Noto Sans CJK 日本語"}}})")
                                     << ValueMap{{"theme.font.family", QStringLiteral("Noto Sans CJK 日本語")}}
                                     << QStringList();
        // The file is read in text mode: a carriage return is dropped wherever it is.
        QTest::newRow("carriage-returns-dropped") << QByteArray("{\r\n\"theme\": {\"style\": \"Win\rdows\"}\r\n}\r\n")
                                                  << ValueMap{{"theme.style", "Windows"}} << QStringList();
        // The limit is inclusive. The row one-byte-over-the-limit in failedLoadKeepsValues_data()
        // covers the other side of the same edge.
        QTest::newRow("exactly-the-limit-read")
            << paddedTo(R"({"misc": {"wheelScrollLines": 6}})", Lumora::configFileLimit.bytes())
            << ValueMap{{"misc.wheelScrollLines", 6}} << QStringList();
    }

    void load()
    {
        QFETCH(QByteArray, content);
        QFETCH(ValueMap, expected);
        QFETCH(QStringList, messages);
        EnvironmentGuard environment;
        // The rows expect expanded paths under this directory. Without a fixed HOME the result
        // would depend on the user who runs the test.
        environment.set("HOME", "/home/u");
        MessageCapture capture(debugRules);

        // A new record for each row keeps values from an earlier row out of the comparison with
        // the defaults.
        ConfigManager record;
        record.loadFromPath(sandbox.write(QStringLiteral("config.json"), content));

        compareRecord(record, expected);
        const QStringList lines = capture.lines();
        // Looks for the messages as a subsequence of the captured lines. Going on one past the
        // last hit enforces the order and keeps one line from answering for two messages: with the
        // lines A, B, C the list A, C passes, and the list C, A fails.
        qsizetype from = 0;
        for (const QString &message : messages) {
            const qsizetype at = lines.indexOf(message, from);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing, or out of order: %1\ngot:\n%2").arg(message, lines.join('\n'))));
            from = at + 1;
        }
        // The tag is wrapped in a view so that its text is compared. Comparing two char pointers
        // would compare addresses.
        if (QByteArrayView(QTest::currentDataTag()) == "full-file")
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    }

    // Which member of "applications" names an application.
    void matchApplication_data()
    {
        QTest::addColumn<QByteArray>("applications");
        QTest::addColumn<QStringList>("names"); // desktop file name, application name, executable
        QTest::addColumn<QString>("member");    // "" for none
        // Holds the enumerator as an int, which QTest can store and print without further help. In
        // the rows without a match the 0 is a filler that is not compared.
        QTest::addColumn<int>("by");

        using By = Lumora::ApplicationMatch::By;
        // The three names differ from one another, so the member found shows which of them led to
        // it.
        const QStringList dolphin { QStringLiteral("org.kde.dolphin"), QStringLiteral("dolphin"),
            QStringLiteral("dolphin-bin") };
        QTest::newRow("desktop-file-name") << QByteArray(R"({"org.kde.dolphin": {}})") << dolphin << "org.kde.dolphin"
                                           << int(By::DesktopFileName);
        QTest::newRow("application-name") << QByteArray(R"({"dolphin": {}})") << dolphin << "dolphin"
                                          << int(By::ApplicationName);
        QTest::newRow("executable") << QByteArray(R"({"dolphin-bin": {}})") << dolphin << "dolphin-bin"
                                    << int(By::ExecutableName);
        // The executable's member stands first in the document. The match must follow the rank of
        // the name, not the position in the file.
        QTest::newRow("desktop-file-name-wins-over-executable")
            << QByteArray(R"({"dolphin-bin": {}, "org.kde.dolphin": {}})") << dolphin << "org.kde.dolphin"
            << int(By::DesktopFileName);
        QTest::newRow("application-name-wins-over-executable")
            << QByteArray(R"({"dolphin-bin": {}, "dolphin": {}})") << dolphin << "dolphin" << int(By::ApplicationName);
        // The result carries the spelling found in the file, not that of the application, so that
        // the member can be looked up by it afterwards.
        QTest::newRow("case-ignored") << QByteArray(R"({"Dolphin": {}})") << dolphin << "Dolphin"
                                      << int(By::ApplicationName);
        // Three members differ in case alone and would fit equally if case were ignored, so the
        // exact spelling has to decide.
        QTest::newRow("exact-case-wins") << QByteArray(R"({"DOLPHIN": {}, "dolphin": {}, "Dolphin": {}})") << dolphin
                                         << "dolphin" << int(By::ApplicationName);
        QTest::newRow("none") << QByteArray(R"({"kate": {}, "org.kde.kate": {}})") << dolphin << "" << 0;
        // With an empty desktop file name, neither of the other names equals the member. That
        // dolphin is the last part of org.kde.dolphin does not count.
        QTest::newRow("no-desktop-file-name-yet")
            << QByteArray(R"({"org.kde.dolphin": {}})")
            << QStringList { QString(), QStringLiteral("dolphin"), QStringLiteral("dolphin") } << "" << 0;
        // The member's name and two of the application's names are empty. Empty must not be taken
        // as equal to empty here, or such a member would apply to an application that lacks one of
        // its names.
        QTest::newRow("empty-member-name-names-nothing")
            << QByteArray(R"({"": {}})") << QStringList { QString(), QString(), QStringLiteral("x") } << "" << 0;
        // Names are compared whole. Neither the start of an application name nor the start of a
        // desktop file name is enough.
        QTest::newRow("part-of-a-name") << QByteArray(R"({"dolph": {}, "org.kde": {}})") << dolphin << "" << 0;
    }

    void matchApplication()
    {
        QFETCH(QByteArray, applications);
        QFETCH(QStringList, names);
        QFETCH(QString, member);
        QFETCH(int, by);

        // The fields are filled by position, so the rows must give the desktop file name, the
        // application name and the executable in this order.
        const Lumora::ApplicationIdentity identity { names.at(0), names.at(1), names.at(2) };
        const std::optional<Lumora::ApplicationMatch> match
            = Lumora::matchApplication(QJsonDocument::fromJson(applications).object(), identity);
        // An empty member in the row means that no match may be returned. The check goes both
        // ways, so an unexpected match fails as well.
        QCOMPARE(match.has_value(), !member.isEmpty());
        if (match) {
            QCOMPARE(match->member, member);
            QCOMPARE(int(match->by), by);
        }
    }

    // A member's values read over the file's common values, for that
    // application only.
    void applicationMember_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("application");
        QTest::addColumn<ValueMap>("expected");
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("leaveAlone");
        QTest::addColumn<QStringList>("messages");

        // The rows share this one document and differ in the application that reads it. It holds a
        // member with good values, one that asks to be left alone, one that is no object, and one
        // whose values are mostly refused.
        const QByteArray file = R"({
            "theme": {"style": "Windows", "font": {"size": 12}},
            "misc": {"wheelScrollLines": 5},
            "applications": {
                "konsole": {"theme": {"font": {"size": 15}, "colorScheme": "~/dark.colors"}},
                "krita": {"leaveAlone": true},
                "gimp-qt": "dark",
                "kate": {"theme": {"font": {"size": 500}, "style": 7, "appearance": "dim"},
                         "misc": {"wheelScrollLines": 2.5, "menusHaveIcons": "no", "singleClickActivate": false}}
            }
        })";
        // What an application gets where its own member says nothing. The 12 differs from the
        // default size of 11, which lets the rows tell a fallback to the common value from a
        // fallback to the default.
        const ValueMap common { { "theme.style", "Windows" }, { "theme.font.size", 12 }, { "misc.wheelScrollLines", 5 } };
        QTest::newRow("other-application-gets-common") << file << "dolphin" << common << "" << false << QStringList();
        QTest::newRow("no-application-gets-common") << file << "" << common << "" << false << QStringList();

        // The member is laid over the common values key by key: the size goes from 12 to 15 and a
        // scheme is added, while the style and the scroll lines stay. The tilde is expanded here
        // as it is in the common part.
        ValueMap konsole = common;
        konsole.insert("theme.font.size", 15);
        konsole.insert("theme.colorScheme", "/home/u/dark.colors");
        QTest::newRow("member-over-common") << file << "konsole" << konsole << "konsole" << false << QStringList();

        // The flag is raised, yet the record still holds the common values. Acting on the flag is
        // left to whoever uses the record.
        QTest::newRow("leave-alone") << file << "krita" << common << "krita" << true << QStringList();

        // A member that is no object counts as no match: its name is not recorded, and a message
        // says so.
        QTest::newRow("member-no-object")
            << file << "gimp-qt" << common << "" << false
            << QStringList { prefixed(R"(Config: applications member "gimp-qt" is no object - the common settings apply)") };

        // One valid value among five refused ones. The valid one is applied, and a refused one
        // leaves the common value standing: the size of 500 yields the common 12 and not the
        // default 11.
        ValueMap kate = common;
        kate.insert("misc.singleClickActivate", false);
        // The second argument is the value as QDebug prints a QJsonValue, with its JSON type in
        // front.
        const auto refused = [](const char *key, const char *value) {
            return prefixed(QStringLiteral("Config: applications member \"kate\" gives %1 %2 which is refused - the "
                                           "common value stays")
                                .arg(QLatin1String(key), QLatin1String(value)));
        };
        QTest::newRow("refused-values-keep-common")
            << file << "kate" << kate << "kate" << false
            << QStringList { refused("theme.style", "QJsonValue(double, 7)"),
                   refused("theme.font.size", "QJsonValue(double, 500)"),
                   refused("misc.menusHaveIcons", "QJsonValue(string, \"no\")"),
                   refused("misc.wheelScrollLines", "QJsonValue(double, 2.5)"),
                   refused("theme.appearance", "QJsonValue(string, \"dim\")") };
    }

    void applicationMember()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, application);
        QFETCH(ValueMap, expected);
        QFETCH(QString, member);
        QFETCH(bool, leaveAlone);
        QFETCH(QStringList, messages);
        EnvironmentGuard environment;
        environment.set("HOME", "/home/u");
        MessageCapture capture(debugRules);

        ConfigManager record;
        // The identity has to be in place before the load, because the member is chosen while the
        // file is read. Without a name the record keeps the identity it was constructed with.
        if (!application.isEmpty())
            record.application = Lumora::ApplicationIdentity::named(application);
        record.loadFromPath(sandbox.write(QStringLiteral("config.json"), content));

        compareRecord(record, expected);
        QCOMPARE(record.applicationMember, member);
        QCOMPARE(record.leaveAlone, leaveAlone);
        // Tells that the file has such a section, whether or not one of its members fits. It is
        // therefore expected in the rows without a match too.
        QVERIFY(record.hasApplications);
        const QStringList lines = capture.lines();
        for (const QString &message : messages)
            QVERIFY2(lines.contains(message), qPrintable(QStringLiteral("missing: %1\ngot:\n%2").arg(message, lines.join('\n'))));
        // The reverse of the check above: a line about an applications member must be one that the
        // row lists. The usual lines about missing keys are let through.
        for (const QString &line : lines)
            QVERIFY2(!line.contains(QLatin1String("applications member")) || messages.contains(line), qPrintable(line));
    }

    // Every Int key with a range, at the numbers that lie just outside it and
    // at the extremes of an int: the default is used, and the loader says why.
    void outsideRangeRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("number");
        // The rows come from the key table itself, so a key that gains a range is tested without a
        // change here.
        for (const Lumora::ConfigKey &key : Lumora::configKeys()) {
            if (key.type != Lumora::ConfigKey::Type::Int || !key.hasRange())
                continue;
            // Calculated in 64 bits, because one below the smallest int or one above the largest
            // would overflow an int. For a range of 1 to 72 the two neighbours are 0 and 73.
            const qint64 numbers[] = {qint64(key.minimum) - 1, qint64(key.maximum) + 1, 0,
                                      std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
            for (qint64 number : numbers) {
                // Drops the numbers that are no use as a refusal: those beyond an int, which get
                // another message, and those the key accepts. For a range of 0 to 4 the 0 is
                // dropped, and -1, 5 and the two extremes stay. The int limits are tested first,
                // so the cast after them cannot change the number.
                if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()
                    || key.takes(int(number)))
                    continue;
                QTest::addRow("%s=%lld", key.key, number) << QString::fromLatin1(key.key) << number;
            }
        }
    }

    void outsideRangeRefused()
    {
        QFETCH(QString, key);
        QFETCH(qint64, number);
        // The row carries the key's name alone, so its table entry is looked up again. The check
        // after the loop guards the pointer, which is dereferenced further down.
        const Lumora::ConfigKey *entry = nullptr;
        for (const Lumora::ConfigKey &candidate : Lumora::configKeys())
            entry = candidate.key == key ? &candidate : entry;
        QVERIFY(entry);

        // The document is built around the value so that nested keys nest.
        const QStringList path = key.split(QLatin1Char('.'));
        // A double represents every int exactly, so the extremes reach the file unchanged.
        QJsonValue document{double(number)};
        // Wraps from the inside out. For theme.font.size the number first goes into an object
        // under size, that one under font, and that one under theme.
        for (qsizetype i = path.size() - 1; i >= 0; --i)
            document = QJsonObject{{path.at(i), document}};
        MessageCapture capture(debugRules);
        // Starts from a filled record, so that a refused number is seen to bring back the default.
        // A font size of 14 from the first load must become 11 and not stay.
        ConfigManager record = loadedRecord();
        record.loadFromPath(sandbox.write(QStringLiteral("range.json"), QJsonDocument(document.toObject()).toJson()));

        QCOMPARE(Lumora::currentValue(record, *entry), Lumora::defaultValue(*entry));
        const QString expected = prefixed(QStringLiteral("Config: \"%1\" is %2, outside the range %3 to %4; the default %5 is used")
                                              .arg(key).arg(number).arg(entry->minimum).arg(entry->maximum)
                                              .arg(Lumora::defaultValue(*entry).toInt()));
        // The capture began before the first load, so it also holds that load's lines. Hence the
        // search for one line instead of a comparison of the whole list.
        QVERIFY2(capture.lines().contains(expected), qPrintable(capture.lines().join('\n')));
    }

    void messagesOffByDefault()
    {
        // Made without rules, unlike in the other tests. A refused value and a file that cannot be
        // opened both have to stay silent in the category's default state.
        MessageCapture capture;
        ConfigManager record;
        record.loadFromPath(sandbox.write(QStringLiteral("config.json"), R"({"misc": {"cursorFlashTime": 2.5}})"));
        record.loadFromPath(sandbox.path(QStringLiteral("missing.json")));
        QVERIFY2(capture.lines().isEmpty(), qPrintable(capture.lines().join('\n')));
    }

    void failedLoadKeepsValues_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");

        // The paths and files are prepared here, before the first row runs. The rows do not write
        // to them, so their order does not matter.
        const QString missing = sandbox.path(QStringLiteral("missing.json"));
        QTest::newRow("missing-file") << missing << prefixed(QStringLiteral("Failed to open config file \"%1\"").arg(missing));
        QTest::newRow("empty-path") << QString() << prefixed(QStringLiteral("Failed to open config file \"\""));
        const QString directory = sandbox.path(QStringLiteral("work"));
        QTest::newRow("directory") << directory << prefixed(QStringLiteral("Failed to open config file \"%1\"").arg(directory));
        // This device delivers bytes without end, so a loader that read up to the end of the file
        // would not come back. It must be turned down as something that is not a regular file.
        QTest::newRow("char-device") << QStringLiteral("/dev/zero") << prefixed(QStringLiteral("Failed to open config file \"/dev/zero\""));
        // Nobody writes to this FIFO. An ordinary open for reading would block until a writer
        // appears.
        const QString fifo = sandbox.path(QStringLiteral("fifo.json"));
        ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        QTest::newRow("fifo") << fifo << prefixed(QStringLiteral("Failed to open config file \"%1\"").arg(fifo));
        const QString dangling = sandbox.path(QStringLiteral("dangling.json"));
        QFile::link(sandbox.path(QStringLiteral("nowhere.json")), dangling);
        QTest::newRow("dangling-symlink") << dangling << prefixed(QStringLiteral("Failed to open config file \"%1\"").arg(dangling));
        const QString loop = sandbox.path(QStringLiteral("loop.json"));
        // The link points to itself, so resolving it fails in the system, and the loader must
        // treat that as any other failure to open.
        QFile::link(loop, loop);
        QTest::newRow("symlink-loop") << loop << prefixed(QStringLiteral("Failed to open config file \"%1\"").arg(loop));
        QTest::newRow("empty-file") << sandbox.write(QStringLiteral("empty.json"), QByteArray())
                                    << prefixed(QStringLiteral(R"(JSON parse error at offset 0 : "illegal value")"));
        // The parser expects a value and meets the closing brace at offset 20. It has already
        // consumed that brace when it reports, hence 21.
        QTest::newRow("syntax-error") << sandbox.write(QStringLiteral("broken.json"), R"({"theme": {"style": }})")
                                      << prefixed(QStringLiteral(R"(JSON parse error at offset 21 : "object is missing after a comma")"));
        // Qt's parser names the innermost open value at the end of the input
        // since its rewrite for Qt 6.9; before, it blamed the last string.
        const QString cutShort = QT_VERSION >= QT_VERSION_CHECK(6, 9, 0) ? QStringLiteral("unterminated object")
                                                                          : QStringLiteral("unterminated string");
        // The text is 28 bytes long, so the offset is the end of the input.
        QTest::newRow("unterminated") << sandbox.write(QStringLiteral("cut.json"), R"({"theme": {"style": "Fusion")")
                                      << prefixed(QStringLiteral(R"(JSON parse error at offset 28 : "%1")").arg(cutShort));
        // Valid JSON, but keys can be looked up in an object only. The object inside the array is
        // not searched for.
        QTest::newRow("top-level-array") << sandbox.write(QStringLiteral("array.json"), R"([{"theme": {}}])")
                                         << prefixed(QStringLiteral("Top-level JSON must be an object"));
        // A file larger than the limit is not read, as one that cannot be opened.
        const QString over = sandbox.write(QStringLiteral("over.json"),
                                       paddedTo(R"({"theme": {"style": "Fusion"}})", Lumora::configFileLimit.bytes() + 1));
        QTest::newRow("one-byte-over-the-limit") << over << prefixed(QStringLiteral("Failed to open config file \"%1\"").arg(over));
        const QString sparse = sandbox.write(QStringLiteral("sparse.json"), R"({"theme": {"style": "Fusion"}})");
        // Growing the file this way leaves a hole on common file systems, so the test gets a huge
        // file without writing 150 MiB. The loader is expected to refuse it by its size.
        QFile::resize(sparse, 150 * 1024 * 1024);
        QTest::newRow("sparse-150-mebibytes") << sparse << prefixed(QStringLiteral("Failed to open config file \"%1\"").arg(sparse));
    }

    void failedLoadKeepsValues()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        // Loaded before the capture starts. The lines about keys missing from good.json would
        // otherwise end up in the list that is compared in full below.
        ConfigManager record = loadedRecord();
        MessageCapture capture(debugRules);

        // A FIFO or a device must never block or flood the application.
        auto load = std::async(std::launch::async, [&record, path] { record.loadFromPath(path); });
        // The load runs on a thread of its own, so a hang becomes a failed row. The future of
        // std::async waits for its thread when it is destroyed, so a mere return from here would
        // hang as well, and the reader has to be released first.
        if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Opening the other end lets a blocked open for reading return. The file object goes
            // out of scope before the future does, which closes that end and gives the reader its
            // end of file.
            QFile writer(path); // releases a reader blocked on a FIFO
            const bool released = writer.open(QIODevice::WriteOnly);
            QFAIL(released ? "loading did not return" : "loading did not return, and could not be released");
        }

        // Compared in full: a failed load logs its one reason and no line about single keys, so it
        // has given up before touching the values.
        QCOMPARE(capture.lines(), QStringList{message});
        compareRecord(record, loadedValues());
    }

    // Hostile or broken content: the application keeps running, and the record
    // holds the file's valid values or the previous ones.
    void badContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ValueMap>("expected"); // empty: the previous values stay
        QTest::addColumn<QString>("message");   // empty: no load-level message

        // Longer than the file limit, so the document is turned down for its size before it is
        // parsed. The message is therefore the one for a file that cannot be opened, and it names
        // bad.json, which badContent() writes.
        const QByteArray padding(10 * 1024 * 1024, 'x');
        QTest::newRow("ten-mebibytes-previous-kept")
            << QByteArray(R"({"theme": {"style": "Fusion"}, "pad": ")") + padding + QByteArray(R"("})") << ValueMap()
            << prefixed(QStringLiteral("Failed to open config file \"%1\"").arg(sandbox.path(QStringLiteral("bad.json"))));
        // The two bytes cannot occur in UTF-8. They follow the 23 bytes up to and including Fu,
        // which is the offset reported.
        QTest::newRow("invalid-utf8") << QByteArray(R"({"theme": {"style": "Fu)") + QByteArray::fromHex("fffe") + QByteArray(R"(sion"}})") << ValueMap()
                                      << prefixed(R"(JSON parse error at offset 23 : "invalid UTF8 string")");
        // The NUL is appended as a char, because a QByteArray made from a literal ends at the
        // first NUL. It sits at offset 19, where a value should begin.
        QTest::newRow("nul-bytes") << QByteArray(R"({"theme": {"style":)") + char(0) + QByteArray(R"( "Fusion"}})") << ValueMap()
                                   << prefixed(R"(JSON parse error at offset 19 : "illegal number")");
        // Qt's parser stops at 1024 levels. The bracket that goes one too deep is the 1025th, so
        // the depth ends in an ordinary parse error and not in an exhausted stack.
        QTest::newRow("nested-10000-deep") << QByteArray(10000, '[') + QByteArray(10000, ']') << ValueMap()
                                           << prefixed(R"(JSON parse error at offset 1025 : "too deeply nested document")");
        // Too large for a double, so the parser rejects the whole document and the previous values
        // stay. Compare -1e308 in load_data(), which still parses and costs a single key.
        QTest::newRow("number-1e400") << QByteArray(R"({"theme": {"font": {"size": 1e400}}})") << ValueMap()
                                      << prefixed(R"(JSON parse error at offset 33 : "illegal number")");
        // The empty names do no harm, and the document loads. As it is a successful load, the
        // other values from before are gone: the font size is back at 11.
        QTest::newRow("empty-member-names") << QByteArray(R"({"": {"": 1}, "theme": {"": "x", "style": "Windows"}})")
                                            << ValueMap{{"theme.style", "Windows"}} << QString();
        // As long as the file's limit allows.
        const QByteArray afterName = "\": 1, \"misc\": {\"wheelScrollLines\": 9}}";
        // The name fills up what the limit leaves: two bytes for the opening brace and quote, then
        // the name, then the rest of the document. The file is exactly as long as allowed.
        QTest::newRow("very-long-member-name")
            << "{\"" + QByteArray(Lumora::configFileLimit.bytes() - 2 - afterName.size(), 'k') + afterName
            << ValueMap{{"misc.wheelScrollLines", 9}} << QString();
    }

    void badContent()
    {
        QFETCH(QByteArray, content);
        QFETCH(ValueMap, expected);
        QFETCH(QString, message);
        ConfigManager record = loadedRecord();
        MessageCapture capture(debugRules);
        record.loadFromPath(sandbox.write(QStringLiteral("bad.json"), content));
        // An empty map means a failed load here, not a record full of defaults as in load_data().
        compareRecord(record, expected.isEmpty() ? loadedValues() : expected);
        // Keeps the lines about the load as a whole. Those about single missing keys vary with the
        // document and are of no interest here.
        const QStringList loadMessages = capture.lines().filter(QRegularExpression(QStringLiteral("Failed|JSON|Top-level")));
        QCOMPARE(loadMessages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void removedKeyReturnsToDefault()
    {
        ConfigManager record = loadedRecord();
        // A successful load replaces the record instead of merging into it: the font size of 14
        // from the first file falls back to 11, because the second file no longer gives one.
        record.loadFromPath(sandbox.write(QStringLiteral("good.json"), R"({"theme": {"style": "Windows"}})"));
        compareRecord(record, ValueMap{{"theme.style", "Windows"}});
    }

    void valueAtPath_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("expected");
        const QJsonValue fusion(QStringLiteral("Fusion"));
        QTest::newRow("plain") << "theme.style" << fusion;
        // Empty parts between dots are skipped, so stray dots at the ends or in the middle do not
        // change the result.
        QTest::newRow("leading-and-trailing-dots") << ".theme.style." << fusion;
        QTest::newRow("doubled-dot") << "theme..style" << fusion;
        // A missing last member gives Undefined, as QJsonObject does. If the path breaks off
        // earlier, at a missing parent or at a value that is no object, the result is Null, as the
        // next rows show. The two must not be mixed up when a caller tests for one of them.
        QTest::newRow("missing-last-member-undefined") << "theme.nothing" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("through-non-object-null") << "theme.style.name" << QJsonValue(QJsonValue::Null);
        QTest::newRow("missing-parent-null") << "misc.x.y" << QJsonValue(QJsonValue::Null);
        // Differs in the first part, so it is the parent that is missing, and the result is Null
        // and not Undefined.
        QTest::newRow("case-sensitive") << "Theme.style" << QJsonValue(QJsonValue::Null);
    }

    void valueAtPath()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, expected);
        const QJsonObject root = QJsonDocument::fromJson(R"({"theme": {"style": "Fusion"}})").object();
        // The leading colons pick the global function. Without them the name would find this slot,
        // which takes no arguments.
        QCOMPARE(::valueAtPath(root, key), expected);
        // With nothing but a dot there is no part left to follow, and the root object itself comes
        // back.
        QCOMPARE(::valueAtPath(root, QStringLiteral(".")), QJsonValue(root));
    }

    void findConfigFile_data()
    {
        QTest::addColumn<QStringList>("files");        // created under the test directory
        QTest::addColumn<QVariantMap>("environment");  // "@" stands for the test directory; absent means unset
        QTest::addColumn<QString>("expected");         // "@" as above

        // The base for most rows: both variables point into the test directory, and the two that
        // are not named are unset. Setting XDG_CONFIG_DIRS keeps the machine's own system
        // directories out of the search.
        const QVariantMap xdgEmpty{{"HOME", "@/home"}, {"XDG_CONFIG_DIRS", "@/sys"}};
        // Takes the base by value and lays the row's variables over it, replacing those of the
        // same name. The base itself stays as it is for the next row.
        auto with = [](QVariantMap map, const QVariantMap &more) {
            map.insert(more);
            return map;
        };
        QTest::newRow("lumora-config-wins")
            << QStringList{"own.json", "home/.config/lumora/config.json"}
            << with(xdgEmpty, {{"LUMORA_CONFIG", "@/own.json"}}) << "@/own.json";
        QTest::newRow("lumora-config-missing-goes-on")
            << QStringList{"home/.config/lumora/config.json"}
            << with(xdgEmpty, {{"LUMORA_CONFIG", "@/nope.json"}}) << "@/home/.config/lumora/config.json";
        // The file exists under the home directory, so the empty result shows that the tilde is
        // taken literally here, unlike in the scheme paths.
        QTest::newRow("lumora-config-tilde-not-expanded")
            << QStringList{"home/my.json"} << with(xdgEmpty, {{"LUMORA_CONFIG", "~/my.json"}}) << "";
        // A relative path is allowed in this variable and is resolved against the working
        // directory, which the test sets. The base directories of the XDG variables are treated
        // otherwise, as the rows further down show.
        QTest::newRow("lumora-config-relative") << QStringList{"rel.json"}
                                                << with(xdgEmpty, {{"LUMORA_CONFIG", "rel.json"}}) << "rel.json";
        QTest::newRow("xdg-config-home") << QStringList{"xdg/lumora/config.json", "home/.config/lumora/config.json"}
                                         << with(xdgEmpty, {{"XDG_CONFIG_HOME", "@/xdg"}}) << "@/xdg/lumora/config.json";
        // The variable is set, but there is no file below it. The search then still tries .config
        // in the home directory.
        QTest::newRow("xdg-config-home-empty-then-home")
            << QStringList{"home/.config/lumora/config.json"} << with(xdgEmpty, {{"XDG_CONFIG_HOME", "@/xdg"}})
            << "@/home/.config/lumora/config.json";
        QTest::newRow("system-dirs-in-order") << QStringList{"a/lumora/config.json", "b/lumora/config.json"}
                                              << QVariantMap{{"HOME", "@/home"}, {"XDG_CONFIG_DIRS", "@/a:@/b"}}
                                              << "@/a/lumora/config.json";
        QTest::newRow("system-dirs-second") << QStringList{"b/lumora/config.json"}
                                            << QVariantMap{{"HOME", "@/home"}, {"XDG_CONFIG_DIRS", "@/a:@/b"}}
                                            << "@/b/lumora/config.json";
        // Empty and relative base directories are ignored: nothing is taken
        // from the working directory.
        QTest::newRow("system-dirs-empty-not-working-dir")
            << QStringList{"lumora/config.json"} << QVariantMap{{"HOME", "@/home"}, {"XDG_CONFIG_DIRS", ""}} << "";
        // The list splits into an empty entry, rel, the absolute directory and another empty
        // entry. Files exist where the first two would lead, so taking either of them would give a
        // different result.
        QTest::newRow("system-dirs-empty-and-relative-entries-skipped")
            << QStringList{"lumora/config.json", "rel/lumora/config.json", "b/lumora/config.json"}
            << QVariantMap{{"HOME", "@/home"}, {"XDG_CONFIG_DIRS", ":rel:@/b:"}} << "@/b/lumora/config.json";
        // An empty HOME must not turn into a relative .config directory. The file lies exactly
        // where that mistake would find it.
        QTest::newRow("home-empty-not-working-dir")
            << QStringList{".config/lumora/config.json"} << QVariantMap{{"HOME", ""}, {"XDG_CONFIG_DIRS", "@/sys"}}
            << "";
        QTest::newRow("xdg-config-home-relative-skipped")
            << QStringList{"xdg/lumora/config.json", "home/.config/lumora/config.json"}
            << with(xdgEmpty, {{"XDG_CONFIG_HOME", "xdg"}}) << "@/home/.config/lumora/config.json";
        QTest::newRow("xdg-config-home-empty-skipped")
            << QStringList{"lumora/config.json", "home/.config/lumora/config.json"}
            << with(xdgEmpty, {{"XDG_CONFIG_HOME", ""}}) << "@/home/.config/lumora/config.json";
        // The slash at the end tells the test to create a directory. The search checks for
        // existence and returns it, and refusing it is left to the load, as the directory row of
        // failedLoadKeepsValues_data() shows.
        QTest::newRow("directory-counts") << QStringList{"home/.config/lumora/config.json/"} << xdgEmpty
                                          << "@/home/.config/lumora/config.json";
        QTest::newRow("nothing-anywhere") << QStringList() << xdgEmpty << "";
        QTest::newRow("nothing-and-no-home") << QStringList() << QVariantMap{{"XDG_CONFIG_DIRS", "@/sys"}} << "";
    }

    void findConfigFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QVariantMap, environment);
        QFETCH(QString, expected);

        // A new directory for each row, so files from one row cannot be found in the next.
        QTemporaryDir root;
        for (const QString &file : files) {
            if (file.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir(root.path()).mkpath(file));
            } else {
                // The parent directories are needed before the file can be created. For a bare
                // name such as rel.json the parent is the directory itself.
                QVERIFY(QDir(root.path()).mkpath(QFileInfo(file).path()));
                QFile created(root.filePath(file));
                QVERIFY(created.open(QIODevice::WriteOnly));
            }
        }
        EnvironmentGuard guard;
        // The four variables are handled in each row, whether the row names them or not, so a
        // setting of the user who runs the test cannot decide the result. Absent means unset,
        // which is not the same as an empty value.
        for (const char *name : {"LUMORA_CONFIG", "XDG_CONFIG_HOME", "HOME", "XDG_CONFIG_DIRS"}) {
            if (environment.contains(QLatin1String(name)))
                guard.set(name, environment.value(QLatin1String(name)).toString().replace('@', root.path()).toUtf8());
            else
                guard.unset(name);
        }
        const QString previousDirectory = QDir::currentPath();
        QDir::setCurrent(root.path());
        const QString found = ::findConfigFile();
        // The working directory belongs to the whole process. It is put back before the
        // comparison, because a failing QCOMPARE returns at once, and the temporary directory is
        // removed at the end of the row.
        QDir::setCurrent(previousDirectory);
        // Cleaning both sides evens out differences in spelling such as doubled slashes. The copy
        // of the expected text is needed because replace() works in place.
        QCOMPARE(QDir::cleanPath(found), QDir::cleanPath(QString(expected).replace('@', root.path())));
    }

    void expandHomePath_data()
    {
        QTest::addColumn<QVariant>("home"); // invalid: unset
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tilde-alone") << QVariant("/home/u") << "~" << "/home/u";
        QTest::newRow("tilde-slash") << QVariant("/home/u") << "~/a" << "/home/u/a";
        // A tilde followed by a name means another user's home in a shell. It is not resolved here
        // and stays as it is.
        QTest::newRow("other-user-untouched") << QVariant("/home/u") << "~a" << "~a";
        QTest::newRow("tilde-inside-untouched") << QVariant("/home/u") << "/x/~/y" << "/x/~/y";
        QTest::newRow("empty") << QVariant("/home/u") << "" << "";
        // The home directory is put in front of the rest without tidying, so its own slash at the
        // end leads to a double one, which the system reads as one.
        QTest::newRow("home-trailing-slash-kept") << QVariant("/home/u/") << "~/a" << "/home/u//a";
        // Without a home directory, unset or empty, the path is left alone. Putting an empty text
        // in place of the tilde would turn it into /a, a path in the root directory.
        QTest::newRow("home-unset") << QVariant() << "~/a" << "~/a";
        QTest::newRow("home-empty") << QVariant("") << "~/a" << "~/a";
    }

    void expandHomePath()
    {
        QFETCH(QVariant, home);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        EnvironmentGuard guard;
        // An invalid QVariant stands for an unset variable, which a QString column could not tell
        // clearly from an empty one.
        if (home.isValid())
            guard.set("HOME", home.toString().toUtf8());
        else
            guard.unset("HOME");
        QCOMPARE(::expandHomePath(path), expected);
    }
};

// Creates a QCoreApplication, so the test runs without a display. The include after it is needed
// because the class with Q_OBJECT is declared in a source file, and its generated code has to be
// compiled with it.
QTEST_GUILESS_MAIN(TestConfigManager)
#include "tst_configmanager.moc"

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configmanager.h"
#include "qtprivate_p.h"
#include "support/appsbuild.h"
#include "support/childapp.h"
#include "support/colorschemes.h"
#include "support/environmentguard.h"
#include "support/files.h"
#include "support/probeapp.h"
#include "support/probereport.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QTest>

// What applications see of the platform theme "lumora": at start-up, while the
// configuration changes under them, and through the color scheme property.
// Every application is a real child process on the offscreen platform.

namespace {

const QString schemeProperty = QStringLiteral("KDE_COLOR_SCHEME_PATH");
// Includes the logging category in front of the message, because pluginEntry() compares whole
// lines of the probe's error output.
const QString infoLine = QStringLiteral("lumora.platformtheme: Initializing lumora platform theme plugin");

// Used for failure messages only. A number the Qt in use has no name for, such as 49 on an older
// Qt, has a null key and is shown as the number.
QString hintName(int hint)
{
    const char *name = QMetaEnum::fromType<QPlatformTheme::ThemeHint>().valueToKey(hint);
    return name ? QString::fromLatin1(name) : QString::number(hint);
}

// "As the style likes" is what Qt answers without a theme: icons only.
int expectedToolButtonStyle(const ConfigManager &record)
{
    // Other values pass through unchanged: a configured 2, text beside the icon, is expected as 2.
    return record.toolButtonStyle == Qt::ToolButtonFollowStyle ? int(Qt::ToolButtonIconOnly) : record.toolButtonStyle;
}

int expectedWeight(int configured)
{
    // A weight of -1 in the settings means none was chosen, and the font is then expected to be
    // normal. A configured 700 stays 700.
    return configured == -1 ? int(QFont::Normal) : configured;
}

// The probe's "kindPalettes" when every palette kind after the system
// palette has the same answer.
QJsonObject kindPalettes(const QString &answer)
{
    // Starts one past SystemPalette, which the probe reports separately, and stops before
    // NPalettes, which is the count and not a kind. The keys are the enum values written as
    // decimal text.
    QJsonObject kinds;
    for (int type = QPlatformTheme::SystemPalette + 1; type < QPlatformTheme::NPalettes; ++type)
        kinds.insert(QString::number(type), answer);
    return kinds;
}

} // namespace

// Each row gets a sandbox of its own from init(). A test writes the settings there, starts the
// probe with start(), and reads the probe's view of the theme as a JSON "state" object, in which
// at() follows a dotted path. Changes are made by rewriting the file under the running probe.
// Since they arrive some time later, a test asks for the state again until the expected value
// shows, and only then checks the rest.
class TestPlatformTheme : public QObject {
    Q_OBJECT

public:
    // Qt Test calls this before it makes the application object, so the directories are in place
    // before Qt looks anything up. It has to be public and static for that.
    static void initMain() { useEmptyConfigDirectories(); }

private:
    // Replaced for every row, so no settings, scheme files or environment pass from one row to the
    // next.
    std::unique_ptr<Sandbox> sandbox;

    // The dark and light schemes most tests switch between.
    QString writeDarkScheme(const QString &name = QStringLiteral("dark.colors")) const
    {
        return sandbox->write(name, darkSchemeText());
    }
    QString writeLightScheme() const { return sandbox->write(QStringLiteral("light.colors"), lightSchemeText()); }

    // Reads the file the test has just written, so it must be called after writeConfig(). Settings
    // the file leaves out get the defaults of ConfigManager, which therefore need not be repeated
    // in the tests.
    ConfigManager expectedRecord() const
    {
        ConfigManager record;
        record.loadFromPath(sandbox->configPath());
        return record;
    }

    // The icon search path of every application meets a regular file named
    // "icons" (in sysdata), a data directory without one (sysdata2) and the
    // data home named again: only the two existing folders count.
    QStringList expectedIconPaths() const
    {
        // The order counts, as the hint is compared as one text: the folder in the home directory
        // comes before the one in the data home.
        return { sandbox->path(QStringLiteral("home/.icons")), sandbox->path(QStringLiteral("data/icons")) };
    }

    // An empty environment stands for the sandbox's own. The first report goes to ready, also when
    // the start failed.
    std::unique_ptr<ChildApp> start(
        QJsonObject *ready, const QStringList &arguments = {}, const QProcessEnvironment &environment = {})
    {
        auto probe = startProbe(environment.isEmpty() ? sandbox->environment : environment, arguments, ready);
        // A failed start is only logged here, with the way the process ended. The test itself
        // fails in the caller, when it compares the reply or the state.
        if (ready->value(QStringLiteral("reply")).toString() != QLatin1String("ready")) {
            probe->finish(false);
            qWarning("the probe did not start: %s", qPrintable(probe->exitDescription()));
        }
        return probe;
    }

    static bool hasLumoraStyle(const QJsonObject &state)
    {
        // Asked before the style checks, so that a build without the style plug-in fails with a
        // message that says so.
        return at(state, QStringLiteral("style.keys")).toArray().contains(QStringLiteral("lumora"));
    }

    static void compareFonts(const QJsonObject &state, const ConfigManager &record)
    {
        // Whole objects are compared, so a key too many or too few in the probe's answer fails as
        // well as a wrong value.
        const QJsonObject system { { QStringLiteral("family"), record.fontFamily },
            { QStringLiteral("pointSize"), record.fontSize },
            { QStringLiteral("weight"), expectedWeight(record.fontWeight) }, { QStringLiteral("italic"), false } };
        const QJsonObject fixed { { QStringLiteral("family"), record.fontFixedFamily },
            { QStringLiteral("pointSize"), record.fontFixedSize },
            { QStringLiteral("weight"), expectedWeight(record.fontFixedWeight) }, { QStringLiteral("italic"), false } };
        QCOMPARE(at(state, QStringLiteral("font")).toObject(), system);
        QCOMPARE(at(state, QStringLiteral("fixedFont")).toObject(), fixed);
        // The settings know two fonts only. The small and the menu font are expected to be the
        // general one, and the fixed font has its own.
        QCOMPARE(at(state, QStringLiteral("themeFonts.SystemFont")).toObject(), system);
        QCOMPARE(at(state, QStringLiteral("themeFonts.SmallFont")).toObject(), system);
        QCOMPARE(at(state, QStringLiteral("themeFonts.MenuFont")).toObject(), system);
        QCOMPARE(at(state, QStringLiteral("themeFonts.FixedFont")).toObject(), fixed);
    }

    // Every hint of the table answers the setting; every other one, up to a
    // value past the table's last, is QGenericUnixTheme's answer.
    void compareHints(const QJsonObject &state, const ConfigManager &record) const
    {
        // The keys are plain numbers because the table also holds 49, which an older Qt has no
        // enumerator for.
        QMap<int, QVariant> table {
            { QPlatformTheme::CursorFlashTime, record.cursorFlashTime },
            { QPlatformTheme::MouseDoubleClickInterval, record.mouseDoubleClickInterval },
            { QPlatformTheme::ToolButtonStyle, expectedToolButtonStyle(record) },
            { QPlatformTheme::SystemIconThemeName, record.iconTheme },
            { QPlatformTheme::IconThemeSearchPaths, expectedIconPaths() },
            { QPlatformTheme::StyleNames, QStringLiteral("lumora") },
            { QPlatformTheme::DialogButtonBoxLayout, record.dialogButtonBoxLayout },
            { QPlatformTheme::KeyboardScheme, record.keyboardScheme },
            { QPlatformTheme::UiEffects, record.uiEffects },
            { QPlatformTheme::WheelScrollLines, record.wheelScrollLines },
            { QPlatformTheme::ShowShortcutsInContextMenus, record.shortcutsForContextMenus },
            { 49 /* ShowIconsInMenus in newer Qt */, record.menusHaveIcons },
        };
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        // Unset, they are Qt's own answer (the inherited one).
        if (!record.cursorTheme.isEmpty())
            table.insert(QPlatformTheme::MouseCursorTheme, record.cursorTheme);
        // A size of 0 or less counts as not set. The hint then stays out of the table and is
        // compared with the inherited answer.
        if (record.cursorSize > 0)
            table.insert(QPlatformTheme::MouseCursorSize, QSize(record.cursorSize, record.cursorSize));
#endif
        const QJsonObject hints = state.value(QStringLiteral("hints")).toObject();
        const QJsonObject inherited = state.value(QStringLiteral("unixHints")).toObject();
        // The probe reports hints 0 to 50, which makes 51. This number and the bound of the loop
        // below belong together; a changed range in the probe needs both.
        QCOMPARE(hints.size(), 51);
        for (int hint = 0; hint <= 50; ++hint) {
            const QString key = QString::number(hint);
            // Both sides are text made from a QVariant, so the type has to match too, not just the
            // value. Hint 0, for example, is in the table and follows the settings, while hint 50
            // is not and must equal the generic theme's answer.
            const QString expected
                = table.contains(hint) ? Report::variantText(table.value(hint)) : inherited.value(key).toString();
            QVERIFY2(hints.value(key).toString() == expected,
                qPrintable(QStringLiteral("hint %1 is %2, expected %3")
                               .arg(hintName(hint), hints.value(key).toString(), expected)));
        }
    }

private Q_SLOTS:
    // Runs before every row, after the row's data was built. That is why the _data functions
    // cannot name files in the sandbox, and use a flag or a placeholder such as "@light" that the
    // test function replaces.
    void init()
    {
        sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
        QVERIFY2(sandbox->isValid(), "the temporary directories or the private session bus could not be made");
        // Has the name of an icon folder but is a regular file, so that each start also shows that
        // such an entry is passed over.
        sandbox->write(QStringLiteral("sysdata/icons"), "not a directory\n");
        // Replaces the data directories entirely, which keeps icon folders of the machine out of
        // the expected paths.
        sandbox->environment.insert(QStringLiteral("XDG_DATA_DIRS"),
            QStringList { sandbox->path(QStringLiteral("sysdata")), sandbox->path(QStringLiteral("sysdata2")),
                sandbox->path(QStringLiteral("data")) }
                .join(QLatin1Char(':')));
    }

    // Runs after a failed row too. The probes are local to the test functions, so they are gone
    // before their directories are.
    void cleanup() { sandbox.reset(); }

    void startup_data()
    {
        QTest::addColumn<QVariantMap>("config");
        // A flag and not a path, since the scheme file can only be written once the row's sandbox
        // exists.
        QTest::addColumn<bool>("withScheme");

        // The two fonts differ in family, size and weight, so that an answer taken from the wrong
        // one is noticed.
        QTest::newRow("configured") << QVariantMap {
            { QStringLiteral("theme.iconTheme"), QStringLiteral("hicolor") },
            { QStringLiteral("theme.cursorTheme"), QStringLiteral("DMZ-White") },
            { QStringLiteral("theme.cursorSize"), 48 },
            { QStringLiteral("theme.style"), QStringLiteral("Windows") },
            { QStringLiteral("theme.font.family"), QStringLiteral("DejaVu Sans") },
            { QStringLiteral("theme.font.size"), 13 },
            { QStringLiteral("theme.font.weight"), 700 },
            { QStringLiteral("theme.fontFixed.family"), QStringLiteral("DejaVu Sans Mono") },
            { QStringLiteral("theme.fontFixed.size"), 9 },
            { QStringLiteral("theme.fontFixed.weight"), 300 },
            { QStringLiteral("misc.singleClickActivate"), false },
            { QStringLiteral("misc.menusHaveIcons"), false },
            { QStringLiteral("misc.shortcutsForContextMenus"), false },
            { QStringLiteral("misc.cursorFlashTime"), 700 },
            { QStringLiteral("misc.mouseDoubleClickInterval"), 321 },
            { QStringLiteral("misc.toolButtonStyle"), 2 },
            { QStringLiteral("misc.dialogButtonBoxLayout"), 1 },
            { QStringLiteral("misc.keyboardScheme"), 4 },
            { QStringLiteral("misc.uiEffects"), 3 },
            { QStringLiteral("misc.wheelScrollLines"), 7 },
        } << true;
        // An empty file of settings: the expected values are then the defaults ConfigManager
        // gives.
        QTest::newRow("defaults-without-scheme") << QVariantMap() << false;
    }

    // One start, looked at from several sides: the theme's own answers, what Qt made of them in
    // the application, the color scheme property, the palettes and the style.
    void startup()
    {
        QFETCH(QVariantMap, config);
        QFETCH(bool, withScheme);
        QString scheme;
        // Without a scheme the path stays empty, and the same comparisons of the property's value
        // below serve both rows.
        if (withScheme) {
            scheme = writeDarkScheme();
            config.insert(QStringLiteral("theme.colorScheme"), scheme);
        }
        QVERIFY(sandbox->writeConfig(config));
        const ConfigManager record = expectedRecord();

        QJsonObject state;
        auto probe = start(&state);
        QCOMPARE(state.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));

        compareFonts(state, record);
        compareHints(state, record);

        // The attribute says the opposite of the setting: it is on when menus are to have no
        // icons. It must be right at construction already, not only after the first pass over the
        // application.
        QCOMPARE(at(state, QStringLiteral("atConstruction.attribute")).toBool(), !record.menusHaveIcons);
        QCOMPARE(at(state, QStringLiteral("attribute")).toBool(), !record.menusHaveIcons);
        // At construction the property is there in both rows, with an empty value when no scheme
        // is set. By the time of the report the empty one has been removed, so its presence then
        // equals withScheme.
        QCOMPARE(at(state, QStringLiteral("atConstruction.present")).toBool(), true);
        QCOMPARE(at(state, QStringLiteral("atConstruction.value")).toString(), scheme);
        QCOMPARE(at(state, QStringLiteral("property.present")).toBool(), withScheme);
        QCOMPARE(at(state, QStringLiteral("property.value")).toString(), scheme);

        // The same settings as in compareHints(), but read through QStyleHints, the way
        // applications get them.
        QCOMPARE(at(state, QStringLiteral("styleHints.cursorFlashTime")).toInt(), record.cursorFlashTime);
        QCOMPARE(
            at(state, QStringLiteral("styleHints.mouseDoubleClickInterval")).toInt(), record.mouseDoubleClickInterval);
        QCOMPARE(at(state, QStringLiteral("styleHints.wheelScrollLines")).toInt(), record.wheelScrollLines);
        QCOMPARE(at(state, QStringLiteral("styleHints.showShortcutsInContextMenus")).toBool(),
            record.shortcutsForContextMenus);
        // A toolbar that follows the style: text beside the icons where the
        // file asks for it, icons alone, as in plain Qt, by default.
        QCOMPARE(at(state, QStringLiteral("toolBar.style")).toInt(), expectedToolButtonStyle(record));
        QCOMPARE(at(state, QStringLiteral("toolBar.iconOnlySize")).toBool(),
            expectedToolButtonStyle(record) == Qt::ToolButtonIconOnly);

        if (withScheme) {
            // Checked on its own first, so that a missing palette is reported as such and not as a
            // difference from the reference.
            QVERIFY2(
                at(state, QStringLiteral("themePalette")).isObject(), "a configured scheme gives a system palette");
            QCOMPARE(at(state, QStringLiteral("themePalette")), referencePalette(scheme));
            // Palettes of particular kinds (buttons, item views, menus, ...)
            // are the scheme's too: Qt Quick Controls ask for them.
            QCOMPARE(at(state, QStringLiteral("toolTipPalette")), referencePalette(scheme));
            QCOMPARE(state.value(QStringLiteral("kindPalettes")).toObject(), kindPalettes(QStringLiteral("system")));
            // Fixed colors of the dark scheme, beside the comparison with referencePalette(), so
            // that a mistake shared by the theme and the reference would still show.
            QCOMPARE(at(state, QStringLiteral("palette.Active:Window")).toString(), argb(35, 38, 41));
            QCOMPARE(at(state, QStringLiteral("palette.Active:WindowText")).toString(), argb(252, 252, 252));
            QCOMPARE(at(state, QStringLiteral("palette.Active:Base")).toString(), argb(27, 30, 32));
            QCOMPARE(at(state, QStringLiteral("palette.Active:Highlight")).toString(), argb(61, 174, 233));
        } else {
            // Without a scheme the theme is expected to hand on the generic Unix theme's system
            // palette, and no palette for the particular kinds.
            QCOMPARE(at(state, QStringLiteral("themePalette")), at(state, QStringLiteral("unixPalette")));
            QVERIFY2(at(state, QStringLiteral("toolTipPalette")).isNull(),
                "without a scheme the tool tip palette is the base answer, none");
            QCOMPARE(state.value(QStringLiteral("kindPalettes")).toObject(), kindPalettes(QStringLiteral("none")));
        }

        QVERIFY2(hasLumoraStyle(state), "the style plug-in \"lumora\" must be in the build");
        // The style keeps this name whichever base style it draws with; the base is seen in its
        // class. Any setting other than "Windows" in these rows, the default included, leads to
        // Fusion.
        QCOMPARE(at(state, QStringLiteral("style.name")).toString(), QStringLiteral("lumora"));
        QCOMPARE(at(state, QStringLiteral("style.baseClass")).toString(),
            record.style == QLatin1String("Windows") ? QStringLiteral("QWindowsStyle")
                                                     : QStringLiteral("QFusionStyle"));
        QCOMPARE(at(state, QStringLiteral("style.singleClick")).toBool(), record.singleClickActivate);

        FINISH_CLEANLY(*probe, {});
    }

    // Each row edits one setting (key, value) and names the dotted path in the state where the
    // effect shows (watch, expected). The last column tells whether the edit has to replace the
    // style object.
    void live_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("watch");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("styleChanges");

        QTest::newRow("font-size") << "theme.font.size" << QVariant(17) << "font.pointSize" << QVariant(17) << false;
        QTest::newRow("fixed-font-size") << "theme.fontFixed.size" << QVariant(15) << "fixedFont.pointSize"
                                         << QVariant(15) << false;
        // "@light" stands for the path of the light scheme, which live() fills in when the file
        // exists.
        QTest::newRow("color-scheme") << "theme.colorScheme" << QVariant("@light") << "property.value"
                                      << QVariant("@light") << false;
        // The only row that replaces the style, as the base style cannot be changed without making
        // a new one.
        QTest::newRow("style") << "theme.style" << QVariant("Windows") << "style.baseClass" << QVariant("QWindowsStyle")
                               << true;
        // The watched attribute means "no icons", so switching the setting off turns it on.
        QTest::newRow("menusHaveIcons") << "misc.menusHaveIcons" << QVariant(false) << "attribute" << QVariant(true)
                                        << false;
        QTest::newRow("singleClickActivate")
            << "misc.singleClickActivate" << QVariant(false) << "style.singleClick" << QVariant(false) << false;
        QTest::newRow("cursorFlashTime") << "misc.cursorFlashTime" << QVariant(555) << "styleHints.cursorFlashTime"
                                         << QVariant(555) << false;
        QTest::newRow("icon-theme") << "theme.iconTheme" << QVariant("breeze") << "iconTheme" << QVariant("breeze")
                                    << false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        // What Qt's Wayland client loads at the next cursor it sets
        // (tst_cursortheme shows what it does with it).
        QTest::newRow("cursor-size") << "theme.cursorSize" << QVariant(48)
                                     << QStringLiteral("hints.%1").arg(QPlatformTheme::MouseCursorSize)
                                     << QVariant(Report::variantText(QSize(48, 48))) << false;
#endif
    }

    // Starts the probe with known settings, edits one of them and waits for the effect. It then
    // checks what the edit may cost: at most one new style, and a theme change event for the
    // widgets.
    void live()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, watch);
        QFETCH(QVariant, expected);
        QFETCH(bool, styleChanges);

        const QString dark = writeDarkScheme();
        const QString light = writeLightScheme();
        // In the row with the placeholder the setting and the watched property have the same
        // value, so one path replaces both.
        if (value == QVariant("@light"))
            value = expected = light;

        // Written out in full, so that the starting values do not rest on defaults. Each differs
        // from the value its row sets, for example 12 against 17 for the font size.
        QVariantMap config {
            { QStringLiteral("theme.colorScheme"), dark },
            { QStringLiteral("theme.style"), QStringLiteral("Fusion") },
            { QStringLiteral("theme.iconTheme"), QStringLiteral("hicolor") },
            { QStringLiteral("theme.font.size"), 12 },
            { QStringLiteral("theme.fontFixed.size"), 10 },
            { QStringLiteral("misc.menusHaveIcons"), true },
            { QStringLiteral("misc.singleClickActivate"), true },
            { QStringLiteral("misc.cursorFlashTime"), 1000 },
        };
        QVERIFY(sandbox->writeConfig(config));

        QJsonObject before;
        auto probe = start(&before);
        QCOMPARE(before.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
        QVERIFY2(hasLumoraStyle(before), "the style plug-in \"lumora\" must be in the build");
        // Without this a row whose expected value is there from the start would pass even if the
        // edit had no effect.
        QVERIFY2(at(before, watch).toVariant() != expected, "the edit must change what the application shows");

        config.insert(key, value);
        QVERIFY(sandbox->writeConfig(config));
        // Every try sends a new request, so the probe's present state is compared and not an old
        // answer. An edit has up to 20 seconds to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(at(probe->request("state"), watch).toVariant(), expected, 20000);

        const QJsonObject after = probe->request("state");
        // Counts how many styles were made since the start. Exactly one is allowed for a style
        // edit and none for the others: two would mean the same edit was applied twice.
        const int generations = at(after, QStringLiteral("style.generation")).toInt()
            - at(before, QStringLiteral("style.generation")).toInt();
        QCOMPARE(generations, styleChanges ? 1 : 0);
        QCOMPARE(at(after, QStringLiteral("style.name")), at(before, QStringLiteral("style.name")));
        // Every pass over the running application reaches the widgets.
        QTRY_VERIFY_WITH_TIMEOUT(at(probe->request("state"), QStringLiteral("themeChangeEvents")).toInt()
                > at(before, QStringLiteral("themeChangeEvents")).toInt(),
            10000);
        // On a window system the mapped window also gets Qt's own
        // theme-change event for the pass; offscreen no window is ever made
        // for it, and only the events the theme posts arrive.
        const QString windowSystem = QStringLiteral("windowSystemThemeChangeEvents");
        // Offscreen the count must stay 0 and can be compared at once. On a window system the
        // event may come later than the watched value, so it is waited for.
        if (testPlatform() == QLatin1String("offscreen"))
            QCOMPARE(at(probe->request("state"), windowSystem).toInt(), 0);
        else
            QTRY_VERIFY_WITH_TIMEOUT(
                at(probe->request("state"), windowSystem).toInt() > at(before, windowSystem).toInt(), 10000);
        // For a scheme edit the property alone is not enough: the new colors must have reached
        // both the theme and the application's palette.
        if (key == QLatin1String("theme.colorScheme")) {
            QCOMPARE(at(after, QStringLiteral("themePalette")), referencePalette(light));
            QCOMPARE(at(after, QStringLiteral("palette.Active:Window")).toString(), argb(239, 240, 241));
        }
        FINISH_CLEANLY(*probe, {});
    }

    // What an application chose for itself in main() stays its own, at start
    // and after an edit of the same setting, as with plain Qt; the rest of
    // the edit (here the palette) still reaches it.
    void applicationsOwnChoiceKept_data()
    {
        // Each row passes an option that makes the probe choose something itself. The path in
        // "watch" must show the value in "own" both before and after the edit.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("watch");
        QTest::addColumn<QVariant>("own");
        // 15 is the size the edit sets. Only the "font" row differs, where the application's own
        // 19 has to stay.
        QTest::addColumn<int>("fontSizeAfter"); // the application font's after the edit

        QTest::newRow("font") << QStringList { QStringLiteral("--font"), QStringLiteral("DejaVu Serif,19") }
                              << "font.pointSize" << QVariant(19) << 19;
        QTest::newRow("style") << QStringList { QStringLiteral("--style"), QStringLiteral("Windows") } << "style.class"
                               << QVariant("QWindowsStyle") << 15;
        QTest::newRow("icon-theme") << QStringList { QStringLiteral("--icon-theme"), QStringLiteral("breeze-dark") }
                                    << "iconTheme" << QVariant("breeze-dark") << 15;
        QTest::newRow("style-sheet") << QStringList { QStringLiteral("--style-sheet"),
            QStringLiteral("QLabel { color: red }") }
                                     << "styleSheet" << QVariant("QLabel { color: red }") << 15;
    }

    void applicationsOwnChoiceKept()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, watch);
        QFETCH(QVariant, own);
        QFETCH(int, fontSizeAfter);

        const QString dark = writeDarkScheme();
        const QString light = writeLightScheme();
        QVariantMap config { { QStringLiteral("theme.colorScheme"), dark },
            { QStringLiteral("theme.style"), QStringLiteral("Fusion") },
            { QStringLiteral("theme.iconTheme"), QStringLiteral("hicolor") },
            { QStringLiteral("theme.font.size"), 12 } };
        QVERIFY(sandbox->writeConfig(config));

        QJsonObject before;
        auto probe = start(&before, arguments);
        QCOMPARE(before.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
        // The own choice must win at the start already, or its survival after the edit would prove
        // nothing.
        QCOMPARE(at(before, watch).toVariant(), own);

        // All four settings change in one edit, so that the row's own setting is among them and
        // the others can be seen to arrive.
        config.insert(QStringLiteral("theme.colorScheme"), light);
        config.insert(QStringLiteral("theme.style"), QStringLiteral("Windows"));
        config.insert(QStringLiteral("theme.iconTheme"), QStringLiteral("breeze"));
        config.insert(QStringLiteral("theme.font.size"), 15);
        QVERIFY(sandbox->writeConfig(config));
        // The palette is the sign to wait for, as it changes in every row. The watched value
        // cannot be one, because it must not change.
        QTRY_COMPARE_WITH_TIMEOUT(at(probe->request("state"), QStringLiteral("palette.Active:Window")).toString(),
            argb(239, 240, 241), 20000);
        const QJsonObject after = probe->request("state");
        QCOMPARE(at(after, watch).toVariant(), own);
        // The rest of the settings still apply, also where Lumora's style is
        // not the one drawing the widgets.
        QCOMPARE(at(after, QStringLiteral("font.pointSize")).toInt(), fontSizeAfter);
        FINISH_CLEANLY(*probe, {});
    }

    // Light or dark, as Qt 6.5 and later let applications ask: from the
    // palette Lumora applies, Unknown without a scheme, changing with it.
    void colorScheme()
    {
        const QString dark = writeDarkScheme();
        const QString light = writeLightScheme();
        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.colorScheme"), dark } }));

        QJsonObject state;
        auto probe = start(&state);
        QCOMPARE(state.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        QCOMPARE(at(state, QStringLiteral("colorScheme")).toString(), QStringLiteral("Dark"));
        QCOMPARE(at(state, QStringLiteral("themeColorScheme")).toString(), QStringLiteral("Dark"));

        // Writes the settings and waits for the expected scheme, then checks that the theme agrees
        // and that the application was told once.
        const auto changeTo = [&](const QVariantMap &config, const QString &expected) {
            // Has to be read before the file is written, or the change could already be in the
            // count.
            const qsizetype changes = at(probe->request("state"), QStringLiteral("colorSchemeChanges")).toArray().size();
            QVERIFY(sandbox->writeConfig(config));
            QTRY_COMPARE_WITH_TIMEOUT(
                at(probe->request("state"), QStringLiteral("colorScheme")).toString(), expected, 20000);
            const QJsonObject after = probe->request("state");
            QCOMPARE(at(after, QStringLiteral("themeColorScheme")).toString(), expected);
            // One change of the file, one announcement of the new scheme.
            const QJsonArray announced = at(after, QStringLiteral("colorSchemeChanges")).toArray();
            // An exact count: two announcements for one edit would fail here even if the final
            // value is right.
            QCOMPARE(announced.size(), changes + 1);
            QCOMPARE(announced.last().toString(), expected);
        };
        // The order matters, as every step must differ from the one before to be announced: dark
        // at the start, then light, then none, then dark again. The empty map leaves out the
        // scheme altogether.
        for (const auto &[config, expected] : { std::pair { QVariantMap { { QStringLiteral("theme.colorScheme"), light } },
                                                    QStringLiteral("Light") },
                 std::pair { QVariantMap {}, QStringLiteral("Unknown") },
                 std::pair { QVariantMap { { QStringLiteral("theme.colorScheme"), dark } }, QStringLiteral("Dark") } }) {
            changeTo(config, expected);
            // A failed check inside the lambda leaves only the lambda, so the loop has to stop by
            // itself.
            if (QTest::currentTestFailed())
                return;
        }
#else
        // Qt 6.4 has no color scheme for applications to ask about.
        QVERIFY(!state.contains(QStringLiteral("colorScheme")));
#endif
        FINISH_CLEANLY(*probe, {});
    }

    // The scheme file changes under the same path: the palette is read again
    // and the property's change is announced although its value is the same.
    void schemeFileEdited()
    {
        const QString scheme = writeDarkScheme(QStringLiteral("scheme.colors"));
        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.colorScheme"), scheme } }));

        QJsonObject before;
        auto probe = start(&before);
        QCOMPARE(before.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
        // The property keeps its value in this test, so a growing number of events is the only
        // sign of the new announcement.
        const qsizetype announced = at(before, QStringLiteral("propertyEvents")).toArray().size();

        // Only the scheme file is rewritten. The settings still hold the same path, so the probe
        // has to notice the change in the file the path leads to.
        sandbox->write(QStringLiteral("scheme.colors"), schemeText("100,110,120", "0,0,0", "250,250,250", "200,10,10"));
        QTRY_VERIFY_WITH_TIMEOUT(
            at(probe->request("state"), QStringLiteral("propertyEvents")).toArray().size() > announced, 20000);
        const QJsonObject after = probe->request("state");
        QCOMPARE(at(after, QStringLiteral("propertyEvents")).toArray().last().toString(), scheme);
        QCOMPARE(at(after, QStringLiteral("property.value")).toString(), scheme);
        QCOMPARE(at(after, QStringLiteral("themePalette")), referencePalette(scheme));
        // The window color just written to the file: it shows that the new text was read and not a
        // remembered palette.
        QCOMPARE(at(after, QStringLiteral("palette.Active:Window")).toString(), argb(100, 110, 120));
        FINISH_CLEANLY(*probe, {});
    }

    // "passes" is the number of theme change events after the start, and "propertyEvents" the
    // values the property had at each of its changes. A null stands for its removal.
    void propertyAtStartup_data()
    {
        QTest::addColumn<bool>("withScheme");
        QTest::addColumn<int>("passes");
        QTest::addColumn<QJsonArray>("propertyEvents");

        // Without a scheme the queued pass removes the empty property, and the
        // removal runs one more pass nested inside it.
        QTest::newRow("scheme-set-by-constructor-kept") << true << 1 << QJsonArray { QStringLiteral("@scheme") };
        QTest::newRow("empty-property-removed-nested-pass") << false << 2 << QJsonArray { QJsonValue::Null };
    }

    void propertyAtStartup()
    {
        QFETCH(bool, withScheme);
        QFETCH(int, passes);
        QFETCH(QJsonArray, propertyEvents);

        QString scheme;
        QVariantMap config;
        if (withScheme) {
            scheme = writeDarkScheme(QStringLiteral("scheme.colors"));
            config.insert(QStringLiteral("theme.colorScheme"), scheme);
            // The real path is known only now, so the row's placeholder array is replaced as a
            // whole.
            propertyEvents = QJsonArray { scheme };
        }
        QVERIFY(sandbox->writeConfig(config));

        QJsonObject state;
        auto probe = start(&state);
        QCOMPARE(at(state, QStringLiteral("atConstruction.present")).toBool(), true);
        // Empty in the row without a scheme. This is the property the queued pass then removes.
        QCOMPARE(at(state, QStringLiteral("atConstruction.value")).toString(), scheme);
        QTRY_COMPARE_WITH_TIMEOUT(
            at(probe->request("state"), QStringLiteral("themeChangeEvents")).toInt(), passes, 10000);
        // Asked for once more after the wait: the wait ends as soon as the number is reached, and
        // a further pass would show in this later answer.
        state = probe->request("state");
        QCOMPARE(at(state, QStringLiteral("themeChangeEvents")).toInt(), passes);
        QCOMPARE(at(state, QStringLiteral("propertyEvents")).toArray(), propertyEvents);
        QCOMPARE(at(state, QStringLiteral("property.present")).toBool(), withScheme);
        FINISH_CLEANLY(*probe, {});
    }

    // "command" goes to the probe as it is, "passes" counts the passes on top of the one at
    // start-up, and "value" is what the property holds in the end.
    void propertyChangedByApplication_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("passes");
        QTest::addColumn<QString>("value");

        // Nothing follows the space after "setprop", so the property is set to an empty value.
        // Unlike the next row, it is not removed.
        QTest::newRow("emptied-runs-pass-restores") << QByteArray("setprop ") << 1 << QStringLiteral("@scheme");
        QTest::newRow("removed-runs-pass-restores") << QByteArray("unsetprop") << 1 << QStringLiteral("@scheme");
        // A value that is not empty belongs to the application: it stays, and the theme does not
        // run a pass for it.
        QTest::newRow("other-value-no-pass")
            << QByteArray("setprop /elsewhere/other.colors") << 0 << QStringLiteral("/elsewhere/other.colors");
    }

    void propertyChangedByApplication()
    {
        QFETCH(QByteArray, command);
        QFETCH(int, passes);
        QFETCH(QString, value);

        const QString scheme = writeDarkScheme(QStringLiteral("scheme.colors"));
        if (value == QLatin1String("@scheme"))
            value = scheme;
        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.colorScheme"), scheme } }));

        QJsonObject state;
        auto probe = start(&state);
        // The start-up pass must be over before the command is sent, or it could be counted as a
        // result of the command. The expected totals therefore start at 1: a command that costs
        // one pass gives 2.
        QTRY_COMPARE_WITH_TIMEOUT(at(probe->request("state"), QStringLiteral("themeChangeEvents")).toInt(), 1, 10000);

        // The probe answers after the events posted by the change were delivered.
        state = probe->request(command);
        QCOMPARE(at(state, QStringLiteral("themeChangeEvents")).toInt(), 1 + passes);
        QCOMPARE(at(state, QStringLiteral("property.value")).toString(), value);
        // A second answer, to see that no pass follows late.
        state = probe->request("state");
        QCOMPARE(at(state, QStringLiteral("themeChangeEvents")).toInt(), 1 + passes);
        FINISH_CLEANLY(*probe, {});
    }

    // The watcher announces every burst of events in the file's folder. One
    // that leaves the settings and the scheme as they were (an editor's swap
    // file beside the file, a save of the same text) costs no pass; the next
    // real edit costs one.
    void announcedChangeWithoutChangeCostsNoPass()
    {
        const QString scheme = writeDarkScheme(QStringLiteral("scheme.colors"));
        const QVariantMap config { { QStringLiteral("theme.colorScheme"), scheme },
            { QStringLiteral("misc.cursorFlashTime"), 1000 } };
        QVERIFY(sandbox->writeConfig(config));
        QProcessEnvironment environment = sandbox->environment;
        // That no pass was run can only be seen in a debug message, and these are off by default.
        // The rule goes into a copy of the environment used for this probe.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.platformtheme.debug=true"));

        QJsonObject state;
        auto probe = start(&state, {}, environment);
        QTRY_COMPARE_WITH_TIMEOUT(at(probe->request("state"), QStringLiteral("themeChangeEvents")).toInt(), 1, 10000);

        // Must match the theme's message word for word, category included, as whole lines are
        // counted.
        const QString noPass = QStringLiteral("lumora.platformtheme: The settings and the color scheme are as they "
                                              "were: no settings pass");
        // An empty file beside the settings file: it causes events in the watched folder without
        // touching the settings.
        QFile swap(QFileInfo(sandbox->configPath()).dir().filePath(QStringLiteral(".config.json.swp")));
        QVERIFY(swap.open(QIODevice::WriteOnly));
        swap.close();
        // The first message has to be there before the next write. Otherwise both changes could
        // fall into one burst, and the count would stay at 1.
        QTRY_COMPARE_WITH_TIMEOUT(probe->errorLinesSoFar().count(noPass), 1, 10000);
        // The same settings again, so the file is written but says nothing new.
        QVERIFY(sandbox->writeConfig(config));
        QTRY_COMPARE_WITH_TIMEOUT(probe->errorLinesSoFar().count(noPass), 2, 10000);
        // Still the start-up pass alone, after two announcements.
        QCOMPARE(at(probe->request("state"), QStringLiteral("themeChangeEvents")).toInt(), 1);

        // One value differs, 1000 against 700, which is enough for a pass.
        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.colorScheme"), scheme },
            { QStringLiteral("misc.cursorFlashTime"), 700 } }));
        QTRY_COMPARE_WITH_TIMEOUT(at(probe->request("state"), QStringLiteral("themeChangeEvents")).toInt(), 2, 10000);
        // The real edit must not log the message as well, so the count remains at 2.
        QCOMPARE(probe->errorLinesSoFar().count(noPass), 2);
        // Both messages are expected output here and are listed. The parentheses keep the comma
        // inside the braces from splitting the macro's arguments.
        FINISH_CLEANLY(*probe, (QStringList { noPass, noPass }));
    }

    // Such an application keeps Qt's own fonts and palette, gets no property
    // and no attribute, but the theme hints still follow the settings.
    void notDesktopSettingsAware()
    {
        const QString scheme = writeDarkScheme(QStringLiteral("scheme.colors"));
        // Fonts, scheme and menu icons are all set, so that the checks below would notice any of
        // them getting into the application.
        QVariantMap config { { QStringLiteral("theme.colorScheme"), scheme }, { QStringLiteral("theme.font.size"), 15 },
            { QStringLiteral("theme.fontFixed.size"), 14 }, { QStringLiteral("misc.menusHaveIcons"), false },
            { QStringLiteral("misc.cursorFlashTime"), 700 } };
        QVERIFY(sandbox->writeConfig(config));

        QJsonObject state;
        auto probe = start(&state, { QStringLiteral("--not-aware") });
        QCOMPARE(state.value(QStringLiteral("desktopSettingsAware")).toBool(), false);
        // The fonts are held against the generic Unix theme's answers in the same state, not
        // against fixed values that depend on the machine.
        QCOMPARE(at(state, QStringLiteral("themeFonts.SystemFont")), at(state, QStringLiteral("unixFonts.SystemFont")));
        QCOMPARE(at(state, QStringLiteral("themeFonts.SmallFont")), at(state, QStringLiteral("unixFonts.SystemFont")));
        QCOMPARE(at(state, QStringLiteral("themeFonts.FixedFont")), at(state, QStringLiteral("unixFonts.FixedFont")));
        QCOMPARE(at(state, QStringLiteral("themePalette")), at(state, QStringLiteral("unixPalette")));
        // Not even the empty property seen in other applications may be there at construction.
        QCOMPARE(at(state, QStringLiteral("atConstruction.present")).toBool(), false);
        QCOMPARE(at(state, QStringLiteral("property.present")).toBool(), false);
        // Qt 6.8 sets the menu-icon attribute itself when the application
        // starts, from the theme's ShowIconsInMenus hint, which answers the
        // settings; Lumora leaves it alone. Qt 6.4 never asks.
        const bool attributeAtStart = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
        QCOMPARE(at(state, QStringLiteral("attribute")).toBool(), attributeAtStart);
        QCOMPARE(at(state, QStringLiteral("themeChangeEvents")).toInt(), 0);
        // Hint 0 is CursorFlashTime. It shows that the settings were read, so the missing effects
        // above are not due to a theme that is not there.
        QCOMPARE(at(state, QStringLiteral("hints.0")).toString(), QStringLiteral("QVariant(int, 700)"));

        // A change reaches the theme (its hints) and nothing else.
        config.insert(QStringLiteral("misc.cursorFlashTime"), 800);
        // Changed together with the flash time, to see that the font still does not follow once
        // the hint has.
        config.insert(QStringLiteral("theme.font.size"), 16);
        QVERIFY(sandbox->writeConfig(config));
        // The hint is the one visible effect of the edit, and so the only thing to wait for. The
        // other values are checked again afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(at(probe->request("state"), QStringLiteral("hints.0")).toString(),
            QStringLiteral("QVariant(int, 800)"), 20000);
        state = probe->request("state");
        QCOMPARE(at(state, QStringLiteral("themeFonts.SystemFont")), at(state, QStringLiteral("unixFonts.SystemFont")));
        QCOMPARE(at(state, QStringLiteral("property.present")).toBool(), false);
        QCOMPARE(at(state, QStringLiteral("attribute")).toBool(), attributeAtStart);
        QCOMPARE(at(state, QStringLiteral("themeChangeEvents")).toInt(), 0);
        FINISH_CLEANLY(*probe, {});
    }

    // A Qt GUI application without widgets: the theme's own answers and the
    // property follow the settings, but the theme does not push them into the
    // application (no theme-change notification, no application font).
    void guiApplicationWithoutWidgets()
    {
        const QString dark = writeDarkScheme();
        const QString light = writeLightScheme();
        QVariantMap config { { QStringLiteral("theme.colorScheme"), dark },
            { QStringLiteral("theme.font.family"), QStringLiteral("DejaVu Sans") },
            { QStringLiteral("theme.font.size"), 13 } };
        QVERIFY(sandbox->writeConfig(config));

        QJsonObject state;
        // Makes the probe run as a QGuiApplication, which the first check below confirms.
        auto probe = start(&state, { QStringLiteral("--gui") });
        QCOMPARE(state.value(QStringLiteral("app")).toString(), QStringLiteral("QGuiApplication"));
        // At the start Qt takes the application font from the theme, so the configured size shows
        // here.
        QCOMPARE(at(state, QStringLiteral("font.pointSize")).toInt(), 13);
        QCOMPARE(at(state, QStringLiteral("property.value")).toString(), dark);
        // Hint 17 is StyleNames, which is answered the same without widgets.
        QCOMPARE(at(state, QStringLiteral("hints.17")).toString(), QStringLiteral("QVariant(QString, \"lumora\")"));

        config.insert(QStringLiteral("theme.colorScheme"), light);
        config.insert(QStringLiteral("theme.font.size"), 17);
        QVERIFY(sandbox->writeConfig(config));
        // Waits on the theme's own answer, because the application font is expected to stay as it
        // is.
        QTRY_COMPARE_WITH_TIMEOUT(
            at(probe->request("state"), QStringLiteral("themeFonts.SystemFont.pointSize")).toInt(), 17, 20000);
        state = probe->request("state");
        QCOMPARE(at(state, QStringLiteral("property.value")).toString(), light);
        // The edit asks for 17, but the application keeps the 13 it started with.
        QCOMPARE(at(state, QStringLiteral("font.pointSize")).toInt(), 13);
        QCOMPARE(at(state, QStringLiteral("themePalette")), referencePalette(light));
        FINISH_CLEANLY(*probe, {});
    }

    void iconPaths_data()
    {
        // Paths are relative to a directory of the test; "-" leaves the
        // variable unset. An expected entry ending in "?" is a system path,
        // listed when it exists on this machine.
        QTest::addColumn<QStringList>("directories");
        // Regular files put where an icon folder could be. Their parent directories are made when
        // needed.
        QTest::addColumn<QStringList>("files");
        // Written as "link=target", with the target relative to the directory the link is in.
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("dataDirs");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("nothing-exists-empty-list")
            << QStringList { "home", "dh", "d1" } << QStringList() << QStringList() << "dh"
            << "d1:d2" << QStringList();
        // With both variables unset the defaults of the XDG specification apply. The home
        // directory has a .local/share here but no icons in it, so only system paths can be
        // listed.
        QTest::newRow("xdg-defaults-system-directories")
            << QStringList { "home/.local/share" } << QStringList() << QStringList() << "-"
            << "-" << QStringList { "/usr/local/share/icons?", "/usr/share/icons?" };
        QTest::newRow("home-icons-first-then-data-home")
            << QStringList { "home/.icons", "dh/icons", "d1/icons" } << QStringList() << QStringList() << "dh"
            << "d1" << QStringList { "home/.icons", "dh/icons", "d1/icons" };
        // The data home comes first, so the later "dh" adds nothing, and neither does the second
        // "d1". From dh, d1, dh, d2, d1 the folders of dh, d1 and d2 remain.
        QTest::newRow("repeated-locations-once-at-first-place")
            << QStringList { "home", "dh/icons", "d1/icons", "d2/icons" } << QStringList() << QStringList() << "dh"
            << "d1:dh:d2:d1" << QStringList { "dh/icons", "d1/icons", "d2/icons" };
        QTest::newRow("regular-files-left-out") << QStringList { "home", "dh", "d2/icons" }
                                                << QStringList { "home/.icons", "d1/icons" } << QStringList() << "dh"
                                                << "d1:d2" << QStringList { "d2/icons" };
        // The link leads to the same directory, but paths are compared as they are written, so
        // both are listed.
        QTest::newRow("two-spellings-of-one-directory-both-kept")
            << QStringList { "home", "dh", "d1/icons" } << QStringList() << QStringList { "d1link=d1" } << "dh"
            << "d1:d1link" << QStringList { "d1/icons", "d1link/icons" };
    }

    // The icon search paths an application gets through the theme hint, for
    // home and XDG data directories laid out by each row.
    void iconPaths()
    {
        QFETCH(QStringList, directories);
        QFETCH(QStringList, files);
        QFETCH(QStringList, links);
        QFETCH(QString, dataHome);
        QFETCH(QString, dataDirs);
        QFETCH(QStringList, expected);
        QVERIFY(sandbox->writeConfig({}));

        // The layout of the row gets a directory of its own within the sandbox, apart from the
        // home and data directories the sandbox has.
        const QDir root(sandbox->path(QStringLiteral("paths")));
        const auto absolute = [&](const QString &relative) { return root.filePath(relative); };
        for (const QString &directory : std::as_const(directories))
            QVERIFY(QDir().mkpath(absolute(directory)));
        for (const QString &file : std::as_const(files)) {
            // The directory of a file need not be among the row's directories: for "d1/icons", d1
            // is made here.
            QVERIFY(QDir().mkpath(QFileInfo(absolute(file)).path()));
            QVERIFY(writeFile(absolute(file), "not a directory\n"));
        }
        // The target is passed on as a relative path, which the system resolves from the link's
        // own directory. "d1link=d1" gives a link d1link beside d1.
        for (const QString &link : std::as_const(links))
            QVERIFY(QFile::link(link.section(QLatin1Char('='), 1), absolute(link.section(QLatin1Char('='), 0, 0))));

        QProcessEnvironment env = sandbox->environment;
        env.insert(QStringLiteral("HOME"), absolute(QStringLiteral("home")));
        // Turns a row's text into the variable's value, with each part made absolute: "d1:d2"
        // becomes two full paths joined by a colon. A "-" removes the variable, which is different
        // from setting it to an empty value.
        const auto setPath = [&](const QString &name, const QString &value) {
            if (value == QLatin1String("-")) {
                env.remove(name);
                return;
            }
            QStringList paths;
            for (const QString &part : value.split(QLatin1Char(':')))
                paths.append(absolute(part));
            env.insert(name, paths.join(QLatin1Char(':')));
        };
        setPath(QStringLiteral("XDG_DATA_HOME"), dataHome);
        setPath(QStringLiteral("XDG_DATA_DIRS"), dataDirs);

        QStringList paths;
        // A "?" entry is kept without its mark if the directory exists on this machine and is
        // dropped if not. The others are made absolute and are always expected.
        for (const QString &entry : std::as_const(expected)) {
            if (!entry.endsWith(QLatin1Char('?')))
                paths.append(absolute(entry));
            else if (QFileInfo(entry.chopped(1)).isDir())
                paths.append(entry.chopped(1));
        }

        QJsonObject state;
        // An application without widgets is enough, since the paths are read from the theme's
        // hint.
        auto probe = start(&state, { QStringLiteral("--gui") }, env);
        QCOMPARE(state.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
        // Compared as one text, so the order and the number of the paths count too.
        QCOMPARE(at(state, QStringLiteral("hints.") + QString::number(QPlatformTheme::IconThemeSearchPaths)).toString(),
            Report::variantText(paths));
        FINISH_CLEANLY(*probe, {});
    }

    // "rules" are the logging rules, "dialogTheme" is the setting for the dialogs, and "messages"
    // are the lines expected on the error output, in order.
    void pluginEntry_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("dialogTheme");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("info-off-by-default") << QString() << QString() << QStringList();
        // pluginEntry() asks for five keys, of which three give a theme. Each theme logs its own
        // line, hence three.
        QTest::newRow("info-once-per-theme") << QStringLiteral("lumora.platformtheme.info=true") << QString()
                                             << QStringList { infoLine, infoLine, infoLine };
        const QString using_ = QStringLiteral("lumora.platformtheme: Using dialogs from \"lumoratestdialogs\"");
        // The first line of each pair must come before what the constructor logs, so the pairs
        // follow each other and the two kinds are not grouped.
        QTest::newRow("info-before-construction-messages")
            << QStringLiteral("lumora.platformtheme=true") << QStringLiteral("lumoratestdialogs")
            << QStringList { infoLine, using_, infoLine, using_, infoLine, using_ };
    }

    // Has the probe load the plug-in from its file and create a theme for each of several keys,
    // without Qt choosing the theme.
    void pluginEntry()
    {
        QFETCH(QString, rules);
        QFETCH(QString, dialogTheme);
        QFETCH(QStringList, messages);

        QVERIFY(sandbox->writeConfig({ { QStringLiteral("misc.dialogTheme"), dialogTheme } }));
        QProcessEnvironment environment = sandbox->environment;
        // With the variable set, Qt itself would load a theme at start-up and add a message to
        // those counted.
        environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
        if (!rules.isEmpty())
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);

        // Three spellings that differ in capitals and must be accepted, and two keys that merely
        // begin with the name and must be refused.
        const QStringList keys { QStringLiteral("lumora"), QStringLiteral("Lumora"), QStringLiteral("LUMORA"),
            QStringLiteral("lumora "), QStringLiteral("lumora2") };
        // Started directly and not through start(), because in this mode the first line holds the
        // results and is no "ready" report.
        ChildApp probe(probeProgram(),
            QStringList { QStringLiteral("--create"),
                AppsBuild::pluginDir() + QLatin1String("/platformthemes/liblumora-platformtheme.so") }
                + keys,
            environment);
        const QJsonObject reply = probe.nextLine();
        QJsonArray expected;
        // The expected answer follows from the key's last character: a space or a 2 marks the two
        // keys for which no theme may be made. The order is that of the keys.
        for (const QString &key : keys)
            expected.append(QJsonObject { { QStringLiteral("key"), key },
                { QStringLiteral("created"), !key.endsWith(QLatin1Char(' ')) && !key.endsWith(QLatin1Char('2')) } });
        QCOMPARE(reply.value(QStringLiteral("results")).toArray(), expected);
        QVERIFY2(reply.value(QStringLiteral("distinct")).toBool(), "every call makes a theme of its own");
        FINISH_CLEANLY(probe, messages);
    }
};

// The test process gets a Qt application of its own, apart from the probes it starts.
QTEST_MAIN(TestPlatformTheme)
#include "tst_platformtheme.moc"

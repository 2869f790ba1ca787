// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "colorscheme.h"
#include "qtprivate_p.h"
#include "support/appsbuild.h"
#include "support/childapp.h"
#include "support/environmentguard.h"
#include "support/files.h"
#include "support/probeapp.h"
#include "support/probereport.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

// Themed icons in real applications with "lumora" as platform theme: icons
// an application already holds follow every change of the configured icon
// theme and color scheme, and the platform theme's icon engines and file
// icons. Every application is a child process on the offscreen platform.

namespace {

// Colors carry alpha first, the form QColor::name(QColor::HexArgb) gives, so they compare as plain
// text with windowText() and with the "ink" the probe reports.
const QString red = QStringLiteral("#ffff0000");
const QString green = QStringLiteral("#ff00ff00");
const QString blue = QStringLiteral("#ff0000ff");
const QString probeTheme = QStringLiteral("probetheme");

// The same path goes into the configuration and into windowText(), so the application and the
// expected color start from one file.
QString schemeFile(const char *name)
{
    return QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/") + QLatin1String(name);
}

// The foreground of windows in the palette the library builds from a scheme file.
QString windowText(const QString &scheme)
{
    // Computed in the test process, independently of the child. The Active group matters:
    // colorSchemeSwitch() compares this value with the child's "palette.Active:WindowText".
    return Style::loadColorScheme(scheme).color(QPalette::Active, QPalette::WindowText).name(QColor::HexArgb);
}

QByteArray squareSvg(const QString &color)
{
    // The literal already ends in "#", so the last six digits are enough: "#ffff0000" becomes
    // fill="#ff0000", with the alpha dropped. The square fills the whole view box, so a 22 pixel
    // rendering has no transparent pixel.
    return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"22\" height=\"22\" "
                             "viewBox=\"0 0 22 22\"><rect width=\"22\" height=\"22\" fill=\"#")
        + color.right(6).toLatin1() + "\"/></svg>\n";
}

} // namespace

// Each test prepares a sandbox, starts one probe application in it and questions it with text
// requests that are answered in JSON. Themes and configuration are written before start(); the
// switching tests then rewrite the configuration under the running application.
class TestThemeIcons : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it constructs the application object, so the test process has
    // its directories set before Qt or the library can read any configuration.
    static void initMain() { useEmptyConfigDirectories(); }

private:
    // Replaced for every test function and data row. A test's probe is a local variable, so it is
    // gone before cleanup() destroys the sandbox it runs in.
    std::unique_ptr<Sandbox> sandbox;

    // An icon theme in the sandbox's data home: one scalable directory with a
    // solid square for every name, nothing inherited, no recoloring.
    void makeTheme(const QString &name, const QMap<QString, QString> &icons) const
    {
        // The map goes from icon name to fill color. QVERIFY returns from this helper alone: a
        // failure here is recorded, but the calling test continues with its next statement.
        const QString dir = sandbox->path(QStringLiteral("data/icons/") + name);
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/scalable")));
        // The scalable directory matches any requested size from 8 to 512, so the tests' 22 pixel
        // requests are covered by one file per icon.
        QVERIFY(writeFile(dir + QStringLiteral("/index.theme"),
            "[Icon Theme]\nName=Probe\nComment=Test icons\nDirectories=scalable\n\n"
            "[scalable]\nSize=22\nMinSize=8\nMaxSize=512\nType=Scalable\n"));
        // The key becomes the file name, which is what theme lookup goes by; "*it" is the color.
        for (auto it = icons.cbegin(); it != icons.cend(); ++it)
            QVERIFY(writeFile(dir + QStringLiteral("/scalable/") + it.key() + QStringLiteral(".svg"), squareSvg(*it)));
    }

    // The sandbox's environment with the system's data directories, where
    // breeze is installed.
    QProcessEnvironment environment() const
    {
        // A copy, so the sandbox's own environment keeps its value. Replacing XDG_DATA_DIRS leaves
        // the data home alone, so themes from makeTheme() and the installed breeze can both be
        // found.
        QProcessEnvironment env = sandbox->environment;
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        return env;
    }

    // Returns null when the application does not report "ready"; callers check that with QVERIFY
    // before the first request.
    std::unique_ptr<ChildApp> start()
    {
        QJsonObject ready;
        auto probe = startProbe(environment(), {}, &ready);
        // A missing or non-string "reply" reads as an empty string, so an application that sent
        // nothing useful takes this path too.
        if (ready.value(QStringLiteral("reply")).toString() != QLatin1String("ready")) {
            probe->finish(false);
            qWarning("the probe did not start: %s", qPrintable(probe->exitDescription()));
            return nullptr;
        }
        return probe;
    }

private Q_SLOTS:
    // When this fails, Qt Test runs none of the test functions, so a missing breeze shows up as
    // one clear message instead of many wrong colors.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral("/usr/share/icons/breeze/index.theme")),
            "the breeze icon theme must be installed (scripts/setup.sh)");
    }

    void init()
    {
        // Qt Test calls init() before each data row as well, so a theme or configuration written
        // for one row cannot reach the next. If init() fails, the test function is not run.
        sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
        QVERIFY2(sandbox->isValid(), "the temporary directories or the private session bus could not be made");
    }

    // Runs after a failed test too, so an early return from a QVERIFY leaves no sandbox behind.
    void cleanup() { sandbox.reset(); }

    // The configured icon theme changes to a theme made here and back: icons
    // the application holds paint from the new theme each time, without the
    // application doing anything.
    void iconThemeSwitch()
    {
        // One name exists in both themes and shows a change of color; the other exists in the made
        // theme alone and shows a null icon becoming valid and then null again.
        makeTheme(probeTheme, { { QStringLiteral("edit-copy"), red }, { QStringLiteral("lumora-probe-only"), green } });
        const QString dark = schemeFile("LumoraDark.colors");
        const QString ink = windowText(dark);
        QVariantMap config { { QStringLiteral("theme.colorScheme"), dark },
            { QStringLiteral("theme.iconTheme"), QStringLiteral("breeze") } };
        QVERIFY(sandbox->writeConfig(config));
        auto probe = start();
        QVERIFY(probe);

        const QJsonObject breeze = probe->request("icon edit-copy 22");
        QCOMPARE(breeze.value(QStringLiteral("themeName")).toString(), QStringLiteral("breeze"));
        QCOMPARE(breeze.value(QStringLiteral("name")).toString(), QStringLiteral("edit-copy"));
        QCOMPARE(breeze.value(QStringLiteral("ink")).toString(), ink);
        // Kept for comparison after each switch: an equal key shows that the application still
        // holds the same icon and did not fetch another.
        const QString key = breeze.value(QStringLiteral("cacheKey")).toString();
        // This request has to come before the switch, so that the application already holds the
        // null icon that must later find its image.
        const QJsonObject missing = probe->request("icon lumora-probe-only 22");
        QVERIFY2(missing.value(QStringLiteral("isNull")).toBool(), "breeze has no icon of that name");

        config.insert(QStringLiteral("theme.iconTheme"), probeTheme);
        QVERIFY(sandbox->writeConfig(config));
        // The running application picks up the new configuration in its own time, so the request
        // is repeated until the ink is red, for at most 20 seconds. Once it is, the checks below
        // can read their values without waiting.
        QTRY_COMPARE_WITH_TIMEOUT(
            probe->request("icon edit-copy 22").value(QStringLiteral("ink")).toString(), red, 20000);
        const QJsonObject switched = probe->request("icon edit-copy 22");
        QCOMPARE(switched.value(QStringLiteral("themeName")).toString(), probeTheme);
        QCOMPARE(switched.value(QStringLiteral("cacheKey")).toString(), key);
        // All 484 pixels must be visible, since the made icon is a full square; a matching ink
        // alone would not show that the whole image was replaced.
        QCOMPARE(switched.value(QStringLiteral("visible")).toInt(), 22 * 22);
        const QJsonObject found = probe->request("icon lumora-probe-only 22");
        QVERIFY2(!found.value(QStringLiteral("isNull")).toBool(), "the held null icon must find the new theme's icon");
        QCOMPARE(found.value(QStringLiteral("ink")).toString(), green);

        config.insert(QStringLiteral("theme.iconTheme"), QStringLiteral("breeze"));
        QVERIFY(sandbox->writeConfig(config));
        // The ink must return to exactly the color measured at the start, as the color scheme
        // stayed the same throughout.
        QTRY_COMPARE_WITH_TIMEOUT(
            probe->request("icon edit-copy 22").value(QStringLiteral("ink")).toString(), ink, 20000);
        const QJsonObject back = probe->request("icon edit-copy 22");
        QCOMPARE(back.value(QStringLiteral("themeName")).toString(), QStringLiteral("breeze"));
        QCOMPARE(back.value(QStringLiteral("cacheKey")).toString(), key);
        QVERIFY2(probe->request("icon lumora-probe-only 22").value(QStringLiteral("isNull")).toBool(),
            "back on breeze, the icon is missing again");
        FINISH_CLEANLY(*probe, {});
    }

    // Breeze follows the color scheme: the icon the application holds is
    // drawn in the foreground of the light scheme, then of the dark one.
    void colorSchemeSwitch()
    {
        const QString light = schemeFile("LumoraLight.colors");
        const QString dark = schemeFile("LumoraDark.colors");
        // With equal foregrounds the wait below would succeed at once, before anything had
        // changed, and the test would prove nothing.
        QVERIFY2(windowText(light) != windowText(dark), "the schemes must differ in their foreground");
        QVariantMap config { { QStringLiteral("theme.colorScheme"), light },
            { QStringLiteral("theme.iconTheme"), QStringLiteral("breeze") } };
        QVERIFY(sandbox->writeConfig(config));
        auto probe = start();
        QVERIFY(probe);

        const QJsonObject before = probe->request("icon edit-copy 22");
        QCOMPARE(before.value(QStringLiteral("ink")).toString(), windowText(light));
        QCOMPARE(
            at(probe->request("state"), QStringLiteral("palette.Active:WindowText")).toString(), windowText(light));

        config.insert(QStringLiteral("theme.colorScheme"), dark);
        QVERIFY(sandbox->writeConfig(config));
        QTRY_COMPARE_WITH_TIMEOUT(
            probe->request("icon edit-copy 22").value(QStringLiteral("ink")).toString(), windowText(dark), 20000);
        // Compared without waiting: by the time the icon is drawn in the dark scheme's ink, the
        // application's palette must have changed as well.
        QCOMPARE(at(probe->request("state"), QStringLiteral("palette.Active:WindowText")).toString(), windowText(dark));
        const QJsonObject after = probe->request("icon edit-copy 22");
        QCOMPARE(after.value(QStringLiteral("cacheKey")), before.value(QStringLiteral("cacheKey")));
        // An equal count of visible pixels shows that the shape stayed and the recoloring touched
        // just the color.
        QCOMPARE(after.value(QStringLiteral("visible")), before.value(QStringLiteral("visible")));
        FINISH_CLEANLY(*probe, {});
    }

    void createIconEngine_data()
    {
        // "isNull" and "painted" are separate because an engine may report a null icon and still
        // draw. The unknown name expects both, while the empty name expects null and no visible
        // pixel.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<bool>("painted");

        QTest::newRow("named") << "edit-copy"
                               << "edit-copy" << false << true;
        // The theme has no icon of this full name; dropping the part after the last dash leaves
        // "edit-copy", which is the name the engine must report.
        QTest::newRow("fallback-name") << "edit-copy-foo"
                                       << "edit-copy" << false << true;
        QTest::newRow("unknown-draws-unknown-icon") << "no-such-icon-xyz"
                                                    << "" << true << true;
        QTest::newRow("empty-is-transparent") << ""
                                              << "" << true << false;
    }

    // Every request gets an engine of its own, also for an empty name, and
    // QIcon::fromTheme gives what the engine gives.
    void createIconEngine()
    {
        QFETCH(QString, name);
        QFETCH(QString, resolved);
        QFETCH(bool, isNull);
        QFETCH(bool, painted);

        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.colorScheme"), schemeFile("LumoraDark.colors") },
            { QStringLiteral("theme.iconTheme"), QStringLiteral("breeze") } }));
        auto probe = start();
        QVERIFY(probe);

        // For the empty name the text sent is "engines " with nothing after the space, and the
        // later icon request has two spaces before its size.
        const QJsonObject engines = probe->request("engines " + name.toUtf8());
        QVERIFY2(engines.value(QStringLiteral("distinct")).toBool(), "each call must make a new engine");
        const QJsonArray made = engines.value(QStringLiteral("engines")).toArray();
        QCOMPARE(made.size(), 2);
        for (const QJsonValue &value : made) {
            const QJsonObject engine = value.toObject();
            QVERIFY2(!engine.isEmpty(), "the platform theme must never return a null engine");
            QCOMPARE(engine.value(QStringLiteral("name")).toString(), resolved);
            QCOMPARE(engine.value(QStringLiteral("isNull")).toBool(), isNull);
            // Compares two booleans, so the number of visible pixels is left open and only whether
            // there are any counts.
            QCOMPARE(engine.value(QStringLiteral("visible")).toInt() > 0, painted);
        }
        QCOMPARE(
            made.at(1).toObject().value(QStringLiteral("ink")), made.at(0).toObject().value(QStringLiteral("ink")));

        const QJsonObject icon = probe->request("icon " + name.toUtf8() + " 22");
        QCOMPARE(icon.value(QStringLiteral("name")).toString(), resolved);
        QCOMPARE(icon.value(QStringLiteral("isNull")).toBool(), isNull);
        // The expectations depend on how QIcon itself caches and draws, which differs between Qt
        // versions. A valid icon on Qt 6 before 6.8 enters none of the branches, so its cache key
        // is not checked.
        const QVersionNumber qt = AppsBuild::qtVersion();
        bool drawnByEngine = true;
        if (qt >= QVersionNumber(6, 8)) {
            // Qt 6.8 keeps one theme icon per name, which asks the platform
            // theme's engine and, when that reports a null icon, draws with
            // Qt's own loader instead: nothing for a name the theme lacks.
            drawnByEngine = !isNull;
            QVERIFY2(icon.value(QStringLiteral("againCacheKey")) == icon.value(QStringLiteral("cacheKey")),
                "Qt keeps the theme icon of a name");
        } else if (qt.majorVersion() == 5) {
            // Qt 5 keeps every theme icon, null ones too, with the engine it
            // got first; that engine follows the theme.
            QVERIFY2(icon.value(QStringLiteral("againCacheKey")) == icon.value(QStringLiteral("cacheKey")),
                "Qt 5 keeps the theme icon of a name");
        } else if (isNull) {
            // Qt 6.4 draws with the engine it gets, and keeps no null icon:
            // each request builds on a new engine.
            QVERIFY2(icon.value(QStringLiteral("againCacheKey")) != icon.value(QStringLiteral("cacheKey")),
                "a null icon must come from a new engine every time");
        }
        // For "no-such-icon-xyz", Qt 6.8 expects 0 visible pixels, while older versions expect the
        // ink and pixel count of the first engine. "edit-copy" must match the engine on every
        // version.
        if (drawnByEngine) {
            QCOMPARE(icon.value(QStringLiteral("ink")), made.at(0).toObject().value(QStringLiteral("ink")));
            QCOMPARE(icon.value(QStringLiteral("visible")), made.at(0).toObject().value(QStringLiteral("visible")));
        } else {
            QCOMPARE(icon.value(QStringLiteral("visible")).toInt(), 0);
        }
        FINISH_CLEANLY(*probe, {});
    }

    void fileIcon_data()
    {
        QTest::addColumn<QString>("file");
        // Plain int, because the flags travel to the probe as a decimal number in the request
        // text.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("mimeIconName");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<QString>("ink");

        const int none = 0;
        const int noCustom = QPlatformTheme::DontUseCustomDirectoryIcons;
        QTest::newRow("directory-flag-inode-directory") << "folder" << noCustom << "inode-directory"
                                                        << "inode-directory" << green;
        QTest::newRow("directory-without-flag-by-mime-type") << "folder" << none << "inode-directory"
                                                             << "inode-directory" << green;
        QTest::newRow("file-flag-changes-nothing") << "notes.txt" << noCustom << "text-plain"
                                                   << "text-plain" << blue;
        // The made theme has no "text-csv", so the ink must be the red of "text-x-generic"; blue
        // would mean that "text-plain" was taken instead.
        QTest::newRow("file-theme-lacks-engine-fallback") << "table.csv" << none << "text-csv"
                                                          << "text-x-generic" << red;
        // A null QString compares equal to an empty one, so this row accepts an "ink" that is
        // empty as well as one that is absent.
        QTest::newRow("file-theme-lacks-everything-null") << "photo.png" << none << "image-png"
                                                          << "" << QString();
    }

    // File icons are the theme's icon for the MIME type's icon name, found
    // as QIcon::fromTheme finds it, with nothing tried beyond that.
    void fileIcon()
    {
        QFETCH(QString, file);
        QFETCH(int, flags);
        QFETCH(QString, mimeIconName);
        QFETCH(QString, resolved);
        QFETCH(QString, ink);

        // There is deliberately no icon for CSV or PNG files, nor a generic image icon: the CSV
        // row relies on the fallback and the PNG row on finding nothing.
        makeTheme(probeTheme,
            { { QStringLiteral("inode-directory"), green }, { QStringLiteral("text-plain"), blue },
                { QStringLiteral("text-x-generic"), red } });
        // Also creates "files" itself, which has to exist before the files below are written into
        // it.
        QVERIFY(QDir(sandbox->path(QString())).mkpath(QStringLiteral("files/folder")));
        // Both files get the same bytes, so the different MIME types the rows expect can come from
        // the file names alone.
        for (const char *name : { "notes.txt", "table.csv" })
            QVERIFY(writeFile(sandbox->path(QStringLiteral("files/")) + QLatin1String(name), "a,b\n1,2\n"));
        // These eight bytes are the standard PNG signature, with no image data after them.
        QVERIFY(writeFile(sandbox->path(QStringLiteral("files/photo.png")), "\x89PNG\r\n\x1a\n"));
        // No color scheme is set, as the expected inks are the fixed fills of the made icons.
        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.iconTheme"), probeTheme } }));
        auto probe = start();
        QVERIFY(probe);

        const QString path = sandbox->path(QStringLiteral("files/") + file);
        const QJsonObject icon = probe->request("fileicon " + path.toUtf8() + ' ' + QByteArray::number(flags));
        QCOMPARE(icon.value(QStringLiteral("themeName")).toString(), probeTheme);
        QCOMPARE(icon.value(QStringLiteral("mimeIconName")).toString(), mimeIconName);
        QCOMPARE(icon.value(QStringLiteral("name")).toString(), resolved);
        QCOMPARE(icon.value(QStringLiteral("isNull")).toBool(), resolved.isEmpty());
        QCOMPARE(icon.value(QStringLiteral("ink")).toString(), ink);

        QJsonObject fromTheme = icon.value(QStringLiteral("fromTheme")).toObject();
        for (const char *field : { "name", "isNull", "ink", "visible", "center" }) {
            const QString key = QLatin1String(field);
            // Values are compared as JSON, so a field absent on both sides counts as equal. The
            // cache key is left out of the list, as the two icons need not be one object.
            QVERIFY2(icon.value(key) == fromTheme.value(key),
                qPrintable(QStringLiteral("%1 differs from QIcon::fromTheme(\"%2\"): %3 against %4")
                               .arg(key, mimeIconName, icon.value(key).toVariant().toString(),
                                   fromTheme.value(key).toVariant().toString())));
        }
        FINISH_CLEANLY(*probe, {});
    }
};

// Q_OBJECT in a source file needs the generated .moc included at its end, after the class is
// complete.
QTEST_MAIN(TestThemeIcons)
#include "tst_themeicons.moc"

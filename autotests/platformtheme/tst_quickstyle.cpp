// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "colorscheme.h"
#include "support/appsbuild.h"
#include "support/childapp.h"
#include "support/files.h"
#include "support/probeapp.h"
#include "support/probereport.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibraryInfo>
#include <QTest>

#include <sys/stat.h>

// The Qt Quick Controls style: set in every application that uses Qt Quick,
// and nowhere else. The plug-in does not link Qt Quick Controls, so a widget
// application never loads Qt Quick or QML because of it.

namespace {

const QString debugRules = QStringLiteral("lumora.platformtheme.debug=true");

QString debugLine(const QString &style)
{
    return QStringLiteral("lumora.platformtheme: Loading QtQuick style: \"%1\"").arg(style);
}

QString qmlProbe(bool linksControls)
{
    return AppsBuild::program(linksControls ? QStringLiteral("lumora-qmlprobe-controls")
                                            : QStringLiteral("lumora-qmlprobe"));
}

QString shippedScheme(const QString &name)
{
    return QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/%1.colors").arg(name);
}

// The name the applications' Qt gives a style: Basic is Qt 5's Default.
QString qtsName(const QString &quickStyle)
{
    return AppsBuild::isQt5() && quickStyle == QLatin1String("Basic") ? QStringLiteral("Default") : quickStyle;
}

bool isDark(const QColor &color)
{
    return color.lightnessF() < 0.5;
}

bool hasOwnLightAndDark(const QString &quickStyle)
{
    return quickStyle == QLatin1String("Material") || quickStyle == QLatin1String("Universal");
}

// Why the applications' Qt has not the style, or nothing where it has it.
QString missingStyle(const QString &quickStyle)
{
    if (quickStyle != QLatin1String("FluentWinUI3"))
        return QString();
    if (AppsBuild::qtVersion() < QVersionNumber(6, 8))
        return QStringLiteral("FluentWinUI3 came with Qt 6.8");
    // Qt 6 applications: the Qt of the test is theirs.
    const QString qmldir
        = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + QLatin1String("/QtQuick/Controls/FluentWinUI3/qmldir");
    if (!QFile::exists(qmldir))
        return qmldir
            + QLatin1String(" is not installed (Debian's Qt builds FluentWinUI3 but ships it in no package)");
    return QString();
}

// Styles that keep palettes of their own under any scheme. Whether they have
// a dark one, chosen by the color scheme at start and at every change:
// FluentWinUI3 has (its palette and its images, Qt 6.8 and later); Basic has
// from Qt 6.11 on, while 6.4 and 6.8 have only its light palette.
bool hasOwnPalettes(const QString &quickStyle)
{
    return quickStyle == QLatin1String("Basic") || quickStyle == QLatin1String("FluentWinUI3");
}

bool ownPalettesHaveDark(const QString &quickStyle)
{
    return quickStyle == QLatin1String("FluentWinUI3") || AppsBuild::qtVersion() >= QVersionNumber(6, 11);
}

// Whether the style draws with the palettes the theme hands out. Fusion does
// from Qt 6.5 on; on 6.4 Qt Quick Controls ask the platform theme for no
// palette, and Fusion picks its own dark or light palette by appearance()
// when it loads (Qt 5's Fusion by the palette, when it loads). Basic keeps
// palettes of its own on every version, as Qt 5's Default does.
bool takesThemePalettes(const QString &quickStyle)
{
    return quickStyle == QLatin1String("Fusion") && AppsBuild::qtVersion() >= QVersionNumber(6, 5);
}

// What the user sees of a scheme in the probe's window: whether the window
// is dark; the colors the controls take from their palettes where they take
// the theme's; the light or dark theme of Material and Universal. The
// application palette is there in every case: it shows that the theme's
// answers reached the application.
QJsonObject seen(const QJsonObject &state, const QString &quickStyle)
{
    QJsonObject result { { QStringLiteral("application.palette.window"),
                             state.value(QStringLiteral("application.palette.window")) },
        { QStringLiteral("window.dark"), isDark(QColor(state.value(QStringLiteral("window.color")).toString())) } };
    if (hasOwnLightAndDark(quickStyle)) {
        result.insert(QStringLiteral("theme"), state.value(quickStyle + QLatin1String(".theme")));
    } else if (takesThemePalettes(quickStyle)) {
        for (const char *key : { "window.color", "window.palette.window", "window.palette.windowText",
                 "button.palette.button", "button.palette.buttonText", "field.palette.base", "field.palette.text",
                 "check.palette.windowText" })
            result.insert(QLatin1String(key), state.value(QLatin1String(key)));
    }
    return result;
}

// Whether Material's or Universal's "System" theme, set by the application's
// own QML, follows a change of the platform's color scheme: Qt 6.8 and 6.11
// do (6.5 to 6.7 are untried); on Qt 6.4 and 5.15 it is read once, when the
// style loads. The theme given as "System" through the environment is read
// once on every Qt.
bool systemThemeInQmlFollows()
{
    return AppsBuild::qtVersion() >= QVersionNumber(6, 8);
}

// seen() as it should be under a scheme, in an application that started
// under startScheme; systemThemeInQml: the application's QML sets its
// style's theme to System.
QJsonObject expectedSeen(
    const QString &quickStyle, const QString &schemePath, const QString &startSchemePath, bool systemThemeInQml = false)
{
    const QPalette scheme = Style::loadColorScheme(schemePath);
    const bool dark = isDark(scheme.color(QPalette::Active, QPalette::Window));
    const bool startDark = isDark(Style::loadColorScheme(startSchemePath).color(QPalette::Active, QPalette::Window));
    const auto color = [&scheme](QPalette::ColorRole role) {
        return QJsonValue(scheme.color(QPalette::Active, role).name(QColor::HexArgb));
    };
    QJsonObject result { { QStringLiteral("application.palette.window"), color(QPalette::Window) } };

    if (hasOwnLightAndDark(quickStyle)) {
        const bool themeDark = systemThemeInQml && systemThemeInQmlFollows() ? dark : startDark;
        result.insert(QStringLiteral("theme"), themeDark ? QStringLiteral("Dark") : QStringLiteral("Light"));
        result.insert(QStringLiteral("window.dark"), themeDark);
        return result;
    }
    if (hasOwnPalettes(quickStyle)) {
        result.insert(QStringLiteral("window.dark"), ownPalettesHaveDark(quickStyle) && dark);
        return result;
    }
    if (!takesThemePalettes(quickStyle)) {
        result.insert(QStringLiteral("window.dark"), startDark);
        return result;
    }
    result.insert(QStringLiteral("window.dark"), dark);
    result.insert(QStringLiteral("window.color"), color(QPalette::Window));
    result.insert(QStringLiteral("window.palette.window"), color(QPalette::Window));
    result.insert(QStringLiteral("window.palette.windowText"), color(QPalette::WindowText));
    result.insert(QStringLiteral("button.palette.button"), color(QPalette::Button));
    result.insert(QStringLiteral("button.palette.buttonText"), color(QPalette::ButtonText));
    result.insert(QStringLiteral("field.palette.base"), color(QPalette::Base));
    result.insert(QStringLiteral("field.palette.text"), color(QPalette::Text));
    result.insert(QStringLiteral("check.palette.windowText"), color(QPalette::WindowText));
    return result;
}

} // namespace

class TestQuickStyle : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> sandbox;

    QJsonObject runQmlProbe(
        bool linksControls, const QStringList &arguments, const QProcessEnvironment &env, QStringList *errorLines)
    {
        ChildApp probe(qmlProbe(linksControls), arguments, env);
        const QJsonObject report = probe.nextLine();
        const bool clean = probe.finish(false);
        *errorLines = probe.errorLines;
        if (!clean)
            qWarning("the QML probe did not exit cleanly: %s", qPrintable(probe.exitDescription()));
        return clean ? report : QJsonObject();
    }

private Q_SLOTS:
    void init()
    {
        sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
        QVERIFY2(sandbox->isValid(), "the temporary directories or the private session bus could not be made");
    }

    void cleanup() { sandbox.reset(); }

    void qmlApplication_data()
    {
        QTest::addColumn<bool>("linksControls");
        QTest::addColumn<QString>("quickStyle");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("expected"); // empty: the style Qt chooses without the theme

        QTest::newRow("imports-controls-later") << false << "Material" << QStringList() << QString() << "Material";
        QTest::newRow("links-controls") << true << "Universal" << QStringList() << QString() << "Universal";
        QTest::newRow("imports-later-over-environment") << false << "Material" << QStringList() << "Basic"
                                                        << "Material";
        QTest::newRow("links-controls-over-environment") << true << "Material" << QStringList() << "Basic"
                                                         << "Material";
        QTest::newRow("links-controls-over-style-argument")
            << true << "Universal" << QStringList { QStringLiteral("-style"), QStringLiteral("Fusion") } << QString()
            << "Universal";
        QTest::newRow("no-quick-style-configured") << false << "" << QStringList() << QString() << "";
        QTest::newRow("no-quick-style-configured-links-controls") << true << "" << QStringList() << QString() << "";
        QTest::newRow("not-desktop-settings-aware")
            << false << "Material" << QStringList { QStringLiteral("--not-aware") } << QString() << "";
        QTest::newRow("not-desktop-settings-aware-links-controls")
            << true << "Material" << QStringList { QStringLiteral("--not-aware") } << QString() << "";
    }

    void qmlApplication()
    {
        QFETCH(bool, linksControls);
        QFETCH(QString, quickStyle);
        QFETCH(QStringList, arguments);
        QFETCH(QString, variable);
        QFETCH(QString, expected);

        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.quickStyle"), quickStyle } }));
        QProcessEnvironment env = sandbox->environment;
        env.insert(QStringLiteral("QT_LOGGING_RULES"), debugRules);
        if (!variable.isEmpty())
            env.insert(QStringLiteral("QT_QUICK_CONTROLS_STYLE"), variable);

        QStringList errors;
        if (expected.isEmpty()) {
            QProcessEnvironment withoutTheme = env;
            withoutTheme.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
            expected = runQmlProbe(linksControls, arguments, withoutTheme, &errors)
                           .value(QStringLiteral("style"))
                           .toString();
            QVERIFY2(!expected.isEmpty(), "the QML probe must report a style without the theme");
        }

        const QJsonObject report = runQmlProbe(linksControls, arguments, env, &errors);
        QVERIFY2(!report.isEmpty(), "the QML probe must report and exit cleanly");
        QCOMPARE(at(report, QStringLiteral("atStart.QuickControls2")).toBool(), linksControls);
        // Nor does it load Qt Widgets into an application without widgets.
        QCOMPARE(at(report, QStringLiteral("libraries.Widgets")).toBool(), false);
        QCOMPARE(report.value(QStringLiteral("style")).toString(), expected);
        // The style's module: libqtquickcontrols2<style>styleplugin.so, in Qt 5
        // also libqqc2<style>styleplugin.so. Qt 5's default style is in the
        // Controls' own module.
        const QString module = expected.toLower() + QLatin1String("styleplugin.so");
        const QJsonArray modules = report.value(QStringLiteral("styleModules")).toArray();
        QVERIFY2(expected == QLatin1String("Default")
                || std::any_of(modules.begin(), modules.end(),
                    [&](const QJsonValue &loaded) { return loaded.toString().endsWith(module); }),
            qPrintable(QStringLiteral("the controls must come from %1, loaded: %2")
                           .arg(module, QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact)))));
        const bool styleSet = !quickStyle.isEmpty() && !arguments.contains(QStringLiteral("--not-aware"));
        QCOMPARE(errors, styleSet ? QStringList { debugLine(quickStyle) } : QStringList());
    }

    // A Qt Quick Controls application under a light or dark scheme, before
    // and after an edit of the file to the other one.
    void controlsFollowColorScheme_data()
    {
        QTest::addColumn<QString>("quickStyle");
        QTest::addColumn<QString>("startScheme");
        QTest::addColumn<QString>("editedScheme");
        QTest::addColumn<bool>("systemThemeInQml");
        for (const char *style : { "Basic", "Fusion", "Material", "Universal", "FluentWinUI3" }) {
            QTest::addRow("%s-dark-then-light", style) << style << "LumoraDark" << "LumoraLight" << false;
            QTest::addRow("%s-light-then-dark", style) << style << "LumoraLight" << "LumoraDark" << false;
        }
        for (const char *style : { "Material", "Universal" }) {
            QTest::addRow("%s-system-in-qml-dark-then-light", style) << style << "LumoraDark" << "LumoraLight" << true;
            QTest::addRow("%s-system-in-qml-light-then-dark", style) << style << "LumoraLight" << "LumoraDark" << true;
        }
    }

    void controlsFollowColorScheme()
    {
        QFETCH(QString, quickStyle);
        QFETCH(QString, startScheme);
        QFETCH(QString, editedScheme);
        QFETCH(bool, systemThemeInQml);
        if (const QString missing = missingStyle(quickStyle); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const QString start = shippedScheme(startScheme);
        const QString edited = shippedScheme(editedScheme);
        const QVariantMap config { { QStringLiteral("theme.quickStyle"), quickStyle },
            { QStringLiteral("theme.colorScheme"), start } };
        QVERIFY(sandbox->writeConfig(config));

        QStringList arguments { QStringLiteral("--window"), quickStyle };
        if (systemThemeInQml)
            arguments << QStringLiteral("--system-theme");
        ChildApp probe(qmlProbe(true), arguments, sandbox->environment);
        const QJsonObject ready = probe.nextLine();
        QCOMPARE(ready.value(QStringLiteral("style")).toString(), qtsName(quickStyle));
        QCOMPARE(seen(ready, quickStyle), expectedSeen(quickStyle, start, start));

        QVariantMap edit = config;
        edit.insert(QStringLiteral("theme.colorScheme"), edited);
        QVERIFY(sandbox->writeConfig(edit));
        QTRY_COMPARE_WITH_TIMEOUT(seen(probe.request("state"), quickStyle),
            expectedSeen(quickStyle, edited, start, systemThemeInQml), 20000);
        // What a live change does to widgets stays out of an application
        // without them. Qt 5's Qt Svg, which its Controls load here, links Qt
        // Widgets itself.
        if (!AppsBuild::isQt5())
            QCOMPARE(at(probe.request("state"), QStringLiteral("libraries.Widgets")).toBool(), false);
        FINISH_CLEANLY(probe, {});
    }

    // A light or dark theme that the user or the application chose is kept
    // under a dark scheme.
    void chosenThemeKept_data()
    {
        QTest::addColumn<QString>("quickStyle");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QByteArray>("conf"); // the application's qtquickcontrols2.conf

        QTest::newRow("material-variable") << "Material" << "Light" << QByteArray();
        QTest::newRow("universal-variable") << "Universal" << "Light" << QByteArray();
        QTest::newRow("material-application-conf") << "Material" << "" << QByteArray("[Material]\nTheme=Light\n");
        QTest::newRow("universal-application-conf")
            << "Universal" << "" << QByteArray("[Universal]\nTheme=Light\n");
    }

    void chosenThemeKept()
    {
        QFETCH(QString, quickStyle);
        QFETCH(QString, variable);
        QFETCH(QByteArray, conf);

        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.quickStyle"), quickStyle },
            { QStringLiteral("theme.colorScheme"), shippedScheme(QStringLiteral("LumoraDark")) } }));
        QProcessEnvironment env = sandbox->environment;
        if (!variable.isEmpty())
            env.insert(QStringLiteral("QT_QUICK_CONTROLS_%1_THEME").arg(quickStyle.toUpper()), variable);
        if (!conf.isEmpty()) {
            const QString confPath = sandbox->path(QStringLiteral("qtquickcontrols2.conf"));
            QVERIFY(writeFile(confPath, conf));
            env.insert(QStringLiteral("QT_QUICK_CONTROLS_CONF"), confPath);
        }

        ChildApp probe(qmlProbe(true), { QStringLiteral("--window"), quickStyle }, env);
        const QJsonObject ready = probe.nextLine();
        QCOMPARE(ready.value(quickStyle + QLatin1String(".theme")).toString(), QStringLiteral("Light"));
        QCOMPARE(isDark(QColor(ready.value(QStringLiteral("window.color")).toString())), false);
        FINISH_CLEANLY(probe, {});
    }

    // A QML application that draws its own controls starts at once whatever
    // QT_QUICK_CONTROLS_CONF names: Qt reads that file only for the Controls,
    // and the theme reads it only when it is a regular file.
    void quickControlsConfNeverBlocks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo-without-writer") << QStringLiteral("fifo");
        QTest::newRow("endless-device") << QStringLiteral("device");
        QTest::newRow("directory") << QStringLiteral("directory");
    }

    void quickControlsConfNeverBlocks()
    {
        QFETCH(QString, kind);
        QString confPath = sandbox->path(QStringLiteral("qtquickcontrols2.conf"));
        if (kind == QLatin1String("fifo"))
            QVERIFY2(::mkfifo(QFile::encodeName(confPath).constData(), 0600) == 0, "cannot create a FIFO");
        else if (kind == QLatin1String("device"))
            confPath = QStringLiteral("/dev/zero");
        else
            QVERIFY(QDir().mkpath(confPath));
        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.quickStyle"), QStringLiteral("Material") },
            { QStringLiteral("theme.colorScheme"), shippedScheme(QStringLiteral("LumoraDark")) } }));
        QProcessEnvironment env = sandbox->environment;
        env.insert(QStringLiteral("QT_QUICK_CONTROLS_CONF"), confPath);

        QStringList errors;
        const QJsonObject report = runQmlProbe(false, { QStringLiteral("--no-controls") }, env, &errors);
        QVERIFY2(!report.isEmpty(), "the QML probe must report and exit cleanly");
        QCOMPARE(errors, QStringList());
        // The theme still lets Material follow the scheme: it found no theme chosen.
        QCOMPARE(report.value(QStringLiteral("materialThemeVariable")).toString(), QStringLiteral("System"));
    }

    void widgetApplicationLoadsNoQtQuick_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("widgets") << QStringList();
        QTest::newRow("gui-without-widgets") << QStringList { QStringLiteral("--gui") };
    }

    void widgetApplicationLoadsNoQtQuick()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.quickStyle"), QStringLiteral("Material") } }));
        QProcessEnvironment env = sandbox->environment;
        env.insert(QStringLiteral("QT_LOGGING_RULES"), debugRules);

        QJsonObject state;
        auto probe = startProbe(env, arguments, &state);
        QCOMPARE(state.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
        const QJsonObject none { { QStringLiteral("Qml"), false }, { QStringLiteral("Quick"), false },
            { QStringLiteral("QuickControls2"), false } };
        QCOMPARE(state.value(QStringLiteral("libraries")).toObject(), none);
        QVERIFY2(state.value(QStringLiteral("quickStyleVariable")).isNull(),
            "an application without QML has no use for the Qt Quick Controls style");
        FINISH_CLEANLY(*probe, {});
    }
};

QTEST_MAIN(TestQuickStyle)
#include "tst_quickstyle.moc"

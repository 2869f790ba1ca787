// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "colorscheme.h"
#include "probes/kcolorschemereport.h"
#include "support/childapp.h"
#include "support/files.h"
#include "support/processresult.h"
#include "support/sandbox.h"
#include "support/virtualxserver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Applications built with KDE Frameworks under Lumora: a miniature one that
// starts as Dolphin and Kate do and reports what KDE Frameworks give it
// (style, icon themes, the colors KColorScheme computes, icons), compared
// with what KDE Frameworks compute here from the same files.
class TestKdeApps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void styleAndIconTheme_data();
    void styleAndIconTheme();
    void colorsFollowEveryChange();
    void accentReachesKColorScheme();
    void realApplications_data();
    void realApplications();

private:
    QString scheme(const QString &name) const { return sandbox->path(name + ".colors"_L1); }
    QProcessEnvironment environment() const;
    std::unique_ptr<Sandbox> sandbox;
};

namespace {

const QString probeProgram = QStringLiteral(LUMORA_BIN_DIR "/lumora-kdeprobe");
const QString grabProgram = QStringLiteral(LUMORA_BIN_DIR "/lumora-screengrab");

// What KColorScheme gives for the scheme file here, as the probe reports it.
QJsonObject expectedColors(const QString &schemePath)
{
    KSharedConfig::Ptr config = KSharedConfig::openConfig(schemePath, KConfig::FullConfig);
    config->reparseConfiguration();
    return kcolorschemeColors(config);
}

// Asks for the state until check accepts it or five seconds passed; the last state.
QJsonObject waitForState(ChildApp &probe, const std::function<bool(const QJsonObject &)> &check)
{
    QJsonObject state;
    QDeadlineTimer deadline(5000);
    do {
        state = probe.request("state");
        if (check(state))
            break;
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    return state;
}

bool replaceInFile(const QString &path, const QByteArray &before, const QByteArray &after)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray content = file.readAll();
    file.close();
    if (!content.contains(before))
        return false;
    return writeFile(path, content.replace(before, after));
}

QImage grabDisplay(const QString &display, const QString &file)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.remove(u"QT_QPA_PLATFORMTHEME"_s);
    if (runProgram(grabProgram, { file }, env).exitCode != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// How many pixels of the rectangle have exactly this color.
int countColor(const QImage &image, const QRect &rect, const QColor &color)
{
    int count = 0;
    const QRect area = rect & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == color.rgb();
    }
    return count;
}

// The part of the screen the application's window covers (Xvfb's root is black).
QRect windowRect(const QImage &screen)
{
    int right = 0;
    int bottom = 0;
    for (int y = 0; y < screen.height(); y += 4) {
        for (int x = 0; x < screen.width(); x += 4) {
            if (screen.pixel(x, y) != qRgb(0, 0, 0)) {
                right = qMax(right, x);
                bottom = qMax(bottom, y);
            }
        }
    }
    return QRect(0, 0, right + 1, bottom + 1);
}

} // namespace

QProcessEnvironment TestKdeApps::environment() const
{
    QProcessEnvironment env = sandbox->environment;
    // KDE Frameworks' own files and the installed icon themes.
    env.insert(u"XDG_DATA_DIRS"_s, u"/usr/local/share:/usr/share"_s);
    env.insert(u"KDE_SKIP_KDERC"_s, u"1"_s);
    return env;
}

void TestKdeApps::initTestCase()
{
    if (!QFile::exists(u"/usr/share/icons/breeze/index.theme"_s))
        QSKIP("the breeze icon theme is not installed");
    sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
    QVERIFY(sandbox->isValid());
    // This process computes the expected colors from the same global files
    // as the applications it starts.
    const QProcessEnvironment env = environment();
    for (const char *name : { "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "KDE_SKIP_KDERC" })
        qputenv(name, env.value(QLatin1String(name)).toLocal8Bit());
}

void TestKdeApps::init()
{
    for (const char *name : { "LumoraDark", "LumoraLight" }) {
        const QString target = scheme(QLatin1String(name));
        QFile::remove(target);
        QVERIFY(QFile::copy(QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/") + QLatin1String(name)
                + ".colors"_L1,
            target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    for (const char *name : { "config/kdeglobals", "config/lumora-kdeproberc" })
        QFile::remove(sandbox->path(QLatin1String(name)));
}

void TestKdeApps::styleAndIconTheme_data()
{
    QTest::addColumn<QString>("ownFile");
    QTest::addColumn<QByteArray>("ownChoice");
    QTest::addColumn<QString>("expectedStyle");
    QTest::addColumn<QString>("expectedKdeIconTheme");

    QTest::newRow("nothing chosen") << QString() << QByteArray() << u"lumora"_s << u"breeze-dark"_s;
    QTest::newRow("the application's own style") << u"config/lumora-kdeproberc"_s
                                                 << QByteArray("[KDE]\nwidgetStyle=Fusion\n") << u"fusion"_s
                                                 << u"breeze-dark"_s;
    QTest::newRow("the user's kdeglobals") << u"config/kdeglobals"_s
                                           << QByteArray("[KDE]\nwidgetStyle=Fusion\n[Icons]\nTheme=hicolor\n")
                                           << u"fusion"_s << u"hicolor"_s;
}

// KDE Frameworks choose Breeze (style and icons) only for want of a Plasma
// session; Lumora takes that choice over. A choice made in the user's or the
// application's configuration stays theirs.
void TestKdeApps::styleAndIconTheme()
{
    QFETCH(QString, ownFile);
    QFETCH(QByteArray, ownChoice);
    QFETCH(QString, expectedStyle);
    QFETCH(QString, expectedKdeIconTheme);

    if (!ownFile.isEmpty())
        QVERIFY(writeFile(sandbox->path(ownFile), ownChoice));
    QVERIFY(sandbox->writeConfig({ { u"theme.colorScheme"_s, scheme(u"LumoraDark"_s) },
        { u"theme.iconTheme"_s, u"breeze-dark"_s }, { u"theme.style"_s, u"Windows"_s } }));

    ChildApp probe(probeProgram, {}, environment());
    const QJsonObject state = probe.nextLine();
    QCOMPARE(state.value("reply"_L1).toString(), u"ready"_s);
    QCOMPARE(state.value("style"_L1).toString(), expectedStyle);
    if (expectedStyle == "lumora"_L1)
        QCOMPARE(state.value("baseStyle"_L1).toString(), u"windows"_s);
    // Theme icons come from the platform theme: the configured theme, drawn
    // by Lumora's engine, which follows every change of the file.
    QCOMPARE(state.value("qtIconTheme"_L1).toString(), u"breeze-dark"_s);
    QCOMPARE(state.value("kdeIconTheme"_L1).toString(), expectedKdeIconTheme);
    // What the application starts inherits the user's configuration directories.
    QCOMPARE(state.value("configDirs"_L1).toString(), sandbox->path(u"sysconfig"_s));
    FINISH_CLEANLY(probe, {});
}

// KColorScheme's colors are the scheme's, exactly as KDE Frameworks compute
// them from the file, at start and after every change: another scheme, and
// the scheme file edited in place while the application runs (KDE Frameworks
// read a scheme path once). Symbolic icons are recolored as KDE's own engine
// recolors them.
void TestKdeApps::colorsFollowEveryChange()
{
    const QVariantMap dark { { u"theme.colorScheme"_s, scheme(u"LumoraDark"_s) },
        { u"theme.iconTheme"_s, u"breeze"_s } };
    QVERIFY(sandbox->writeConfig(dark));
    ChildApp probe(probeProgram, {}, environment());
    QJsonObject state = probe.nextLine();
    QCOMPARE(state.value("reply"_L1).toString(), u"ready"_s);

    const auto checkState = [&](const QString &schemePath, const QString &what) {
        const QJsonObject expected = expectedColors(schemePath);
        QCOMPARE(state.value("kcolorscheme"_L1).toObject(), expected);
        const QPalette palette = Style::loadColorScheme(schemePath);
        QCOMPARE(state.value("palette"_L1).toObject().value("Window"_L1).toString(),
            colorName(palette.color(QPalette::Window)));
        QVERIFY2(!state.value("schemePath"_L1).toString().isEmpty(), qPrintable(what));
        const QJsonObject icon = state.value("icon"_L1).toObject();
        QVERIFY2(!icon.value("null"_L1).toBool(), qPrintable(what));
        QVERIFY2(icon.value("equalToKde"_L1).toBool(),
            qPrintable(what + ": "_L1 + QJsonDocument(icon).toJson(QJsonDocument::Compact)));
        QCOMPARE(icon.value("color"_L1).toString(), colorName(palette.color(QPalette::WindowText)));
    };
    checkState(scheme(u"LumoraDark"_s), u"dark"_s);

    QVariantMap light = dark;
    light.insert(u"theme.colorScheme"_s, scheme(u"LumoraLight"_s));
    QVERIFY(sandbox->writeConfig(light));
    const QString lightView = expectedColors(scheme(u"LumoraLight"_s)).value("View"_L1).toObject().value(
        "background"_L1).toString();
    state = waitForState(probe, [&](const QJsonObject &s) {
        return s.value("kcolorscheme"_L1).toObject().value("View"_L1).toObject().value("background"_L1).toString()
            == lightView;
    });
    checkState(scheme(u"LumoraLight"_s), u"light"_s);

    // The same path, other colors.
    QVERIFY(replaceInFile(scheme(u"LumoraLight"_s), "[Colors:View]\n", "[Colors:View]\nBackgroundNormal=250,240,200\n"));
    state = waitForState(probe, [](const QJsonObject &s) {
        return s.value("kcolorscheme"_L1).toObject().value("View"_L1).toObject().value("background"_L1).toString()
            == "#faf0c8"_L1;
    });
    checkState(scheme(u"LumoraLight"_s), u"edited in place"_s);

    // Style and icon theme follow too.
    light.insert(u"theme.style"_s, u"Windows"_s);
    light.insert(u"theme.iconTheme"_s, u"breeze-dark"_s);
    QVERIFY(sandbox->writeConfig(light));
    state = waitForState(probe, [](const QJsonObject &s) { return s.value("baseStyle"_L1).toString() == "windows"_L1; });
    QCOMPARE(state.value("baseStyle"_L1).toString(), u"windows"_s);
    QCOMPARE(state.value("qtIconTheme"_L1).toString(), u"breeze-dark"_s);
    FINISH_CLEANLY(probe, {});
}

// With an accent color, KColorScheme in the application gives the selection
// colors Lumora's palette has: the scheme as Plasma rewrites it for the accent.
void TestKdeApps::accentReachesKColorScheme()
{
    const QColor accent(0xe9, 0x3d, 0x58);
    QVERIFY(sandbox->writeConfig({ { u"theme.colorScheme"_s, scheme(u"LumoraDark"_s) },
        { u"theme.accentColor"_s, accent.name() } }));
    ChildApp probe(probeProgram, {}, environment());
    const QJsonObject state = probe.nextLine();
    QCOMPARE(state.value("reply"_L1).toString(), u"ready"_s);

    const QPalette withAccent = Style::loadColorScheme(scheme(u"LumoraDark"_s), accent);
    const QPalette without = Style::loadColorScheme(scheme(u"LumoraDark"_s));
    QVERIFY(withAccent.color(QPalette::Highlight) != without.color(QPalette::Highlight));
    const QJsonObject colors = state.value("kcolorscheme"_L1).toObject();
    QCOMPARE(colors.value("Selection"_L1).toObject().value("background"_L1).toString(),
        colorName(withAccent.color(QPalette::Highlight)));
    QCOMPARE(colors.value("View"_L1).toObject().value("link"_L1).toString(),
        colorName(withAccent.color(QPalette::Link)));
    QCOMPARE(state.value("palette"_L1).toObject().value("Highlight"_L1).toString(),
        colorName(withAccent.color(QPalette::Highlight)));
    // The rewritten scheme is a file of Lumora's, not the user's.
    QVERIFY(state.value("schemePath"_L1).toString() != scheme(u"LumoraDark"_s));
    FINISH_CLEANLY(probe, {});
}

void TestKdeApps::realApplications_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("Dolphin") << u"dolphin"_s << QStringList { u"--new-window"_s, sandbox->path(u"home"_s) };
    QTest::newRow("Kate") << u"kate"_s << QStringList { u"--new"_s };
}

// Real KDE applications on an X display, their window as a person sees it:
// the scheme's colors, icons recolored for them (not Breeze's dark default on a
// dark window), the configured style rather than Breeze, and a change of the
// file seen in the running window. With LUMORA_KDE_SCREENSHOTS naming a
// directory, the screenshots are kept there.
void TestKdeApps::realApplications()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
#ifdef LUMORA_SANITIZED
    QSKIP("the installed applications are not built with the sanitizers that the plug-ins need");
#endif
    if (QStandardPaths::findExecutable(program).isEmpty())
        QSKIP(qPrintable(program + " is not installed"_L1));
    if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
        QSKIP("xdotool is not installed");
    VirtualXServer x(u"1024x700x24"_s);
    QVERIFY(x.isValid());

    const QVariantMap dark { { u"theme.colorScheme"_s, scheme(u"LumoraDark"_s) }, { u"theme.iconTheme"_s, u"breeze"_s },
        { u"theme.style"_s, u"Fusion"_s }, { u"theme.font.family"_s, u"DejaVu Sans"_s },
        { u"theme.font.size"_s, 10 } };
    QVERIFY(sandbox->writeConfig(dark));
    for (const char *folder : { "home/Documents", "home/Music", "home/Pictures", "home/Videos" })
        QDir().mkpath(sandbox->path(QLatin1String(folder)));
    QProcessEnvironment env = environment();
    env.insert(u"DISPLAY"_s, x.display);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    ChildApp app(program, arguments, env);

    const QString shots = qEnvironmentVariable("LUMORA_KDE_SCREENSHOTS");
    const QString name = QString::fromLatin1(QTest::currentDataTag()).toLower();
    const auto keep = [&](const QImage &screen, const QString &state) {
        if (!shots.isEmpty())
            screen.copy(windowRect(screen)).save(shots + QLatin1Char('/') + name + QLatin1Char('-') + state + ".png"_L1);
    };
    // The screen once the window shows the expected window color and stays the same.
    const auto settledScreen = [&](const QColor &window, const QString &state) {
        QImage previous;
        QImage screen;
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            QTest::qWait(700);
            screen = grabDisplay(x.display, sandbox->path(u"screen.png"_s));
            if (screen == previous && countColor(screen, screen.rect(), window) > 5000)
                break;
            previous = screen;
        }
        keep(screen, state);
        return screen;
    };

    const QPalette darkPalette = Style::loadColorScheme(scheme(u"LumoraDark"_s));
    QImage screen = settledScreen(darkPalette.color(QPalette::Window), u"dark"_s);
    QRect window = windowRect(screen);
    QVERIFY2(window.width() > 300 && window.height() > 200, "no window showed");
    const QRect toolBar(0, 0, window.width(), 60);
    // Icons take the window's text color: none is left in Breeze's own dark
    // gray (35,38,41, drawn as such or one off), nearly invisible on this
    // window (36,39,44).
    QVERIFY2(countColor(screen, toolBar, darkPalette.color(QPalette::WindowText)) > 20, "no recolored icon");
    QCOMPARE(countColor(screen, window, QColor(0x23, 0x26, 0x29)) + countColor(screen, window, QColor(0x23, 0x26, 0x28)),
        0);

    QVariantMap light = dark;
    light.insert(u"theme.colorScheme"_s, scheme(u"LumoraLight"_s));
    QVERIFY(sandbox->writeConfig(light));
    const QPalette lightPalette = Style::loadColorScheme(scheme(u"LumoraLight"_s));
    screen = settledScreen(lightPalette.color(QPalette::Window), u"light"_s);
    window = windowRect(screen);
    QVERIFY2(countColor(screen, window, lightPalette.color(QPalette::Window)) > 5000, "the window did not turn light");
    QCOMPARE(countColor(screen, window, darkPalette.color(QPalette::Window)), 0);
    QVERIFY2(countColor(screen, toolBar, lightPalette.color(QPalette::WindowText)) > 20, "no recolored icon");

    // The widget style plug-ins loaded by the process that shows the window
    // (Kate leaves the process it was started as to a child of its own).
    QProcess xdotool;
    xdotool.setProcessEnvironment(env);
    xdotool.start(u"xdotool"_s, { u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--class"_s, program,
                                    u"getwindowpid"_s });
    QVERIFY(xdotool.waitForFinished(20000));
    const QString windowPid = QString::fromLatin1(xdotool.readAllStandardOutput().split('\n').value(0));
    QFile maps(u"/proc/%1/maps"_s.arg(windowPid));
    QVERIFY2(maps.open(QIODevice::ReadOnly), qPrintable(windowPid));
    const QStringList styles = QString::fromUtf8(maps.readAll()).split(u'\n').filter(u"/styles/"_s);
    QVERIFY2(!styles.filter(u"lumora"_s).isEmpty(), qPrintable(styles.join(u'\n')));
    QVERIFY2(styles.filter(u"breeze"_s).isEmpty(), qPrintable(styles.join(u'\n')));

    // Quit as a person does.
    xdotool.start(u"xdotool"_s, { u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--class"_s, program,
                                    u"windowfocus"_s, u"--sync"_s, u"key"_s, u"ctrl+q"_s });
    QVERIFY(xdotool.waitForFinished(20000));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(u"/proc/"_s + windowPid), 20000);
    QVERIFY2(app.finish(false), qPrintable(app.exitDescription()));
}

QTEST_MAIN(TestKdeApps)
#include "tst_kdeapps.moc"

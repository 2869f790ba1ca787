// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "support/childapp.h"
#include "support/hostileconfigs.h"
#include "support/sandbox.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace {

// Runs the built gallery as a child process in a sandbox and judges it by its exit, its output and
// the pictures it leaves. Each test writes the configuration file and sets the environment first,
// then starts the child, waits for its end and only then reads the pictures. The child sees
// nothing but that file, environment and arguments from the test, so these must be complete before
// ChildApp is made. The path is put together from the build's LUMORA_BIN_DIR at compile time.
const QString gallery = QStringLiteral(LUMORA_BIN_DIR "/lumora-gallery");

// A sandbox for the gallery, with the style's debug messages on.
std::unique_ptr<Sandbox> gallerySandbox()
{
    // Each call makes a new sandbox, so no configuration or picture passes from one run to
    // another.
    auto sandbox = std::make_unique<Sandbox>();
    sandbox->environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.style.debug=true"));
    return sandbox;
}

} // namespace

// The gallery as a person starts it: with the style "lumora", without a
// display, and with screenshots asked for or not.
class TestGallery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screenshots_data();
    void screenshots();
    void drawsLikeBaseStyle_data();
    void drawsLikeBaseStyle();
    void unwritableScreenshotDir();
    void hostileConfig_data();
    void hostileConfig();
};

void TestGallery::screenshots_data()
{
    QTest::addColumn<QStringList>("unset");
    QTest::addColumn<bool>("explicitDir");
    QTest::addColumn<QString>("expectedDir");

    // The platform variable is in the list too, since with it set the gallery would be told its
    // platform instead of finding out that there is no display.
    const QStringList noDisplay { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
        QStringLiteral("WAYLAND_DISPLAY") };
    QTest::newRow("dir-given") << QStringList() << true << "shots";
    // On a window system the gallery without --screenshot shows its window
    // to a person; offscreen it writes its pictures.
    QTest::newRow("offscreen-platform-writes-default-dir") << QStringList() << false << "lumora-gallery-screenshots";
    QTest::newRow("no-display-goes-offscreen") << noDisplay << false << "lumora-gallery-screenshots";
}

void TestGallery::screenshots()
{
    QFETCH(QStringList, unset);
    QFETCH(bool, explicitDir);
    QFETCH(QString, expectedDir);

    const auto sandbox = gallerySandbox();
    QVERIFY2(sandbox->isValid(), "no temporary directory");
    QVERIFY2(sandbox->writeConfigText(R"({"theme": {"style": "Windows"}})"), "cannot write the configuration file");
    // The override selects "lumora", while the file written above names "Windows" as the style
    // under it.
    sandbox->environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("lumora"));
    if (!explicitDir)
        sandbox->environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // This must follow the insertion above: the row without a display removes the "offscreen" just
    // set, and in the other order it would come back.
    for (const QString &name : std::as_const(unset))
        sandbox->environment.remove(name);
    // The child starts in this directory, so it has to exist beforehand. The default picture
    // directory is expected below it.
    QDir().mkpath(sandbox->path(QStringLiteral("cwd")));
    QStringList arguments;
    if (explicitDir)
        arguments << QStringLiteral("--screenshot") << sandbox->path(expectedDir);
    ChildApp app(gallery, arguments, sandbox->environment, sandbox->path(QStringLiteral("cwd")));
    QVERIFY2(app.waitForStarted(), "the gallery did not start");
    FINISH_CLEANLY(app, {});
    QCOMPARE(app.standardOutput(), QByteArray());

    const QDir dir(explicitDir ? sandbox->path(expectedDir) : sandbox->path(QStringLiteral("cwd/") + expectedDir));
    // The list is exact and in name order, "-" sorting before ".", so an extra file fails as much
    // as a missing one.
    const QStringList expectedFiles { QStringLiteral("gallery-context-menu.png"), QStringLiteral("gallery-menu.png"),
        QStringLiteral("gallery.png") };
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), expectedFiles);
    // A file that cannot be loaded gives a null image of width 0, which the size check below
    // catches.
    const QImage window(dir.filePath(QStringLiteral("gallery.png")));
    QVERIFY2(window.width() > 300 && window.height() > 200, "the window picture is missing or tiny");
    for (const QString &name : expectedFiles) {
        const QImage image(dir.filePath(name));
        // The menu pictures show the window as well, so they have its size and must differ from it
        // in content.
        QCOMPARE(image.size(), window.size());
        if (name != QLatin1String("gallery.png"))
            QVERIFY2(image != window, qPrintable(name + QStringLiteral(" shows no open menu")));
    }
}

void TestGallery::drawsLikeBaseStyle_data()
{
    QTest::addColumn<QString>("style");

    QTest::newRow("windows") << "Windows";
    QTest::newRow("fusion") << "Fusion";
}

// Through "lumora" the gallery looks exactly as with the configured style
// itself. With single-click activation off, the proxy's one own answer
// agrees with the plain style's too, so every pixel must match.
void TestGallery::drawsLikeBaseStyle()
{
    QFETCH(QString, style);

    QImage pictures[2];
    // The first round goes through "lumora", the second uses the base style directly; the
    // configuration is the same in both.
    const QString overrides[2] = { QStringLiteral("lumora"), style };
    for (int i = 0; i < 2; ++i) {
        // A new sandbox for each round keeps the second from finding the first one's picture.
        const auto sandbox = gallerySandbox();
        QVERIFY2(sandbox->writeConfigText(
                     QStringLiteral(R"({"theme": {"style": "%1"}, "misc": {"singleClickActivate": false}})")
                         .arg(style)
                         .toUtf8()),
            "cannot write the configuration file");
        sandbox->environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), overrides[i]);
        ChildApp app(
            gallery, { QStringLiteral("--screenshot"), sandbox->path(QStringLiteral("shots")) }, sandbox->environment);
        QVERIFY2(app.waitForStarted(), "the gallery did not start");
        FINISH_CLEANLY(app, {});
        // This picture holds the window and its open menu together, so one comparison covers both.
        pictures[i].load(sandbox->path(QStringLiteral("shots/gallery-menu.png")));
        // Two null images compare as equal, so without this check two failed loads would pass as a
        // match.
        QVERIFY2(!pictures[i].isNull(), "no picture of the window with its menu");
    }
    QVERIFY2(pictures[0] == pictures[1], "the window looks different through lumora than with its base style");
}

void TestGallery::unwritableScreenshotDir()
{
    const auto sandbox = gallerySandbox();
    // A regular file where the directory should be made.
    QVERIFY2(sandbox->writeConfigText("{}"), "cannot write the configuration file");
    // The configuration file just written serves as the obstacle: a directory cannot be made under
    // a name a file has.
    ChildApp app(gallery, { QStringLiteral("--screenshot"), sandbox->configPath() }, sandbox->environment);
    QVERIFY2(app.waitForStarted(), "the gallery did not start");
    app.finish(false);
    // An exit code has a meaning only after a normal exit, so this comes before the comparison
    // with 1.
    QVERIFY2(app.exitedNormally(), "the gallery crashed or did not exit on its own");
    QCOMPARE(app.exitCode(), 1);
    QCOMPARE(app.standardOutput(), QByteArray());
    const QString expected
        = QStringLiteral("lumora-gallery: cannot create ") + QDir::toNativeSeparators(sandbox->configPath());
    // Exactly one line may arrive: a further warning or a debug message of the style would fail
    // this too.
    QCOMPARE(app.errorLines, QStringList { expected });
}

void TestGallery::hostileConfig_data()
{
    QTest::addColumn<QByteArray>("content");
    // The rows come from a shared list, so a configuration added there is tried here without a
    // change to this test.
    for (const HostileConfigs::Config &config : HostileConfigs::all())
        QTest::newRow(config.name) << config.content;
}

// Whatever numbers the file holds, the gallery builds its dialog button box,
// group boxes and menus, draws them and exits as usual, without a word.
void TestGallery::hostileConfig()
{
    QFETCH(QByteArray, content);
    const auto sandbox = gallerySandbox();
    // The bytes are written as they are, with no parsing on this side.
    QVERIFY2(sandbox->writeConfigText(content), "cannot write the configuration file");
    ChildApp app(
        gallery, { QStringLiteral("--screenshot"), sandbox->path(QStringLiteral("shots")) }, sandbox->environment);
    QVERIFY2(app.waitForStarted(), "the gallery did not start");
    FINISH_CLEANLY(app, {});
    const QImage menu(sandbox->path(QStringLiteral("shots/gallery-menu.png")));
    // A picture of plausible size shows that the child got as far as drawing; its content is not
    // judged, as it depends on the row.
    QVERIFY2(menu.width() > 300 && menu.height() > 200, "the window picture is missing or tiny");
}

// Only the child needs a platform for windows; loading and comparing a QImage works without a
// QGuiApplication.
QTEST_GUILESS_MAIN(TestGallery)
#include "tst_gallery.moc"

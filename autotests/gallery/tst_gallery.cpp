// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "support/apprunner.h"
#include "support/hostileconfigs.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace {
const QString gallery = QStringLiteral(LUMORA_BIN_DIR "/lumora-gallery");
}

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

    AppRunner app;
    QVERIFY2(app.isValid(), "no temporary directory");
    QVERIFY2(app.writeConfig(R"({"theme": {"style": "Windows"}})"), "cannot write the configuration file");
    app.setEnv(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("lumora"));
    if (!explicitDir)
        app.setEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &name : std::as_const(unset))
        app.unsetEnv(name);
    QDir().mkpath(app.path(QStringLiteral("cwd")));
    app.setWorkingDirectory(app.path(QStringLiteral("cwd")));
    QStringList arguments;
    if (explicitDir)
        arguments << QStringLiteral("--screenshot") << app.path(expectedDir);
    QVERIFY2(app.start(gallery, arguments), "the gallery did not start");
    QVERIFY2(app.finish(), "the gallery did not exit on its own");
    QVERIFY2(app.exitedNormally(), "the gallery crashed");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(app.standardOutput(), QByteArray());
    QCOMPARE(app.errorLines(), QStringList());

    const QDir dir(explicitDir ? app.path(expectedDir) : app.path(QStringLiteral("cwd/") + expectedDir));
    const QStringList expectedFiles { QStringLiteral("gallery-context-menu.png"), QStringLiteral("gallery-menu.png"),
        QStringLiteral("gallery.png") };
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), expectedFiles);
    const QImage window(dir.filePath(QStringLiteral("gallery.png")));
    QVERIFY2(window.width() > 300 && window.height() > 200, "the window picture is missing or tiny");
    for (const QString &name : expectedFiles) {
        const QImage image(dir.filePath(name));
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
    const QString overrides[2] = { QStringLiteral("lumora"), style };
    for (int i = 0; i < 2; ++i) {
        AppRunner app;
        QVERIFY2(app.writeConfig(QStringLiteral(R"({"theme": {"style": "%1"}, "misc": {"singleClickActivate": false}})")
                                     .arg(style)
                                     .toUtf8()),
            "cannot write the configuration file");
        app.setEnv(QStringLiteral("QT_STYLE_OVERRIDE"), overrides[i]);
        QVERIFY2(app.start(gallery, { QStringLiteral("--screenshot"), app.path(QStringLiteral("shots")) }),
            "the gallery did not start");
        QVERIFY2(app.finish(), "the gallery did not exit on its own");
        QCOMPARE(app.exitCode(), 0);
        QCOMPARE(app.errorLines(), QStringList());
        pictures[i].load(app.path(QStringLiteral("shots/gallery-menu.png")));
        QVERIFY2(!pictures[i].isNull(), "no picture of the window with its menu");
    }
    QVERIFY2(pictures[0] == pictures[1], "the window looks different through lumora than with its base style");
}

void TestGallery::unwritableScreenshotDir()
{
    AppRunner app;
    // A regular file where the directory should be made.
    QVERIFY2(app.writeConfig("{}"), "cannot write the configuration file");
    QVERIFY2(app.start(gallery, { QStringLiteral("--screenshot"), app.configPath() }), "the gallery did not start");
    QVERIFY2(app.finish(), "the gallery did not exit on its own");
    QVERIFY2(app.exitedNormally(), "the gallery crashed");
    QCOMPARE(app.exitCode(), 1);
    QCOMPARE(app.standardOutput(), QByteArray());
    const QString expected
        = QStringLiteral("lumora-gallery: cannot create ") + QDir::toNativeSeparators(app.configPath());
    QCOMPARE(app.errorLines(), QStringList { expected });
}

void TestGallery::hostileConfig_data()
{
    QTest::addColumn<QByteArray>("content");
    for (const HostileConfigs::Config &config : HostileConfigs::all())
        QTest::newRow(config.name) << config.content;
}

// Whatever numbers the file holds, the gallery builds its dialog button box,
// group boxes and menus, draws them and exits as usual, without a word.
void TestGallery::hostileConfig()
{
    QFETCH(QByteArray, content);
    AppRunner app;
    QVERIFY2(app.writeConfig(content), "cannot write the configuration file");
    QVERIFY2(app.start(gallery, { QStringLiteral("--screenshot"), app.path(QStringLiteral("shots")) }),
        "the gallery did not start");
    QVERIFY2(app.finish(), "the gallery did not exit on its own");
    QVERIFY2(app.exitedNormally(), "the gallery crashed");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(app.errorLines(), QStringList());
    const QImage menu(app.path(QStringLiteral("shots/gallery-menu.png")));
    QVERIFY2(menu.width() > 300 && menu.height() > 200, "the window picture is missing or tiny");
}

QTEST_GUILESS_MAIN(TestGallery)
#include "tst_gallery.moc"

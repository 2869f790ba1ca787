// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "support/appsbuild.h"
#include "support/files.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVersionNumber>

// Plug-ins that meet another Qt than the one they were built for, as after a
// distribution upgraded Qt under an installed Lumora: the application runs
// on Qt's own theme, and says why when Lumora's code gets to run.
class TestForeignQt : public QObject {
    Q_OBJECT

private:
    Sandbox sandbox { Sandbox::ConfigSearched };
    QTemporaryDir copies;

    // The application's stderr and whether it got Lumora's style or hints.
    void runApplication(const QString &pluginDir, const QString &libraryDir, const QByteArray &expectedErr)
    {
        sandbox.environment.insert(QStringLiteral("QT_PLUGIN_PATH"), pluginDir);
        sandbox.environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
        if (!libraryDir.isEmpty())
            sandbox.environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraryDir);
        const ProcessResult result = sandbox.run(AppsBuild::program(QStringLiteral("appprobe")), {});
        QVERIFY2(!result.crashed && result.exitCode == 0, result.err.constData());
        QCOMPARE(result.err, expectedErr);
        // Neither Lumora's style nor its hints: Qt's own theme answers.
        QVERIFY2(!result.out.contains("style lumora"), result.out.constData());
        QVERIFY2(!result.out.contains("cursorFlashTime 777"), result.out.constData());
        QVERIFY2(result.out.contains("cursorFlashTime "), result.out.constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(copies.isValid(), "no temporary directory");
        sandbox.environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("lumora"));
        sandbox.write(QStringLiteral("config/lumora/config.json"),
            R"({"theme": {"style": "Windows"}, "misc": {"cursorFlashTime": 777}})");
    }

    // Qt loads a platform theme of its own major and minor release only;
    // within one, the plug-in itself compares the patch release. This build's
    // plug-ins, with the Qt version they record changed to another patch
    // release of the same Qt.
    void otherPatchRelease()
    {
        // The applications' Qt, which the plug-ins were built for.
        const QVersionNumber qt = AppsBuild::qtVersion();
        const QByteArray built = qt.toString().toLatin1();
        const QByteArray other = QByteArray::number(qt.majorVersion()) + '.' + QByteArray::number(qt.minorVersion()) + '.'
            + QByteArray::number((qt.microVersion() + 1) % 10);
        QCOMPARE(other.size(), built.size());
        const QString themes = copies.filePath(QStringLiteral("plugins/platformthemes"));
        QVERIFY(QDir().mkpath(themes));
        QByteArray plugin = readFile(AppsBuild::pluginDir() + QLatin1String("/platformthemes/liblumora-platformtheme.so"));
        const QByteArray recorded = built + '\0';
        QVERIFY2(plugin.count(recorded) >= 1, "the plug-in records the Qt version it was built for");
        plugin.replace(recorded, other + '\0');
        QFile file(themes + QLatin1String("/liblumora-platformtheme.so"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(plugin) == plugin.size());
        file.close();

        runApplication(copies.filePath(QStringLiteral("plugins")), {},
            "lumora.platformtheme: Lumora was built for Qt " + other + ", but this application runs with Qt " + built
                + ": rebuild or reinstall Lumora for Qt " + built + ". Using Qt's own theme instead.\n");
    }

#ifdef LUMORA_FOREIGN_BUILD
    // A build for another minor release (the host's, given to the Debian
    // roots' builds): Qt itself refuses to load it, before any of Lumora's
    // code runs, and says nothing.
    void otherMinorRelease()
    {
        const QString foreign = QStringLiteral(LUMORA_FOREIGN_BUILD);
        const QByteArray builtFor = readFile(foreign + QLatin1String("/lumora-qt-version")).trimmed();
        QVERIFY2(!builtFor.isEmpty(), "the other build records its Qt version");
        const QString builtRelease = QString::fromLatin1(builtFor).section(QLatin1Char('.'), 0, 1);
        QVERIFY2(builtRelease != QString::fromLatin1(qVersion()).section(QLatin1Char('.'), 0, 1),
            "the other build must be for another minor release of Qt");
        runApplication(foreign + QLatin1String("/plugins"), foreign + QLatin1String("/lib"), QByteArray());

        // lumoractl status says it, where a user looks.
        const ProcessResult status = sandbox.lumoractl({ QStringLiteral("status") });
        const QString running = QVersionNumber::fromString(QLatin1String(qVersion())).toString();
        const QString expected = QStringLiteral("Platform theme plug-in: %1/plugins/platformthemes/liblumora-platformtheme.so "
                                                "(built for Qt %2, but this Qt is %3: Qt does not load it; rebuild or "
                                                "reinstall Lumora for Qt %3)")
                                     .arg(foreign, builtRelease, running);
        QVERIFY2(QString::fromUtf8(status.out).split(QLatin1Char('\n')).contains(expected), status.out.constData());
    }
#endif
};

QTEST_GUILESS_MAIN(TestForeignQt)
#include "tst_foreignqt.moc"

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "support/files.h"
#include "support/sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Installation into a staging directory and the Debian package: every part
// lands where Qt and the system look for it, and applications use it.
class TestInstall : public QObject {
    Q_OBJECT

private:
    // Filled once by initTestCase() and only read afterwards: packageHoldsEveryInstalledFile()
    // compares the whole tree with the package, so a test that writes a file here makes that
    // comparison fail.
    QTemporaryDir stage;
    // One sandbox serves the whole class, so a change to its environment lasts into the next test
    // unless the test undoes it.
    Sandbox sandbox { Sandbox::ConfigSearched };

    QString staged(const QString &relative) const
    {
        // QTemporaryDir::filePath() takes relative names, hence mid(1) to drop the leading slash.
        // With the prefix "/usr", "bin/lumoractl" becomes <stage>/usr/bin/lumoractl, and an empty
        // argument gives <stage>/usr/ with its final slash.
        return stage.filePath(QStringLiteral(LUMORA_INSTALL_PREFIX).mid(1) + QLatin1Char('/') + relative);
    }

    // Files and links below root, relative to it, sorted.
    static QStringList filesBelow(const QString &root)
    {
        QStringList files;
        // QDir::System also lists links whose target does not resolve. Directories are not listed,
        // so an empty one goes unnoticed in a comparison.
        QDirIterator it(
            root, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root).relativeFilePath(it.next());
        // The iterator promises no order, and the lists of two trees are compared element by
        // element.
        files.sort();
        return files;
    }

private Q_SLOTS:
    // Qt Test runs this once before the tests and runs none of them if it fails, so they can rely
    // on a complete staging tree.
    void initTestCase()
    {
        QVERIFY2(stage.isValid(), "no temporary directory");
        // CMake puts DESTDIR in front of the absolute install prefix, which gives the layout that
        // staged() rebuilds.
        sandbox.environment.insert(QStringLiteral("DESTDIR"), stage.path());
        const ProcessResult result
            = sandbox.run(QStringLiteral("cmake"), { QStringLiteral("--install"), QStringLiteral(LUMORA_BUILD_DIR) });
        QVERIFY2(result.exitCode == 0, result.err.constData());
        // Later commands share this environment, among them cpack, which runs the install rules
        // again and must not be sent to the staging directory.
        sandbox.environment.remove(QStringLiteral("DESTDIR"));
    }

    void everyPartWhereItBelongs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << QStringLiteral(LUMORA_INSTALL_BINDIR "/lumoractl");
        QTest::newRow("library") << QStringLiteral(LUMORA_INSTALL_LIBDIR "/lumora/liblumora-common.so.0");
        QTest::newRow("schema") << QStringLiteral(LUMORA_INSTALL_DATADIR "/lumora/lumora-config.schema.json");
        QTest::newRow("example") << QStringLiteral(LUMORA_INSTALL_DATADIR "/lumora/config.example.json");
        QTest::newRow("completion") << QStringLiteral(LUMORA_INSTALL_DATADIR "/bash-completion/completions/lumoractl");
        QTest::newRow("manual-lumoractl") << QStringLiteral(LUMORA_INSTALL_MANDIR "/man1/lumoractl.1.gz");
        QTest::newRow("settings") << QStringLiteral(LUMORA_INSTALL_BINDIR "/lumora-settings");
        QTest::newRow("settings-desktop") << QStringLiteral(LUMORA_INSTALL_DATADIR "/applications/lumora-settings.desktop");
        QTest::newRow("settings-icon")
            << QStringLiteral(LUMORA_INSTALL_DATADIR "/icons/hicolor/scalable/apps/lumora-settings.svg");
        QTest::newRow("manual-settings") << QStringLiteral(LUMORA_INSTALL_MANDIR "/man1/lumora-settings.1.gz");
        QTest::newRow("manual-config") << QStringLiteral(LUMORA_INSTALL_MANDIR "/man5/lumora-config.5.gz");
        QTest::newRow("copyright") << QStringLiteral(LUMORA_INSTALL_DATADIR "/doc/lumora/copyright");
        QTest::newRow("changelog") << QStringLiteral(LUMORA_INSTALL_DATADIR "/doc/lumora/changelog.Debian.gz");
#ifdef LUMORA_PLATFORMTHEME_FILE
        // A row exists only if the build defines the plug-in's file name, so a build without the
        // plug-in does not fail here.
        QTest::newRow("platform-theme") << QStringLiteral(
            LUMORA_INSTALL_QTPLUGINDIR "/platformthemes/" LUMORA_PLATFORMTHEME_FILE);
#endif
#ifdef LUMORA_STYLE_FILE
        QTest::newRow("style") << QStringLiteral(LUMORA_INSTALL_QTPLUGINDIR "/styles/" LUMORA_STYLE_FILE);
#endif
    }

    void everyPartWhereItBelongs()
    {
        QFETCH(QString, path);
        // isFile() follows links, so an installed link passes only if its target was installed
        // too.
        QVERIFY2(QFileInfo(staged(path)).isFile(), qPrintable(path + QLatin1String(" is not installed")));
    }

    void installedToolWorks()
    {
        const QString tool = staged(QStringLiteral(LUMORA_INSTALL_BINDIR "/lumoractl"));
        // LD_LIBRARY_PATH is not set here, unlike in the plug-in test: the tool has to start from
        // the staging directory without that help.
        const ProcessResult schema = sandbox.run(tool, { QStringLiteral("schema") });
        QCOMPARE(schema.err, QByteArray());
        QCOMPARE(schema.exitCode, 0);
        QCOMPARE(readFile(staged(QStringLiteral(LUMORA_INSTALL_DATADIR "/lumora/lumora-config.schema.json"))),
            schema.out);

        // The example configuration is clean, apart from what this machine lacks. It
        // names installed files, found below the staging directory here.
        QByteArray example = readFile(staged(QStringLiteral(LUMORA_INSTALL_DATADIR "/lumora/config.example.json")));
        // Guards the replacement below: if the example stopped naming files under the prefix,
        // nothing would be replaced and the check would prove less than it seems to.
        QVERIFY2(example.contains("\"" LUMORA_INSTALL_PREFIX "/" LUMORA_INSTALL_DATADIR "/lumora/color-schemes/"), example.constData());
        // With the prefix "/usr", "\"/usr/" becomes "\"<stage>/usr/". The opening quote limits the
        // match to strings that begin with the prefix.
        example.replace("\"" LUMORA_INSTALL_PREFIX "/", "\"" + QFile::encodeName(staged(QString())));
        // The changed text goes to a copy in the sandbox, because the staged example must stay as
        // installed.
        const QString copy = sandbox.write(QStringLiteral("work/example.json"), example);
        const ProcessResult check = sandbox.run(tool, { QStringLiteral("check"), copy });
        QVERIFY2(check.exitCode == 0, check.out.constData());
        QVERIFY2(!check.out.contains(": error: "), check.out.constData());
    }

    void applicationUsesTheInstalledPlugins_data()
    {
        QTest::addColumn<QString>("variable"); // how the application is told to use Lumora
        QTest::addColumn<QString>("plugin"); // what it must load, from the staging directory
        QTest::addColumn<QString>("expected"); // a line it must print
#ifdef LUMORA_STYLE_FILE
        // The expected line answers the "Windows" style in the configuration that the test
        // function writes; change both together.
        QTest::newRow("style") << QStringLiteral("QT_STYLE_OVERRIDE")
                               << QStringLiteral(LUMORA_INSTALL_QTPLUGINDIR "/styles/" LUMORA_STYLE_FILE)
                               << QStringLiteral("base style windows");
#endif
#ifdef LUMORA_PLATFORMTHEME_FILE
        QTest::newRow("platform-theme") << QStringLiteral("QT_QPA_PLATFORMTHEME")
                                        << QStringLiteral(
                                               LUMORA_INSTALL_QTPLUGINDIR "/platformthemes/" LUMORA_PLATFORMTHEME_FILE)
                                        << QStringLiteral("KDE_COLOR_SCHEME_PATH %SCHEME%");
#endif
    }

    void applicationUsesTheInstalledPlugins()
    {
        QFETCH(QString, variable);
        QFETCH(QString, plugin);
        QFETCH(QString, expected);
        const QString scheme
            = sandbox.write(QStringLiteral("work/Test.colors"), "[Colors:Window]\nBackgroundNormal=1,2,3\n");
        const QString config = sandbox.write(QStringLiteral("work/config.json"),
            R"({"theme": {"style": "Windows", "colorScheme": ")" + scheme.toUtf8() + R"("}})");
        // The scheme's path is known only once the file is written, so the row carries a
        // placeholder.
        expected.replace(QLatin1String("%SCHEME%"), scheme);
        SessionBus bus(sandbox.environment);
        QVERIFY2(bus.isValid(), "dbus-daemon must start a bus");
        const QProcessEnvironment saved = sandbox.environment;
        // Declared before the first change, so the shared environment is restored even when a
        // failing check returns early.
        const auto restore = qScopeGuard([this, saved] { sandbox.environment = saved; });
        QProcessEnvironment &env = sandbox.environment;
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("LUMORA_CONFIG"), config);
        env.insert(variable, QStringLiteral("lumora"));
        // Points Qt at the staged plug-ins; the "loaded" lines checked below prove that these were
        // used and not copies installed on the system.
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), staged(QStringLiteral(LUMORA_INSTALL_QTPLUGINDIR)));
        // Installed in a staging directory, the library is not where the loader looks.
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), staged(QStringLiteral(LUMORA_INSTALL_LIBDIR "/lumora")));

        const ProcessResult result = sandbox.run(QStringLiteral(LUMORA_BIN_DIR "/appprobe"), {});
        QCOMPARE(QString::fromUtf8(result.err), QString());
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = QString::fromUtf8(result.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // contains() on the list compares whole lines, so a longer line that merely begins with
        // the expected text does not count.
        QVERIFY2(lines.contains(expected), result.out.constData());
        // canonicalFilePath() resolves links such as a versioned library name, because the probe's
        // output is matched against the real file.
        for (const QString &library :
            { staged(plugin), staged(QStringLiteral(LUMORA_INSTALL_LIBDIR "/lumora/liblumora-common.so.0")) })
            QVERIFY2(lines.contains(QLatin1String("loaded ") + QFileInfo(library).canonicalFilePath()),
                qPrintable(library + QLatin1String(" not loaded:\n") + result.out));
        QVERIFY2(bus.stop(), "the session bus did not end cleanly");
    }

    void packageHoldsEveryInstalledFile()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("cpack")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
            QSKIP("cpack or dpkg-deb is not installed");
        QTemporaryDir output;
        // -B sends the package to a temporary directory, so one left in the build directory by an
        // earlier run is not counted below.
        const ProcessResult pack = sandbox.run(QStringLiteral("cpack"),
            { QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                QStringLiteral(LUMORA_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), output.path() },
            240000);
        QVERIFY2(pack.exitCode == 0, pack.out.constData());
        const QStringList packages = QDir(output.path()).entryList({ QStringLiteral("lumora_*.deb") }, QDir::Files);
        QCOMPARE(packages.size(), 1);
        const QString package = output.filePath(packages.first());

        QTemporaryDir unpacked;
        const ProcessResult extract
            = sandbox.run(QStringLiteral("dpkg-deb"), { QStringLiteral("-x"), package, unpacked.path() });
        QVERIFY2(extract.exitCode == 0, extract.err.constData());
        // Both trees start at the file system root, so their relative names match directly. Names
        // are compared, not contents.
        QCOMPARE(filesBelow(unpacked.path()), filesBelow(stage.path()));

        const ProcessResult depends
            = sandbox.run(QStringLiteral("dpkg-deb"), { QStringLiteral("-f"), package, QStringLiteral("Depends") });
        // A substring is enough, so a package name with a suffix, such as libqt6core6t64, also
        // passes.
        for (const char *runtime : { "libqt6core6", "libqt6dbus6", "libqt6gui6", "libqt6widgets6" })
            QVERIFY2(depends.out.contains(runtime), depends.out.constData());
#ifdef LUMORA_PLATFORMTHEME_FILE
        QVERIFY2(depends.out.contains(LUMORA_QT_ABI_DEPENDENCY), depends.out.constData());
#endif
        // No dependency may be listed twice: "a, b, a" gives three entries but a set of two.
        // trimmed() removes the final newline, which would make the last entry differ from an
        // earlier equal one.
        const QStringList each = QString::fromUtf8(depends.out.trimmed()).split(QLatin1String(", "));
        QCOMPARE(QSet<QString>(each.begin(), each.end()).size(), each.size());
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"

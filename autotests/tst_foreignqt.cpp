#include "lumoractlrunner.h"

#include <QTest>

// Plug-ins built against another Qt (a distribution upgraded Qt under an
// installed Lumora): the application says once what to do and runs on Qt's
// own theme. The other build's plug-ins and library come from
// LUMORA_FOREIGN_BUILD, which names its lumora-qt-version file too.
class TestForeignQt : public QObject {
    Q_OBJECT

private:
    Sandbox sandbox;
    const QString foreign = QStringLiteral(LUMORA_FOREIGN_BUILD);

private Q_SLOTS:
    void initTestCase()
    {
        sandbox.environment.insert(QStringLiteral("QT_PLUGIN_PATH"), foreign + QLatin1String("/plugins"));
        sandbox.environment.insert(QStringLiteral("LD_LIBRARY_PATH"), foreign + QLatin1String("/lib"));
        sandbox.environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("lumora"));
        sandbox.write(QStringLiteral("config/lumora/config.json"),
            R"({"theme": {"style": "Windows"}, "misc": {"cursorFlashTime": 777}})");
    }

    void applicationRunsOnQtsOwnTheme()
    {
        const QByteArray builtFor = Sandbox::read(foreign + QLatin1String("/lumora-qt-version")).trimmed();
        QVERIFY2(!builtFor.isEmpty(), "the other build records its Qt version");
        QVERIFY2(builtFor != qVersion(), "the other build must be for another Qt");

        const ProcessResult result = sandbox.run(QStringLiteral(LUMORA_BIN_DIR "/appprobe"), {});
        QVERIFY2(!result.crashed && result.exitCode == 0, result.err.constData());
        const QByteArray line = "lumora.platformtheme: Lumora was built for Qt " + builtFor
            + ", but this application runs with Qt " + qVersion() + ": rebuild or reinstall Lumora for Qt "
            + qVersion() + ". Using Qt's own theme instead.\n";
        QCOMPARE(result.err, line);
        // Neither Lumora's style nor its hints: Qt's own theme answers.
        QVERIFY2(!result.out.contains("style lumora"), result.out.constData());
        QVERIFY2(!result.out.contains("cursorFlashTime 777"), result.out.constData());
        QVERIFY2(result.out.contains("cursorFlashTime "), result.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestForeignQt)
#include "tst_foreignqt.moc"

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "support/apprunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTest>

namespace {

const QString probe = QStringLiteral(LUMORA_BIN_DIR "/lumora-styleprobe");
const QString pluginFile = QStringLiteral(LUMORA_PLUGIN_DIR "/styles/liblumora-style.so");

QByteArray styleConfig(const QString &style)
{
    return QJsonDocument(
        QJsonObject { { QStringLiteral("theme"), QJsonObject { { QStringLiteral("style"), style } } } })
        .toJson();
}

QByteArray singleClickConfig(bool singleClick)
{
    const QJsonObject theme { { QStringLiteral("style"), QStringLiteral("Windows") } };
    const QJsonObject misc { { QStringLiteral("singleClickActivate"), singleClick } };
    return QJsonDocument(QJsonObject { { QStringLiteral("theme"), theme }, { QStringLiteral("misc"), misc } }).toJson();
}

QString fallbackLine(const QString &quotedName)
{
    return QStringLiteral("lumora.style: Failed to load style: ") + quotedName;
}

} // namespace

// Real widget applications, started as child processes, that reach the style
// "lumora" through Qt's style factory and read their own configuration file.
class TestStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pluginMetaData();
    void baseStyleFromSetting_data();
    void baseStyleFromSetting();
    void reachedByAnyName_data();
    void reachedByAnyName();
    void singleClickFollowsReload_data();
    void singleClickFollowsReload();
    void otherHintsFromBaseStyle_data();
    void otherHintsFromBaseStyle();
    void createThroughPluginInstance();
};

void TestStyle::initTestCase()
{
    QVERIFY2(QFile::exists(probe), qPrintable(probe + QStringLiteral(" is missing: build lumora-styleprobe")));
    QVERIFY2(QFile::exists(pluginFile), qPrintable(pluginFile + QStringLiteral(" is missing: build lumora-style")));
}

void TestStyle::pluginMetaData()
{
    // Read from the file without loading it, as the style factory does.
    QPluginLoader loader(pluginFile);
    const QJsonObject metaData = loader.metaData();
    QCOMPARE(
        metaData.value(QLatin1String("IID")).toString(), QStringLiteral("org.qt-project.Qt.QStyleFactoryInterface"));
    QCOMPARE(metaData.value(QLatin1String("className")).toString(), QStringLiteral("StylePlugin"));
    const QJsonObject expected { { QStringLiteral("Keys"), QJsonArray { QStringLiteral("lumora") } } };
    QCOMPARE(metaData.value(QLatin1String("MetaData")).toObject(), expected);
}

void TestStyle::baseStyleFromSetting_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("known-name") << styleConfig(QStringLiteral("Windows")) << "QWindowsStyle" << QStringList();
    QTest::newRow("known-name-lower-case") << styleConfig(QStringLiteral("fusion")) << "QFusionStyle" << QStringList();
    QTest::newRow("empty-name") << styleConfig(QString()) << "QFusionStyle" << QStringList { fallbackLine("\"\"") };
    QTest::newRow("key-missing") << QByteArray("{}") << "QFusionStyle" << QStringList { fallbackLine("\"\"") };
    QTest::newRow("no-config-file") << QByteArray() << "QFusionStyle" << QStringList { fallbackLine("\"\"") };
    QTest::newRow("unknown-name") << styleConfig(QStringLiteral("NoSuchStyle")) << "QFusionStyle"
                                  << QStringList { fallbackLine("\"NoSuchStyle\"") };
    QTest::newRow("own-name-capitalised")
        << styleConfig(QStringLiteral("Lumora")) << "QFusionStyle" << QStringList { fallbackLine("\"Lumora\"") };
    QTest::newRow("own-name-upper-case") << styleConfig(QStringLiteral("LUMORA")) << "QFusionStyle"
                                         << QStringList { fallbackLine("\"LUMORA\"") };
    QTest::newRow("own-name-lower-case") << styleConfig(QStringLiteral("lumora")) << "QFusionStyle"
                                         << QStringList { fallbackLine("\"lumora\"") };
    QTest::newRow("name-with-quote-escaped") << styleConfig(QStringLiteral("Odd\"Name")) << "QFusionStyle"
                                             << QStringList { fallbackLine("\"Odd\\\"Name\"") };
}

void TestStyle::baseStyleFromSetting()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, base);
    QFETCH(QStringList, log);

    AppRunner app;
    QVERIFY2(app.isValid(), "no temporary directory");
    if (!config.isNull())
        QVERIFY2(app.writeConfig(config), "cannot write the configuration file");
    app.setEnv(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("lumora"));
    QVERIFY2(app.start(probe), "the application did not start");

    QCOMPARE(app.command(QStringLiteral("style")), QStringLiteral("lumora ProxyStyle ") + base);
    QVERIFY2(app.finish(), "the application did not exit");
    QVERIFY2(app.exitedNormally(), "the application crashed");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(app.errorLines(), log);
}

void TestStyle::reachedByAnyName_data()
{
    QTest::addColumn<QString>("override");
    QTest::addColumn<QString>("setStyle");

    QTest::newRow("override-lower-case") << "lumora" << QString();
    QTest::newRow("override-capitalised") << "Lumora" << QString();
    QTest::newRow("set-style-lower-case") << QString() << "lumora";
    QTest::newRow("set-style-upper-case") << QString() << "LUMORA";
}

void TestStyle::reachedByAnyName()
{
    QFETCH(QString, override);
    QFETCH(QString, setStyle);

    AppRunner app;
    QVERIFY2(app.writeConfig(styleConfig(QStringLiteral("Windows"))), "cannot write the configuration file");
    if (!override.isEmpty())
        app.setEnv(QStringLiteral("QT_STYLE_OVERRIDE"), override);
    QStringList arguments;
    if (!setStyle.isEmpty())
        arguments << QStringLiteral("--set-style") << setStyle;
    QVERIFY2(app.start(probe, arguments), "the application did not start");

    // The object name is how other code recognises the style.
    QCOMPARE(app.command(QStringLiteral("style")), QStringLiteral("lumora ProxyStyle QWindowsStyle"));
    QVERIFY2(app.finish(), "the application did not exit");
    QVERIFY2(app.exitedNormally(), "the application crashed");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(app.errorLines(), QStringList());
}

void TestStyle::singleClickFollowsReload_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("hintBefore");
    QTest::addColumn<QString>("hintAfter");

    QTest::newRow("true-to-false") << singleClickConfig(true) << singleClickConfig(false) << "1"
                                   << "0";
    QTest::newRow("false-to-true") << singleClickConfig(false) << singleClickConfig(true) << "0"
                                   << "1";
    QTest::newRow("key-removed-back-to-default")
        << singleClickConfig(false) << styleConfig(QStringLiteral("Windows")) << "0"
        << "1";
    QTest::newRow("broken-edit-keeps-value") << singleClickConfig(false) << QByteArray("{\"misc\": ") << "0"
                                             << "0";
}

void TestStyle::singleClickFollowsReload()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, hintBefore);
    QFETCH(QString, hintAfter);
    const auto clickResult = [](const QString &hint) {
        return hint == QLatin1String("1") ? QStringLiteral("activated two") : QStringLiteral("not-activated");
    };

    AppRunner app;
    QVERIFY2(app.writeConfig(before), "cannot write the configuration file");
    app.setEnv(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("lumora"));
    QVERIFY2(app.start(probe), "the application did not start");

    const QString style = app.command(QStringLiteral("id"));
    QCOMPARE(app.command(QStringLiteral("hint")), hintBefore);
    QCOMPARE(app.command(QStringLiteral("click")), clickResult(hintBefore));

    QVERIFY2(app.writeConfig(after), "cannot rewrite the configuration file");
    QCOMPARE(app.command(QStringLiteral("reload")), QStringLiteral("reloaded"));
    QCOMPARE(app.command(QStringLiteral("id")), style);
    QCOMPARE(app.command(QStringLiteral("hint")), hintAfter);
    QCOMPARE(app.command(QStringLiteral("click")), clickResult(hintAfter));
    // The base style stays the one chosen at start-up.
    QCOMPARE(app.command(QStringLiteral("style")), QStringLiteral("lumora ProxyStyle QWindowsStyle"));

    QVERIFY2(app.finish(), "the application did not exit");
    QVERIFY2(app.exitedNormally(), "the application crashed");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(app.errorLines(), QStringList());
}

void TestStyle::otherHintsFromBaseStyle_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("windows") << styleConfig(QStringLiteral("Windows")) << "Windows" << QStringList();
    QTest::newRow("fusion") << styleConfig(QStringLiteral("Fusion")) << "Fusion" << QStringList();
    QTest::newRow("fusion-as-fallback") << styleConfig(QStringLiteral("NoSuchStyle")) << "Fusion"
                                        << QStringList { fallbackLine("\"NoSuchStyle\"") };
}

void TestStyle::otherHintsFromBaseStyle()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, reference);
    QFETCH(QStringList, log);

    AppRunner app;
    QVERIFY2(app.writeConfig(config), "cannot write the configuration file");
    app.setEnv(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("lumora"));
    QVERIFY2(app.start(probe), "the application did not start");

    const QString answer = app.command(QStringLiteral("compare-hints ") + reference);
    QVERIFY2(answer.startsWith(QLatin1String("compared ")) && answer.endsWith(QLatin1String(" differing none")),
        qPrintable(QStringLiteral("hints that differ from the base style: ") + answer));
    QVERIFY2(answer.section(QLatin1Char(' '), 1, 1).toInt() > 100, qPrintable(answer));

    QVERIFY2(app.finish(), "the application did not exit");
    QVERIFY2(app.exitedNormally(), "the application crashed");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(app.errorLines(), log);
}

void TestStyle::createThroughPluginInstance()
{
    AppRunner app;
    QVERIFY2(app.writeConfig(styleConfig(QStringLiteral("Windows"))), "cannot write the configuration file");
    app.setEnv(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("lumora"));
    QVERIFY2(app.start(probe, { QStringLiteral("--style-plugin"), pluginFile }), "the application did not start");

    QCOMPARE(app.command(QStringLiteral("style")), QStringLiteral("lumora ProxyStyle QWindowsStyle"));
    QCOMPARE(app.command(QStringLiteral("create lumora")), QStringLiteral("ProxyStyle new"));
    QCOMPARE(app.command(QStringLiteral("create lumora")), QStringLiteral("ProxyStyle new"));
    // The style factory lower-cases names; the plug-in itself takes only the exact key.
    QCOMPARE(app.command(QStringLiteral("create Lumora")), QStringLiteral("null"));
    QCOMPARE(app.command(QStringLiteral("create LUMORA")), QStringLiteral("null"));
    QCOMPARE(app.command(QStringLiteral("create Fusion")), QStringLiteral("null"));
    QCOMPARE(app.command(QStringLiteral("create ")), QStringLiteral("null"));

    QVERIFY2(app.finish(), "the application did not exit");
    QVERIFY2(app.exitedNormally(), "the application crashed");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(app.errorLines(), QStringList());
}

QTEST_GUILESS_MAIN(TestStyle)
#include "tst_style.moc"

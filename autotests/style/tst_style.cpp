// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "support/appsbuild.h"
#include "support/childapp.h"
#include "support/sandbox.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTest>

namespace {

// Checks how an application reaches the style, which base style it gets and how a changed
// configuration is taken up. Apart from the metadata check, each test starts the probe as a child
// process, puts questions to it as text lines and compares the one-line answers. The configuration
// and the environment must be set before the ChildApp is constructed, since construction starts
// the process. The _data functions supply configuration text, expected answers and, in some cases,
// expected log lines, which are handed to FINISH_CLEANLY at the end. init() and cleanup() replace
// the sandbox around each data row, so one row's settings do not reach the next.
const QString probe = AppsBuild::program(QStringLiteral("lumora-styleprobe"));
const QString pluginFile = AppsBuild::pluginDir() + QLatin1String("/styles/liblumora-style.so");

// A null QString is written as an empty JSON string, so the "style" key is still present. That
// keeps the empty-name row distinct from the row whose configuration is just "{}".
QByteArray styleConfig(const QString &style)
{
    return QJsonDocument(
        QJsonObject { { QStringLiteral("theme"), QJsonObject { { QStringLiteral("style"), style } } } })
        .toJson();
}

// The base style is fixed to Windows, the same as in styleConfig("Windows"), so switching between
// the two configurations changes only whether the "misc" key is there.
QByteArray singleClickConfig(bool singleClick)
{
    const QJsonObject theme { { QStringLiteral("style"), QStringLiteral("Windows") } };
    const QJsonObject misc { { QStringLiteral("singleClickActivate"), singleClick } };
    return QJsonDocument(QJsonObject { { QStringLiteral("theme"), theme }, { QStringLiteral("misc"), misc } }).toJson();
}

// The caller passes the name with its quotes and escapes already in place, because the log line is
// compared as printed: an empty name is expected as two quote characters, not as nothing.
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
    void init();
    void cleanup();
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

private:
    // Holds the environment that a test edits and then hands to its child process; replaced for
    // each data row.
    std::unique_ptr<Sandbox> sandbox;
};

// A failure here makes Qt Test skip the test functions, so a missing binary is reported once, with
// the target to build, and not as a start failure in each row.
void TestStyle::initTestCase()
{
    QVERIFY2(QFile::exists(probe), qPrintable(probe + QStringLiteral(" is missing: build lumora-styleprobe")));
    QVERIFY2(QFile::exists(pluginFile), qPrintable(pluginFile + QStringLiteral(" is missing: build lumora-style")));
}

// Each application in a sandbox of its own, with the style's debug messages on.
void TestStyle::init()
{
    sandbox = std::make_unique<Sandbox>();
    QVERIFY2(sandbox->isValid(), "no temporary directory");
    sandbox->environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.style.debug=true"));
}

// The ChildApp is local to each test function, so its destructor has already ended the process by
// the time the sandbox is released.
void TestStyle::cleanup()
{
    sandbox.reset();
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
    // The whole object is compared, so an additional key or a second spelling of the name would
    // fail too. One lower-case key is enough for the factory, which matches keys without regard to
    // case.
    QCOMPARE(metaData.value(QLatin1String("MetaData")).toObject(), expected);
}

// A row with a fallback expects both halves of it: QFusionStyle as the base and exactly the given
// log line. Rows with a usable name expect an empty list.
void TestStyle::baseStyleFromSetting_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("known-name") << styleConfig(QStringLiteral("Windows")) << "QWindowsStyle" << QStringList();
    QTest::newRow("known-name-lower-case") << styleConfig(QStringLiteral("fusion")) << "QFusionStyle" << QStringList();
    QTest::newRow("empty-name") << styleConfig(QString()) << "QFusionStyle" << QStringList { fallbackLine("\"\"") };
    QTest::newRow("key-missing") << QByteArray("{}") << "QFusionStyle" << QStringList { fallbackLine("\"\"") };
    // A null array, unlike the "{}" above, makes the test write no file at all.
    QTest::newRow("no-config-file") << QByteArray() << "QFusionStyle" << QStringList { fallbackLine("\"\"") };
    QTest::newRow("unknown-name") << styleConfig(QStringLiteral("NoSuchStyle")) << "QFusionStyle"
                                  << QStringList { fallbackLine("\"NoSuchStyle\"") };
    // The style must not become its own base. Its own name, in three spellings, is expected to end
    // like an unknown one: Fusion and one log line that repeats the spelling from the
    // configuration.
    QTest::newRow("own-name-capitalised")
        << styleConfig(QStringLiteral("Lumora")) << "QFusionStyle" << QStringList { fallbackLine("\"Lumora\"") };
    QTest::newRow("own-name-upper-case") << styleConfig(QStringLiteral("LUMORA")) << "QFusionStyle"
                                         << QStringList { fallbackLine("\"LUMORA\"") };
    QTest::newRow("own-name-lower-case") << styleConfig(QStringLiteral("lumora")) << "QFusionStyle"
                                         << QStringList { fallbackLine("\"lumora\"") };
    // The name is Odd"Name. JSON escapes the quote in the file, reading removes the escape, and
    // the log line is expected to show it escaped again, as "Odd\"Name".
    QTest::newRow("name-with-quote-escaped") << styleConfig(QStringLiteral("Odd\"Name")) << "QFusionStyle"
                                             << QStringList { fallbackLine("\"Odd\\\"Name\"") };
}

void TestStyle::baseStyleFromSetting()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, base);
    QFETCH(QStringList, log);

    // isNull() and not isEmpty(): only the row without a configuration file may skip the write.
    if (!config.isNull())
        QVERIFY2(sandbox->writeConfigText(config), "cannot write the configuration file");
    sandbox->environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("lumora"));
    ChildApp app(probe, {}, sandbox->environment);
    QVERIFY2(app.waitForStarted(), "the application did not start");

    // The answer has three words: the object name, the class of the style and the class of its
    // base, for example "lumora ProxyStyle QWindowsStyle".
    QCOMPARE(app.requestText("style"), QStringLiteral("lumora ProxyStyle ") + base);
    FINISH_CLEANLY(app, log);
}

// Each row fills one column and leaves the other empty; an empty value means that this way of
// choosing the style is not used.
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

    QVERIFY2(sandbox->writeConfigText(styleConfig(QStringLiteral("Windows"))), "cannot write the configuration file");
    if (!override.isEmpty())
        sandbox->environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), override);
    QStringList arguments;
    if (!setStyle.isEmpty())
        arguments << QStringLiteral("--set-style") << setStyle;
    ChildApp app(probe, arguments, sandbox->environment);
    QVERIFY2(app.waitForStarted(), "the application did not start");

    // The object name is how other code recognises the style.
    QCOMPARE(app.requestText("style"), QStringLiteral("lumora ProxyStyle QWindowsStyle"));
    FINISH_CLEANLY(app, QStringList());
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
    // The second configuration has no "misc" key, so the expected change from 0 to 1 shows that
    // the default is single click on.
    QTest::newRow("key-removed-back-to-default")
        << singleClickConfig(false) << styleConfig(QStringLiteral("Windows")) << "0"
        << "1";
    // The JSON is cut off in the middle. Starting from false matters: a reset to the default would
    // give 1, so an answer of 0 proves that the old value was kept.
    QTest::newRow("broken-edit-keeps-value") << singleClickConfig(false) << QByteArray("{\"misc\": ") << "0"
                                             << "0";
}

void TestStyle::singleClickFollowsReload()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, hintBefore);
    QFETCH(QString, hintAfter);
    // Ties the real click to the style hint: "1" must activate on a single click, any other value
    // must not. Checking both shows that the hint also takes effect in a widget.
    const auto clickResult = [](const QString &hint) {
        return hint == QLatin1String("1") ? QStringLiteral("activated two") : QStringLiteral("not-activated");
    };

    QVERIFY2(sandbox->writeConfigText(before), "cannot write the configuration file");
    sandbox->environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("lumora"));
    ChildApp app(probe, {}, sandbox->environment);
    QVERIFY2(app.waitForStarted(), "the application did not start");

    // Remembered so that the check after the reload can tell that the same style is still in use
    // and was not replaced by a new one.
    const QString style = app.requestText("id");
    QCOMPARE(app.requestText("hint"), hintBefore);
    QCOMPARE(app.requestText("click"), clickResult(hintBefore));

    QVERIFY2(sandbox->writeConfigText(after), "cannot rewrite the configuration file");
    // requestText() blocks until the answer arrives, so the questions below are not asked before
    // the probe has reported the reload.
    QCOMPARE(app.requestText("reload"), QStringLiteral("reloaded"));
    QCOMPARE(app.requestText("id"), style);
    QCOMPARE(app.requestText("hint"), hintAfter);
    QCOMPARE(app.requestText("click"), clickResult(hintAfter));
    // The base style stays the one chosen at start-up.
    QCOMPARE(app.requestText("style"), QStringLiteral("lumora ProxyStyle QWindowsStyle"));

    FINISH_CLEANLY(app, QStringList());
}

// "reference" names the plain Qt style to compare with. It differs from the configured name only
// in the fallback row, where NoSuchStyle must behave like Fusion.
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

    QVERIFY2(sandbox->writeConfigText(config), "cannot write the configuration file");
    sandbox->environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("lumora"));
    ChildApp app(probe, {}, sandbox->environment);
    QVERIFY2(app.waitForStarted(), "the application did not start");

    const QString answer = app.requestText("compare-hints " + reference.toUtf8());
    QVERIFY2(answer.startsWith(QLatin1String("compared ")) && answer.endsWith(QLatin1String(" differing none")),
        qPrintable(QStringLiteral("hints that differ from the base style: ") + answer));
    // Guards against an empty comparison passing. In "compared 120 differing none" the second word
    // gives 120, which is enough; a word that is no number gives 0 and fails.
    QVERIFY2(answer.section(QLatin1Char(' '), 1, 1).toInt() > 100, qPrintable(answer));

    FINISH_CLEANLY(app, log);
}

void TestStyle::createThroughPluginInstance()
{
    QVERIFY2(sandbox->writeConfigText(styleConfig(QStringLiteral("Windows"))), "cannot write the configuration file");
    sandbox->environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("lumora"));
    ChildApp app(probe, { QStringLiteral("--style-plugin"), pluginFile }, sandbox->environment);
    QVERIFY2(app.waitForStarted(), "the application did not start");

    QCOMPARE(app.requestText("style"), QStringLiteral("lumora ProxyStyle QWindowsStyle"));
    // Asked twice so that a repeated request is also shown to give a new style.
    QCOMPARE(app.requestText("create lumora"), QStringLiteral("ProxyStyle new"));
    QCOMPARE(app.requestText("create lumora"), QStringLiteral("ProxyStyle new"));
    // The style factory lower-cases names; the plug-in itself takes only the exact key.
    QCOMPARE(app.requestText("create Lumora"), QStringLiteral("null"));
    QCOMPARE(app.requestText("create LUMORA"), QStringLiteral("null"));
    QCOMPARE(app.requestText("create Fusion"), QStringLiteral("null"));
    // The trailing space stays in the command, so this asks for the empty key.
    QCOMPARE(app.requestText("create "), QStringLiteral("null"));

    FINISH_CLEANLY(app, QStringList());
}

// The widgets live in the child processes, so the test itself needs no GUI application object and
// no display.
QTEST_GUILESS_MAIN(TestStyle)
#include "tst_style.moc"

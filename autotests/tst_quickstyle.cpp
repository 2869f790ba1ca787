/*
 * Starts small probe programs in a sandboxed environment and judges the theme by what they report:
 * the Qt Quick Controls style in use, the libraries loaded and the lines on the error output. Each
 * test first writes theme.quickStyle to the sandbox's configuration, then takes its environment,
 * turns on debug output and starts the probe. Rows that expect Qt's own choice run the probe
 * twice, the first time without the platform theme, to learn that choice.
 */
#include "themetesthelpers.h"

#include <QTest>

// The Qt Quick Controls style: set in every application that uses Qt Quick,
// and nowhere else. The plug-in does not link Qt Quick Controls, so a widget
// application never loads Qt Quick or QML because of it.

namespace {

const QString debugRules = QStringLiteral("lumora.platformtheme.debug=true");

// Must match the program's output character for character, since whole lists of lines are
// compared: Material gives lumora.platformtheme: Loading QtQuick style: "Material".
QString debugLine(const QString &style)
{
    return QStringLiteral("lumora.platformtheme: Loading QtQuick style: \"%1\"").arg(style);
}

QString qmlProbe(bool linksControls)
{
    return linksControls ? QStringLiteral(LUMORA_BIN_DIR "/lumora-qmlprobe-controls")
                         : QStringLiteral(LUMORA_BIN_DIR "/lumora-qmlprobe");
}

} // namespace

class TestQuickStyle : public QObject {
    Q_OBJECT

private:
    // Qt Test calls init and cleanup around every data row, so no row sees the configuration of
    // the one before.
    std::unique_ptr<TestSandbox> sandbox;

    // Gives an empty object unless the probe exits cleanly, so callers need only check for
    // emptiness. errorLines is replaced at each call, not appended to, and is filled even after a
    // bad exit.
    QJsonObject runQmlProbe(
        bool linksControls, const QStringList &arguments, const QProcessEnvironment &env, QStringList *errorLines)
    {
        ChildApp probe(qmlProbe(linksControls), arguments, env);
        const QJsonObject report = probe.nextLine();
        const bool clean = probe.finish(false);
        *errorLines = probe.errorLines;
        // QVERIFY returns without a value and so cannot be used in this function; the warning
        // keeps the reason in the test log.
        if (!clean)
            qWarning("the QML probe did not exit cleanly: %s", qPrintable(probe.exitDescription()));
        return clean ? report : QJsonObject();
    }

private Q_SLOTS:
    void init()
    {
        sandbox = std::make_unique<TestSandbox>();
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
        // The environment asks for Basic, yet the configured style must win.
        QTest::newRow("imports-later-over-environment") << false << "Material" << QStringList() << "Basic"
                                                        << "Material";
        QTest::newRow("links-controls-over-environment") << true << "Material" << QStringList() << "Basic"
                                                         << "Material";
        QTest::newRow("links-controls-over-style-argument")
            << true << "Universal" << QStringList { QStringLiteral("-style"), QStringLiteral("Fusion") } << QString()
            << "Universal";
        QTest::newRow("no-quick-style-configured") << false << "" << QStringList() << QString() << "";
        QTest::newRow("no-quick-style-configured-links-controls") << true << "" << QStringList() << QString() << "";
        // A style is configured but must not be applied: the empty last column calls for the style
        // of a run without the theme.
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
        QProcessEnvironment env = sandbox->environment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), debugRules);
        if (!variable.isEmpty())
            env.insert(QStringLiteral("QT_QUICK_CONTROLS_STYLE"), variable);

        QStringList errors;
        if (expected.isEmpty()) {
            // Only the theme variable differs between the two runs; arguments and logging rules
            // stay the same, so a different style can only come from the theme.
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
        QCOMPARE(report.value(QStringLiteral("style")).toString(), expected);
        // Material gives libqtquickcontrols2materialstyleplugin.so. This shows that the controls
        // were loaded from that style, beyond the name reported.
        const QString module = QStringLiteral("libqtquickcontrols2%1styleplugin.so").arg(expected.toLower());
        QVERIFY2(report.value(QStringLiteral("styleModules")).toArray().contains(module),
            qPrintable(QStringLiteral("the controls must come from %1, loaded: %2")
                           .arg(module, QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact)))));
        const bool styleSet = !quickStyle.isEmpty() && !arguments.contains(QStringLiteral("--not-aware"));
        // The whole error output is compared, so an unexpected warning or a second loading line
        // fails the row too.
        QCOMPARE(errors, styleSet ? QStringList { debugLine(quickStyle) } : QStringList());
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
        // With no style configured, the checks below would pass even if the theme set one for
        // every application.
        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.quickStyle"), QStringLiteral("Material") } }));
        QProcessEnvironment env = sandbox->environment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), debugRules);

        QJsonObject state;
        auto probe = startProbe(env, arguments, &state);
        QCOMPARE(state.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
        const QJsonObject none { { QStringLiteral("Qml"), false }, { QStringLiteral("Quick"), false },
            { QStringLiteral("QuickControls2"), false } };
        // Objects are equal only with the same keys and values, so a library missing from the
        // report fails as well.
        QCOMPARE(state.value(QStringLiteral("libraries")).toObject(), none);
        // isNull is false for an absent key: the probe has to report an explicit null.
        QVERIFY2(state.value(QStringLiteral("quickStyleVariable")).isNull(),
            "an application without QML has no use for the Qt Quick Controls style");
        FINISH_CLEANLY(*probe, {});
    }
};

QTEST_MAIN(TestQuickStyle)
#include "tst_quickstyle.moc"

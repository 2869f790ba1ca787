// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "support/appsbuild.h"
#include "support/childapp.h"
#include "support/colorschemes.h"
#include "support/environmentguard.h"
#include "support/probeapp.h"
#include "support/probereport.h"
#include "support/sandbox.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QTest>

// Settings of one application from the file's "applications" object: real
// applications (the probes) on a private session bus, named by their
// application name, desktop file name or executable.
namespace {

const QString noPass
    = QStringLiteral("lumora.platformtheme: The settings and the color scheme are as they were: no settings pass");

// Settings plain Qt does not give, so that an application that took them
// cannot pass for one left alone.
QByteArray commonSettings(const QString &scheme, const QByteArray &applications = "{}")
{
    return R"({"theme": {"colorScheme": ")" + scheme.toUtf8() + R"(", "iconTheme": "hicolor",
        "font": {"family": "DejaVu Sans", "size": 12}, "style": "Windows"},
        "misc": {"cursorFlashTime": 700, "singleClickActivate": false},
        "applications": )"
        + applications + "}";
}

int pointSize(const QJsonObject &state)
{
    return at(state, QStringLiteral("font.pointSize")).toInt();
}

} // namespace

class TestApplications : public QObject {
    Q_OBJECT

public:
    static void initMain() { useEmptyConfigDirectories(); }

private:
    std::unique_ptr<Sandbox> sandbox;
    QString scheme;

    std::unique_ptr<ChildApp> start(
        QJsonObject *ready, const QStringList &arguments, const QProcessEnvironment &environment = {})
    {
        return startProbe(environment.isEmpty() ? sandbox->environment : environment, arguments, ready);
    }

    // What the probe answers on the bus about the names it goes by.
    QVariantMap busIdentity(qint64 pid) const
    {
        QDBusConnection bus = QDBusConnection::connectToBus(sandbox->bus()->address(), QStringLiteral("identity"));
        QVariantMap properties;
        const QStringList names = bus.interface()->registeredServiceNames();
        for (const QString &name : names) {
            if (!name.startsWith(u':') || bus.interface()->servicePid(name).value() != pid)
                continue;
            QDBusMessage call = QDBusMessage::createMethodCall(name, QStringLiteral("/org/lumora/Application"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
            call << QStringLiteral("org.lumora.Application");
            const QDBusReply<QVariantMap> reply = bus.call(call);
            if (reply.isValid())
                properties = reply.value();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("identity"));
        return properties;
    }

private Q_SLOTS:
    void init()
    {
        sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
        QVERIFY2(sandbox->isValid(), "the temporary directories or the private session bus could not be made");
        scheme = sandbox->write(QStringLiteral("dark.colors"), darkSchemeText());
    }

    void cleanup() { sandbox.reset(); }

    // A member that leaves its application alone gives exactly what the
    // application shows without Lumora: palette, fonts, hints, style, icons
    // and dialogs.
    void leaveAloneIsPlainQt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("applications");

        QTest::newRow("by-application-name")
            << QStringList { QStringLiteral("--app-name"), QStringLiteral("photo-editor") }
            << QByteArray(R"({"photo-editor": {"leaveAlone": true}, "other": {"theme": {"font": {"size": 20}}}})");
        QTest::newRow("by-executable") << QStringList()
                                       << QByteArray(R"({"lumora-probe": {"leaveAlone": true, "theme": {"font": {"size": 20}}}})");
        QTest::newRow("widgetless-by-executable")
            << QStringList { QStringLiteral("--gui") } << QByteArray(R"({"lumora-probe": {"leaveAlone": true}})");
    }

    void leaveAloneIsPlainQt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, applications);
        QVERIFY(sandbox->writeConfigText(commonSettings(scheme, applications)));

        QProcessEnvironment plainEnvironment = sandbox->environment;
        plainEnvironment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
        QJsonObject plain;
        auto plainProbe = start(&plain, arguments, plainEnvironment);
        QJsonObject leftAlone;
        auto leftAloneProbe = start(&leftAlone, arguments);

        QCOMPARE(leftAlone, plain);
        for (const QByteArray &command : { QByteArray("icon document-open 32"), QByteArray("dialogs") })
            QCOMPARE(leftAloneProbe->request(command), plainProbe->request(command));
        FINISH_CLEANLY(*plainProbe, {});
        FINISH_CLEANLY(*leftAloneProbe, {});
    }

    // An edit of one application's member reaches that application, and no
    // other runs a settings pass for it; removing the member brings the
    // common settings back. A member that leaves its running application
    // alone changes nothing until the application starts again.
    void memberFollowsEdits()
    {
        QVERIFY(sandbox->writeConfigText(commonSettings(scheme)));
        QProcessEnvironment environment = sandbox->environment;
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.platformtheme.debug=true"));

        QJsonObject state;
        auto editor = start(&state, { QStringLiteral("--app-name"), QStringLiteral("editor") }, environment);
        QCOMPARE(pointSize(state), 12);
        auto terminal = start(&state, { QStringLiteral("--app-name"), QStringLiteral("terminal") }, environment);
        QCOMPARE(pointSize(state), 12);
        for (ChildApp *probe : { editor.get(), terminal.get() })
            QTRY_COMPARE_WITH_TIMEOUT(at(probe->request("state"), QStringLiteral("themeChangeEvents")).toInt(), 1, 10000);

        QVERIFY(sandbox->writeConfigText(commonSettings(scheme, R"({"Terminal": {"theme": {"font": {"size": 16}}}})")));
        QTRY_COMPARE_WITH_TIMEOUT(pointSize(terminal->request("state")), 16, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(editor->errorLinesSoFar().count(noPass), 1, 10000);
        state = editor->request("state");
        QCOMPARE(pointSize(state), 12);
        QCOMPARE(at(state, QStringLiteral("themeChangeEvents")).toInt(), 1);

        QVERIFY(sandbox->writeConfigText(commonSettings(scheme)));
        QTRY_COMPARE_WITH_TIMEOUT(pointSize(terminal->request("state")), 12, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(editor->errorLinesSoFar().count(noPass), 2, 10000);
        QCOMPARE(at(editor->request("state"), QStringLiteral("themeChangeEvents")).toInt(), 1);

        const int terminalPasses = at(terminal->request("state"), QStringLiteral("themeChangeEvents")).toInt();
        QVERIFY(sandbox->writeConfigText(
            commonSettings(scheme, R"({"terminal": {"leaveAlone": true, "theme": {"font": {"size": 16}}}})")));
        QTRY_COMPARE_WITH_TIMEOUT(editor->errorLinesSoFar().count(noPass), 3, 10000);
        state = terminal->request("state");
        QCOMPARE(pointSize(state), 12);
        QCOMPARE(at(state, QStringLiteral("themeChangeEvents")).toInt(), terminalPasses);

        FINISH_CLEANLY(*editor, (QStringList { noPass, noPass, noPass }));
        FINISH_CLEANLY(*terminal, {});
    }

    // KDE applications set their desktop file name right after making the
    // application object, after Qt loaded the theme: a member that names it
    // applies from the first turn of the event loop, before the first window
    // is shown. The application tells the bus which names it goes by.
    void desktopFileNameSetAfterStart()
    {
        QVERIFY(sandbox->writeConfigText(commonSettings(scheme,
            R"({"org.example.Viewer": {"theme": {"font": {"size": 14}}}, "viewer": {"theme": {"font": {"size": 18}}}})")));

        QJsonObject state;
        auto viewer = start(&state,
            { QStringLiteral("--app-name"), QStringLiteral("viewer"), QStringLiteral("--desktop-file-name"),
                QStringLiteral("org.example.Viewer.desktop") });
        QCOMPARE(pointSize(state), 14);

        QVariantMap identity;
        QTRY_VERIFY_WITH_TIMEOUT(!(identity = busIdentity(viewer->pid())).isEmpty(), 10000);
        const QVariantMap expected { { QStringLiteral("DesktopFileName"), QStringLiteral("org.example.Viewer") },
            { QStringLiteral("ApplicationName"), QStringLiteral("viewer") },
            { QStringLiteral("ExecutableName"), QStringLiteral("lumora-probe") },
            { QStringLiteral("Member"), QStringLiteral("org.example.Viewer") } };
        QCOMPARE(identity, expected);
        FINISH_CLEANLY(*viewer, {});

        // Too late to leave it alone: it keeps the common settings until it
        // starts again.
        QVERIFY(sandbox->writeConfigText(commonSettings(scheme,
            R"({"org.example.Viewer": {"leaveAlone": true, "theme": {"font": {"size": 14}}}})")));
        viewer = start(&state,
            { QStringLiteral("--app-name"), QStringLiteral("viewer"), QStringLiteral("--desktop-file-name"),
                QStringLiteral("org.example.Viewer") });
        QCOMPARE(pointSize(state), 12);
        QCOMPARE(at(state, QStringLiteral("style.name")).toString(), QStringLiteral("lumora"));
        FINISH_CLEANLY(*viewer, {});
    }

    // lumoractl names the running applications as a member would, and tells
    // which member each takes; completion offers those names after --app.
    void lumoractlNamesRunningApplications()
    {
        QVERIFY(sandbox->writeConfigText(commonSettings(scheme, R"({"Terminal": {"theme": {"font": {"size": 16}}}})")));
        QJsonObject state;
        auto terminal = start(&state, { QStringLiteral("--app-name"), QStringLiteral("terminal") });
        QCOMPARE(pointSize(state), 16);
        auto viewer = start(&state,
            { QStringLiteral("--app-name"), QStringLiteral("viewer"), QStringLiteral("--desktop-file-name"),
                QStringLiteral("org.example.Viewer") });
        const int major = AppsBuild::isQt5() ? 5 : 6;
        // Each tells its names once its event loop runs.
        QTRY_VERIFY_WITH_TIMEOUT(!busIdentity(viewer->pid()).isEmpty(), 10000);

        // lumoractl is a Qt 6 program: the plug-ins of Qt 5 applications are not for it.
        sandbox->environment.remove(QStringLiteral("QT_PLUGIN_PATH"));
        sandbox->environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
        const ProcessResult list = sandbox->lumoractl({ QStringLiteral("list"), QStringLiteral("applications") });
        QCOMPARE(QString::fromUtf8(list.err), QString());
        QCOMPARE(list.exitCode, 0);
        QStringList expected {
            QStringLiteral("terminal\tprocess %1, Qt %2; application name terminal, executable lumora-probe; "
                           "member in force: \"Terminal\"")
                .arg(terminal->pid())
                .arg(major),
            QStringLiteral("org.example.Viewer\tprocess %1, Qt %2; desktop file name org.example.Viewer, application "
                           "name viewer, executable lumora-probe; member in force: none")
                .arg(viewer->pid())
                .arg(major),
        };
        if (viewer->pid() < terminal->pid())
            std::swap(expected[0], expected[1]);
        QCOMPARE(QString::fromUtf8(list.out).split(u'\n', Qt::SkipEmptyParts), expected);

        const ProcessResult status
            = sandbox->lumoractl({ QStringLiteral("status"), QStringLiteral("--app"), QStringLiteral("TERMINAL") });
        const QStringList lines = QString::fromUtf8(status.out).split(u'\n');
        QVERIFY2(lines.contains(QStringLiteral("Application:            TERMINAL (member \"Terminal\")")),
            status.out.constData());
        QVERIFY2(lines.contains(QStringLiteral("Running:                process %1 (Qt %2), member in force: \"Terminal\"")
                                     .arg(terminal->pid())
                                     .arg(major)),
            status.out.constData());

        const QString script = QStringLiteral("source '" LUMORA_SOURCE_DIR "/data/bash-completion/lumoractl'\n"
                                              "COMP_WORDS=(lumoractl set --app ''); COMP_CWORD=3; _lumoractl\n"
                                              "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
        sandbox->environment.insert(QStringLiteral("PATH"),
            QStringLiteral(LUMORA_BIN_DIR ":") + sandbox->environment.value(QStringLiteral("PATH")));
        const ProcessResult completion
            = sandbox->run(QStringLiteral("bash"), { QStringLiteral("--norc"), QStringLiteral("-c"), script });
        QCOMPARE(QString::fromUtf8(completion.err), QString());
        QStringList offered = QString::fromUtf8(completion.out).split(u'\n', Qt::SkipEmptyParts);
        offered.sort();
        QCOMPARE(offered, (QStringList { QStringLiteral("org.example.Viewer"), QStringLiteral("terminal") }));

        FINISH_CLEANLY(*terminal, {});
        FINISH_CLEANLY(*viewer, {});
    }
};

QTEST_GUILESS_MAIN(TestApplications)
#include "tst_applications.moc"

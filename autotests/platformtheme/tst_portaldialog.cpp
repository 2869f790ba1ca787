// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The file dialog of a Wayland application with "xdgdesktopportal" as
// dialog theme: the desktop portal's. The applications are lumora-probe
// clients of a Weston of the test's own (weston-run.sh); the real
// xdg-desktop-portal and its GTK backend run on a private bus and draw their
// dialog on an X server of the test's own, where xdotool works it as a user
// would. dbus-monitor shows the application's call on the bus. Without a
// portal, or with one that never answers, the application shows Qt's own
// dialog.

#include "support/childapp.h"
#include "support/environmentguard.h"
#include "support/files.h"
#include "support/ownportal.h"
#include "support/portaldesktop.h"
#include "support/probeapp.h"
#include "support/processresult.h"
#include "support/sandbox.h"

#include <QDBusVirtualObject>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Generous: the machine may be busy building.
constexpr int startTimeout = 60000;
constexpr int dialogTimeout = 20000;

const QString dialogTitle = u"Probe"_s;
const QString usingLine = u"lumora.platformtheme: Using dialogs from \"xdgdesktopportal\""_s;

QString findProgram(const char *name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// What dbus-monitor shows of the FileChooser calls on a bus.
class FileChooserCalls {
public:
    explicit FileChooserCalls(const QString &address)
    {
        monitor.start(findProgram("dbus-monitor"),
            { u"--address"_s, address, u"type='method_call',interface='org.freedesktop.portal.FileChooser'"_s });
    }
    ~FileChooserCalls()
    {
        monitor.terminate();
        if (!monitor.waitForFinished(10000))
            monitor.kill();
    }
    bool isValid() { return monitor.waitForStarted(10000); }

    struct Call {
        QString method;
        QString parentWindow;
        QString title;
        // Each option's name, with its D-Bus type and the first line of its value.
        QMap<QString, QString> options;
    };

    // The first call of method, once dbus-monitor printed all of it.
    std::optional<Call> waitFor(const QString &method)
    {
        std::optional<Call> call;
        (void)QTest::qWaitFor(
            [&] {
                output += monitor.readAllStandardOutput();
                call = parse(QString::fromUtf8(output), method);
                return call.has_value();
            },
            dialogTimeout);
        return call;
    }
    QString text() const { return QString::fromUtf8(output); }

private:
    static std::optional<Call> parse(const QString &text, const QString &method)
    {
        const qsizetype start = text.indexOf(u"member="_s + method + u'\n');
        if (start < 0)
            return std::nullopt;
        // The call's arguments are indented; the next message is not.
        static const QRegularExpression nextMessage(u"\n\\S"_s);
        const QString block = text.mid(start, text.indexOf(nextMessage, start) - start);
        // Complete once the options' array is closed.
        if (!block.contains(u"\n   ]"_s))
            return std::nullopt;
        Call call;
        call.method = method;
        static const QRegularExpression argument(u"^   string \"(.*)\"$"_s, QRegularExpression::MultilineOption);
        auto strings = argument.globalMatch(block);
        if (strings.hasNext())
            call.parentWindow = strings.next().captured(1);
        if (strings.hasNext())
            call.title = strings.next().captured(1);
        static const QRegularExpression option(u"dict entry\\(\\s*string \"([^\"]+)\"\\s*variant\\s+(\\S+)( [^\\n]*)?"_s);
        auto options = option.globalMatch(block);
        while (options.hasNext()) {
            const QRegularExpressionMatch match = options.next();
            // Entries of the filters' own arrays are not options.
            if (QStringView(block).mid(match.capturedStart() - 7, 7) == u"\n      ")
                call.options.insert(match.captured(1), (match.captured(2) + match.captured(3)).trimmed());
        }
        return call;
    }

    QProcess monitor;
    QByteArray output;
};

// A portal on the bus whose file chooser never answers; it has no other
// interface. (Qt's portal theme itself also asks a portal for settings when
// it is made, and waits for the answer: 25 seconds where none comes.)
class SilentPortal : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString fileChooser = u"org.freedesktop.portal.FileChooser"_s;
        if (message.interface() == fileChooser
            || (message.interface() == u"org.freedesktop.DBus.Properties"_s
                && message.arguments().value(0).toString() == fileChooser)) {
            calls.append(message.member());
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownInterface, message.interface()));
        return true;
    }
    QStringList calls;
};

} // namespace

class TestPortalDialog : public QObject {
    Q_OBJECT

public:
    static void initMain() { useEmptyConfigDirectories(); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void portalDialog_data();
    void portalDialog();
    void fallback_data();
    void fallback();

private:
    std::unique_ptr<ProbeApp> startApp(const QProcessEnvironment &env);
    // Runs xdotool on the desktop's X server; its output.
    QString xdotool(const QStringList &arguments);

    std::unique_ptr<Sandbox> sandbox;
    std::unique_ptr<Sandbox> portalSandbox;
    std::unique_ptr<Desktop> portalDesktop;
    QString display;
};

void TestPortalDialog::initTestCase()
{
    QVERIFY2(testPlatform() == u"wayland"_s, "run through weston-run.sh (ctest -R tst_portaldialog)");
    for (const char *program : { "Xvfb", "xdotool", "dbus-monitor", "dbus-daemon" })
        QVERIFY2(!findProgram(program).isEmpty(),
            qPrintable(u"%1 must be installed (scripts/setup.sh)"_s.arg(QLatin1String(program))));
    QVERIFY2(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath)
                 + u"/platformthemes/libqxdgdesktopportal.so"_s),
        "Qt's xdgdesktopportal platform theme must be installed (scripts/setup.sh)");
}

void TestPortalDialog::cleanupTestCase()
{
    portalDesktop.reset();
    portalSandbox.reset();
}

void TestPortalDialog::init()
{
    sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
    QVERIFY(sandbox->isValid());
    QVERIFY(sandbox->writeConfig({ { u"misc.dialogTheme"_s, u"xdgdesktopportal"_s } }));
}

void TestPortalDialog::cleanup()
{
    sandbox.reset();
}

std::unique_ptr<ProbeApp> TestPortalDialog::startApp(const QProcessEnvironment &base)
{
    QProcessEnvironment env = base;
    env.insert(u"QT_LOGGING_RULES"_s, u"lumora.platformtheme.debug=true"_s);
    display = env.value(u"DISPLAY"_s);
    // A session of a tiling compositor, where Qt's portal theme has no
    // desktop's theme of its own to fall back on.
    env.insert(u"XDG_CURRENT_DESKTOP"_s, u"sway"_s);
    // A Wayland client: no X server for it.
    env.remove(u"DISPLAY"_s);
    return std::make_unique<ProbeApp>(QStringList(), env);
}

QString TestPortalDialog::xdotool(const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
    const ProcessResult result = runProgram(findProgram("xdotool"), arguments, env);
    return result.crashed ? QString() : QString::fromUtf8(result.out).trimmed();
}

void TestPortalDialog::portalDialog_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("choose");

    QTest::newRow("open, a file chosen") << u"open"_s << true;
    QTest::newRow("save, a name given") << u"save"_s << true;
    QTest::newRow("open, cancelled") << u"open"_s << false;
}

// The portal's dialog: the application's call on the bus, the GTK dialog on
// the screen, and what the user did there in QFileDialog's result.
void TestPortalDialog::portalDialog()
{
    QFETCH(QString, mode);
    QFETCH(bool, choose);
    const QString folder = sandbox->path(u"documents"_s);
    const QString existing = folder + u"/letter.txt"_s;
    QVERIFY(QDir().mkpath(folder) && writeFile(existing, "A letter\n"));
    const QString chosen = mode == u"save"_s ? folder + u"/reply.txt"_s : existing;

    // One portal for every row: it takes seconds to start.
    if (!portalDesktop) {
        portalSandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
        QVERIFY(portalSandbox->writeConfig({ { u"misc.dialogTheme"_s, u"xdgdesktopportal"_s } }));
        portalDesktop = std::make_unique<Desktop>(portalSandbox->environment);
        QVERIFY2(portalDesktop->isValid(), "Xvfb and dbus-daemon must be installed (scripts/setup.sh)");
        QVERIFY2(portalDesktop->startPortal(startTimeout),
            "xdg-desktop-portal and xdg-desktop-portal-gtk must be installed (scripts/setup.sh)");
    }
    FileChooserCalls calls(portalDesktop->address);
    QVERIFY(calls.isValid());

    auto app = startApp(portalDesktop->env);
    QCOMPARE(app->waitFor(u"ready"_s, startTimeout).value(u"reply"_s).toString(), u"ready"_s);
    const QJsonObject opened = app->request("filedialog " + mode.toUtf8() + ' ' + folder.toUtf8());
    QCOMPARE(opened.value(u"native"_s).toBool(), true);

    const std::optional<FileChooserCalls::Call> call
        = calls.waitFor(mode == u"save"_s ? u"SaveFile"_s : u"OpenFile"_s);
    QVERIFY2(call, qPrintable(calls.text()));
    qInfo() << "parent window" << call->parentWindow << "options" << call->options.keys();
    QCOMPARE(call->title, dialogTitle);
    QCOMPARE(call->options.value(u"modal"_s), u"boolean true"_s);
    QVERIFY(call->options.contains(u"handle_token"_s));
    QVERIFY(call->options.contains(u"filters"_s));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The window handle Qt's Wayland client exports through the compositor's
    // xdg-foreign protocol, which Weston does not offer: the handle is empty.
    QVERIFY2(call->parentWindow.startsWith(u"wayland:"_s), qPrintable(call->parentWindow));
    QVERIFY(call->options.value(u"current_folder"_s).contains(folder));
#else
    // Qt 6.4 gives an X11 handle whatever the platform: here the number
    // of the Wayland window, which names no window of the desktop; and a
    // folder to start in only when saving.
    QVERIFY2(call->parentWindow.startsWith(u"x11:"_s), qPrintable(call->parentWindow));
    QCOMPARE(call->options.value(u"current_folder"_s).contains(folder), mode == u"save"_s);
#endif

    // The GTK dialog, mapped on the X server.
    QString window;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     window = xdotool({ u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Probe$"_s });
                     return !window.isEmpty();
                 },
                 dialogTimeout),
        "the portal's GTK dialog did not appear");
    window = window.section(u'\n', 0, 0);
    // As a user types it: the path into the location entry (the name entry
    // when saving), or Escape. GTK may take keys only once its dialog has
    // settled: the same keys again until the application has its answer.
    QJsonObject finished;
    for (int attempt = 0; attempt < 4 && finished.isEmpty(); ++attempt) {
        xdotool({ u"windowfocus"_s, u"--sync"_s, window });
        if (choose) {
            if (mode == u"open"_s)
                xdotool({ u"key"_s, u"ctrl+l"_s });
            xdotool({ u"key"_s, u"ctrl+a"_s });
            xdotool({ u"type"_s, u"--delay"_s, u"20"_s, chosen });
            QTest::qWait(300);
            xdotool({ u"key"_s, u"Return"_s });
        } else {
            xdotool({ u"key"_s, u"Escape"_s });
        }
        finished = app->waitFor(u"filedialog-finished"_s, 4000);
    }
    QVERIFY2(!finished.isEmpty(), "QFileDialog did not finish");
    QCOMPARE(finished.value(u"result"_s).toInt(), choose ? 1 : 0);
    if (choose)
        QCOMPARE(finished.value(u"files"_s).toArray(), QJsonArray { chosen });
    FINISH_CLEANLY(app->child, QStringList { usingLine });
}

void TestPortalDialog::fallback_data()
{
    QTest::addColumn<Desktop::Portal>("portal");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("line");

    const QString prefix = u"lumora.platformtheme: Qt's own file dialog: "_s;
    QTest::newRow("no portal") << Desktop::Portal::NotInstalled << false
                               << prefix + u"no desktop portal on the session bus"_s;
    // The error a portal without a file chooser gives differs between
    // portal releases.
    QTest::newRow("a portal without a file chooser")
        << Desktop::Portal::WithoutBackends << false << prefix + u"the desktop portal has no file chooser that answers: "_s;
    QTest::newRow("a file chooser that never answers")
        << Desktop::Portal::NotInstalled << true
        << prefix + u"the desktop portal has no file chooser that answers: \"org.freedesktop.DBus.Error.NoReply\""_s;
}

// No portal that shows a file dialog: Qt's own, at once; the application
// waits at most a second for a portal that never answers.
void TestPortalDialog::fallback()
{
    QFETCH(Desktop::Portal, portal);
    QFETCH(bool, silent);
    QFETCH(QString, line);
    const QString folder = sandbox->path(u"documents"_s);
    const QString existing = folder + u"/letter.txt"_s;
    QVERIFY(QDir().mkpath(folder) && writeFile(existing, "A letter\n"));

    Desktop desktop(sandbox->environment, portal);
    QVERIFY(desktop.isValid());
    SilentPortal silentPortal;
    QDBusConnection bus = QDBusConnection::connectToBus(desktop.address, u"silent-portal"_s);
    const auto disconnect = qScopeGuard([&bus] {
        bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(u"silent-portal"_s);
    });
    if (silent) {
        QVERIFY(bus.registerVirtualObject(OwnPortalNames::portalPath, &silentPortal));
        QVERIFY(bus.registerService(OwnPortalNames::portalService));
    }

    auto app = startApp(desktop.env);
    QCOMPARE(app->waitFor(u"ready"_s, startTimeout).value(u"reply"_s).toString(), u"ready"_s);
    const QJsonObject opened = app->request("filedialog open " + folder.toUtf8());
    QCOMPARE(opened.value(u"native"_s).toBool(), false);
    const QJsonObject shown = app->waitFor(u"filedialog-shown"_s);
    QVERIFY2(!shown.isEmpty(), "Qt's own dialog did not appear");
    qInfo() << "Qt's own dialog shown" << shown.value(u"ms"_s).toDouble() << "ms after the application asked";
    if (silent)
        QVERIFY(silentPortal.calls.contains(u"Get"_s));
    app->child.send("filedialog-choose " + existing.toUtf8());
    const QJsonObject finished = app->waitFor(u"filedialog-finished"_s);
    QCOMPARE(finished.value(u"result"_s).toInt(), 1);
    QCOMPARE(finished.value(u"files"_s).toArray(), QJsonArray { existing });
    QVERIFY2(app->child.finish(), qPrintable(app->child.exitDescription()));
    QStringList lines = app->child.errorLines;
    // Qt 6.11's portal theme warns, in no logging category, where the portal
    // does not answer what the theme asks it when it is made.
    const qsizetype qtWarnings = lines.removeIf([](const QString &text) {
        return text.startsWith(u"Call to org.freedesktop.portal."_s)
            || text.startsWith(u"Call for getting org.freedesktop.portal."_s);
    });
#if QT_VERSION >= QT_VERSION_CHECK(6, 11, 0)
    QVERIFY(qtWarnings > 0);
#else
    QCOMPARE(qtWarnings, 0);
#endif
    QVERIFY2(lines.size() == 2 && lines.value(0) == usingLine && lines.value(1).startsWith(line),
        qPrintable(lines.join(u'\n')));
}

QTEST_MAIN(TestPortalDialog)
#include "tst_portaldialog.moc"

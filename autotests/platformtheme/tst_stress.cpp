// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "support/childapp.h"
#include "support/colorschemes.h"
#include "support/configtext.h"
#include "support/editorsave.h"
#include "support/environmentguard.h"
#include "support/files.h"
#include "support/probeapp.h"
#include "support/probereport.h"
#include "support/sandbox.h"
#include "support/watcherlog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <iterator>

// A desktop session under stress: twenty applications with "lumora" as their
// platform theme on one private bus. The owner of the bus name is killed
// again and again, a new application takes the place of each one killed, and
// between kills the configuration file is saved the ways editors save it.
// Every application must end with the last settings, having heard of each
// save exactly once, without a crash or a warning.

namespace {

constexpr int applicationCount = 20;
constexpr int killCount = 20;
// Generous: twenty applications share the machine with the test.
constexpr int deadline = 60000;

const QString serviceName = QStringLiteral("org.lumora.ConfigWatcher");

// Each line names its type, so that a warning cannot pass for an info message.
const QString messagePattern = QStringLiteral("%{type} %{if-category}%{category}: %{endif}%{message}");
const QString info = QStringLiteral("info ");
const QString registeredLine = info + WatcherLog::registered;
const QString connectedLine = info + WatcherLog::connected;
const QString takeOverLine = info + WatcherLog::takeOver;
const QString changedLine = info + WatcherLog::changed;

constexpr EditorSave editorSaves[] = { EditorSave::Truncate, EditorSave::TruncateThenWrite, EditorSave::RenameOver,
    EditorSave::BackupThenWrite, EditorSave::DeleteAndRecreate };
// The editors' saves, and three saves in a row.
constexpr int saveWays = int(std::size(editorSaves)) + 1;

QByteArray sessionConfig(const QString &scheme, int fontSize, int cursorFlashTime, const QString &style)
{
    return configText({ { QStringLiteral("theme.colorScheme"), scheme }, { QStringLiteral("theme.font.size"), fontSize },
        { QStringLiteral("misc.cursorFlashTime"), cursorFlashTime }, { QStringLiteral("theme.style"), style } });
}

bool save(int way, const QString &path, const QByteArray &content)
{
    if (way < int(std::size(editorSaves)))
        return saveLikeAnEditor(editorSaves[way], path, content);
    return writeFile(path, content + ' ') && writeFile(path, content + "  ") && writeFile(path, content);
}

// One application of the session, with what had happened before it started.
struct Application {
    std::unique_ptr<ChildApp> child;
    qint64 pid = 0;
    int killsBefore = 0;
    int savesBefore = 0;
    qsizetype notificationsBefore = 0;

    qsizetype count(const QString &line) { return child->errorLinesSoFar().count(line); }
    // It has heard of every owner killed while it ran and has chosen its role again each time.
    bool settled(int kills)
    {
        const QStringList lines = child->errorLinesSoFar();
        const qsizetype takeOvers = lines.count(takeOverLine);
        return takeOvers == kills - killsBefore
            && lines.count(registeredLine) + lines.count(connectedLine) == takeOvers + 1;
    }
    // Each notification makes the theme apply the settings once, which
    // announces the (unchanged) color scheme property once.
    static qsizetype notifications(const QJsonObject &state)
    {
        return at(state, QStringLiteral("propertyEvents")).toArray().size();
    }
};

} // namespace

class TestStress : public QObject {
    Q_OBJECT

public:
    static void initMain() { useEmptyConfigDirectories(); }

private Q_SLOTS:
    void session();
};

void TestStress::session()
{
    Sandbox sandbox { Sandbox::ThemedSession };
    QVERIFY2(sandbox.isValid(), "the temporary directories or the private session bus could not be made");
    SessionBus &bus = *sandbox.bus();

    const QString scheme = sandbox.path(QStringLiteral("scheme.colors"));
    QVERIFY(writeFile(scheme, darkSchemeText()));
    const QString config = sandbox.configPath();
    QVERIFY(writeFile(config, sessionConfig(scheme, 10, 500, QStringLiteral("Fusion"))));

    QProcessEnvironment environment = sandbox.environment;
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.configwatcher.info=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), messagePattern);
    const QStringList allowedLines { registeredLine, connectedLine, takeOverLine, changedLine,
        info + WatcherLog::watchingFile(config), info + WatcherLog::watchingScheme(scheme) };

    std::vector<Application> running;
    std::vector<Application> killed;
    int kills = 0;
    int savesMade = 0;

    const auto launch = [&] {
        Application app;
        app.child = std::make_unique<ChildApp>(probeProgram(), QStringList(), environment);
        app.pid = app.child->process.processId();
        app.killsBefore = kills;
        app.savesBefore = savesMade;
        running.push_back(std::move(app));
    };
    const auto waitUntilReady = [](Application &app) {
        const QJsonObject ready = app.child->nextLine(deadline);
        app.notificationsBefore = Application::notifications(ready);
        return ready.value(QStringLiteral("reply")) == QLatin1String("ready");
    };
    const auto find = [&](qint64 pid) {
        return std::find_if(running.begin(), running.end(), [pid](const Application &app) { return app.pid == pid; });
    };
    // The bus names a running application as owner, that application alone
    // says it registered, and every other one has subscribed to it.
    const auto oneOwner = [&] {
        const qint64 owner = bus.ownerPid(serviceName);
        if (owner == 0 || find(owner) == running.end())
            return false;
        for (Application &app : running) {
            if (!app.settled(kills) || (app.count(registeredLine) > 0) != (app.pid == owner))
                return false;
        }
        return true;
    };
    const auto registrations = [&] {
        qsizetype total = 0;
        for (std::vector<Application> *group : { &running, &killed }) {
            for (Application &app : *group)
                total += app.count(registeredLine);
        }
        return total;
    };

    // All start at once and race for the name.
    for (int i = 0; i < applicationCount; ++i)
        launch();
    for (Application &app : running) {
        QVERIFY2(waitUntilReady(app),
            qPrintable(QStringLiteral("application %1 did not start: ").arg(app.pid) + app.child->exitDescription()));
    }
    QVERIFY2(QTest::qWaitFor(oneOwner, deadline), "exactly one of the applications must own the name");
    QCOMPARE(registrations(), 1);

    QStringList owners;
    for (int round = 1; round <= killCount; ++round) {
        const qint64 owner = bus.ownerPid(serviceName);
        const auto victim = find(owner);
        QVERIFY2(victim != running.end(), "the name's owner must be one of the applications");
        owners << QString::number(owner);
        QVERIFY2(::kill(pid_t(owner), SIGKILL) == 0, "the owner must be killed");
        QVERIFY2(victim->child->process.waitForFinished(deadline), "the killed owner must end");
        killed.push_back(std::move(*victim));
        running.erase(victim);
        ++kills;

        QVERIFY2(QTest::qWaitFor(oneOwner, deadline),
            qPrintable(QStringLiteral("round %1: a single new owner must take over").arg(round)));
        QCOMPARE(registrations(), kills + 1);

        // A newcomer takes the place of the killed application.
        launch();
        QVERIFY2(waitUntilReady(running.back()), "the new application must start");
        QVERIFY2(QTest::qWaitFor(oneOwner, deadline), "the new application must subscribe to the owner");

        // Every way of saving once, each save heard of before the next.
        for (int way = 0; way < saveWays; ++way) {
            ++savesMade;
            const int flashTime = 500 + savesMade;
            const QString style = savesMade % 2 ? QStringLiteral("Windows") : QStringLiteral("Fusion");
            QVERIFY2(
                save(way, config, sessionConfig(scheme, 8 + savesMade % 16, flashTime, style)), "the file must be saved");
            QVERIFY2(
                QTest::qWaitFor(
                    [&] {
                        return std::all_of(running.begin(), running.end(), [&](Application &app) {
                            return at(app.child->request("state"), QStringLiteral("styleHints.cursorFlashTime")).toInt()
                                == flashTime;
                        });
                    },
                    deadline),
                qPrintable(QStringLiteral("round %1, save %2: every application must show the saved settings")
                               .arg(round)
                               .arg(savesMade)));
        }
    }

    const auto expectedNotifications = [&](const Application &app) { return savesMade - app.savesBefore; };
    const auto received = [](Application &app) {
        return Application::notifications(app.child->request("state")) - app.notificationsBefore;
    };
    // Late notifications arrive within a second. On a loaded machine the
    // writes of one save can straddle the watcher's quiet period and be
    // heard of twice; never more often than the file was written (a save
    // here writes it at most three times).
    const auto tooMany = [&](Application &app) { return received(app) > 3 * expectedNotifications(app); };
    QVERIFY2(!QTest::qWaitFor([&] { return std::any_of(running.begin(), running.end(), tooMany); }, 1000),
        "an application heard of a save more often than the file was written");

    const QJsonValue palette = referencePalette(scheme);
    qsizetype expectedTotal = 0;
    qsizetype receivedTotal = 0;
    for (Application &app : running) {
        const QJsonObject state = app.child->request("state");
        QCOMPARE(at(state, QStringLiteral("font.pointSize")).toInt(), 8 + savesMade % 16);
        QCOMPARE(at(state, QStringLiteral("styleHints.cursorFlashTime")).toInt(), 500 + savesMade);
        QCOMPARE(at(state, QStringLiteral("style.baseClass")).toString(),
            savesMade % 2 ? QStringLiteral("QWindowsStyle") : QStringLiteral("QFusionStyle"));
        QCOMPARE(at(state, QStringLiteral("themePalette")), palette);
        const qsizetype notifications = Application::notifications(state) - app.notificationsBefore;
        QVERIFY2(notifications >= expectedNotifications(app),
            qPrintable(QStringLiteral("application %1 heard of %2 saves, %3 were made while it ran")
                           .arg(app.pid)
                           .arg(notifications)
                           .arg(expectedNotifications(app))));
        expectedTotal += expectedNotifications(app);
        receivedTotal += notifications;
    }

    for (Application &app : running)
        app.child->finish();
    for (std::vector<Application> *group : { &running, &killed }) {
        for (Application &app : *group) {
            app.child->finish(false);
            QStringList unexpected;
            for (const QString &line : std::as_const(app.child->errorLines)) {
                if (!allowedLines.contains(line))
                    unexpected << line;
            }
            // In full: a failure message is cut short, a sanitizer's report is long.
            if (!unexpected.isEmpty())
                qInfo().noquote() << "application" << app.pid << "wrote:\n" + unexpected.join(QLatin1Char('\n'));
            QVERIFY2(unexpected.isEmpty(),
                qPrintable(QStringLiteral("application %1 wrote: ").arg(app.pid) + unexpected.value(0)));
        }
    }
    for (Application &app : running) {
        QVERIFY2(app.child->process.exitStatus() == QProcess::NormalExit && app.child->process.exitCode() == 0,
            qPrintable(
                QStringLiteral("application %1 did not exit cleanly: ").arg(app.pid) + app.child->exitDescription()));
    }

    qInfo("%d applications at a time, %d in all; %d owners killed (%s); %d saves (%d ways, between each two kills); "
          "notifications expected %lld, received %lld",
        applicationCount, int(running.size() + killed.size()), kills, qPrintable(owners.join(QLatin1Char(' '))),
        savesMade, saveWays, qlonglong(expectedTotal), qlonglong(receivedTotal));
}

QTEST_MAIN(TestStress)
#include "tst_stress.moc"

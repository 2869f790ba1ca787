// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// ConfigWatcher across real processes: each test starts its own session bus
// and runs `lumoractl watch` processes on it, which print one line per
// configChanged on stdout and the watcher's messages on stderr. The
// in-process tests at the end drive a watcher without a bus.

#include "configmanager.h"
#include "configwatcher.h"
#include "support/editorsave.h"
#include "support/environmentguard.h"
#include "support/files.h"
#include "support/messagecapture.h"
#include "support/processresult.h"
#include "support/sandbox.h"
#include "support/sessionbus.h"
#include "support/watcherlog.h"
#include "support/watchprocess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <csignal>
#include <memory>

namespace {

// Deadlines are generous: the machine may be loaded.
constexpr int startTimeout = 20000;
constexpr int changeTimeout = 10000;
// Longer than the debounce: no further notification may come within it.
constexpr int quietPeriod = 1000;

const QString busName = QStringLiteral("org.lumora.ConfigWatcher");

QByteArray configContent(const QString &schemePath, int fontSize)
{
    return QStringLiteral(R"({"theme": {"colorScheme": "%1", "font": {"size": %2}}})")
        .arg(schemePath)
        .arg(fontSize)
        .toUtf8();
}

// dbus-monitor on a bus, recording the name releases that clients ask for.
class ReleaseNameMonitor {
public:
    explicit ReleaseNameMonitor(const QString &busAddress)
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("dbus-monitor"),
            { QStringLiteral("--address"), busAddress,
                QStringLiteral("type=method_call,interface=org.freedesktop.DBus,member=ReleaseName") });
    }
    ~ReleaseNameMonitor()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // The monitor announces itself by losing its own name.
    bool waitUntilReady()
    {
        return QTest::qWaitFor([this] { return output().contains("member=NameLost"); }, startTimeout);
    }
    QByteArray output()
    {
        m_output += m_process.readAllStandardOutput();
        return m_output;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

// A configuration file in a folder of its own, which LUMORA_CONFIG names,
// naming an existing color scheme file; the watchers run in its sandbox.
struct WatchedConfig {
    Sandbox sandbox;
    const QString configDir = sandbox.path(QStringLiteral("watched"));
    const QString configPath = sandbox.path(QStringLiteral("watched/config.json"));
    const QString schemePath = sandbox.path(QStringLiteral("schemes/Test.colors"));

    WatchedConfig() { sandbox.environment.insert(QStringLiteral("LUMORA_CONFIG"), configPath); }

    // With viaSymlink the configuration is a symbolic link into a dotfile
    // repository, as dotfile managers install it.
    bool create(bool viaSymlink = false) const
    {
        if (!sandbox.isValid() || !writeFile(schemePath, "[General]\nName=Test\n"))
            return false;
        if (!viaSymlink)
            return writeFile(configPath, configContent(schemePath, 11));
        const QString target = sandbox.path(QStringLiteral("dotfiles/config-1.json"));
        return writeFile(target, configContent(schemePath, 11)) && QDir().mkpath(configDir)
            && QFile::link(target, configPath);
    }

    // The environment of watchers on the bus at busAddress.
    QProcessEnvironment environment(const QString &busAddress) const
    {
        QProcessEnvironment environment = sandbox.environment;
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        return environment;
    }
};

// For its lifetime this process's record names the watched files, as if it
// had loaded them: what an in-process ConfigWatcher watches.
class RecordPointingAt {
public:
    explicit RecordPointingAt(const WatchedConfig &files)
        : m_saved(*configManager())
    {
        configManager()->configPath = files.configPath;
        configManager()->colorScheme = files.schemePath;
    }
    ~RecordPointingAt() { *configManager() = m_saved; }
    RecordPointingAt(const RecordPointingAt &) = delete;
    RecordPointingAt &operator=(const RecordPointingAt &) = delete;

private:
    const ConfigManager m_saved;
};

class TestConfigWatcher : public QObject {
    Q_OBJECT

public:
    // How the file changes; the editors' saves are EditorSave's.
    enum class Edit {
        Overwrite,
        TruncateThenWrite,
        ThreeQuickSaves,
        RenameOver,
        DeleteAndRecreate,
        Delete,
        SymlinkSwap,
        CreateOtherFile,
        EditColorScheme,
    };
    Q_ENUM(Edit)

    static void initMain();

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void twoStartTogether();
    void busInterface();
    void ownerGoesAway_data();
    void ownerGoesAway();
    void editGivesOneNotification_data();
    void editGivesOneNotification();
    void withoutConfigFile();
    void withoutSessionBus_data();
    void withoutSessionBus();
    void exitsCleanly_data();
    void exitsCleanly();
    void watchHelp();

    void inactiveInstance();
    void localWatcherFollowsFile();
    void setupFileWatchingRebuildsWatchSet();
    void saveAnnouncedWhenOver_data();
    void saveAnnouncedWhenOver();

private:
    static void edit_data();
    // Makes the edit; its last write holds size 14.
    static bool perform(Edit edit, const WatchedConfig &files);
};

// This process has no session bus and no configuration file, so that its own
// ConfigWatcher::instance() is inactive; the children get environments of their own.
static std::unique_ptr<EnvironmentGuard> testEnvironment;

void TestConfigWatcher::initMain()
{
    testEnvironment = std::make_unique<EnvironmentGuard>();
    testEnvironment->set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumora-test-bus");
    testEnvironment->set("LUMORA_CONFIG", "/nonexistent/lumora/config.json");
    testEnvironment->set("XDG_CONFIG_HOME", "/nonexistent/config-home");
    testEnvironment->set("HOME", "/nonexistent/home");
    testEnvironment->set("XDG_CONFIG_DIRS", "/nonexistent/config-dirs");
}

void TestConfigWatcher::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(LUMORA_BIN_DIR "/lumoractl")), "lumoractl must be built before this test");
}

void TestConfigWatcher::cleanupTestCase()
{
    testEnvironment.reset();
}

void TestConfigWatcher::twoStartTogether()
{
    const WatchedConfig files;
    QVERIFY2(files.create(), "the configuration files must be written");
    SessionBus bus;
    QVERIFY2(bus.isValid(), "dbus-daemon must start a bus");

    WatchProcess first(files.environment(bus.address()));
    WatchProcess second(files.environment(bus.address()));
    for (WatchProcess *process : { &first, &second }) {
        QVERIFY2(QTest::qWaitFor(
                     [&] { return process->count(WatcherLog::registered) + process->count(WatcherLog::connected) > 0; },
                     startTimeout),
            qPrintable(process->name() + QStringLiteral(" must choose its role; log: ") + process->log().join(u'|')));
    }
    QCOMPARE(first.count(WatcherLog::registered) + second.count(WatcherLog::registered), 1);
    QCOMPARE(first.count(WatcherLog::connected) + second.count(WatcherLog::connected), 1);
    WatchProcess &owner = first.count(WatcherLog::registered) ? first : second;
    QCOMPARE(bus.ownerPid(busName), owner.pid());

    for (WatchProcess *process : { &first, &second }) {
        const QString failure = process->stop(SIGTERM);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

// What the owner exports: one signal without arguments, nothing else.
void TestConfigWatcher::busInterface()
{
    const WatchedConfig files;
    QVERIFY2(files.create(), "the configuration files must be written");
    SessionBus bus;
    QVERIFY2(bus.isValid(), "dbus-daemon must start a bus");
    WatchProcess owner(files.environment(bus.address()));
    QVERIFY2(owner.waitUntilOwner(), "the process must become the owner");

    QStringList members;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("introspection"));
        QVERIFY2(connection.isConnected(), "the test must reach the private bus");
        const QDBusMessage reply = connection.call(QDBusMessage::createMethodCall(busName,
            QStringLiteral("/org/lumora/ConfigWatcher"), QStringLiteral("org.freedesktop.DBus.Introspectable"),
            QStringLiteral("Introspect")));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QXmlStreamReader xml(reply.arguments().value(0).toString());
        bool inInterface = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"interface")
                inInterface = xml.attributes().value(QStringLiteral("name")) == u"org.lumora.ConfigWatcher";
            else if (xml.isEndElement() && xml.name() == u"interface")
                inInterface = false;
            else if (xml.isStartElement() && inInterface)
                members << xml.name().toString() + u' ' + xml.attributes().value(QStringLiteral("name")).toString();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("introspection"));
    QCOMPARE(members, QStringList { QStringLiteral("signal configChanged") });

    const QString failure = owner.stop(SIGTERM);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestConfigWatcher::ownerGoesAway_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("ownerReleasesName");
    QTest::newRow("killed-bus-drops-name") << int(SIGKILL) << false;
    QTest::newRow("terminated-releases-name") << int(SIGTERM) << true;
    QTest::newRow("interrupted-releases-name") << int(SIGINT) << true;
}

// The owner goes; every follower notices, the bus gives the name to one of
// them and the others follow it. The new owner then serves every watcher,
// one started after the take-over too.
void TestConfigWatcher::ownerGoesAway()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, ownerReleasesName);

    const WatchedConfig files;
    QVERIFY2(files.create(), "the configuration files must be written");
    SessionBus bus;
    QVERIFY2(bus.isValid(), "dbus-daemon must start a bus");
    ReleaseNameMonitor monitor(bus.address());
    QVERIFY2(monitor.waitUntilReady(), "dbus-monitor must start");
    const QStringList watchLines { WatcherLog::watchingFile(files.configPath),
        WatcherLog::watchingScheme(files.schemePath) };

    WatchProcess owner(files.environment(bus.address()));
    QVERIFY2(owner.waitUntilOwner(), "the first process must become the owner");
    QCOMPARE(bus.ownerPid(busName), owner.pid());
    std::vector<std::unique_ptr<WatchProcess>> followers;
    for (int i = 0; i < 3; ++i) {
        followers.push_back(std::make_unique<WatchProcess>(files.environment(bus.address())));
        QVERIFY2(followers.back()->waitForLine(WatcherLog::connected), "a later process must become a follower");
    }

    const QString ownerFailure = owner.stop(signalNumber);
    QVERIFY2(ownerFailure.isEmpty(), qPrintable(ownerFailure));

    // Each follower tries; the bus grants the name to one, the others subscribe to it.
    for (const auto &follower : followers) {
        QVERIFY2(follower->waitForLine(WatcherLog::takeOver),
            qPrintable(follower->name() + QStringLiteral(" must notice the owner going away")));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return follower->count(WatcherLog::registered) + follower->count(WatcherLog::connected) == 2;
                     },
                     startTimeout),
            qPrintable(
                follower->name() + QStringLiteral(" must choose its role again; log: ") + follower->log().join(u'|')));
    }
    WatchProcess *newOwner = nullptr;
    for (const auto &follower : followers) {
        if (follower->count(WatcherLog::registered) == 1) {
            QVERIFY2(!newOwner, "only one follower may take over");
            newOwner = follower.get();
            QCOMPARE(follower->log(),
                QStringList({ WatcherLog::connected, WatcherLog::takeOver }) + watchLines
                    + QStringList { WatcherLog::registered });
        } else {
            QCOMPARE(follower->log(),
                QStringList({ WatcherLog::connected, WatcherLog::takeOver, WatcherLog::connected }));
        }
    }
    QVERIFY2(newOwner, "a follower must take over");
    QCOMPARE(bus.ownerPid(busName), newOwner->pid());
    const auto released = [&] { return monitor.output().contains("string \"org.lumora.ConfigWatcher\""); };
    if (ownerReleasesName)
        QVERIFY2(QTest::qWaitFor(released, startTimeout), "the owner's exit must give the name back");
    else
        QVERIFY2(!released(), "a killed owner cannot give the name back; the bus drops it");

    // Started after the take-over, it follows the new owner.
    followers.push_back(std::make_unique<WatchProcess>(files.environment(bus.address())));
    QVERIFY2(followers.back()->waitForLine(WatcherLog::connected), "a process started now must follow the new owner");

    // After a change every process rebuilds its watch set, as applications
    // do; a follower must still hear of each edit once, from the owner only.
    for (int edit = 1; edit <= 2; ++edit) {
        QVERIFY2(writeFile(files.configPath, configContent(files.schemePath, 11 + edit)), "the edit must be written");
        for (const auto &follower : followers) {
            QVERIFY2(follower->waitForChanges(edit),
                qPrintable(follower->name() + QStringLiteral(" must hear of edit %1").arg(edit)));
        }
        QVERIFY2(!QTest::qWaitFor(
                     [&] {
                         return std::any_of(followers.begin(), followers.end(),
                             [edit](const auto &f) { return f->changes().size() > edit; });
                     },
                     quietPeriod),
            qPrintable(QStringLiteral("edit %1 must reach each process once").arg(edit)));
    }
    QCOMPARE(followers.back()->log(), QStringList { WatcherLog::connected });

    for (const auto &follower : followers) {
        const QString failure = follower->stop(SIGTERM);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

void TestConfigWatcher::edit_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("viaSymlink");

    QTest::newRow("in-place-write") << Edit::Overwrite << false;
    QTest::newRow("truncate-then-write") << Edit::TruncateThenWrite << false;
    QTest::newRow("three-saves-within-200ms") << Edit::ThreeQuickSaves << false;
    QTest::newRow("temporary-file-renamed-over") << Edit::RenameOver << false;
    QTest::newRow("delete-and-recreate") << Edit::DeleteAndRecreate << false;
    QTest::newRow("delete-only-then-recreate-later") << Edit::Delete << false;
    QTest::newRow("symlink-replaced-by-one-to-new-file") << Edit::SymlinkSwap << true;
    QTest::newRow("other-file-created-beside") << Edit::CreateOtherFile << false;
    QTest::newRow("color-scheme-edited") << Edit::EditColorScheme << false;
}

void TestConfigWatcher::editGivesOneNotification_data()
{
    edit_data();
}

bool TestConfigWatcher::perform(Edit edit, const WatchedConfig &files)
{
    const QString &path = files.configPath;
    const QByteArray content = configContent(files.schemePath, 14);
    switch (edit) {
    case Edit::Overwrite:
        // Same length, written over the old bytes.
        return saveLikeAnEditor(EditorSave::Overwrite, path, configContent(files.schemePath, 14));
    case Edit::TruncateThenWrite:
        return saveLikeAnEditor(EditorSave::TruncateThenWrite, path, content);
    case Edit::ThreeQuickSaves:
        for (int size : { 12, 13, 14 }) {
            if (size != 12)
                QTest::qWait(60); // spaces the saves, as a person saving again would
            if (!writeFile(path, configContent(files.schemePath, size)))
                return false;
        }
        return true;
    case Edit::RenameOver:
        return saveLikeAnEditor(EditorSave::RenameOver, path, content);
    case Edit::DeleteAndRecreate:
        return saveLikeAnEditor(EditorSave::DeleteAndRecreate, path, content);
    case Edit::Delete:
        return QFile::remove(path);
    case Edit::SymlinkSwap:
        return saveLikeAnEditor(EditorSave::SymlinkSwap, path, content);
    case Edit::CreateOtherFile:
        return writeFile(files.configDir + QStringLiteral("/notes.txt"), "unrelated\n");
    case Edit::EditColorScheme:
        return writeFile(files.schemePath, "\n[Colors:Window]\nBackgroundNormal=1,2,3\n", QIODevice::Append);
    }
    return false;
}

// Each way of changing the files the owner watches gives one notification,
// and the file stays under watch for the next write: in place, or creating
// the file again after "delete-only". After a symbolic link swap the watch
// follows the new target once the watch set is rebuilt, which `lumoractl
// watch` asks for after each change, as an application does.
void TestConfigWatcher::editGivesOneNotification()
{
    QFETCH(Edit, edit);
    QFETCH(bool, viaSymlink);

    const WatchedConfig files;
    QVERIFY2(files.create(viaSymlink), "the configuration files must be written");
    SessionBus bus;
    QVERIFY2(bus.isValid(), "dbus-daemon must start a bus");
    WatchProcess owner(files.environment(bus.address()));
    QVERIFY2(owner.waitUntilOwner(), "the only process must become the owner");
    QCOMPARE(owner.log(),
        QStringList({ WatcherLog::watchingFile(files.configPath), WatcherLog::watchingScheme(files.schemePath),
            WatcherLog::registered }));

    QVERIFY2(perform(edit, files), "the edit must succeed");

    QVERIFY2(owner.waitForChanges(1),
        qPrintable(QStringLiteral("the edit must be notified; log: ") + owner.log().join(u'|')));
    QVERIFY2(!owner.waitForChanges(2, quietPeriod),
        qPrintable(QStringLiteral("one burst must give one notification: ") + owner.changes().join(u'|')));
    QCOMPARE(owner.count(WatcherLog::changed), 1);

    QVERIFY2(writeFile(files.configPath, configContent(files.schemePath, 15), QIODevice::ReadWrite),
        "the later write must succeed");
    QVERIFY2(owner.waitForChanges(2), "the file must still be watched after the edit");
    QVERIFY2(!owner.waitForChanges(3, quietPeriod), "the later write must give one notification");

    const QString failure = owner.stop(SIGTERM);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestConfigWatcher::withoutConfigFile()
{
    // LUMORA_CONFIG names a file that does not exist yet, and the sandbox's
    // XDG directories hold none.
    const WatchedConfig files;
    QVERIFY2(files.sandbox.isValid(), "the temporary directory must exist");
    SessionBus bus;
    QVERIFY2(bus.isValid(), "dbus-daemon must start a bus");

    WatchProcess inactive(files.environment(bus.address()));
    QVERIFY2(inactive.waitForLine(WatcherLog::noPath), "the missing file must be reported");

    // Whatever happens to the files later, the inactive watcher stays silent.
    QVERIFY2(files.create(), "the configuration must be created");
    QVERIFY2(writeFile(files.sandbox.path(QStringLiteral("config/lumora/config.json")), "{}"),
        "the configuration must be created");
    QVERIFY2(writeFile(files.configPath, configContent(files.schemePath, 12)), "the edit must be written");

    // It did not take the bus name either: the next watcher becomes the owner.
    WatchProcess owner(files.environment(bus.address()));
    QVERIFY2(owner.waitUntilOwner(), "the name must still be free");
    QVERIFY2(writeFile(files.configPath, configContent(files.schemePath, 13)), "the edit must be written");
    QVERIFY2(owner.waitForChanges(1), "the owner must notice the edit");

    QVERIFY2(!inactive.waitForChanges(1, quietPeriod), "the inactive watcher must never notify");
    QCOMPARE(inactive.log(), QStringList { WatcherLog::noPath });
    for (WatchProcess *process : { &inactive, &owner }) {
        const QString failure = process->stop(SIGTERM);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

void TestConfigWatcher::withoutSessionBus_data()
{
    QTest::addColumn<QString>("busAddress");
    QTest::newRow("socket-missing") << QStringLiteral("unix:path=/nonexistent/lumora-bus");
    QTest::newRow("address-malformed") << QStringLiteral("not-an-address");
}

void TestConfigWatcher::withoutSessionBus()
{
    QFETCH(QString, busAddress);
    const WatchedConfig files;
    QVERIFY2(files.create(), "the configuration files must be written");

    WatchProcess local(files.environment(busAddress));
    QVERIFY2(local.waitForLine(WatcherLog::noBus), "the missing bus must be reported");
    // Nothing sets up a file watch in this process, so edits go unnoticed.
    QVERIFY2(writeFile(files.configPath, configContent(files.schemePath, 12)), "the edit must be written");
    QVERIFY2(!local.waitForChanges(1, quietPeriod), "without a bus the watcher does not watch by itself");
    QCOMPARE(local.log(), QStringList { WatcherLog::noBus });

    const QString failure = local.stop(SIGTERM);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestConfigWatcher::exitsCleanly_data()
{
    QTest::addColumn<bool>("asOwner");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("duringDebounce");

    QTest::newRow("owner-sigterm") << true << int(SIGTERM) << false;
    QTest::newRow("owner-sigint") << true << int(SIGINT) << false;
    QTest::newRow("follower-sigterm") << false << int(SIGTERM) << false;
    QTest::newRow("follower-sigint") << false << int(SIGINT) << false;
    // Stopped right after a save: the debounce and re-add timers are still
    // running when the watcher is destroyed, after the application object.
    QTest::newRow("owner-sigterm-timers-running") << true << int(SIGTERM) << true;
}

void TestConfigWatcher::exitsCleanly()
{
    QFETCH(bool, asOwner);
    QFETCH(int, signalNumber);
    QFETCH(bool, duringDebounce);

    const WatchedConfig files;
    QVERIFY2(files.create(), "the configuration files must be written");
    SessionBus bus;
    QVERIFY2(bus.isValid(), "dbus-daemon must start a bus");
    WatchProcess owner(files.environment(bus.address()));
    QVERIFY2(owner.waitUntilOwner(), "the first process must become the owner");
    WatchProcess follower(files.environment(bus.address()));
    QVERIFY2(follower.waitForLine(WatcherLog::connected), "the second process must become a follower");

    WatchProcess &stopped = asOwner ? owner : follower;
    WatchProcess &other = asOwner ? follower : owner;
    QString failure;
    if (duringDebounce) {
        // Frozen through the save, it finds the file's events and the signal
        // ready together, however slow the machine: the debounce starts and
        // the signal ends the event loop in the same turn.
        QVERIFY2(stopped.freeze(), "the process must stop on SIGSTOP");
        QVERIFY2(saveLikeAnEditor(EditorSave::RenameOver, files.configPath, "{}"), "the edit must be saved");
        failure = stopped.stopFrozen(signalNumber);
    } else {
        failure = stopped.stop(signalNumber);
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    if (duringDebounce)
        QVERIFY2(stopped.changes().isEmpty(), "the owner must have stopped before the debounce ended");
    const QString otherFailure = other.stop(SIGTERM);
    QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));
}

void TestConfigWatcher::watchHelp()
{
    const ProcessResult help = runProgram(QStringLiteral(LUMORA_BIN_DIR "/lumoractl"),
        { QStringLiteral("watch"), QStringLiteral("--help") }, QProcessEnvironment::systemEnvironment());
    QVERIFY2(!help.crashed, "lumoractl watch --help must end by itself");
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith("Usage: lumoractl watch\n"), "the help must show the usage");
    QVERIFY2(help.err.isEmpty(), "the help must write nothing on stderr");
}

void TestConfigWatcher::inactiveInstance()
{
    const MessageCapture capture(QStringLiteral("lumora.configwatcher.info=true"));
    ConfigWatcher *watcher = ConfigWatcher::instance();
    QVERIFY2(watcher, "instance() must never return null");
    QCOMPARE(ConfigWatcher::instance(), watcher);
    QSignalSpy spy(watcher, &ConfigWatcher::configChanged);
    watcher->setupFileWatching();
    QCOMPARE(capture.lines(), QStringList({ WatcherLog::noPath, WatcherLog::noPathToWatch }));
    QVERIFY2(watcher->children().isEmpty(), "an inactive watcher must create no timer or watcher");
    QCOMPARE(spy.count(), 0);
}

// Without a bus, a watcher watches only once setupFileWatching() is called.
// The configuration file does not exist yet when it is set up.
void TestConfigWatcher::localWatcherFollowsFile()
{
    const WatchedConfig files;
    QVERIFY2(files.create(), "the configuration files must be written");
    QVERIFY2(QFile::remove(files.configPath), "the configuration must be missing at first");
    const RecordPointingAt record(files);

    {
        const MessageCapture capture(QStringLiteral("lumora.configwatcher.info=true"));
        ConfigWatcher watcher;
        QSignalSpy spy(&watcher, &ConfigWatcher::configChanged);
        QCOMPARE(capture.lines(), QStringList { WatcherLog::noBus });
        watcher.setupFileWatching();
        QCOMPARE(capture.lines(),
            QStringList({ WatcherLog::noBus, WatcherLog::watchingFile(files.configPath, false),
                WatcherLog::watchingScheme(files.schemePath) }));

        // The directory is watched: creating the file is noticed and puts it under watch.
        QVERIFY2(writeFile(files.configPath, "{}"), "the configuration must be created");
        QVERIFY2(spy.wait(changeTimeout), "creating the configuration must be notified");
        QVERIFY2(!spy.wait(quietPeriod), "one creation must give one notification");
        QVERIFY2(writeFile(files.configPath, "{ }", QIODevice::ReadWrite), "the edit must be written");
        QVERIFY2(spy.wait(changeTimeout), "the created file must be under watch");
        QCOMPARE(capture.lines().count(WatcherLog::changed), 2);

        // Deleted, and directory events while it is missing do nothing.
        QVERIFY2(QFile::remove(files.configPath), "the configuration must be deleted");
        QVERIFY2(spy.wait(changeTimeout), "deleting the configuration must be notified");
        QVERIFY2(writeFile(files.configDir + QStringLiteral("/other.txt"), "x"), "another file must be written");
        QVERIFY2(!spy.wait(quietPeriod), "directory events must be ignored while the configuration is missing");
        QCOMPARE(spy.count(), 3);
    }
}

void TestConfigWatcher::setupFileWatchingRebuildsWatchSet()
{
    const WatchedConfig files;
    QVERIFY2(files.create(), "the configuration files must be written");
    const QString otherScheme = files.sandbox.path(QStringLiteral("schemes/Other.colors"));
    QVERIFY2(writeFile(otherScheme, "[General]\n"), "the second scheme must be written");
    const RecordPointingAt record(files);

    {
        const MessageCapture capture(QStringLiteral("lumora.configwatcher.info=true"));
        ConfigWatcher watcher;
        QSignalSpy spy(&watcher, &ConfigWatcher::configChanged);
        watcher.setupFileWatching();
        configManager()->colorScheme = otherScheme;
        watcher.setupFileWatching();
        QCOMPARE(capture.lines(),
            QStringList({ WatcherLog::noBus, WatcherLog::watchingFile(files.configPath),
                WatcherLog::watchingScheme(files.schemePath), WatcherLog::watchingFile(files.configPath),
                WatcherLog::watchingScheme(otherScheme) }));

        // The first scheme dropped out of the watch set, the new one is in it.
        QVERIFY2(writeFile(files.schemePath, "\n", QIODevice::Append), "the old scheme must be edited");
        QVERIFY2(!spy.wait(quietPeriod), "the old scheme must no longer be watched");
        QVERIFY2(writeFile(otherScheme, "\n", QIODevice::Append), "the new scheme must be edited");
        QVERIFY2(spy.wait(changeTimeout), "the new scheme must be watched");
        QVERIFY2(!spy.wait(quietPeriod), "one edit must give one notification, also after a rebuild");
        QCOMPARE(spy.count(), 1);
    }
}

void TestConfigWatcher::saveAnnouncedWhenOver_data()
{
    edit_data();
}

// However the file is changed, the one notification comes once the change
// is over: a listener that reads the file then reads what the last write
// left, never a file half written or an earlier save of a burst.
void TestConfigWatcher::saveAnnouncedWhenOver()
{
    QFETCH(Edit, edit);
    QFETCH(bool, viaSymlink);

    const WatchedConfig files;
    QVERIFY2(files.create(viaSymlink), "the configuration files must be written");
    const RecordPointingAt record(files);

    {
        const MessageCapture capture(QStringLiteral("lumora.configwatcher.info=true"));
        ConfigWatcher watcher;
        watcher.setupFileWatching();
        QList<QByteArray> read;
        connect(&watcher, &ConfigWatcher::configChanged, this,
            [&] { read << readFile(files.configPath) + readFile(files.schemePath); });
        const QByteArray before = readFile(files.configPath) + readFile(files.schemePath);

        QVERIFY2(perform(edit, files), "the edit must succeed");
        const QByteArray after = readFile(files.configPath) + readFile(files.schemePath);
        QVERIFY2(after != before || edit == Edit::CreateOtherFile, "the edit must change what a listener reads");
        QVERIFY2(QTest::qWaitFor([&] { return !read.isEmpty(); }, changeTimeout), "the edit must be notified");
        QVERIFY2(!QTest::qWaitFor([&] { return read.size() > 1; }, quietPeriod),
            "one burst must give one notification");
        QCOMPARE(read.first(), after);
        QCOMPARE(capture.lines().count(WatcherLog::changed), 1);
    }
}

QTEST_GUILESS_MAIN(TestConfigWatcher)
#include "tst_configwatcher.moc"

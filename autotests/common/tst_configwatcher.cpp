// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// ConfigWatcher across real processes: each test starts its own session bus
// with dbus-run-session and runs `lumoractl watch` processes on it, which
// print one line per configChanged on stdout and the watcher's messages on
// stderr. The in-process tests at the end drive a watcher without a bus.

#include "configmanager.h"
#include "configwatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

// Deadlines are generous: the machine may be loaded.
static constexpr int startTimeout = 20000;
static constexpr int changeTimeout = 10000;
// Longer than the debounce: no further notification may come within it.
static constexpr int quietPeriod = 1000;

static const QString logPrefix = QStringLiteral("lumora.configwatcher: ");
static const QString registeredMessage = QStringLiteral("Registered config watcher on D-Bus");
static const QString connectedMessage = QStringLiteral("Connected to existing config watcher instance");
static const QString takeOverMessage = QStringLiteral("Config watcher instance unregistered, attempting to take over");
static const QString changedMessage = QStringLiteral("Config file changed, notifying listeners");
static const QString noBusMessage = QStringLiteral("D-Bus session bus not connected, skipping file watching");
static const QString noPathMessage = QStringLiteral("No config file path available, config watching disabled");

static QString watchingFileMessage(const QString &path, bool watching)
{
    return QStringLiteral("Watching config file: \"%1\" (inotify: %2 )")
        .arg(path, watching ? QStringLiteral("true") : QStringLiteral("false"));
}

static QString watchingSchemeMessage(const QString &path)
{
    return QStringLiteral("Watching color scheme file: \"%1\"").arg(path);
}

static bool writeFile(const QString &path, const QByteArray &content,
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate)
{
    QFile file(path);
    return file.open(mode) && file.write(content) == content.size() && file.flush();
}

static QByteArray configContent(const QString &schemePath, int fontSize)
{
    return QStringLiteral(R"({"theme": {"colorScheme": "%1", "font": {"size": %2}}})")
        .arg(schemePath)
        .arg(fontSize)
        .toUtf8();
}

// A session bus of its own for one test. dbus-run-session runs a shell that
// prints the bus address and then waits for the end of its input; closing the
// input ends the shell, and dbus-run-session then stops the bus.
class PrivateBus {
public:
    PrivateBus()
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("dbus-run-session"),
            { QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null") });
        while (!m_process.canReadLine() && m_process.waitForReadyRead(startTimeout)) { }
        m_address = QString::fromUtf8(m_process.readLine().trimmed());
    }
    ~PrivateBus()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(startTimeout)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Empty if the bus did not start.
    QString address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
};

// `lumoractl watch` in a child process.
class WatchProcess {
public:
    explicit WatchProcess(const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(LUMORA_BIN_DIR "/lumoractl"), { QStringLiteral("watch") });
    }
    ~WatchProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The watcher's messages on stderr, without the category prefix, and
    // every other stderr line as it is.
    QStringList log()
    {
        read();
        return m_log;
    }
    qsizetype count(const QString &message) { return log().count(message); }
    // The lines printed for configChanged.
    QStringList changes()
    {
        read();
        return m_changes;
    }
    QString name() const { return QStringLiteral("watcher %1").arg(m_process.processId()); }

    bool waitForMessage(const QString &message, qsizetype times = 1, int timeout = startTimeout)
    {
        return QTest::qWaitFor([&] { return count(message) >= times; }, timeout);
    }
    bool waitForChanges(qsizetype number, int timeout = changeTimeout)
    {
        return QTest::qWaitFor([&] { return changes().size() >= number; }, timeout);
    }

    void sendSignal(int signalNumber) { ::kill(pid_t(m_process.processId()), signalNumber); }

    // Stops the process with the signal and says what went wrong: after
    // SIGKILL it must be dead; otherwise it must exit with status 0 having
    // written nothing to stderr but the watcher's messages.
    QString stop(int signalNumber)
    {
        sendSignal(signalNumber);
        if (!m_process.waitForFinished(startTimeout))
            return name() + QStringLiteral(" did not exit on signal %1").arg(signalNumber);
        read();
        if (signalNumber == SIGKILL)
            return QString();
        if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)
            return name()
                + QStringLiteral(" ended with status %1 (%2)")
                      .arg(m_process.exitCode())
                      .arg(m_process.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                         : QStringLiteral("exited"));
        if (!m_stray.isEmpty())
            return name() + QStringLiteral(" wrote a line on stderr that is not the watcher's: ") + m_stray.first();
        return QString();
    }

private:
    void read()
    {
        m_stdoutBuffer += m_process.readAllStandardOutput();
        m_stderrBuffer += m_process.readAllStandardError();
        for (const QString &line : takeLines(m_stdoutBuffer))
            m_changes << line;
        for (const QString &line : takeLines(m_stderrBuffer)) {
            if (line.startsWith(logPrefix)) {
                m_log << line.mid(logPrefix.size());
            } else {
                m_log << line;
                m_stray << line;
            }
        }
    }
    static QStringList takeLines(QByteArray &buffer)
    {
        QStringList lines;
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            lines << QString::fromUtf8(buffer.left(end));
            buffer.remove(0, end + 1);
        }
        return lines;
    }

    QProcess m_process;
    QByteArray m_stdoutBuffer;
    QByteArray m_stderrBuffer;
    QStringList m_changes;
    QStringList m_log;
    QStringList m_stray;
};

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

// A configuration file naming an existing color scheme file, in a directory
// of its own; LUMORA_CONFIG names it.
struct ConfigFixture {
    QTemporaryDir root;
    QString configDir = root.filePath(QStringLiteral("config"));
    QString configPath = root.filePath(QStringLiteral("config/config.json"));
    QString schemePath = root.filePath(QStringLiteral("schemes/Test.colors"));

    // With viaSymlink the configuration is a symbolic link into a dotfile
    // repository, as dotfile managers install it.
    bool create(bool viaSymlink = false)
    {
        if (!root.isValid() || !QDir().mkpath(configDir) || !QDir().mkpath(root.filePath(QStringLiteral("schemes")))
            || !writeFile(schemePath, "[General]\nName=Test\n"))
            return false;
        if (!viaSymlink)
            return writeFile(configPath, configContent(schemePath, 11));
        const QString target = root.filePath(QStringLiteral("dotfiles/config-1.json"));
        return QDir().mkpath(root.filePath(QStringLiteral("dotfiles")))
            && writeFile(target, configContent(schemePath, 11)) && QFile::link(target, configPath);
    }

    QProcessEnvironment environment(const QString &busAddress) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        environment.insert(QStringLiteral("LUMORA_CONFIG"), configPath);
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.configwatcher.info=true"));
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        return environment;
    }
};

// Sets environment variables for the life of the object.
class EnvironmentOverride {
public:
    void set(const char *name, const QByteArray &value)
    {
        m_saved.push_back({ name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt });
        qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

// Collects the watcher's messages of this process, as "category: message"
// lines, while it lives; other messages go on to the previous handler.
class LogCapture {
public:
    LogCapture()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(handler);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && qstrcmp(context.category, "lumora.configwatcher") == 0)
            s_lines << QString::fromLatin1(context.category) + QStringLiteral(": ") + message;
        else
            s_previous(type, context, message);
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

class TestConfigWatcher : public QObject {
    Q_OBJECT

public:
    enum class Edit {
        InPlace,
        TruncateThenWrite,
        ThreeQuickSaves,
        SaveByRename,
        DeleteAndRecreate,
        Delete,
        ReplaceSymlink,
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

private:
    static bool perform(Edit edit, ConfigFixture &fixture, qint64 &lastStepStarted);
};

// This process has no session bus and no configuration file, so that its own
// ConfigWatcher::instance() is inactive; the children get environments of their own.
static std::unique_ptr<EnvironmentOverride> testEnvironment;

void TestConfigWatcher::initMain()
{
    testEnvironment = std::make_unique<EnvironmentOverride>();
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
    ConfigFixture fixture;
    QVERIFY2(fixture.create(), "the configuration files must be written");
    PrivateBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-run-session must start a bus");

    WatchProcess first(fixture.environment(bus.address()));
    WatchProcess second(fixture.environment(bus.address()));
    for (WatchProcess *process : { &first, &second }) {
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return process->count(registeredMessage) + process->count(connectedMessage) > 0; }, startTimeout),
            qPrintable(process->name() + QStringLiteral(" must choose its role; log: ") + process->log().join(u'|')));
    }
    QCOMPARE(first.count(registeredMessage) + second.count(registeredMessage), 1);
    QCOMPARE(first.count(connectedMessage) + second.count(connectedMessage), 1);

    for (WatchProcess *process : { &first, &second }) {
        const QString failure = process->stop(SIGTERM);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

// What the owner exports: one signal without arguments, nothing else.
void TestConfigWatcher::busInterface()
{
    ConfigFixture fixture;
    QVERIFY2(fixture.create(), "the configuration files must be written");
    PrivateBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-run-session must start a bus");
    WatchProcess owner(fixture.environment(bus.address()));
    QVERIFY2(owner.waitForMessage(registeredMessage), "the process must become the owner");

    QStringList members;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("introspection"));
        QVERIFY2(connection.isConnected(), "the test must reach the private bus");
        const QDBusMessage reply = connection.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.lumora.ConfigWatcher"), QStringLiteral("/org/lumora/ConfigWatcher"),
            QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")));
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

void TestConfigWatcher::ownerGoesAway()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, ownerReleasesName);

    ConfigFixture fixture;
    QVERIFY2(fixture.create(), "the configuration files must be written");
    PrivateBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-run-session must start a bus");
    ReleaseNameMonitor monitor(bus.address());
    QVERIFY2(monitor.waitUntilReady(), "dbus-monitor must start");

    WatchProcess owner(fixture.environment(bus.address()));
    QVERIFY2(owner.waitForMessage(registeredMessage), "the first process must become the owner");
    std::vector<std::unique_ptr<WatchProcess>> followers;
    for (int i = 0; i < 3; ++i) {
        followers.push_back(std::make_unique<WatchProcess>(fixture.environment(bus.address())));
        QVERIFY2(followers.back()->waitForMessage(connectedMessage), "a later process must become a follower");
    }

    const QString ownerFailure = owner.stop(signalNumber);
    QVERIFY2(ownerFailure.isEmpty(), qPrintable(ownerFailure));

    // Each follower tries; the bus grants the name to one, the others subscribe to it.
    for (const auto &follower : followers) {
        QVERIFY2(follower->waitForMessage(takeOverMessage),
            qPrintable(follower->name() + QStringLiteral(" must notice the owner going away")));
        QVERIFY2(
            QTest::qWaitFor([&] { return follower->count(registeredMessage) + follower->count(connectedMessage) == 2; },
                startTimeout),
            qPrintable(
                follower->name() + QStringLiteral(" must choose its role again; log: ") + follower->log().join(u'|')));
    }
    int newOwners = 0;
    for (const auto &follower : followers) {
        QCOMPARE(follower->count(takeOverMessage), 1);
        if (follower->count(registeredMessage) == 1) {
            ++newOwners;
            QCOMPARE(follower->log().mid(1),
                QStringList({ takeOverMessage, watchingFileMessage(fixture.configPath, true),
                    watchingSchemeMessage(fixture.schemePath), registeredMessage }));
        }
    }
    QCOMPARE(newOwners, 1);
    const auto released = [&] { return monitor.output().contains("string \"org.lumora.ConfigWatcher\""); };
    if (ownerReleasesName)
        QVERIFY2(QTest::qWaitFor(released, startTimeout), "the owner's exit must give the name back");
    else
        QVERIFY2(!released(), "a killed owner cannot give the name back; the bus drops it");

    // After a change every process rebuilds its watch set, as applications
    // do; a follower must still hear of each edit once, from the owner only.
    for (int edit = 1; edit <= 2; ++edit) {
        QVERIFY2(writeFile(fixture.configPath, configContent(fixture.schemePath, 11 + edit)), "the edit must be written");
        for (const auto &follower : followers)
            QVERIFY2(follower->waitForChanges(edit),
                qPrintable(follower->name() + QStringLiteral(" must hear of edit %1").arg(edit)));
        QVERIFY2(!QTest::qWaitFor(
                     [&] {
                         return std::any_of(followers.begin(), followers.end(),
                             [edit](const auto &f) { return f->changes().size() > edit; });
                     },
                     quietPeriod),
            qPrintable(QStringLiteral("edit %1 must reach each process once").arg(edit)));
    }

    for (const auto &follower : followers) {
        const QString failure = follower->stop(SIGTERM);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

void TestConfigWatcher::editGivesOneNotification_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("viaSymlink");
    // Whether a later in-place write of the configuration must still be
    // noticed. After a symbolic link swap the watch follows the new target
    // only once the watch set is rebuilt, which `lumoractl watch` asks for
    // after each change, as an application does.
    QTest::addColumn<bool>("laterWriteChecked");

    QTest::newRow("in-place-write") << Edit::InPlace << false << true;
    QTest::newRow("truncate-then-write") << Edit::TruncateThenWrite << false << true;
    QTest::newRow("three-saves-within-200ms") << Edit::ThreeQuickSaves << false << true;
    QTest::newRow("temporary-file-renamed-over") << Edit::SaveByRename << false << true;
    QTest::newRow("delete-and-recreate") << Edit::DeleteAndRecreate << false << true;
    QTest::newRow("delete-only-then-recreate-later") << Edit::Delete << false << true;
    QTest::newRow("symlink-replaced-by-one-to-new-file") << Edit::ReplaceSymlink << true << true;
    QTest::newRow("other-file-created-beside") << Edit::CreateOtherFile << false << true;
    QTest::newRow("color-scheme-edited") << Edit::EditColorScheme << false << true;
}

// Makes the edit; lastStepStarted is set to the time its last step began,
// from which the debounce must count.
bool TestConfigWatcher::perform(Edit edit, ConfigFixture &fixture, qint64 &lastStepStarted)
{
    lastStepStarted = QDateTime::currentMSecsSinceEpoch();
    const QString &path = fixture.configPath;
    const QByteArray content = configContent(fixture.schemePath, 14);
    switch (edit) {
    case Edit::InPlace: {
        // Same length, written over the old bytes without truncating.
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.write(configContent(fixture.schemePath, 13)) > 0;
    }
    case Edit::TruncateThenWrite: {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.flush())
            return false;
        return file.write(content) == content.size();
    }
    case Edit::ThreeQuickSaves:
        for (int size : { 12, 13, 14 }) {
            if (size != 12)
                QTest::qWait(60); // spaces the saves, as a person saving again would
            lastStepStarted = QDateTime::currentMSecsSinceEpoch();
            if (!writeFile(path, configContent(fixture.schemePath, size)))
                return false;
        }
        return true;
    case Edit::SaveByRename: {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
    }
    case Edit::DeleteAndRecreate:
        if (!QFile::remove(path))
            return false;
        lastStepStarted = QDateTime::currentMSecsSinceEpoch();
        return writeFile(path, content);
    case Edit::Delete:
        return QFile::remove(path);
    case Edit::ReplaceSymlink: {
        const QString target = fixture.root.filePath(QStringLiteral("dotfiles/config-2.json"));
        const QString link = fixture.configDir + QStringLiteral("/.config.json.new");
        return writeFile(target, content) && QFile::link(target, link)
            && std::rename(QFile::encodeName(link).constData(), QFile::encodeName(path).constData()) == 0;
    }
    case Edit::CreateOtherFile:
        return writeFile(fixture.configDir + QStringLiteral("/notes.txt"), "unrelated\n");
    case Edit::EditColorScheme:
        return writeFile(fixture.schemePath, "\n[Colors:Window]\nBackgroundNormal=1,2,3\n",
            QIODevice::WriteOnly | QIODevice::Append);
    }
    return false;
}

void TestConfigWatcher::editGivesOneNotification()
{
    QFETCH(Edit, edit);
    QFETCH(bool, viaSymlink);
    QFETCH(bool, laterWriteChecked);

    ConfigFixture fixture;
    QVERIFY2(fixture.create(viaSymlink), "the configuration files must be written");
    PrivateBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-run-session must start a bus");
    WatchProcess owner(fixture.environment(bus.address()));
    QVERIFY2(owner.waitForMessage(registeredMessage), "the only process must become the owner");
    QCOMPARE(owner.log(),
        QStringList({ watchingFileMessage(fixture.configPath, true), watchingSchemeMessage(fixture.schemePath),
            registeredMessage }));

    qint64 lastStepStarted = 0;
    QVERIFY2(perform(edit, fixture, lastStepStarted), "the edit must succeed");

    QVERIFY2(owner.waitForChanges(1),
        qPrintable(QStringLiteral("the edit must be notified; log: ") + owner.log().join(u'|')));
    QVERIFY2(!owner.waitForChanges(2, quietPeriod),
        qPrintable(QStringLiteral("one burst must give one notification: ") + owner.changes().join(u'|')));
    QCOMPARE(owner.count(changedMessage), 1);
    const QDateTime notified = QDateTime::fromString(owner.changes().first().section(u' ', 0, 0), Qt::ISODateWithMs);
    QVERIFY2(notified.isValid(),
        qPrintable(QStringLiteral("the line must start with a timestamp: ") + owner.changes().first()));
    const qint64 delay = notified.toMSecsSinceEpoch() - lastStepStarted;
    QVERIFY2(delay >= 200,
        qPrintable(QStringLiteral("notified %1 ms after the last event; the debounce is 250 ms").arg(delay)));

    if (laterWriteChecked) {
        // In place, or creating the file again after "delete-only".
        QVERIFY2(writeFile(fixture.configPath, configContent(fixture.schemePath, 15), QIODevice::ReadWrite),
            "the later write must succeed");
        QVERIFY2(owner.waitForChanges(2), "the file must still be watched after the edit");
        QVERIFY2(!owner.waitForChanges(3, quietPeriod), "the later write must give one notification");
    }

    const QString failure = owner.stop(SIGTERM);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestConfigWatcher::withoutConfigFile()
{
    ConfigFixture fixture;
    QVERIFY2(fixture.root.isValid(), "the temporary directory must exist");
    for (const char *dir : { "home", "config-home", "config-dirs" })
        QVERIFY2(QDir().mkpath(fixture.root.filePath(QLatin1String(dir))), "the empty directories must be created");
    PrivateBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-run-session must start a bus");

    QProcessEnvironment environment = fixture.environment(bus.address());
    environment.insert(QStringLiteral("HOME"), fixture.root.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), fixture.root.filePath(QStringLiteral("config-home")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), fixture.root.filePath(QStringLiteral("config-dirs")));
    WatchProcess inactive(environment);
    QVERIFY2(inactive.waitForMessage(noPathMessage), "the missing file must be reported");

    // Whatever happens to the files later, the inactive watcher stays silent.
    QVERIFY2(fixture.create(), "the configuration must be created");
    QVERIFY2(
        QDir().mkpath(fixture.root.filePath(QStringLiteral("config-home/lumora"))), "the directory must be created");
    QVERIFY2(writeFile(fixture.root.filePath(QStringLiteral("config-home/lumora/config.json")), "{}"),
        "the configuration must be created");
    QVERIFY2(writeFile(fixture.configPath, configContent(fixture.schemePath, 12)), "the edit must be written");

    // It did not take the bus name either: the next watcher becomes the owner.
    WatchProcess owner(fixture.environment(bus.address()));
    QVERIFY2(owner.waitForMessage(registeredMessage), "the name must still be free");
    QVERIFY2(writeFile(fixture.configPath, configContent(fixture.schemePath, 13)), "the edit must be written");
    QVERIFY2(owner.waitForChanges(1), "the owner must notice the edit");

    QVERIFY2(!inactive.waitForChanges(1, quietPeriod), "the inactive watcher must never notify");
    QCOMPARE(inactive.log(), QStringList { noPathMessage });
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
    ConfigFixture fixture;
    QVERIFY2(fixture.create(), "the configuration files must be written");

    WatchProcess local(fixture.environment(busAddress));
    QVERIFY2(local.waitForMessage(noBusMessage), "the missing bus must be reported");
    // Nothing sets up a file watch in this process, so edits go unnoticed.
    QVERIFY2(writeFile(fixture.configPath, configContent(fixture.schemePath, 12)), "the edit must be written");
    QVERIFY2(!local.waitForChanges(1, quietPeriod), "without a bus the watcher does not watch by itself");
    QCOMPARE(local.log(), QStringList { noBusMessage });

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
    // Stopped right after a save: the debounce and re-add timers are most
    // likely still running when the watcher is destroyed, after the
    // application object.
    QTest::newRow("owner-sigterm-timers-running") << true << int(SIGTERM) << true;
}

void TestConfigWatcher::exitsCleanly()
{
    QFETCH(bool, asOwner);
    QFETCH(int, signalNumber);
    QFETCH(bool, duringDebounce);

    ConfigFixture fixture;
    QVERIFY2(fixture.create(), "the configuration files must be written");
    PrivateBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-run-session must start a bus");
    WatchProcess owner(fixture.environment(bus.address()));
    QVERIFY2(owner.waitForMessage(registeredMessage), "the first process must become the owner");
    WatchProcess follower(fixture.environment(bus.address()));
    QVERIFY2(follower.waitForMessage(connectedMessage), "the second process must become a follower");

    WatchProcess &stopped = asOwner ? owner : follower;
    WatchProcess &other = asOwner ? follower : owner;
    if (duringDebounce) {
        QSaveFile file(fixture.configPath);
        QVERIFY2(file.open(QIODevice::WriteOnly) && file.write("{}") == 2 && file.commit(), "the edit must be saved");
    }
    const QString failure = stopped.stop(signalNumber);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    if (duringDebounce)
        QVERIFY2(stopped.changes().isEmpty(), "the owner must have stopped before the debounce ended");
    const QString otherFailure = other.stop(SIGTERM);
    QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));
}

void TestConfigWatcher::watchHelp()
{
    QProcess process;
    process.start(QStringLiteral(LUMORA_BIN_DIR "/lumoractl"), { QStringLiteral("watch"), QStringLiteral("--help") });
    QVERIFY2(process.waitForFinished(startTimeout), "lumoractl watch --help must end by itself");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(process.readAllStandardOutput().startsWith("Usage: lumoractl watch\n"), "the help must show the usage");
    QVERIFY2(process.readAllStandardError().isEmpty(), "the help must write nothing on stderr");
}

void TestConfigWatcher::inactiveInstance()
{
    QLoggingCategory::setFilterRules(QStringLiteral("lumora.configwatcher.info=true"));
    LogCapture capture;
    ConfigWatcher *watcher = ConfigWatcher::instance();
    QVERIFY2(watcher, "instance() must never return null");
    QCOMPARE(ConfigWatcher::instance(), watcher);
    QSignalSpy spy(watcher, &ConfigWatcher::configChanged);
    watcher->setupFileWatching();
    QCOMPARE(capture.lines(),
        QStringList({ logPrefix + noPathMessage,
            logPrefix + QStringLiteral("No config file path available, skipping file watch setup") }));
    QVERIFY2(watcher->children().isEmpty(), "an inactive watcher must create no timer or watcher");
    QCOMPARE(spy.count(), 0);
    QLoggingCategory::setFilterRules(QString());
}

// Without a bus, a watcher watches only once setupFileWatching() is called.
// The configuration file does not exist yet when it is set up.
void TestConfigWatcher::localWatcherFollowsFile()
{
    ConfigFixture fixture;
    QVERIFY2(fixture.create(), "the configuration files must be written");
    QVERIFY2(QFile::remove(fixture.configPath), "the configuration must be missing at first");
    ConfigManager &record = *configManager();
    const ConfigManager saved = record;
    record.configPath = fixture.configPath;
    record.colorScheme = fixture.schemePath;

    QLoggingCategory::setFilterRules(QStringLiteral("lumora.configwatcher.info=true"));
    LogCapture capture;
    {
        ConfigWatcher watcher;
        QSignalSpy spy(&watcher, &ConfigWatcher::configChanged);
        QCOMPARE(capture.lines(), QStringList { logPrefix + noBusMessage });
        watcher.setupFileWatching();
        QCOMPARE(capture.lines(),
            QStringList({ logPrefix + noBusMessage, logPrefix + watchingFileMessage(fixture.configPath, false),
                logPrefix + watchingSchemeMessage(fixture.schemePath) }));

        // The directory is watched: creating the file is noticed and puts it under watch.
        QVERIFY2(writeFile(fixture.configPath, "{}"), "the configuration must be created");
        QVERIFY2(spy.wait(changeTimeout), "creating the configuration must be notified");
        QVERIFY2(!spy.wait(quietPeriod), "one creation must give one notification");
        QVERIFY2(writeFile(fixture.configPath, "{ }", QIODevice::ReadWrite), "the edit must be written");
        QVERIFY2(spy.wait(changeTimeout), "the created file must be under watch");
        QCOMPARE(capture.lines().count(logPrefix + changedMessage), 2);

        // Deleted, and directory events while it is missing do nothing.
        QVERIFY2(QFile::remove(fixture.configPath), "the configuration must be deleted");
        QVERIFY2(spy.wait(changeTimeout), "deleting the configuration must be notified");
        QVERIFY2(writeFile(fixture.configDir + QStringLiteral("/other.txt"), "x"), "another file must be written");
        QVERIFY2(!spy.wait(quietPeriod), "directory events must be ignored while the configuration is missing");
        QCOMPARE(spy.count(), 3);
    }
    QLoggingCategory::setFilterRules(QString());
    record = saved;
}

void TestConfigWatcher::setupFileWatchingRebuildsWatchSet()
{
    ConfigFixture fixture;
    QVERIFY2(fixture.create(), "the configuration files must be written");
    const QString otherScheme = fixture.root.filePath(QStringLiteral("schemes/Other.colors"));
    QVERIFY2(writeFile(otherScheme, "[General]\n"), "the second scheme must be written");
    ConfigManager &record = *configManager();
    const ConfigManager saved = record;
    record.configPath = fixture.configPath;
    record.colorScheme = fixture.schemePath;

    QLoggingCategory::setFilterRules(QStringLiteral("lumora.configwatcher.info=true"));
    LogCapture capture;
    {
        ConfigWatcher watcher;
        QSignalSpy spy(&watcher, &ConfigWatcher::configChanged);
        watcher.setupFileWatching();
        record.colorScheme = otherScheme;
        watcher.setupFileWatching();
        QCOMPARE(capture.lines(),
            QStringList({ logPrefix + noBusMessage, logPrefix + watchingFileMessage(fixture.configPath, true),
                logPrefix + watchingSchemeMessage(fixture.schemePath),
                logPrefix + watchingFileMessage(fixture.configPath, true),
                logPrefix + watchingSchemeMessage(otherScheme) }));

        // The first scheme dropped out of the watch set, the new one is in it.
        QVERIFY2(writeFile(fixture.schemePath, "\n", QIODevice::Append), "the old scheme must be edited");
        QVERIFY2(!spy.wait(quietPeriod), "the old scheme must no longer be watched");
        QVERIFY2(writeFile(otherScheme, "\n", QIODevice::Append), "the new scheme must be edited");
        QVERIFY2(spy.wait(changeTimeout), "the new scheme must be watched");
        QVERIFY2(!spy.wait(quietPeriod), "one edit must give one notification, also after a rebuild");
        QCOMPARE(spy.count(), 1);
    }
    QLoggingCategory::setFilterRules(QString());
    record = saved;
}

QTEST_GUILESS_MAIN(TestConfigWatcher)
#include "tst_configwatcher.moc"

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// One desktop session from end to end: eight applications with the platform
// theme "lumora" on one private session bus and one configuration file, which
// the test edits the ways editors save files. It starts one more of them
// later, kills the owner of the watcher's bus name, and starts a Qt GUI
// application without widgets. In the -qt5 run every other application is a
// Qt 6 one of this build: both majors share one watcher.
//
// The applications are lumora-probe processes (QApplication, offscreen). With
// --report-applied each prints one "applied" line per settings pass that
// reaches its window, with what it then shows; the watcher's messages come on
// stderr. The test functions run in order, on the same running session.

#include "configmanager.h"
#include "support/appsbuild.h"
#include "support/colorschemes.h"
#include "support/configtext.h"
#include "support/editorsave.h"
#include "support/environmentguard.h"
#include "support/files.h"
#include "support/probeapp.h"
#include "support/probereport.h"
#include "support/sandbox.h"
#include "support/watcherlog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace {

constexpr int applicationCount = 8;
// Generous: the machine may be busy building.
constexpr int startTimeout = 90000;
constexpr int changeTimeout = 30000;
// The key a closing edit flips: no row of the edits changes it.
const QString closingKey = QStringLiteral("misc.shortcutsForContextMenus");

const QString busName = QStringLiteral("org.lumora.ConfigWatcher");

int expectedWeight(int configured)
{
    return configured == -1 ? int(QFont::Normal) : configured;
}

} // namespace

#define COMPARE_LOG(app, log)                                                                                          \
    do {                                                                                                               \
        const QString mismatch = logMismatch(app, log);                                                                \
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));                                                            \
    } while (false)

class TestEndToEnd : public QObject {
    Q_OBJECT

public:
    enum class Save { InPlace, RenameOver, SymlinkSwap, ThreeQuickSaves, SchemeFileRewritten };
    Q_ENUM(Save)

    static void initMain() { useEmptyConfigDirectories(); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void oneOwnerEveryOtherFollows();
    void edits_data();
    void edits();
    void newApplicationFollows();
    void ownerKilledAnotherTakesOver();
    void guiApplicationFollows();
    void everyApplicationExitsCleanly();

private:
    struct App : ProbeApp {
        using ProbeApp::ProbeApp;
        bool alive = true;
        // Of this build (Qt 6) in a run whose applications are Qt 5 ones.
        bool thisBuildsQt = false;
        // The stderr lines it must have written by the end.
        QStringList expectedLog;
    };

    QProcessEnvironment applicationEnvironment() const;
    void startApplication();
    bool waitUntilReady(QString *failure);
    App *owner() const;
    QList<App *> aliveApps();
    bool save(Save how, const QVariantMap &changes);
    QStringList watchLines() const;
    // Waits for one more "applied" report from every running application,
    // then checks that no further one came and that each shows the settings
    // now in the file. Empty on success, else what went wrong.
    QString checkEveryAppAppliedOnce(const QList<int> &before);
    // Checks that every running application made exactly passes[i] passes,
    // by a closing edit that each applies once after whatever came before
    // it: one pass too many shows however slow the machine is.
    QString checkNoFurtherPass(const QList<int> &passes);
    // Empty once every application in alive made at least passes[i] passes;
    // else, after changeTimeout, the names of those that did not.
    static QString waitForPasses(const QList<App *> &alive, const QList<int> &passes);
    QString compareWithConfiguration(const QJsonObject &report);
    void expectOwnerLog(App &owner);
    // Whole lines, in order: the watcher's messages and nothing else.
    // Empty when the application's stderr holds exactly the expected lines.
    static QString logMismatch(App &app, const QStringList &log)
    {
        if (log == app.expectedLog)
            return QString();
        return app.name() + QStringLiteral(" wrote on stderr:\n  ") + log.join(QStringLiteral("\n  "))
            + QStringLiteral("\nexpected:\n  ") + app.expectedLog.join(QStringLiteral("\n  "));
    }

    std::unique_ptr<Sandbox> sandbox;
    std::vector<std::unique_ptr<App>> apps;
    // Without widgets it reports no settings passes; it is asked instead.
    std::unique_ptr<ProbeApp> guiApp;
    QVariantMap config;
    QString darkScheme;
    QString lightScheme;
};

// The watcher's messages on.
QProcessEnvironment TestEndToEnd::applicationEnvironment() const
{
    QProcessEnvironment environment = sandbox->environment;
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.configwatcher.info=true"));
    return environment;
}

void TestEndToEnd::startApplication()
{
    const QStringList arguments { QStringLiteral("--report-applied") };
    if (AppsBuild::isQt5() && apps.size() % 2 == 1) {
        QProcessEnvironment environment = applicationEnvironment();
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(LUMORA_PLUGIN_DIR));
        apps.push_back(
            std::make_unique<App>(QStringLiteral(LUMORA_BIN_DIR "/lumora-probe"), arguments, environment));
        apps.back()->thisBuildsQt = true;
        return;
    }
    apps.push_back(std::make_unique<App>(arguments, applicationEnvironment()));
}

bool TestEndToEnd::waitUntilReady(QString *failure)
{
    // Ready, and the start-up pass has reached the window.
    const bool ready = QTest::qWaitFor(
        [&] {
            return std::all_of(
                apps.begin(), apps.end(), [&](const auto &app) { return !app->alive || app->hasStarted(); });
        },
        startTimeout);
    if (!ready) {
        for (const auto &app : apps) {
            if (app->alive && !app->hasStarted())
                *failure = app->name() + QStringLiteral(" did not start; stderr: ")
                    + app->child.errorLinesSoFar().join(QLatin1Char('|'));
        }
    }
    return ready;
}

QList<TestEndToEnd::App *> TestEndToEnd::aliveApps()
{
    QList<App *> alive;
    for (const auto &app : apps) {
        if (app->alive)
            alive.append(app.get());
    }
    return alive;
}

// The application that holds the bus name, as the bus reports it.
TestEndToEnd::App *TestEndToEnd::owner() const
{
    const qint64 pid = sandbox->bus()->ownerPid(busName);
    for (const auto &app : apps) {
        if (pid != 0 && app->pid() == pid)
            return app.get();
    }
    return nullptr;
}

// What the owner writes each time it sets up its file watch.
QStringList TestEndToEnd::watchLines() const
{
    return { WatcherLog::watchingFile(sandbox->configPath()),
        WatcherLog::watchingScheme(config.value(QStringLiteral("theme.colorScheme")).toString()) };
}

void TestEndToEnd::expectOwnerLog(App &owner)
{
    owner.expectedLog.append(WatcherLog::changed);
    owner.expectedLog.append(watchLines());
}

void TestEndToEnd::initTestCase()
{
    QVERIFY2(QFile::exists(probeProgram()), "lumora-probe must be built before this test");
    sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
    QVERIFY2(sandbox->isValid(), "the temporary directories or the private session bus could not be made");

    // Everything the edits create later lives outside the configuration's
    // directory, except the files the edits themselves put there.
    QVERIFY(QDir().mkpath(sandbox->path(QStringLiteral("dotfiles"))));
    darkScheme = sandbox->write(QStringLiteral("schemes/Dark.colors"), darkSchemeText());
    lightScheme = sandbox->write(QStringLiteral("schemes/Light.colors"), lightSchemeText());

    config = QVariantMap {
        { QStringLiteral("theme.colorScheme"), darkScheme },
        { QStringLiteral("theme.style"), QStringLiteral("Fusion") },
        { QStringLiteral("theme.font.family"), QStringLiteral("DejaVu Sans") },
        { QStringLiteral("theme.font.size"), 11 },
        { QStringLiteral("theme.fontFixed.family"), QStringLiteral("DejaVu Sans Mono") },
        { QStringLiteral("theme.fontFixed.size"), 10 },
    };
    QVERIFY(sandbox->writeConfig(config));

    // All at once, as a session starts its applications: they race for the name.
    for (int i = 0; i < applicationCount; ++i)
        startApplication();
    QString failure;
    QVERIFY2(waitUntilReady(&failure), qPrintable(failure));
}

void TestEndToEnd::cleanupTestCase()
{
    guiApp.reset();
    apps.clear();
    sandbox.reset();
}

void TestEndToEnd::oneOwnerEveryOtherFollows()
{
    App *ownerApp = owner();
    QVERIFY2(ownerApp, "the bus name must be held by one of the applications");

    for (const auto &app : apps) {
        app->expectedLog = app.get() == ownerApp ? watchLines() + QStringList { WatcherLog::registered }
                                                 : QStringList { WatcherLog::connected };
        COMPARE_LOG(*app, app->child.errorLinesSoFar());
    }

    // The start-up pass reaches each application once.
    const QString startFailure = checkNoFurtherPass(QList<int>(apps.size(), 1));
    QVERIFY2(startFailure.isEmpty(), qPrintable(QStringLiteral("at start-up: ") + startFailure));
    for (const auto &app : apps) {
        const QString mismatch = compareWithConfiguration(app->applied.constLast());
        QVERIFY2(mismatch.isEmpty(), qPrintable(app->name() + QStringLiteral(" at start-up: ") + mismatch));
    }
}

bool TestEndToEnd::save(Save how, const QVariantMap &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        config.insert(it.key(), it.value());
    const QByteArray content = configText(config);
    const QString path = sandbox->configPath();

    switch (how) {
    case Save::InPlace:
        return saveLikeAnEditor(EditorSave::Truncate, path, content);
    case Save::RenameOver:
        return saveLikeAnEditor(EditorSave::RenameOver, path, content);
    case Save::SymlinkSwap:
        // A dotfile manager: the configuration becomes a link to a new file.
        return saveLikeAnEditor(EditorSave::SymlinkSwap, path, content);
    case Save::ThreeQuickSaves: {
        // The first two saves hold values that never show.
        QVariantMap draft = config;
        for (int step = 0; step < 3; ++step) {
            if (step > 0)
                QTest::qWait(60); // spaces the saves, as a person saving again would
            draft.insert(QStringLiteral("misc.cursorFlashTime"), 101 + step);
            if (!writeFile(path, configText(step == 2 ? config : draft)))
                return false;
        }
        return true;
    }
    case Save::SchemeFileRewritten:
        return writeFile(config.value(QStringLiteral("theme.colorScheme")).toString(),
            schemeText("100,110,120", "0,0,0", "250,250,250", "200,10,10"));
    }
    return false;
}

QString TestEndToEnd::compareWithConfiguration(const QJsonObject &report)
{
    ConfigManager record;
    record.loadFromPath(sandbox->configPath());
    const auto font = [](const QString &family, int size, int weight) {
        return QJsonObject { { QStringLiteral("family"), family }, { QStringLiteral("pointSize"), size },
            { QStringLiteral("weight"), expectedWeight(weight) }, { QStringLiteral("italic"), false } };
    };
    const QList<std::pair<QString, QJsonValue>> expected {
        { QStringLiteral("font"), font(record.fontFamily, record.fontSize, record.fontWeight) },
        { QStringLiteral("fixedFont"), font(record.fontFixedFamily, record.fontFixedSize, record.fontFixedWeight) },
        { QStringLiteral("palette"), referencePalette(record.colorScheme) },
        { QStringLiteral("property.value"), record.colorScheme },
        { QStringLiteral("style.name"), QStringLiteral("lumora") },
        { QStringLiteral("style.baseClass"),
            record.style == QLatin1String("Windows") ? QStringLiteral("QWindowsStyle")
                                                     : QStringLiteral("QFusionStyle") },
        { QStringLiteral("style.singleClick"), record.singleClickActivate },
        { QStringLiteral("attribute"), !record.menusHaveIcons },
        { QStringLiteral("styleHints.cursorFlashTime"), record.cursorFlashTime },
        { QStringLiteral("styleHints.mouseDoubleClickInterval"), record.mouseDoubleClickInterval },
        { QStringLiteral("styleHints.wheelScrollLines"), record.wheelScrollLines },
        // "As the style likes" is Qt's own answer, icons only.
        { QStringLiteral("hints.11"),
            Report::variantText(record.toolButtonStyle == Qt::ToolButtonFollowStyle ? int(Qt::ToolButtonIconOnly)
                                                                                     : record.toolButtonStyle) },
        { QStringLiteral("hints.19"), Report::variantText(record.dialogButtonBoxLayout) },
        { QStringLiteral("hints.22"), Report::variantText(record.keyboardScheme) },
        { QStringLiteral("hints.23"), Report::variantText(record.uiEffects) },
        { QStringLiteral("hints.34"), Report::variantText(record.shortcutsForContextMenus) },
        { QStringLiteral("hints.49"), Report::variantText(record.menusHaveIcons) },
    };
    for (const auto &[path, value] : expected) {
        QJsonValue shown = at(report, path);
        // The application's palette holds every role; the scheme's only those it sets.
        if (path == QLatin1String("palette")) {
            QJsonObject setRoles;
            for (const QString &role : value.toObject().keys())
                setRoles.insert(role, shown.toObject().value(role));
            shown = setRoles;
        }
        if (shown != value) {
            return QStringLiteral("%1 is %2, the file says %3")
                .arg(path, QString::fromUtf8(QJsonDocument(QJsonArray { shown }).toJson(QJsonDocument::Compact)),
                    QString::fromUtf8(QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact)));
        }
    }
    return QString();
}

QString TestEndToEnd::waitForPasses(const QList<App *> &alive, const QList<int> &passes)
{
    const auto reached = [&] {
        bool all = true;
        for (qsizetype i = 0; i < alive.size(); ++i) {
            alive[i]->read();
            all = all && alive[i]->applied.size() >= passes[i];
        }
        return all;
    };
    if (QTest::qWaitFor(reached, changeTimeout))
        return QString();
    QStringList missing;
    for (qsizetype i = 0; i < alive.size(); ++i) {
        if (alive[i]->applied.size() < passes[i])
            missing << alive[i]->name();
    }
    return missing.join(QStringLiteral(", "));
}

QString TestEndToEnd::checkNoFurtherPass(const QList<int> &passes)
{
    const QList<App *> alive = aliveApps();
    if (!save(Save::InPlace, { { closingKey, !config.value(closingKey, true).toBool() } }))
        return QStringLiteral("the closing edit could not be saved");
    QList<int> closed;
    for (const int count : passes)
        closed.append(count + 1);
    const QString missing = waitForPasses(alive, closed);
    if (!missing.isEmpty())
        return QStringLiteral("the closing edit did not reach ") + missing;
    for (qsizetype i = 0; i < alive.size(); ++i) {
        if (alive[i]->applied.size() > closed[i])
            return alive[i]->name() + QStringLiteral(" made %1 settings passes where %2 were due")
                                          .arg(alive[i]->applied.size() - 1)
                                          .arg(passes[i]);
    }
    if (App *ownerApp = owner())
        expectOwnerLog(*ownerApp);
    return QString();
}

QString TestEndToEnd::checkEveryAppAppliedOnce(const QList<int> &before)
{
    const QList<App *> alive = aliveApps();
    QList<int> passes;
    for (const int count : before)
        passes.append(count + 1);
    const QString missing = waitForPasses(alive, passes);
    if (!missing.isEmpty())
        return QStringLiteral("the edit did not reach ") + missing;
    const QString further = checkNoFurtherPass(passes);
    if (!further.isEmpty())
        return further;
    for (App *app : alive) {
        const QString mismatch = compareWithConfiguration(app->applied.constLast());
        if (!mismatch.isEmpty())
            return app->name() + QStringLiteral(": ") + mismatch;
    }
    return QString();
}

void TestEndToEnd::edits_data()
{
    QTest::addColumn<Save>("how");
    QTest::addColumn<QVariantMap>("changes");

    QTest::newRow("fonts-written-in-place")
        << Save::InPlace
        << QVariantMap { { QStringLiteral("theme.font.family"), QStringLiteral("DejaVu Serif") },
               { QStringLiteral("theme.font.size"), 14 }, { QStringLiteral("theme.font.weight"), 700 },
               { QStringLiteral("theme.fontFixed.size"), 13 } };
    QTest::newRow("color-scheme-renamed-over")
        << Save::RenameOver << QVariantMap { { QStringLiteral("theme.colorScheme"), QStringLiteral("@light") } };
    QTest::newRow("style-by-symlink-swap")
        << Save::SymlinkSwap << QVariantMap { { QStringLiteral("theme.style"), QStringLiteral("Windows") } };
    QTest::newRow("hints-three-saves-one-burst")
        << Save::ThreeQuickSaves
        << QVariantMap { { QStringLiteral("misc.cursorFlashTime"), 700 },
               { QStringLiteral("misc.mouseDoubleClickInterval"), 321 }, { QStringLiteral("misc.wheelScrollLines"), 7 },
               { QStringLiteral("misc.menusHaveIcons"), false }, { QStringLiteral("misc.singleClickActivate"), false },
               { QStringLiteral("misc.toolButtonStyle"), 2 }, { QStringLiteral("misc.keyboardScheme"), 4 },
               { QStringLiteral("misc.uiEffects"), 3 }, { QStringLiteral("misc.dialogButtonBoxLayout"), 1 },
               { QStringLiteral("misc.shortcutsForContextMenus"), false } };
    QTest::newRow("scheme-file-rewritten") << Save::SchemeFileRewritten << QVariantMap();
}

void TestEndToEnd::edits()
{
    QFETCH(Save, how);
    QFETCH(QVariantMap, changes);
    if (changes.value(QStringLiteral("theme.colorScheme")) == QLatin1String("@light"))
        changes.insert(QStringLiteral("theme.colorScheme"), lightScheme);

    QList<int> before;
    for (App *app : aliveApps())
        before.append(int(app->applied.size()));
    QVERIFY2(save(how, changes), "the edit must be saved");
    const QString failure = checkEveryAppAppliedOnce(before);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    App *ownerApp = owner();
    QVERIFY2(ownerApp, "an application must still hold the bus name");
    expectOwnerLog(*ownerApp);
    for (App *app : aliveApps())
        COMPARE_LOG(*app, app->child.errorLinesSoFar());
}

void TestEndToEnd::newApplicationFollows()
{
    startApplication();
    App *late = apps.back().get();
    QString startFailure;
    QVERIFY2(waitUntilReady(&startFailure), qPrintable(startFailure));
    late->expectedLog = { WatcherLog::connected };
    COMPARE_LOG(*late, late->child.errorLinesSoFar());
    QCOMPARE(compareWithConfiguration(late->applied.constLast()), QString());

    QList<int> before;
    for (App *app : aliveApps())
        before.append(int(app->applied.size()));
    QVERIFY2(save(Save::SymlinkSwap,
                 { { QStringLiteral("theme.colorScheme"), darkScheme }, { QStringLiteral("theme.font.size"), 12 },
                     { QStringLiteral("theme.style"), QStringLiteral("Fusion") } }),
        "the edit must be saved");
    const QString failure = checkEveryAppAppliedOnce(before);
    QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("after a late start: ") + failure));
    // Its start-up pass, the edit's and the closing edit's.
    QCOMPARE(late->applied.size(), 3);
    expectOwnerLog(*owner());
}

// The owner killed: another application takes the bus name over, and the
// next edit reaches every one left. In the -qt5 run again until owners of
// both majors have been killed.
void TestEndToEnd::ownerKilledAnotherTakesOver()
{
    QSet<bool> killedThisBuildsQt;
    do {
        App *killed = owner();
        QVERIFY2(killed, "an application must hold the bus name");
        killedThisBuildsQt.insert(killed->thisBuildsQt);
        ::kill(pid_t(killed->pid()), SIGKILL);
        QVERIFY(killed->child.process.waitForFinished(startTimeout));
        killed->alive = false;
        QVERIFY2(QTest::qWaitFor([&] { return owner() && owner() != killed; }, changeTimeout),
            "another application must take the bus name over");
        App *taker = owner();
        // The bus name comes first; an edit saved before the new owner has
        // set up its file watch, which it says once it has, would find none.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return taker->child.errorLinesSoFar().contains(WatcherLog::registered); }, changeTimeout),
            "the new owner must set up its file watch");
        for (App *app : aliveApps()) {
            app->expectedLog.append(WatcherLog::takeOver);
            app->expectedLog.append(
                app == taker ? watchLines() + QStringList { WatcherLog::registered } : QStringList { WatcherLog::connected });
        }

        QList<int> before;
        for (App *app : aliveApps())
            before.append(int(app->applied.size()));
        const int fontSize = config.value(QStringLiteral("theme.font.size")).toInt() + 1;
        QVERIFY2(save(Save::InPlace, { { QStringLiteral("theme.font.size"), fontSize } }), "the edit must be saved");
        const QString failure = checkEveryAppAppliedOnce(before);
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("after the owner was killed: ") + failure));
        expectOwnerLog(*taker);
        for (App *app : aliveApps())
            COMPARE_LOG(*app, app->child.errorLinesSoFar());
    } while (AppsBuild::isQt5() && killedThisBuildsQt.size() < 2 && aliveApps().size() > 2);
    if (AppsBuild::isQt5())
        QCOMPARE(killedThisBuildsQt.size(), 2);

    // lumoractl counts the applications of each major.
    const QList<App *> alive = aliveApps();
    const auto thisBuilds = std::count_if(alive.begin(), alive.end(), [](App *app) { return app->thisBuildsQt; });
    const qsizetype qt5 = AppsBuild::isQt5() ? alive.size() - thisBuilds : 0;
    const ProcessResult status = sandbox->lumoractl({ QStringLiteral("status") });
    const QString expected = QStringLiteral("Applications:           %1 with Lumora on this bus (Qt 6: %2, Qt 5: %3)")
                                 .arg(alive.size())
                                 .arg(alive.size() - qt5)
                                 .arg(qt5);
    QVERIFY2(QString::fromUtf8(status.out).split(u'\n').contains(expected), status.out.constData());
}

// A Qt GUI application started into the session follows the owner: its
// theme's fonts change with the next edit, as every window's do.
void TestEndToEnd::guiApplicationFollows()
{
    guiApp = std::make_unique<ProbeApp>(QStringList { QStringLiteral("--gui") }, applicationEnvironment());
    QVERIFY2(guiApp->waitUntilStarted(startTimeout),
        qPrintable(QStringLiteral("the application did not start: ") + guiApp->child.errorLinesSoFar().join(u'|')));
    QCOMPARE(guiApp->child.errorLinesSoFar(), QStringList { WatcherLog::connected });
    QCOMPARE(at(guiApp->readyState, QStringLiteral("themeFonts.SystemFont.pointSize")).toInt(),
        config.value(QStringLiteral("theme.font.size")).toInt());

    QList<int> before;
    for (App *app : aliveApps())
        before.append(int(app->applied.size()));
    QVERIFY2(save(Save::InPlace, { { QStringLiteral("theme.font.size"), 19 } }), "the edit must be saved");
    const QString failure = checkEveryAppAppliedOnce(before);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QTRY_COMPARE_WITH_TIMEOUT(
        at(guiApp->request("state"), QStringLiteral("themeFonts.SystemFont.pointSize")).toInt(), 19, changeTimeout);
    expectOwnerLog(*owner());
}

// The owner last: while it lives no follower has a reason to take over.
void TestEndToEnd::everyApplicationExitsCleanly()
{
    QList<App *> alive = aliveApps();
    App *ownerApp = owner();
    QVERIFY2(alive.removeOne(ownerApp), "a running application must hold the bus name");
    alive.append(ownerApp);
    QVERIFY2(guiApp, "the GUI application must have started");
    FINISH_CLEANLY(guiApp->child, QStringList { WatcherLog::connected });
    for (App *app : alive) {
        QVERIFY2(app->child.finish(),
            qPrintable(app->name() + QStringLiteral(" did not exit cleanly: ") + app->child.exitDescription()));
        COMPARE_LOG(*app, app->child.errorLines);
        app->alive = false;
    }
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"

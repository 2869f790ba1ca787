// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Light and dark as the desktop says. The real xdg-desktop-portal with its
// GTK backend runs on a private session bus with an X server of its own; the
// preference is changed as a user changes it, with gsettings through the real
// dconf service; lumora-probe applications (and lumoractl) follow it. A
// portal of the test's own, on the same kind of bus, sends what the real one
// never does: values of the wrong type or of unknown meaning.

#include "colorscheme.h"
#include "support/childapp.h"
#include "support/colorschemes.h"
#include "support/environmentguard.h"
#include "support/files.h"
#include "support/ownportal.h"
#include "support/portaldesktop.h"
#include "support/probeapp.h"
#include "support/probereport.h"
#include "support/processresult.h"
#include "support/sandbox.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Generous: the machine may be busy building.
constexpr int startTimeout = 90000;
// An upper bound only: the waits that use it end as soon as their condition holds, so a passing
// run seldom spends much of it.
constexpr int changeTimeout = 30000;
// Long enough for a second settings pass to show if there were one.
constexpr int quietPeriod = 1500;

using namespace OwnPortalNames;

const QString noPortalLine = u"lumora.portal: No settings portal on the session bus: light and dark as the file says"_s;

// Accent color and contrast are fixed to none and normal, so this fits only an application that
// finds no usable value for either at its start. accentAndHighContrast() starts with an accent
// color and spells its line out.
QString startLine(const char *scheme)
{
    return u"lumora.portal: Settings portal: color-scheme %1, accent-color none, contrast normal"_s.arg(
        QLatin1String(scheme));
}

// The argument is in the words of the log, "prefer dark", not in those of gsettings,
// "prefer-dark". Changes of contrast and accent color have lines of their own in the tests.
QString changedLine(const char *scheme)
{
    return u"lumora.portal: Settings portal: color-scheme changed to %1"_s.arg(QLatin1String(scheme));
}

// The value of a "Label:   value" line of lumoractl's output.
QString field(const QString &output, const QString &label)
{
    const QStringList lines = output.split(u'\n');
    for (const QString &line : lines) {
        // The colon belongs to the match, so a label that only begins a longer one does not hit:
        // "Color scheme" is not found in "Color scheme in force: ...". For "Light or dark:   dark"
        // the label has 13 characters, mid(14) drops it with its colon, and trimmed() removes the
        // padding.
        if (line.startsWith(label + u':'))
            return line.mid(label.size() + 1).trimmed();
    }
    // A missing label comes back as text with the whole output in it, so the caller's QCOMPARE
    // fails and shows what was printed instead.
    return u"<no line %1 in:\n%2>"_s.arg(label, output);
}

QString paletteColor(const QJsonObject &report, const char *role)
{
    return at(report, u"palette.Active:"_s + QLatin1String(role)).toString();
}

// The expected color is worked out in the test's own process from the same scheme file, and
// written by Report::palette() so that it can be compared as text with an application's report.
// The tests therefore check which scheme and accent were chosen, not the color arithmetic. The
// default QColor is invalid and stands for no accent.
QString referenceColor(const QString &scheme, const char *role, const QColor &accent = QColor())
{
    const QPalette palette = Style::loadColorScheme(scheme, accent);
    return Report::palette(&palette).toObject().value(u"Active:"_s + QLatin1String(role)).toString();
}

// Streaming three doubles between beginStructure() and endStructure() gives the D-Bus signature
// (ddd), the one the expected log lines name for accent-color. The range is not checked here, so a
// test can also send numbers outside 0 to 1.
QVariant rgbTuple(double r, double g, double b)
{
    QDBusArgument tuple;
    tuple.beginStructure();
    tuple << r << g << b;
    tuple.endStructure();
    return QVariant::fromValue(tuple);
}

// Same shape as rgbTuple(), but int elements make the signature (iii). Passing these numbers as
// doubles would turn the wrong-type row of unusableValues_data() into one about range.
QVariant intTuple(int r, int g, int b)
{
    QDBusArgument tuple;
    tuple.beginStructure();
    tuple << r << g << b;
    tuple.endStructure();
    return QVariant::fromValue(tuple);
}

} // namespace

// Each test, and each row of a data-driven one, gets a new sandbox from init() and loses it in
// cleanup(). Desktops and applications are locals of the test functions, so they are gone before
// cleanup() takes away the sandbox they run in, also when a failed check returns early.
class TestPortal : public QObject {
    Q_OBJECT

public:
    // Qt Test calls initMain() before it creates the application object, so the directories are
    // already set when Qt starts up in this process.
    static void initMain() { useEmptyConfigDirectories(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void followsTheDesktop();
    void fileDecides_data();
    void fileDecides();
    void noPortal();
    void portalStoppedAndRestarted();
    void unusableValues_data();
    void unusableValues();
    void accentAndHighContrast();
    void highContrastFromTheDesktop();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void applicationAsksForLightOrDark();
#endif

private:
    std::unique_ptr<ProbeApp> startApp(const QProcessEnvironment &env);
    // Waits until every app applied exactly one pass more than before, and
    // no other comes in the quiet period after. Empty on success.
    QString waitForOnePass(const QList<ProbeApp *> &apps, const QList<qsizetype> &before);
    QString lumoractl(const QProcessEnvironment &env, const QString &command);
    void writeConfig(const QVariantMap &extra);

    std::unique_ptr<Sandbox> sandbox;
    // Paths of the two scheme files in the current sandbox. They are set in init(), so a _data()
    // function, which runs before it, can't use them.
    QString light;
    QString dark;
};

void TestPortal::init()
{
    sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
    QVERIFY(sandbox->isValid());
    light = sandbox->path(u"Light.colors"_s);
    dark = sandbox->path(u"Dark.colors"_s);
    // The schemes must differ in their Window color: most checks tell which one is in force by
    // that role alone. They share their last color, so that one can't tell them apart.
    QVERIFY(writeFile(light, schemeText("239,240,241", "35,38,41", "255,255,255", "61,174,233")));
    QVERIFY(writeFile(dark, schemeText("32,35,38", "252,252,252", "20,22,24", "61,174,233")));
}

void TestPortal::cleanup()
{
    sandbox.reset();
}

void TestPortal::writeConfig(const QVariantMap &extra)
{
    QVariantMap config { { u"theme.colorSchemeLight"_s, light }, { u"theme.colorSchemeDark"_s, dark } };
    // Inserting a map replaces the values of keys already there, so a test can override the two
    // defaults as well as add to them: an extra theme.colorSchemeLight with an empty string takes
    // the place of the path. Every call starts from the defaults again and carries nothing over
    // from an earlier one.
    config.insert(extra);
    QVERIFY(sandbox->writeConfig(config));
}

// Returns without waiting for the application. Callers must let waitUntilStarted() succeed before
// they use applied.constLast(), which needs a list that is not empty.
std::unique_ptr<ProbeApp> TestPortal::startApp(const QProcessEnvironment &base)
{
    QProcessEnvironment env = base;
    // The tests compare the debug lines of lumora.portal word for word, so the category is
    // switched on for the application whatever the rules in the given environment were.
    env.insert(u"QT_LOGGING_RULES"_s, u"lumora.portal.debug=true"_s);
    return std::make_unique<ProbeApp>(QStringList { u"--report-applied"_s }, env);
}

// The counts stand in the order of the applications, and waitForOnePass() relies on that when it
// compares lists by index. Take the "before" list ahead of the change: a pass that arrives earlier
// than the count would be missed.
static QList<qsizetype> passCounts(const QList<ProbeApp *> &apps)
{
    QList<qsizetype> counts;
    for (ProbeApp *app : apps) {
        // Takes in what the application has reported so far; without it the count could be out of
        // date.
        app->read();
        counts << app->applied.size();
    }
    return counts;
}

// Whether an application makes another settings pass within the quiet period.
static bool anotherPass(const QList<ProbeApp *> &apps, const QList<qsizetype> &before)
{
    // qWaitFor() returns as soon as a count differs, but the answer "no" costs the whole quiet
    // period. The lists must be of equal length, or they differ at once.
    return QTest::qWaitFor([&] { return passCounts(apps) != before; }, quietPeriod);
}

// Works in two stages: first every application must have at least one new pass, then none may have
// a second. The first stage alone would miss a change applied twice, the second alone would not
// notice an application that is still waiting for its first.
QString TestPortal::waitForOnePass(const QList<ProbeApp *> &apps, const QList<qsizetype> &before)
{
    const auto passed = [&] {
        const QList<qsizetype> counts = passCounts(apps);
        for (qsizetype i = 0; i < apps.size(); ++i) {
            if (counts[i] <= before[i])
                return false;
        }
        return true;
    };
    if (!QTest::qWaitFor(passed, changeTimeout))
        return u"an application did not follow the change"_s;
    // The quiet period is measured against exactly one pass more, not against the counts of this
    // moment. With before {2, 2, 3} the target is {3, 3, 4}; if the first application was already
    // at 4 while the others caught up, that shows at once and is reported as 2 passes for one
    // change.
    QList<qsizetype> once = before;
    for (qsizetype &count : once)
        ++count;
    if (anotherPass(apps, once)) {
        const QList<qsizetype> counts = passCounts(apps);
        for (qsizetype i = 0; i < apps.size(); ++i) {
            if (counts[i] != once[i])
                return u"an application made %1 settings passes for one change"_s.arg(counts[i] - before[i]);
        }
    }
    return {};
}

QString TestPortal::lumoractl(const QProcessEnvironment &env, const QString &command)
{
    // Each call is a new process that finds out the state by itself. Failures come back as text in
    // angle brackets, so that the comparison in the test fails and shows the reason.
    const ProcessResult result = runProgram(QStringLiteral(LUMORA_BIN_DIR "/lumoractl"), { command }, env);
    if (result.exitCode != 0)
        return u"<lumoractl failed: "_s + QString::fromUtf8(result.err) + u'>';
    // Output on stderr counts as a failure even with exit code 0, so a warning can't go unnoticed.
    if (!result.err.isEmpty())
        return u"<lumoractl wrote on stderr: "_s + QString::fromUtf8(result.err) + u'>';
    return QString::fromUtf8(result.out);
}

// A macro because QVERIFY2 returns from the function it stands in: here that ends the test itself,
// and the failure is reported at the line of use. The preprocessor splits arguments at commas
// inside braces, so a braced list with two applications can't be passed directly; use a variable,
// as followsTheDesktop() does.
#define VERIFY_ONE_PASS(apps, before)                                                                                  \
    do {                                                                                                               \
        const QString failure = waitForOnePass(apps, before);                                                          \
        QVERIFY2(failure.isEmpty(), qPrintable(failure));                                                              \
    } while (false)


// Several applications follow the desktop's light or dark, each with one
// settings pass per change; a change that keeps the look brings none; an
// application started later starts in the desktop's choice.
void TestPortal::followsTheDesktop()
{
    writeConfig({});
    Desktop desktop(sandbox->environment);
    QVERIFY2(desktop.isValid(), "Xvfb and dbus-daemon must be installed (scripts/setup.sh)");
    QVERIFY2(desktop.startPortal(startTimeout), "xdg-desktop-portal and xdg-desktop-portal-gtk must be installed (scripts/setup.sh)");

    // The vector owns the applications and "running" only points to them. Growth of the vector
    // moves the unique_ptrs, not the applications, so the pointers stay valid when a fourth is
    // added later.
    std::vector<std::unique_ptr<ProbeApp>> apps;
    QList<ProbeApp *> running;
    // All are started before any is waited for, so their startup times overlap.
    for (int i = 0; i < 3; ++i) {
        apps.push_back(startApp(desktop.env));
        running << apps.back().get();
    }
    for (ProbeApp *app : running) {
        QVERIFY(app->waitUntilStarted(startTimeout));
        QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(light, "Window"));
    }

    QList<qsizetype> before = passCounts(running);
    QVERIFY(desktop.setColorScheme(u"prefer-dark"_s));
    VERIFY_ONE_PASS(running, before);
    for (ProbeApp *app : running) {
        QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(dark, "Window"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        QCOMPARE(app->applied.constLast().value(u"colorScheme"_s).toString(), u"Dark"_s);
#endif
    }

    // Both commands must give the same three answers, and the scheme in force must be the dark
    // file itself, not only a dark look.
    for (const QString &command : { u"show"_s, u"status"_s }) {
        const QString output = lumoractl(desktop.env, command);
        QCOMPARE(field(output, u"Light or dark"_s), u"dark (the desktop prefers dark (settings portal))"_s);
        QCOMPARE(field(output, u"Settings portal"_s), u"color-scheme prefer dark, accent-color none, contrast normal"_s);
        QCOMPARE(field(output, u"Color scheme in force"_s), dark);
    }

    apps.push_back(startApp(desktop.env));
    ProbeApp *late = apps.back().get();
    QVERIFY(late->waitUntilStarted(startTimeout));
    QCOMPARE(paletteColor(late->applied.constLast(), "Window"), referenceColor(dark, "Window"));
    running << late;

    // Counted anew because the list now has four applications and the late one has passes of its
    // own from its start.
    before = passCounts(running);
    QVERIFY(desktop.setColorScheme(u"prefer-light"_s));
    VERIFY_ONE_PASS(running, before);
    for (ProbeApp *app : running)
        QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(light, "Window"));

    // No preference is light too: nothing to repaint.
    before = passCounts(running);
    // The value still changes, from prefer light to no preference, so the applications log it;
    // only the settings pass is left out.
    QVERIFY(desktop.setColorScheme(u"default"_s));
    QVERIFY2(!anotherPass(running, before), "a change that keeps the look must bring no settings pass");

    // The first three applications saw all three changes. The late one started when dark was
    // already set, so "prefer dark" is in its start line and its changes begin with the second:
    // mid(1).
    const QStringList changes { changedLine("prefer dark"), changedLine("prefer light"), changedLine("no preference") };
    for (int i = 0; i < 3; ++i)
        FINISH_CLEANLY(apps[i]->child, QStringList { startLine("no preference") } + changes);
    FINISH_CLEANLY(late->child, QStringList { startLine("prefer dark") } + changes.mid(1));
}

// The schemes are given by the words single, light and dark because the sandbox and its paths do
// not exist yet when the rows are made. fileDecides() puts the paths in.
void TestPortal::fileDecides_data()
{
    QTest::addColumn<QVariantMap>("config");
    QTest::addColumn<bool>("portal");
    QTest::addColumn<QString>("expectedLine");
    QTest::addColumn<QString>("expectedScheme");

    const QString single = u"single"_s;
    // The empty strings override the two schemes that writeConfig() sets by default. The desktop's
    // dark is still reported, but with no dark scheme named the file in force is
    // theme.colorScheme.
    QTest::newRow("only theme.colorScheme, desktop dark")
        << QVariantMap { { u"theme.colorScheme"_s, single }, { u"theme.colorSchemeLight"_s, QString() },
               { u"theme.colorSchemeDark"_s, QString() } }
        << true
        << u"dark (the desktop prefers dark (settings portal))"_s << single;
    QTest::newRow("fixed light, desktop dark") << QVariantMap { { u"theme.appearance"_s, u"light"_s } } << true
                                               << u"light (theme.appearance is \"light\" in the file)"_s << u"light"_s;
    QTest::newRow("fixed dark, no portal") << QVariantMap { { u"theme.appearance"_s, u"dark"_s } } << false
                                           << u"dark (theme.appearance is \"dark\" in the file)"_s << u"dark"_s;
    QTest::newRow("auto, no portal") << QVariantMap() << false << u"light (no settings portal on the session bus)"_s
                                     << u"light"_s;
    // Only the light scheme is emptied and the dark one stays. Without a portal the look is light,
    // so theme.colorScheme must be used although a dark scheme is named.
    QTest::newRow("a dark scheme and theme.colorScheme, no portal")
        << QVariantMap { { u"theme.colorSchemeLight"_s, QString() }, { u"theme.colorScheme"_s, single } } << false
        << u"light (no settings portal on the session bus)"_s << single;
}

// What the file says against what the desktop says, as lumoractl shows it.
void TestPortal::fileDecides()
{
    QFETCH(QVariantMap, config);
    QFETCH(bool, portal);
    QFETCH(QString, expectedLine);
    QFETCH(QString, expectedScheme);
    const QString single = sandbox->path(u"Single.colors"_s);
    QVERIFY(writeFile(single, schemeText("200,200,200", "0,0,0", "255,255,255", "61,174,233")));
    if (config.value(u"theme.colorScheme"_s) == u"single"_s)
        config.insert(u"theme.colorScheme"_s, single);
    writeConfig(config);

    Desktop desktop(sandbox->environment);
    QVERIFY(desktop.isValid());
    if (portal) {
        QVERIFY(desktop.startPortal(startTimeout));
        QVERIFY(desktop.setColorScheme(u"prefer-dark"_s));
        // The change made with gsettings reaches the portal in its own time, so lumoractl is run
        // again until it shows it. Otherwise the "fixed light" row could pass merely because the
        // desktop's dark had not arrived yet.
        QTRY_VERIFY_WITH_TIMEOUT(lumoractl(desktop.env, u"show"_s).contains(u"color-scheme prefer dark"_s), changeTimeout);
    }
    const QString scheme = expectedScheme == u"single"_s ? single : expectedScheme == u"dark"_s ? dark : light;
    const QString show = lumoractl(desktop.env, u"show"_s);
    QCOMPARE(field(show, u"Light or dark"_s), expectedLine);
    QCOMPARE(field(show, u"Color scheme in force"_s), scheme);
}

// No portal on the bus: the file's choice, or light, and one debug line.
void TestPortal::noPortal()
{
    writeConfig({});
    // Started with the sandbox's environment and no Desktop: there is a session bus, but no portal
    // is started on it.
    auto app = startApp(sandbox->environment);
    QVERIFY(app->waitUntilStarted(startTimeout));
    QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(light, "Window"));
    FINISH_CLEANLY(app->child, QStringList { noPortalLine });
}

// The portal ends mid-session: applications keep what it said last. A
// change made meanwhile reaches them when it is back.
void TestPortal::portalStoppedAndRestarted()
{
    writeConfig({});
    Desktop desktop(sandbox->environment);
    QVERIFY(desktop.isValid());
    // Dark is set while no portal runs. The application must still start light, which shows that
    // it learns the preference from the portal and not from the settings behind it.
    QVERIFY(desktop.setColorScheme(u"prefer-dark"_s));
    auto app = startApp(desktop.env);
    QVERIFY(app->waitUntilStarted(startTimeout));
    QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(light, "Window"));

    // A portal that comes later is read when it comes.
    QList<qsizetype> before = passCounts({ app.get() });
    QVERIFY(desktop.startPortal(startTimeout));
    VERIFY_ONE_PASS({ app.get() }, before);
    QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(dark, "Window"));

    before = passCounts({ app.get() });
    desktop.stopPortal();
    // Back to no preference, so the value waiting at the restart differs from the dark one the
    // application keeps. With an unchanged value the return of the portal would bring no pass to
    // wait for.
    QVERIFY(desktop.setColorScheme(u"default"_s));
    QVERIFY2(!anotherPass({ app.get() }, before), "without the portal the change must not arrive");
    // Asks for the palette in use now, where applied holds only what was reported at the passes.
    QCOMPARE(paletteColor(app->request("state"), "Window"), referenceColor(dark, "Window"));

    QVERIFY(desktop.startPortal(startTimeout));
    // "before" is still right: the check above has shown that no pass came since it was taken.
    VERIFY_ONE_PASS({ app.get() }, before);
    QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(light, "Window"));

    // Expected twice, once for each time the portal appears. Each return is followed by a full
    // start line, not by a "changed" line, because all the settings are read anew.
    const QString reading = u"lumora.portal: A settings portal is on the session bus: reading its settings"_s;
    FINISH_CLEANLY(app->child,
        QStringList({ noPortalLine, reading, startLine("prefer dark"),
            u"lumora.portal: The settings portal left the session bus: its last settings stay"_s, reading,
            startLine("no preference") }));
}

// Each row holds one setting, a value that can't be used and the log text after the common prefix.
// The letters in the text are D-Bus type signatures: s string, i int32, u uint32, b boolean, d
// double.
void TestPortal::unusableValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("line");

    QTest::newRow("color-scheme as a string") << u"color-scheme"_s << QVariant(u"prefer-dark"_s)
                                              << u"color-scheme is of type s, not u; ignored"_s;
    // The number 1 would mean dark if it were a uint, so this row fails if the type is not checked
    // before the value.
    QTest::newRow("color-scheme as int32") << u"color-scheme"_s << QVariant(int(1))
                                           << u"color-scheme is of type i, not u; ignored"_s;
    QTest::newRow("color-scheme unknown") << u"color-scheme"_s << QVariant(uint(7))
                                          << u"unknown color-scheme value 7; ignored"_s;
    QTest::newRow("contrast unknown") << u"contrast"_s << QVariant(uint(2)) << u"unknown contrast value 2; ignored"_s;
    QTest::newRow("contrast as a boolean") << u"contrast"_s << QVariant(true)
                                           << u"contrast is of type b, not u; ignored"_s;
    QTest::newRow("accent-color as a string") << u"accent-color"_s << QVariant(u"#ff0000"_s)
                                              << u"accent-color is of type s, not (ddd); ignored"_s;
    QTest::newRow("accent-color of integers") << u"accent-color"_s << intTuple(255, 0, 0)
                                              << u"accent-color is of type (iii), not (ddd); ignored"_s;
}

// A value of the wrong type or of unknown meaning, at start and in a
// signal: one debug line each, no change, no crash; a good value after it
// is followed with one pass.
void TestPortal::unusableValues()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, line);
    writeConfig({ { u"theme.accentColor"_s, u"auto"_s } });

    QDBusConnection bus = QDBusConnection::connectToBus(sandbox->bus()->address(), u"own-portal"_s);
    // Runs on every way out, also after a failed check. The bus variable lets go of the connection
    // first, then the name is given up; otherwise the next row would get the old connection under
    // the same name, to the bus of a sandbox that is gone.
    const auto disconnect = qScopeGuard([&bus] {
        bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(u"own-portal"_s);
    });
    OwnPortal portal;
    // The row's value comes second, so for a color-scheme row it takes the place of prefer light.
    // The other rows keep a good color-scheme next to the bad value, and the start line must show
    // that it was still read.
    portal.values = { { u"color-scheme"_s, uint(2) }, { key, value } };
    // The object is registered before the service name, so whoever sees the name can already call
    // it.
    QVERIFY(bus.registerVirtualObject(portalPath, &portal));
    QVERIFY(bus.registerService(portalService));

    auto app = startApp(sandbox->environment);
    QVERIFY(app->waitUntilStarted(startTimeout));
    QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(light, "Window"));

    // Kept until after the good value is sent. A pass caused by the bad one would then make two
    // instead of one and fail VERIFY_ONE_PASS.
    const QList<qsizetype> before = passCounts({ app.get() });
    OwnPortal::send(bus, key, value);
    const QString fullLine = u"lumora.portal: Settings portal: "_s + line;
    // Two occurrences: one from reading the values at start, one from the signal.
    QVERIFY2(QTest::qWaitFor([&] { return app->child.errorLinesSoFar().count(fullLine) == 2; }, changeTimeout),
        qPrintable(app->child.errorLinesSoFar().join(u'\n')));
    QCOMPARE(paletteColor(app->request("state"), "Window"), referenceColor(light, "Window"));

    OwnPortal::send(bus, u"color-scheme"_s, uint(1));
    VERIFY_ONE_PASS({ app.get() }, before);
    QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(dark, "Window"));

    // A color-scheme of no use at start leaves no preference.
    const char *atStart = key == u"color-scheme"_s ? "no preference" : "prefer light";
    FINISH_CLEANLY(app->child, QStringList({ fullLine, startLine(atStart), fullLine, changedLine("prefer dark") }));
}

// The desktop's accent color baked into the scheme in use, and its high
// contrast choosing the high-contrast scheme, each change with one pass; an
// accent color in the file wins over the desktop's.
void TestPortal::accentAndHighContrast()
{
    const QString highContrast = QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/LumoraHighContrast.colors");
    writeConfig({ { u"theme.accentColor"_s, u"auto"_s }, { u"theme.colorSchemeHighContrast"_s, highContrast } });
    QDBusConnection bus = QDBusConnection::connectToBus(sandbox->bus()->address(), u"own-portal"_s);
    const auto disconnect = qScopeGuard([&bus] {
        bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(u"own-portal"_s);
    });
    OwnPortal portal;
    portal.values = { { u"color-scheme"_s, uint(1) }, { u"accent-color"_s, rgbTuple(0.9, 0.2, 0.3) },
        { u"contrast"_s, uint(0) } };
    QVERIFY(bus.registerVirtualObject(portalPath, &portal));
    QVERIFY(bus.registerService(portalService));
    // rgb() cuts the color to 8 bits a channel, 0.2 becoming 51, so that the expected palette and
    // accent.name() are made from the same rounded color.
    const QColor accent(QColor::fromRgbF(0.9f, 0.2f, 0.3f).rgb());
    // Empty when all four roles match, otherwise the first difference in words. Comparing the
    // result with QString() makes QCOMPARE print that text.
    const auto expect = [](ProbeApp &app, const QString &scheme, const QColor &accentColor) {
        const QJsonObject &report = app.applied.constLast();
        for (const char *role : { "Window", "Highlight", "HighlightedText", "Link" }) {
            if (paletteColor(report, role) != referenceColor(scheme, role, accentColor))
                return u"%1 is %2, not %3"_s.arg(QLatin1String(role), paletteColor(report, role),
                    referenceColor(scheme, role, accentColor));
        }
        return QString();
    };

    auto app = startApp(sandbox->environment);
    QVERIFY(app->waitUntilStarted(startTimeout));
    QCOMPARE(expect(*app, dark, accent), QString());
    // Makes sure that the accent changes the Highlight of this scheme at all. If it did not, the
    // check above would pass for an application that ignores the accent.
    QVERIFY(referenceColor(dark, "Highlight", accent) != referenceColor(dark, "Highlight"));

    QList<qsizetype> before = passCounts({ app.get() });
    // Only the contrast changes: the high-contrast scheme takes over from the dark one, and the
    // accent must be carried into it.
    OwnPortal::send(bus, u"contrast"_s, uint(1));
    VERIFY_ONE_PASS({ app.get() }, before);
    QCOMPARE(expect(*app, highContrast, accent), QString());

    // Out of the range 0 to 1: no accent color.
    before = passCounts({ app.get() });
    OwnPortal::send(bus, u"accent-color"_s, rgbTuple(-1, -1, -1));
    VERIFY_ONE_PASS({ app.get() }, before);
    QCOMPARE(expect(*app, highContrast, QColor()), QString());

    before = passCounts({ app.get() });
    // The dark scheme returns without an accent, because the last value sent for it was out of
    // range.
    OwnPortal::send(bus, u"contrast"_s, uint(0));
    VERIFY_ONE_PASS({ app.get() }, before);
    QCOMPARE(expect(*app, dark, QColor()), QString());

    // The file's accent color, whatever the desktop's.
    const QColor orange(0xff, 0x88, 0x00);
    before = passCounts({ app.get() });
    // Written while the application runs, so this pass comes from the changed file and not from
    // the portal.
    writeConfig({ { u"theme.accentColor"_s, orange.name() }, { u"theme.colorSchemeHighContrast"_s, highContrast } });
    VERIFY_ONE_PASS({ app.get() }, before);
    QCOMPARE(expect(*app, dark, orange), QString());
    before = passCounts({ app.get() });
    // Ignored for the look but still logged, as the last expected line shows: 0.1 of 255 is 25.5,
    // written 1a (26), and 0.8 is 204, written cc.
    OwnPortal::send(bus, u"accent-color"_s, rgbTuple(0.1, 0.8, 0.1));
    QVERIFY2(!anotherPass({ app.get() }, before), "the file's accent color must win over the desktop's");

    FINISH_CLEANLY(app->child,
        QStringList({ u"lumora.portal: Settings portal: color-scheme prefer dark, accent-color %1, contrast normal"_s.arg(
                          accent.name()),
            u"lumora.portal: Settings portal: contrast changed to high"_s,
            u"lumora.portal: Settings portal: accent-color changed to none"_s,
            u"lumora.portal: Settings portal: contrast changed to normal"_s,
            u"lumora.portal: Settings portal: accent-color changed to #1acc1a"_s }));
}

// GNOME's high-contrast switch through the real portal, where its GTK
// backend gives the portal's contrast setting (Debian 13 and later).
void TestPortal::highContrastFromTheDesktop()
{
    const QString highContrast = QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/LumoraHighContrast.colors");
    writeConfig({ { u"theme.colorSchemeHighContrast"_s, highContrast } });
    Desktop desktop(sandbox->environment);
    QVERIFY(desktop.isValid());
    QVERIFY(desktop.startPortal(startTimeout));
    const QDBusMessage all = desktop.readAll();
    QMap<QString, QVariantMap> settings;
    // The reply maps each namespace to its keys and values. An error or an empty reply leaves the
    // map empty, which leads to the skip below.
    if (all.type() == QDBusMessage::ReplyMessage && !all.arguments().isEmpty())
        all.arguments().constFirst().value<QDBusArgument>() >> settings;
    if (!settings.value(appearance).contains(u"contrast"_s))
        QSKIP("this xdg-desktop-portal-gtk gives no contrast setting (Debian 12's gives only color-scheme)");
    auto app = startApp(desktop.env);
    QVERIFY(app->waitUntilStarted(startTimeout));
    QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(light, "Window"));

    QList<qsizetype> before = passCounts({ app.get() });
    QVERIFY(desktop.gsettings(u"org.gnome.desktop.a11y.interface"_s, u"high-contrast"_s, u"true"_s));
    VERIFY_ONE_PASS({ app.get() }, before);
    QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(highContrast, "Window"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    QCOMPARE(app->request("contrast").value(u"contrast"_s).toString(), u"HighContrast"_s);
#endif

    before = passCounts({ app.get() });
    QVERIFY(desktop.gsettings(u"org.gnome.desktop.a11y.interface"_s, u"high-contrast"_s, u"false"_s));
    VERIFY_ONE_PASS({ app.get() }, before);
    QCOMPARE(paletteColor(app->applied.constLast(), "Window"), referenceColor(light, "Window"));

    FINISH_CLEANLY(app->child,
        QStringList({ startLine("no preference"), u"lumora.portal: Settings portal: contrast changed to high"_s,
            u"lumora.portal: Settings portal: contrast changed to normal"_s }));
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// QStyleHints::setColorScheme: the application's own light or dark, in that
// application only; Unknown gives it the desktop's again.
void TestPortal::applicationAsksForLightOrDark()
{
    writeConfig({});
    Desktop desktop(sandbox->environment);
    QVERIFY(desktop.isValid());
    QVERIFY(desktop.startPortal(startTimeout));
    QVERIFY(desktop.setColorScheme(u"prefer-dark"_s));
    auto asking = startApp(desktop.env);
    auto other = startApp(desktop.env);
    QVERIFY(asking->waitUntilStarted(startTimeout));
    QVERIFY(other->waitUntilStarted(startTimeout));
    QCOMPARE(asking->applied.constLast().value(u"colorScheme"_s).toString(), u"Dark"_s);

    QList<qsizetype> before = passCounts({ asking.get(), other.get() });
    asking->request("colorscheme Light");
    // Asked again until it is Light, since the reply to the request need not mean that the new
    // look is already applied.
    QTRY_COMPARE_WITH_TIMEOUT(asking->request("state").value(u"colorScheme"_s).toString(), u"Light"_s, changeTimeout);
    QCOMPARE(paletteColor(asking->request("state"), "Window"), referenceColor(light, "Window"));
    // Only the second count is passed on, because the list must match the one application being
    // watched.
    QVERIFY2(!anotherPass({ other.get() }, QList<qsizetype> { before[1] }),
        "another application's own choice must not reach this one");
    QCOMPARE(paletteColor(other->request("state"), "Window"), referenceColor(dark, "Window"));

    // The desktop's changes do not move it while it has its own choice.
    before = passCounts({ asking.get(), other.get() });
    QVERIFY(desktop.setColorScheme(u"prefer-light"_s));
    VERIFY_ONE_PASS({ other.get() }, QList<qsizetype> { before[1] });
    // No wait of its own is needed: VERIFY_ONE_PASS has just let the quiet period go by, time
    // enough for a pass in this application to show.
    QCOMPARE(passCounts({ asking.get() }), QList<qsizetype> { before[0] });

    // The desktop goes back to dark while the asking application is still light by its own choice.
    // When that choice is given up, the look must change, which shows that the desktop's present
    // value is used.
    QVERIFY(desktop.setColorScheme(u"prefer-dark"_s));
    QTRY_COMPARE_WITH_TIMEOUT(paletteColor(other->request("state"), "Window"), referenceColor(dark, "Window"), changeTimeout);
    asking->request("colorscheme Unknown");
    QTRY_COMPARE_WITH_TIMEOUT(asking->request("state").value(u"colorScheme"_s).toString(), u"Dark"_s, changeTimeout);
    QCOMPARE(paletteColor(asking->request("state"), "Window"), referenceColor(dark, "Window"));

    // The same lines for both: the asking application goes on logging the portal's changes while
    // its own choice keeps them from its look.
    const QStringList changes { changedLine("prefer light"), changedLine("prefer dark") };
    FINISH_CLEANLY(asking->child, QStringList { startLine("prefer dark") } + changes);
    FINISH_CLEANLY(other->child, QStringList { startLine("prefer dark") } + changes);
}
#endif

QTEST_MAIN(TestPortal)
#include "tst_portal.moc"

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

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>

// Real applications with "lumora" as their platform theme, meeting files that
// are not what they should be and a session bus that goes away. Whatever
// happens, an application keeps running with usable settings, writes nothing
// but Lumora's own messages and exits with status 0 when asked.

namespace {

// The library's messages are switched on, so that every line an application
// writes can be compared.
const QString loggingRules = QStringLiteral("lumora.configmanager.debug=true;lumora.configwatcher.info=true");

// Stands for the configuration file's path in a message of a data row.
const QString configPathMark = QStringLiteral("<config path>");

// The finished text is compared with whole lines of the application's stderr, so wording, spacing
// and quotes all count. An empty path gives a line ending in two quotes with nothing between them,
// which the symlink loop case of badConfigPath expects.
QString failedOpenLine(const QString &path)
{
    return QStringLiteral("lumora.configmanager: Failed to open config file \"%1\"").arg(path);
}

// The offset is a byte position counted from 0 in the saved text. The space before the colon
// belongs to the expected line, because lines are matched as a whole and not by a part of them.
QString parseErrorLine(int offset, const char *description)
{
    return QStringLiteral("lumora.configmanager: JSON parse error at offset %1 : \"%2\"")
        .arg(offset)
        .arg(QLatin1String(description));
}

// Every key of the file, so that loading it logs nothing about missing keys.
QVariantMap fullConfig(const QVariant &fontSize, const QVariant &cursorFlashTime, const QString &style,
    const QString &colorScheme = QString())
{
    // Font size and cursor flash time come in as QVariant because badConfigEdit also passes
    // doubles here that no int can hold. A key left out of this map would add a message to the
    // application's output and break the exact line lists the tests end with.
    return {
        { QStringLiteral("theme.colorScheme"), colorScheme },
        { QStringLiteral("theme.iconTheme"), QString() },
        { QStringLiteral("theme.cursorTheme"), QString() },
        { QStringLiteral("theme.cursorSize"), 0 },
        { QStringLiteral("theme.style"), style },
        { QStringLiteral("theme.quickStyle"), QString() },
        { QStringLiteral("theme.fontFixed.family"), QStringLiteral("DejaVu Sans Mono") },
        { QStringLiteral("theme.fontFixed.size"), 10 },
        { QStringLiteral("theme.fontFixed.weight"), 400 },
        { QStringLiteral("theme.font.family"), QStringLiteral("DejaVu Sans") },
        { QStringLiteral("theme.font.size"), fontSize },
        { QStringLiteral("theme.font.weight"), 400 },
        { QStringLiteral("misc.singleClickActivate"), false },
        { QStringLiteral("misc.menusHaveIcons"), true },
        { QStringLiteral("misc.shortcutsForContextMenus"), true },
        { QStringLiteral("misc.cursorFlashTime"), cursorFlashTime },
        { QStringLiteral("misc.mouseDoubleClickInterval"), 400 },
        { QStringLiteral("misc.toolButtonStyle"), 4 },
        { QStringLiteral("misc.dialogButtonBoxLayout"), 0 },
        { QStringLiteral("misc.keyboardScheme"), 2 },
        { QStringLiteral("misc.uiEffects"), 0 },
        { QStringLiteral("misc.wheelScrollLines"), 3 },
        { QStringLiteral("misc.dialogTheme"), QString() },
        { QStringLiteral("theme.appearance"), QStringLiteral("auto") },
        { QStringLiteral("theme.colorSchemeLight"), QString() },
        { QStringLiteral("theme.colorSchemeDark"), QString() },
        { QStringLiteral("theme.colorSchemeHighContrast"), QString() },
        { QStringLiteral("theme.iconThemeLight"), QString() },
        { QStringLiteral("theme.iconThemeDark"), QString() },
        { QStringLiteral("theme.accentColor"), QString() },
    };
}

// The form for valid settings: taking plain ints keeps both numbers within range, so nothing is
// logged about them.
QByteArray fullConfigText(int fontSize, int cursorFlashTime, const QString &style, const QString &colorScheme = {})
{
    return configText(fullConfig(fontSize, cursorFlashTime, style, colorScheme));
}

// The settings a test follows, as the application shows them.
QByteArray shown(const QJsonObject &state)
{
    // Reduces the full state to three values and makes text of them that can be compared with
    // settings(). QJsonObject keeps its keys sorted, so both texts have the same key order however
    // the objects were filled. A key renamed here has to be renamed in settings() too.
    return QJsonDocument(
        QJsonObject { { QStringLiteral("fontSize"), at(state, QStringLiteral("font.pointSize")) },
            { QStringLiteral("cursorFlashTime"), at(state, QStringLiteral("styleHints.cursorFlashTime")) },
            { QStringLiteral("style"), at(state, QStringLiteral("style.baseClass")) } })
        .toJson(QJsonDocument::Compact);
}

// The expected side of a comparison with shown(). The style is the class name of the running style
// and not the name in the configuration: "Windows" in the file is expected as "QWindowsStyle",
// "Fusion" as "QFusionStyle".
QByteArray settings(int fontSize, int cursorFlashTime, const char *styleClass)
{
    return QJsonDocument(
        QJsonObject { { QStringLiteral("fontSize"), fontSize }, { QStringLiteral("cursorFlashTime"), cursorFlashTime },
            { QStringLiteral("style"), QLatin1String(styleClass) } })
        .toJson(QJsonDocument::Compact);
}

// What an application shows when it could read no configuration. The tests write other numbers,
// such as 13 and 700 or 14 and 600, so that a default can be told from a value that came out of a
// file. It is built by calling settings(), so it has to stay in this file below that function's
// helpers.
const QByteArray defaultSettings = settings(11, 1000, "QFusionStyle");

// As most editors save: a new file renamed over the old one.
bool saveFile(const QString &path, const QByteArray &content)
{
    // After the rename the path names a different file, so a watch on the old one alone would miss
    // later edits. The tests therefore expect the "watching" line again after every save.
    return saveLikeAnEditor(EditorSave::RenameOver, path, content);
}

// Bytes no text editor would write, the same on every run.
QByteArray binaryGarbage(qsizetype size)
{
    // The fixed seed is what makes the bytes repeat from run to run, so a failure can be
    // reproduced.
    QRandomGenerator generator(20240611);
    // The array starts with indeterminate content, which is fine only because the loop below
    // assigns every byte before anything reads one.
    QByteArray bytes(size, Qt::Uninitialized);
    // The bound is exclusive, so values run from 0 to 255 and NUL bytes and line ends can occur
    // among them.
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace

// The tests share one course: write the files, start a probe and check its "ready" reply, wait
// until it has logged its role on the bus, make a change, wait until a given line has been logged
// often enough, ask for the state again, and finish by checking the log and the exit. The waits
// carry the order: a change made before the role line, or a state requested before the last line
// of a reload, would make the result depend on timing.
class TestResilience : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object, so the test process itself
    // already has the empty directories when that object starts up.
    static void initMain() { useEmptyConfigDirectories(); }

private:
    // Made anew by init() and dropped by cleanup() around each test function and each data row, so
    // no file or bus connection carries over. It is still null while the _data functions run; they
    // cannot use its paths.
    std::unique_ptr<Sandbox> sandbox;

    // Works on a copy, so the sandbox's own environment stays as it was and each probe can be
    // given another configuration path.
    QProcessEnvironment environment(const QString &configPath) const
    {
        QProcessEnvironment env = sandbox->environment;
        env.insert(QStringLiteral("LUMORA_CONFIG"), configPath);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
        return env;
    }

    // Waits until the application has written the line at least count times.
    static bool waitForLine(ChildApp &app, const QString &line, qsizetype count = 1)
    {
        // Lines must match exactly, and the count covers everything since the application started.
        // To wait for the second occurrence a caller passes 2, not 1. The event loop keeps running
        // meanwhile, and after 30 seconds without success the result is false.
        return QTest::qWaitFor([&] { return app.errorLinesSoFar().count(line) >= count; }, 30000);
    }

    // Appended to failure messages, so that a wait that timed out shows which lines did arrive.
    static QString describe(ChildApp &app)
    {
        return QStringLiteral("; stderr so far:\n") + app.errorLinesSoFar().join(QLatin1Char('\n'));
    }

private Q_SLOTS:
    // Runs before every data row as well. A failed check here keeps the test function from running
    // with an unusable sandbox.
    void init()
    {
        sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
        QVERIFY2(sandbox->isValid(), "the temporary directories or the private session bus could not be made");
    }

    // By now the probes are gone, because the test functions hold them in local variables, also
    // when a check returned early. The bus and directories are thus removed only after the
    // applications that used them.
    void cleanup() { sandbox.reset(); }

    // LUMORA_CONFIG names something that is no readable file. The application
    // starts without waiting, with defaults (or the next file found), and a
    // change noticed later reads nothing either.
    void badConfigPath_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo-without-writer") << QStringLiteral("fifo");
        QTest::newRow("endless-device") << QStringLiteral("device");
        QTest::newRow("directory") << QStringLiteral("directory");
        QTest::newRow("dangling-symlink-next-file-found") << QStringLiteral("dangling");
        QTest::newRow("symlink-loop-no-file-at-all") << QStringLiteral("loop");
        QTest::newRow("sparse-150-mebibytes-not-read") << QStringLiteral("oversized");
    }

    void badConfigPath()
    {
        QFETCH(QString, kind);

        // Found after a path that does not exist.
        const QString fallback = sandbox->path(QStringLiteral("config/lumora/config.json"));
        QString path;
        // Applies to every kind except the dangling link, where the fallback file supplies the
        // settings.
        QByteArray expected = defaultSettings;
        // Left empty by the kinds that share the common list built further down; the dangling link
        // and the loop fill in their own.
        QStringList lines;
        // Makes the later change and tells whether it worked. It stays empty for the symlink loop,
        // which has no file to follow, and the whole change step is then skipped.
        std::function<bool()> poke;
        if (kind == QLatin1String("fifo")) {
            path = sandbox->path(QStringLiteral("config.fifo"));
            // Opening a FIFO for reading normally blocks until someone opens it for writing, and
            // nothing here ever does. An application that opened it that way would hang and never
            // reply "ready".
            QVERIFY2(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0, "cannot create a FIFO");
            // Writing to the FIFO itself would need a reader, so the change is made to its
            // directory instead, by creating a file next to it.
            poke = [this] { return writeFile(sandbox->path(QStringLiteral("beside.txt")), "x"); };
        } else if (kind == QLatin1String("device")) {
            // Reading this device never reaches an end, so a reader that waits for the end of the
            // file would not finish.
            path = QStringLiteral("/dev/zero");
            poke = [] {
                QFile device(QStringLiteral("/dev/zero"));
                // Unbuffered makes write() go to the device at once, so its result of 1 reports
                // the real write and not just a byte put into QFile's buffer. The device discards
                // what is written.
                return device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && device.write("x", 1) == 1;
            };
        } else if (kind == QLatin1String("directory")) {
            path = sandbox->path(QStringLiteral("config.d"));
            QVERIFY2(QDir().mkpath(path), "cannot create a directory");
            // The new file changes the directory that the configured path names, while the path
            // still names no readable file.
            poke = [path] { return writeFile(path + QStringLiteral("/inside.txt"), "x"); };
        } else if (kind == QLatin1String("dangling")) {
            path = sandbox->path(QStringLiteral("dangling.json"));
            // The first argument is the target and the second the link to create. The target is
            // never created, so the configured path counts as missing and the search goes on to
            // the fallback.
            QVERIFY2(QFile::link(sandbox->path(QStringLiteral("nowhere.json")), path), "cannot create a link");
            QVERIFY2(QDir().mkpath(sandbox->path(QStringLiteral("config/lumora"))), "cannot create a directory");
            const QByteArray content = fullConfigText(14, 600, QStringLiteral("Windows"));
            QVERIFY2(writeFile(fallback, content), "cannot write the configuration");
            expected = settings(14, 600, "QWindowsStyle");
            // No failed open is expected here, unlike for the other kinds: the missing path is
            // passed over and the log names the fallback only.
            lines = QStringList { WatcherLog::watchingFile(fallback), WatcherLog::registered, WatcherLog::changed, WatcherLog::watchingFile(fallback) };
            // The same content is saved again, so the edit has to be noticed while the expected
            // settings stay 14, 600 and Windows.
            poke = [fallback, content] { return saveFile(fallback, content); };
        } else if (kind == QLatin1String("oversized")) {
            // Good settings at the start of a file far over the limit: none are read.
            path = sandbox->path(QStringLiteral("huge.json"));
            QVERIFY2(writeFile(path, fullConfigText(14, 600, QStringLiteral("Windows"))), "cannot write the file");
            // Growing the file fills it with zero bytes after the valid text, without 150 MiB
            // having to be written. The later change adds 1 MiB in place, with no rename.
            QVERIFY2(QFile::resize(path, 150 * 1024 * 1024), "cannot grow the file");
            poke = [path] { return QFile::resize(path, 151 * 1024 * 1024); };
        } else {
            path = sandbox->path(QStringLiteral("loop.json"));
            // The link points to itself, so opening it fails however often it is followed.
            QVERIFY2(QFile::link(path, path), "cannot create a link");
            lines = QStringList { failedOpenLine(QString()), WatcherLog::noPath };
        }
        if (lines.isEmpty()) {
            // For the FIFO, the device, the directory and the oversized file. The path cannot be
            // read, yet it is watched, and the change leads to a second failed attempt followed by
            // watching once more.
            lines = QStringList { failedOpenLine(path), WatcherLog::watchingFile(path), WatcherLog::registered, WatcherLog::changed,
                failedOpenLine(path), WatcherLog::watchingFile(path) };
        }

        QJsonObject state;
        auto app = startProbe(environment(path), {}, &state);
        QVERIFY2(state.value(QStringLiteral("reply")) == QLatin1String("ready"),
            qPrintable(QStringLiteral("the application must start") + describe(*app)));
        QCOMPARE(shown(state), expected);

        if (poke) {
            QVERIFY2(waitForLine(*app, WatcherLog::registered),
                qPrintable(QStringLiteral("must own the bus name") + describe(*app)));
            QVERIFY2(poke(), "the change must be made");
            // The last line of each list occurs twice in it, at the start and after the change, so
            // its second occurrence means that the reload is over. Waiting for the "changed" line
            // would be too early, as that is logged before the file is read again.
            QVERIFY2(waitForLine(*app, lines.last(), 2),
                qPrintable(QStringLiteral("the change must be noticed and handled") + describe(*app)));
        }
        QCOMPARE(shown(app->request("state")), expected);
        FINISH_CLEANLY(*app, lines);
    }

    // A running application whose file is saved with hostile or broken
    // content keeps its settings, or takes the file's usable values, and
    // still follows the next good edit.
    void badConfigEdit_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QStringList>("messages");

        // What badConfigEdit starts every application with. A row that expects this text says that
        // the bad content altered nothing.
        const QByteArray previous = settings(13, 700, "QWindowsStyle");

        // Over the size limit: not read, as a file that cannot be opened.
        QJsonObject padded = configObject(fullConfig(17, 900, QStringLiteral("Fusion")));
        // The padding alone has 10 * 1024 * 1024 = 10485760 characters, and the settings come on
        // top. They are valid and differ from the earlier ones, so reading the file after all
        // would show as 17, 900 and Fusion.
        padded.insert(QStringLiteral("pad"), QString(10 * 1024 * 1024, QLatin1Char('x')));
        // The sandbox does not exist yet when rows are built, so the message holds the mark, which
        // the test function replaces by the real path.
        QTest::newRow("ten-mebibytes-previous-kept") << QJsonDocument(padded).toJson(QJsonDocument::Compact)
                                                     << previous << QStringList { failedOpenLine(configPathMark) };
        // The text before the two bytes is 23 bytes long, at positions 0 to 22, so the first
        // invalid byte is at offset 23.
        QTest::newRow("invalid-utf8-previous-kept")
            << QByteArray(R"({"theme": {"style": "Fu)") + QByteArray::fromHex("fffe") + QByteArray(R"(sion"}})")
            << previous << QStringList { parseErrorLine(23, "invalid UTF8 string") };
        // Nineteen bytes come before the NUL, which puts it at offset 19, where a value should
        // begin. It is added as a char because a string literal would end there.
        QTest::newRow("nul-bytes-previous-kept")
            << QByteArray(R"({"theme": {"style":)") + char(0) + QByteArray(R"( "Fusion"}})") << previous
            << QStringList { parseErrorLine(19, "illegal number") };
        // Qt's parser allows 1024 levels. The 1025th bracket is one too many, and the offset is
        // the position just after it.
        QTest::newRow("nested-10000-deep-previous-kept")
            << QByteArray(10000, '[') + QByteArray(10000, ']') << previous
            << QStringList { parseErrorLine(1025, "too deeply nested document") };
        // 1e400 is too large for a double. The number takes up positions 28 to 32, and the error
        // is reported at 33, right after it.
        QTest::newRow("number-1e400-previous-kept") << QByteArray(R"({"theme": {"font": {"size": 1e400}}})") << previous
                                                    << QStringList { parseErrorLine(33, "illegal number") };
        // Both numbers are valid JSON and finite doubles but exceed the int maximum of 2147483647.
        // The file is therefore accepted: Fusion is taken from it, and the two unusable values
        // become the defaults 11 and 1000, not the previous 13 and 700.
        QTest::newRow("whole-numbers-beyond-int-defaults")
            << configText(fullConfig(1e10, 1e308, QStringLiteral("Fusion")))
            << settings(11, 1000, "QFusionStyle")
            << QStringList {
                   QStringLiteral("lumora.configmanager: Config: expected integer at \"theme.font.size\" but got "
                                  "out-of-range number 1e+10"),
                   QStringLiteral("lumora.configmanager: Config: expected integer at \"misc.cursorFlashTime\" but got "
                                  "out-of-range number 1e+308"),
               };
    }

    void badConfigEdit()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, messages);

        const QString path = sandbox->configPath();
        messages.replaceInStrings(configPathMark, path);
        QVERIFY(writeFile(path, fullConfigText(13, 700, QStringLiteral("Windows"))));
        QJsonObject state;
        auto app = startProbe(environment(path), {}, &state);
        QVERIFY2(state.value(QStringLiteral("reply")) == QLatin1String("ready"),
            qPrintable(QStringLiteral("the application must start") + describe(*app)));
        QCOMPARE(shown(state), settings(13, 700, "QWindowsStyle"));
        QVERIFY2(
            waitForLine(*app, WatcherLog::registered), qPrintable(QStringLiteral("must own the bus name") + describe(*app)));

        QVERIFY2(saveFile(path, content), "the bad content must be saved");
        // The first such line came from the start, so the second marks the end of handling the bad
        // content. The good edit below brings the third.
        QVERIFY2(waitForLine(*app, WatcherLog::watchingFile(path), 2),
            qPrintable(QStringLiteral("the bad edit must be noticed and handled") + describe(*app)));
        QCOMPARE(shown(app->request("state")), expected);

        // The values 15 and 800 occur neither in the starting configuration nor among the
        // defaults, so seeing them proves that this edit was read.
        QVERIFY2(saveFile(path, fullConfigText(15, 800, QStringLiteral("Windows"))), "the good content must be saved");
        QVERIFY2(waitForLine(*app, WatcherLog::watchingFile(path), 3),
            qPrintable(QStringLiteral("the next edit must be noticed") + describe(*app)));
        QCOMPARE(shown(app->request("state")), settings(15, 800, "QWindowsStyle"));

        FINISH_CLEANLY(*app,
            QStringList({ WatcherLog::watchingFile(path), WatcherLog::registered, WatcherLog::changed }) + messages
                + QStringList({ WatcherLog::watchingFile(path), WatcherLog::changed, WatcherLog::watchingFile(path) }));
    }

    // The configured color scheme file is no usable scheme. The application
    // starts, and reloads later, without waiting; its palette is built from
    // what the file holds that can be used, or from the defaults.
    void badColorScheme_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("content");
        // True if the application is expected to use the colors in the file, false if the palette
        // must equal that of a scheme that does not exist.
        QTest::addColumn<bool>("fileColors");

        const QByteArray colors = "[Colors:Window]\nBackgroundNormal=1,2,3\n[Colors:View]\nBackgroundNormal=4,5,6\n";
        QTest::newRow("fifo-without-writer-defaults") << QByteArray("fifo") << QByteArray() << false;
        QTest::newRow("binary-garbage-defaults") << QByteArray("file") << binaryGarbage(64 * 1024) << false;
        QTest::newRow("empty-defaults") << QByteArray("file") << QByteArray() << false;
        QByteArray comments;
        // Each comment line is 2 + 61 + 1 = 64 bytes, so 163840 of them make up exactly 10 MiB and
        // the colors push the file beyond that.
        const QByteArray comment = "# " + QByteArray(61, '-') + '\n';
        while (comments.size() < 10 * 1024 * 1024)
            comments += comment;
        // The padding goes between the two sections, so reading only the beginning of the file
        // would give the window color 1,2,3 and fail the comparison.
        const qsizetype view = colors.indexOf("[Colors:View]");
        // Files over the size limit are not read: the palette of a missing scheme.
        QTest::newRow("ten-mebibytes-defaults")
            << QByteArray("file") << colors.left(view) + comments + colors.mid(view) << false;
        QTest::newRow("sparse-two-hundred-mebibytes-defaults") << QByteArray("sparse") << colors << false;
        // Two overlong lines, one a color value of 512000 digits and one without an equals sign,
        // come before the usable sections. The file stays near 1 MB, and the colors after those
        // lines must still be found.
        QTest::newRow("lines-of-half-a-mebibyte-read-through") << QByteArray("file")
                                                               << "[Colors:Window]\nForegroundNormal="
                + QByteArray(512 * 1000, '7') + '\n' + QByteArray(512 * 1000, 'j') + '\n' + colors
                                                               << true;
    }

    void badColorScheme()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, content);
        QFETCH(bool, fileColors);

        const QString scheme = sandbox->path(QStringLiteral("scheme.colors"));
        if (kind == "fifo")
            QVERIFY2(::mkfifo(QFile::encodeName(scheme).constData(), 0600) == 0, "cannot create a FIFO");
        else
            QVERIFY2(writeFile(scheme, content), "cannot write the scheme");
        if (kind == "sparse")
            QVERIFY2(QFile::resize(scheme, 200 * 1024 * 1024), "cannot grow the scheme");
        const QString path = sandbox->configPath();
        const QByteArray config = fullConfigText(13, 700, QStringLiteral("Windows"), scheme);
        QVERIFY(writeFile(path, config));

        const QJsonValue reference = referencePalette(scheme);
        // The reference is checked before the application is compared with it. Otherwise a
        // reference that missed the file's colors could agree with an application that missed them
        // too.
        if (fileColors) {
            QCOMPARE(reference.toObject().value(QStringLiteral("Active:Window")).toString(), argb(1, 2, 3));
            QCOMPARE(reference.toObject().value(QStringLiteral("Active:Base")).toString(), argb(4, 5, 6));
        } else {
            QCOMPARE(reference, referencePalette(sandbox->path(QStringLiteral("absent.colors"))));
        }

        QJsonObject state;
        auto app = startProbe(environment(path), {}, &state);
        QVERIFY2(state.value(QStringLiteral("reply")) == QLatin1String("ready"),
            qPrintable(QStringLiteral("the application must start") + describe(*app)));
        QCOMPARE(at(state, QStringLiteral("themePalette")), reference);
        QCOMPARE(at(state, QStringLiteral("palette.Active:Window")),
            reference.toObject().value(QStringLiteral("Active:Window")));
        QCOMPARE(shown(state), settings(13, 700, "QWindowsStyle"));

        // A change reads the scheme again.
        QVERIFY2(
            waitForLine(*app, WatcherLog::registered), qPrintable(QStringLiteral("must own the bus name") + describe(*app)));
        // The content is the same as before, so only the reload is tested and the palette must
        // come out equal.
        QVERIFY2(saveFile(path, config), "the configuration must be saved again");
        QVERIFY2(waitForLine(*app, WatcherLog::watchingScheme(scheme), 2),
            qPrintable(QStringLiteral("the change must be noticed and handled") + describe(*app)));
        state = app->request("state");
        QCOMPARE(at(state, QStringLiteral("themePalette")), reference);
        // The configured path is still reported as it stands in the configuration, even where the
        // file behind it gave no colors.
        QCOMPARE(at(state, QStringLiteral("property.value")).toString(), scheme);

        FINISH_CLEANLY(*app,
            QStringList({ WatcherLog::watchingFile(path), WatcherLog::watchingScheme(scheme), WatcherLog::registered, WatcherLog::changed, WatcherLog::watchingFile(path),
                WatcherLog::watchingScheme(scheme) }));
    }

    // The owner quits, and the other applications quit one after the other
    // while they are still handing the name on among themselves.
    void quitWhileNameChangesHands()
    {
        const QString path = sandbox->configPath();
        QVERIFY(writeFile(path, fullConfigText(13, 700, QStringLiteral("Windows"))));
        QJsonObject state;
        std::vector<std::unique_ptr<ChildApp>> apps;
        for (int i = 0; i < 10; ++i) {
            apps.push_back(startProbe(environment(path), {}, &state));
            ChildApp &app = *apps.back();
            QVERIFY2(state.value(QStringLiteral("reply")) == QLatin1String("ready"),
                qPrintable(QStringLiteral("the application must start") + describe(app)));
            // Each application settles before the next one starts, so the first is the owner and
            // the other nine are connected to it.
            QVERIFY2(waitForLine(app, i == 0 ? WatcherLog::registered : WatcherLog::connected),
                qPrintable(QStringLiteral("the application must take its role") + describe(app)));
        }

        // A set of permitted lines, not a sequence. Which application takes over, and whether it
        // gets that far before it is told to quit, depends on timing. No "changed" line is
        // allowed, since nobody edits the file.
        const QStringList roleLines { WatcherLog::watchingFile(path), WatcherLog::registered, WatcherLog::connected, WatcherLog::takeOver };
        // Finishing in starting order means the owner leaves first and the name is up for grabs
        // while the rest are being stopped.
        for (const auto &app : apps) {
            QVERIFY2(app->finish(),
                qPrintable(QStringLiteral("the application did not exit cleanly: ") + app->exitDescription()));
            for (const QString &line : std::as_const(app->errorLines))
                QVERIFY2(roleLines.contains(line), qPrintable(QStringLiteral("unexpected line: ") + line));
        }
    }

    // The bus daemon dies under three running applications. They keep their
    // settings and go on answering; the owner still follows the file, which
    // it watches itself; nothing is logged about the loss, and each exits
    // with status 0.
    void sessionBusDisappears()
    {
        const QString scheme = sandbox->path(QStringLiteral("dark.colors"));
        QVERIFY(writeFile(scheme, darkSchemeText()));
        const QString path = sandbox->configPath();
        QVERIFY(writeFile(path, fullConfigText(13, 700, QStringLiteral("Windows"), scheme)));
        const QByteArray before = settings(13, 700, "QWindowsStyle");
        const QJsonValue palette = referencePalette(scheme);

        QJsonObject state;
        std::vector<std::unique_ptr<ChildApp>> apps;
        // The first becomes the owner and the other two follow it. The third runs with other
        // arguments and is left out of the comparison of shown settings below, which includes the
        // style class; its palette and scheme path are checked.
        for (const QStringList &arguments : { QStringList(), QStringList(), QStringList { QStringLiteral("--gui") } }) {
            apps.push_back(startProbe(environment(path), arguments, &state));
            ChildApp &app = *apps.back();
            QVERIFY2(state.value(QStringLiteral("reply")) == QLatin1String("ready"),
                qPrintable(QStringLiteral("the application must start") + describe(app)));
            QVERIFY2(waitForLine(app, apps.size() == 1 ? WatcherLog::registered : WatcherLog::connected),
                qPrintable(QStringLiteral("the application must take its role") + describe(app)));
        }
        ChildApp &owner = *apps.front();

        // Has to come after all three have logged their roles, so that it hits established
        // connections.
        sandbox->bus()->kill();

        for (const auto &app : apps) {
            state = app->request("state");
            QVERIFY2(state.value(QStringLiteral("reply")) == QLatin1String("state"),
                qPrintable(QStringLiteral("the application must still answer") + describe(*app)));
            QCOMPARE(at(state, QStringLiteral("themePalette")), palette);
            QCOMPARE(at(state, QStringLiteral("property.value")).toString(), scheme);
            if (app.get() != apps.back().get())
                QCOMPARE(shown(state), before);
        }

        // The scheme stays the same while size, flash time and style change, so the palette cannot
        // show whether an application followed the edit.
        QVERIFY2(saveFile(path, fullConfigText(16, 850, QStringLiteral("Fusion"), scheme)), "the edit must be saved");
        QVERIFY2(waitForLine(owner, WatcherLog::watchingScheme(scheme), 2),
            qPrintable(QStringLiteral("the owner must still notice the edit") + describe(owner)));
        QCOMPARE(shown(owner.request("state")), settings(16, 850, "QFusionStyle"));
        // The followers can hear of it only through the bus.
        for (size_t i = 1; i < apps.size(); ++i) {
            state = apps.at(i)->request("state");
            QCOMPARE(at(state, QStringLiteral("themePalette")), palette);
            // 700 is the flash time from before the edit, which set 850. The owner has already
            // shown the new values at this point, so the followers are not merely being asked too
            // early.
            QCOMPARE(at(state, QStringLiteral("hints.0")).toString(), QStringLiteral("QVariant(int, 700)"));
        }

        FINISH_CLEANLY(owner,
            QStringList({ WatcherLog::watchingFile(path), WatcherLog::watchingScheme(scheme), WatcherLog::registered, WatcherLog::changed, WatcherLog::watchingFile(path),
                WatcherLog::watchingScheme(scheme) }));
        // The followers' whole output is the one line from connecting: none of them tries to take
        // over the name or starts watching the file after the bus is gone.
        for (size_t i = 1; i < apps.size(); ++i)
            FINISH_CLEANLY(*apps.at(i), QStringList { WatcherLog::connected });
    }
};

QTEST_MAIN(TestResilience)
#include "tst_resilience.moc"

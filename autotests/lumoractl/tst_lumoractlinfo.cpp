// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configkeys.h"
#include "filelimits.h"
#include "support/files.h"
#include "support/hostileconfigs.h"
#include "support/sandbox.h"
#include "support/watchprocess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTest>

// lumoractl show, status, list, keys, schema and --help.
class TestLumoractlInfo : public QObject {
    Q_OBJECT

private:
    // Qt Test calls init() before each test function and each data row and cleanup() after it, so
    // the configuration files, icon folders and environment entries one row adds are gone when the
    // next one starts.
    std::unique_ptr<Sandbox> sandbox;

    // Empty lines are dropped, so the indexes used by the tests count non-empty lines. Output that
    // is nothing but a newline becomes an empty list, which bashCompletion() relies on for rows
    // that expect no candidates.
    static QStringList lines(const QByteArray &output)
    {
        return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void init() { sandbox = std::make_unique<Sandbox>(Sandbox::ConfigSearched); }
    void cleanup() { sandbox.reset(); }

    // The list is kept by hand: a command that is missing here has neither its own help nor its
    // entry in the general help tested.
    void help_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *command :
            { "show", "watch", "check", "set", "unset", "status", "list", "init", "keys", "schema" })
            QTest::newRow(command) << QString::fromLatin1(command);
    }

    void help()
    {
        QFETCH(QString, command);
        // Help that was asked for goes to standard output with exit status 0. The usage text after
        // a mistake goes to standard error with status 2, as unknownCommand() checks.
        const ProcessResult result = sandbox->lumoractl({ command, QStringLiteral("--help") });
        QVERIFY2(result.out.startsWith("Usage: lumoractl " + command.toLatin1()), result.out.constData());
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);

        const ProcessResult overview = sandbox->lumoractl({ QStringLiteral("--help") });
        // The newline and two spaces in front and the space behind tie the match to the start of
        // an entry. For "set", the entry of "unset" does not match, and neither does a mention of
        // the word in running text.
        QVERIFY2(overview.out.contains("\n  " + command.toLatin1() + ' '), "the overview does not list the command");
    }

    void unknownCommand()
    {
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("frobnicate") });
        // Just the beginning is compared, so the list of commands after the usage line can grow
        // without touching this test. Status 2 stands for a wrong command line, the same as for an
        // unknown subject of list.
        QVERIFY2(result.err.startsWith("lumoractl: unknown command 'frobnicate'\nUsage: lumoractl COMMAND"),
            result.err.constData());
        QCOMPARE(result.exitCode, 2);
    }

    // Two folders hold a Mine.colors, and one file has another extension. The list must hold full
    // paths in a fixed order: the user's data folder, then the system's color-schemes, then
    // lumora/color-schemes. notes.txt must not appear.
    void listColorSchemes()
    {
        sandbox->write(QStringLiteral("data/color-schemes/Mine.colors"), "[Colors:Window]\n");
        sandbox->write(QStringLiteral("data/color-schemes/notes.txt"), "");
        sandbox->write(QStringLiteral("sysdata/color-schemes/Mine.colors"), "[Colors:Window]\n");
        sandbox->write(QStringLiteral("sysdata/color-schemes/Breeze.colors"), "[Colors:Window]\n");
        sandbox->write(QStringLiteral("sysdata/lumora/color-schemes/Lumora.colors"), "[Colors:Window]\n");
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("list"), QStringLiteral("schemes") });
        // The user's Mine.colors hides the system one of the same name.
        QCOMPARE(lines(result.out),
            (QStringList { sandbox->path(QStringLiteral("data/color-schemes/Mine.colors")),
                sandbox->path(QStringLiteral("sysdata/color-schemes/Breeze.colors")),
                sandbox->path(QStringLiteral("sysdata/lumora/color-schemes/Lumora.colors")) }));
        QCOMPARE(result.err, QByteArray());
    }

    // Each folder here is one case of what counts as an icon theme. The expected list is sorted
    // without regard to case, yet "Alpha" and "alpha" stay two themes because the names differ,
    // while Zeta, found under both home/.icons and sysdata/icons, is listed once.
    void listIconThemes()
    {
        sandbox->write(QStringLiteral("home/.icons/Zeta/index.theme"), "[Icon Theme]\nName=Zeta\n");
        sandbox->write(QStringLiteral("data/icons/alpha/index.theme"), "[Icon Theme]\nName=alpha\n");
        sandbox->write(QStringLiteral("sysdata/icons/Alpha/index.theme"), "[Icon Theme]\nName=Alpha\n");
        sandbox->write(QStringLiteral("sysdata/icons/Zeta/index.theme"), "[Icon Theme]\nName=Zeta\n");
        // This folder has an image but no index.theme, and the next one has an index without an
        // [Icon Theme] group. Neither is in the expected list.
        sandbox->write(QStringLiteral("sysdata/icons/hicolor/16x16/a.png"), "");
        sandbox->write(QStringLiteral("sysdata/icons/cursors-only/index.theme"), "[X-Cursor]\n");
        // A cursor theme with an index but no icons (as breeze_cursors and DMZ-White are).
        sandbox->write(QStringLiteral("sysdata/icons/Pointer/index.theme"), "[Icon Theme]\nName=Pointer\n");
        // The cursors folder is what sets Pointer apart from Zeta: both have an index without
        // Directories, but Zeta has no cursors and is still listed.
        sandbox->write(QStringLiteral("sysdata/icons/Pointer/cursors/left_ptr"), "Xcur");
        // ... and one with both.
        sandbox->write(QStringLiteral("sysdata/icons/Both/index.theme"),
            "[Icon Theme]\nName=Both\nDirectories=16\n[16]\nSize=16\n");
        sandbox->write(QStringLiteral("sysdata/icons/Both/cursors/left_ptr"), "Xcur");
        // Xcursor's "default" folder, whose index only names the cursor theme,
        // has no icons either; a folder that inherits a theme of icons has them.
        sandbox->write(
            QStringLiteral("home/.icons/default/index.theme"), "[Icon Theme]\nName=Default\nInherits=Pointer\n");
        // Alias has no Directories of its own and is listed because it inherits Alpha. The
        // "default" folder above inherits Pointer, which has cursors alone, so it stays out.
        sandbox->write(
            QStringLiteral("data/icons/Alias/index.theme"), "[Icon Theme]\nName=Alias\nInherits=Alpha, hicolor\n");
        // Lumora passes over an index.theme too large to read.
        const QString huge = sandbox->write(QStringLiteral("sysdata/icons/Huge/index.theme"), "[Icon Theme]\n");
        // Growing the file leaves its valid first line in place and pads it with zero bytes, so
        // the size of 2 MiB is what keeps Huge out of the list.
        QVERIFY2(QFile::resize(huge, 2 * 1024 * 1024), "cannot grow the index");
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("list"), QStringLiteral("icon-themes") });
        QCOMPARE(lines(result.out), (QStringList { "Alias", "Alpha", "alpha", "Both", "Zeta" }));
    }

    // Xcursor themes: a folder with a cursors folder, with or without an index.theme.
    void listCursorThemes()
    {
        // Mine exists in the user's and in the system's folder and must come out once. The order
        // ignores case: by character code "Mine" would come before "big_cursors".
        sandbox->write(QStringLiteral("home/.icons/Mine/cursors/left_ptr"), "Xcur");
        sandbox->write(QStringLiteral("sysdata/icons/Mine/cursors/left_ptr"), "Xcur");
        // The theme is listed by its folder, big_cursors, and not by the "Big" that its index
        // gives as its name.
        sandbox->write(QStringLiteral("sysdata/icons/big_cursors/index.theme"), "[Icon Theme]\nName=Big\n");
        sandbox->write(QStringLiteral("sysdata/icons/big_cursors/cursors/left_ptr"), "Xcur");
        sandbox->write(QStringLiteral("sysdata/icons/icons-only/index.theme"), "[Icon Theme]\nName=Icons\n");
        // Here "cursors" is a plain file, so a test for mere existence would wrongly list this
        // folder.
        sandbox->write(QStringLiteral("sysdata/icons/cursors-file/cursors"), "not a folder");
        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("list"), QStringLiteral("cursor-themes") });
        QCOMPARE(lines(result.out), (QStringList { "big_cursors", "Mine" }));
        QCOMPARE(result.err, QByteArray());
    }

    // Styles and dialog themes come from the Qt plug-ins of the machine, so the test looks for
    // single entries and does not compare whole lists.
    void listStylesAndDialogThemes()
    {
        const QStringList styles = lines(sandbox->lumoractl({ QStringLiteral("list"), QStringLiteral("styles") }).out);
        QVERIFY2(styles.contains(QLatin1String("Fusion")), "Qt's Fusion style is missing");
        QVERIFY2(!styles.contains(QLatin1String("lumora"), Qt::CaseInsensitive), "lumora is no style to configure");

        const QStringList themes
            = lines(sandbox->lumoractl({ QStringLiteral("list"), QStringLiteral("dialog-themes") }).out);
        QVERIFY2(
            !themes.contains(QLatin1String("lumora"), Qt::CaseInsensitive), "lumora is no dialog theme to configure");
        // The gtk3 entry can be demanded only where Qt has that plug-in installed; elsewhere this
        // check is passed over and the test still succeeds.
        if (QFileInfo::exists(
                QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platformthemes/libqgtk3.so")))
            QVERIFY2(themes.contains(QLatin1String("gtk3")), "the installed gtk3 platform theme is not listed");

        const ProcessResult wrong = sandbox->lumoractl({ QStringLiteral("list"), QStringLiteral("fonts") });
        QVERIFY2(
            wrong.err.startsWith("lumoractl: cannot list 'fonts'\nUsage: lumoractl list WHAT"), wrong.err.constData());
        QCOMPARE(wrong.exitCode, 2);
    }

    // A row says whether there is a configuration file, what it holds, whether lumoractl watch
    // runs beside it, and the problem that status must report. An empty problem also means exit
    // status 0.
    void status_data()
    {
        QTest::addColumn<bool>("withConfig");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("withWatcher");
        QTest::addColumn<QString>("problem"); // after "<file>"; none when empty
        QTest::newRow("nothing") << false << QByteArray() << false << QString();
        QTest::newRow("file-and-watching-process") << true << QByteArray("{}") << true << QString();
        // The JSON is valid and only the type of one value is wrong. That does not make Lumora
        // ignore the whole file, so status prints no problem here.
        QTest::newRow("file-with-a-wrong-value")
            << true << QByteArray("{\"fonts\": {\"general\": 12}}") << true << QString();
        QTest::newRow("file-does-not-parse")
            << true << QByteArray("{\n  \"theme\": {\"colorScheme\": \"LumoraDark\"\n") << true
            << QStringLiteral(":3:1: invalid JSON: expected ',' or '}' after a member, found the end of the file; Lumora ignores the whole file");
        QTest::newRow("top-level-array")
            << true << QByteArray("[]") << false
            << QStringLiteral(":1:1: the top level must be an object, not an array; Lumora ignores the whole file");
    }

    // Runs lumoractl status on a private session bus and checks its output piece by piece. Lines
    // that have been checked are removed from the list, so the indexes further down are the same
    // for every row, with or without a problem.
    void status()
    {
        QFETCH(bool, withConfig);
        QFETCH(QByteArray, content);
        QFETCH(bool, withWatcher);
        QFETCH(QString, problem);
        const QString file = withConfig ? sandbox->write(QStringLiteral("config/lumora/config.json"), content) : QString();
        // The bus must be up and its address in the environment before the watcher and status
        // start, since a process gets its environment when it starts. Both then talk to the same
        // bus. The bus is declared before the watcher, so when a failed check returns early, the
        // watcher is destroyed first.
        SessionBus bus(sandbox->environment);
        QVERIFY2(bus.isValid(), "dbus-daemon must start a bus");
        sandbox->environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());

        std::unique_ptr<WatchProcess> watcher;
        if (withWatcher) {
            watcher = std::make_unique<WatchProcess>(sandbox->environment);
            // Without this wait, status could run before the watcher has taken its name on the bus
            // and report that no process owns it.
            QVERIFY2(watcher->waitUntilOwner(), qPrintable(watcher->log().join(QLatin1Char('\n'))));
        }

        const ProcessResult result = sandbox->lumoractl({ QStringLiteral("status") });
        QStringList output = lines(result.out);
        if (!problem.isEmpty()) {
            // value() gives an empty string for an index past the end, so output that is too short
            // fails the comparison here, where at() would be out of range.
            QCOMPARE(output.value(1), QStringLiteral("Problem:                ") + file + problem);
            QCOMPARE(output.value(2),
                QStringLiteral("Settings in use:        running applications keep what they read before the file "
                               "broke; applications started now get every default ('lumoractl check' shows what "
                               "to fix)"));
            // The problem takes exactly two lines, after the one for the configuration file. With
            // them gone, the output has the same layout as in the rows without a problem.
            output.remove(1, 2);
        }
        // Checked first so that the calls of at() below stay in range. The eleven lines are the
        // file, the watcher, the applications, five on the look in force, the environment variable
        // and the two plug-ins.
        QCOMPARE(output.size(), 11);
        // lumoractl watch holds the bus name, but is no application with the platform theme.
        QCOMPARE(output.at(2),
            QStringLiteral("Applications:           0 with Lumora on this bus (Qt 6: 0, Qt 5: 0)"));
        // With the applications line gone, the five lines on the look in force move up to index 2,
        // where mid(2, 5) takes them.
        output.remove(2);
        // Light or dark as applications started now take it: the bus has no
        // settings portal.
        QCOMPARE(output.mid(2, 5),
            QStringList({ QStringLiteral("Light or dark:          light (no settings portal on the session bus)"),
                QStringLiteral("Settings portal:        none on the session bus"),
                QStringLiteral("Color scheme in force:  none (Qt's palette)"),
                QStringLiteral("Icon theme in force:    none"),
                QStringLiteral("Accent color:           none (the scheme's own colors)") }));
        // What is left are five lines: file, watcher, QT_QPA_PLATFORMTHEME, platform theme plug-in
        // and style plug-in, at indexes 0 to 4.
        output.remove(2, 5);
        QCOMPARE(output.at(0),
            withConfig ? QStringLiteral("Configuration file:     ") + file
                       : QStringLiteral("Configuration file:     none (every setting has its default; "
                                        "'lumoractl init' writes %1)")
                             .arg(sandbox->path(QStringLiteral("config/lumora/config.json"))));
        if (withWatcher) {
            // The unique bus name, such as ":1.4", is up to the bus, so it is matched by its form.
            // The process id and the command line are captured and compared with those of the
            // watcher this test started.
            static const QRegularExpression owned(
                QStringLiteral("^Change watcher:         org\\.lumora\\.ConfigWatcher is owned by :[0-9]+\\.[0-9]+, "
                               "process ([0-9]+) \\((.*)\\)$"));
            const QRegularExpressionMatch match = owned.match(output.at(1));
            QVERIFY2(match.hasMatch(), qPrintable(output.at(1)));
            QCOMPARE(match.captured(1).toLongLong(), watcher->pid());
            QCOMPARE(match.captured(2), QStringLiteral(LUMORA_BIN_DIR "/lumoractl watch"));
        } else {
            QCOMPARE(output.at(1),
                QStringLiteral("Change watcher:         no process owns org.lumora.ConfigWatcher "
                               "(no application with Lumora runs in this session)"));
        }
        QCOMPARE(output.at(2),
            QStringLiteral("QT_QPA_PLATFORMTHEME:   not set here (applications started from here do not use Lumora)"));
        // For the two plug-ins just the label is compared; the text after it is shown if the check
        // fails.
        QVERIFY2(output.at(3).startsWith(QLatin1String("Platform theme plug-in: ")), qPrintable(output.at(3)));
        QVERIFY2(output.at(4).startsWith(QLatin1String("Style plug-in:          ")), qPrintable(output.at(4)));
        QCOMPARE(result.err, QByteArray());
        // Status 1 is for a file that is ignored as a whole. The row with a wrong value expects 0.
        QCOMPARE(result.exitCode, problem.isEmpty() ? 0 : 1);

        if (withWatcher) {
            // The watcher is stopped while its bus still runs, so that it ends by request and not
            // because its connection broke. stop() returns a text that is empty on success.
            const QString failure = watcher->stop();
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        QVERIFY2(bus.stop(), "the session bus did not end cleanly");
    }

    // Every command over the files that the applications meet in
    // tst_gallery: none crashes or prints a stray message; check and status
    // report what they find by their exit status.
    void hostileConfig_data()
    {
        QTest::addColumn<QByteArray>("content");
        for (const HostileConfigs::Config &config : HostileConfigs::all())
            QTest::newRow(config.name) << config.content;
    }

    void hostileConfig()
    {
        QFETCH(QByteArray, content);
        const QString file = sandbox->write(QStringLiteral("config/lumora/config.json"), content);
        // The row's name picks the exit status expected of check: 1 for names that begin with
        // "every-number", 0 for the others. Renaming such a row in HostileConfigs changes what
        // this test expects.
        const bool outsideRanges = QByteArrayView(QTest::currentDataTag()).startsWith("every-number");
        // The commands run in this order on one file. check and status come before set and unset,
        // so they meet the content as the row wrote it; those after meet what set and unset left
        // behind.
        const QList<std::pair<QStringList, int>> commands {
            { { QStringLiteral("check") }, outsideRanges ? 1 : 0 },
            { { QStringLiteral("status") }, 0 },
            { { QStringLiteral("show") }, 0 },
            { { QStringLiteral("set"), QStringLiteral("misc.wheelScrollLines"), QStringLiteral("4") }, 0 },
            { { QStringLiteral("unset"), QStringLiteral("theme.font.size") }, 0 },
            { { QStringLiteral("init") }, 1 }, // the file exists
            { { QStringLiteral("list"), QStringLiteral("schemes") }, 0 },
            { { QStringLiteral("list"), QStringLiteral("styles") }, 0 },
            { { QStringLiteral("keys") }, 0 },
        };
        for (const auto &[arguments, exitCode] : commands) {
            const ProcessResult result = sandbox->lumoractl(arguments);
            const QString what = arguments.join(QLatin1Char(' '));
            // A crash is tested before the exit status, so the failure message says that the
            // command crashed instead of showing a meaningless status.
            QVERIFY2(!result.crashed, qPrintable(what + QStringLiteral(" crashed: ") + QString::fromUtf8(result.err)));
            QVERIFY2(result.exitCode == exitCode,
                qPrintable(QStringLiteral("%1 exited with %2: %3").arg(what).arg(result.exitCode).arg(
                    QString::fromUtf8(result.err))));
            // Commands that are expected to fail may explain why on standard error; those that
            // succeed must leave it empty.
            if (exitCode == 0)
                QVERIFY2(result.err.isEmpty(), qPrintable(what + QStringLiteral(": ") + QString::fromUtf8(result.err)));
        }
        // set, unset and init all deal with this path, and none of them may leave the user without
        // the file.
        QVERIFY2(QFile::exists(file), "the file must still be there");
    }

    // The whole list is compared, so the command must print the keys in the order of the key
    // table, with no extra and no repeated name.
    void keysNamesEveryKey()
    {
        QStringList names;
        for (const Lumora::ConfigKey &key : Lumora::configKeys())
            names << QString::fromLatin1(key.key);
        QCOMPARE(lines(sandbox->lumoractl({ QStringLiteral("keys"), QStringLiteral("--names") }).out), names);
    }

    // Checks the installed form of the schema and then its content against the key table: once for
    // the settings of one application and once for the common ones.
    void schemaFollowsTheKeyTable()
    {
        // The schema from the build must equal the command's output byte for byte, so what is
        // checked on it below holds for both.
        const QByteArray built = readFile(QStringLiteral(LUMORA_BUILD_DIR "/data/lumora-config.schema.json"));
        QCOMPARE(built, sandbox->lumoractl({ QStringLiteral("schema") }).out);
        const QJsonObject schema = QJsonDocument::fromJson(built).object();
        QCOMPARE(schema.value(QLatin1String("additionalProperties")), QJsonValue(false));

        // A member of "applications" takes every key, none with a default of its own.
        const QJsonObject member
            = schema.value(QLatin1String("properties")).toObject().value(QLatin1String("applications")).toObject()
                  .value(QLatin1String("additionalProperties")).toObject();
        QCOMPARE(member.value(QLatin1String("additionalProperties")), QJsonValue(false));
        QVERIFY(member.value(QLatin1String("properties")).toObject().contains(QLatin1String("leaveAlone")));
        for (const Lumora::ConfigKey &key : Lumora::configKeys()) {
            // A key is followed part by part: "theme.font.size" goes through the properties of the
            // member, of "theme" and of "font". A part that is missing turns into an empty object
            // and stays empty, so one check after the loop finds a gap at any level.
            QJsonObject node = member;
            for (const QString &part : QString::fromLatin1(key.key).split(QLatin1Char('.')))
                node = node.value(QLatin1String("properties")).toObject().value(part).toObject();
            // A default here would be misleading, because a key that an application does not set
            // falls back to the common setting and not to a fixed value.
            QVERIFY2(!node.isEmpty() && !node.contains(QLatin1String("default")), key.key);
        }

        for (const Lumora::ConfigKey &key : Lumora::configKeys()) {
            QJsonObject node = schema;
            for (const QString &part : QString::fromLatin1(key.key).split(QLatin1Char('.'))) {
                // Tested at every object on the way, before stepping down, so that a misspelled
                // key is refused at each level: for "theme.font.size" at the top, in "theme" and
                // in "font".
                QCOMPARE(node.value(QLatin1String("additionalProperties")), QJsonValue(false));
                node = node.value(QLatin1String("properties")).toObject().value(part).toObject();
            }
            QVERIFY2(!node.isEmpty(), key.key);
            // A node without a default gives an undefined value, which differs from any value the
            // table has, null included.
            QCOMPARE(node.value(QLatin1String("default")), Lumora::defaultValue(key));
            const QJsonValue type = node.value(QLatin1String("type"));
            switch (key.type) {
            case Lumora::ConfigKey::Type::Int:
                QCOMPARE(type, QJsonValue(QStringLiteral("integer")));
                QCOMPARE(node.value(QLatin1String("minimum")).toInt(), key.minimum);
                QCOMPARE(node.value(QLatin1String("maximum")).toInt(), key.maximum);
                break;
            case Lumora::ConfigKey::Type::Bool:
                // A switch may also be written as 0 or 1, so the schema lists the four accepted
                // values, and this case compares that list instead of the type.
                QCOMPARE(node.value(QLatin1String("enum")), QJsonValue(QJsonArray { true, false, 0, 1 }));
                break;
            case Lumora::ConfigKey::Type::String:
            case Lumora::ConfigKey::Type::Path:
                QCOMPARE(type, QJsonValue(QStringLiteral("string")));
                break;
            }
        }
    }

    // The expected candidates are compared in order, so "show, set, status, schema" is the order
    // in which they must be offered, not the alphabetical one.
    void bashCompletion_data()
    {
        QTest::addColumn<QStringList>("words"); // the last one is being completed
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("commands") << QStringList { "lumoractl", "s" }
                                  << QStringList { "show", "set", "status", "schema" };
        QTest::newRow("keys-for-set") << QStringList { "lumoractl", "set", "misc.k" }
                                      << QStringList { "misc.keyboardScheme" };
        // The option and its argument stand between the command and the key. The completion has to
        // step over both, or it would take "x.json" for the key.
        QTest::newRow("keys-after-the-file-option") << QStringList { "lumoractl", "unset", "--file", "x.json",
            "theme.font." } << QStringList { "theme.font.family", "theme.font.size", "theme.font.weight" };
        // An empty last word is what bash passes when the cursor stands after a space: every value
        // is offered.
        QTest::newRow("switch-values") << QStringList { "lumoractl", "set", "misc.menusHaveIcons", "" }
                                       << QStringList { "true", "false" };
        QTest::newRow("styles-from-the-machine")
            << QStringList { "lumoractl", "set", "theme.style", "Fu" } << QStringList { "Fusion" };
        QTest::newRow("list-subjects") << QStringList { "lumoractl", "list", "i" } << QStringList { "icon-themes" };
        // DMZ-White is found because bashCompletion() puts a theme of that name into the sandbox.
        QTest::newRow("cursor-themes-from-the-machine")
            << QStringList { "lumoractl", "set", "theme.cursorTheme", "DMZ-W" } << QStringList { "DMZ-White" };
        QTest::newRow("options") << QStringList { "lumoractl", "check", "--q" } << QStringList { "--quiet" };
        QTest::newRow("application-option") << QStringList { "lumoractl", "show", "--" }
                                            << QStringList { "--app", "--help" };
        // leaveAlone belongs to an application and not to the common settings, so it is offered
        // after --app and, in the next row, not without it.
        QTest::newRow("application-key") << QStringList { "lumoractl", "set", "--app", "krita", "leave" }
                                         << QStringList { "leaveAlone" };
        QTest::newRow("application-key-without-application")
            << QStringList { "lumoractl", "set", "leave" } << QStringList {};
        QTest::newRow("application-key-values")
            << QStringList { "lumoractl", "set", "--app=krita", "leaveAlone", "t" } << QStringList { "true" };
    }

    // Does by hand what bash does on Tab: it fills COMP_WORDS and COMP_CWORD, calls the completion
    // function and prints COMPREPLY, one candidate to a line.
    void bashCompletion()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        QStringList quoted;
        // The quotes keep an empty word as an array element of its own; unquoted it would vanish
        // and COMP_CWORD would point past the end. A word in the rows must therefore not contain a
        // single quote itself.
        for (const QString &word : std::as_const(words))
            quoted << QLatin1Char('\'') + word + QLatin1Char('\'');
        // For the words "lumoractl" and "s" the script sets COMP_WORDS=('lumoractl' 's') and
        // COMP_CWORD=1, the index of the last word.
        const QString script = QStringLiteral("source '" LUMORA_SOURCE_DIR "/data/bash-completion/lumoractl'\n"
                                              "COMP_WORDS=(%1); COMP_CWORD=%2; _lumoractl\n"
                                              "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
                                   .arg(quoted.join(QLatin1Char(' ')))
                                   .arg(words.size() - 1);
        sandbox->write(QStringLiteral("sysdata/icons/DMZ-White/cursors/left_ptr"), "Xcur");
        // With the build's folder at the front of PATH, a lumoractl called by name is the one
        // under test, not one installed on the machine.
        sandbox->environment.insert(QStringLiteral("PATH"),
            QStringLiteral(LUMORA_BIN_DIR ":") + sandbox->environment.value(QStringLiteral("PATH")));
        const ProcessResult result
            = sandbox->run(QStringLiteral("bash"), { QStringLiteral("--norc"), QStringLiteral("-c"), script });
        QCOMPARE(QString::fromUtf8(result.err), QString());
        // With no candidates printf still prints one newline, which lines() drops, so the result
        // equals the empty list of the row.
        QCOMPARE(lines(result.out), expected);
    }

    // Nothing of a file too large is read: every setting shows its default.
    void showNamesAFileTooLargeToRead()
    {
        // The file starts with a valid setting of 7. If even its beginning were read, the last
        // check would find 7 from the file in place of the default 3.
        const QString file = sandbox->write(
            QStringLiteral("config/lumora/config.json"), "{\"misc\": {\"wheelScrollLines\": 7}}\n");
        QVERIFY2(QFile::resize(file, 150 * 1024 * 1024), "cannot grow the file");
        const QStringList shown = lines(sandbox->lumoractl({ QStringLiteral("show") }).out);
        QCOMPARE(shown.mid(0, 2),
            (QStringList { QStringLiteral("Configuration file: ") + file,
                QStringLiteral("The file cannot be read (file is 150 MiB, larger than the 1 MiB Lumora reads): every "
                               "setting has its default.") }));
        // The pattern allows any number of spaces between the columns, so their widths may change.
        // Exactly one line must match.
        QCOMPARE(shown.filter(QRegularExpression(QStringLiteral("^misc\\.wheelScrollLines +3 +default$"))).size(), 1);
    }

    // The settings as one application gets them, and where each comes from;
    // lumoractl itself is no application the file names.
    void showForAnApplication_data()
    {
        // "application" is the exact line expected, and empty when there must be none. "rows" are
        // regular expressions for key, value and source, where " +" covers the padding between the
        // columns.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("application");
        QTest::addColumn<QStringList>("rows");

        // wheelScrollLines stays at 3 although the file has a member "lumoractl" that sets 9: the
        // tool must not take its own member for the common settings.
        QTest::newRow("common") << QStringList() << QString()
                                << QStringList { "theme.font.size +12 +file", "misc.wheelScrollLines +3 +default",
                                       "misc.singleClickActivate +true +default" };
        // "Konsole" finds the member "konsole", so case does not matter. Its font size of 15
        // replaces the common 12, and keys it does not set keep their common value and source.
        QTest::newRow("member") << QStringList { "--app", "Konsole" }
                                << "Application: Konsole (member \"konsole\")"
                                << QStringList { "theme.font.size +15 +application",
                                       "misc.wheelScrollLines +3 +default", "misc.singleClickActivate +true +default" };
        // The member's font size of 500 is refused, and the common 12 takes its place, not the
        // built-in default. The valid switch in the same member still counts: one bad value does
        // not discard the others.
        QTest::newRow("refused-value-keeps-the-common-one")
            << QStringList { "--app=kate" } << "Application: kate (member \"kate\")"
            << QStringList { "theme.font.size +12 +file", "misc.singleClickActivate +false +application" };
        // Settings are still listed for an application that Lumora leaves alone; the line above
        // them says that they do not apply.
        QTest::newRow("left-alone")
            << QStringList { "--app", "krita" }
            << "Application: krita (member \"krita\"): Lumora leaves it alone, to Qt's own platform theme, from its "
               "next start"
            << QStringList { "theme.font.size +12 +file" };
        QTest::newRow("no-member")
            << QStringList { "--app", "dolphin" }
            << "Application: dolphin (no member of \"applications\" names it: the common settings)"
            << QStringList { "theme.font.size +12 +file" };
    }

    void showForAnApplication()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, application);
        QFETCH(QStringList, rows);
        // One file serves all rows, with a common font size of 12 and four members, each for one
        // case. Changing a value here affects the expectations of several rows.
        sandbox->write(QStringLiteral("config/lumora/config.json"), R"({"theme": {"font": {"size": 12}},
            "applications": {"konsole": {"theme": {"font": {"size": 15}}}, "lumoractl": {"misc": {"wheelScrollLines": 9}},
                "kate": {"theme": {"font": {"size": 500}}, "misc": {"singleClickActivate": false}},
                "krita": {"leaveAlone": true}}})");
        const ProcessResult result = sandbox->lumoractl(QStringList { QStringLiteral("show") } + arguments);
        QCOMPARE(QString::fromUtf8(result.err), QString());
        QCOMPARE(result.exitCode, 0);
        const QStringList shown = lines(result.out);
        QCOMPARE(shown.filter(QRegularExpression(QStringLiteral("^Application:"))),
            application.isEmpty() ? QStringList() : QStringList { application });
        // Each pattern must match one whole line. On failure the message holds the pattern and the
        // full output.
        for (const QString &row : rows)
            QVERIFY2(shown.filter(QRegularExpression(QLatin1Char('^') + row + QLatin1Char('$'))).size() == 1,
                qPrintable(row + QLatin1Char('\n') + shown.join(QLatin1Char('\n'))));
    }

    // lumora-config(5) is written with the limits of filelimits.h.
    void manualPageStatesTheLimits_data()
    {
        // The numbers come from the constants the code uses, so a changed limit fails here until
        // the page says the same.
        QTest::addColumn<QString>("text");
        QTest::newRow("configuration-file")
            << QStringLiteral("The file may be at most %1 MiB").arg(Lumora::configFileLimit.mebibytes);
        QTest::newRow("color-scheme")
            << QStringLiteral("merged under it: %1 MiB").arg(Lumora::colorSchemeFileLimit.mebibytes);
        QTest::newRow("icon-theme-index")
            << QStringLiteral("file of an icon theme: %1 MiB").arg(Lumora::iconThemeIndexLimit.mebibytes);
        QTest::newRow("recolored-icon")
            << QStringLiteral("inflates to): %1 MiB").arg(Lumora::recoloredIconLimit.mebibytes);
        QTest::newRow("other-svg-icon")
            << QStringLiteral("icon inflates to): %1 MiB").arg(Lumora::svgIconLimit.mebibytes);
        QTest::newRow("raster-icon") << QStringLiteral("a PNG or XPM icon: %1 MiB").arg(Lumora::rasterIconLimit.mebibytes);
    }

    void manualPageStatesTheLimits()
    {
        QFETCH(QString, text);
        // The page's source may break a sentence at any space, so newlines become spaces before
        // the search. Without that, a text that runs over two lines would not be found.
        const QString page = QString::fromUtf8(readFile(QStringLiteral(LUMORA_BUILD_DIR "/docs/lumora-config.5")))
                                 .replace(QLatin1Char('\n'), QLatin1Char(' '));
        QVERIFY2(page.contains(text), qPrintable(QStringLiteral("the page does not say: ") + text));
    }

    void manualPageListsEveryKey()
    {
        const QString page = QString::fromUtf8(readFile(QStringLiteral(LUMORA_BUILD_DIR "/docs/lumora-config.5")));
        QVERIFY2(!page.contains(QLatin1String("@LUMORA_KEYS@")), "the key list was not filled in");
        // Here the newlines are kept, since the one after the key marks its end: a key that is
        // merely the beginning of a longer one does not count as listed.
        for (const Lumora::ConfigKey &key : Lumora::configKeys())
            QVERIFY2(page.contains(QLatin1String(".B ") + QString::fromLatin1(key.key) + QLatin1Char('\n')), key.key);
    }
};

// The test itself needs no display, as it runs lumoractl as a separate process and reads its
// output; a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLumoractlInfo)
#include "tst_lumoractlinfo.moc"

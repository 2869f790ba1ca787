// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "support/appsbuild.h"
#include "support/childapp.h"
#include "support/probeapp.h"
#include "support/probereport.h"
#include "support/sandbox.h"
#include "support/virtualxserver.h"

#include <QFile>
#include <QJsonArray>
#include <QLibraryInfo>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

// Native dialogs come from the platform theme that the dialogTheme setting
// names. A recording platform theme plug-in of the tests ("lumoratestdialogs")
// writes every question it is asked, and its own creation and destruction,
// to a log file.

namespace {

const QString testTheme = QStringLiteral("lumoratestdialogs");
const QString missingTheme = QStringLiteral("lumoramissing");
// Expected ahead of the row's own messages in every run, also where no dialog theme is loaded.
const QString infoLine = QStringLiteral("lumora.platformtheme: Initializing lumora platform theme plugin");

QString usingLine(const QString &theme)
{
    return QStringLiteral("lumora.platformtheme: Using dialogs from \"%1\"").arg(theme);
}

QString failedLine(const QString &theme)
{
    return QStringLiteral("lumora.platformtheme: Failed to load dialog theme \"%1\"").arg(theme);
}

// The questions that asking about every dialog type puts to theme number id.
QStringList questions(int id, int types = 4)
{
    // Both questions are expected for a type, "use" before "create": questions(1) gives "use 1 0",
    // "create 1 0", "use 1 1" and so on up to "create 1 3", eight lines.
    QStringList lines;
    for (int type = 0; type < types; ++type)
        lines << QStringLiteral("use %1 %2").arg(id).arg(type) << QStringLiteral("create %1 %2").arg(id).arg(type);
    return lines;
}

// The position in the array is the dialog type, so a refusal of type 2 shows as false in the third
// place.
const QJsonArray allYes { true, true, true, true };
const QJsonArray allNo { false, false, false, false };

} // namespace

// A test writes the configuration, starts a probe process on it, asks the probe about its dialogs,
// ends it, and compares two records: the messages of the platform theme and the log of the
// recording plug-in. init() gives each data row a sandbox of its own, so the log starts empty and
// the theme numbers start at 1.
class TestDialogTheme : public QObject {
    Q_OBJECT

private:
    // Set by init() and dropped by cleanup(); logPath(), log() and environment() dereference it,
    // so they may be called only between the two.
    std::unique_ptr<Sandbox> sandbox;

    QString logPath() const { return sandbox->path(QStringLiteral("dialogs.log")); }

    QStringList log() const
    {
        QFile file(logPath());
        // A log that cannot be opened reads as an empty one. Rows in which the plug-in is never
        // created rely on this: they expect no lines, whether or not the file exists.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = sandbox->environment;
        // Replaces any rules the sandbox had set, in a copy; the sandbox's own environment stays
        // as it is. The messages the tests compare are logged in this category.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumora.platformtheme=true"));
        return env;
    }

private Q_SLOTS:
    void init()
    {
        sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
        QVERIFY2(sandbox->isValid(), "the temporary directories or the private session bus could not be made");
    }

    // Also runs after a row that failed halfway, so nothing of it is left for the next one.
    void cleanup() { sandbox.reset(); }

    void delegation_data()
    {
        QTest::addColumn<QString>("dialogTheme");
        QTest::addColumn<QStringList>("arguments");
        // The dialog type the plug-in is told to refuse, or -1 for none.
        QTest::addColumn<int>("refusedType");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QJsonArray>("use");
        QTest::addColumn<QJsonArray>("helper");
        QTest::addColumn<QStringList>("log");

        // The whole life of one theme asked once about four types: ten lines, with the destruction
        // last.
        const QStringList loaded = QStringList { QStringLiteral("created 1") } + questions(1)
            + QStringList { QStringLiteral("destroyed 1") };

        QTest::newRow("none-base-answers")
            << QString() << QStringList() << -1 << QStringList() << allNo << allNo << QStringList();
        QTest::newRow("loaded-by-key-every-type-forwarded")
            << testTheme << QStringList() << -1 << QStringList { usingLine(testTheme) } << allYes << allYes << loaded;
        // The log is the same as without a refusal: the theme is still asked both questions about
        // type 2, so the two false values are its own answers and not those of a theme that was
        // never asked.
        QTest::newRow("refusal-for-font-dialog-stands")
            << testTheme << QStringList() << 2 << QStringList { usingLine(testTheme) }
            << QJsonArray { true, true, false, true } << QJsonArray { true, true, false, true } << loaded;
        // Nothing is created, so the log stays empty and the dialogs get the same answers as with
        // no theme named.
        QTest::newRow("missing-key-warned")
            << missingTheme << QStringList() << -1 << QStringList { failedLine(missingTheme) } << allNo << allNo
            << QStringList();
        // The spellings vary the case, add a part after a colon and put spaces around the key.
        // Unlike a missing key, none of them may cause a warning.
        for (const char *own : { "lumora", "Lumora", "LUMORA", "lumora:x", "LUMORA:", " lumora :y" }) {
            // The quotes keep the leading space of the last spelling visible in the row's name.
            QTest::addRow("own-key \"%s\" refused silently", own)
                << QString::fromLatin1(own) << QStringList() << -1 << QStringList() << allNo << allNo << QStringList();
        }
        QTest::newRow("portal-application-gets-none")
            << testTheme << QStringList { QStringLiteral("--app-name"), QStringLiteral("xdg-desktop-portal-lumora") }
            << -1 << QStringList() << allNo << allNo << QStringList();
        // Differs from the row above only in the case of "XDG", which pins down that the
        // application's name is compared case-sensitively.
        QTest::newRow("portal-name-in-other-case-loads")
            << testTheme << QStringList { QStringLiteral("--app-name"), QStringLiteral("XDG-desktop-portal-lumora") }
            << -1 << QStringList { usingLine(testTheme) } << allYes << allYes << loaded;
        QTest::newRow("not-desktop-settings-aware-loads")
            << testTheme << QStringList { QStringLiteral("--not-aware") } << -1 << QStringList { usingLine(testTheme) }
            << allYes << allYes << loaded;
    }

    void delegation()
    {
        QFETCH(QString, dialogTheme);
        QFETCH(QStringList, arguments);
        QFETCH(int, refusedType);
        QFETCH(QStringList, messages);
        QFETCH(QJsonArray, use);
        QFETCH(QJsonArray, helper);
        // Hides the member function of the same name, hence this->log() below.
        QFETCH(QStringList, log);

        QVERIFY(sandbox->writeConfig({ { QStringLiteral("misc.dialogTheme"), dialogTheme } }));
        QProcessEnvironment env = environment();
        // 0 is a dialog type too, so only a negative number leaves the variable unset.
        if (refusedType >= 0)
            env.insert(QStringLiteral("LUMORA_TEST_DIALOG_REFUSE"), QString::number(refusedType));

        QJsonObject ready;
        auto probe = startProbe(env, arguments, &ready);
        QCOMPARE(ready.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
        // Asked once, with both arrays taken from the one reply: another request would put the
        // questions again and add lines the expected log does not have.
        const QJsonObject answers = probe->request("dialogs");
        QCOMPARE(answers.value(QStringLiteral("use")).toArray(), use);
        QCOMPARE(answers.value(QStringLiteral("helper")).toArray(), helper);
        // The probe must have ended before the log is read, since "destroyed 1" is written only
        // when the theme goes.
        FINISH_CLEANLY(*probe, QStringList { infoLine } + messages);
        QCOMPARE(this->log(), log);
    }

    // The setting changes while the application runs: the old theme goes
    // before the new value is looked at.
    void swapping_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("log");

        // The missing theme adds a warning but no log line, so "created 2" directly follows
        // "destroyed 1", although the probe is asked about its dialogs in between.
        QTest::newRow("A-to-missing-B-to-A")
            << QStringList { testTheme, missingTheme, testTheme }
            << QStringList { usingLine(testTheme), failedLine(missingTheme), usingLine(testTheme) }
            << QStringList { QStringLiteral("created 1") } + questions(1)
                + QStringList { QStringLiteral("destroyed 1"), QStringLiteral("created 2") } + questions(2)
                + QStringList { QStringLiteral("destroyed 2") };
        // An empty value ends the old theme as a missing one does, but without a warning.
        QTest::newRow("A-to-empty") << QStringList { testTheme, QString() } << QStringList { usingLine(testTheme) }
                                    << QStringList { QStringLiteral("created 1") } + questions(1)
                + QStringList { QStringLiteral("destroyed 1") };
    }

    void swapping()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, log);

        QVERIFY(sandbox->writeConfig({ { QStringLiteral("misc.dialogTheme"), values.first() } }));
        QJsonObject ready;
        auto probe = startProbe(environment(), {}, &ready);
        QCOMPARE(ready.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
        QCOMPARE(probe->request("dialogs").value(QStringLiteral("use")).toArray(), allYes);

        // Follows the plug-in's own numbering. It starts at 1 because the first value of a row
        // must be testTheme, as the check above also requires.
        int created = 1;
        for (const QString &value : values.mid(1)) {
            QVERIFY(sandbox->writeConfig({ { QStringLiteral("misc.dialogTheme"), value } }));
            if (value == testTheme) {
                ++created;
                // The change reaches the probe some time after the save. The wait polls the log
                // and not the probe, because each "dialogs" request would itself write questions
                // to the log and spoil the final comparison.
                QTRY_VERIFY_WITH_TIMEOUT(this->log().contains(QStringLiteral("created %1").arg(created)), 20000);
                QCOMPARE(probe->request("dialogs").value(QStringLiteral("use")).toArray(), allYes);
            } else {
                // Waits for the end of the theme created last, so a value other than testTheme has
                // to follow testTheme in a row; after another such value the line would already be
                // there.
                QTRY_VERIFY_WITH_TIMEOUT(this->log().contains(QStringLiteral("destroyed %1").arg(created)), 20000);
                QCOMPARE(probe->request("dialogs").value(QStringLiteral("use")).toArray(), allNo);
            }
        }
        FINISH_CLEANLY(*probe, QStringList { infoLine } + messages);
        QCOMPARE(this->log(), log);
    }

    // A reload that leaves the setting alone keeps the theme that serves the
    // dialogs, and does not try a missing one again.
    void unchangedValueKept_data()
    {
        QTest::addColumn<QString>("dialogTheme");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("log");

        // A theme made anew by the reload would show as "created 2", and the questions would carry
        // that number.
        QTest::newRow("working-theme-same-object") << testTheme << QStringList { usingLine(testTheme) }
                                                   << QStringList { QStringLiteral("created 1") } + questions(1)
                + QStringList { QStringLiteral("destroyed 1") };
        QTest::newRow("missing-theme-warned-once")
            << missingTheme << QStringList { failedLine(missingTheme) } << QStringList();
    }

    void unchangedValueKept()
    {
        QFETCH(QString, dialogTheme);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, log);

        // The font size is there to be changed: it makes the second save a real reload while
        // dialogTheme stays the same.
        QVariantMap config { { QStringLiteral("misc.dialogTheme"), dialogTheme },
            { QStringLiteral("theme.font.size"), 11 } };
        QVERIFY(sandbox->writeConfig(config));
        QJsonObject ready;
        auto probe = startProbe(environment(), {}, &ready);
        QCOMPARE(ready.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));

        config.insert(QStringLiteral("theme.font.size"), 14);
        QVERIFY(sandbox->writeConfig(config));
        // The new size, 14 after 11, proves that the reload has been applied; dialogs asked about
        // earlier could still be answered from before it. A "state" request leaves no line in the
        // log, so it can be repeated.
        QTRY_COMPARE_WITH_TIMEOUT(at(probe->request("state"), QStringLiteral("font.pointSize")).toInt(), 14, 20000);
        // The reply is not needed: the questions it causes show in the log which theme object was
        // asked.
        probe->request("dialogs");
        FINISH_CLEANLY(*probe, QStringList { infoLine } + messages);
        QCOMPARE(this->log(), log);
    }

    // GTK's dialogs in the dark or light variant of the GTK theme, as the
    // scheme is dark or light, live; without a scheme GTK's own choice. GTK
    // needs a display: an X server of the test's own.
    void gtkDialogsFollowScheme()
    {
        QVERIFY2(QFileInfo::exists(AppsBuild::qtPluginDir() + u"/platformthemes/libqgtk3.so"_s),
            "Qt's GTK platform theme must be installed (scripts/setup.sh)");
        // Declared before the probe and so destroyed after it: the display outlasts the
        // application that uses it.
        const VirtualXServer xserver(u"640x480x24"_s);
        QVERIFY2(xserver.isValid(), "Xvfb must be installed (scripts/setup.sh)");

        const QString dark = QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/LumoraDark.colors");
        const QString light = QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/LumoraLight.colors");
        const QString gtk3 = u"gtk3"_s;
        QVERIFY(sandbox->writeConfig({ { u"misc.dialogTheme"_s, gtk3 }, { u"theme.colorScheme"_s, dark } }));
        QProcessEnvironment env = environment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"DISPLAY"_s, xserver.display);
        // GTK's accessibility bridge would look for a bus of its own; GDK's
        // probe of OpenGL, of no use to a dialog on Xvfb, leaves Mesa's
        // state behind in a module it unloads again.
        env.insert(u"NO_AT_BRIDGE"_s, u"1"_s);
        env.insert(u"GDK_GL"_s, u"disable"_s);
        // Qt's GTK theme (Qt 6.11) asks the desktop portal for the color
        // scheme and reports twice that the test's own bus has none.
        env.insert(u"QT_LOGGING_RULES"_s, u"lumora.platformtheme=true;qt.qpa.theme.gnome=false"_s);
        QJsonObject ready;
        auto probe = startProbe(env, {}, &ready);
        QCOMPARE(ready.value(u"reply"_s).toString(), u"ready"_s);
        // Sends a new request at each call, which lets the timed comparisons below poll it. A
        // reply without the key gives an undefined value, equal to neither true nor false.
        const auto preferDark = [&] { return probe->request("gtk").value(u"preferDark"_s); };
        QCOMPARE(preferDark(), QJsonValue(true));

        // Each save states the settings in full, so gtk3 is named again every time and leaving out
        // the color scheme later means having none.
        QVERIFY(sandbox->writeConfig({ { u"misc.dialogTheme"_s, gtk3 }, { u"theme.colorScheme"_s, light } }));
        QTRY_COMPARE_WITH_TIMEOUT(preferDark(), QJsonValue(false), 20000);
        QVERIFY(sandbox->writeConfig({ { u"misc.dialogTheme"_s, gtk3 }, { u"theme.colorScheme"_s, dark } }));
        QTRY_COMPARE_WITH_TIMEOUT(preferDark(), QJsonValue(true), 20000);
        // No scheme: what GTK had chosen by itself, light here.
        QVERIFY(sandbox->writeConfig({ { u"misc.dialogTheme"_s, gtk3 } }));
        // The scheme before was dark, so false here shows that the preference was given back and
        // not merely left as it stood.
        QTRY_COMPARE_WITH_TIMEOUT(preferDark(), QJsonValue(false), 20000);

        const QString darkLine = u"lumora.platformtheme: GTK dialogs prefer the dark variant"_s;
        const QString lightLine = u"lumora.platformtheme: GTK dialogs prefer the light variant"_s;
        // One variant line for each of the four states: dark at the start, light, dark, and light
        // again without a scheme. The "Using dialogs" line is expected once, as a change of scheme
        // does not load the theme again.
        FINISH_CLEANLY(*probe, QStringList({ infoLine, usingLine(gtk3), darkLine, lightLine, darkLine, lightLine }));
    }
};

QTEST_MAIN(TestDialogTheme)
#include "tst_dialogtheme.moc"

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "support/childapp.h"
#include "support/sandbox.h"
#include "support/virtualxserver.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// LUMORA_BIN_DIR and LUMORA_SOURCE_DIR must expand to string literals, since they are joined to
// the text beside them at compile time.
const QString galleryProbe = QStringLiteral(LUMORA_BIN_DIR "/lumora-galleryprobe");
// Ends in a slash, so a file name is appended to it directly.
const QString schemes = QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/");

// The state the live gallery starts from. A row of changes has to differ from a value here, or
// equalsFreshStart() fails before it edits the file.
QVariantMap baseSettings()
{
    return {
        { QStringLiteral("theme.colorScheme"), schemes + QStringLiteral("LumoraDark.colors") },
        { QStringLiteral("theme.iconTheme"), QStringLiteral("breeze") },
        { QStringLiteral("theme.style"), QStringLiteral("Fusion") },
        { QStringLiteral("theme.quickStyle"), QStringLiteral("Fusion") },
        { QStringLiteral("theme.font.family"), QStringLiteral("DejaVu Sans") },
        { QStringLiteral("theme.font.size"), 10 },
        { QStringLiteral("theme.fontFixed.family"), QStringLiteral("DejaVu Sans Mono") },
        { QStringLiteral("theme.fontFixed.size"), 10 },
    };
}

// Takes the settings by value, so the caller's map stays as it was. An inserted key replaces the
// old value: with a size of 10 here and 13 in changes, the result has 13 and keeps the other keys.
QVariantMap changed(QVariantMap settings, const QVariantMap &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        settings.insert(it.key(), it.value());
    return settings;
}

// Where two pictures differ: how many pixels, and the rectangle around them.
QString difference(const QImage &a, const QImage &b)
{
    // Must come first: the loop below reads both pictures with the coordinates of the left one.
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    // Both pictures are brought to one format, so that the way each was stored does not enter the
    // comparison.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    QRect area;
    int count = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            if (left.pixel(x, y) != right.pixel(x, y)) {
                ++count;
                // Uniting with the empty starting rectangle gives the pixel itself. Differences at
                // 3,4 and 10,6 then grow the area to 3,4 8x3.
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    // An empty text means equal pictures; equalsFreshStart() relies on that.
    if (count == 0)
        return QString();
    return QStringLiteral("%1 pixels differ within %2,%3 %4x%5")
        .arg(count)
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}

} // namespace

// After any change of the file, a running application looks exactly as it
// does when started with the new settings: every page of the gallery
// (widgets, a dock, a style sheet that names palette roles, documents in an
// MDI area, Qt Quick Controls) is compared pixel by pixel.
class TestLiveChange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void equalsFreshStart_data();
    void equalsFreshStart();
    void styleOverrideLeavesQtQuick_data();
    void styleOverrideLeavesQtQuick();

private:
    // Starts the gallery with the settings in the file. Null (and failure
    // set) when it did not come up; else shown holds what it shows of them.
    std::unique_ptr<ChildApp> startGallery(
        Sandbox &sandbox, QJsonObject *shown, QString *failure, const QStringList &arguments = {},
        const QString &styleOverride = {});
    // The gallery's pages as pictures by title, after the gallery saved them in dir.
    static QList<std::pair<QString, QImage>> grabPages(ChildApp &gallery, const QString &dir, QString *failure);

    // Made once in initTestCase() and shared by the galleries of every row, which find it through
    // DISPLAY.
    std::unique_ptr<VirtualXServer> xserver;
};

// The applications run on an X server, as on a desktop.
void TestLiveChange::initTestCase()
{
    // When this check fails, Qt Test runs none of the test functions, so startGallery() can use
    // the server without asking again.
    xserver = std::make_unique<VirtualXServer>();
    QVERIFY2(xserver->isValid(), "Xvfb must be installed (scripts/setup.sh)");
}

std::unique_ptr<ChildApp> TestLiveChange::startGallery(
    Sandbox &sandbox, QJsonObject *shown, QString *failure, const QStringList &arguments, const QString &styleOverride)
{
    // A copy, so that the platform, display and style override of this start do not stay in the
    // sandbox for the next one.
    QProcessEnvironment environment = sandbox.environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), xserver->display);
    if (!styleOverride.isEmpty())
        environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), styleOverride);
    // The icon themes installed on the system.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"),
        environment.value(QStringLiteral("XDG_DATA_DIRS")) + QStringLiteral(":/usr/share"));
    auto gallery = std::make_unique<ChildApp>(galleryProbe, arguments, environment);
    QJsonObject line;
    // Lines before "ready" are skipped. An empty object ends the loop too, and is told apart below
    // as a failed start.
    do
        line = gallery->nextLine();
    while (!line.isEmpty() && line.value(QStringLiteral("reply")).toString() != QLatin1String("ready"));
    if (line.isEmpty()) {
        *failure = QStringLiteral("the gallery did not come up; stderr: ")
            + gallery->errorLinesSoFar().join(QLatin1Char('|'));
        return nullptr;
    }
    // Without the "reply" key the object holds only what the gallery shows, and can be compared
    // with an "applied" line that lost its key in the same way.
    line.remove(QStringLiteral("reply"));
    *shown = line;
    return gallery;
}

QList<std::pair<QString, QImage>> TestLiveChange::grabPages(ChildApp &gallery, const QString &dir, QString *failure)
{
    // The answer lists the page titles. The pictures themselves come through files in dir,
    // numbered from 0 in the order of the titles.
    QJsonObject reply = gallery.request("grab " + dir.toLocal8Bit());
    // Reports of further theme changes may come first.
    while (reply.value(QStringLiteral("reply")).toString() == QLatin1String("applied"))
        reply = gallery.nextLine();
    const QJsonArray titles = reply.value(QStringLiteral("pages")).toArray();
    QList<std::pair<QString, QImage>> pages;
    for (int i = 0; i < titles.size(); ++i) {
        const QImage picture(QDir(dir).filePath(QStringLiteral("page-%1.png").arg(i)));
        // A missing or unreadable file gives a null image. Leaving it out makes the counts below
        // differ, which turns it into a failure.
        if (!picture.isNull())
            pages.append({ titles.at(i).toString(), picture });
    }
    // A reply without "pages" gives no titles and is a failure as well. The text is written only
    // then, so callers must pass in an empty one and check it afterwards.
    if (titles.isEmpty() || pages.size() != titles.size())
        *failure = QStringLiteral("the gallery saved %1 of %2 pages in %3").arg(pages.size()).arg(titles.size()).arg(dir);
    return pages;
}

void TestLiveChange::equalsFreshStart_data()
{
    QTest::addColumn<QVariantMap>("changes");
    // Why the Qt Quick page keeps its look on this Qt, if it does.
    QTest::addColumn<QString>("quickStays");
    // A text in "quickStays" marks a row whose Qt Quick page is expected to differ from a fresh
    // start. With an empty one that page must match like the others.
    const QString fontsStay = QStringLiteral("Qt Quick Controls keep the fonts they started with");
    // Decided by the Qt the test is compiled with: from 6.5 on, the text is empty and the Qt Quick
    // page has to follow the new palette.
    const QString paletteStays = QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
        ? QStringLiteral("Qt Quick Controls of Qt 6.4 take their palette once, when their style loads")
        : QString();

    QTest::newRow("dark-to-light")
        << QVariantMap { { QStringLiteral("theme.colorScheme"), schemes + QStringLiteral("LumoraLight.colors") } }
        << paletteStays;
    QTest::newRow("general-font") << QVariantMap { { QStringLiteral("theme.font.size"), 13 },
        { QStringLiteral("theme.font.family"), QStringLiteral("DejaVu Serif") } } << fontsStay;
    QTest::newRow("fixed-font") << QVariantMap { { QStringLiteral("theme.fontFixed.size"), 14 } } << QString();
    QTest::newRow("style") << QVariantMap { { QStringLiteral("theme.style"), QStringLiteral("Windows") } } << QString();
    QTest::newRow("icon-theme") << QVariantMap { { QStringLiteral("theme.iconTheme"), QStringLiteral("breeze-dark") } }
                                << QString();
    // Several settings in one edit. It includes a font size, so the Qt Quick page is excused here
    // for its fonts.
    QTest::newRow("everything") << QVariantMap {
        { QStringLiteral("theme.colorScheme"), schemes + QStringLiteral("LumoraLight.colors") },
        { QStringLiteral("theme.style"), QStringLiteral("Windows") },
        { QStringLiteral("theme.font.size"), 12 },
        { QStringLiteral("theme.iconTheme"), QStringLiteral("breeze-dark") },
    } << fontsStay;
}

// Runs the gallery twice in one sandbox: once started with the target settings, once started with
// the base settings and edited while running. The first run supplies both the report to wait for
// and the pictures to compare with.
void TestLiveChange::equalsFreshStart()
{
    QFETCH(QVariantMap, changes);
    QFETCH(QString, quickStays);

    Sandbox sandbox { Sandbox::ThemedSession };
    QVERIFY2(sandbox.isValid(), "no sandbox");
    QString failure;

    // First the gallery started with the new settings, to know what a live
    // change must lead to.
    QVERIFY(sandbox.writeConfig(changed(baseSettings(), changes)));
    QJsonObject expected;
    auto fresh = startGallery(sandbox, &expected, &failure);
    QVERIFY2(fresh, qPrintable(failure));
    const auto freshPages = grabPages(*fresh, sandbox.path(QStringLiteral("fresh")), &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    FINISH_CLEANLY(*fresh, {});

    // Both runs read the same file, so it has to go back to the base settings before the second
    // start.
    QVERIFY(sandbox.writeConfig(baseSettings()));
    QJsonObject shown;
    auto live = startGallery(sandbox, &shown, &failure);
    QVERIFY2(live, qPrintable(failure));
    // If both reports were equal already, the loop below would end at once and the test would pass
    // without any live change.
    QVERIFY2(shown != expected, "the change changes nothing the gallery shows");
    QVERIFY(sandbox.writeConfig(changed(baseSettings(), changes)));
    // One edit may be reported in several steps, so reports are read until one equals that of the
    // fresh start. If the lines end first, the last report is put into the failure message.
    while (shown != expected) {
        QJsonObject line = live->nextLine();
        QVERIFY2(!line.isEmpty(),
            qPrintable(QStringLiteral("the running gallery did not apply the edit; it shows ")
                + QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact))));
        // take() also removes the key, as startGallery() does for the "ready" line; otherwise the
        // two objects could not become equal.
        if (line.take(QStringLiteral("reply")).toString() == QLatin1String("applied"))
            shown = line;
    }
    const auto livePages = grabPages(*live, sandbox.path(QStringLiteral("live")), &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    FINISH_CLEANLY(*live, {});

    // The loop uses one index for both lists, so their lengths must agree first.
    QCOMPARE(livePages.size(), freshPages.size());
    QStringList mismatches;
    bool quickDiffers = false;
    for (int i = 0; i < livePages.size(); ++i) {
        const QString differs = difference(livePages.at(i).second, freshPages.at(i).second);
        if (differs.isEmpty())
            continue;
        // A difference on the Qt Quick page is set apart only in rows that give a reason for it.
        // In the other rows it counts as a mismatch.
        if (livePages.at(i).first == QLatin1String("Qt Quick") && !quickStays.isEmpty())
            quickDiffers = true;
        else
            mismatches << QStringLiteral("page \"%1\": %2").arg(livePages.at(i).first, differs);
    }
    if (!mismatches.isEmpty()) {
        const QString kept = QDir::temp().filePath(QStringLiteral("lumora-livechange-%1").arg(QTest::currentDataTag()));
        // A directory left by an earlier run of the same row would keep the rename below from
        // working.
        QDir(kept).removeRecursively();
        QDir().mkpath(kept);
        // Moves the pictures out of the sandbox, so that they can still be looked at after the
        // test has ended.
        for (const char *which : { "live", "fresh" })
            QDir().rename(sandbox.path(QLatin1String(which)), kept + QLatin1Char('/') + QLatin1String(which));
        QFAIL(qPrintable(QStringLiteral("after the live change, not as after a fresh start (pictures in %1):\n  ")
                             .arg(kept)
            + mismatches.join(QStringLiteral("\n  "))));
    }
    // The check is expected to fail. Should the Qt Quick page match after all, Qt Test reports an
    // unexpected pass, which tells that the row's reason no longer holds.
    if (!quickStays.isEmpty()) {
        QEXPECT_FAIL("", qPrintable(quickStays), Continue);
        QVERIFY2(!quickDiffers, "the Qt Quick page shows the settings it started with");
    }
}

void TestLiveChange::styleOverrideLeavesQtQuick_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QStringList>("arguments");

    // Two ways to ask for the widget style, with different capitals. Each row leaves the other way
    // empty.
    QTest::newRow("variable") << "lumora" << QStringList();
    QTest::newRow("argument") << QString() << QStringList { QStringLiteral("-style"), QStringLiteral("Lumora") };
}

// Asked for as the widget style by name, "lumora" is no Qt Quick style: the
// Qt Quick page loads with the style the file names, without a word.
void TestLiveChange::styleOverrideLeavesQtQuick()
{
    QFETCH(QString, variable);
    QFETCH(QStringList, arguments);

    Sandbox sandbox { Sandbox::ThemedSession };
    QVERIFY2(sandbox.isValid(), "no sandbox");
    QVERIFY(sandbox.writeConfig(baseSettings()));
    QJsonObject shown;
    QString failure;
    // An empty variable, as in the "argument" row, makes startGallery() leave QT_STYLE_OVERRIDE
    // alone.
    auto gallery = startGallery(sandbox, &shown, &failure, arguments, variable);
    QVERIFY2(gallery, qPrintable(failure));
    QCOMPARE(shown.value(QStringLiteral("style")).toString(), QStringLiteral("lumora"));
    // The base style still comes from theme.style in the file, although the style itself was asked
    // for from outside.
    QCOMPARE(shown.value(QStringLiteral("baseStyle")).toString(), QStringLiteral("fusion"));
    FINISH_CLEANLY(*gallery, {});
}

// The test process needs no display of its own; only the galleries it starts draw windows.
QTEST_GUILESS_MAIN(TestLiveChange)
#include "tst_livechange.moc"

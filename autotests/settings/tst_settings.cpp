// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The settings window driven as a person drives it: its real widgets, in this
// process, under the platform theme "lumora" on a private session bus, with a
// lumora-probe application on the same bus that must follow each Apply. What
// Apply writes is compared with what the real lumoractl set writes to a copy.

#include "colorscheme.h"
#include "settingswindow.h"
#include "support/childapp.h"
#include "support/editorsave.h"
#include "support/environmentguard.h"
#include "support/files.h"
#include "support/probeapp.h"
#include "support/probereport.h"
#include "support/sandbox.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

#include <memory>

namespace {

// Files as a person has them: tabs, an unknown key, keys in their own order.
const QByteArray userFile = "{\n"
                            "\t\"misc\": { \"wheelScrollLines\": 5 },\n"
                            "\t\"x-notes\": [1, 2],\n"
                            "\t\"theme\": {\n"
                            "\t\t\"style\": \"Fusion\",\n"
                            "\t\t\"font\": { \"family\": \"DejaVu Sans\", \"size\": 10 }\n"
                            "\t}\n"
                            "}\n";

// userFile with two exceptions, written as a person writes them.
const QByteArray exceptionsFile = QByteArray(userFile).replace("\t\"x-notes\"",
    "\t\"applications\": {\n"
    "\t\t\"org.kde.dolphin\": { \"theme\": { \"font\": { \"size\": 13 } } },\n"
    "\t\t\"krita\": { \"leaveAlone\": true }\n"
    "\t},\n"
    "\t\"x-notes\"");

// This is the folder name under data/icons, not the "Name=Test" inside its index.theme. The folder
// name is what the configuration file holds, and the light icon theme row of
// lightDarkAndHighContrast() expects it as the visible text too.
const QString testIconTheme = QStringLiteral("testicons");
// Milliseconds, and an upper limit rather than a pause: the waits that take it return as soon as
// their condition holds.
constexpr int followTimeout = 20000;

// Built on first use, which is in initMain(), before the application object exists. The helpers
// and tests share this one instance, so they agree on the bus, the folders and the configuration
// file.
Sandbox *sandbox()
{
    static Sandbox instance { Sandbox::ThemedSession };
    return &instance;
}

// Looks an item up by the value in its Qt::UserRole, because the visible text can differ from it:
// "harbour-viewer" may be shown as "harbour-viewer (running)". The comparison is exact, case
// included, and null means that no row has the value.
QListWidgetItem *itemWithValue(QListWidget *list, const QString &value)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole).toString() == value)
            return list->item(i);
    }
    return nullptr;
}

// The letter after the first "&", in lower case, so "&Apply" gives "a". Text without an ampersand,
// or with one as its last character, gives a null QChar, which callers test with isNull().
QChar mnemonic(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
}

} // namespace

// One probe and one configuration file serve all the tests. init() puts userFile back before each
// test or data row, and cleanup() waits before the next one starts, so a test may change the
// session's file freely but has to clean up what else it leaves in the sandbox.
class TestSettings : public QObject {
    Q_OBJECT

public:
    // Selects two things in applyWritesAsLumoractlAndApplicationsFollow(): which kind of widget to
    // operate, and which part of the probe's state must change afterwards. A new value needs a
    // case in both switches.
    enum class Choice { Scheme, IconTheme, Style, Font, Hint };
    // Makes the enum known to Qt's meta-type system, which the addColumn<Choice>() and QFETCH of
    // the data-driven test rely on.
    Q_ENUM(Choice)
    enum class FileKind { Plain, ReadOnly, SymbolicLink };
    Q_ENUM(FileKind)

    // The application of this test runs under Lumora, on the sandbox's bus,
    // with its configuration file.
    static void initMain()
    {
        // This has to happen before the application object is created: the platform theme and the
        // session bus address are taken from the environment when it starts. Variables are added
        // or overwritten, while those that the sandbox does not name stay as they were.
        const QProcessEnvironment environment = sandbox()->environment;
        for (const QString &name : environment.keys())
            qputenv(name.toLocal8Bit().constData(), environment.value(name).toLocal8Bit());
        // There from the start, so that the platform theme watches it.
        writeFile(sandbox()->configPath(), userFile);
    }

private Q_SLOTS:
    // Qt Test finds these slots by name: the first and last of the four run once around the whole
    // class, init() and cleanup() around each test function and each of its data rows. A slot
    // ending in "_data" fills the table of the test with the same name.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void applyWritesAsLumoractlAndApplicationsFollow_data();
    void applyWritesAsLumoractlAndApplicationsFollow();
    void fileKinds_data();
    void fileKinds();
    void cursorAndAccent();
    void lightDarkAndHighContrast_data();
    void lightDarkAndHighContrast();
    void schemesShowTheirOwnNames_data();
    void schemesShowTheirOwnNames();
    void revertReturnsToTheOpenedFile();
    void unparsableFileIsNeverOverwritten();
    void externalEditShows_data();
    void externalEditShows();
    void previewFollowsTheListCursor();
    void exceptionWritesItsMember_data();
    void exceptionWritesItsMember();
    void removeExceptionKeepsTheRest_data();
    void removeExceptionKeepsTheRest();
    void runningApplicationIsListed_data();
    void runningApplicationIsListed();
    void everyControlHasAnAccessibleName();
    void mnemonicsReachEveryLabelledControl();
    void tabReachesEveryControlInOrder();

private:
    // A window on path, by default the session's configuration file.
    std::unique_ptr<SettingsWindow> openWindow(const QString &path = QString());
    bool probeShows(const std::function<bool(const QJsonObject &)> &shows);
    // The Applications page of window, shown.
    QListWidget *showApplications(SettingsWindow *window);
    QString configPath() const { return sandbox()->configPath(); }

    // Started once in initTestCase() and kept until cleanupTestCase(), so it sees the changes of
    // all tests one after another. A check on its state must therefore name a value that the test
    // itself brought about.
    std::unique_ptr<ChildApp> probe;
    // Absolute paths of the copies in the sandbox, set in initTestCase(). They serve as file names
    // and also as the values that theme.colorScheme and its variants take.
    QString lightScheme;
    QString darkScheme;
};

void TestSettings::initTestCase()
{
    QVERIFY(sandbox()->isValid());
    QCOMPARE(QGuiApplicationPrivate::platformTheme() != nullptr, true);
    // The two schemes copied here must stay the only ones installed between tests, since
    // lightDarkAndHighContrast() compares the complete list that the window offers.
    const QDir schemes(sandbox()->path(QStringLiteral("data/color-schemes")));
    QVERIFY(QDir().mkpath(schemes.path()));
    lightScheme = schemes.filePath(QStringLiteral("LumoraLight.colors"));
    darkScheme = schemes.filePath(QStringLiteral("LumoraDark.colors"));
    QVERIFY(QFile::copy(QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/LumoraLight.colors"), lightScheme));
    QVERIFY(QFile::copy(QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/LumoraDark.colors"), darkScheme));

    const QString theme = sandbox()->path(QStringLiteral("data/icons/") + testIconTheme);
    QVERIFY(QDir().mkpath(theme + QLatin1String("/scalable")));
    // The index lists a directory of icons, which sets this theme apart from the two cursor
    // folders below. It has to be offered as an icon theme, while they must not be.
    QVERIFY(writeFile(theme + QLatin1String("/index.theme"),
        "[Icon Theme]\nName=Test\nFollowsColorScheme=true\nDirectories=scalable\n\n"
        "[scalable]\nSize=16\nMinSize=8\nMaxSize=64\nType=Scalable\n"));
    QVERIFY(writeFile(theme + QLatin1String("/scalable/folder.svg"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><style id=\"current-color-scheme\">"
        ".ColorScheme-Text{color:#000000}</style><rect width=\"16\" height=\"16\" fill=\"currentColor\" "
        "class=\"ColorScheme-Text\"/></svg>\n"));
    // A cursor theme without an index.theme: its "cursors" folder is all there is to recognise it
    // by.
    QVERIFY(QDir().mkpath(sandbox()->path(QStringLiteral("data/icons/TestCursors/cursors"))));
    // Just the magic bytes that open an Xcursor file, with no image after them. cursorAndAccent()
    // checks that the theme is offered and written, not how its pointer looks.
    QVERIFY(writeFile(sandbox()->path(QStringLiteral("data/icons/TestCursors/cursors/left_ptr")), "Xcur"));
    // Xcursor's "default" folder: an index of no icons that names the cursor theme.
    QVERIFY(QDir().mkpath(sandbox()->path(QStringLiteral("home/.icons/default"))));
    // Although this folder has an index.theme, it must not appear among the icon themes: the rows
    // of lightDarkAndHighContrast() for them expect an empty entry and "testicons", nothing more.
    QVERIFY(writeFile(sandbox()->path(QStringLiteral("home/.icons/default/index.theme")),
        "[Icon Theme]\nName=Default\nInherits=TestCursors\n"));

    // Written before the probe starts, so that the probe begins with the style and font of
    // userFile and every later Apply is a change for it.
    QVERIFY(writeFile(configPath(), userFile));
    QJsonObject ready;
    probe = startProbe(sandbox()->environment, {}, &ready);
    // The probe has to have answered before the first test writes the file, or a test could time
    // its start-up instead of its reaction to a change.
    QCOMPARE(ready.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
}

void TestSettings::init()
{
    // The read-only row of fileKinds() can leave the file without write permission, so that is
    // given back first.
    QFile::setPermissions(configPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Removing the path matters after the symbolic link row of fileKinds(): it deletes the link
    // itself. Writing to a path that is still a link could fill the link's target and hand the
    // link on to the next test.
    QFile::remove(configPath());
    QVERIFY(writeFile(configPath(), userFile));
}

void TestSettings::cleanup()
{
    // The watcher's quiet period: a later test's window must not take this
    // test's last write for an edit of its own file.
    QTest::qWait(400);
}

void TestSettings::cleanupTestCase()
{
    // Null when initTestCase() stopped at a failed check before it came to start the probe.
    if (probe)
        FINISH_CLEANLY(*probe, {});
}

std::unique_ptr<SettingsWindow> TestSettings::openWindow(const QString &path)
{
    // The caller owns the window, and most tests let it go at their end, which also drops choices
    // that were never applied. An empty path stands for the session's file; any other path is
    // opened as a file of its own.
    auto window = std::make_unique<SettingsWindow>(path.isEmpty() ? configPath() : path);
    window->resize(900, 640);
    window->show();
    window->activateWindow();
    // Keyboard focus and Alt shortcuts work in an active window only. A failure here is just a
    // warning, which then explains why a later check on focus or typed keys fails.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the settings window did not become active");
    return window;
}

// Asks the probe for its state until shows() holds for it.
bool TestSettings::probeShows(const std::function<bool(const QJsonObject &)> &shows)
{
    // Each try sends a new "state" request, so shows() can run many times and should do nothing
    // but look at its argument. The result is false when the time is up.
    return QTest::qWaitFor([&] { return shows(probe->request("state")); }, followTimeout);
}

QListWidget *TestSettings::showApplications(SettingsWindow *window)
{
    auto *list = window->findChild<QListWidget *>(QStringLiteral("applications"));
    // The list sits directly on its page, so its parent is the widget that the tab widget knows as
    // a page. Without the list no page is switched and the caller gets null.
    if (list)
        window->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentWidget(list->parentWidget());
    return list;
}

void TestSettings::applyWritesAsLumoractlAndApplicationsFollow_data()
{
    QTest::addColumn<Choice>("choice");
    // The key has three uses: it is the object name of the widget to operate, the key passed to
    // lumoractl set, and the one key that pendingChanges() must report.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // A placeholder, which the test replaces with the path in darkScheme.
    QTest::newRow("color scheme") << Choice::Scheme << "theme.colorScheme"
                                  << "DARK";
    QTest::newRow("icon theme") << Choice::IconTheme << "theme.iconTheme" << testIconTheme;
    QTest::newRow("style") << Choice::Style << "theme.style"
                           << "Windows";
    QTest::newRow("font") << Choice::Font << "theme.font.size"
                          << "13";
    QTest::newRow("hint") << Choice::Hint << "misc.toolButtonStyle"
                          << "2";
}

void TestSettings::applyWritesAsLumoractlAndApplicationsFollow()
{
    // Runs in three stages: lumoractl makes the expected bytes in a copy, the widgets make the
    // same change in the session's file, and the probe is then asked until it shows the change.
    QFETCH(Choice, choice);
    QFETCH(QString, key);
    QFETCH(QString, value);
    if (value == QLatin1String("DARK"))
        value = darkScheme;

    // What lumoractl set makes of the same file.
    const QString copy = sandbox()->path(QStringLiteral("copy.json"));
    // The tests share the name copy.json, so what an earlier test or row left under it must go
    // before this row starts.
    QFile::remove(copy);
    QVERIFY(writeFile(copy, userFile));
    const ProcessResult set = sandbox()->lumoractl({ QStringLiteral("set"), QStringLiteral("--file"), copy, key, value });
    QVERIFY2(set.exitCode == 0, set.err.constData());

    auto window = openWindow();
    auto *pages = window->findChild<QTabWidget *>(QStringLiteral("pages"));
    switch (choice) {
    case Choice::Scheme:
    case Choice::IconTheme:
    case Choice::Style: {
        auto *list = window->findChild<QListWidget *>(key);
        QVERIFY(list);
        // A page has to be the current one before its widgets are visible and can take the focus
        // and keys sent to them.
        pages->setCurrentWidget(list->parentWidget());
        QListWidgetItem *item = itemWithValue(list, value);
        QVERIFY2(item, qPrintable(value));
        // Up and down the list to the item, as with the keyboard.
        list->setFocus();
        // Starting at the top makes each row reachable by going down, wherever the current choice
        // stands.
        QTest::keyClick(list, Qt::Key_Home);
        // The bound on the row ends the walk at the last item, so an item that cannot be reached
        // fails the comparison below instead of looping for ever.
        while (list->currentItem() != item && list->currentRow() < list->count() - 1)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentItem(), item);
        break;
    }
    case Choice::Font: {
        auto *size = window->findChild<QSpinBox *>(key);
        QVERIFY(size);
        // The spin box lies one level deeper than the lists and combo boxes, inside a group on the
        // page, hence the second parentWidget().
        pages->setCurrentWidget(size->parentWidget()->parentWidget());
        size->setFocus();
        // With the old number selected, the typed digits replace it. Otherwise "13" would be typed
        // into the existing "10".
        size->selectAll();
        QTest::keyClicks(size, value);
        break;
    }
    case Choice::Hint: {
        auto *combo = window->findChild<QComboBox *>(key);
        QVERIFY(combo);
        pages->setCurrentWidget(combo->parentWidget());
        QCOMPARE(combo->currentText(), QStringLiteral("As Qt chooses by itself (icon only)"));
        combo->setFocus();
        // Two steps up from the entry for "not set" is the choice that the file stores as 2, the
        // number given to lumoractl for this row.
        QTest::keyClick(combo, Qt::Key_Up);
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(combo->currentText(), QStringLiteral("Text beside icon"));
        break;
    }
    }
    // Passing through other entries on the way must not leave traces: one key is pending, whatever
    // was current in between.
    QCOMPARE(window->pendingChanges().keys(), QStringList { key });
    // Choosing writes nothing; the file changes with Apply.
    QCOMPARE(readFile(configPath()), userFile);

    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("apply")), Qt::LeftButton);
    QCOMPARE(window->problem(), QString());
    // A comparison of bytes, not of parsed JSON. It therefore also covers the tabs, the order of
    // the keys and the unknown "x-notes" in userFile, which must come through as lumoractl leaves
    // them.
    QCOMPARE(readFile(configPath()), readFile(copy));
    QVERIFY(window->pendingChanges().isEmpty());

    // The other application follows.
    const QJsonValue darkPalette = referencePalette(darkScheme);
    // The predicate reads the choice again because each kind shows up in another part of the
    // probe's state. It runs for each answer until one matches or followTimeout has passed.
    const bool followed = probeShows([&](const QJsonObject &state) {
        switch (choice) {
        case Choice::Scheme:
            for (const char *role : { "Active:Window", "Active:WindowText", "Active:Base", "Active:Highlight" }) {
                const QString name = QLatin1String(role);
                if (state.value(QStringLiteral("palette")).toObject().value(name) != darkPalette.toObject().value(name))
                    return false;
            }
            return true;
        case Choice::IconTheme:
            return state.value(QStringLiteral("iconTheme")).toString() == testIconTheme;
        case Choice::Style:
            // The file says "Windows" while the probe reports the style's object name in lower
            // case, so case is ignored.
            return at(state, QStringLiteral("style.baseName")).toString().compare(value, Qt::CaseInsensitive) == 0;
        case Choice::Font:
            return at(state, QStringLiteral("font.pointSize")).toInt() == 13;
        case Choice::Hint:
            // The probe lists platform theme hints under their enum number and gives each value as
            // QDebug prints a QVariant, type included. An int 2 thus reads "QVariant(int, 2)", and
            // the same number with another type would not match.
            return at(state, QStringLiteral("hints.") + QString::number(QPlatformTheme::ToolButtonStyle)).toString()
                == QLatin1String("QVariant(int, 2)");
        }
        return false;
    });
    // Asks once more when the wait failed, so that the message shows the state the probe ended up
    // in.
    QVERIFY2(followed, qPrintable(QJsonDocument(probe->request("state")).toJson()));
}

void TestSettings::fileKinds_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::newRow("plain") << FileKind::Plain;
    QTest::newRow("read-only") << FileKind::ReadOnly;
    QTest::newRow("symbolic link") << FileKind::SymbolicLink;
}

// The window and lumoractl set come to the same end with each kind of file.
void TestSettings::fileKinds()
{
    // The same file is prepared in two directories, one for lumoractl and one for the window. No
    // outcome is fixed for a kind: what counts is that both sides end with the same success,
    // content, permissions and link.
    QFETCH(FileKind, kind);
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser;
    // Each side: the file at "config.json" of its directory.
    auto prepare = [&](const QString &dir) {
        const QString path = QDir(dir).filePath(QStringLiteral("config.json"));
        // Clears what the row before left: first the missing write permission, then the file or
        // link itself.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(path);
        if (kind == FileKind::SymbolicLink) {
            QDir(dir).mkpath(QStringLiteral("dotfiles"));
            const QString target = QDir(dir).filePath(QStringLiteral("dotfiles/lumora.json"));
            QFile::remove(target);
            writeFile(target, userFile);
            // The link's target is relative, so the same text works in both directories, each link
            // leading to the "dotfiles" folder next to it.
            QFile::link(QStringLiteral("dotfiles/lumora.json"), path);
        } else {
            writeFile(path, userFile);
        }
        // Comes last, since the content has to be written while the file still allows it.
        if (kind == FileKind::ReadOnly)
            QFile::setPermissions(path, readOnly);
        return path;
    };
    const QString copyDir = sandbox()->path(QStringLiteral("copy"));
    QDir().mkpath(copyDir);
    const QString copy = prepare(copyDir);
    const ProcessResult set = sandbox()->lumoractl({ QStringLiteral("set"), QStringLiteral("--file"), copy,
        QStringLiteral("misc.wheelScrollLines"), QStringLiteral("7") });
    // The same pause as in cleanup(): init() has only just written the session's file, and
    // prepare() is about to replace it.
    QTest::qWait(400);
    prepare(QFileInfo(configPath()).absolutePath());

    auto window = openWindow();
    auto *lines = window->findChild<QSpinBox *>(QStringLiteral("misc.wheelScrollLines"));
    QCOMPARE(lines->value(), 5);
    lines->setValue(7);
    const bool applied = window->apply();
    // If both sides refuse, for example for a read-only file, the comparison of contents below
    // still holds, because both files are then unchanged.
    QCOMPARE(applied, set.exitCode == 0);
    QCOMPARE(readFile(configPath()), readFile(copy));
    // Saving must go through the link and change the file it names, not put a plain file in the
    // link's place.
    QCOMPARE(QFileInfo(configPath()).isSymLink(), kind == FileKind::SymbolicLink);
    QCOMPARE(QFileInfo(configPath()).permissions(), QFileInfo(copy).permissions());
    if (kind == FileKind::SymbolicLink)
        QCOMPARE(QFileInfo(configPath()).symLinkTarget(), sandbox()->path(QStringLiteral("dotfiles/lumora.json")));
    // A successful Apply has to reach the probe, and a refused one has to tell the person why.
    if (applied)
        QVERIFY(probeShows([](const QJsonObject &state) {
            return at(state, QStringLiteral("styleHints.wheelScrollLines")).toInt() == 7;
        }));
    else
        QVERIFY(!window->problem().isEmpty());
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The cursor theme and size on the Icons page and the accent color on the
// Colors page, chosen with the keyboard, written as lumoractl set writes them.
void TestSettings::cursorAndAccent()
{
    const QString copy = sandbox()->path(QStringLiteral("copy.json"));
    QFile::remove(copy);
    QVERIFY(writeFile(copy, userFile));
    // In the order the window writes its changes: by key.
    for (const QStringList &pair : { QStringList { QStringLiteral("theme.accentColor"), QStringLiteral("auto") },
             QStringList { QStringLiteral("theme.cursorSize"), QStringLiteral("48") },
             QStringList { QStringLiteral("theme.cursorTheme"), QStringLiteral("TestCursors") } }) {
        // One call for each key, so that the new members enter the copy one by one in the order
        // given by the loop.
        const ProcessResult set = sandbox()->lumoractl(QStringList { QStringLiteral("set"), QStringLiteral("--file"), copy } + pair);
        QVERIFY2(set.exitCode == 0, set.err.constData());
    }

    auto window = openWindow();
    auto *pages = window->findChild<QTabWidget *>(QStringLiteral("pages"));
    auto *cursorTheme = window->findChild<QComboBox *>(QStringLiteral("theme.cursorTheme"));
    auto *cursorSize = window->findChild<QSpinBox *>(QStringLiteral("theme.cursorSize"));
    auto *accent = window->findChild<QComboBox *>(QStringLiteral("theme.accentColor"));
    QVERIFY(cursorTheme && cursorSize && accent);
    QCOMPARE(cursorTheme->currentText(), QStringLiteral("As the session says"));
    QCOMPARE(accent->currentText(), QStringLiteral("The scheme's own colors"));
    // Zero is the spin box's value for "not set". It shows a text for it in place of the number,
    // which is why value() and text() are checked apart.
    QCOMPARE(cursorSize->value(), 0);
    QCOMPARE(cursorSize->text(), QStringLiteral("As the session says"));

    pages->setCurrentWidget(cursorTheme->parentWidget());
    cursorTheme->setFocus();
    // Goes down from the entry for "not set", and the bound on the index stops at the last entry
    // if the theme is not offered.
    while (cursorTheme->currentText() != QLatin1String("TestCursors") && cursorTheme->currentIndex() < cursorTheme->count() - 1)
        QTest::keyClick(cursorTheme, Qt::Key_Down);
    QCOMPARE(cursorTheme->currentText(), QStringLiteral("TestCursors"));
    cursorSize->setFocus();
    cursorSize->selectAll();
    QTest::keyClicks(cursorSize, QStringLiteral("48"));
    pages->setCurrentWidget(accent->parentWidget());
    accent->setFocus();
    QTest::keyClick(accent, Qt::Key_Down);
    QCOMPARE(accent->currentText(), QStringLiteral("The desktop's accent"));

    // The keys come sorted, the same order as in the calls to lumoractl above; the bytes of the
    // two files can match only if the members are added in one order.
    QCOMPARE(window->pendingChanges().keys(),
        (QStringList { QStringLiteral("theme.accentColor"), QStringLiteral("theme.cursorSize"),
            QStringLiteral("theme.cursorTheme") }));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("apply")), Qt::LeftButton);
    QCOMPARE(window->problem(), QString());
    QCOMPARE(readFile(configPath()), readFile(copy));
}

void TestSettings::lightDarkAndHighContrast_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("before"); // written when the window opens, unless empty
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    // The complete list of stored values in the order of the combo box, not a selection from it.
    // An empty string is the entry that leaves the key unset and stands first.
    QTest::addColumn<QStringList>("offered");
    // LIGHT and DARK stand for the scheme files.
    const QStringList schemes { QString(), QStringLiteral("DARK"), QStringLiteral("LIGHT") };
    const QStringList iconThemes { QString(), testIconTheme };
    // The one row whose list has no empty entry: "auto" takes the first place here.
    QTest::newRow("appearance") << "theme.appearance" << QString() << "dark"
                                << "Dark" << QStringList { "auto", "light", "dark" };
    QTest::newRow("light scheme") << "theme.colorSchemeLight" << QString() << "LIGHT"
                                  << "Lumora Light" << schemes;
    QTest::newRow("dark scheme") << "theme.colorSchemeDark" << QString() << "DARK"
                                 << "Lumora Dark" << schemes;
    QTest::newRow("high-contrast scheme") << "theme.colorSchemeHighContrast" << QString() << "DARK"
                                          << "Lumora Dark" << schemes;
    // The rows named "back to" start from a value in the file and choose the empty entry, to check
    // that a variant can be unset again as well as set.
    QTest::newRow("dark scheme back to the color scheme")
        << "theme.colorSchemeDark"
        << "DARK" << QString() << "Same as the color scheme" << schemes;
    QTest::newRow("high-contrast scheme back to none")
        << "theme.colorSchemeHighContrast"
        << "DARK" << QString() << "None (the light or dark one)" << schemes;
    QTest::newRow("light icon theme") << "theme.iconThemeLight" << QString() << testIconTheme << testIconTheme
                                      << iconThemes;
    QTest::newRow("dark icon theme back to the icon theme")
        << "theme.iconThemeDark" << testIconTheme << QString() << "Same as the icon theme" << iconThemes;
}

// The scheme and icon theme of each variant chosen with the keyboard among
// the installed ones (never a cursor theme's alias folder), written as
// lumoractl set writes them.
void TestSettings::lightDarkAndHighContrast()
{
    QFETCH(QString, key);
    QFETCH(QString, before);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QStringList, offered);
    // Turns the placeholders into paths and passes other names through unchanged, among them the
    // empty string and the icon theme.
    auto file = [this](const QString &name) {
        return name == QLatin1String("DARK") ? darkScheme : name == QLatin1String("LIGHT") ? lightScheme : name;
    };
    before = file(before);
    value = file(value);
    std::transform(offered.begin(), offered.end(), offered.begin(), file);

    const QString copy = sandbox()->path(QStringLiteral("copy.json"));
    QFile::remove(copy);
    QVERIFY(writeFile(copy, userFile));
    // Both files get the earlier value in the same way, so they are equal when the window opens
    // and a later difference comes from the change under test.
    for (const QString &path : { configPath(), copy }) {
        if (before.isEmpty())
            continue;
        const ProcessResult set = sandbox()->lumoractl({ QStringLiteral("set"), QStringLiteral("--file"), path, key, before });
        QVERIFY2(set.exitCode == 0, set.err.constData());
    }
    // Only the copy gets the new value from lumoractl; the session's file must get it through the
    // window. For an empty value, what lumoractl makes of it is taken as the rule.
    const ProcessResult set = sandbox()->lumoractl({ QStringLiteral("set"), QStringLiteral("--file"), copy, key, value });
    QVERIFY2(set.exitCode == 0, set.err.constData());

    auto window = openWindow();
    auto *combo = window->findChild<QComboBox *>(key);
    QVERIFY(combo);
    QStringList values;
    for (int i = 0; i < combo->count(); ++i)
        values << combo->itemData(i).toString();
    // Compares the stored data rather than the texts, and so fails for an extra entry, a missing
    // one or another order.
    QCOMPARE(values, offered);

    window->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentWidget(combo->parentWidget());
    combo->setFocus();
    // Needed for the rows that start from a set value: the empty entry lies above the current one.
    // For these the loop below does not turn at all, as Home already lands on it.
    QTest::keyClick(combo, Qt::Key_Home);
    while (combo->currentData().toString() != value && combo->currentIndex() < combo->count() - 1)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), text);
    QCOMPARE(window->pendingChanges().keys(), QStringList { key });
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("apply")), Qt::LeftButton);
    QCOMPARE(window->problem(), QString());
    QCOMPARE(readFile(configPath()), readFile(copy));
}

void TestSettings::schemesShowTheirOwnNames_data()
{
    QTest::addColumn<QByteArray>("general"); // the lines of the scheme's [General] group
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("Name=Harbour Night\n") << "Harbour Night";
    // Commas and semicolons belong to the name. A general INI reader such as QSettings would make
    // a list of a value with a comma in it.
    QTest::newRow("comma") << QByteArray("Name=Harbour, Night\n") << "Harbour, Night";
    QTest::newRow("semicolon") << QByteArray("Name=Harbour; Night\n") << "Harbour; Night";
    // The key is built from the locale of this process, which is also the window's: with "de_DE"
    // the line reads "Name[de_DE]=Nachthafen". The untranslated name stands before it and must
    // lose.
    QTest::newRow("translated") << "Name=Harbour Night\nName[" + QLocale().name().toLatin1() + "]=Nachthafen\n"
                                << "Nachthafen";
    QTest::newRow("unnamed: the file's name") << QByteArray("ColorScheme=HarbourNight\n") << "HarbourNight";
}

// Each installed scheme on the Colors page by the name it gives itself, as
// KDE reads it.
void TestSettings::schemesShowTheirOwnNames()
{
    QFETCH(QByteArray, general);
    QFETCH(QString, shown);
    const QString scheme = sandbox()->path(QStringLiteral("data/color-schemes/HarbourNight.colors"));
    // Deletes the scheme even when a failed check returns early, so that the folder holds the two
    // common schemes again for the other tests.
    const auto removeScheme = qScopeGuard([&scheme] { QFile::remove(scheme); });
    // The [General] group comes last, so the lines of the row can simply be appended and fall into
    // it.
    QVERIFY(writeFile(scheme, "[Colors:Window]\nBackgroundNormal=20,40,60\n\n[General]\n" + general));

    auto window = openWindow();
    auto *schemes = window->findChild<QListWidget *>(QStringLiteral("theme.colorScheme"));
    // Found by its path, which does not depend on the name, so a wrong name shows up in the
    // comparison of texts and not as a missing item.
    QListWidgetItem *item = itemWithValue(schemes, scheme);
    QVERIFY2(item, "the scheme is not on the Colors page");
    QCOMPARE(item->text(), shown);
}

void TestSettings::revertReturnsToTheOpenedFile()
{
    auto window = openWindow();
    window->findChild<QSpinBox *>(QStringLiteral("misc.wheelScrollLines"))->setValue(9);
    auto *singleClick = window->findChild<QCheckBox *>(QStringLiteral("misc.singleClickActivate"));
    // userFile does not mention this key, so the checked box shows the default. Revert must bring
    // that back too, not just values that the file spells out.
    QVERIFY(singleClick->isChecked());
    singleClick->click();
    QListWidget *styles = window->findChild<QListWidget *>(QStringLiteral("theme.style"));
    styles->setCurrentItem(itemWithValue(styles, QStringLiteral("Windows")));
    // This Apply changes three keys at once. Revert must therefore undo a written file as well as
    // the choice made after it.
    QVERIFY(window->apply());
    QVERIFY(readFile(configPath()) != userFile);
    // Waits until the probe has taken on "windows". Without this, the wait for "fusion" at the end
    // could be met by the state from before Apply.
    QVERIFY(probeShows([](const QJsonObject &state) {
        return at(state, QStringLiteral("style.baseName")).toString() == QLatin1String("windows");
    }));

    // A choice not applied goes too.
    window->findChild<QSpinBox *>(QStringLiteral("theme.font.size"))->setValue(20);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("revert")), Qt::LeftButton);
    // Byte for byte the file as it was opened, its tabs and key order included.
    QCOMPARE(readFile(configPath()), userFile);
    QVERIFY(window->pendingChanges().isEmpty());
    // The 10 comes from userFile; the 20 chosen above was never applied and must be gone.
    QCOMPARE(window->findChild<QSpinBox *>(QStringLiteral("theme.font.size"))->value(), 10);
    QVERIFY(singleClick->isChecked());
    QCOMPARE(styles->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("Fusion"));
    QVERIFY(probeShows([](const QJsonObject &state) {
        return at(state, QStringLiteral("style.baseName")).toString() == QLatin1String("fusion");
    }));
}

void TestSettings::unparsableFileIsNeverOverwritten()
{
    const QByteArray broken = "{\n    \"theme\": {\n        \"style\": \"Fusion\",\n    }\n}\n";
    QVERIFY(writeFile(configPath(), broken));
    const ProcessResult check = sandbox()->lumoractl({ QStringLiteral("check"), QStringLiteral("--quiet"), configPath() });
    QCOMPARE(check.exitCode, 1);

    const QString log = sandbox()->path(QStringLiteral("editor.log"));
    QFile::remove(log);
    const QString editor = sandbox()->path(QStringLiteral("my editor"));
    // Stands in for an editor: it writes each argument it is given on a line of its own to the
    // file named by LOG.
    QVERIFY(writeFile(editor, "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done > \"$LOG\"\n"));
    QFile::setPermissions(editor, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EnvironmentGuard environment;
    // The path has a space in it and stands in quotes, followed by an option. The command must be
    // split as a shell does it, into the program "my editor" and the argument "--wait".
    environment.set("VISUAL", '"' + editor.toLocal8Bit() + "\" --wait");
    environment.set("LOG", log.toLocal8Bit());

    auto window = openWindow();
    // lumoractl check's message, with line, column and the caret.
    QCOMPARE(window->problem(), QString::fromUtf8(check.out).trimmed());
    QVERIFY(window->problem().startsWith(configPath() + QStringLiteral(":4:5: error: ")));
    auto *open = window->findChild<QPushButton *>(QStringLiteral("openInEditor"));
    QVERIFY(open->isVisible());

    auto *size = window->findChild<QSpinBox *>(QStringLiteral("theme.font.size"));
    // Gives Apply something to write, so that the unchanged file shows a refusal and not a lack of
    // changes.
    size->setValue(14);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("apply")), Qt::LeftButton);
    QCOMPARE(readFile(configPath()), broken);
    // Revert reports failure here and leaves the file alone, as the problem shown stays the one
    // about its syntax.
    QVERIFY(!window->revert());
    QCOMPARE(readFile(configPath()), broken);
    QVERIFY(window->problem().contains(QStringLiteral(":4:5: error: ")));

    QTest::mouseClick(open, Qt::LeftButton);
    // The editor is a process of its own, so its log appears some time after the click. The
    // expected text also fixes the order: the editor's own option first, then the file.
    QVERIFY(QTest::qWaitFor([&] { return readFile(log) == "--wait\n" + configPath().toLocal8Bit() + "\n"; }, 10000));
}

void TestSettings::externalEditShows_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("the session's file") << QString();
    // lumora-settings --file: a file in a folder that the session's watcher does not watch.
    QTest::newRow("a file of its own") << QStringLiteral("elsewhere/lumora.json");
}

void TestSettings::externalEditShows()
{
    QFETCH(QString, file);
    const QString path = file.isEmpty() ? configPath() : sandbox()->path(file);
    if (!file.isEmpty()) {
        // The folder is made here because a file outside the session's place has none yet.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(writeFile(path, userFile));
    }
    auto window = openWindow(path);
    // The spy has to exist before the file changes, or a reload that comes quickly would be
    // missed.
    QSignalSpy reloaded(window.get(), &SettingsWindow::fileReloaded);
    auto *size = window->findChild<QSpinBox *>(QStringLiteral("theme.font.size"));
    size->setValue(16); // chosen here, not applied

    // An editor saves by renaming a new file over the old one.
    QByteArray edited = userFile;
    // Besides the new style, one key takes the place of another: toolButtonStyle appears and
    // wheelScrollLines disappears. The window must show the first and fall back for the second.
    edited.replace("\"Fusion\"", "\"Windows\"").replace("\"wheelScrollLines\": 5", "\"toolButtonStyle\": 3");
    // Renaming gives the path a new file, so a watch on the old file alone would see nothing of
    // the later edits that this test makes.
    QVERIFY(saveLikeAnEditor(EditorSave::RenameOver, path, edited));
    QVERIFY(reloaded.wait(followTimeout));

    auto *styles = window->findChild<QListWidget *>(QStringLiteral("theme.style"));
    QCOMPARE(styles->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("Windows"));
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("misc.toolButtonStyle"))->currentText(),
        QStringLiteral("Text under icon"));
    // With the key gone from the file, the control shows its default of 3 and no longer the 5 from
    // userFile.
    QCOMPARE(window->findChild<QSpinBox *>(QStringLiteral("misc.wheelScrollLines"))->value(), 3);
    // A choice not yet applied outlives the reload and stays pending, while the controls around it
    // take on the new content.
    QCOMPARE(size->value(), 16);
    QCOMPARE(window->pendingChanges().keys(), QStringList { QStringLiteral("theme.font.size") });

    // The file broken in the editor: the window says so, and mends itself
    // once the file is fixed.
    QVERIFY(writeFile(path, "{ \"theme\": "));
    // The signal comes for a file that does not parse as well, so it can be waited for in the same
    // way.
    QVERIFY(reloaded.wait(followTimeout));
    QVERIFY(window->problem().startsWith(path + QStringLiteral(":1:")));
    QVERIFY(writeFile(path, userFile));
    QVERIFY(reloaded.wait(followTimeout));
    QCOMPARE(window->problem(), QString());
}

void TestSettings::previewFollowsTheListCursor()
{
    auto window = openWindow();
    auto *list = window->findChild<QListWidget *>(QStringLiteral("theme.colorScheme"));
    auto *sample = window->findChild<QWidget *>(QStringLiteral("previewSample"));
    list->setFocus();
    for (const QString &scheme : { darkScheme, lightScheme }) {
        QTest::keyClick(list, Qt::Key_Home);
        // There is no bound on this walk: it relies on initTestCase() having installed both
        // schemes.
        while (list->currentItem()->data(Qt::UserRole).toString() != scheme)
            QTest::keyClick(list, Qt::Key_Down);
        const QColor background = Style::loadColorScheme(scheme).color(QPalette::Window);
        // Checks the palette given to the sample and then, in the next check, a pixel really
        // painted with it. The pixel lies near the lower left corner, clear of the sample's
        // controls.
        QCOMPARE(sample->palette().color(QPalette::Window), background);
        QCOMPARE(sample->grab().toImage().pixelColor(2, sample->height() - 3), background);
    }
    QCOMPARE(readFile(configPath()), userFile);
}

void TestSettings::exceptionWritesItsMember_data()
{
    // The object name of the control. Those for settings of an exception carry the prefix
    // "applications." before the usual key, which tells them apart from the controls for the whole
    // session.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("member");
    // Run after initTestCase(), which copied the scheme.
    QTest::newRow("color scheme") << "applications.theme.colorScheme" << darkScheme
                                  << R"({"theme": {"colorScheme": ")" + darkScheme.toUtf8() + "\"}}";
    QTest::newRow("font size") << "applications.theme.font.size"
                               << "13" << QByteArray(R"({"theme": {"font": {"size": 13}}})");
    QTest::newRow("widget style") << "applications.theme.style"
                                  << "Windows" << QByteArray(R"({"theme": {"style": "Windows"}})");
    QTest::newRow("icon theme") << "applications.theme.iconTheme" << testIconTheme
                                << QByteArray(R"({"theme": {"iconTheme": "testicons"}})");
    // The value is empty because this control is a check box, which the test switches with the
    // space bar.
    QTest::newRow("leave alone") << "leaveAlone" << QString() << QByteArray(R"({"leaveAlone": true})");
}

// An exception for a name typed in, with a dot in it as desktop file names
// have: Apply adds exactly its member after the file's own, Revert takes it
// out again.
void TestSettings::exceptionWritesItsMember()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QByteArray, member);
    const QString name = QStringLiteral("org.example.Viewer");

    auto window = openWindow();
    showApplications(window.get());
    auto *nameEdit = window->findChild<QLineEdit *>(QStringLiteral("applicationName"));
    nameEdit->setFocus();
    nameEdit->selectAll();
    // The name must become a single member. Taken as a path of keys, "org.example.Viewer" would
    // turn into three nested objects.
    QTest::keyClicks(nameEdit, name);
    QWidget *widget = window->findChild<QWidget *>(control);
    QVERIFY2(widget && widget->isEnabled(), qPrintable(control));
    widget->setFocus();
    // The kind of widget decides how it is operated: a combo box by arrow keys, a spin box by
    // typing, anything else as a check box.
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // Index 0 is the entry for "not set", where a new exception has to start.
        QCOMPARE(combo->currentIndex(), 0);
        while (combo->currentData().toString() != value && combo->currentIndex() < combo->count() - 1)
            QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentData().toString(), value);
    } else if (auto *size = qobject_cast<QSpinBox *>(widget)) {
        size->selectAll();
        QTest::keyClicks(size, value);
    } else {
        QTest::keyClick(widget, Qt::Key_Space);
        // An application left alone takes none of the other settings.
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("applications.theme.colorScheme"))->isEnabled());
    }
    QCOMPARE(readFile(configPath()), userFile);
    // Choices for an exception are not counted in pendingChanges(), which stays empty although
    // Apply has something to write.
    QVERIFY(window->pendingChanges().isEmpty());

    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("apply")), Qt::LeftButton);
    QCOMPARE(window->problem(), QString());
    const QByteArray written = readFile(configPath());
    // What was there stays as it was written, the member after it.
    const QByteArray kept = userFile.left(userFile.lastIndexOf("\t}") + 2);
    // The part kept runs up to and including the closing brace of "theme", the last "\t}" in
    // userFile. After it a comma and the new member follow, so the rest of the text cannot be the
    // same.
    QVERIFY2(written.startsWith(kept), written.constData());
    QJsonObject expected = QJsonDocument::fromJson(userFile).object();
    expected.insert(QStringLiteral("applications"),
        QJsonObject { { name, QJsonDocument::fromJson(member).object() } });
    // Compared as parsed objects, because the row gives the member's content and not the layout it
    // is written in.
    QCOMPARE(QJsonDocument::fromJson(written).object(), expected);
    auto *list = window->findChild<QListWidget *>(QStringLiteral("applications"));
    QVERIFY(itemWithValue(list, name));
    // The new entry is the current one after Apply, so the controls go on showing the exception
    // just written.
    QCOMPARE(list->currentItem(), itemWithValue(list, name));
    QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("apply"))->isEnabled());

    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("revert")), Qt::LeftButton);
    QCOMPARE(readFile(configPath()), userFile);
    QVERIFY(!itemWithValue(list, name));
}

void TestSettings::removeExceptionKeepsTheRest_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QByteArray>("expected");
    QByteArray withoutKrita = exceptionsFile;
    // Taking out the last member also takes the comma before it, which here stands at the end of
    // the line for "org.kde.dolphin".
    withoutKrita.replace(" } } },\n\t\t\"krita\": { \"leaveAlone\": true }\n", " } } }\n");
    QByteArray withoutDolphin = exceptionsFile;
    // The first member goes with its own line and the comma on it; the line for "krita" stays as
    // it is.
    withoutDolphin.replace("\t\t\"org.kde.dolphin\": { \"theme\": { \"font\": { \"size\": 13 } } },\n", "");
    QTest::newRow("last of two") << exceptionsFile << QStringList { QStringLiteral("krita") } << withoutKrita;
    QTest::newRow("first of two, named with dots")
        << exceptionsFile << QStringList { QStringLiteral("org.kde.dolphin") } << withoutDolphin;
    // An "applications" object left empty is removed as well, so the expected result is userFile
    // itself.
    QTest::newRow("both: the object goes")
        << exceptionsFile << QStringList { QStringLiteral("krita"), QStringLiteral("org.kde.dolphin") }
        << QByteArray(userFile);
}

// Remove Exception takes out the member and nothing else: the file stays as
// it was written around it.
void TestSettings::removeExceptionKeepsTheRest()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, removed);
    QFETCH(QByteArray, expected);
    QVERIFY(writeFile(configPath(), file));

    auto window = openWindow();
    QListWidget *list = showApplications(window.get());
    auto *remove = window->findChild<QPushButton *>(QStringLiteral("removeException"));
    auto *leaveAlone = window->findChild<QCheckBox *>(QStringLiteral("leaveAlone"));
    auto *size = window->findChild<QSpinBox *>(QStringLiteral("applications.theme.font.size"));
    // Selects each exception in turn to see that the controls follow. The spin box at its minimum
    // means that no size is set, so the 13 of one entry must not linger when the other is shown.
    for (const QString &name : { QStringLiteral("krita"), QStringLiteral("org.kde.dolphin") }) {
        QListWidgetItem *item = itemWithValue(list, name);
        QVERIFY2(item, qPrintable(name));
        list->setCurrentItem(item);
        QCOMPARE(leaveAlone->isChecked(), name == QLatin1String("krita"));
        QCOMPARE(size->value(), name == QLatin1String("krita") ? size->minimum() : 13);
    }
    for (const QString &name : std::as_const(removed)) {
        list->setCurrentItem(itemWithValue(list, name));
        QVERIFY(remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);
        // After the removal no exception is selected: the button is disabled and the controls are
        // back at "not set", so a second click cannot take out another entry.
        QVERIFY(!remove->isEnabled());
        QVERIFY(!leaveAlone->isChecked());
        QCOMPARE(size->value(), size->minimum());
    }
    // Removing changes the window alone until Apply.
    QCOMPARE(readFile(configPath()), file);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("apply")), Qt::LeftButton);
    QCOMPARE(window->problem(), QString());
    QCOMPARE(readFile(configPath()), expected);
}

void TestSettings::runningApplicationIsListed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("no exception") << QByteArray(userFile) << "harbour-viewer"
                                  << "harbour-viewer (running)";
    // The application calls itself "harbour-viewer" and the file "Harbour-Viewer". The two are
    // matched without regard to case and share one row, which keeps the spelling of the file.
    QTest::newRow("under its exception, named in another case")
        << QByteArray(R"({"applications": {"Harbour-Viewer": {"theme": {"font": {"size": 9}}}}})") << "Harbour-Viewer"
        << "Harbour-Viewer (settings of its own, running as harbour-viewer)";
}

// A lumora-probe started with an application name shows in the list once,
// and a choice made for it goes under the name of its entry.
void TestSettings::runningApplicationIsListed()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QVERIFY(writeFile(configPath(), file));
    QJsonObject ready;
    std::unique_ptr<ChildApp> viewer
        = startProbe(sandbox()->environment, { QStringLiteral("--app-name"), QStringLiteral("harbour-viewer") }, &ready);
    // The viewer has to be up before the search below, or there would be nothing to find.
    QCOMPARE(ready.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));

    auto window = openWindow();
    QListWidget *list = showApplications(window.get());
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("findRunning")), Qt::LeftButton);
    // The search does not have its result ready when the click returns, so the list is checked
    // again and again until the entry is there.
    QTRY_VERIFY_WITH_TIMEOUT(itemWithValue(list, entry), followTimeout);
    QCOMPARE(itemWithValue(list, entry)->text(), text);
    // Counts without regard to case, so that a second row with the other spelling would make this
    // 2.
    int named = 0;
    for (int i = 0; i < list->count(); ++i)
        named += list->item(i)->data(Qt::UserRole).toString().compare(entry, Qt::CaseInsensitive) == 0;
    QCOMPARE(named, 1);

    list->setCurrentItem(itemWithValue(list, entry));
    window->findChild<QCheckBox *>(QStringLiteral("leaveAlone"))->click();
    QVERIFY(window->apply());
    const QJsonObject applications
        = QJsonDocument::fromJson(readFile(configPath())).object().value(QStringLiteral("applications")).toObject();
    // The single key has to be the entry's own spelling. A member added under the name of the
    // running process would make two.
    QCOMPARE(applications.keys(), QStringList { entry });
    QCOMPARE(applications.value(entry).toObject().value(QStringLiteral("leaveAlone")), QJsonValue(true));

    FINISH_CLEANLY(*viewer, {});
}

void TestSettings::everyControlHasAnAccessibleName()
{
    auto window = openWindow();
    auto *pages = window->findChild<QTabWidget *>(QStringLiteral("pages"));
    QStringList unnamed;
    for (int page = 0; page < pages->count(); ++page) {
        // Widgets on the other pages are hidden and would be skipped below, so each page has to be
        // the current one once.
        pages->setCurrentIndex(page);
        const QList<QWidget *> widgets = window->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            // Controls a person reaches, not the parts of one (a spin box's line edit).
            if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus)
                || qobject_cast<QAbstractSpinBox *>(widget->parentWidget())
                || qobject_cast<QComboBox *>(widget->parentWidget()))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            if (!accessible || accessible->text(QAccessible::Name).isEmpty())
                unnamed << QStringLiteral("%1 %2 on page %3")
                               .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                               .arg(page);
        }
    }
    // Collects all the unnamed controls before it fails, so that one run shows the complete list.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
}

void TestSettings::mnemonicsReachEveryLabelledControl()
{
    auto window = openWindow();
    auto *pages = window->findChild<QTabWidget *>(QStringLiteral("pages"));
    // The letters of the page tabs and of the three common buttons. They work on each page, so no
    // control on a page may use one of them.
    QString global;
    for (int page = 0; page < pages->count(); ++page)
        global += mnemonic(pages->tabText(page));
    for (const char *button : { "apply", "revert", "openInEditor" })
        global += mnemonic(window->findChild<QPushButton *>(QLatin1String(button))->text());
    // Seven letters for the pages in their order, then "a", "r" and "o" for Apply, Revert and the
    // editor button. A missing letter would stand as a null character here and fail the
    // comparison.
    QCOMPARE(global, QStringLiteral("cisfbdparo"));

    // From the last page to the first, so that each key press has to change the page. Beginning
    // with page 0, which a tab widget shows at first, would pass even if the key did nothing.
    for (int page = pages->count() - 1; page >= 0; --page) {
        QTest::keyClick(window.get(), mnemonic(pages->tabText(page)).toLatin1(), Qt::AltModifier);
        QCOMPARE(pages->currentIndex(), page);
        // Starts again from the common letters for each page, as two pages may use the same letter
        // for controls of their own.
        QString taken = global;
        const QList<QLabel *> labels = pages->widget(page)->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            // A label without a buddy is plain text and has no control to lead to.
            if (!label->buddy())
                continue;
            const QChar letter = mnemonic(label->text());
            QVERIFY2(!letter.isNull(), qPrintable(label->text()));
            QVERIFY2(!taken.contains(letter), qPrintable(label->text()));
            taken += letter;
            QTest::keyClick(window.get(), letter.toLatin1(), Qt::AltModifier);
            // A buddy can pass its focus on to another widget, and then that one ends up with it.
            QWidget *expected = label->buddy()->focusProxy() ? label->buddy()->focusProxy() : label->buddy();
            QVERIFY2(QApplication::focusWidget() == expected, qPrintable(label->text()));
        }
        const QList<QCheckBox *> boxes = pages->widget(page)->findChildren<QCheckBox *>();
        for (QCheckBox *box : boxes) {
            const QChar letter = mnemonic(box->text());
            if (letter.isNull()) // the animation flags past the letters there are
                continue;
            QVERIFY2(!taken.contains(letter), qPrintable(box->text()));
            taken += letter;
            const bool wasChecked = box->isChecked();
            QTest::keyClick(window.get(), letter.toLatin1(), Qt::AltModifier);
            // A shortcut presses a button with a short animation and toggles it when that ends, so
            // the new state has to be waited for.
            QVERIFY2(QTest::qWaitFor([&] { return box->isChecked() != wasChecked; }, 2000), qPrintable(box->text()));
            QCOMPARE(QApplication::focusWidget(), box);
        }
    }
    // The letters have switched check boxes on the way, but without Apply nothing may reach the
    // file.
    QCOMPARE(readFile(configPath()), userFile);
}

void TestSettings::tabReachesEveryControlInOrder()
{
    auto window = openWindow();
    auto *pages = window->findChild<QTabWidget *>(QStringLiteral("pages"));
    QTabBar *tabs = pages->tabBar();
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        // The walk begins and ends at the page tabs, so one full round of the Tab key takes in all
        // that can be reached from this page.
        tabs->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == tabs; }, 2000));
        QList<QWidget *> reached;
        // The bound keeps a focus that is caught among some widgets from looping for ever; 60
        // steps without coming back count as a failure.
        for (int step = 0; step < 60; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            if (focus == tabs)
                break;
            reached << focus;
        }
        QVERIFY2(reached.size() < 60, "Tab never came back to the page tabs");
        QList<QWidget *> controls;
        const QList<QWidget *> widgets = pages->widget(page)->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            // What Tab is expected to reach on this page. Widgets with a focus proxy and the inner
            // parts of spin boxes and combo boxes are left out, since their control stands for
            // them.
            if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
                && !widget->focusProxy() && !qobject_cast<QAbstractSpinBox *>(widget->parentWidget())
                && !qobject_cast<QComboBox *>(widget->parentWidget()))
                controls << widget;
        }
        QVERIFY(!controls.isEmpty());
        int lastY = -1;
        QList<QWidget *> onPage;
        // Leads each widget that had the focus back to the control it is part of. Apply and Revert
        // lie outside the page, so the climb ends at null for them and they are passed over.
        for (QWidget *widget : std::as_const(reached)) {
            QWidget *control = widget;
            while (control && !controls.contains(control))
                control = control->parentWidget();
            if (!control)
                continue;
            // A control with several parts can have the focus more than once in a round, yet it
            // counts once.
            if (onPage.contains(control))
                continue;
            onPage << control;
            // Top to bottom, as the page is read.
            const int y = control->mapTo(window.get(), QPoint(0, 0)).y();
            // Controls side by side have the same height in the window, so equal values are
            // allowed and only a step upwards fails.
            QVERIFY2(y >= lastY, qPrintable(control->objectName()));
            lastY = y;
        }
        // onPage holds no duplicates and nothing that is not in controls, so equal sizes mean that
        // each control was reached.
        QCOMPARE(onPage.size(), controls.size());
        // With nothing to apply the button is disabled and Tab skips it, so it must be reached
        // only when it is enabled.
        QVERIFY(reached.contains(window->findChild<QPushButton *>(QStringLiteral("apply")))
            || !window->findChild<QPushButton *>(QStringLiteral("apply"))->isEnabled());
        QVERIFY(reached.contains(window->findChild<QPushButton *>(QStringLiteral("revert"))));
    }
}

// Calls initMain() before it creates the QApplication. The test depends on that order, because the
// environment and the configuration file must be in place by then.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"

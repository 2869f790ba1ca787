// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "colorscheme.h"
#include "colorset_p.h"
#include "filelimits.h"
#include "iniconfig_p.h"
#include "support/environmentguard.h"
#include "support/files.h"
#include "support/messagecapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <future>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Writes scheme and kdeglobals files into temporary directories, points the XDG variables at them,
// loads a palette through Style::loadColorScheme() and compares its colors as "#aarrggbb" text.
// Other tests feed the INI parser directly, read the status colors through loadColorSchemeLook(),
// or check the schemes in the source tree. initMain() sets up an empty base environment that the
// tests share; a test that needs other directories sets them through a guard of its own. The
// reference palettes sit beside the source tree, and the comparison with them is skipped where
// they are absent.
const QString referenceDir = QStringLiteral(LUMORA_SOURCE_DIR "/../shared/colorschemes");
// Taken from the source tree, so the shipped schemes are tested without being installed.
const QString shippedDir = QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes");

// The XDG directories every test starts from: all empty, so that no
// kdeglobals of the machine or of the user takes part.
QTemporaryDir *baseDir = nullptr;
// Plain pointers, because both objects must be made in initMain(), before the application exists,
// and be removed at a chosen moment in cleanupTestCase().
EnvironmentGuard *baseEnvironment = nullptr;

// head, then comment lines, then tail: exactly size bytes in all.
QByteArray withComments(const QByteArray &head, const QByteArray &tail, qint64 size)
{
    // Two bytes of "# ", 61 dashes and a newline make 64 bytes.
    const QByteArray line = "# " + QByteArray(61, '-') + '\n';
    QByteArray comments;
    // Stops while 1 to 64 bytes are still open, if the loop ran at all. With 76 bytes of head and
    // tail and a size of 10485760, it adds 163838 lines and leaves 52 bytes.
    while (head.size() + comments.size() + line.size() + tail.size() < size)
        comments += line;
    // Zero or negative when head and tail already fill the size. Nothing is added then, so a size
    // below their sum is not met: the caller has to ask for enough.
    const qsizetype rest = qsizetype(size) - head.size() - comments.size() - tail.size();
    // A comment needs at least two bytes, the '#' and the newline, so a single open byte becomes
    // an empty line. For 52 open bytes the branch below writes '#', 50 dashes and a newline.
    if (rest == 1)
        comments += '\n';
    else if (rest > 1)
        comments += '#' + QByteArray(rest - 2, '-') + '\n';
    return head + comments + tail;
}

QString hex(const QColor &color)
{
    // An invalid QColor would otherwise print as black and pass for a real color. The alpha is
    // part of the text, so expectations for opaque colors start with "#ff".
    return color.isValid() ? color.name(QColor::HexArgb) : u"invalid"_s;
}

// A QPalette enumerator by its name ("Active", "WindowText").
template<typename Enum> Enum fromName(const QString &name)
{
    bool ok = false;
    // keyToValue() reports an unknown name through ok; its return value alone could be mistaken
    // for an enumerator.
    const int value = QMetaEnum::fromType<Enum>().keyToValue(name.toLatin1().constData(), &ok);
    // A wrong name is a mistake in the test's own table, not in the palette, so the run is aborted
    // instead of recording a mismatch.
    if (!ok)
        qFatal("unknown %s %s", QMetaEnum::fromType<Enum>().name(), qPrintable(name));
    return Enum(value);
}

// "Group/Role=#aarrggbb" (or "=invalid") checked against the palette;
// returns the mismatches.
QStringList mismatches(const QPalette &palette, const QStringList &expectations)
{
    // Mismatches are gathered rather than stopping at the first, so one run shows everything that
    // is off.
    QStringList wrong;
    for (const QString &expectation : expectations) {
        // "Active/Window=#ff0a141e" is cut at '=' into the place "Active/Window" and the color;
        // the place is then cut at '/' into group and role.
        const QString where = expectation.section(u'=', 0, 0);
        const QString expected = expectation.section(u'=', 1);
        const QColor actual = palette.color(fromName<QPalette::ColorGroup>(where.section(u'/', 0, 0)),
            fromName<QPalette::ColorRole>(where.section(u'/', 1)));
        if (hex(actual) != expected)
            wrong << u"%1: %2, expected %3"_s.arg(where, hex(actual), expected);
    }
    return wrong;
}

// WCAG contrast of two colors, computed independently of the library.
double wcagContrast(const QColor &a, const QColor &b)
{
    // Relative luminance weighs the linear channels, with green counting most. Alpha is left out,
    // so the result is meaningful for opaque colors only.
    const auto luminance = [](const QColor &c) {
        // Undoes the sRGB encoding: a straight line for very dark values and a power curve above.
        // Weighing the encoded values directly would give wrong ratios.
        const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter color goes on top, so the order of the arguments does not matter. Black on white
    // gives 1.05 / 0.05 = 21, and two equal colors give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Slots ending in _data fill the rows of the slot with the same name. Tests may rely on the base
// environment and on m_missingPath, but each writes its files into a temporary directory of its
// own.
class TestColorScheme : public QObject {
    Q_OBJECT

public:
    // Static and public, because QTEST_MAIN calls it before there is an application or a test
    // object.
    static void initMain();

private slots:
    void initTestCase();
    void cleanupTestCase();

    void matchesKdeReference_data();
    void matchesKdeReference();

    void kdeglobalsMerge_data();
    void kdeglobalsMerge();

    void iniSyntax_data();
    void iniSyntax();

    void editedFileIsReadAgain();
    void editedKdeglobalsIsReadAgain();

    void specialFilesReadAsMissing_data();
    void specialFilesReadAsMissing();

    void hostileContent_data();
    void hostileContent();

    void statusColors_data();
    void statusColors();

    void logsNothing_data();
    void logsNothing();

    void shippedSchemesAreComplete_data();
    void shippedSchemesAreComplete();
    void shippedSchemesGiveTheirPalettes_data();
    void shippedSchemesGiveTheirPalettes();
    void shippedSchemesAreLegible_data();
    void shippedSchemesAreLegible();

private:
    // Names a file that is never created. Loading it gives the palette of a missing scheme, which
    // other tests use for comparison.
    QString m_missingPath;
};

// Runs before the application is constructed, so anything Qt reads at start-up already sees these
// directories instead of the user's.
void TestColorScheme::initMain()
{
    baseDir = new QTemporaryDir;
    // No test is running yet, so there is nothing QVERIFY could fail; aborting is the way to
    // report it.
    if (!baseDir->isValid())
        qFatal("cannot create a temporary directory");
    baseEnvironment = new EnvironmentGuard;
    baseEnvironment->set("HOME", QFile::encodeName(baseDir->filePath(u"home"_s)));
    baseEnvironment->set("XDG_CONFIG_HOME", QFile::encodeName(baseDir->filePath(u"config"_s)));
    baseEnvironment->set("XDG_CONFIG_DIRS", QFile::encodeName(baseDir->filePath(u"xdg"_s)));
    // /etc/kde5rc belongs to the machine, not to these tests.
    baseEnvironment->set("KDE_SKIP_KDERC", "1");
    // The temporary directory itself serves here: QTemporaryDir makes it accessible to its owner
    // alone, which a runtime directory has to be.
    baseEnvironment->set("XDG_RUNTIME_DIR", QFile::encodeName(baseDir->path()));
    // The three folders exist but hold no files, so a kdeglobals comes into play only where a test
    // writes one.
    for (const char *dir : { "home", "config", "xdg" })
        QDir(baseDir->path()).mkpath(QString::fromLatin1(dir));
}

void TestColorScheme::initTestCase()
{
    // Locale-tagged keys ("Key[de]=") must not depend on the machine's locale.
    QLocale::setDefault(QLocale::c());
    // Set here because initMain() has no object to store it in. Qt Test runs this slot before the
    // _data() functions that use the path.
    m_missingPath = baseDir->filePath(u"no-such-scheme.colors"_s);
}

void TestColorScheme::cleanupTestCase()
{
    // The guard goes before the directory, so the variables are dealt with while the paths they
    // name still exist. Deleting the QTemporaryDir then removes the folder from disk.
    delete baseEnvironment;
    baseEnvironment = nullptr;
    delete baseDir;
    baseDir = nullptr;
}

void TestColorScheme::matchesKdeReference_data()
{
    QTest::addColumn<QString>("schemePath");
    QTest::addColumn<QString>("referencePath");

    // Without the references the whole test is skipped, not failed, since they are not part of the
    // source tree.
    if (!QFileInfo::exists(referenceDir + u"/reference"_s))
        QSKIP(qPrintable(u"KDE's reference palettes are not at %1: nothing to compare with"_s.arg(referenceDir)));

    const QStringList schemes = QDir(referenceDir).entryList({ u"*.colors"_s }, QDir::Files, QDir::Name);
    // A folder that exists but holds no schemes is an error. Otherwise the "missing-file" row
    // alone would run and the test would pass having compared hardly anything.
    QVERIFY2(!schemes.isEmpty(), "the reference folder holds no scheme files");
    for (const QString &scheme : schemes) {
        // Cuts off the last suffix only: "Norway.colors" is matched with "reference/Norway.json".
        const QString reference = referenceDir + u"/reference/"_s + QFileInfo(scheme).completeBaseName() + u".json"_s;
        QTest::newRow(qPrintable(scheme)) << referenceDir + u'/' + scheme << reference;
    }
    // KDE also yields a palette when the scheme file does not exist, and that one has a reference
    // as well.
    QTest::newRow("missing-file") << m_missingPath << referenceDir + u"/reference/missing.json"_s;
}

void TestColorScheme::matchesKdeReference()
{
    QFETCH(QString, schemePath);
    QFETCH(QString, referencePath);

    QFile referenceFile(referencePath);
    QVERIFY2(referenceFile.open(QIODevice::ReadOnly), qPrintable(u"no reference "_s + referencePath));
    // Broken JSON gives a null document and thus an empty object, so the check for "palette" below
    // catches it together with a missing section.
    const QJsonObject reference = QJsonDocument::fromJson(referenceFile.readAll()).object();
    QVERIFY2(reference.contains(u"palette"_s), "the reference file has no palette");

    // Roles that KDE leaves invalid are listed by name, such as "Active.Highlight" or
    // "View.Active.InactiveText". For these the palette must hold an invalid color too.
    QStringList invalid;
    for (const QJsonValue &value : reference.value(u"invalidColors"_s).toArray())
        invalid << value.toString();

    // The references come from KDE Frameworks 5 on Qt 5. KDE Frameworks 6 on
    // Qt 6 differs in these roles: float rounding in QColor and an exact
    // luma in the tint bisection move three Norway roles by one step, and an
    // invalid selection color no longer tints the inactive selection.
    const QString schemeName = QFileInfo(schemePath).fileName();
    // Keyed by scheme file, group and role. An entry replaces the reference value for that one
    // role; lookups that find nothing keep the reference value.
    const QHash<QString, QString> kf6Values {
        { u"Norway.colors/Disabled/Window"_s, u"#ffd8cbb6"_s },
        { u"Norway.colors/Disabled/Highlight"_s, u"#ffd8cbb6"_s },
        { u"Norway.colors/Disabled/AlternateBase"_s, u"#ffe0d5c4"_s },
        { u"edge-invalid-selection.colors/Inactive/Highlight"_s, u"#ffeff0f1"_s },
    };

    const QPalette palette = Style::loadColorScheme(schemePath);

    QStringList wrong;
    int compared = 0;
    const QJsonObject groups = reference.value(u"palette"_s).toObject();
    const QJsonObject kf6Additions = reference.value(u"kf6Additions"_s).toObject();
    // The roles to compare come from the reference file itself, so a role absent there is not
    // compared unless it is added below.
    for (const QString &groupName : { u"Active"_s, u"Inactive"_s, u"Disabled"_s }) {
        const QJsonObject roles = groups.value(groupName).toObject();
        QVERIFY2(!roles.isEmpty(), qPrintable(u"the reference has no group "_s + groupName));
        QStringList roleNames = roles.keys();
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        // QPalette has this role since Qt 6.6, so references made with Qt 5 cannot list it in
        // their palette section.
        roleNames << u"Accent"_s;
#endif
        for (const QString &roleName : std::as_const(roleNames)) {
            QString expected;
            bool expectValid;
            if (roleName == u"PlaceholderText"_s) {
                // KDE 6 sets it from the View set's inactive text; the
                // palette section shows Qt 5's own derived value.
                expected = kf6Additions.value(groupName).toObject().value(roleName).toString();
                // Validity follows the color the placeholder is made from, the View set's inactive
                // text, and not an entry for the role itself.
                expectValid = !invalid.contains(u"View.%1.InactiveText"_s.arg(groupName));
            } else if (roleName == u"Accent"_s) {
                expected = kf6Additions.value(groupName).toObject().value(roleName).toString();
                // The accent follows Highlight, so it takes over that role's correction as well:
                // for "edge-invalid-selection.colors" the inactive accent is expected to be
                // "#ffeff0f1". Its validity is looked up under Highlight for the same reason.
                expected = kf6Values.value(u"%1/%2/Highlight"_s.arg(schemeName, groupName), expected);
                expectValid = !invalid.contains(u"%1.Highlight"_s.arg(groupName));
            } else {
                expected = roles.value(roleName).toString();
                expected = kf6Values.value(u"%1/%2/%3"_s.arg(schemeName, groupName, roleName), expected);
                expectValid = !invalid.contains(u"%1.%2"_s.arg(groupName, roleName));
            }
            const QColor actual
                = palette.color(fromName<QPalette::ColorGroup>(groupName), fromName<QPalette::ColorRole>(roleName));
            ++compared;
            // Validity is settled first. When an invalid color is expected, the color text in the
            // reference is not compared at all.
            if (actual.isValid() != expectValid)
                wrong << u"%1/%2: %3, expected %4"_s.arg(
                    groupName, roleName, hex(actual), expectValid ? expected : u"invalid"_s);
            else if (expectValid && actual.name(QColor::HexArgb) != expected)
                wrong << u"%1/%2: %3, expected %4"_s.arg(groupName, roleName, hex(actual), expected);
        }
    }
    // Three groups of at least 20 roles make 60. A truncated reference would otherwise pass simply
    // by offering less to compare.
    QVERIFY2(compared >= 3 * 20, "the reference lists fewer roles than a palette has");
    QVERIFY2(wrong.isEmpty(), qPrintable(u"palette differs from KDE's:\n  "_s + wrong.join(u"\n  "_s)));
}

using FileList = QList<std::pair<QString, QByteArray>>;

void TestColorScheme::kdeglobalsMerge_data()
{
    // Files are placed under a root with the user's configuration directory
    // "config" and the system directories "sys1:sys2"; the scheme path is
    // relative to the root, unless it starts with "rel:" (then it is passed
    // as a relative path).
    QTest::addColumn<FileList>("files");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QStringList>("expected");

    // Most rows use this group header, whose BackgroundNormal ends up as the palette's Window and
    // ForegroundNormal as WindowText.
    const QByteArray window = "[Colors:Window]\n";
    const QString schemeFile = u"schemes/test.colors"_s;

    // Merging goes key by key: the text 200,0,0 comes from kdeglobals as c80000, and the
    // background 10,20,30 from the scheme as 0a141e.
    QTest::newRow("kdeglobals-fills-keys-the-scheme-lacks")
        << FileList { { u"config/kdeglobals"_s, window + "ForegroundNormal=200,0,0\n" },
               { schemeFile, window + "BackgroundNormal=10,20,30\n" } }
        << schemeFile << QStringList { u"Active/WindowText=#ffc80000"_s, u"Active/Window=#ff0a141e"_s };
    QTest::newRow("scheme-wins-over-kdeglobals")
        << FileList { { u"config/kdeglobals"_s, window + "BackgroundNormal=1,1,1\nForegroundNormal=2,2,2\n" },
               { schemeFile, window + "BackgroundNormal=10,20,30\nForegroundNormal=40,50,60\n" } }
        << schemeFile << QStringList { u"Active/Window=#ff0a141e"_s, u"Active/WindowText=#ff28323c"_s };
    QTest::newRow("kdeglobals-inactive-subgroup-replaces-scheme-group")
        << FileList { { u"config/kdeglobals"_s, "[Colors:View][Inactive]\nBackgroundNormal=50,60,70\n" },
               { schemeFile, "[Colors:View]\nBackgroundNormal=10,20,30\nForegroundNormal=40,50,60\n" } }
        << schemeFile
        << QStringList { u"Active/Base=#ff0a141e"_s, u"Inactive/Base=#ff323c46"_s,
               // the sub-group does not inherit: the default text color
               u"Inactive/Text=#ff232629"_s, u"Active/Text=#ff28323c"_s };
    QTest::newRow("scheme-inactive-subgroup-wins-over-kdeglobals-one")
        << FileList { { u"config/kdeglobals"_s, "[Colors:View][Inactive]\nBackgroundNormal=50,60,70\n" },
               { schemeFile, "[Colors:View][Inactive]\nBackgroundNormal=1,2,3\n" } }
        << schemeFile << QStringList { u"Inactive/Base=#ff010203"_s };
    // Disabled text is normally altered by the color effects. With these turned off in kdeglobals
    // it keeps the scheme's 40,50,60, which is 28323c.
    QTest::newRow("kdeglobals-effects-apply-to-scheme")
        << FileList { { u"config/kdeglobals"_s, "[ColorEffects:Disabled]\nEnable=false\n" },
               { schemeFile, window + "ForegroundNormal=40,50,60\n" } }
        << schemeFile << QStringList { u"Disabled/WindowText=#ff28323c"_s };
    QTest::newRow("user-kdeglobals-beats-system-kdeglobals")
        << FileList { { u"sys1/kdeglobals"_s, window + "BackgroundNormal=1,1,1\n" },
               { u"config/kdeglobals"_s, window + "BackgroundNormal=2,2,2\n" } }
        << schemeFile << QStringList { u"Active/Window=#ff020202"_s };
    // Among the system directories the first has priority, but the later one still fills gaps: the
    // background is 3,3,3 from sys1, the text 5,5,5 from sys2.
    QTest::newRow("first-system-dir-beats-later-ones")
        << FileList { { u"sys1/kdeglobals"_s, window + "BackgroundNormal=3,3,3\n" },
               { u"sys2/kdeglobals"_s, window + "BackgroundNormal=4,4,4\nForegroundNormal=5,5,5\n" } }
        << schemeFile << QStringList { u"Active/Window=#ff030303"_s, u"Active/WindowText=#ff050505"_s };
    QTest::newRow("kdeglobals-beats-system.kdeglobals")
        << FileList { { u"sys1/system.kdeglobals"_s, window + "BackgroundNormal=5,5,5\nForegroundNormal=7,7,7\n" },
               { u"sys1/kdeglobals"_s, window + "BackgroundNormal=6,6,6\n" } }
        << schemeFile << QStringList { u"Active/Window=#ff060606"_s, u"Active/WindowText=#ff070707"_s };
    // The directory counts more than the file name: a system.kdeglobals of the user beats a plain
    // kdeglobals of the system, though in one directory the plain name wins.
    QTest::newRow("user-system.kdeglobals-beats-system-kdeglobals")
        << FileList { { u"sys1/kdeglobals"_s, window + "BackgroundNormal=6,6,6\n" },
               { u"config/system.kdeglobals"_s, window + "BackgroundNormal=7,7,7\n" } }
        << schemeFile << QStringList { u"Active/Window=#ff070707"_s };
    // [$i] makes a key immutable. That reverses the usual order for this key alone; the text color
    // still comes from the scheme.
    QTest::newRow("immutable-key-in-kdeglobals-beats-scheme")
        << FileList { { u"config/kdeglobals"_s, window + "BackgroundNormal[$i]=8,8,8\n" },
               { schemeFile, window + "BackgroundNormal=10,20,30\nForegroundNormal=40,50,60\n" } }
        << schemeFile << QStringList { u"Active/Window=#ff080808"_s, u"Active/WindowText=#ff28323c"_s };
    // Here the mark is on the group, so the scheme cannot add keys to it either. Its text color is
    // ignored and the default 232629 is used.
    QTest::newRow("immutable-group-in-kdeglobals-locks-whole-group")
        << FileList { { u"config/kdeglobals"_s, "[Colors:Window][$i]\nBackgroundNormal=8,8,8\n" },
               { schemeFile, window + "BackgroundNormal=10,20,30\nForegroundNormal=40,50,60\n" } }
        << schemeFile << QStringList { u"Active/Window=#ff080808"_s, u"Active/WindowText=#ff232629"_s };
    // A mark before the first group locks the whole file and ends the search for global files.
    // Even the text color, which the locked file does not set, is not taken from the user's file.
    QTest::newRow("immutable-file-ends-global-files")
        << FileList { { u"sys1/kdeglobals"_s, "[$i]\n" + window + "BackgroundNormal=9,9,9\n" },
               { u"config/kdeglobals"_s, window + "BackgroundNormal=2,2,2\nForegroundNormal=2,2,2\n" } }
        << schemeFile << QStringList { u"Active/Window=#ff090909"_s, u"Active/WindowText=#ff232629"_s };
    // [$d] removes the value merged so far, so the system's 1,1,1 does not come back and the
    // built-in default applies.
    QTest::newRow("deleted-key-falls-back-to-default")
        << FileList { { u"sys1/kdeglobals"_s, window + "BackgroundNormal=1,1,1\n" },
               { u"config/kdeglobals"_s, window + "BackgroundNormal[$d]=\n" } }
        << schemeFile << QStringList { u"Active/Window=#ffeff0f1"_s };
    QTest::newRow("missing-scheme-still-gets-kdeglobals")
        << FileList { { u"config/kdeglobals"_s, window + "BackgroundNormal=11,11,11\n" } } << u"schemes/absent.colors"_s
        << QStringList { u"Active/Window=#ff0b0b0b"_s, u"Active/Base=#ffffffff"_s };
    // Both copies exist, and the test makes the root the working directory. The color 99,99,99
    // would show that the wrong one was read.
    QTest::newRow("relative-path-is-found-in-user-config-dir")
        << FileList { { u"config/rel.colors"_s, window + "BackgroundNormal=11,11,11\n" },
               { u"rel.colors"_s, window + "BackgroundNormal=99,99,99\n" } }
        << u"rel:rel.colors"_s << QStringList { u"Active/Window=#ff0b0b0b"_s };
    // The smallest size that is refused; hostileContent() covers a file of exactly the limit.
    const qint64 overLimit = Lumora::colorSchemeFileLimit.bytes() + 1;
    // An oversized file is passed over as a whole, and the files beneath it still count, so the
    // system's 1,1,1 remains. No scheme file is written for this row.
    QTest::newRow("kdeglobals-over-the-limit-adds-nothing")
        << FileList { { u"sys1/kdeglobals"_s, window + "BackgroundNormal=1,1,1\n" },
               { u"config/kdeglobals"_s, withComments(window + "BackgroundNormal=2,2,2\n", {}, overLimit) } }
        << schemeFile << QStringList { u"Active/Window=#ff010101"_s };
    QTest::newRow("user-copy-over-the-limit-leaves-system-copy")
        << FileList { { u"sys1/rel.colors"_s, window + "BackgroundNormal=12,12,12\n" },
               { u"config/rel.colors"_s, withComments(window + "BackgroundNormal=11,11,11\n", {}, overLimit) } }
        << u"rel:rel.colors"_s << QStringList { u"Active/Window=#ff0c0c0c"_s };
    // A relative scheme is merged from its copies in all configuration directories: the user's
    // copy gives the background, sys1 the text, and the background in sys2 loses twice.
    QTest::newRow("relative-path-cascades-over-system-copies")
        << FileList { { u"sys2/rel.colors"_s, window + "BackgroundNormal=14,14,14\nDecorationFocus=1,1,1\n" },
               { u"sys1/rel.colors"_s, window + "BackgroundNormal=12,12,12\nForegroundNormal=13,13,13\n" },
               { u"config/rel.colors"_s, window + "BackgroundNormal=11,11,11\n" } }
        << u"rel:rel.colors"_s << QStringList { u"Active/Window=#ff0b0b0b"_s, u"Active/WindowText=#ff0d0d0d"_s };
}

void TestColorScheme::kdeglobalsMerge()
{
    QFETCH(FileList, files);
    QFETCH(QString, scheme);
    QFETCH(QStringList, expected);

    QTemporaryDir root;
    QVERIFY2(root.isValid(), "cannot create a temporary directory");
    for (const auto &[path, content] : files)
        QVERIFY2(writeFile(root.filePath(path), content), "cannot write the file");

    EnvironmentGuard environment;
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(u"config"_s)));
    // The order in this colon-separated list is the order of priority, which makes sys1 stronger
    // than sys2.
    environment.set("XDG_CONFIG_DIRS", QFile::encodeName(root.filePath(u"sys1"_s) + u':' + root.filePath(u"sys2"_s)));
    // "rel:rel.colors" is passed on as "rel.colors". Other names are made absolute under the
    // temporary root.
    const QString path = scheme.startsWith(u"rel:"_s) ? scheme.mid(4) : root.filePath(scheme);

    // A relative path must not be looked up in the working directory.
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(root.path());
    const QPalette palette = Style::loadColorScheme(path);
    // The working directory belongs to the whole process. It is put back before the checks,
    // because a failing QVERIFY2 returns at once, and before the root directory is deleted.
    QDir::setCurrent(previousDir);

    const QStringList wrong = mismatches(palette, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(u"merged palette is wrong:\n  "_s + wrong.join(u"\n  "_s)));
}

void TestColorScheme::iniSyntax_data()
{
    // The locale is a column, so rows for German or English give the same result on any machine.
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QByteArray>("expected"); // "<absent>" for no value

    const QByteArray absent = "<absent>";
    // One line short of the hundred bad lines that end the reading of a file.
    QByteArray junk;
    for (int i = 0; i < 99; ++i)
        junk += "not an entry\n";

    // The tagged entry stands first and the plain one after it, so its win comes from the tag and
    // not from the order.
    QTest::newRow("entry-for-current-language-wins")
        << QByteArray("de_DE") << QByteArray("[G]\nK[de]=x\nK=y\n") << QByteArray("G") << QByteArray("x");
    QTest::newRow("full-locale-beats-language")
        << QByteArray("de_DE") << QByteArray("[G]\nK[de_DE]=a\nK[de]=b\n") << QByteArray("G") << QByteArray("a");
    QTest::newRow("other-locale-ignored")
        << QByteArray("de_DE") << QByteArray("[G]\nK[fr]=x\nK=y\n") << QByteArray("G") << QByteArray("y");
    QTest::newRow("C-entry-is-american-english")
        << QByteArray("en_US") << QByteArray("[G]\nK=y\nK[C]=x\n") << QByteArray("G") << QByteArray("x");
    // The whole line is dropped instead of using the first tag, so the plain value stays.
    QTest::newRow("two-locale-tags-drop-line")
        << QByteArray("de_DE") << QByteArray("[G]\nK=y\nK[de][fr]=x\n") << QByteArray("G") << QByteArray("y");
    QTest::newRow("deleted-key-is-absent")
        << QByteArray("C") << QByteArray("[G]\nK=y\nK[$d]=\n") << QByteArray("G") << absent;
    // The three marker bytes stand before the bracket, so the first line is no header and K never
    // lands in group G.
    QTest::newRow("byte-order-mark-hides-first-header")
        << QByteArray("C") << QByteArray("\xef\xbb\xbf[G]\nK=v\n") << QByteArray("G") << absent;
    // Nested group names are joined with the byte 0x1d. The literal is split because B is a hex
    // digit and would otherwise be read as part of the escape.
    QTest::newRow("sub-group-header") << QByteArray("C") << QByteArray("[A][B]\nK=v\n")
                                      << QByteArray("A\x1d"
                                                    "B")
                                      << QByteArray("v");
    // The doubled backslash puts the text \x42 into the file; the parser decodes it to "B", and
    // the group is found as "AB".
    QTest::newRow("escape-in-group-name")
        << QByteArray("C") << QByteArray("[A\\x42]\nK=v\n") << QByteArray("AB") << QByteArray("v");
    QTest::newRow("list-escapes-kept") << QByteArray("C") << QByteArray("[G]\nK=a\\;b\\,c\n") << QByteArray("G")
                                       << QByteArray("a\\;b\\,c");
    QTest::newRow("unknown-escape-kept") << QByteArray("C") << QByteArray("[G]\nK=a\\qb\n") << QByteArray("G")
                                         << QByteArray("a\\qb");
    // \s stands for a blank. Decoding comes before trimming, so blanks written as escapes at the
    // ends are lost as well.
    QTest::newRow("escaped-blanks-trimmed")
        << QByteArray("C") << QByteArray("[G]\nK=\\s x \\s\n") << QByteArray("G") << QByteArray("x");
    QTest::newRow("99-bad-lines-still-read") << QByteArray("C") << junk + "[G]\nK=v\n"
                                             << QByteArray("G") << QByteArray("v");
    // "one more" is the hundredth bad line. Reading stops there and the valid group behind it is
    // never seen, while the row above gets through with 99.
    QTest::newRow("100-bad-lines-end-the-file") << QByteArray("C") << junk + "one more\n[G]\nK=v\n"
                                                << QByteArray("G") << absent;
    // The expected value is given with its length of three, since a plain C string would end at
    // the NUL byte.
    QTest::newRow("nul-byte-in-value-kept")
        << QByteArray("C") << QByteArray("[G]\nK=a\\x00b\n") << QByteArray("G") << QByteArray("a\0b", 3);
}

void TestColorScheme::iniSyntax()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, group);
    QFETCH(QByteArray, expected);

    Lumora::IniConfig config(locale);
    config.merge(content);
    // A view does not own its bytes, so config has to stay alive until toByteArray() has copied
    // them.
    const std::optional<QByteArrayView> value = config.value(group, "K");
    // The placeholder tells a key that is absent from one whose value is empty.
    QCOMPARE(value ? value->toByteArray() : QByteArray("<absent>"), expected);
}

void TestColorScheme::editedFileIsReadAgain()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), "cannot create a temporary directory");
    const QString path = dir.filePath(u"edited.colors"_s);
    QVERIFY2(writeFile(path, "[Colors:Window]\nBackgroundNormal=10,20,30\n"), "cannot write the file");
    // Noted before the second write, so that the old time can be put back afterwards.
    const QDateTime modified = QFileInfo(path).lastModified();

    const QPalette first = Style::loadColorScheme(path);
    QCOMPARE(hex(first.color(QPalette::Active, QPalette::Window)), u"#ff0a141e"_s);
    // Loading an unchanged file again must give an equal palette, whether or not the result was
    // kept from the first time.
    QCOMPARE(Style::loadColorScheme(path), first);

    // Same size and, put back, the same modification time: only the content
    // tells the two versions apart.
    QVERIFY2(writeFile(path, "[Colors:Window]\nBackgroundNormal=40,50,60\n"), "cannot write the file");
    {
        // Opened without truncating, because setFileTime() needs an open file but the content must
        // stay. The block closes the file before it is loaded again.
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadWrite), "cannot reopen the scheme file");
        QVERIFY2(file.setFileTime(modified, QFileDevice::FileModificationTime), "cannot reset the modification time");
    }
    const QPalette second = Style::loadColorScheme(path);
    QCOMPARE(hex(second.color(QPalette::Active, QPalette::Window)), u"#ff28323c"_s);
    // The inactive group is checked as well, so that a palette renewed only in part would be
    // noticed.
    QCOMPARE(hex(second.color(QPalette::Inactive, QPalette::Window)), u"#ff28323c"_s);
}

// The scheme stays as it is; only the kdeglobals under it comes, changes
// and goes between loads.
void TestColorScheme::editedKdeglobalsIsReadAgain()
{
    QTemporaryDir root;
    QVERIFY2(root.isValid(), "cannot create a temporary directory");
    EnvironmentGuard environment;
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(u"config"_s)));
    environment.set("XDG_CONFIG_DIRS", QFile::encodeName(root.filePath(u"sys"_s)));
    const QString scheme = root.filePath(u"steady.colors"_s);
    QVERIFY2(writeFile(scheme, "[Colors:Window]\nBackgroundNormal=10,20,30\n"), "cannot write the file");
    const QString kdeglobals = root.filePath(u"config/kdeglobals"_s);
    // Each call loads the scheme anew, so the lines below see the kdeglobals that exists at that
    // moment.
    const auto windowText
        = [&] { return hex(Style::loadColorScheme(scheme).color(QPalette::Active, QPalette::WindowText)); };

    // No kdeglobals exists yet, so this is the default text color. It is kept for the comparison
    // after the file has been removed.
    const QString unset = windowText();
    QVERIFY2(writeFile(kdeglobals, "[Colors:Window]\nForegroundNormal=200,0,0\n"), "cannot write the file");
    QCOMPARE(windowText(), u"#ffc80000"_s);
    QVERIFY2(writeFile(kdeglobals, "[Colors:Window]\nForegroundNormal=0,200,0\n"), "cannot write the file");
    QCOMPARE(windowText(), u"#ff00c800"_s);
    QVERIFY(QFile::remove(kdeglobals));
    // Removal has to be noticed too: the last color, 00c800, must not linger.
    QCOMPARE(windowText(), unset);
}

void TestColorScheme::specialFilesReadAsMissing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo-without-writer") << u"fifo"_s;
    QTest::newRow("directory") << u"directory"_s;
    QTest::newRow("endless-device") << u"device"_s;
    // A check of the link itself would not be enough; what it points to decides.
    QTest::newRow("symlink-to-fifo") << u"symlink-to-fifo"_s;
}

void TestColorScheme::specialFilesReadAsMissing()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), "cannot create a temporary directory");
    // kdeglobals still counts when the scheme itself is unusable.
    QVERIFY2(writeFile(dir.filePath(u"config/kdeglobals"_s), "[Colors:Window]\nBackgroundNormal=11,11,11\n"),
        "cannot write the file");
    EnvironmentGuard environment;
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"config"_s)));

    // Named for every kind but created for the two FIFO rows only. The timeout branch uses the
    // name in either case.
    const QString fifo = dir.filePath(u"scheme.fifo"_s);
    QString path;
    if (kind == u"fifo"_s || kind == u"symlink-to-fifo"_s) {
        // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
        QVERIFY2(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0, "cannot create a FIFO");
        path = fifo;
        if (kind == u"symlink-to-fifo"_s) {
            path = dir.filePath(u"link.colors"_s);
            QVERIFY2(QFile::link(fifo, path), "cannot create a symbolic link");
        }
    } else if (kind == u"directory"_s) {
        path = dir.filePath(u"folder.colors"_s);
        QVERIFY2(QDir().mkpath(path), "cannot create a directory");
    } else {
        // Never reaches an end of file, so reading until the end would not finish.
        path = u"/dev/zero"_s;
    }

    // Run the load on a thread of its own so that a blocking read fails the
    // test instead of hanging it.
    auto task = std::make_shared<std::packaged_task<QPalette()>>([path] { return Style::loadColorScheme(path); });
    std::future<QPalette> result = task->get_future();
    std::thread worker([task] { (*task)(); });
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // Give a reader stuck on the FIFO its end of file, then report.
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        // Destroying a thread that is neither joined nor detached ends the program, and QFAIL
        // returns from the function right away.
        worker.detach();
        QFAIL("loading the color scheme blocked");
    }
    worker.join();
    const QPalette palette = result.get();

    // Compared with a path that does not exist under the same environment, so kdeglobals counts
    // equally on both sides. The next check then makes sure that it counted at all: 11 is 0b.
    QCOMPARE(palette, Style::loadColorScheme(dir.filePath(u"absent.colors"_s)));
    QCOMPARE(hex(palette.color(QPalette::Active, QPalette::Window)), u"#ff0b0b0b"_s);
}

void TestColorScheme::hostileContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("fileColors"); // false: the palette of a missing file

    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(20240611);
    for (char &byte : garbage)
        byte = char(generator.bounded(256));
    const QByteArray window = "[Colors:Window]\nBackgroundNormal=1,2,3\n";
    const QByteArray view = "[Colors:View]\nBackgroundNormal=4,5,6\n";
    const qint64 limit = Lumora::colorSchemeFileLimit.bytes();

    QTest::newRow("binary-garbage-as-missing") << garbage << false;
    QTest::newRow("empty-as-missing") << QByteArray() << false;
    // A file over the limit is not read at all, as if it could not be opened.
    QTest::newRow("ten-mebibytes-as-missing") << withComments(window, view, 10 * 1024 * 1024) << false;
    // The View group stands at the very end behind the comments, so its color proves that the file
    // was read to the last line.
    QTest::newRow("exactly-the-limit-read-to-the-end") << withComments(window, view, limit) << true;
    QTest::newRow("one-byte-over-the-limit-as-missing") << withComments(window, view, limit + 1) << false;
    // One line is a value of 512000 digits, the next 512000 letters without '='. Neither may stop
    // the parser from reaching the View group after them.
    QTest::newRow("lines-of-half-a-mebibyte-lines-after-read") << window
            + "ForegroundNormal=" + QByteArray(512 * 1000, '7') + '\n' + QByteArray(512 * 1000, 'j') + '\n'
            + view << true;
}

void TestColorScheme::hostileContent()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, fileColors);

    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), "cannot create a temporary directory");
    const QString path = dir.filePath(u"hostile.colors"_s);
    QVERIFY2(writeFile(path, content), "cannot write the file");

    const QPalette palette = Style::loadColorScheme(path);
    // The base directories hold no kdeglobals, so this is the built-in palette, and a rejected
    // file must match it in full.
    const QPalette missing = Style::loadColorScheme(m_missingPath);
    if (!fileColors) {
        QCOMPARE(palette, missing);
        return;
    }
    QCOMPARE(hex(palette.color(QPalette::Active, QPalette::Window)), u"#ff010203"_s);
    // Window is set at the head of the file and Base at its tail, so the two together show that
    // both ends were used.
    QCOMPARE(hex(palette.color(QPalette::Active, QPalette::Base)), u"#ff040506"_s);
}

void TestColorScheme::statusColors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("positive");
    QTest::addColumn<QString>("neutral");
    QTest::addColumn<QString>("negative");

    // The View group holds 1,1,1 as a decoy: the status colors must come from the Window group,
    // for example 0,160,0 as 00a000.
    QTest::newRow("window-set-values") << QByteArray(
        "[Colors:Window]\nForegroundPositive=0,160,0\nForegroundNeutral=200,150,0\nForegroundNegative=190,0,0\n"
        "[Colors:View]\nForegroundPositive=1,1,1\nForegroundNeutral=1,1,1\nForegroundNegative=1,1,1\n")
                                       << u"#ff00a000"_s << u"#ffc89600"_s << u"#ffbe0000"_s;
    // Writes an empty file, not a missing one. These three colors are the built-in defaults that
    // later rows expect for unset keys.
    QTest::newRow("defaults-when-absent") << QByteArray() << u"#ff27ae60"_s << u"#fff67400"_s << u"#ffda4453"_s;
    QTest::newRow("other-sets-do-not-count")
        << QByteArray("[Colors:View]\nForegroundPositive=1,1,1\n[Colors:Selection]\nForegroundNegative=2,2,2\n")
        << u"#ff27ae60"_s << u"#fff67400"_s << u"#ffda4453"_s;
    // The fourth number is the alpha, 128 or 0x80. The word "invalid" is a value of its own and
    // does not lead to the default, unlike the neutral color, which is not set at all.
    QTest::newRow("alpha-and-invalid-kept")
        << QByteArray("[Colors:Window]\nForegroundPositive=0,160,0,128\nForegroundNegative=invalid\n") << u"#8000a000"_s
        << u"#fff67400"_s << u"invalid"_s;
    // The effect is switched on but must leave the status colors alone, so 0,160,0 comes out
    // unchanged.
    QTest::newRow("inactive-effects-do-not-apply")
        << QByteArray("[ColorEffects:Inactive]\nEnable=true\nIntensityEffect=2\nIntensityAmount=0.5\n"
                      "[Colors:Window]\nForegroundPositive=0,160,0\n")
        << u"#ff00a000"_s << u"#fff67400"_s << u"#ffda4453"_s;
}

void TestColorScheme::statusColors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, positive);
    QFETCH(QString, neutral);
    QFETCH(QString, negative);

    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), "cannot create a temporary directory");
    const QString path = dir.filePath(u"status.colors"_s);
    QVERIFY2(writeFile(path, content), "cannot write the file");

    // Status colors are not part of a QPalette, so they are read through loadColorSchemeLook()
    // instead of Style::loadColorScheme().
    const Lumora::StatusColors colors = Lumora::loadColorSchemeLook(path).statusColors;
    QCOMPARE(hex(colors.positive), positive);
    QCOMPARE(hex(colors.neutral), neutral);
    QCOMPARE(hex(colors.negative), negative);
}

void TestColorScheme::logsNothing_data()
{
    QTest::addColumn<QByteArray>("content"); // "<missing>" for no file

    QTest::newRow("missing-file") << QByteArray("<missing>");
    // Gathers a line before any group, an unclosed header, a channel above 255, an unknown color
    // name, a hex color of the wrong length, a key without '=' and effect values that are not
    // valid.
    QTest::newRow("rejected-values-and-broken-lines") << QByteArray(
        "; no group\n[Colors:Window\n[Colors:View]\nBackgroundNormal=300,0,0\nForegroundNormal=nosuchcolor\n"
        "ForegroundLink=#12345\nForegroundInactive\nBackgroundAlternate=a\\qb\nK[de][fr]=x\n"
        "[ColorEffects:Disabled]\nIntensityAmount=x\nColorEffect=9\n");
    // Amounts that are not finite, far out of range or close to zero, a fully transparent color,
    // and the lowest 32-bit integer as contrast.
    QTest::newRow("extreme-effect-amounts") << QByteArray(
        "[ColorEffects:Inactive]\nEnable=true\nChangeSelectionColor=true\nIntensityEffect=3\nIntensityAmount=nan\n"
        "ColorEffect=3\nColorAmount=-1e308\nContrastEffect=2\nContrastAmount=inf\nColor=0,0,0,0\n"
        "[ColorEffects:Disabled]\nIntensityEffect=1\nIntensityAmount=-inf\nColorEffect=2\nColorAmount=1e-320\n"
        "[Colors:Selection]\nBackgroundNormal=0,0,0,0\n[KDE]\ncontrast=-2147483648\n");
    // The data starts with a NUL byte, so its length is taken from the array. Subtracting one
    // leaves out the terminator the compiler adds.
    static const char junk[] = "\0\xff\xfe[\x80]\n=\n\x01=\x02\n";
    QTest::newRow("binary-junk") << QByteArray(junk, sizeof(junk) - 1);
}

void TestColorScheme::logsNothing()
{
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), "cannot create a temporary directory");
    const QString path = dir.filePath(u"scheme.colors"_s);
    // Leaves the path without a file in the first row, so both loaders see a missing scheme.
    if (content != "<missing>")
        QVERIFY2(writeFile(path, content), "cannot write the file");

    // Turns on debug output for all logging categories, since messages that are off by default
    // would go unnoticed. It starts after the file is written, so that only the loaders are
    // listened to.
    MessageCapture messages(u"*.debug=true"_s);
    // The palette is dropped on purpose: this test is about what gets logged, whatever colors
    // result.
    Style::loadColorScheme(path);
    Lumora::loadColorSchemeLook(path);
    QVERIFY2(messages.lines().isEmpty(), qPrintable(u"unexpected messages:\n"_s + messages.lines().join(u'\n')));
}

void TestColorScheme::shippedSchemesAreComplete_data()
{
    QTest::addColumn<QString>("path");
    for (const char *name : { "LumoraLight", "LumoraDark", "LumoraHighContrast" })
        QTest::newRow(name) << shippedDir + u'/' + QLatin1StringView(name) + u".colors"_s;
}

void TestColorScheme::shippedSchemesAreComplete()
{
    QFETCH(QString, path);

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(u"scheme not shipped: "_s + path));
    // The file is read with the parser and not as a palette, because in a palette a missing key
    // would be hidden by its default color.
    Lumora::IniConfig config("C");
    config.merge(file.readAll());

    // Nothing may fall back to KDE's built-in (Breeze) colors.
    QStringList missing;
    for (const char *group : { "Colors:View", "Colors:Window", "Colors:Button", "Colors:Selection", "Colors:Tooltip",
             "Colors:Complementary", "Colors:Header" }) {
        // Runs over the library's own list of roles, so a role added there is required from the
        // shipped schemes without a change here.
        for (int role = 0; role < Lumora::ColorSet::roleCount; ++role) {
            const char *key = Lumora::ColorSet::keyName(Lumora::ColorSet::Role(role));
            const std::optional<QByteArrayView> value = config.value(group, key);
            // The invalid fallback color makes a value that cannot be parsed count as missing,
            // just like an absent key.
            if (!value || !Lumora::IniConfig::toColor(*value, QColor()).isValid())
                missing << u"[%1] %2"_s.arg(QLatin1StringView(group), QLatin1StringView(key));
        }
    }
    for (const char *group : { "ColorEffects:Inactive", "ColorEffects:Disabled" }) {
        for (const char *key : { "Enable", "IntensityEffect", "IntensityAmount", "ColorEffect", "ColorAmount",
                 "ContrastEffect", "ContrastAmount", "Color" }) {
            // For the effects it is enough that the key is there; the value itself is not checked.
            if (!config.value(group, key))
                missing << u"[%1] %2"_s.arg(QLatin1StringView(group), QLatin1StringView(key));
        }
    }
    if (!config.value("ColorEffects:Inactive", "ChangeSelectionColor"))
        missing << u"[ColorEffects:Inactive] ChangeSelectionColor"_s;
    if (!config.value("General", "Name"))
        missing << u"[General] Name"_s;
    if (!config.value("KDE", "contrast"))
        missing << u"[KDE] contrast"_s;
    // All gaps are reported together, so a scheme can be completed in one go.
    QVERIFY2(missing.isEmpty(), qPrintable(u"incomplete scheme, missing or invalid: "_s + missing.join(u", "_s)));
}

void TestColorScheme::shippedSchemesGiveTheirPalettes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");

    // Besides colors that stand in the file, the list holds ones worked out from the effects. A
    // change to the effect code can therefore fail this row with the scheme untouched.
    QTest::newRow("light") << shippedDir + u"/LumoraLight.colors"_s
                           << QStringList { u"Active/Window=#fff2f0ec"_s, u"Active/WindowText=#ff24262a"_s,
                                  u"Active/Base=#fffcfbf9"_s, u"Active/Highlight=#ff00777a"_s,
                                  u"Active/HighlightedText=#ffffffff"_s, u"Active/Button=#ffebe8e3"_s,
                                  u"Active/Link=#ff005ea0"_s, u"Active/PlaceholderText=#ff6a6e75"_s,
                                  u"Inactive/Window=#fff2f0ec"_s, u"Inactive/Highlight=#ffc8e2e2"_s,
                                  u"Inactive/HighlightedText=#ff24262a"_s,
                                  // desaturated and faded towards the window
                                  u"Disabled/WindowText=#ff9f9f9f"_s };
    QTest::newRow("dark") << shippedDir + u"/LumoraDark.colors"_s
                          << QStringList { u"Active/Window=#ff24272c"_s, u"Active/WindowText=#ffe6e4e0"_s,
                                 u"Active/Base=#ff1c1e22"_s, u"Active/Highlight=#ff00777a"_s,
                                 u"Active/HighlightedText=#ffffffff"_s, u"Active/Link=#ff5aaafa"_s,
                                 u"Active/PlaceholderText=#ff969aa0"_s, u"Active/ToolTipBase=#ff2e3239"_s,
                                 u"Inactive/Window=#ff24272c"_s, u"Inactive/Highlight=#ff18484a"_s,
                                 u"Inactive/HighlightedText=#ffe6e4e0"_s, u"Disabled/WindowText=#ff727373"_s };
}

void TestColorScheme::shippedSchemesGiveTheirPalettes()
{
    QFETCH(QString, path);
    QFETCH(QStringList, expected);

    const QStringList wrong = mismatches(Style::loadColorScheme(path), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(u"unexpected palette:\n  "_s + wrong.join(u"\n  "_s)));
}

void TestColorScheme::shippedSchemesAreLegible_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("minimumContrast");
    // 4.5 is the WCAG minimum for normal text at level AA, and the 7.0 asked of the high contrast
    // scheme is that of level AAA.
    QTest::newRow("light") << shippedDir + u"/LumoraLight.colors"_s << 4.5;
    QTest::newRow("dark") << shippedDir + u"/LumoraDark.colors"_s << 4.5;
    QTest::newRow("high-contrast") << shippedDir + u"/LumoraHighContrast.colors"_s << 7.0;
}

void TestColorScheme::shippedSchemesAreLegible()
{
    QFETCH(QString, path);
    QFETCH(double, minimumContrast);

    const QPalette palette = Style::loadColorScheme(path);
    // Text role first, then the background it is drawn on. Links are measured on the view
    // background, and view text on both row colors.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        { QPalette::WindowText, QPalette::Window },
        { QPalette::Text, QPalette::Base },
        { QPalette::Text, QPalette::AlternateBase },
        { QPalette::ButtonText, QPalette::Button },
        { QPalette::HighlightedText, QPalette::Highlight },
        { QPalette::ToolTipText, QPalette::ToolTipBase },
        { QPalette::Link, QPalette::Base },
    };
    QStringList weak;
    // Disabled is not measured, since its text is faded by the effects: in the light scheme 9f9f9f
    // on f2f0ec reaches only about 2.3.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        for (const auto &[text, background] : pairs) {
            const double contrast = wcagContrast(palette.color(group, text), palette.color(group, background));
            // A ratio equal to the minimum passes.
            if (contrast < minimumContrast) {
                // The ratio is rounded to two places for the message, so 4.496 is reported as 4.50
                // although it failed.
                weak << u"%1 %2 on %3: %4"_s
                            .arg(QLatin1StringView(QMetaEnum::fromType<QPalette::ColorGroup>().valueToKey(group)),
                                QLatin1StringView(QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(text)),
                                QLatin1StringView(QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(background)))
                            .arg(contrast, 0, 'f', 2);
            }
        }
    }
    QVERIFY2(weak.isEmpty(), qPrintable(u"text too faint:\n  "_s + weak.join(u"\n  "_s)));
}

// Calls initMain() first, then creates the application and runs the slots. The moc file included
// below is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestColorScheme)
#include "tst_colorscheme.moc"

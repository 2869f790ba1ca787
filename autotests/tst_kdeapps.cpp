#include "childapp.h"
#include "colorscheme.h"

#include <KColorScheme>
#include <KSharedConfig>

#include <QApplication>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// Applications built with KDE Frameworks under Lumora: a miniature one that
// starts as Dolphin and Kate do and reports what KDE Frameworks give it
// (style, icon themes, the colors KColorScheme computes, icons), compared
// with what KDE Frameworks compute here from the same files.
class TestKdeApps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void styleAndIconTheme_data();
    void styleAndIconTheme();
    void colorsFollowEveryChange();
    void accentReachesKColorScheme();

private:
    QString scheme(const QString &name) const { return sandbox->path(name + ".colors"_L1); }
    QProcessEnvironment environment() const;
    std::unique_ptr<TestSandbox> sandbox;
};

namespace {

const QString probeProgram = QStringLiteral(LUMORA_BIN_DIR "/lumora-kdeprobe");

QString colorName(const QColor &color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// What KColorScheme gives for the scheme file here, as the probe reports it.
QJsonObject expectedColors(const QString &schemePath)
{
    KSharedConfig::Ptr config = KSharedConfig::openConfig(schemePath, KConfig::FullConfig);
    config->reparseConfiguration();
    QJsonObject colors;
    const struct {
        const char *name;
        KColorScheme::ColorSet set;
    } sets[] = { { "View", KColorScheme::View }, { "Window", KColorScheme::Window }, { "Button", KColorScheme::Button },
        { "Selection", KColorScheme::Selection }, { "Tooltip", KColorScheme::Tooltip },
        { "Header", KColorScheme::Header } };
    for (const auto &set : sets) {
        const KColorScheme scheme(QPalette::Active, set.set, config);
        QJsonObject entry;
        entry.insert(u"background"_s, colorName(scheme.background().color()));
        entry.insert(u"alternateBackground"_s, colorName(scheme.background(KColorScheme::AlternateBackground).color()));
        entry.insert(u"foreground"_s, colorName(scheme.foreground().color()));
        entry.insert(u"link"_s, colorName(scheme.foreground(KColorScheme::LinkText).color()));
        entry.insert(u"negativeBackground"_s, colorName(scheme.background(KColorScheme::NegativeBackground).color()));
        entry.insert(u"neutralBackground"_s, colorName(scheme.background(KColorScheme::NeutralBackground).color()));
        entry.insert(u"positiveBackground"_s, colorName(scheme.background(KColorScheme::PositiveBackground).color()));
        entry.insert(u"focus"_s, colorName(scheme.decoration(KColorScheme::FocusColor).color()));
        colors.insert(QLatin1String(set.name), entry);
    }
    return colors;
}

// Asks for the state until check accepts it or five seconds passed; the last state.
QJsonObject waitForState(ChildApp &probe, const std::function<bool(const QJsonObject &)> &check)
{
    QJsonObject state;
    QDeadlineTimer deadline(5000);
    do {
        state = probe.request("state");
        if (check(state))
            break;
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    return state;
}

bool replaceInFile(const QString &path, const QByteArray &before, const QByteArray &after)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray content = file.readAll();
    file.close();
    if (!content.contains(before))
        return false;
    return writeFile(path, content.replace(before, after));
}

} // namespace

QProcessEnvironment TestKdeApps::environment() const
{
    QProcessEnvironment env = sandbox->environment();
    // KDE Frameworks' own files and the installed icon themes.
    env.insert(u"XDG_DATA_DIRS"_s, u"/usr/local/share:/usr/share"_s);
    env.insert(u"KDE_SKIP_KDERC"_s, u"1"_s);
    return env;
}

void TestKdeApps::initTestCase()
{
    if (!QFile::exists(u"/usr/share/icons/breeze/index.theme"_s))
        QSKIP("the breeze icon theme is not installed");
    sandbox = std::make_unique<TestSandbox>();
    QVERIFY(sandbox->isValid());
    // This process computes the expected colors from the same global files
    // as the applications it starts.
    const QProcessEnvironment env = environment();
    for (const char *name : { "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "KDE_SKIP_KDERC" })
        qputenv(name, env.value(QLatin1String(name)).toLocal8Bit());
}

void TestKdeApps::init()
{
    for (const char *name : { "LumoraDark", "LumoraLight" }) {
        const QString target = scheme(QLatin1String(name));
        QFile::remove(target);
        QVERIFY(QFile::copy(QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/") + QLatin1String(name)
                + ".colors"_L1,
            target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    for (const char *name : { "config/kdeglobals", "config/lumora-kdeproberc" })
        QFile::remove(sandbox->path(QLatin1String(name)));
}

void TestKdeApps::styleAndIconTheme_data()
{
    QTest::addColumn<QString>("ownFile");
    QTest::addColumn<QByteArray>("ownChoice");
    QTest::addColumn<QString>("expectedStyle");
    QTest::addColumn<QString>("expectedKdeIconTheme");

    QTest::newRow("nothing chosen") << QString() << QByteArray() << u"lumora"_s << u"breeze-dark"_s;
    QTest::newRow("the application's own style") << u"config/lumora-kdeproberc"_s
                                                 << QByteArray("[KDE]\nwidgetStyle=Fusion\n") << u"fusion"_s
                                                 << u"breeze-dark"_s;
    QTest::newRow("the user's kdeglobals") << u"config/kdeglobals"_s
                                           << QByteArray("[KDE]\nwidgetStyle=Fusion\n[Icons]\nTheme=hicolor\n")
                                           << u"fusion"_s << u"hicolor"_s;
}

// KDE Frameworks choose Breeze (style and icons) only for want of a Plasma
// session; Lumora takes that choice over. A choice made in the user's or the
// application's configuration stays theirs.
void TestKdeApps::styleAndIconTheme()
{
    QFETCH(QString, ownFile);
    QFETCH(QByteArray, ownChoice);
    QFETCH(QString, expectedStyle);
    QFETCH(QString, expectedKdeIconTheme);

    if (!ownFile.isEmpty())
        QVERIFY(writeFile(sandbox->path(ownFile), ownChoice));
    QVERIFY(sandbox->writeConfig({ { u"theme.colorScheme"_s, scheme(u"LumoraDark"_s) },
        { u"theme.iconTheme"_s, u"breeze-dark"_s }, { u"theme.style"_s, u"Windows"_s } }));

    ChildApp probe(probeProgram, {}, environment());
    const QJsonObject state = probe.nextLine();
    QCOMPARE(state.value("reply"_L1).toString(), u"ready"_s);
    QCOMPARE(state.value("style"_L1).toString(), expectedStyle);
    if (expectedStyle == "lumora"_L1)
        QCOMPARE(state.value("baseStyle"_L1).toString(), u"windows"_s);
    // Theme icons come from the platform theme: the configured theme, drawn
    // by Lumora's engine, which follows every change of the file.
    QCOMPARE(state.value("qtIconTheme"_L1).toString(), u"breeze-dark"_s);
    QCOMPARE(state.value("kdeIconTheme"_L1).toString(), expectedKdeIconTheme);
    // What the application starts inherits the user's configuration directories.
    QCOMPARE(state.value("configDirs"_L1).toString(), sandbox->path(u"xdg"_s));
    FINISH_CLEANLY(probe, {});
}

// KColorScheme's colors are the scheme's, exactly as KDE Frameworks compute
// them from the file, at start and after every change: another scheme, and
// the scheme file edited in place while the application runs (KDE Frameworks
// read a scheme path once). Symbolic icons are recolored as KDE's own engine
// recolors them.
void TestKdeApps::colorsFollowEveryChange()
{
    const QVariantMap dark { { u"theme.colorScheme"_s, scheme(u"LumoraDark"_s) },
        { u"theme.iconTheme"_s, u"breeze"_s } };
    QVERIFY(sandbox->writeConfig(dark));
    ChildApp probe(probeProgram, {}, environment());
    QJsonObject state = probe.nextLine();
    QCOMPARE(state.value("reply"_L1).toString(), u"ready"_s);

    const auto checkState = [&](const QString &schemePath, const QString &what) {
        const QJsonObject expected = expectedColors(schemePath);
        QCOMPARE(state.value("kcolorscheme"_L1).toObject(), expected);
        const QPalette palette = Style::loadColorScheme(schemePath);
        QCOMPARE(state.value("palette"_L1).toObject().value("Window"_L1).toString(),
            colorName(palette.color(QPalette::Window)));
        QVERIFY2(!state.value("schemePath"_L1).toString().isEmpty(), qPrintable(what));
        const QJsonObject icon = state.value("icon"_L1).toObject();
        QVERIFY2(!icon.value("null"_L1).toBool(), qPrintable(what));
        QVERIFY2(icon.value("equalToKde"_L1).toBool(),
            qPrintable(what + ": "_L1 + QJsonDocument(icon).toJson(QJsonDocument::Compact)));
        QCOMPARE(icon.value("color"_L1).toString(), colorName(palette.color(QPalette::WindowText)));
    };
    checkState(scheme(u"LumoraDark"_s), u"dark"_s);

    QVariantMap light = dark;
    light.insert(u"theme.colorScheme"_s, scheme(u"LumoraLight"_s));
    QVERIFY(sandbox->writeConfig(light));
    const QString lightView = expectedColors(scheme(u"LumoraLight"_s)).value("View"_L1).toObject().value(
        "background"_L1).toString();
    state = waitForState(probe, [&](const QJsonObject &s) {
        return s.value("kcolorscheme"_L1).toObject().value("View"_L1).toObject().value("background"_L1).toString()
            == lightView;
    });
    checkState(scheme(u"LumoraLight"_s), u"light"_s);

    // The same path, other colors.
    QVERIFY(replaceInFile(scheme(u"LumoraLight"_s), "[Colors:View]\n", "[Colors:View]\nBackgroundNormal=250,240,200\n"));
    state = waitForState(probe, [](const QJsonObject &s) {
        return s.value("kcolorscheme"_L1).toObject().value("View"_L1).toObject().value("background"_L1).toString()
            == "#faf0c8"_L1;
    });
    checkState(scheme(u"LumoraLight"_s), u"edited in place"_s);
    FINISH_CLEANLY(probe, {});
}

// With an accent color, KColorScheme in the application gives the selection
// colors Lumora's palette has: the scheme as Plasma rewrites it for the accent.
void TestKdeApps::accentReachesKColorScheme()
{
    const QColor accent(0xe9, 0x3d, 0x58);
    QVERIFY(sandbox->writeConfig({ { u"theme.colorScheme"_s, scheme(u"LumoraDark"_s) },
        { u"theme.accentColor"_s, accent.name() } }));
    ChildApp probe(probeProgram, {}, environment());
    const QJsonObject state = probe.nextLine();
    QCOMPARE(state.value("reply"_L1).toString(), u"ready"_s);

    const QPalette withAccent = Style::loadColorScheme(scheme(u"LumoraDark"_s), accent);
    const QPalette without = Style::loadColorScheme(scheme(u"LumoraDark"_s));
    QVERIFY(withAccent.color(QPalette::Highlight) != without.color(QPalette::Highlight));
    const QJsonObject colors = state.value("kcolorscheme"_L1).toObject();
    QCOMPARE(colors.value("Selection"_L1).toObject().value("background"_L1).toString(),
        colorName(withAccent.color(QPalette::Highlight)));
    QCOMPARE(colors.value("View"_L1).toObject().value("link"_L1).toString(),
        colorName(withAccent.color(QPalette::Link)));
    QCOMPARE(state.value("palette"_L1).toObject().value("Highlight"_L1).toString(),
        colorName(withAccent.color(QPalette::Highlight)));
    // The rewritten scheme is a file of Lumora's, not the user's.
    QVERIFY(state.value("schemePath"_L1).toString() != scheme(u"LumoraDark"_s));
    FINISH_CLEANLY(probe, {});
}

QTEST_MAIN(TestKdeApps)
#include "tst_kdeapps.moc"

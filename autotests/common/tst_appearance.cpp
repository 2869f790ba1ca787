// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Light, dark or high contrast, and the accent color, as the library works
// them out from the file and what the desktop says: resolveAppearance() and
// parseAccentSetting() called directly, a row for each case.

#include "accent.h"
#include "appearance.h"
#include "configmanager.h"

#include <QTest>

#include <optional>

using namespace Lumora;

// Checks by table which variant, scheme path, icon theme, reason and accent come out of a
// hand-built ConfigManager and DesktopState, so the test itself sets up neither a config file nor
// a portal. Helpers copy a base record and change one field, the _data() slots turn the results
// into rows, and Qt Test runs the matching slot once for each row. A row's expected values show
// which source won: the desktop, the file or the application. The declarations that start here
// make the value types known to Qt's meta-type system, which Qt Test needs to store them in
// columns.
Q_DECLARE_METATYPE(ConfigManager)
Q_DECLARE_METATYPE(Lumora::DesktopState)
Q_DECLARE_METATYPE(Lumora::Variant)
Q_DECLARE_METATYPE(Lumora::AccentSetting::Kind)

namespace {

// A file that names a color scheme and an icon theme for every variant, and
// the single ones the variants fall back to.
ConfigManager fileOfEveryVariant()
{
    // Each field gets a different string, so a result shows which field it was taken from. The
    // strings are compared as text. appearance and accentColor keep their defaults, which makes
    // this the file that leaves the choice to the desktop.
    ConfigManager file;
    file.colorScheme = QStringLiteral("/schemes/Single.colors");
    file.colorSchemeLight = QStringLiteral("/schemes/Light.colors");
    file.colorSchemeDark = QStringLiteral("/schemes/Dark.colors");
    file.colorSchemeHighContrast = QStringLiteral("/schemes/HighContrast.colors");
    file.iconTheme = QStringLiteral("single-icons");
    file.iconThemeLight = QStringLiteral("light-icons");
    file.iconThemeDark = QStringLiteral("dark-icons");
    return file;
}

// Takes the file by value, so a shared base such as the const record in resolve_data() stays as it
// was for the next row.
ConfigManager withAppearance(ConfigManager file, const QString &appearance)
{
    file.appearance = appearance;
    return file;
}

ConfigManager withAccent(ConfigManager file, const QString &accent)
{
    file.accentColor = accent;
    return file;
}

// A default DesktopState stands for a session without a portal; portal() below is its counterpart.
const DesktopState noPortal;

// An omitted accent is an invalid QColor, which means that the desktop names none.
DesktopState portal(DesktopState::Scheme scheme, bool highContrast = false, const QColor &accent = QColor())
{
    DesktopState desktop;
    // Sets a desktop that answers "no preference" apart from one without a portal: both lead to
    // Light, but with different reasons.
    desktop.portal = true;
    desktop.colorScheme = scheme;
    desktop.highContrast = highContrast;
    desktop.accent = accent;
    return desktop;
}

// Must differ from the number of every Variant, because resolve() turns any other value into a
// request. A plain int keeps the column simple, with no optional type to register.
constexpr int noRequest = -1;

} // namespace

// Qt Test pairs slots by name: resolve_data() fills the table for resolve(), and
// accentSetting_data() the one for accentSetting(). Renaming one of a pair alone would leave the
// test without its rows.
class TestAppearance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolve_data();
    void resolve();
    void accentSetting_data();
    void accentSetting();
};

void TestAppearance::resolve_data()
{
    // Rows are streamed in the order of these columns and with exactly these types, hence
    // int(Variant::Dark) for a request but plain Variant::Dark for the expected variant.
    QTest::addColumn<ConfigManager>("file");
    QTest::addColumn<DesktopState>("desktop");
    QTest::addColumn<int>("requested"); // a Variant, or noRequest
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("colorScheme");
    QTest::addColumn<QString>("iconTheme");
    QTest::addColumn<QString>("reason");

    using Scheme = DesktopState::Scheme;
    const ConfigManager every = fileOfEveryVariant();
    // The expected paths are read back from the same record, so changing the fixture does not
    // leave the rows behind.
    const QString light = every.colorSchemeLight;
    const QString dark = every.colorSchemeDark;
    const QString highContrast = every.colorSchemeHighContrast;
    const QString single = every.colorScheme;

    QTest::newRow("auto-without-portal-light")
        << every << noPortal << noRequest << Variant::Light << light << QStringLiteral("light-icons")
        << QStringLiteral("no settings portal on the session bus");
    QTest::newRow("auto-portal-without-preference-light")
        << every << portal(Scheme::NoPreference) << noRequest << Variant::Light << light
        << QStringLiteral("light-icons") << QStringLiteral("the desktop has no preference (settings portal)");
    QTest::newRow("auto-portal-prefers-dark")
        << every << portal(Scheme::Dark) << noRequest << Variant::Dark << dark << QStringLiteral("dark-icons")
        << QStringLiteral("the desktop prefers dark (settings portal)");
    QTest::newRow("auto-portal-prefers-light")
        << every << portal(Scheme::Light) << noRequest << Variant::Light << light << QStringLiteral("light-icons")
        << QStringLiteral("the desktop prefers light (settings portal)");
    // Only the values the key takes are choices; any other follows the desktop.
    QTest::newRow("unknown-appearance-follows-desktop")
        << withAppearance(every, QStringLiteral("Dark")) << portal(Scheme::Light) << noRequest << Variant::Light
        << light << QStringLiteral("light-icons") << QStringLiteral("the desktop prefers light (settings portal)");

    // A file that names only theme.colorScheme and theme.iconTheme keeps
    // them whatever the desktop says.
    ConfigManager singleOnly = every;
    // The high contrast scheme stays set, which does not matter here: no row built on this record
    // asks for high contrast.
    singleOnly.colorSchemeLight.clear();
    singleOnly.colorSchemeDark.clear();
    singleOnly.iconThemeLight.clear();
    singleOnly.iconThemeDark.clear();
    QTest::newRow("dark-falls-back-to-colorScheme-and-iconTheme")
        << singleOnly << portal(Scheme::Dark) << noRequest << Variant::Dark << single << QStringLiteral("single-icons")
        << QStringLiteral("the desktop prefers dark (settings portal)");
    QTest::newRow("light-falls-back-to-colorScheme-and-iconTheme")
        << singleOnly << noPortal << noRequest << Variant::Light << single << QStringLiteral("single-icons")
        << QStringLiteral("no settings portal on the session bus");
    // Scheme and icons fall back separately: a dark scheme without dark icons gives the dark
    // scheme together with the single icon theme.
    ConfigManager darkSchemeOnly = singleOnly;
    darkSchemeOnly.colorSchemeDark = dark;
    QTest::newRow("dark-scheme-without-dark-icons")
        << darkSchemeOnly << portal(Scheme::Dark) << noRequest << Variant::Dark << dark
        << QStringLiteral("single-icons") << QStringLiteral("the desktop prefers dark (settings portal)");
    // A missing light scheme is replaced by the single one, never by the dark one, even though
    // that is named.
    QTest::newRow("light-without-light-scheme-while-dark-named")
        << darkSchemeOnly << portal(Scheme::Light) << noRequest << Variant::Light << single
        << QStringLiteral("single-icons") << QStringLiteral("the desktop prefers light (settings portal)");

    // An explicit choice in the file beats the desktop's color preference, and the reason then
    // names the file instead of the portal.
    QTest::newRow("file-light-over-desktop-dark")
        << withAppearance(every, QStringLiteral("light")) << portal(Scheme::Dark) << noRequest << Variant::Light
        << light << QStringLiteral("light-icons") << QStringLiteral("theme.appearance is \"light\" in the file");
    QTest::newRow("file-dark-without-portal")
        << withAppearance(every, QStringLiteral("dark")) << noPortal << noRequest << Variant::Dark << dark
        << QStringLiteral("dark-icons") << QStringLiteral("theme.appearance is \"dark\" in the file");

    // High contrast takes the plain icon theme: no icon theme is named for it.
    QTest::newRow("desktop-high-contrast")
        << every << portal(Scheme::Dark, true) << noRequest << Variant::HighContrast << highContrast
        << QStringLiteral("single-icons") << QStringLiteral("the desktop asks for high contrast (settings portal)");
    // The strongest rule: a desktop asking for high contrast wins while the file says light and
    // the application asks for dark. Below it come the application's request, then the file, then
    // the desktop's light or dark.
    QTest::newRow("desktop-high-contrast-over-file-and-application")
        << withAppearance(every, QStringLiteral("light")) << portal(Scheme::Light, true) << int(Variant::Dark)
        << Variant::HighContrast << highContrast << QStringLiteral("single-icons")
        << QStringLiteral("the desktop asks for high contrast (settings portal)");
    // High contrast has no fallback to the single scheme. Without its own scheme the wish is
    // passed over and the next rule decides, here the desktop's preference for dark, so the
    // variant is Dark with the dark icons.
    ConfigManager noHighContrast = every;
    noHighContrast.colorSchemeHighContrast.clear();
    QTest::newRow("high-contrast-without-its-scheme-ignored")
        << noHighContrast << portal(Scheme::Dark, true) << noRequest << Variant::Dark << dark
        << QStringLiteral("dark-icons") << QStringLiteral("the desktop prefers dark (settings portal)");

    // The application's request outranks the file, and in the next row the desktop's color
    // preference too.
    QTest::newRow("application-dark-over-file-light")
        << withAppearance(every, QStringLiteral("light")) << noPortal << int(Variant::Dark) << Variant::Dark << dark
        << QStringLiteral("dark-icons") << QStringLiteral("the application asked for dark");
    QTest::newRow("application-light-over-desktop-dark")
        << every << portal(Scheme::Dark) << int(Variant::Light) << Variant::Light << light
        << QStringLiteral("light-icons") << QStringLiteral("the application asked for light");
}

void TestAppearance::resolve()
{
    QFETCH(ConfigManager, file);
    QFETCH(DesktopState, desktop);
    QFETCH(int, requested);
    QFETCH(Variant, variant);
    QFETCH(QString, colorScheme);
    QFETCH(QString, iconTheme);
    QFETCH(QString, reason);

    // Turns the column's number back into what the library takes: -1 becomes an empty optional,
    // any other value the Variant with that number.
    const std::optional<Variant> request
        = requested == noRequest ? std::nullopt : std::optional<Variant>(Variant(requested));
    const Appearance appearance = resolveAppearance(file, desktop, request);
    // Comparing the names makes a failure print readable text instead of an enumerator Qt Test may
    // not be able to show.
    QCOMPARE(variantName(appearance.variant), variantName(variant));
    QCOMPARE(appearance.colorScheme, colorScheme);
    QCOMPARE(appearance.iconTheme, iconTheme);
    QCOMPARE(appearance.reason, reason);
    // Holds for all rows, since none of them sets accentColor or passes an accent to portal().
    QVERIFY2(!appearance.accent.isValid(), "a file without an accent color gives none");

    // applyAppearance() keeps the same in the record's active fields.
    ConfigManager record = file;
    // applyAppearance() writes into the record it is given, so it works on a copy and the fetched
    // file stays unchanged. Its return value must look the same as the direct result above.
    QVERIFY(applyAppearance(record, desktop, request).sameLook(appearance));
    QCOMPARE(record.activeColorScheme, colorScheme);
    QCOMPARE(record.activeIconTheme, iconTheme);
}

void TestAppearance::accentSetting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AccentSetting::Kind>("kind");
    QTest::addColumn<QColor>("color"); // invalid: none
    // What resolveAppearance() makes of the setting, the desktop's accent being blue.
    QTest::addColumn<QColor>("resolved");

    using Kind = AccentSetting::Kind;
    // accentSetting() repeats these numbers, because the table and the test are separate
    // functions. The two must stay equal, or the "auto" row fails.
    const QColor desktopBlue(0x35, 0x84, 0xe4);
    // An empty text means no accent at all, even though the desktop offers blue; following the
    // desktop takes the word "auto".
    QTest::newRow("empty-none") << QString() << Kind::None << QColor() << QColor();
    QTest::newRow("auto-the-desktops") << QStringLiteral("auto") << Kind::Auto << QColor() << desktopBlue;
    // The keyword is matched with its case, while hex digits and color names below are accepted in
    // either case.
    QTest::newRow("auto-in-capitals-no-color") << QStringLiteral("AUTO") << Kind::Invalid << QColor() << QColor();
    // Each digit of the short form is doubled: f, 8 and 0 become ff, 88 and 00.
    QTest::newRow("rgb") << QStringLiteral("#f80") << Kind::Color << QColor(0xff, 0x88, 0x00)
                         << QColor(0xff, 0x88, 0x00);
    QTest::newRow("rrggbb") << QStringLiteral("#e93d58") << Kind::Color << QColor(0xe9, 0x3d, 0x58)
                            << QColor(0xe9, 0x3d, 0x58);
    QTest::newRow("rrggbb-upper-case") << QStringLiteral("#E93D58") << Kind::Color << QColor(0xe9, 0x3d, 0x58)
                                       << QColor(0xe9, 0x3d, 0x58);
    // An accent is opaque: the alpha is dropped, the color kept.
    QTest::newRow("aarrggbb-alpha-dropped")
        << QStringLiteral("#80e93d58") << Kind::Color << QColor(0xe9, 0x3d, 0x58) << QColor(0xe9, 0x3d, 0x58);
    QTest::newRow("svg-name") << QStringLiteral("orange") << Kind::Color << QColor(0xff, 0xa5, 0x00)
                              << QColor(0xff, 0xa5, 0x00);
    QTest::newRow("svg-name-mixed-case") << QStringLiteral("DarkSlateBlue") << Kind::Color << QColor(0x48, 0x3d, 0x8b)
                                         << QColor(0x48, 0x3d, 0x8b);
    QTest::newRow("garbage") << QStringLiteral("blurple") << Kind::Invalid << QColor() << QColor();
    // Five digits fit none of the accepted lengths, so the text is rejected rather than padded or
    // cut.
    QTest::newRow("five-hex-digits") << QStringLiteral("#12345") << Kind::Invalid << QColor() << QColor();
    QTest::newRow("not-hex") << QStringLiteral("#ggg") << Kind::Invalid << QColor() << QColor();
    // Blanks are not trimmed: two spaces are invalid rather than empty, and the next two rows show
    // that one stray blank spoils an otherwise good value.
    QTest::newRow("whitespace-only") << QStringLiteral("  ") << Kind::Invalid << QColor() << QColor();
    QTest::newRow("space-before-hex") << QStringLiteral(" #e93d58") << Kind::Invalid << QColor() << QColor();
    QTest::newRow("space-after-auto") << QStringLiteral("auto ") << Kind::Invalid << QColor() << QColor();
}

void TestAppearance::accentSetting()
{
    QFETCH(QString, text);
    QFETCH(AccentSetting::Kind, kind);
    QFETCH(QColor, color);
    QFETCH(QColor, resolved);

    // The parser is checked alone first, so a failure here points to parsing and one further down
    // to the way the setting is applied.
    const AccentSetting setting = parseAccentSetting(text);
    QCOMPARE(setting.kind, kind);
    // QColor equality includes the alpha, so this also proves that "#80e93d58" comes out opaque.
    QCOMPARE(setting.color, color);

    const QColor desktopBlue(0x35, 0x84, 0xe4);
    // The file holds nothing but the accent, and the desktop always offers blue. Thus blue may
    // appear for "auto" alone, and an invalid setting must not fall back to it.
    const Appearance appearance
        = resolveAppearance(withAccent(ConfigManager(), text), portal(DesktopState::Scheme::Light, false, desktopBlue));
    QCOMPARE(appearance.accent, resolved);
}

// No QGuiApplication is started, as QColor works without one. The generated moc file is included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestAppearance)
#include "tst_appearance.moc"

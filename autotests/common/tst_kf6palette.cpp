// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "colorscheme.h"
#include "support/environmentguard.h"

#include <KColorScheme>
#include <KConfigGroup>
#include <KSharedConfig>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

// Lumora's palette of a color scheme file against the one KDE Frameworks 6
// builds from the same file, with the KDE Frameworks installed here: every
// role of every color group, on this Qt.
class TestKf6Palette : public QObject {
    Q_OBJECT

public:
    // Before QGuiApplication, so that nothing of this machine's kdeglobals
    // takes part on either side.
    static void initMain()
    {
        // Both steps change process-wide state that KConfig consults when it opens a file, so they
        // belong here and not in a test slot, which runs after the application object exists.
        useEmptyConfigDirectories();
        // Static, so the guard outlives this function and is not destroyed until the program
        // exits; a local one would end before the first test runs.
        static EnvironmentGuard guard;
        guard.set("KDE_SKIP_KDERC", "1");
    }

private Q_SLOTS:
    // Qt Test calls the slot ending in _data first, then the slot without the suffix once for each
    // row it added.
    void sameAsKdeFrameworks_data();
    void sameAsKdeFrameworks();
    void accentSameAsRewrittenScheme_data();
    void accentSameAsRewrittenScheme();
};

namespace {

// Every role of every color group that differs, as "Group/Role: ours, theirs".
QStringList differences(const QPalette &lumora, const QPalette &kde)
{
    const QMetaEnum groups = QMetaEnum::fromType<QPalette::ColorGroup>();
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    QStringList wrong;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        // Running to NColorRoles instead of naming the roles means that a role added by a newer Qt
        // is compared as well.
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colorRole = QPalette::ColorRole(role);
            // NoRole has a value in the middle of the range, so the loop meets it although it
            // stands for no color.
            if (colorRole == QPalette::NoRole)
                continue;
            const QColor expected = kde.color(group, colorRole);
            const QColor actual = lumora.color(group, colorRole);
            // Compared as 8-bit RGBA: alpha counts, but differences in color spec or below 8-bit
            // precision do not, which a plain QColor comparison could report.
            if (actual.rgba() != expected.rgba()) {
                wrong << u"%1/%2: %3, KDE Frameworks %4"_s.arg(QLatin1StringView(groups.valueToKey(group)),
                    QLatin1StringView(roles.valueToKey(role)), actual.name(QColor::HexArgb),
                    expected.name(QColor::HexArgb));
            }
        }
    }
    return wrong;
}

// OKLab as published by Björn Ottosson, in matrix form.
using Matrix = std::array<std::array<double, 3>, 3>;
// Each row sums to 1, so linear white (1, 1, 1) becomes LMS (1, 1, 1) and, through lmsToLab, L = 1
// with a and b at 0, up to rounding.
constexpr Matrix rgbToLms { { { 0.4122214708, 0.5363325363, 0.0514459929 },
    { 0.2119034982, 0.6806995451, 0.1073969566 }, { 0.0883024619, 0.2817188376, 0.6299787005 } } };
constexpr Matrix lmsToLab { { { 0.2104542553, 0.7936177850, -0.0040720468 },
    { 1.9779984951, -2.4285922050, 0.4505937099 }, { 0.0259040371, 0.7827717662, -0.8086757660 } } };
// Inverse of lmsToLab, up to rounding. The leading column of ones adds the lightness equally to
// all three components.
constexpr Matrix labToLms { { { 1.0, 0.3963377774, 0.2158037573 }, { 1.0, -0.1055613458, -0.0638541728 },
    { 1.0, -0.0894841775, -1.2914855480 } } };
constexpr Matrix lmsToRgb { { { 4.0767416621, -3.3077115913, 0.2309699292 },
    { -1.2684380046, 2.6097574011, -0.3413193965 }, { -0.0041960863, -0.7034186147, 1.7076147010 } } };

std::array<double, 3> times(const Matrix &m, const std::array<double, 3> &v)
{
    std::array<double, 3> out {};
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

// Undoes the sRGB transfer curve, goes to LMS, takes cube roots and ends with { L, a, b }. Alpha
// is ignored, so callers that need it must carry it over themselves.
std::array<double, 3> oklab(const QColor &c)
{
    std::array<double, 3> rgb { c.redF(), c.greenF(), c.blueF() };
    for (double &x : rgb)
        x = x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    std::array<double, 3> lms = times(rgbToLms, rgb);
    for (double &x : lms)
        x = std::cbrt(x);
    return times(lmsToLab, lms);
}

// Keeps the lightness of base and moves its a and b towards those of accent: factor 0 leaves them,
// 1 takes the accent's. With a = 0 in base, 0.2 in accent and factor 0.15, the result has a =
// 0.03.
QColor tinted(const QColor &base, const QColor &accent, double factor)
{
    std::array<double, 3> lab = oklab(base);
    const std::array<double, 3> to = oklab(accent);
    lab[1] += (to[1] - lab[1]) * factor;
    lab[2] += (to[2] - lab[2]) * factor;
    std::array<double, 3> lms = times(labToLms, lab);
    // Cubing undoes the cube root taken in oklab().
    for (double &x : lms)
        x = x * x * x;
    std::array<double, 3> rgb = times(lmsToRgb, lms);
    // Keeping the lightness while changing a and b can leave the sRGB range, hence the clamp.
    // Negative values take the linear branch, so std::pow() never gets a negative base.
    for (double &x : rgb)
        x = std::clamp(x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055, 0.0, 1.0);
    QColor color = QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]));
    // fromRgbF() made the color opaque; the transparency of base is put back.
    color.setAlpha(base.alpha());
    return color;
}

// The scheme at source rewritten into target for the accent the way
// Plasma's color settings write it (the color sets that reach a palette).
void rewriteForAccent(const QString &source, const QString &target, const QColor &accent)
{
    // QFile::copy() refuses to overwrite an existing file.
    QFile::remove(target);
    QVERIFY(QFile::copy(source, target));
    // The copy takes over the permissions of its source, so a read-only scheme file would give a
    // target that cannot be written.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Colors are read from original and written only to config, so no computed value depends on an
    // entry already rewritten. SimpleConfig keeps kdeglobals out of both.
    const KSharedConfigPtr original = KSharedConfig::openConfig(source, KConfig::SimpleConfig);
    const KSharedConfigPtr config = KSharedConfig::openConfig(target, KConfig::SimpleConfig);
    const KConfigGroup general(original, u"General"_s);
    // The presence of the key, not its value, turns tinting on. Without it the factor is 0.15 but
    // stays unused, as both calls of tinted() depend on tint.
    const bool tint = general.hasKey("TintFactor");
    const double factor = general.readEntry("TintFactor", 0.15);

    // 70 % accent over 30 % background, cut off and not rounded: accent 233 on background 255
    // gives 163.1 + 76.5 = 239.6, stored as 239.
    const auto blend = [&accent](const QColor &background) {
        return QColor::fromRgb(int(0.7 * accent.red() + 0.3 * background.red()),
            int(0.7 * accent.green() + 0.3 * background.green()), int(0.7 * accent.blue() + 0.3 * background.blue()));
    };
    // Black text from lightness 115 upwards, white up to 114, since 0.45 * 255.05 is about 114.77.
    const auto textOn = [](const QColor &background) {
        return (background.lightness() + 0.05) / (255 + 0.05) > 0.45 ? QColor(Qt::black) : QColor(Qt::white);
    };
    // The selection is blended with the View background, not with that of the Selection set, and
    // both blends use the colors before tinting.
    const QColor selection = blend(KColorScheme(QPalette::Active, KColorScheme::View, original).background().color());
    const QColor button = blend(KColorScheme(QPalette::Active, KColorScheme::Button, original).background().color());

    const struct {
        KColorScheme::ColorSet set;
        const char *group;
    } sets[] = { { KColorScheme::View, "Colors:View" }, { KColorScheme::Window, "Colors:Window" },
        { KColorScheme::Button, "Colors:Button" }, { KColorScheme::Selection, "Colors:Selection" },
        { KColorScheme::Tooltip, "Colors:Tooltip" } };
    for (const auto &set : sets) {
        const KConfigGroup from(original, QLatin1String(set.group));
        // A set the scheme lacks stays absent from the target, so that both sides fall back for it
        // alike.
        if (!from.exists())
            continue;
        const KColorScheme scheme(QPalette::Active, set.set, original);
        // Resolved through KColorScheme and not read as raw entries, so a key missing from the
        // group still has a color that can be tinted.
        const QList<std::pair<const char *, QColor>> colors {
            { "BackgroundNormal", scheme.background(KColorScheme::NormalBackground).color() },
            { "BackgroundAlternate", scheme.background(KColorScheme::AlternateBackground).color() },
            { "ForegroundNormal", scheme.foreground(KColorScheme::NormalText).color() },
            { "ForegroundInactive", scheme.foreground(KColorScheme::InactiveText).color() },
            { "ForegroundActive", scheme.foreground(KColorScheme::ActiveText).color() },
            { "ForegroundLink", scheme.foreground(KColorScheme::LinkText).color() },
            { "ForegroundVisited", scheme.foreground(KColorScheme::VisitedText).color() },
            { "ForegroundNegative", scheme.foreground(KColorScheme::NegativeText).color() },
            { "ForegroundNeutral", scheme.foreground(KColorScheme::NeutralText).color() },
            { "ForegroundPositive", scheme.foreground(KColorScheme::PositiveText).color() },
            { "DecorationFocus", scheme.decoration(KColorScheme::FocusColor).color() },
            { "DecorationHover", scheme.decoration(KColorScheme::HoverColor).color() },
        };
        KConfigGroup to(config, QLatin1String(set.group));
        for (const auto &[key, color] : colors) {
            // Wrapped in QByteArray to compare the text; == on two const char pointers would
            // compare addresses.
            const QByteArray name(key);
            // These keys take the plain accent with or without tinting. The other keys are tinted
            // or, without a TintFactor, keep what the file copy brought along.
            if (name == "ForegroundActive" || name == "ForegroundLink" || name.startsWith("Decoration"))
                to.writeEntry(key, accent);
            else if (tint)
                to.writeEntry(key, tinted(color, accent, factor));
        }
        // Must come after the loop above, because these entries replace the tinted values just
        // written for the same keys.
        if (set.set == KColorScheme::Selection) {
            for (const char *key : { "BackgroundNormal", "BackgroundAlternate" })
                to.writeEntry(key, selection);
            for (const char *key : { "ForegroundNormal", "ForegroundInactive" })
                to.writeEntry(key, textOn(selection));
        } else if (set.set == KColorScheme::Button) {
            to.writeEntry("BackgroundAlternate", button);
        }
        // The Inactive subgroup is handled by its raw entries: only keys present in the file are
        // written, and all of them are tinted, links and decorations included, none replaced by
        // the accent.
        const KConfigGroup inactiveFrom = from.group(u"Inactive"_s);
        if (!tint || !inactiveFrom.exists())
            continue;
        KConfigGroup inactiveTo = to.group(u"Inactive"_s);
        const QStringList keys = inactiveFrom.keyList();
        for (const QString &key : keys) {
            // An entry that does not parse as a color comes back invalid and stays as copied.
            const QColor color = inactiveFrom.readEntry(key, QColor());
            if (color.isValid())
                inactiveTo.writeEntry(key, tinted(color, accent, factor));
        }
    }
    // Writes the entries to disk, where the caller opens the target anew.
    QVERIFY(config->sync());
}

} // namespace

void TestKf6Palette::sameAsKdeFrameworks_data()
{
    QTest::addColumn<QString>("path");
    // LUMORA_SOURCE_DIR has to be defined as a string literal, since it is joined to the path by
    // literal concatenation.
    const QString referenceDir = QStringLiteral(LUMORA_SOURCE_DIR "/../shared/colorschemes");
    const QString shippedDir = QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes");
    int schemes = 0;
    for (const QString &dir : { referenceDir, shippedDir }) {
        for (const QFileInfo &file : QDir(dir).entryInfoList({ u"*.colors"_s }, QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(file.fileName())) << file.absoluteFilePath();
            ++schemes;
        }
    }
    // Listing a directory that does not exist gives an empty list and no error, so a wrong path
    // would otherwise only mean fewer rows. At least four files are required.
    QVERIFY2(schemes > 3, "no color scheme files to compare");
}

void TestKf6Palette::sameAsKdeFrameworks()
{
    QFETCH(QString, path);

    // Without flags, openConfig() also merges kdeglobals, which is why initMain() has to shut out
    // the machine's configuration beforehand.
    const QPalette kde = KColorScheme::createApplicationPalette(KSharedConfig::openConfig(path));
    const QPalette lumora = Style::loadColorScheme(path);
    const QStringList wrong = differences(lumora, kde);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"\n"_s)));
}

void TestKf6Palette::accentSameAsRewrittenScheme_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("accent");
    // Empty means that the scheme file is used as it is; otherwise this text is written as its
    // TintFactor.
    QTest::addColumn<QString>("tintFactor");
    const QString referenceDir = QStringLiteral(LUMORA_SOURCE_DIR "/../shared/colorschemes/");
    const QString shippedDir = QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/");
    const QStringList schemes { referenceDir + u"BreezeLight.colors"_s, referenceDir + u"BreezeDark.colors"_s,
        referenceDir + u"Honeycomb.colors"_s, referenceDir + u"edge-inactive-subgroups.colors"_s,
        shippedDir + u"LumoraLight.colors"_s, shippedDir + u"LumoraDark.colors"_s,
        shippedDir + u"LumoraHighContrast.colors"_s };
    const QList<std::pair<const char *, QColor>> accents { { "saturated", QColor(0xe9, 0x3d, 0x58) },
        { "grey", QColor(0x80, 0x80, 0x80) }, { "light", QColor(0xf5, 0xd9, 0x0a) }, { "dark", QColor(0x20, 0x23, 0x26) } };
    // 7 schemes, 4 accents and 3 tint settings make 84 rows.
    for (const QString &scheme : schemes) {
        for (const auto &[name, color] : accents) {
            for (const QString &tint : { QString(), u"0.4"_s, u"0.15"_s }) {
                QTest::addRow("%s %s %s", qPrintable(QFileInfo(scheme).baseName()), name,
                    tint.isEmpty() ? "untinted" : qPrintable(u"TintFactor="_s + tint))
                    << scheme << color << tint;
            }
        }
    }
}

// With an accent color: Lumora's palette equals KDE Frameworks' palette of
// the scheme file rewritten for the accent as Plasma rewrites it.
void TestKf6Palette::accentSameAsRewrittenScheme()
{
    QFETCH(QString, path);
    QFETCH(QColor, accent);
    QFETCH(QString, tintFactor);
    QTemporaryDir dir;
    QString scheme = path;
    // The factor goes into a temporary copy, leaving the source tree untouched, and both sides
    // then start from that same copy.
    if (!tintFactor.isEmpty()) {
        scheme = dir.filePath(u"tinted.colors"_s);
        QVERIFY(QFile::copy(path, scheme));
        QFile::setPermissions(scheme, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        KConfig config(scheme, KConfig::SimpleConfig);
        config.group(u"General"_s).writeEntry("TintFactor", tintFactor);
        // Has to reach the disk before rewriteForAccent() copies the file and Lumora loads it.
        QVERIFY(config.sync());
    }
    const QString rewritten = dir.filePath(u"rewritten.colors"_s);
    rewriteForAccent(scheme, rewritten, accent);
    // A failing QVERIFY inside rewriteForAccent() returns only from that function, so this test
    // has to stop by itself.
    if (QTest::currentTestFailed())
        return;

    const QPalette kde = KColorScheme::createApplicationPalette(KSharedConfig::openConfig(rewritten));
    // Lumora gets the scheme before the rewrite plus the accent; given the rewritten file, it
    // would start from colors that already contain the accent.
    const QPalette lumora = Style::loadColorScheme(scheme, accent);
    const QStringList wrong = differences(lumora, kde);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"\n"_s)));
    // The accent shows where KDE shows it.
    QCOMPARE(lumora.color(QPalette::Active, QPalette::Link), accent);
}

// The generated main() detects initMain() at compile time and calls it before it constructs the
// application object.
QTEST_MAIN(TestKf6Palette)
#include "tst_kf6palette.moc"

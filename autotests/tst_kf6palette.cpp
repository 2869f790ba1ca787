/*
 * Compares two ways of turning a color scheme file into a QPalette, color by color. The data
 * function finds the scheme files in two directories and makes a row of each; the test function
 * then loads that row's file through both libraries and gathers the differences. initMain() has to
 * set the environment first, because KConfig merges global settings into the files it opens.
 */
#include "colorscheme.h"
#include "messagecapture.h"

#include <KColorScheme>
#include <KSharedConfig>

#include <QDir>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QTest>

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
        // Static, because QTemporaryDir deletes its directory when destroyed, and the variables
        // must hold for the whole run. The two subdirectories are never created, so no
        // configuration is found in them.
        static QTemporaryDir empty;
        static EnvironmentGuard guard;
        guard.set("XDG_CONFIG_HOME", empty.filePath(u"config"_s).toLocal8Bit());
        guard.set("XDG_CONFIG_DIRS", empty.filePath(u"xdg"_s).toLocal8Bit());
        guard.set("KDE_SKIP_KDERC", "1");
    }

private Q_SLOTS:
    void sameAsKdeFrameworks_data();
    void sameAsKdeFrameworks();
};

void TestKf6Palette::sameAsKdeFrameworks_data()
{
    QTest::addColumn<QString>("path");
    const QString referenceDir = QStringLiteral(LUMORA_SOURCE_DIR "/../shared/colorschemes");
    const QString shippedDir = QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes");
    int schemes = 0;
    for (const QString &dir : { referenceDir, shippedDir }) {
        for (const QFileInfo &file : QDir(dir).entryInfoList({ u"*.colors"_s }, QDir::Files, QDir::Name)) {
            // The file name labels the row, so a failure names the scheme.
            QTest::newRow(qPrintable(file.fileName())) << file.absoluteFilePath();
            ++schemes;
        }
    }
    // Guards against a wrong or empty directory, with which the test would pass having compared
    // little or nothing. The count spans both directories, so four files in one are enough.
    QVERIFY2(schemes > 3, "no color scheme files to compare");
}

void TestKf6Palette::sameAsKdeFrameworks()
{
    QFETCH(QString, path);

    const QPalette kde = KColorScheme::createApplicationPalette(KSharedConfig::openConfig(path));
    const QPalette lumora = Style::loadColorScheme(path);

    const QMetaEnum groups = QMetaEnum::fromType<QPalette::ColorGroup>();
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    QStringList wrong;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colorRole = QPalette::ColorRole(role);
            // NoRole lies within the range of the loop but stands for no color.
            if (colorRole == QPalette::NoRole)
                continue;
            const QColor expected = kde.color(group, colorRole);
            const QColor actual = lumora.color(group, colorRole);
            // Compares 8 bits per channel including alpha, so differences in the color spec or in
            // finer precision don't count.
            if (actual.rgba() != expected.rgba()) {
                wrong << u"%1/%2: %3, KDE Frameworks %4"_s.arg(QLatin1StringView(groups.valueToKey(group)),
                    QLatin1StringView(roles.valueToKey(role)), actual.name(QColor::HexArgb),
                    expected.name(QColor::HexArgb));
            }
        }
    }
    // Differences are gathered and reported together, so one run shows every role that deviates in
    // this scheme.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"\n"_s)));
}

QTEST_MAIN(TestKf6Palette)
#include "tst_kf6palette.moc"

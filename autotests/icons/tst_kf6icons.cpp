// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "iconengine.h"
#include "iconloader.h"

#include "colorscheme.h"
#include "configmanager.h"
#include "support/environmentguard.h"

#include <KIconEngine>
#include <KIconLoader>
#include <KSharedConfig>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString configHome = u"config"_s;

QTemporaryDir &sandbox()
{
    static QTemporaryDir dir;
    return dir;
}

QString schemePath(const QString &name)
{
    for (const QString &dir :
        { QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes"), QStringLiteral(LUMORA_SOURCE_DIR "/../shared/colorschemes") }) {
        const QString path = dir + u'/' + name + u".colors"_s;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// The largest difference of one channel between two images, and how many
// pixels differ at all; empty when they are equal.
QString difference(const QImage &lumora, const QImage &kde)
{
    if (lumora.size() != kde.size())
        return u"size %1x%2, KDE Frameworks %3x%4"_s.arg(lumora.width()).arg(lumora.height()).arg(kde.width()).arg(kde.height());
    int largest = 0;
    int pixels = 0;
    QPoint where;
    for (int y = 0; y < lumora.height(); ++y) {
        for (int x = 0; x < lumora.width(); ++x) {
            const QRgb a = lumora.pixel(x, y);
            const QRgb b = kde.pixel(x, y);
            const int channel = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
            if (channel == 0)
                continue;
            ++pixels;
            if (channel > largest) {
                largest = channel;
                where = QPoint(x, y);
            }
        }
    }
    if (pixels == 0)
        return {};
    return u"%1 pixels differ, by up to %2 at (%3,%4): %5, KDE Frameworks %6"_s.arg(pixels)
        .arg(largest)
        .arg(where.x())
        .arg(where.y())
        .arg(QColor::fromRgba(lumora.pixel(where)).name(QColor::HexArgb),
            QColor::fromRgba(kde.pixel(where)).name(QColor::HexArgb));
}

} // namespace

// Recolored breeze icons from Lumora's icon engine against KDE Frameworks 6's
// KIconEngine, with the KDE Frameworks installed here: the same scheme as
// the application palette and as kdeglobals, every icon mode.
class TestKf6Icons : public QObject {
    Q_OBJECT

public:
    // Before QApplication: KDE Frameworks reads kdeglobals from here, and
    // nothing of this machine's takes part.
    static void initMain()
    {
        static EnvironmentGuard guard;
        guard.set("XDG_CONFIG_HOME", sandbox().filePath(configHome).toLocal8Bit());
        guard.set("XDG_CONFIG_DIRS", sandbox().filePath(u"xdg"_s).toLocal8Bit());
        guard.set("KDE_SKIP_KDERC", "1");
    }

private Q_SLOTS:
    void initTestCase();
    void sameAsKdeFrameworks_data();
    void sameAsKdeFrameworks();

private:
    void useScheme(const QString &name);
    QString m_scheme;
};

void TestKf6Icons::initTestCase()
{
    QVERIFY2(QFileInfo::exists(u"/usr/share/icons/breeze/index.theme"_s), "breeze-icon-theme must be installed");
    // Where KIconLoader looks; Lumora's platform theme gives the same paths
    // to applications, which this test has not loaded.
    QIcon::setThemeSearchPaths({ u"/usr/share/icons"_s });
    QIcon::setThemeName(u"breeze"_s);
}

// The scheme as kdeglobals (where KDE Frameworks takes its status colors
// from), as Lumora's configured scheme (where Lumora takes them from) and as
// the application palette (where both take the rest).
void TestKf6Icons::useScheme(const QString &name)
{
    if (m_scheme == name)
        return;
    m_scheme = name;
    const QString path = schemePath(name);
    QVERIFY2(!path.isEmpty(), qPrintable(u"no color scheme "_s + name));
    QFile scheme(path);
    QVERIFY(scheme.open(QIODevice::ReadOnly));
    QDir().mkpath(sandbox().filePath(configHome));
    QFile kdeglobals(sandbox().filePath(configHome + u"/kdeglobals"_s));
    QVERIFY(kdeglobals.open(QIODevice::WriteOnly | QIODevice::Truncate));
    kdeglobals.write(scheme.readAll() + "\n[Icons]\nTheme=breeze\n");
    kdeglobals.close();
    KSharedConfig::openConfig()->reparseConfiguration();

    configManager()->colorScheme = path;
    QApplication::setPalette(Style::loadColorScheme(path));
    IconLoader::global()->newIconLoader();
    QCOMPARE(IconLoader::global()->themeName(), u"breeze"_s);
}

void TestKf6Icons::sameAsKdeFrameworks_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QIcon::Mode>("mode");

    // Icons of every kind of color use in breeze: one class, two, the
    // highlight, the status colors, places.
    const QStringList names { u"edit-copy"_s, u"document-save"_s, u"go-previous"_s, u"view-refresh"_s,
        u"edit-delete"_s, u"dialog-warning"_s, u"dialog-error"_s, u"emblem-ok-symbolic"_s, u"folder"_s,
        u"user-home"_s, u"list-add"_s, u"media-playback-start"_s };
    const std::pair<QIcon::Mode, const char *> modes[] = { { QIcon::Normal, "normal" },
        { QIcon::Selected, "selected" }, { QIcon::Disabled, "disabled" }, { QIcon::Active, "active" } };
    for (const QString &scheme : { u"LumoraDark"_s, u"BreezeLight"_s }) {
        for (const QString &name : names) {
            for (const auto &[size, scale] : { std::pair(16, 1.0), std::pair(22, 1.0), std::pair(32, 1.0),
                     std::pair(22, 2.0), std::pair(16, 1.5) }) {
                for (const auto &[mode, modeName] : modes) {
                    QTest::addRow("%s %s %d@%g %s", qPrintable(scheme), qPrintable(name), size, scale, modeName)
                        << scheme << name << size << scale << mode;
                }
            }
        }
    }
}

void TestKf6Icons::sameAsKdeFrameworks()
{
    QFETCH(QString, scheme);
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(qreal, scale);
    QFETCH(QIcon::Mode, mode);

    useScheme(scheme);
    QVERIFY2(!IconLoader::global()->resolvedName(name).isEmpty(),
        qPrintable(u"not in breeze here: "_s + QIcon::themeSearchPaths().join(u':')));
    const auto draw = [&](QIconEngine *engine) {
        return QIcon(engine).pixmap(QSize(size, size), scale, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage lumora = draw(new IconEngine(name, IconLoader::global()));
    const QImage kde = draw(new KIconEngine(name, KIconLoader::global()));
    QVERIFY2(!kde.isNull(), "KDE Frameworks draws nothing");
    const QString problem = difference(lumora, kde);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_MAIN(TestKf6Icons)
#include "tst_kf6icons.moc"

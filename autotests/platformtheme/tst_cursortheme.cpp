// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "qtprivate_p.h"
#include "support/childapp.h"
#include "support/environmentguard.h"
#include "support/probeapp.h"
#include "support/probereport.h"
#include "support/processresult.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

// The cursor theme and size settings reach Qt's Wayland client: the client
// opens the configured theme's cursor files, and the compositor draws that
// theme's arrow at the configured size.
//
// Weston's headless backend has no seat, and a Wayland client loads its
// cursor theme only when a pointer enters one of its surfaces, so this test
// runs Weston on its X11 backend, on an Xvfb of its own, whose pointer
// xdotool moves over the window. Which theme files the client opens is seen
// through inotify on the themes' cursor directories; the size in Weston's
// screenshot of its output, where the cursor is drawn too: the theme's own
// arrow image, pixel for pixel, at the pointer.

namespace {

const QString iconsDir = QStringLiteral("/usr/share/icons/");
const QStringList watchedThemes { QStringLiteral("DMZ-White"), QStringLiteral("DMZ-Black"),
    QStringLiteral("breeze_cursors") };
// Where the pointer is put: inside the window, which fills Weston's output.
const QPoint pointer(200, 150);
constexpr int outputWidth = 640;
constexpr int outputHeight = 480;

// One image of an Xcursor file.
struct CursorImage {
    int nominalSize = 0;
    QImage image; // premultiplied ARGB, as the file holds it
    QPoint hotSpot;
};

quint32 readWord(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        return 0;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData() + at);
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
}

// The image of the file whose nominal size is nearest to size (the first
// such on a tie), as libXcursor and libwayland-cursor choose it.
std::optional<CursorImage> loadCursorImage(const QString &path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (!data.startsWith("Xcur"))
        return std::nullopt;
    constexpr quint32 imageType = 0xfffd0002;
    const quint32 count = readWord(data, 12);
    std::optional<quint32> best;
    quint32 bestPosition = 0;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype entry = 16 + qsizetype(i) * 12;
        if (readWord(data, entry) != imageType)
            continue;
        const quint32 nominal = readWord(data, entry + 4);
        if (!best || std::abs(int(nominal) - size) < std::abs(int(*best) - size)) {
            best = nominal;
            bestPosition = readWord(data, entry + 8);
        }
    }
    if (!best)
        return std::nullopt;
    const int width = int(readWord(data, bestPosition + 16));
    const int height = int(readWord(data, bestPosition + 20));
    CursorImage result;
    result.nominalSize = int(*best);
    result.hotSpot = QPoint(int(readWord(data, bestPosition + 24)), int(readWord(data, bestPosition + 28)));
    result.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            result.image.setPixel(x, y, readWord(data, bestPosition + 36 + (qsizetype(y) * width + x) * 4));
    return result;
}

// The themes (of watchedThemes) in whose cursors directory a file was opened.
class CursorFileOpens {
public:
    CursorFileOpens()
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString &theme : watchedThemes) {
            const int watch
                = inotify_add_watch(fd, QFile::encodeName(iconsDir + theme + QStringLiteral("/cursors")), IN_OPEN);
            if (watch >= 0)
                watches.insert(watch, theme);
        }
    }
    ~CursorFileOpens() { close(fd); }
    bool isValid() const { return fd >= 0 && watches.size() == watchedThemes.size(); }

    QStringList themes()
    {
        alignas(inotify_event) char buffer[16384];
        ssize_t length;
        while ((length = read(fd, buffer, sizeof buffer)) > 0) {
            for (char *at = buffer; at < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                const QString theme = watches.value(event->wd);
                if (!theme.isEmpty() && event->len > 0 && !opened.contains(theme))
                    opened.append(theme);
                at += sizeof(inotify_event) + event->len;
            }
        }
        std::sort(opened.begin(), opened.end());
        return opened;
    }

private:
    int fd;
    QHash<int, QString> watches;
    QStringList opened;
};

QString findProgram(const char *name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

} // namespace

class TestCursorTheme : public QObject {
    Q_OBJECT

public:
    static void initMain() { useEmptyConfigDirectories(); }

private:
    QProcess xvfb;
    QProcess weston;
    QTemporaryDir runtime;
    QString display;
    std::unique_ptr<Sandbox> sandbox;

    static QString socketName() { return QStringLiteral("wayland-cursor"); }
    QString socket() const { return runtime.filePath(socketName()); }

    bool movePointer(const QPoint &to)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        return runProgram(findProgram("xdotool"),
                   { QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()) }, env)
                   .exitCode
            == 0;
    }

    // Weston's screenshot of its output, taken by its own client.
    QImage screenshot()
    {
        QTemporaryDir shots;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket());
        // It opens no cursor theme of those watched.
        env.insert(QStringLiteral("XCURSOR_PATH"), shots.path());
        if (runProgram(findProgram("weston-screenshooter"), {}, env, shots.path()).exitCode != 0)
            return {};
        const QStringList files = QDir(shots.path()).entryList({ QStringLiteral("*.png") }, QDir::Files);
        return files.size() == 1 ? QImage(shots.filePath(files.first())).convertToFormat(QImage::Format_ARGB32)
                                 : QImage();
    }

    // Empty when the screenshot shows exactly the cursor over the window's
    // background around the pointer, else the first difference.
    static QString compareCursor(const QImage &shot, const CursorImage &cursor)
    {
        if (shot.size() != QSize(outputWidth, outputHeight))
            return QStringLiteral("the screenshot is %1x%2").arg(shot.width()).arg(shot.height());
        const QColor background = shot.pixelColor(outputWidth - 5, outputHeight - 5);
        const QPoint origin = pointer - cursor.hotSpot;
        // The cursor's rectangle and a margin of 8 pixels around it, where
        // only the window shows.
        for (int y = -8; y < cursor.image.height() + 8; ++y) {
            for (int x = -8; x < cursor.image.width() + 8; ++x) {
                const QRgb c = cursor.image.rect().contains(x, y) ? cursor.image.pixel(x, y) : 0;
                const int inverse = 255 - qAlpha(c);
                const auto over = [&](int source, int back) { return source + (back * inverse + 127) / 255; };
                const QColor expected(over(qRed(c), background.red()), over(qGreen(c), background.green()),
                    over(qBlue(c), background.blue()));
                const QColor shown = shot.pixelColor(origin + QPoint(x, y));
                if (std::abs(shown.red() - expected.red()) > 2 || std::abs(shown.green() - expected.green()) > 2
                    || std::abs(shown.blue() - expected.blue()) > 2)
                    return QStringLiteral("at %1,%2 of the cursor the screen shows %3, expected %4")
                        .arg(x)
                        .arg(y)
                        .arg(shown.name(), expected.name());
            }
        }
        return QString();
    }

    QProcessEnvironment clientEnvironment(const QMap<QString, QString> &variables) const
    {
        QProcessEnvironment env = sandbox->environment;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("XCURSOR_THEME"));
        env.remove(QStringLiteral("XCURSOR_SIZE"));
        env.remove(QStringLiteral("XCURSOR_PATH"));
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    // The arrow of the theme at size, as the test expects to see it. Read
    // before the files are watched.
    static CursorImage arrow(const QString &theme, int size)
    {
        const std::optional<CursorImage> cursor
            = loadCursorImage(iconsDir + theme + QStringLiteral("/cursors/left_ptr"), size);
        if (!cursor)
            qFatal("cannot read the arrow of %s", qPrintable(theme));
        return *cursor;
    }

    // Waits until the screenshot shows the cursor; empty on success, else
    // what the last screenshot showed.
    QString waitForCursor(const CursorImage &cursor)
    {
        QString mismatch;
        const bool shown = QTest::qWaitFor(
            [&] {
                mismatch = compareCursor(screenshot(), cursor);
                return mismatch.isEmpty();
            },
            20000);
        return shown ? QString()
                     : QStringLiteral("arrow of nominal size %1 (image %2x%3): %4")
                           .arg(cursor.nominalSize)
                           .arg(cursor.image.width())
                           .arg(cursor.image.height())
                           .arg(mismatch);
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *program : { "Xvfb", "weston", "weston-screenshooter", "xdotool" })
            QVERIFY2(!findProgram(program).isEmpty(),
                qPrintable(QStringLiteral("%1 must be installed (scripts/setup.sh)").arg(QLatin1String(program))));
        for (const QString &theme : watchedThemes)
            QVERIFY2(QFile::exists(iconsDir + theme + QStringLiteral("/cursors/left_ptr")),
                qPrintable(theme + QStringLiteral(" must be installed (scripts/setup.sh)")));
        QVERIFY(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        xvfb.setStandardErrorFile(runtime.filePath(QStringLiteral("xvfb.log")));
        xvfb.start(findProgram("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        QVERIFY2(xvfb.waitForStarted(20000) && xvfb.waitForReadyRead(20000), "Xvfb did not start");
        display = QLatin1Char(':') + QString::fromLatin1(xvfb.readLine().trimmed());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        weston.setProcessEnvironment(env);
        weston.setStandardOutputFile(QProcess::nullDevice());
        weston.setStandardErrorFile(runtime.filePath(QStringLiteral("weston.stderr")));
        // --debug lets its screenshot client take pictures.
        weston.start(findProgram("weston"),
            { QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                QStringLiteral("--shell=kiosk-shell.so"), QStringLiteral("--socket=") + socketName(),
                QStringLiteral("--idle-time=0"), QStringLiteral("--width=%1").arg(outputWidth),
                QStringLiteral("--height=%1").arg(outputHeight), QStringLiteral("--debug"),
                QStringLiteral("--log=") + runtime.filePath(QStringLiteral("weston.log")) });
        const bool started = weston.waitForStarted(20000)
            && QTest::qWaitFor(
                [&] { return QFileInfo(socket()).exists() || weston.state() != QProcess::Running; }, 20000);
        QFile log(runtime.filePath(QStringLiteral("weston.stderr")));
        QVERIFY2(started && weston.state() == QProcess::Running,
            qPrintable(
                QStringLiteral("Weston did not start on %1: %2")
                    .arg(display, log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString())));
    }

    void cleanupTestCase()
    {
        for (QProcess *process : { &weston, &xvfb }) {
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
        }
    }

    void init()
    {
        sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
        QVERIFY2(sandbox->isValid(), "the temporary directories or the private session bus could not be made");
        // Off the window, so that the next move enters it.
        QVERIFY(movePointer(QPoint(outputWidth + 100, outputHeight + 100)));
    }

    void cleanup() { sandbox.reset(); }

    void loaded_data()
    {
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("size");

        // The session's variables, which Qt reads without a theme that says
        // otherwise, name DMZ-Black at 24 pixels in every row.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        QTest::newRow("theme-and-size") << QVariantMap { { QStringLiteral("theme.cursorTheme"),
                                                             QStringLiteral("DMZ-White") },
            { QStringLiteral("theme.cursorSize"),
                48 } } << "DMZ-White" << 48;
        QTest::newRow("another-theme-and-size")
            << QVariantMap { { QStringLiteral("theme.cursorTheme"), QStringLiteral("breeze_cursors") },
                   { QStringLiteral("theme.cursorSize"),
                       36 } }
            << "breeze_cursors" << 36;
        QTest::newRow("size-alone") << QVariantMap { { QStringLiteral("theme.cursorSize"), 32 } } << "DMZ-Black" << 32;
#else
        // Qt 6.4's Wayland client asks no theme: it takes XCURSOR_THEME and
        // XCURSOR_SIZE from the environment, whatever the settings say.
        QTest::newRow("theme-and-size-ignored")
            << QVariantMap { { QStringLiteral("theme.cursorTheme"), QStringLiteral("DMZ-White") },
                   { QStringLiteral("theme.cursorSize"), 48 } }
            << "DMZ-Black" << 24;
#endif
        QTest::newRow("nothing-configured") << QVariantMap() << "DMZ-Black" << 24;
    }

    void loaded()
    {
        QFETCH(QVariantMap, config);
        QFETCH(QString, theme);
        QFETCH(int, size);

        QVERIFY(sandbox->writeConfig(config));
        const CursorImage expected = arrow(theme, size);
        CursorFileOpens opens;
        QVERIFY2(opens.isValid(), "cannot watch the cursor themes");
        QJsonObject ready;
        auto probe = startProbe(clientEnvironment({ { QStringLiteral("XCURSOR_THEME"), QStringLiteral("DMZ-Black") },
                                    { QStringLiteral("XCURSOR_SIZE"), QStringLiteral("24") } }),
            {}, &ready);
        QCOMPARE(ready.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
        QVERIFY(movePointer(pointer));

        const QString mismatch = waitForCursor(expected);
        QVERIFY2(mismatch.isEmpty(), qPrintable(theme + QLatin1Char(' ') + mismatch));
        QCOMPARE(opens.themes(), QStringList { theme });
        FINISH_CLEANLY(*probe, {});
    }

    // An edit while an application runs reaches its theme's answer, but not
    // the cursor it already shows.
    void edited()
    {
        QVariantMap config { { QStringLiteral("theme.cursorTheme"), QStringLiteral("DMZ-White") },
            { QStringLiteral("theme.cursorSize"), 48 } };
        QVERIFY(sandbox->writeConfig(config));
        const CursorImage white = arrow(QStringLiteral("DMZ-White"), 48);
        const CursorImage black = arrow(QStringLiteral("DMZ-Black"), 32);
        CursorFileOpens opens;
        QVERIFY2(opens.isValid(), "cannot watch the cursor themes");
        QJsonObject ready;
        auto probe = startProbe(clientEnvironment({}), {}, &ready);
        QCOMPARE(ready.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
        QVERIFY(movePointer(pointer));
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        QCOMPARE(waitForCursor(white), QString());
        QCOMPARE(opens.themes(), QStringList { QStringLiteral("DMZ-White") });

        config.insert(QStringLiteral("theme.cursorTheme"), QStringLiteral("DMZ-Black"));
        config.insert(QStringLiteral("theme.cursorSize"), 32);
        QVERIFY(sandbox->writeConfig(config));
        const QString hint = QStringLiteral("hints.%1").arg(QPlatformTheme::MouseCursorTheme);
        QTRY_COMPARE_WITH_TIMEOUT(
            at(probe->request("state"), hint).toString(), Report::variantText(QStringLiteral("DMZ-Black")), 20000);
        // Qt's Wayland client loads its cursor theme once, when a pointer
        // first enters one of its windows, and keeps it: the application goes
        // on showing the cursor it has, also when the pointer leaves and
        // comes back.
        QVERIFY(movePointer(QPoint(outputWidth + 100, outputHeight + 100)));
        QVERIFY(movePointer(pointer));
        QCOMPARE(waitForCursor(white), QString());
        QCOMPARE(opens.themes(), QStringList { QStringLiteral("DMZ-White") });

        // An application started now takes the new one.
        auto late = startProbe(clientEnvironment({}), {}, &ready);
        QCOMPARE(ready.value(QStringLiteral("reply")).toString(), QStringLiteral("ready"));
        QVERIFY(movePointer(QPoint(outputWidth + 100, outputHeight + 100)));
        QVERIFY(movePointer(pointer));
        QCOMPARE(waitForCursor(black), QString());
        QCOMPARE(opens.themes(), (QStringList { QStringLiteral("DMZ-Black"), QStringLiteral("DMZ-White") }));
        FINISH_CLEANLY(*late, {});
#endif
        FINISH_CLEANLY(*probe, {});
    }
};

QTEST_MAIN(TestCursorTheme)
#include "tst_cursortheme.moc"

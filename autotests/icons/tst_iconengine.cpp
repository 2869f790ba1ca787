// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "iconengine.h"
#include "iconloader.h"
#include "iconrenderer_p.h"
#include "icontheme_p.h"

#include "appearance.h"
#include "configmanager.h"
#include "filelimits.h"
#include "support/environmentguard.h"
#include "support/files.h"
#include "support/processresult.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

namespace {

// Tests how named icons become pixmaps, by drawing them and counting pixel colors, and how theme
// folders, their indexes and icon caches are read. Icons come from the installed breeze and from
// small themes written into a temporary directory, whose flat squares make the right color or
// source directory known beforehand. The helpers here make such files and turn pixmaps or lookups
// into text or lists that can be compared. initMain() isolates the environment before the
// application exists, initTestCase() writes the shared themes, and init() returns to breeze with
// dark colors before each data row. Tests then switch theme or scheme through useTheme() and
// useScheme(), which act on the one global loader, so files must be written before the switch that
// should see them.
enum class Scheme { Dark, Light, Pure };

// schemeColors() fills this by position, so the order of the members is the order of the colors in
// its lists. A member put in the middle shifts the colors after it without a compiler error.
struct SchemeColors {
    QColor text, window, highlight, highlightedText, positive, neutral, negative, accent;
};

// Gives a scheme's colors. Dark and Light use the same blue for highlight and accent, so a test
// under them cannot tell the two roles apart; in Pure all eight colors differ, and a role taken
// for another shows as a wrong color.
SchemeColors schemeColors(Scheme scheme)
{
    switch (scheme) {
    case Scheme::Dark:
        return { QColor("#fcfcfc"), QColor("#202326"), QColor("#3daee9"), QColor("#fcfcfc"), QColor("#27ae60"),
            QColor("#f67400"), QColor("#da4453"), QColor("#3daee9") };
    case Scheme::Light:
        return { QColor("#232629"), QColor("#eff0f1"), QColor("#3daee9"), QColor("#ffffff"), QColor("#27ae60"),
            QColor("#f67400"), QColor("#da4453"), QColor("#3daee9") };
    case Scheme::Pure:
        // Pure leaves the switch and takes the return below, which also gives the function a value
        // for a number outside the enum.
        break;
    }
    return { QColor("#ff0000"), QColor("#00ff00"), QColor("#0000ff"), QColor("#ffff00"), QColor("#00ffff"),
        QColor("#ff00ff"), QColor("#800000"), QColor("#008080") };
}

QString rgbTriple(const QColor &color)
{
    // The form a .colors file has for a color: #fcfcfc becomes "252,252,252". Alpha is dropped.
    return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Colors of opaque (or exactly alpha) pixels, most frequent first.
QList<std::pair<QRgb, int>> histogram(const QPixmap &pixmap, int alpha)
{
    // This format keeps color channels that are not multiplied by alpha, so a half transparent red
    // pixel still reads as about #ff0000 and can be compared with the plain color.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Pixels of another alpha are left out, which drops anti-aliased edges when 255 is
            // asked for. The mask then removes the alpha, so the keys are plain 0xrrggbb values.
            if (qAlpha(pixel) == alpha)
                ++counts[pixel & 0xffffff];
        }
    }
    QList<std::pair<QRgb, int>> sorted;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        sorted.append({ it.key(), it.value() });
    // Colors of equal count come in no fixed order, since the hash has none and the sort is not
    // stable. An expectation that lists several colors therefore needs counts that differ.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return sorted;
}

QString describe(const QList<std::pair<QRgb, int>> &colors)
{
    // Names at most the first four colors, to keep failure messages short, in the notation
    // matches() reads: 256 red pixels give "#ff0000x256".
    QStringList parts;
    for (const auto &[rgb, count] : colors.mid(0, 4))
        parts.append(QColor(rgb).name() + QLatin1Char('x') + QString::number(count));
    return parts.join(QLatin1Char(' '));
}

bool near(QRgb a, QRgb b, int tolerance)
{
    // Each channel is compared by itself and alpha is ignored. With tolerance 2, #fcfcfc is near
    // #fafcfe, but not near #f9fcfc, whose red is 3 away.
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// expected: "#rrggbb" or "#rrggbbxN", space separated, most frequent first.
// Semi-transparent pixels went through premultiplication: allow rounding.
bool matches(const QList<std::pair<QRgb, int>> &colors, const QString &expected, int alpha)
{
    // Compares by rank: the first expected color with the most frequent one, and so on. Colors
    // beyond those expected are not looked at, so only a count that covers the whole pixmap, such
    // as x256 at 16 px, proves that nothing else was drawn.
    const QStringList parts = expected.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (colors.size() < parts.size())
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Hexadecimal digits have no "x", so the split is unambiguous: "#ff0000x484" gives the
        // color and 484, which is 22 × 22. Without an "x" the count is not checked.
        const QStringList colorAndCount = parts.at(i).split(QLatin1Char('x'));
        const QRgb color = QColor(colorAndCount.first()).rgb() & 0xffffff;
        if (!near(colors.at(i).first, color, alpha == 255 ? 0 : 2))
            return false;
        if (colorAndCount.size() > 1 && colors.at(i).second != colorAndCount.at(1).toInt())
            return false;
    }
    return true;
}

// The file breeze has for name: the one of that size, else the only other
// one (symbolic and scalable folders), in any context folder.
QString breezeFile(const QString &name, int size)
{
    // Walks breeze's context/size folders, for example actions/22, directly on disk. The answer
    // does not depend on the icon lookup under test.
    const QDir breeze(QStringLiteral("/usr/share/icons/breeze"));
    QStringList others;
    for (const QString &context : breeze.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir contextDir(breeze.filePath(context));
        for (const QString &sizeDir : contextDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString path = contextDir.filePath(sizeDir + QLatin1Char('/') + name + QLatin1String(".svg"));
            if (!QFileInfo::exists(path))
                continue;
            // An exact size ends the search at once. Folder names such as "symbolic" are no
            // number, so their files can only be taken as the single other candidate.
            if (sizeDir == QString::number(size))
                return QFileInfo(path).canonicalFilePath();
            // Links are resolved here, so that one drawing reached through several folders counts
            // once after removeDuplicates().
            others.append(QFileInfo(path).canonicalFilePath());
        }
    }
    others.removeDuplicates();
    // With two or more different candidates none is guessed: the empty result makes breezeColors()
    // fail with a message that names icon and size.
    return others.size() == 1 ? others.first() : QString();
}

// The color scheme classes an icon file puts on its elements, the colors its
// style element declares for them, and whether that element is the one a
// color-following theme rewrites.
struct IconClasses {
    QStringList used;
    QHash<QString, QColor> declared;
    bool followsScheme = false;
};

// Reads the classes with regular expressions from the text of the file, not through the renderer.
// A file that cannot be opened gives an empty result, which breezeColors() reports as a file that
// uses no class.
IconClasses iconClasses(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString svg = QString::fromUtf8(file.readAll());
    IconClasses classes;
    classes.followsScheme = svg.contains(QRegularExpression(QStringLiteral("<style[^>]*id=\"current-color-scheme\"")));
    const QRegularExpression classAttribute(QStringLiteral("class=\"([^\"]*)\""));
    for (const QRegularExpressionMatch &match : classAttribute.globalMatch(svg)) {
        for (const QString &cssClass : match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // 12 is the length of "ColorScheme-", so "ColorScheme-Text" is kept as "Text". Other
            // classes on the element are passed over, and one used by several elements is listed
            // once.
            if (cssClass.startsWith(QLatin1String("ColorScheme-")) && !classes.used.contains(cssClass.mid(12)))
                classes.used.append(cssClass.mid(12));
        }
    }
    // Only a rule that begins with a color of six hexadecimal digits is seen. A later rule for the
    // same class replaces the earlier one in the hash, as the later of two equal CSS rules wins.
    const QRegularExpression rule(QStringLiteral("\\.ColorScheme-(\\w+)\\s*\\{\\s*color\\s*:\\s*(#[0-9a-fA-F]{6})"));
    for (const QRegularExpressionMatch &match : rule.globalMatch(svg))
        classes.declared.insert(match.captured(1), QColor(match.captured(2)));
    return classes;
}

// The colors of the pixels drawn at least half as opaque as the most opaque
// one, unpremultiplied, with their counts: edges of shapes keep their color.
QList<std::pair<QRgb, int>> inkCounts(const QPixmap &pixmap)
{
    // Works in two passes: the first finds the highest alpha, the second counts pixels relative to
    // it. The same check thus serves opaque icons and disabled ones, which are half transparent
    // throughout.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = qMax(strongest, qAlpha(image.pixel(x, y)));
    QList<std::pair<QRgb, int>> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // With a highest alpha of 127, a pixel of alpha 64 counts (128 is not below 127) and
            // one of 63 does not. A fully transparent pixmap gives an empty list.
            if (strongest == 0 || qAlpha(pixel) * 2 < strongest)
                continue;
            const QRgb color = pixel & 0xffffff;
            // A pixel joins the first group whose color is within 4 per channel, otherwise it
            // starts a group. The group keeps the color of its first pixel, so a reported color
            // may be slightly off the most frequent shade.
            auto same = std::find_if(counts.begin(), counts.end(), [&](const auto &c) { return near(c.first, color, 4); });
            if (same == counts.end())
                counts.append({ color, 1 });
            else
                ++same->second;
        }
    }
    std::sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return counts;
}

QList<QRgb> inks(const QPixmap &pixmap)
{
    // Keeps the order of inkCounts(), most frequent first. The check of a colorful icon's main
    // color in breezeColors() depends on that.
    QList<QRgb> colors;
    for (const auto &[color, count] : inkCounts(pixmap))
        colors.append(color);
    return colors;
}

// Empty when the pixmap draws every expected color and, apart from where
// two colors meet, nothing else; otherwise what is wrong.
QString inkProblem(const QPixmap &pixmap, const QList<QRgb> &expected)
{
    // Two conditions must hold: each expected color has a group of its own within 4 per channel,
    // and at least nine tenths of the counted pixels belong to expected colors. A pixmap that
    // draws nothing fails the first as soon as one color is expected.
    const QList<std::pair<QRgb, int>> counts = inkCounts(pixmap);
    QStringList drawn;
    int total = 0;
    int matching = 0;
    for (const auto &[color, count] : counts) {
        drawn.append(QColor(color).name() + QLatin1Char('x') + QString::number(count));
        total += count;
        if (std::any_of(expected.cbegin(), expected.cend(), [&](QRgb e) { return near(color, e, 4); }))
            matching += count;
    }
    QStringList wanted;
    for (QRgb e : expected)
        wanted.append(QColor(e).name());
    const QString description = QStringLiteral("drawn %1, expected %2").arg(drawn.join(QLatin1Char(' ')), wanted.join(QLatin1Char(' ')));
    for (QRgb e : expected) {
        if (std::none_of(counts.cbegin(), counts.cend(), [&](const auto &c) { return near(c.first, e, 4); }))
            return QStringLiteral("%1 is missing; ").arg(QColor(e).name()) + description;
    }
    // Where two colors meet, anti-aliasing mixes them.
    if (matching * 10 < total * 9)
        return QStringLiteral("other colors; ") + description;
    return {};
}

bool drawsSomething(const QPixmap &pixmap)
{
    // One pixel with any alpha at all is enough, and the search stops there. Unlike histogram()
    // this also sees faint marks, so its negation means a fully transparent pixmap.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

QByteArray themeIndex(const QByteArray &extra)
{
    // extra lands inside the [Icon Theme] group, before the Directories key, so it must consist of
    // whole lines that end in a newline. The two folders are those the tests write to:
    // 22x22/actions for PNGs of exactly 22 px, scalable/actions for anything from 8 to 512.
    return "[Icon Theme]\nName=Probe\n" + extra
        + "Directories=22x22/actions,scalable/actions\n\n"
          "[22x22/actions]\nSize=22\nType=Fixed\n\n"
          "[scalable/actions]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n";
}

QByteArray solidPng(const QSize &size, const QColor &color)
{
    // PNG keeps colors exactly, so tests can compare the drawn pixels with the given color without
    // tolerance as long as they stay opaque.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An icon-theme.cache for the theme in dir, written by GTK's own tool.
bool writeIconCache(const QString &dir)
{
    // --force writes the cache even when the tool thinks the old one is still current. The tool
    // wants an index.theme in the directory, so that file has to be written first.
    return runProgram(QStringLiteral("gtk-update-icon-cache"), { QStringLiteral("--force"), QStringLiteral("--quiet"), dir },
               QProcessEnvironment::systemEnvironment())
               .exitCode
        == 0;
}

// Sets the modification time of a file or directory to seconds ago.
bool setModified(const QString &path, int secondsAgo)
{
    // UTIME_OMIT leaves the access time alone. Tests use this to put a cache and the directories
    // it covers in a definite order of age, instead of relying on writes that may fall within the
    // same moment.
    timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time(nullptr) - secondsAgo;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Which file a theme gives for each name at each size and scale, the base
// directory left out.
QStringList choices(const IconTheme &theme, const QString &base, const QStringList &names)
{
    // Makes 15 lines per name: seven sizes at two scales, then whether the theme has the name at
    // all. Two themes choose alike exactly when their lists are equal, and a failed comparison
    // names the size and scale that differ.
    QStringList chosen;
    for (const QString &name : names) {
        for (const int size : { 16, 22, 24, 32, 48, 64, 256 }) {
            for (const qreal scale : { 1.0, 2.0 }) {
                const QString path = theme.lookup(name, size, scale);
                // Cutting off the base lets copies of a theme in different folders be compared: a
                // file found at 22 px reads "probe-svgz 22@1: /22x22/actions/probe-svgz.svgz". A
                // miss leaves nothing after the colon.
                chosen.append(QStringLiteral("%1 %2@%3: %4")
                                  .arg(name)
                                  .arg(size)
                                  .arg(scale)
                                  .arg(path.startsWith(base) ? path.mid(base.size()) : path));
            }
        }
        chosen.append(QStringLiteral("%1: %2").arg(name, QLatin1String(theme.contains(name) ? "found" : "missing")));
    }
    return chosen;
}

// One 16x16 rectangle per class, for classes breeze does not use.
QByteArray classSvg(const QByteArray &style, const QByteArray &cssClass)
{
    // The rectangle covers the whole view box and takes currentColor, so at 16 px all 256 pixels
    // have the color that the rules give the class. style is placed as it is and may be empty or
    // hold other elements around the style element.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\">\n" + style + "\n<rect class=\"" + cssClass
        + "\" style=\"fill:currentColor\" x=\"0\" y=\"0\" width=\"16\" height=\"16\"/>\n</svg>\n";
}

// The SVG document with a comment before its end tag that makes it exactly size bytes.
QByteArray svgOfSize(const QByteArray &svg, qint64 size)
{
    // The comment's own marks and line break take 8 bytes: a document of 300 bytes brought to 1000
    // gets 692 filler bytes. size must be at least 8 more than the document has, since a negative
    // count gives no filler and the result would be too long. A filler of "x" cannot form the "--"
    // that XML forbids in comments.
    const qsizetype end = svg.lastIndexOf("</svg>");
    const qsizetype filler = qsizetype(size) - svg.size() - qsizetype(qstrlen("<!---->\n"));
    return svg.left(end) + "<!--" + QByteArray(filler, 'x') + "-->\n" + svg.mid(end);
}

// An index.theme with a comment line that makes it exactly size bytes.
QByteArray indexOfSize(const QByteArray &index, qint64 size)
{
    // The 2 stands for the "#" and the final newline. index must end in a newline, as that of
    // themeIndex() does, or the filler would continue its last line instead of being a comment.
    return index + '#' + QByteArray(qsizetype(size) - index.size() - 2, 'x') + '\n';
}

// data as a gzip file, as an .svgz icon is.
QByteArray gzip(const QByteArray &data)
{
    z_stream stream = {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound() gives the most bytes the output can take, so one deflate() call with Z_FINISH
    // can do all the work. It depends on the settings of the stream and is therefore asked after
    // deflateInit2().
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    // Cuts off the bytes that were never written. total_out has to be read before deflateEnd(),
    // which ends the use of the stream.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    // An empty array means failure. recoloredIconSizeLimit() checks for it, so that a failed
    // compression is not taken for an icon that is rightly not drawn.
    return done ? out : QByteArray();
}

// The directories of the theme "probesizes", in the order of its index,
// and the icons each holds.
struct SizeDirectory {
    // One entry is used three times: initTestCase() writes its index group and its PNG files, and
    // directoryColor() derives its color from its place in the list. Its images are size × scale
    // pixels wide, so "16@2" holds 32 px files.
    const char *path;
    int size;
    int scale;
    const char *type;
    bool listedApart; // under ScaledDirectories
    QList<const char *> icons;
};

// The order is part of the test, since the choice between directories that do not fit depends on
// which is listed first. The icons differ in which directories lack them: "probe-gap", for
// example, has nothing between 16 and 32. Moving an entry can change the expected results of
// directoryForSize().
const SizeDirectory sizeDirectories[] = {
    { "16", 16, 1, "Fixed", false, { "probe-all", "probe-gap", "probe-order", "probe-scaled" } },
    { "22", 22, 1, "Fixed", false, { "probe-all" } },
    { "24", 24, 1, "Fixed", false, { "probe-all" } },
    { "96", 96, 1, "Scalable", false, { "probe-all", "probe-order" } },
    { "64", 64, 1, "Fixed", false, { "probe-all", "probe-order" } },
    { "48", 48, 1, "Fixed", false, { "probe-all", "probe-scaled" } },
    { "32", 32, 1, "Fixed", false, { "probe-all", "probe-gap" } },
    { "m16@2", 16, 2, "Fixed", false, { "probe-scaled" } },
    { "16@2", 16, 2, "Fixed", true, { "probe-all" } },
    { "22@2", 22, 2, "Fixed", true, { "probe-all", "probe-only-scaled" } },
};

// A color of its own for each directory of "probesizes".
QColor directoryColor(const char *path)
{
    for (int i = 0; i < int(std::size(sizeDirectories)); ++i) {
        // Hues lie 36 degrees apart, so ten entries reach 324; an eleventh would ask for 360,
        // which is outside the range of fromHsv(). Going through rgb() turns the HSV color into a
        // plain RGB one, without which == would find it different from a pixel's color.
        if (qstrcmp(sizeDirectories[i].path, path) == 0)
            return QColor(QColor::fromHsv(i * 36, 255, 200).rgb());
    }
    // An unknown path gives an invalid color, which equals no drawn pixel, so a mistyped directory
    // in a test row fails.
    return {};
}

// Stands in for an application's widget in themeChangeRepaintsWidgets(): it does not know of icon
// themes, so a rise of paints after a change of theme must come from outside the widget.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        // Asks the icon for its pixmap on each paint and keeps none, so a repaint shows the theme
        // in force at that time.
        QPainter(this).drawPixmap(0, 0, icon.pixmap(22));
    }

public:
    QIcon icon;
};

} // namespace

// Qt Test runs the private slots in the order they are declared and takes a slot ending in _data
// as the source of rows for its namesake. init() runs before each row, not just once per test. The
// themes on disk are shared, so a test that adds files should use names of its own or remove them
// again.
class TestIconEngine : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application, so that nothing read at start-up
    // sees the user's settings. It is static because no test object exists yet.
    static void initMain()
    {
        // The loader reads the status colors from the configured scheme; no
        // configuration of the user's may leak in.
        static QTemporaryDir configDir;
        // Static, so both directories exist until the program ends, after the last test has used
        // the paths set here.
        static QTemporaryDir runtimeDir;
        environment() = std::make_unique<EnvironmentGuard>();
        environment()->set("LUMORA_CONFIG", QFile::encodeName(configDir.filePath(QStringLiteral("none.json"))));
        environment()->set("XDG_CONFIG_HOME", QFile::encodeName(configDir.path()));
        environment()->set("XDG_CONFIG_DIRS", QFile::encodeName(configDir.path()));
        environment()->set("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void breezeColors_data();
    void breezeColors();
    void differsFromQtEngine();
    void classColors_data();
    void classColors();
    void classesOutsideBreeze_data();
    void classesOutsideBreeze();
    void rasterEffects_data();
    void rasterEffects();
    void names_data();
    void names();
    void unknownAndEmptyPixmaps();
    void geometry();
    void directoryForSize_data();
    void directoryForSize();
    void breezeCacheSameChoice();
    void iconCache_data();
    void iconCache();
    void devicePixelRatio();
    void paintUsesDevicePixelRatio();
    void paletteChangeNeedsNoFlush();
    void themeChangeReachesExistingIcons();
    void themeChangeRepaintsWidgets();
    void newlyInstalledIconAppears_data();
    void newlyInstalledIconAppears();
    void serialisesAsThemeIcon();
    void concurrentPixmaps();
    void themeFilesChangedBetweenLoads_data();
    void themeFilesChangedBetweenLoads();
    void recoloredIconSizeLimit_data();
    void recoloredIconSizeLimit();
    void themeIndexSizeLimit_data();
    void themeIndexSizeLimit();
    void themeIndexAbsurdDirectories();
    void themeIndexDirectoryCount();
    void themeIndexRepeatedKeys_data();
    void themeIndexRepeatedKeys();
    void sameFolderByManyPaths_data();
    void sameFolderByManyPaths();
    void styleSheetInjection_data();
    void styleSheetInjection();

private:
    static std::unique_ptr<EnvironmentGuard> &environment()
    {
        // A static inside a function, since initMain() sets the guard without an object while
        // cleanupTestCase() releases it from one.
        static std::unique_ptr<EnvironmentGuard> guard;
        return guard;
    }

    void useScheme(Scheme scheme);
    void useTheme(const QString &name);
    // Bypasses QIcon::fromTheme() and so tests this engine whatever platform theme is loaded. The
    // QIcon owns the engine, and each call makes a new one.
    QIcon icon(const QString &name) { return QIcon(new IconEngine(name, IconLoader::global())); }

    // Holds the generated themes, scheme files and links for the whole run, and is removed with
    // the test object. Rows find files of earlier rows in it.
    QTemporaryDir m_data;
    QStringList m_savedSearchPaths;
};

void TestIconEngine::initTestCase()
{
    QVERIFY2(QFileInfo::exists(QStringLiteral("/usr/share/icons/breeze/index.theme")),
        "breeze-icon-theme must be installed (scripts/setup.sh)");
    QVERIFY(m_data.isValid());
    m_savedSearchPaths = QIcon::themeSearchPaths();
    // The temporary folder comes first, the installed themes second, so generated themes and
    // breeze are found by name through the same paths. cleanupTestCase() puts back the paths saved
    // above.
    QIcon::setThemeSearchPaths({ m_data.filePath(QStringLiteral("icons")), QStringLiteral("/usr/share/icons") });

    // A theme that is not the root theme's color follower: a solid red PNG.
    QVERIFY(writeFile(m_data.filePath(QStringLiteral("icons/probetheme/index.theme")), themeIndex({})));
    QVERIFY(writeFile(m_data.filePath(QStringLiteral("icons/probetheme/22x22/actions/edit-copy.png")),
        solidPng(QSize(22, 22), Qt::red)));
    // A color-following theme for classes, styles and raster files breeze lacks.
    const QString follow = m_data.filePath(QStringLiteral("icons/probefollow/"));
    QVERIFY(writeFile(follow + QStringLiteral("index.theme"), themeIndex("FollowsColorScheme=true\n")));
    // Declares just Text and ButtonText. The icons with HighlightedText and Accent therefore have
    // no color from their file, and what they draw must come from the rules added to it.
    const QByteArray declared = "<style id=\"current-color-scheme\">.ColorScheme-Text { color:#232629; } "
                                ".ColorScheme-ButtonText { color:#31363b; }</style>";
    QVERIFY(writeFile(follow + QStringLiteral("scalable/actions/probe-highlightedtext.svg"),
        classSvg(declared, "ColorScheme-HighlightedText")));
    QVERIFY(writeFile(
        follow + QStringLiteral("scalable/actions/probe-accent.svg"), classSvg(declared, "ColorScheme-Accent")));
    QVERIFY(writeFile(follow + QStringLiteral("scalable/actions/probe-buttontext.svg"),
        classSvg(declared, "ColorScheme-ButtonText")));
    // This style element has no rules and no end tag, so there is no text to add to: the element
    // itself has to be opened up for the rules to go in.
    QVERIFY(writeFile(follow + QStringLiteral("scalable/actions/probe-selfclosing.svg"),
        classSvg("<defs><style id=\"current-color-scheme\" type=\"text/css\"/></defs>", "ColorScheme-Text")));
    QVERIFY(writeFile(follow + QStringLiteral("scalable/actions/probe-cdata.svg"),
        classSvg("<style id=\"current-color-scheme\"><![CDATA[ .ColorScheme-Text { color:#232629; } ]]></style>",
            "ColorScheme-Text")));
    // The same rule under another id. It must keep its own color, which shows that the id decides
    // and not the class name.
    QVERIFY(writeFile(follow + QStringLiteral("scalable/actions/probe-otherstyle.svg"),
        classSvg("<style id=\"something-else\">.ColorScheme-Text { color:#232629; }</style>", "ColorScheme-Text")));
    // One flat square per color scheme class, its style declaring them all.
    const QByteArray everyClass = "<style id=\"current-color-scheme\">.ColorScheme-Text { color:#232629; } "
                                  ".ColorScheme-Background { color:#eff0f1; } .ColorScheme-Highlight { color:#3daee9; } "
                                  ".ColorScheme-HighlightedText { color:#ffffff; } "
                                  ".ColorScheme-PositiveText { color:#27ae60; } "
                                  ".ColorScheme-NeutralText { color:#f67400; } "
                                  ".ColorScheme-NegativeText { color:#da4453; }</style>";
    for (const char *cssClass :
        { "Text", "Background", "Highlight", "HighlightedText", "PositiveText", "NeutralText", "NegativeText" }) {
        QVERIFY(writeFile(follow + QStringLiteral("scalable/actions/probe-class-%1.svg").arg(QLatin1String(cssClass)),
            classSvg(everyClass, QByteArray("ColorScheme-") + cssClass)));
    }
    // The three channels are low, middle and high (41, 187, 253), so that gamma and gray change
    // them by different amounts; pure red or white would hide most of the effect.
    QImage png(32, 32, QImage::Format_ARGB32);
    png.fill(QColor(41, 187, 253));
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    QVERIFY(writeFile(follow + QStringLiteral("scalable/actions/probe-raster.png"), pngBytes));

    // A theme whose directories each hold solid PNGs of a color of their
    // own: the color of an icon tells which directory it came from. The
    // index lists the directories out of size order, one of scale 2 among
    // them, and two more of scale 2 apart, as ScaledDirectories.
    const QString sizes = m_data.filePath(QStringLiteral("icons/probesizes/"));
    QByteArrayList listed;
    QByteArrayList apart;
    QByteArray groups;
    for (const SizeDirectory &directory : sizeDirectories) {
        (directory.listedApart ? apart : listed) << directory.path;
        // MinSize and MaxSize are written for each directory but matter only to the Scalable one,
        // "96", which so covers 96 to 256. If they counted for Fixed ones, "16" would also fit 22
        // px and the row "made-for-the-size" would fail.
        groups += "\n[" + QByteArray(directory.path) + "]\nSize=" + QByteArray::number(directory.size)
            + "\nScale=" + QByteArray::number(directory.scale) + "\nType=" + directory.type
            + "\nMinSize=" + QByteArray::number(directory.size) + "\nMaxSize=256\n";
        for (const char *icon : directory.icons) {
            QVERIFY(writeFile(
                sizes + QLatin1String(directory.path) + QLatin1Char('/') + QLatin1String(icon) + QStringLiteral(".png"),
                solidPng(QSize(directory.size, directory.size) * directory.scale, directoryColor(directory.path))));
        }
    }
    QVERIFY(writeFile(sizes + QStringLiteral("index.theme"),
        "[Icon Theme]\nName=Probe\nDirectories=" + listed.join(',') + "\nScaledDirectories=" + apart.join(',') + '\n'
            + groups));
    // The same theme once more, with an icon cache.
    const QString cachedSizes = m_data.filePath(QStringLiteral("icons/probesizescached/"));
    QDirIterator files(sizes, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // QFile::copy() makes no folders, so the parent has to exist first. sizes ends in a slash,
        // and the rest of each path is relative to the theme.
        QVERIFY(QDir().mkpath(QFileInfo(cachedSizes + file.mid(sizes.size())).path()));
        QVERIFY(QFile::copy(file, cachedSizes + file.mid(sizes.size())));
    }
    // Must come after the last copy: a cache older than a directory that has since gained a file
    // is not used, and the cached rows of directoryForSize() would then test nothing of their own.
    QVERIFY2(writeIconCache(cachedSizes), "gtk-update-icon-cache must be installed (scripts/setup.sh)");

    // Fusion is part of Qt Widgets, so the tests do not depend on the style of the desktop they
    // run on.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TestIconEngine::init()
{
    // Undoes what the previous row left in the global loader and the application palette. Tests
    // that name no theme or scheme, such as geometry(), rely on breeze and on #fcfcfc as text
    // color.
    useTheme(QStringLiteral("breeze"));
    useScheme(Scheme::Dark);
}

void TestIconEngine::cleanupTestCase()
{
    // The guard is released last, as nothing after it needs the changed environment.
    QIcon::setThemeSearchPaths(m_savedSearchPaths);
    environment().reset();
}

// The palette of the scheme as the application palette, and its status
// colors in a color scheme file that the configuration names.
void TestIconEngine::useScheme(Scheme scheme)
{
    const SchemeColors colors = schemeColors(scheme);
    // One file per scheme, scheme-0.colors for Dark, written again with the same content each time
    // the scheme is chosen.
    const QString path = m_data.filePath(QStringLiteral("scheme-%1.colors").arg(int(scheme)));
    // The file carries the text, the window and the three status colors. A palette has no roles
    // for the status colors, which is why they need this second way; highlight and accent reach
    // the icons through the palette alone.
    const QByteArray content = "[Colors:Window]\nForegroundNormal=" + rgbTriple(colors.text).toLatin1()
        + "\nBackgroundNormal=" + rgbTriple(colors.window).toLatin1() + "\nForegroundPositive="
        + rgbTriple(colors.positive).toLatin1() + "\nForegroundNeutral=" + rgbTriple(colors.neutral).toLatin1()
        + "\nForegroundNegative=" + rgbTriple(colors.negative).toLatin1() + "\n";
    QVERIFY(writeFile(path, content));
    // In force as an application takes it up: the loader reads the scheme
    // of the appearance that applies.
    configManager()->colorScheme = path;
    // Applied after the file is written and named, since the loader's colors come from it.
    // breezeColors() and classColors() compare the negative color to be sure that this worked.
    Lumora::applyAppearance(*configManager(), Lumora::DesktopState());

    QPalette palette;
    palette.setColor(QPalette::WindowText, colors.text);
    palette.setColor(QPalette::Window, colors.window);
    palette.setColor(QPalette::Highlight, colors.highlight);
    palette.setColor(QPalette::HighlightedText, colors.highlightedText);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // The accent role exists from Qt 6.6 on. With an older Qt the tests expect the highlight color
    // in its place.
    palette.setColor(QPalette::Accent, colors.accent);
#endif
    QApplication::setPalette(palette);
}

void TestIconEngine::useTheme(const QString &name)
{
    // The name is set first and the loader told afterwards, so that the new chain of themes is
    // built for the new name. Each call also makes the loader forget remembered misses, which is
    // why tests call it after writing files. A failed QCOMPARE here returns only from this
    // function; the calling test goes on, though it counts as failed.
    QIcon::setThemeName(name);
    IconLoader::global()->newIconLoader();
    QCOMPARE(IconLoader::global()->themeName(), name);
}

void TestIconEngine::breezeColors_data()
{
    // Ten icons in three schemes and four modes make 120 rows, with tags such as
    // "edit-copy-22-dark-normal", and two more rows follow for a colorful icon whose main color
    // alone is checked.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::addColumn<bool>("dominantOnly");

    // Icons of every kind of color use in breeze: one class, two classes,
    // status classes, a symbolic icon, and a style element that is not the
    // color scheme's.
    const std::pair<const char *, int> icons[] = { { "edit-copy", 22 }, { "document-save", 16 },
        { "application-menu", 22 }, { "edit-table-insert-row-below", 22 }, { "network-disconnect", 22 },
        { "go-jump-today", 16 }, { "audio-ready", 22 }, { "window-close", 16 }, { "edit-copy-symbolic", 16 },
        { "gnumeric-font", 16 } };
    const std::pair<Scheme, const char *> schemes[]
        = { { Scheme::Dark, "dark" }, { Scheme::Light, "light" }, { Scheme::Pure, "pure" } };
    const std::pair<QIcon::Mode, const char *> modes[] = { { QIcon::Normal, "normal" },
        { QIcon::Selected, "selected" }, { QIcon::Active, "active" }, { QIcon::Disabled, "disabled" } };
    for (const auto &[name, size] : icons) {
        for (const auto &[scheme, schemeName] : schemes) {
            for (const auto &[mode, modeName] : modes) {
                QTest::addRow("%s-%d-%s-%s", name, size, schemeName, modeName)
                    << QString::fromLatin1(name) << size << scheme << mode << false;
            }
        }
    }
    // A colorful application icon, its background of the Background class
    // under layers of fixed colors and transparency: its main color only.
    QTest::newRow("org.kde.plasma.calendar-64-pure-normal")
        << "org.kde.plasma.calendar" << 64 << Scheme::Pure << QIcon::Normal << true;
    QTest::newRow("org.kde.plasma.calendar-64-pure-selected")
        << "org.kde.plasma.calendar" << 64 << Scheme::Pure << QIcon::Selected << true;
}

// The colors of a recolored breeze icon are those of the color scheme
// classes its own file uses, as a flat icon of each of those classes draws
// them in the same mode: derived from the file and the palette, so that
// they hold for every breeze release whatever its drawings.
void TestIconEngine::breezeColors()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(Scheme, scheme);
    QFETCH(QIcon::Mode, mode);
    QFETCH(bool, dominantOnly);

    // The file is found without the icon engine, so if the engine picks another drawing for this
    // size, the colors can disagree.
    const QString file = breezeFile(name, size);
    QVERIFY2(!file.isEmpty(), qPrintable(QStringLiteral("breeze has no %1 at %2 px").arg(name).arg(size)));
    const IconClasses classes = iconClasses(file);
    QVERIFY2(!classes.used.isEmpty(), qPrintable(file + QStringLiteral(" uses no color scheme class")));

    useScheme(scheme);
    const QStringList statusClasses { QStringLiteral("PositiveText"), QStringLiteral("NeutralText"),
        QStringLiteral("NegativeText") };
    const bool usesStatus = std::any_of(
        classes.used.cbegin(), classes.used.cend(), [&](const QString &c) { return statusClasses.contains(c); });
    // Checked apart because the status colors come through the scheme file: if that was not taken
    // up, this says so, where a plain mismatch of colors would not.
    if (usesStatus)
        QCOMPARE(IconLoader::global()->colors().negative, schemeColors(scheme).negative);

    QList<QRgb> expected;
    if (classes.followsScheme) {
        // A flat square of each class, under the same style rules as the
        // file, in a color-following theme.
        QByteArray rules;
        // Repeats the file's own declarations, so that a class is recolored, or left alone for
        // want of a rule, under the same conditions as in the real icon.
        for (auto it = classes.declared.cbegin(); it != classes.declared.cend(); ++it)
            rules += ".ColorScheme-" + it.key().toLatin1() + " { color:" + it.value().name().toLatin1() + "; } ";
        const QByteArray style = "<style id=\"current-color-scheme\">" + rules + "</style>";
        for (const QString &cssClass : classes.used) {
            QVERIFY(writeFile(m_data.filePath(QStringLiteral("icons/probefollow/scalable/actions/probe-flat-%1.svg").arg(cssClass)),
                classSvg(style, "ColorScheme-" + cssClass.toLatin1())));
        }
        // Comes after the squares are written: with the new chain the loader looks for them
        // afresh, also when an earlier row asked for the same names.
        useTheme(QStringLiteral("probefollow"));
        for (const QString &cssClass : classes.used) {
            // The square is drawn by the same engine in the same mode, so effects such as the
            // gamma of active icons are already part of the expected color. That the squares
            // themselves have the right colors is the subject of classColors().
            const QList<QRgb> flat = inks(icon(QStringLiteral("probe-flat-") + cssClass).pixmap(16, mode));
            QVERIFY2(flat.size() == 1, qPrintable(QStringLiteral("a flat %1 icon draws one color").arg(cssClass)));
            expected.append(flat.first());
        }
        // Back to breeze before the real icon is drawn; without it the lookup below would go
        // through the probe theme.
        useTheme(QStringLiteral("breeze"));
    } else {
        // Not the color scheme's style element: the file's own colors.
        if (mode != QIcon::Normal)
            return;
        for (const QString &cssClass : classes.used)
            expected.append(classes.declared.value(cssClass).rgb() & 0xffffff);
    }

    const QPixmap pixmap = icon(name).pixmap(QSize(size, size), mode);
    QCOMPARE(pixmap.size(), QSize(size, size));
    if (dominantOnly) {
        const QList<QRgb> drawn = inks(pixmap);
        // Exact, with tolerance 0: the largest area of such an icon is flat. Its smaller shapes
        // have fixed colors that belong to no class, so inkProblem() would reject the icon as a
        // whole.
        QVERIFY2(!drawn.isEmpty() && std::any_of(expected.cbegin(), expected.cend(), [&](QRgb e) { return near(drawn.first(), e, 0); }),
            qPrintable(QStringLiteral("%1: the main color %2 is none of its classes'").arg(file, QColor(drawn.value(0)).name())));
        return;
    }
    const QString problem = inkProblem(pixmap, expected);
    QVERIFY2(problem.isEmpty(), qPrintable(file + QStringLiteral(": ") + problem));
}

// Qt's own engine draws breeze's ink as the file has it, dark on the dark
// palette; ours follows the palette.
void TestIconEngine::differsFromQtEngine()
{
    const QString file = breezeFile(QStringLiteral("edit-copy"), 22);
    const IconClasses classes = iconClasses(file);
    // Makes sure that the installed drawing uses the Text class alone; with a second class, the
    // single expected ink below would be wrong for reasons that have nothing to do with the
    // engines.
    QCOMPARE(classes.used, QStringList { QStringLiteral("Text") });
    const QRgb ownInk = classes.declared.value(QStringLiteral("Text")).rgb() & 0xffffff;

    const QIcon qtIcon = QIcon::fromTheme(QStringLiteral("edit-copy"));
    QCOMPARE(inkProblem(qtIcon.pixmap(22, QIcon::Normal), { ownInk }), QString());

    const QIcon ours = icon(QStringLiteral("edit-copy"));
    QCOMPARE(inkProblem(ours.pixmap(22, QIcon::Normal), { QColor("#fcfcfc").rgb() & 0xffffff }), QString());
    // The disabled icon keeps the ink of the normal one and differs in alpha only. inkProblem()
    // measures against the strongest alpha and so passes it; the next check then shows that no
    // pixel is fully opaque.
    QCOMPARE(inkProblem(ours.pixmap(22, QIcon::Disabled), { QColor("#fcfcfc").rgb() & 0xffffff }), QString());
    QVERIFY2(histogram(ours.pixmap(22, QIcon::Disabled), 255).isEmpty(), "disabled icons are half transparent");
}

void TestIconEngine::classColors_data()
{
    QTest::addColumn<QString>("cssClass");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::addColumn<QColor>("expected");

    // The palette role of each class, and of a selected icon, as KDE's own
    // icon engine fills them. Pure scheme: every role a color of its own.
    const SchemeColors pure = schemeColors(Scheme::Pure);
    // When selected, most classes turn to the highlighted text color, to stand out from the
    // selection. Background and HighlightedText go to the highlight color instead, so that a shape
    // and the ground it lies on still differ.
    const struct {
        const char *cssClass;
        QColor normal, selected;
    } classes[] = {
        { "Text", pure.text, pure.highlightedText },
        { "Background", pure.window, pure.highlight },
        { "Highlight", pure.highlight, pure.highlightedText },
        { "HighlightedText", pure.highlightedText, pure.highlight },
        { "PositiveText", pure.positive, pure.highlightedText },
        { "NeutralText", pure.neutral, pure.highlightedText },
        { "NegativeText", pure.negative, pure.highlightedText },
    };
    for (const auto &entry : classes) {
        QTest::addRow("%s-normal", entry.cssClass) << QString::fromLatin1(entry.cssClass) << QIcon::Normal << entry.normal;
        QTest::addRow("%s-selected", entry.cssClass)
            << QString::fromLatin1(entry.cssClass) << QIcon::Selected << entry.selected;
    }
}

void TestIconEngine::classColors()
{
    QFETCH(QString, cssClass);
    QFETCH(QIcon::Mode, mode);
    QFETCH(QColor, expected);

    // Each square's style declares all seven classes with colors that are not in the Pure scheme,
    // apart from none being changed by chance: a class that was not recolored would show its
    // declared color and fail.
    useTheme(QStringLiteral("probefollow"));
    useScheme(Scheme::Pure);
    QCOMPARE(IconLoader::global()->colors().negative, schemeColors(Scheme::Pure).negative);
    const QPixmap pixmap = icon(QStringLiteral("probe-class-") + cssClass).pixmap(16, mode);
    QCOMPARE(inkProblem(pixmap, { expected.rgb() & 0xffffff }), QString());
}

void TestIconEngine::classesOutsideBreeze_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::addColumn<QString>("expected");

    // Pure palette: text red, highlight blue, highlighted text yellow.
    QTest::newRow("highlightedtext-normal") << "probe-highlightedtext" << QIcon::Normal << "#ffff00";
    QTest::newRow("highlightedtext-selected") << "probe-highlightedtext" << QIcon::Selected << "#0000ff";
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // The palette's accent (#008080), mixed with the highlighted text when selected.
    QTest::newRow("accent-is-accent") << "probe-accent" << QIcon::Normal << "#008080";
    // The mix is 85 % accent and 15 % highlighted text. Red: 0.15 × 255 = 38, hex 26. Green: 0.85
    // × 128 + 0.15 × 255 = 147, hex 93. Blue: 0.85 × 128 = 109, hex 6d.
    QTest::newRow("accent-selected-mix") << "probe-accent" << QIcon::Selected << "#26936d";
#else
    // Qt 6.4's palette has no accent: the highlight stands in for it.
    QTest::newRow("accent-is-highlight") << "probe-accent" << QIcon::Normal << "#0000ff";
    // The same mix from the highlight: red and green are 0.15 × 255 = 38, hex 26, and blue is 0.85
    // × 255 = 217, hex d9.
    QTest::newRow("accent-selected-mix") << "probe-accent" << QIcon::Selected << "#2626d9";
#endif
    // The class is in the file's style but gets no new rule, so the declared #31363b stays even
    // though the theme follows the color scheme.
    QTest::newRow("undeclared-class-keeps-own-color") << "probe-buttontext" << QIcon::Normal << "#31363b";
    QTest::newRow("self-closing-style-filled") << "probe-selfclosing" << QIcon::Normal << "#ff0000";
    QTest::newRow("cdata-style") << "probe-cdata" << QIcon::Normal << "#ff0000";
    QTest::newRow("style-without-id-untouched") << "probe-otherstyle" << QIcon::Normal << "#232629";
}

void TestIconEngine::classesOutsideBreeze()
{
    QFETCH(QString, name);
    QFETCH(QIcon::Mode, mode);
    QFETCH(QString, expected);

    useTheme(QStringLiteral("probefollow"));
    useScheme(Scheme::Pure);
    // The square fills the pixmap, so 256 opaque pixels of one color are expected. A single pixel
    // that is transparent or of another shade already fails the count.
    const auto colors = histogram(icon(name).pixmap(16, mode), 255);
    QVERIFY2(matches(colors, expected + QStringLiteral("x256"), 255),
        qPrintable(QStringLiteral("ink is %1, expected %2").arg(describe(colors), expected)));
}

void TestIconEngine::rasterEffects_data()
{
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("normal") << QIcon::Normal << QColor(41, 187, 253);
    QTest::newRow("selected-unchanged") << QIcon::Selected << QColor(41, 187, 253);
    // These values follow from raising each channel, as a fraction of 255, to the power 1/1.9 and
    // cutting off the rest: 41 becomes 97, 187 becomes 216, and 253 stays 253.
    QTest::newRow("active-gamma") << QIcon::Active << QColor(97, 216, 253);
    // The gray is what qGray() gives: (11 × 41 + 16 × 187 + 5 × 253) / 32 = 4708 / 32, cut to 147.
    // The alpha is 255 halved and cut to 127.
    QTest::newRow("disabled-gray-half-alpha") << QIcon::Disabled << QColor(147, 147, 147, 127);
}

void TestIconEngine::rasterEffects()
{
    QFETCH(QIcon::Mode, mode);
    QFETCH(QColor, expected);

    useTheme(QStringLiteral("probefollow"));
    const QImage image
        = icon(QStringLiteral("probe-raster")).pixmap(32, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    // The image is one flat color, so any pixel would do. Alpha must match exactly; the channels
    // of a half transparent pixel may be off by 2, because storing them multiplied by alpha loses
    // precision.
    const QColor pixel = image.pixelColor(5, 5);
    QCOMPARE(pixel.alpha(), expected.alpha());
    QVERIFY2(near(pixel.rgb(), expected.rgb(), expected.alpha() == 255 ? 0 : 2),
        qPrintable(QStringLiteral("pixel is %1").arg(pixel.name(QColor::HexArgb))));
}

void TestIconEngine::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("dash-suffix-dropped") << "edit-copy-foo"
                                         << "edit-copy";
    // The part before "-symbolic" is shortened while the suffix stays: "-video" is dropped.
    // Cutting from the end would have lost "-symbolic" first and led to a colored icon.
    QTest::newRow("symbolic-kept") << "media-optical-dvd-video-symbolic"
                                   << "media-optical-dvd-symbolic";
    QTest::newRow("generic-mime") << "text-x-foobar"
                                  << "text-x-generic";
    QTest::newRow("extension-stripped") << "edit-copy.svg"
                                        << "edit-copy";
    QTest::newRow("unknown") << "no-such-icon-xyz"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestIconEngine::names()
{
    QFETCH(QString, name);
    QFETCH(QString, resolved);

    const QIcon themed = icon(name);
    // The icon reports the name it was resolved to, not the one asked for, and counts as null
    // exactly when nothing was found.
    QCOMPARE(themed.name(), resolved);
    QCOMPARE(themed.isNull(), resolved.isEmpty());
    if (resolved.isEmpty()) {
        QVERIFY2(
            themed.availableSizes().isEmpty(), "QIcon::fromTheme(name, fallback) picks the fallback on an empty list");
    } else {
        QVERIFY(themed.availableSizes().contains(QSize(22, 22)));
        QVERIFY2(drawsSomething(themed.pixmap(22)), "a resolved icon draws something");
    }
}

void TestIconEngine::unknownAndEmptyPixmaps()
{
    // Such an icon is null, as names() shows, and yet draws: code that paints without asking
    // isNull() gets the theme's "unknown" icon in the size it wanted.
    const QPixmap unknown = icon(QStringLiteral("no-such-icon-xyz")).pixmap(22);
    QCOMPARE(unknown.size(), QSize(22, 22));
    const QPixmap reference = icon(QStringLiteral("unknown")).pixmap(22);
    // Without this, two blank pixmaps would also be equal and the comparison below would prove
    // nothing.
    QVERIFY2(!histogram(reference, 255).isEmpty(), "breeze has an unknown icon");
    QCOMPARE(unknown.toImage(), reference.toImage());

    // An empty name means that no icon was wanted, so unlike an unknown name it draws no fallback,
    // just transparent pixels of the requested size.
    const QPixmap empty = icon(QString()).pixmap(22);
    QCOMPARE(empty.size(), QSize(22, 22));
    QVERIFY2(!empty.isNull(), "an empty name still gives a pixmap");
    const QImage image = empty.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
}

void TestIconEngine::geometry()
{
    const QIcon copy = icon(QStringLiteral("edit-copy"));
    const QImage square = copy.pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage tall = copy.pixmap(QSize(22, 26)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(tall.size(), QSize(22, 26));
    // The icon keeps its shape and is centered: (26 - 22) / 2 leaves 2 empty rows above and below,
    // so the part from row 2 on equals the square pixmap pixel for pixel.
    QCOMPARE(tall.copy(0, 2, 22, 22), square);
    for (int x = 0; x < 22; ++x) {
        QCOMPARE(qAlpha(tall.pixel(x, 0)), 0);
        QCOMPARE(qAlpha(tall.pixel(x, 25)), 0);
    }
    QCOMPARE(copy.actualSize(QSize(22, 26)), QSize(22, 26));
    // Raster files are scaled up to the requested size.
    useTheme(QStringLiteral("probetheme"));
    const QPixmap big = icon(QStringLiteral("edit-copy")).pixmap(64);
    QCOMPARE(big.size(), QSize(64, 64));
    // 4096 is 64 × 64: the 22 px file fills the whole pixmap with no softened edge. It is not
    // placed in the middle at its own size.
    QVERIFY(matches(histogram(big, 255), QStringLiteral("#ff0000x4096"), 255));
}

void TestIconEngine::directoryForSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("theme");

    // Every row twice: the choice is the same when the theme's icon cache
    // tells which directories hold the name.
    for (const char *theme : { "probesizes", "probesizescached" }) {
        // Adds the suffix "/icon-cache" to the tags of the second round, since both rounds have
        // the same row names and a failure should tell them apart.
        const auto newRow = [theme](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", name, qstrcmp(theme, "probesizes") == 0 ? "" : "/icon-cache");
        };
        const QString themeName = QLatin1String(theme);

        newRow("made-for-the-size") << "probe-all" << 22 << 1.0 << "22" << themeName;
        // "m16@2" has the same size and scale, but does not hold this icon.
        newRow("scaled-directory-at-scale-2") << "probe-all" << 16 << 2.0 << "16@2" << themeName;
        // A fractional scale is rounded up for the choice of directory: the file of 44 px is then
        // drawn smaller, at 33.
        newRow("scale-1.5-takes-scale-2") << "probe-all" << 22 << 1.5 << "22@2" << themeName;
        // No 24@2: the directories of scale 1 at 36 pixels. In the order of the
        // index 16, 22 and 24 come nearer, 96 is larger, then 64, 48 and 32 come
        // nearer again.
        newRow("scale-1-at-size-times-scale") << "probe-all" << 24 << 1.5 << "32" << themeName;
        // 15 × 1.5 is 22.5 pixels: 22, not the 24 that 23 would give.
        newRow("pixels-truncated") << "probe-all" << 15 << 1.5 << "22" << themeName;
        // 16 is 4 away and 32 is 12 away, yet the larger one wins, because shrinking a picture
        // looks better than enlarging it.
        newRow("larger-over-nearer-smaller") << "probe-gap" << 20 << 1.0 << "32" << themeName;
        // In index order the icon is in 16, 96 and 64. 96 replaces 16 because it is larger than
        // 72, then 64 replaces 96 because it is 8 away and not 24. With 64 listed before 96, the
        // result would be 96.
        newRow("nearer-smaller-listed-after-larger") << "probe-order" << 72 << 1.0 << "64" << themeName;
        // The directory is in the ordinary Directories list; its Scale key makes it one for scale
        // 2, not the list that names it.
        newRow("scale-2-listed-with-scale-1") << "probe-scaled" << 16 << 2.0 << "m16@2" << themeName;
        // 16 comes first, then 48 as a larger one. "m16@2" has files of 32 px, which would be
        // nearer to 20 than 48 is, but a directory of scale 2 does not compete at scale 1 while
        // others hold the icon.
        newRow("scale-2-unused-at-scale-1") << "probe-scaled" << 20 << 1.0 << "48" << themeName;
        // KDE Frameworks finds no icon here; Lumora takes the nearest one.
        newRow("only-scale-2-directories") << "probe-only-scaled" << 16 << 1.0 << "22@2" << themeName;
    }
}

// Which directory of a theme an icon is drawn from, for sizes and scales
// that a directory is made for and for those none is: as KDE Frameworks
// chooses (tst_kf6icons compares with it where it is installed).
void TestIconEngine::directoryForSize()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(qreal, scale);
    QFETCH(QString, directory);
    QFETCH(QString, theme);

    // Shows that the cached rows really go through a cache and the others do not. Otherwise a
    // cache that was turned down would leave both rounds testing the same thing.
    QCOMPARE(IconTheme::load(theme, QIcon::themeSearchPaths()).cachedBaseCount(),
        theme == QLatin1String("probesizescached") ? 1 : 0);
    useTheme(theme);
    const QPixmap pixmap = icon(name).pixmap(QSize(size, size), scale);
    // The middle is far from the edges, where scaling could blend the color with transparency.
    const QColor drawn = pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
    const QColor expected = directoryColor(directory.toLatin1().constData());
    QVERIFY2(drawn == expected,
        qPrintable(QStringLiteral("drawn in %1, the color of directory %2 is %3")
                       .arg(drawn.name(), directory, expected.name())));
}

// breeze with an icon cache gives for every name the file it gives without
// one: two themes of breeze's index and directories (links to them), one
// with the cache GTK's tool writes for it. (The installed breeze's own cache
// may be older than its directories, when the package brought it.)
void TestIconEngine::breezeCacheSameChoice()
{
    const QString breeze = QStringLiteral("/usr/share/icons/breeze");
    QTemporaryDir cachedRoot;
    QTemporaryDir plainRoot;
    QVERIFY(cachedRoot.isValid() && plainRoot.isValid());
    for (const QTemporaryDir *root : { &cachedRoot, &plainRoot }) {
        const QString shadow = root->filePath(QStringLiteral("breeze"));
        QVERIFY(QDir().mkpath(shadow));
        QVERIFY(QFile::copy(breeze + QStringLiteral("/index.theme"), shadow + QStringLiteral("/index.theme")));
        // Only the top folder is a real one, so the cache is written there and the installed theme
        // stays untouched.
        for (const QString &entry : QDir(breeze).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY(QFile::link(breeze + QLatin1Char('/') + entry, shadow + QLatin1Char('/') + entry));
    }
    const QString shadow = cachedRoot.filePath(QStringLiteral("breeze"));
    QVERIFY2(writeIconCache(shadow), "gtk-update-icon-cache must be installed (scripts/setup.sh)");
    const IconTheme cached = IconTheme::load(QStringLiteral("breeze"), { cachedRoot.path() });
    // The count of caches in use guards the comparison: were the cache not accepted, both themes
    // would search the disk and agree anyway.
    QCOMPARE(cached.cachedBaseCount(), 1);
    const IconTheme plain = IconTheme::load(QStringLiteral("breeze"), { plainRoot.path() });
    QCOMPARE(plain.cachedBaseCount(), 0);
    QCOMPARE(plain.directories().size(), cached.directories().size());

    // Names of every kind of directory, and names breeze lacks.
    QStringList names { QStringLiteral("lumora-no-such-icon"), QStringLiteral("edit-copy-foo"),
        QStringLiteral("text-x-generic"), QStringLiteral("media-optical-dvd-symbolic") };
    for (const char *dir : { "actions/22", "actions/symbolic", "apps/48", "devices/64", "mimetypes/16", "places/32",
             "status/22", "emblems/8", "applets/256" }) {
        const QStringList files = QDir(breeze + QLatin1Char('/') + QLatin1String(dir)).entryList(QDir::Files);
        // Every 13th file is enough for a sample that reaches across each folder, as each name
        // costs 14 lookups in both themes. A folder that this breeze lacks lists nothing and adds
        // no names.
        for (qsizetype i = 0; i < files.size(); i += 13)
            names.append(QFileInfo(files.at(i)).completeBaseName());
    }
    // The two themes lie in different temporary folders, so each list is made with its own base
    // cut off.
    QCOMPARE(choices(cached, shadow, names), choices(plain, plainRoot.filePath(QStringLiteral("breeze")), names));
}

// A cache that does not speak for the theme as it is (written before an
// icon was added) or cannot be read as a whole (a table of damages) is not
// used: the theme gives the files it gives without a cache.
void TestIconEngine::iconCache_data()
{
    // change is a small language that iconCache() carries out on the bytes of a good cache:
    // "none", "truncate:" with a length, "half" or "name", writes of the form "u16:PLACE=VALUE" or
    // "u32:PLACE=VALUE" joined by semicolons, and three special words. Each damage should touch
    // one thing, so that it shows which check turned the cache down.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("used");

    QTest::newRow("as-written") << "none" << true;
    QTest::newRow("icon-added-after") << "icon-added-after" << false;
    QTest::newRow("empty") << "truncate:0" << false;
    QTest::newRow("truncated-in-header") << "truncate:6" << false;
    // The header is 12 bytes long: two 16-bit version numbers and the offsets of the hash table
    // and the directory list. Here it is whole, but both offsets point past the end.
    QTest::newRow("header-only") << "truncate:12" << false;
    QTest::newRow("truncated-half") << "truncate:half" << false;
    QTest::newRow("last-name-unterminated") << "truncate:name" << false;
    QTest::newRow("major-version-2") << "u16:0=2" << false;
    QTest::newRow("minor-version-1") << "u16:2=1" << false;
    // 4294967280 is 16 short of 2 to the 32, so adding a few entries to it in 32 bits wraps round
    // to a small offset that seems to lie within the file.
    QTest::newRow("hash-past-the-end") << "u32:4=4294967280" << false;
    // Adding the 4 bytes of the count to this offset gives exactly 2 to the 32, which is 0 in 32
    // bits.
    QTest::newRow("directory-list-past-the-end") << "u32:8=4294967292" << false;
    QTest::newRow("no-buckets") << "u32:hash=0" << false;
    // The table would take 4 + 4 × 1073741823 bytes, which is exactly 2 to the 32: a size computed
    // in 32 bits would come out as 0 and seem to fit.
    QTest::newRow("buckets-past-the-end") << "u32:hash=1073741823" << false;
    QTest::newRow("directory-count-past-the-end") << "u32:dirlist=16777216" << false;
    QTest::newRow("directory-name-past-the-end") << "u32:dirname=4294967295" << false;
    // The first field of an icon record is the offset of the next in its bucket. Pointing it at
    // the record itself gives a chain without end, which must be noticed when the cache is
    // checked, before a lookup follows it.
    QTest::newRow("chain-loops") << "u32:icon=self" << false;
    QTest::newRow("chain-loops-through-another-record") << "u32:icon=icon2;u32:icon2=icon" << false;
    // No loop here, but the record is reached from a bucket where its name does not belong, so
    // reaching a record twice already counts as damage.
    QTest::newRow("two-buckets-name-one-record") << "u32:bucket2=icon" << false;
    QTest::newRow("icon-past-the-end") << "u32:bucket=4294967200" << false;
    QTest::newRow("icon-name-past-the-end") << "u32:iconname=4294967040" << false;
    QTest::newRow("image-list-past-the-end") << "u32:images=4294967040" << false;
    QTest::newRow("image-count-past-the-end") << "u32:imagecount=2147483647" << false;
    QTest::newRow("directory-index-past-the-list") << "u16:imagedir=65535" << false;
    QTest::newRow("garbage") << "garbage" << false;
    QTest::newRow("directory-in-its-place") << "directory" << false;
}

void TestIconEngine::iconCache()
{
    QFETCH(QString, change);
    QFETCH(bool, used);

    // Each row gets a theme folder of its own, so that damaged caches and renamed files do not
    // meet those of another row.
    const QString name = QStringLiteral("probecache-") + QString::fromLatin1(QTest::currentDataTag());
    const QString dir = m_data.filePath(QStringLiteral("icons/") + name);
    QVERIFY(writeFile(dir + QStringLiteral("/index.theme"),
        "[Icon Theme]\nName=Probe\nDirectories=16x16/actions,22x22/actions,scalable/actions\n\n"
        "[16x16/actions]\nSize=16\nType=Fixed\n\n[22x22/actions]\nSize=22\nType=Fixed\n\n"
        "[scalable/actions]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n"));
    const QByteArray svg = classSvg({}, "none");
    // Only paths are compared in this test, so one SVG text serves all files, whatever their
    // extension. The set has icons in several directories, formats that differ between
    // directories, and "probe-both" with two formats in one directory.
    for (const char *file : { "16x16/actions/probe-png.png", "22x22/actions/probe-png.png",
             "scalable/actions/probe-svg.svg", "22x22/actions/probe-svgz.svgz", "scalable/actions/probe-svgz.svg",
             "16x16/actions/probe-xpm.xpm", "22x22/actions/probe-both.svg", "22x22/actions/probe-both.png" })
        QVERIFY(writeFile(dir + QLatin1Char('/') + QLatin1String(file), svg));
    QVERIFY2(writeIconCache(dir), "gtk-update-icon-cache must be installed (scripts/setup.sh)");

    const QString cachePath = dir + QStringLiteral("/icon-theme.cache");
    QFile cacheFile(cachePath);
    QVERIFY(cacheFile.open(QIODevice::ReadOnly));
    QByteArray bytes = cacheFile.readAll();
    cacheFile.close();
    // The numbers in the cache are big-endian on every machine. The lambda reads bytes as they are
    // at the time of the call, so the places below are worked out before anything is damaged.
    const auto at32 = [&](quint32 offset) { return qFromBigEndian<quint32>(bytes.constData() + offset); };
    // The places a change names: the hash table, the directory list, the first
    // directory name, the first bucket with an icon, that icon and its images,
    // and the next bucket with an icon and that icon.
    QHash<QString, quint32> places { { QStringLiteral("hash"), at32(4) }, { QStringLiteral("dirlist"), at32(8) } };
    // The directory list starts with its count, followed by one offset per name. This is the place
    // of the first offset, so a write here redirects the name and leaves its text alone.
    places.insert(QStringLiteral("dirname"), at32(8) + 4);
    for (quint32 bucket = 0; bucket < at32(at32(4)); ++bucket) {
        // The table starts with the number of buckets, hence the 4: for a table at offset 12,
        // bucket 0 is at 16 and bucket 3 at 28.
        const quint32 offset = at32(4) + 4 + bucket * 4;
        // This value marks a bucket without icons.
        if (at32(offset) == 0xffffffff)
            continue;
        // The second filled bucket is needed only as a target for the rows that cross records, so
        // the search ends with it.
        if (places.contains(QStringLiteral("bucket"))) {
            places.insert(QStringLiteral("bucket2"), offset);
            places.insert(QStringLiteral("icon2"), at32(offset));
            break;
        }
        places.insert(QStringLiteral("bucket"), offset);
        places.insert(QStringLiteral("icon"), at32(offset));
        // An icon record holds three offsets: the next record, the name at 4 and the image list at
        // 8. The image list begins with its count, then come the images, each starting with the
        // 16-bit number of its directory.
        places.insert(QStringLiteral("iconname"), at32(offset) + 4);
        places.insert(QStringLiteral("images"), at32(offset) + 8);
        places.insert(QStringLiteral("imagecount"), at32(at32(offset) + 8));
        places.insert(QStringLiteral("imagedir"), at32(at32(offset) + 8) + 4);
    }

    const QStringList names { QStringLiteral("probe-png"), QStringLiteral("probe-svg"), QStringLiteral("probe-svgz"),
        QStringLiteral("probe-xpm"), QStringLiteral("probe-both"), QStringLiteral("probe-late"),
        QStringLiteral("probe-missing") };
    if (change == QLatin1String("icon-added-after")) {
        // Adding the file sets the time of 22x22/actions to now, while the cache is a minute old.
        // That difference is all that tells that the cache does not know the icon, as its bytes
        // are intact.
        QVERIFY(setModified(cachePath, 60));
        QVERIFY(writeFile(dir + QStringLiteral("/22x22/actions/probe-late.png"), svg));
    } else if (change == QLatin1String("garbage")) {
        // A fixed formula, so that a failure can be repeated. The length stays as it was, and the
        // damage lies in the content alone.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919 + 13) % 251);
    } else if (change == QLatin1String("directory")) {
        QVERIFY(QFile::remove(cachePath));
        QVERIFY(QDir().mkpath(cachePath));
    } else if (change.startsWith(QLatin1String("truncate:"))) {
        // "name": the zeros after the last directory name, the end of the file.
        const QString at = change.mid(9);
        if (at == QLatin1String("name")) {
            // The file then ends in the last letter of a name, and a reader looking for the
            // closing zero would run past the end.
            while (bytes.endsWith('\0'))
                bytes.chop(1);
        } else {
            bytes.truncate(at == QLatin1String("half") ? bytes.size() / 2 : at.toInt());
        }
    } else if (change != QLatin1String("none")) {
        // "u32:PLACE=VALUE;...": VALUE a number, "self" or a place.
        for (const QString &write : change.split(QLatin1Char(';'))) {
            const bool wide = write.startsWith(QLatin1String("u32:"));
            const QStringList parts = write.mid(4).split(QLatin1Char('='));
            // Finds the offset for a number or a named place, and nothing for an unknown one. Used
            // for both sides of the "=", so "u32:icon=icon2" writes the offset of the second
            // record into the first.
            const auto place = [&](const QString &spot) -> std::optional<quint32> {
                bool number = false;
                const quint32 offset = spot.toUInt(&number);
                return number ? offset : places.contains(spot) ? std::optional(places.value(spot)) : std::nullopt;
            };
            const std::optional<quint32> offset = place(parts.at(0));
            const std::optional<quint32> value = parts.at(1) == QLatin1String("self") ? offset : place(parts.at(1));
            // Also catches a cache in which all names fell into one bucket: "bucket2" and "icon2"
            // would then be missing, and the row could not do what its name says.
            QVERIFY2(offset && value, "the cache has two icons, in buckets of their own");
            if (wide)
                qToBigEndian<quint32>(*value, bytes.data() + *offset);
            else
                qToBigEndian<quint16>(quint16(*value), bytes.data() + *offset);
        }
    }
    // Writing the bytes back also makes the cache newer than its directories, so a damaged one is
    // turned down for its damage and not its age. For "icon-added-after" that would undo the very
    // thing tested, and a directory cannot be written to.
    if (QFileInfo(cachePath).isFile() && change != QLatin1String("icon-added-after"))
        QVERIFY(writeFile(cachePath, bytes));

    const IconTheme theme = IconTheme::load(name, QIcon::themeSearchPaths());
    QCOMPARE(theme.cachedBaseCount(), used ? 1 : 0);
    // Taken before the cache is moved away below, so that the first theme is asked while its files
    // are still as they were loaded.
    const QStringList chosen = choices(theme, dir, names);
    if (QFileInfo(cachePath).isDir())
        QVERIFY(QDir(cachePath).removeRecursively());
    else
        QVERIFY(QFile::rename(cachePath, cachePath + QStringLiteral(".off")));
    const IconTheme withoutCache = IconTheme::load(name, QIcon::themeSearchPaths());
    QCOMPARE(withoutCache.cachedBaseCount(), 0);
    QCOMPARE(chosen, choices(withoutCache, dir, names));
    // Guards against two lists that agree because both are empty: at 22 px the .svgz in the
    // directory of that size must win over the .svg in the scalable one.
    QVERIFY(chosen.contains(QStringLiteral("probe-svgz 22@1: /22x22/actions/probe-svgz.svgz")));
    // The late icon shows in the list only if the outdated cache was really left aside.
    QCOMPARE(chosen.contains(QStringLiteral("probe-late: found")), change == QLatin1String("icon-added-after"));
}

void TestIconEngine::devicePixelRatio()
{
    const QIcon copy = icon(QStringLiteral("edit-copy"));
    const QPixmap hiDpi = copy.pixmap(QSize(22, 22), 2.0);
    QCOMPARE(hiDpi.size(), QSize(44, 44));
    QCOMPARE(hiDpi.devicePixelRatio(), 2.0);
    QCOMPARE(hiDpi.deviceIndependentSize(), QSizeF(22, 22));
    QCOMPARE(inkProblem(hiDpi, { QColor("#fcfcfc").rgb() & 0xffffff }), QString());
    // Twice the width and height means about four times the ink. Asking for more than three leaves
    // room for edges that fall differently, while a picture of 22 px left unscaled would have a
    // ratio of about one.
    QVERIFY2(inkCounts(hiDpi).first().second > 3 * inkCounts(copy.pixmap(22)).first().second,
        "drawn at twice the size, not a 22 px picture in a corner");
    // A fractional ratio must give whole pixels: 22 × 1.5 = 33.
    const QPixmap fractional = copy.pixmap(QSize(22, 22), 1.5);
    QCOMPARE(fractional.size(), QSize(33, 33));
    QCOMPARE(fractional.devicePixelRatio(), 1.5);
}

void TestIconEngine::paintUsesDevicePixelRatio()
{
    QImage canvas(QSize(44, 44), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    canvas.fill(Qt::transparent);
    {
        // The painter works in logical pixels, so the 22 × 22 rectangle covers all 44 × 44 of the
        // canvas. The inner block ends the painting before the canvas is compared.
        QPainter painter(&canvas);
        icon(QStringLiteral("edit-copy")).paint(&painter, QRect(0, 0, 22, 22));
    }
    QImage expected
        = icon(QStringLiteral("edit-copy")).pixmap(QSize(22, 22), 2.0).toImage().convertToFormat(canvas.format());
    // Equality to the pixel shows that painting uses the sharp pixmap made for ratio 2. One of 22
    // px stretched to fit would be blurred.
    QCOMPARE(canvas, expected);
}

void TestIconEngine::paletteChangeNeedsNoFlush()
{
    const QIcon copy = icon(QStringLiteral("edit-copy"));
    // The generation stands for the theme chain and must be the same at the end: the one QIcon has
    // to follow the palette by itself. A pixmap remembered without regard to the colors would show
    // the old ink here, and going back to Dark checks the other direction.
    const quint64 generation = IconLoader::global()->generation();
    useScheme(Scheme::Light);
    QCOMPARE(inkProblem(copy.pixmap(22), { QColor("#232629").rgb() & 0xffffff }), QString());
    useScheme(Scheme::Dark);
    QCOMPARE(inkProblem(copy.pixmap(22), { QColor("#fcfcfc").rgb() & 0xffffff }), QString());
    QCOMPARE(IconLoader::global()->generation(), generation);
}

void TestIconEngine::themeChangeReachesExistingIcons()
{
    const QIcon copy = icon(QStringLiteral("edit-copy"));
    QCOMPARE(inkProblem(copy.pixmap(22), { QColor("#fcfcfc").rgb() & 0xffffff }), QString());
    const quint64 generation = IconLoader::global()->generation();
    QSignalSpy changed(IconLoader::global(), &IconLoader::iconsChanged);

    useTheme(QStringLiteral("probetheme"));
    // One change of theme must raise the generation once and send one signal. More would make
    // widgets repaint and icons load for nothing, less would leave old pixmaps in use.
    QCOMPARE(IconLoader::global()->generation(), generation + 1);
    QCOMPARE(changed.count(), 1);
    // Not following the color scheme: the PNG as it is.
    QVERIFY(matches(histogram(copy.pixmap(22), 255), QStringLiteral("#ff0000x484"), 255));
    QCOMPARE(copy.name(), QStringLiteral("edit-copy"));
    // Names the probe theme lacks still come from hicolor or not at all.
    QVERIFY(icon(QStringLiteral("document-save")).isNull());

    useTheme(QStringLiteral("breeze"));
    QCOMPARE(inkProblem(copy.pixmap(22), { QColor("#fcfcfc").rgb() & 0xffffff }), QString());
}

void TestIconEngine::themeChangeRepaintsWidgets()
{
    QWidget window;
    window.resize(100, 100);
    auto *child = new PaintCounter(&window);
    child->icon = icon(QStringLiteral("edit-copy"));
    child->setGeometry(10, 10, 40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits for the first paint, so that the rise checked below is not just the window appearing.
    QTRY_VERIFY_WITH_TIMEOUT(child->paints > 0, 10000);
    const int before = child->paints;

    useTheme(QStringLiteral("probetheme"));
    // The child must be reached, not only the top-level window, and the repaint arrives through
    // the event loop, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(child->paints > before, 10000);
}

// Misses are remembered only for a while, so icons installed while the
// application runs show up without a theme change, also in a theme whose
// icon cache was written before.
void TestIconEngine::newlyInstalledIconAppears_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("cached");

    QTest::newRow("without-cache") << "probetheme" << false;
    QTest::newRow("with-cache") << "probelatecached" << true;
}

void TestIconEngine::newlyInstalledIconAppears()
{
    QFETCH(QString, theme);
    QFETCH(bool, cached);

    const QString dir = m_data.filePath(QStringLiteral("icons/") + theme);
    if (cached) {
        QVERIFY(writeFile(dir + QStringLiteral("/index.theme"), themeIndex({})));
        QVERIFY(writeFile(dir + QStringLiteral("/22x22/actions/edit-copy.png"), solidPng(QSize(22, 22), Qt::red)));
        QVERIFY2(writeIconCache(dir), "gtk-update-icon-cache must be installed (scripts/setup.sh)");
        // Installed, and its cache written, a while before the icon below comes.
        for (const char *path : { "", "/22x22", "/22x22/actions" })
            QVERIFY(setModified(dir + QLatin1String(path), 120));
        QVERIFY(setModified(dir + QStringLiteral("/icon-theme.cache"), 60));
    }
    useTheme(theme);
    QCOMPARE(IconTheme::load(theme, QIcon::themeSearchPaths()).cachedBaseCount(), cached ? 1 : 0);
    const QIcon late = icon(QStringLiteral("probe-late"));
    // This question makes the loader remember the miss. The icon has to be asked for before its
    // file exists, or the test would never meet a remembered miss.
    QVERIFY(late.isNull());
    const QString path = dir + QStringLiteral("/22x22/actions/probe-late.png");
    QVERIFY(writeFile(path, solidPng(QSize(22, 22), Qt::blue)));
    const quint64 generation = IconLoader::global()->generation();
    // Asks the same QIcon again and again until the miss has expired. The unchanged generation
    // below proves that the icon appeared without a new theme chain.
    QTRY_VERIFY_WITH_TIMEOUT(!late.isNull(), 20000);
    QCOMPARE(IconLoader::global()->generation(), generation);
    QVERIFY(matches(histogram(late.pixmap(22), 255), QStringLiteral("#0000ffx484"), 255));
    // "probetheme" is shared with other tests, and the next run of this row needs a name that is
    // missing at first.
    QVERIFY(QFile::remove(path));
}

// A theme is loaded again for every new chain (a change of theme, light to
// dark, ...); what it reads then is what its files hold now, however they
// were changed, also while a theme loaded from the old files is still in use.
void TestIconEngine::themeFilesChangedBetweenLoads_data()
{
    QTest::addColumn<QString>("change");

    QTest::newRow("index-rewritten-in-place") << "index-in-place";
    QTest::newRow("index-renamed-over") << "index-renamed";
    // A copy that keeps the modification time (cp -p, rsync -t).
    QTest::newRow("index-same-size-time-kept") << "index-same-size";
    QTest::newRow("cache-written-anew") << "cache";
}

void TestIconEngine::themeFilesChangedBetweenLoads()
{
    QFETCH(QString, change);

    const QString theme = QStringLiteral("probereload-") + QString::fromLatin1(QTest::currentDataTag());
    const QString dir = m_data.filePath(QStringLiteral("icons/") + theme);
    const QString indexPath = dir + QStringLiteral("/index.theme");
    // The second index lists 32x32/actions; the first, of the same size,
    // names a directory that does not exist in its place.
    const auto index = [](const char *second) {
        // Both arguments have two digits, so the two indexes have equal length. That matters for
        // the row in which neither the size nor the time may give the change away.
        return QByteArray("[Icon Theme]\nName=Probe\nDirectories=22x22/actions,%1x%1/actions\n\n"
                          "[22x22/actions]\nSize=22\nType=Fixed\n\n[%1x%1/actions]\nSize=%1\nType=Fixed\n")
            .replace("%1", second);
    };
    const QByteArray before = index("48");
    const QByteArray after = index("32");
    QCOMPARE(before.size(), after.size());
    QVERIFY(writeFile(indexPath, before));
    QVERIFY(writeFile(dir + QStringLiteral("/22x22/actions/probe-early.png"), solidPng(QSize(22, 22), Qt::red)));
    QVERIFY(writeFile(dir + QStringLiteral("/32x32/actions/probe-listed.png"), solidPng(QSize(32, 32), Qt::red)));
    // In the other rows the index changes and the icons stay; here the index stays and an icon is
    // added along with a new cache. That is why the last checks expect one or the other.
    const bool cached = change == QLatin1String("cache");
    if (cached) {
        QVERIFY2(writeIconCache(dir), "gtk-update-icon-cache must be installed (scripts/setup.sh)");
        for (const char *path : { "", "/22x22", "/22x22/actions", "/32x32", "/32x32/actions" })
            QVERIFY(setModified(dir + QLatin1String(path), 120));
        QVERIFY(setModified(dir + QStringLiteral("/icon-theme.cache"), 60));
    }

    // Kept until the end on purpose: were the content of files shared between loads, the second
    // load could be served what this theme holds, or this theme could change under its owner.
    const IconTheme first = IconTheme::load(theme, QIcon::themeSearchPaths());
    QCOMPARE(first.cachedBaseCount(), cached ? 1 : 0);
    QVERIFY(first.contains(QStringLiteral("probe-early")));
    QVERIFY(!first.contains(QStringLiteral("probe-listed")));
    QVERIFY(!first.contains(QStringLiteral("probe-late")));

    if (change == QLatin1String("index-in-place")) {
        QVERIFY(writeFile(indexPath, after));
    } else if (change == QLatin1String("index-renamed")) {
        QVERIFY(writeFile(indexPath + QStringLiteral(".new"), after));
        // The system call replaces the existing file in one step, leaving the old one to whoever
        // has it open. QFile::rename() refuses when the target exists.
        QVERIFY(::rename(QFile::encodeName(indexPath + QStringLiteral(".new")).constData(),
                    QFile::encodeName(indexPath).constData())
            == 0);
    } else if (change == QLatin1String("index-same-size")) {
        struct stat status { };
        QVERIFY(::stat(QFile::encodeName(indexPath).constData(), &status) == 0);
        QVERIFY(writeFile(indexPath, after));
        // Puts back both times as they were before the write. With size and modification time
        // equal, a reader that compares just these two would take the old content for current.
        const timespec times[2] { status.st_atim, status.st_mtim };
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(indexPath).constData(), times, 0) == 0);
    } else {
        QVERIFY(writeFile(dir + QStringLiteral("/22x22/actions/probe-late.png"), solidPng(QSize(22, 22), Qt::blue)));
        // Written after the icon, so the new cache is no older than the folder and holds the name.
        // The old cache was a minute old and did not.
        QVERIFY(writeIconCache(dir));
    }

    const IconTheme second = IconTheme::load(theme, QIcon::themeSearchPaths());
    QCOMPARE(second.cachedBaseCount(), cached ? 1 : 0);
    QVERIFY(second.contains(QStringLiteral("probe-early")));
    QCOMPARE(second.contains(QStringLiteral("probe-listed")), !cached);
    QCOMPARE(second.contains(QStringLiteral("probe-late")), cached);
    // The theme loaded before is as it was.
    QVERIFY(!first.contains(QStringLiteral("probe-listed")));
}

void TestIconEngine::serialisesAsThemeIcon()
{
    QByteArray bytes;
    {
        // The block ends the writing stream before the bytes are read back.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << icon(QStringLiteral("edit-copy"));
    }
    QDataStream in(bytes);
    QIcon restored;
    in >> restored;
    QCOMPARE(in.status(), QDataStream::Ok);
    // The name is what has to survive: with it, the restored icon can be looked up in the theme of
    // the program that reads it.
    QCOMPARE(restored.name(), QStringLiteral("edit-copy"));
}

// Many threads ask for pixmaps while the theme changes under them.
void TestIconEngine::concurrentPixmaps()
{
    const QStringList names { QStringLiteral("edit-copy"), QStringLiteral("document-save"),
        QStringLiteral("go-previous"), QStringLiteral("no-such-icon-xyz"), QStringLiteral("text-x-foobar") };
    // Counted in an atomic and checked at the end by the main thread, since a QCOMPARE in the
    // lambda would return from the lambda only. The size is a check that holds whichever theme is
    // in force at the moment of drawing.
    std::atomic<int> wrongSizes = 0;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, as the loop changes it while the threads run; the rest is shared
        // by reference and outlives them once they are waited for.
        threads.emplace_back(QThread::create([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Sizes run from 16 to 39. Together with five names and four modes this gives many
                // different requests, some of them made by several threads at nearly the same
                // time.
                const int size = 16 + (i + t) % 24;
                const QPixmap pixmap = icon(names.at((i + t) % names.size())).pixmap(size, QIcon::Mode(i % 4));
                if (pixmap.size() != QSize(size, size))
                    ++wrongSizes;
            }
        }));
        threads.back()->start();
    }
    // Ten switches while the threads draw. The last one, for i = 9, is to breeze, so the theme
    // ends where init() put it.
    for (int i = 0; i < 10; ++i)
        useTheme(i % 2 ? QStringLiteral("breeze") : QStringLiteral("probetheme"));
    for (auto &thread : threads)
        QVERIFY2(thread->wait(60000), "rendering threads finish");
    QCOMPARE(wrongSizes.load(), 0);
}

// An SVG icon whose style is rewritten is read up to its limit, also when
// it inflates from an .svgz file; a larger one is not drawn. Icons that are
// not recolored have a larger limit of their own.
void TestIconEngine::recoloredIconSizeLimit_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected"); // the ink, or empty for nothing drawn

    const qint64 limit = Lumora::recoloredIconLimit.bytes();
    // The class rule declares #232629 and the Pure text is #ff0000, so the ink tells if the icon
    // was recolored, drawn as it is, or not drawn at all.
    const QByteArray svg = classSvg("<style id=\"current-color-scheme\">.ColorScheme-Text { color:#232629; }</style>",
        "ColorScheme-Text");
    QTest::newRow("exactly-the-limit-recolored")
        << "probefollow" << "probe-at-limit.svg" << svgOfSize(svg, limit) << "#ff0000";
    QTest::newRow("one-byte-over-not-drawn")
        << "probefollow" << "probe-over-limit.svg" << svgOfSize(svg, limit + 1) << "";
    QTest::newRow("svgz-inflating-to-the-limit-recolored")
        << "probefollow" << "probe-at-limit-z.svgz" << gzip(svgOfSize(svg, limit)) << "#ff0000";
    // The filler compresses to a small file, so its size on disk says nothing: the limit has to be
    // applied to what comes out, here four times as much as allowed.
    QTest::newRow("svgz-inflating-past-the-limit-not-drawn")
        << "probefollow" << "probe-over-limit-z.svgz" << gzip(svgOfSize(svg, 4 * limit)) << "";
    // The same document as in the row with one byte too many, but in a theme that does not follow
    // the colors, where its style is not rewritten and the other limit applies.
    QTest::newRow("not-recolored-over-the-limit-drawn")
        << "probetheme" << "probe-plain-over-limit.svg" << svgOfSize(svg, limit + 1) << "#232629";
    const qint64 plainLimit = Lumora::svgIconLimit.bytes();
    QTest::newRow("not-recolored-exactly-its-limit-drawn")
        << "probetheme" << "probe-plain-at-its-limit.svg" << svgOfSize(svg, plainLimit) << "#232629";
    QTest::newRow("not-recolored-one-byte-over-its-limit-not-drawn")
        << "probetheme" << "probe-plain-over-its-limit.svg" << svgOfSize(svg, plainLimit + 1) << "";
}

void TestIconEngine::recoloredIconSizeLimit()
{
    QFETCH(QString, theme);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);

    QVERIFY2(!content.isEmpty(), "the icon file could not be made");
    // Written before useTheme(), so that the new chain sees the file.
    QVERIFY(writeFile(m_data.filePath(QStringLiteral("icons/%1/scalable/actions/%2").arg(theme, file)), content));
    useTheme(theme);
    useScheme(Scheme::Pure);
    // The icon name is the file name up to its first dot.
    const QIcon themed = icon(file.section(QLatin1Char('.'), 0, 0));
    // Finding and drawing are separate: the size is judged only when the file is read, so an icon
    // that is too large still counts as found and yields an empty pixmap of the right size.
    QVERIFY2(!themed.isNull(), "the icon is found whatever its size");
    const QPixmap pixmap = themed.pixmap(16);
    QCOMPARE(pixmap.size(), QSize(16, 16));
    if (expected.isEmpty()) {
        QVERIFY2(!drawsSomething(pixmap), "an icon larger than its limit is not drawn");
        return;
    }
    const auto colors = histogram(pixmap, 255);
    QVERIFY2(matches(colors, expected + QStringLiteral("x256"), 255),
        qPrintable(QStringLiteral("ink is %1, expected %2").arg(describe(colors), expected)));
}

// A theme whose index.theme is larger than its limit is passed over.
void TestIconEngine::themeIndexSizeLimit_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("found");

    const qint64 limit = Lumora::iconThemeIndexLimit.bytes();
    // The pair sits on both sides of the border, so a comparison with < in place of <= would fail
    // here, and so would a limit that is off by one the other way.
    QTest::newRow("exactly-the-limit-used") << "probeindexatlimit" << limit << true;
    QTest::newRow("one-byte-over-passed-over") << "probeindexoverlimit" << limit + 1 << false;
}

void TestIconEngine::themeIndexSizeLimit()
{
    QFETCH(QString, theme);
    QFETCH(qint64, size);
    QFETCH(bool, found);

    const QString dir = m_data.filePath(QStringLiteral("icons/") + theme);
    // The padding is a comment at the end of a valid index. Size is thus the only difference
    // between the two themes, and neither is turned down for its content.
    QVERIFY(writeFile(dir + QStringLiteral("/index.theme"), indexOfSize(themeIndex({}), size)));
    QVERIFY(writeFile(dir + QStringLiteral("/22x22/actions/probe-indexed.png"), solidPng(QSize(22, 22), Qt::red)));
    useTheme(theme);
    const QIcon themed = icon(QStringLiteral("probe-indexed"));
    // A theme passed over leaves the name to the rest of the chain, where no theme has it, so the
    // icon is null.
    QCOMPARE(themed.isNull(), !found);
    if (found)
        QVERIFY(matches(histogram(themed.pixmap(22), 255), QStringLiteral("#ff0000x484"), 255));
}

// Directories whose sizes or scales no real icon or screen has are left out,
// and lookups at the largest sizes and scales an int holds find the one that
// is left.
void TestIconEngine::themeIndexAbsurdDirectories()
{
    // Parsed from memory, with no files needed. Each group but the last has a value that is zero,
    // negative or near the limits of int; 2147483648 is one more than an int holds. With such
    // values, size × scale or size + threshold would overflow.
    const IconTheme theme = IconTheme::parse(QStringLiteral("absurd"),
        "[Icon Theme]\nName=Absurd\nDirectories=zero,negative,two-to-the-31,largest,threshold-smallest,"
        "threshold-largest,range-whole-int,scale-zero,scale-negative,scale-largest,sane\n"
        "[zero]\nSize=0\nType=Fixed\n"
        "[negative]\nSize=-22\nType=Threshold\nThreshold=100\n"
        "[two-to-the-31]\nSize=2147483648\nMinSize=1\nMaxSize=2147483648\nType=Scalable\n"
        "[largest]\nSize=2147483647\nScale=2147483647\nType=Fixed\n"
        "[threshold-smallest]\nSize=22\nThreshold=-2147483648\nType=Threshold\n"
        "[threshold-largest]\nSize=22\nThreshold=2147483647\nType=Threshold\n"
        "[range-whole-int]\nSize=22\nMinSize=-2147483648\nMaxSize=2147483647\nType=Scalable\n"
        "[scale-zero]\nSize=22\nScale=0\nType=Fixed\n"
        "[scale-negative]\nSize=22\nScale=-2\nType=Fixed\n"
        "[scale-largest]\nSize=22\nScale=2147483647\nType=Fixed\n"
        "[sane]\nSize=22\nScale=2\nMinSize=8\nMaxSize=512\nThreshold=4\nType=Scalable\n");
    QVERIFY(theme.isValid());
    QStringList kept;
    for (const IconTheme::Directory &dir : theme.directories())
        kept.append(dir.path);
    // The one left also proves that a bad directory is dropped by itself and does not spoil the
    // theme.
    QCOMPARE(kept, QStringList { QStringLiteral("sane") });
    // No base directory: nothing is found, but the sizes are compared.
    for (const auto &[size, scale] : { std::pair(INT_MAX, 1), std::pair(1, INT_MAX), std::pair(INT_MAX, INT_MAX) })
        QCOMPARE(theme.lookup(QStringLiteral("edit-copy"), size, scale), QString());
}

// Every directory is searched for a name the theme lacks: a theme has at most
// a thousand, the first ones listed.
void TestIconEngine::themeIndexDirectoryCount()
{
    QByteArray listed;
    QByteArray groups;
    // The directories are named by their number, so the last one kept must be "999": a thousand
    // counted from "0", in the order of the index.
    for (int i = 0; i < 1500; ++i) {
        listed += (i ? "," : "") + QByteArray::number(i);
        groups += "[" + QByteArray::number(i) + "]\nSize=22\nType=Fixed\n";
    }
    const IconTheme theme
        = IconTheme::parse(QStringLiteral("many"), "[Icon Theme]\nName=Many\nDirectories=" + listed + "\n" + groups);
    QCOMPARE(theme.directories().size(), 1000);
    QCOMPARE(theme.directories().constLast().path, QStringLiteral("999"));
}

// A key written again in its group counts with its last value, a group
// written again adds its keys to the first, whatever the number of keys.
void TestIconEngine::themeIndexRepeatedKeys_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QStringList>("directories"); // "path size type min-max"

    const QByteArray head = "[Icon Theme]\nName=Repeated\n";
    // Shows the defaults as well: a Fixed directory without MinSize and MaxSize covers its own
    // size only, and the range follows the Size that counts, 22 and not 16.
    QTest::newRow("size-twice-last-counts") << head + "Directories=d\n[d]\nSize=16\nType=Fixed\nSize=22\n"
                                            << QStringList { "d 22 Fixed 22-22" };
    // With no Type given, the directory is a Threshold one. "a" vanishes entirely, as the second
    // Directories line replaces the first and is not added to it.
    QTest::newRow("directories-twice-last-counts")
        << head + "Directories=a\nDirectories=b\n[a]\nSize=16\n[b]\nSize=32\n"
        << QStringList { "b 32 Threshold 32-32" };
    // The second [d] brings the type and the upper end, the first has the size. The missing
    // MinSize is taken from Size, which gives 16 to 64.
    QTest::newRow("group-twice-keys-added")
        << head + "Directories=d\n[d]\nSize=16\n[Icon Theme]\nComment=Between\n[d]\nType=Scalable\nMaxSize=64\n"
        << QStringList { "d 16 Scalable 16-64" };
    QByteArray keys;
    // Many keys stand between the two that matter, so a lookup that stops early or keeps the first
    // value would give 8 here, and one that compares each key with all before it would be very
    // slow.
    for (int i = 0; i < 20000; ++i)
        keys += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    QTest::newRow("group-of-20000-keys") << head + "Directories=d\n[d]\nSize=8\n" + keys + "Size=48\nType=Fixed\n"
                                         << QStringList { "d 48 Fixed 48-48" };
    QTest::newRow("main-group-of-20000-keys-then-directories") << head + keys
            + "Directories=d\n[d]\nSize=24\nType=Fixed\n" << QStringList { "d 24 Fixed 24-24" };
}

void TestIconEngine::themeIndexRepeatedKeys()
{
    QFETCH(QByteArray, index);
    QFETCH(QStringList, directories);

    const IconTheme theme = IconTheme::parse(QStringLiteral("repeated"), index);
    QVERIFY(theme.isValid());
    // Indexed by the value of dir.type, so the order must be that of the enum in
    // IconTheme::Directory.
    const char *types[] = { "Fixed", "Scalable", "Threshold" };
    QStringList described;
    for (const IconTheme::Directory &dir : theme.directories())
        described.append(QStringLiteral("%1 %2 %3 %4-%5")
                             .arg(dir.path)
                             .arg(dir.size)
                             .arg(QLatin1String(types[dir.type]))
                             .arg(dir.minSize)
                             .arg(dir.maxSize));
    QCOMPARE(described, directories);
}

// A theme's folder named by several search paths is one base directory of
// the theme, under the first of those paths: its icon cache is read once.
void TestIconEngine::sameFolderByManyPaths_data()
{
    QTest::addColumn<QStringList>("searchPaths"); // relative to the test's data directory

    // The paths differ as text but lead to the same folder, through a link, a final slash, or a
    // step down and up again. Comparing the strings would count the theme twice.
    QTest::newRow("symbolic-link-after") << QStringList { "icons", "icons-link" };
    QTest::newRow("symbolic-link-first") << QStringList { "icons-link", "icons" };
    QTest::newRow("trailing-slash") << QStringList { "icons", "icons/" };
    QTest::newRow("dot-dot") << QStringList { "icons/probetheme/..", "icons" };
    QTest::newRow("link-dot-dot-and-slashes")
        << QStringList { "icons", "icons-link/../icons", "icons-link//", "icons" };
}

void TestIconEngine::sameFolderByManyPaths()
{
    QFETCH(QStringList, searchPaths);

    const QString link = m_data.filePath(QStringLiteral("icons-link"));
    // The link is made by whichever row runs first and found by the later ones, so each row can
    // also be run alone.
    QVERIFY(QFileInfo(link).isSymLink() || QFile::link(m_data.filePath(QStringLiteral("icons")), link));
    for (QString &path : searchPaths)
        path = m_data.filePath(path);
    const IconTheme theme = IconTheme::load(QStringLiteral("probesizescached"), searchPaths);
    // Two would mean that one folder was taken for two base directories.
    QCOMPARE(theme.cachedBaseCount(), 1);
    const QString file = theme.lookup(QStringLiteral("probe-all"), 22, 1);
    // Paths are given out as the search path spells them, not with links resolved: for
    // "icons-link" first, the file must lie under icons-link.
    QVERIFY2(file.startsWith(searchPaths.first() + QStringLiteral("/probesizescached/")),
        qPrintable(file + QStringLiteral(" is not under the first search path")));
}

// The rewritten document reads as the SVG renderer reads it, and its style
// element holds the original rules and then the injected ones; documents it
// cannot be done for safely come back unchanged.
void TestIconEngine::styleSheetInjection_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QString>("original"); // the rules before; empty: the document stays as it is

    // Includes the closing tag of the document, so that each row supplies just the beginning and
    // its own style element.
    const QByteArray rect
        = "<rect class=\"ColorScheme-Text\" style=\"fill:currentColor\" width=\"4\" height=\"4\"/></svg>";
    QTest::newRow("utf8-declared")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg xmlns=\"http://www.w3.org/2000/svg\">"
           "<style id=\"current-color-scheme\">.ColorScheme-Text { color:#232629; }</style>"
            + rect
        << ".ColorScheme-Text { color:#232629; }";
    // Rules may be split over text, CDATA and comments. The comments go, and the bare ">" allowed
    // in CDATA has to survive being written again.
    QTest::newRow("cdata-between-comments")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><style id=\"current-color-scheme\"><!-- a --><![CDATA[ "
           "p > q { } ]]><!-- b --></style>"
            + rect
        << " p > q { } ";
    // The byte \xe9 is a letter in ISO-8859-1 but not valid UTF-8 at this place. Treated as UTF-8,
    // the rewritten file would no longer hold the same text.
    QTest::newRow("other-encoding-unchanged")
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg xmlns=\"http://www.w3.org/2000/svg\">"
           "<style id=\"current-color-scheme\">.a { content: \"\xe9\"; }</style>"
            + rect
        << "";
    QTest::newRow("byte-no-utf8-after-the-end-unchanged")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><style id=\"current-color-scheme\">.a { }</style>" + rect
            + "\xd2"
        << "";
    // Escaped, these characters are harmless, but the parser hands them over as "]]>", which would
    // end a CDATA section in the middle of the rules.
    QTest::newRow("end-of-cdata-in-rules-unchanged")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><style "
           "id=\"current-color-scheme\">.a { content: \"]]&gt;\"; }</style>"
            + rect
        << "";
    QTest::newRow("no-such-style-unchanged")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><style id=\"other\">.a { }</style>" + rect << "";
}

void TestIconEngine::styleSheetInjection()
{
    QFETCH(QByteArray, svg);
    QFETCH(QString, original);

    const QString css = QStringLiteral(".ColorScheme-Text { color:#ff0000; }\n");
    const QByteArray rewritten = IconRenderer::injectStyleSheet(svg, css);
    if (original.isEmpty()) {
        // Unchanged means byte for byte, so the renderer still gets a document it would have got
        // without the rewriting.
        QCOMPARE(rewritten, svg);
        return;
    }
    // Read back with an XML parser rather than compared as text, so the test does not fix how the
    // rules are wrapped. readElementText() joins text and CDATA and skips comments.
    QXmlStreamReader reader(rewritten);
    QString style;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("style"))
            style = reader.readElementText();
    }
    QVERIFY2(!reader.hasError(),
        qPrintable(QStringLiteral("the rewritten document does not read: ") + reader.errorString()));
    // The order matters: of two CSS rules that apply equally, the later one wins, so the added
    // colors have to follow the file's own.
    QCOMPARE(style, original + QLatin1Char('\n') + css);
}

// Calls initMain() first, then makes the application and runs the tests. The class has Q_OBJECT in
// a .cpp file, so the generated moc code has to be included after it.
QTEST_MAIN(TestIconEngine)
#include "tst_iconengine.moc"

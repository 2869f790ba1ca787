// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

/*
 * Icon themes made to break an icon loader, built in a directory of icon
 * themes (the "icons" folder of a data directory): tst_hostilethemes has real
 * applications draw from them, bench_hostileicons times their requests.
 *
 * Each case is one theme to configure (with the themes it inherits) and one
 * icon name to ask for. The colors say where a drawing came from: green is
 * the icon asked for, blue the theme's "unknown" icon (what a name the theme
 * lacks draws), red an icon that must never be drawn. Icons of a theme that
 * follows the color scheme are drawn in the palette's text color instead.
 */
namespace HostileThemes {

enum class Case {
    InheritsCycle, // A inherits B, B inherits A; the icon is in B
    InheritsChain, // 1,000 themes, each inheriting the next; the icon is in the last
    ManyDirectories, // 10,000 directories in the index, all there; the icon is in the last
    AbsurdSizes, // directories of size 0, negative, 2^31, the largest int, absurd scales
    HugeSvg, // a 50 MiB SVG icon full of shapes
    HugeSvgRecolored, // the same in a theme that follows the color scheme
    BillionLaughs, // an SVG whose entities expand to 10^9 "lol"s
    StyleInCdataAndComments, // the style element's rules in CDATA between comments
    StyleUnterminated, // a style element that never ends: no well-formed document
    StyleMalformedCss, // a style element whose CSS never closes its last rule
    SymlinkLoop, // icon directories and an icon file that are symbolic link loops
    Vanishing, // a plain theme, removed by the test while the application runs
    SameFolderManyPaths, // a plain theme whose data directory XDG_DATA_DIRS names by 200 paths
    FifoIcons, // the icon's PNG and SVG files are FIFOs that no one writes to
};

struct Theme {
    QString name; // the theme to configure; empty if it could not be built
    QString icon; // the icon name to ask for
    QString directory; // the theme's own directory
    QString file; // the file of the icon asked for, where there is one
    QStringList dataDirs; // XDG_DATA_DIRS for the case, where it sets one
};

inline const QString iconName = QStringLiteral("lumora-hostile");

// A name for the case, also the name of its theme after "hostile-".
inline const char *caseName(Case kind)
{
    switch (kind) {
    case Case::InheritsCycle:
        return "inherits-cycle";
    case Case::InheritsChain:
        return "inherits-chain-1000";
    case Case::ManyDirectories:
        return "directories-10000";
    case Case::AbsurdSizes:
        return "absurd-sizes";
    case Case::HugeSvg:
        return "svg-50MiB";
    case Case::HugeSvgRecolored:
        return "svg-50MiB-recolored";
    case Case::BillionLaughs:
        return "svg-billion-laughs";
    case Case::StyleInCdataAndComments:
        return "style-cdata-comments";
    case Case::StyleUnterminated:
        return "style-unterminated";
    case Case::StyleMalformedCss:
        return "style-malformed-css";
    case Case::SymlinkLoop:
        return "symlink-loops";
    case Case::Vanishing:
        return "vanishing";
    case Case::SameFolderManyPaths:
        return "same-folder-200-paths";
    case Case::FifoIcons:
        return "fifo-icons";
    }
    return "";
}

// count paths to folder: folder itself, then symbolic links to it made in
// the folder links, each as it is, with a trailing slash, or as
// "LINK/../NAME" (the parent of what the link names, then the folder's
// name). Empty if the links cannot be made.
inline QStringList manyPaths(const QString &folder, const QString &links, int count)
{
    QStringList paths { folder };
    QDir().mkpath(links);
    const QString name = QFileInfo(folder).fileName();
    for (int i = 1; i < count; ++i) {
        const QString link = links + QStringLiteral("/%1").arg(i);
        if (!QFileInfo(link).isSymLink() && !QFile::link(folder, link))
            return {};
        switch (i % 3) {
        case 0:
            paths.append(link);
            break;
        case 1:
            paths.append(link + QLatin1Char('/'));
            break;
        case 2:
            paths.append(link + QStringLiteral("/../") + name);
            break;
        }
    }
    return paths;
}

namespace Detail {

inline QByteArray square(const char *color)
{
    return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"22\" height=\"22\" "
                             "viewBox=\"0 0 22 22\"><rect width=\"22\" height=\"22\" fill=\"")
        + color + "\"/></svg>\n";
}

// A square drawn in the color scheme's text color, as breeze draws.
inline QByteArray schemeSquare(const QByteArray &style, const QByteArray &beforeStyle = {})
{
    return beforeStyle + "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"22\" height=\"22\" viewBox=\"0 0 22 22\">"
        + style + "<rect class=\"ColorScheme-Text\" style=\"fill:currentColor\" width=\"22\" height=\"22\"/></svg>\n";
}

inline const QByteArray schemeStyle
    = "<style id=\"current-color-scheme\" type=\"text/css\">.ColorScheme-Text { color:#232629; }</style>";

// [Icon Theme] with the directories listed and their groups, as "name" ->
// "Size=..\nType=..\n" lines.
inline QByteArray index(
    const QString &name, const QByteArray &extra, const QList<std::pair<QByteArray, QByteArray>> &dirs)
{
    QByteArray listed;
    QByteArray groups;
    for (const auto &[dir, keys] : dirs) {
        listed += (listed.isEmpty() ? "" : ",") + dir;
        groups += "\n[" + dir + "]\n" + keys;
    }
    return "[Icon Theme]\nName=" + name.toUtf8() + "\nComment=Made to break icon loaders\n" + extra
        + "Directories=" + listed + "\n" + groups;
}

inline const QByteArray scalable = "Size=22\nMinSize=8\nMaxSize=512\nType=Scalable\n";

// One scalable directory with the given icons (name -> SVG document).
inline bool plainTheme(const QString &dir, const QString &name, const QByteArray &extra,
    const QList<std::pair<QString, QByteArray>> &icons)
{
    if (!writeFile(dir + QStringLiteral("/index.theme"), index(name, extra, { { "scalable", scalable } })))
        return false;
    for (const auto &[icon, svg] : icons) {
        if (!writeFile(dir + QStringLiteral("/scalable/") + icon + QStringLiteral(".svg"), svg))
            return false;
    }
    return true;
}

// An SVG document of at least size bytes: the color scheme's square, then
// shapes that cover it again and again.
inline QByteArray hugeSvg(qint64 size)
{
    const QByteArray head
        = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"22\" height=\"22\" viewBox=\"0 0 22 22\">" + schemeStyle
        + "\n";
    const QByteArray shape = "<path class=\"ColorScheme-Text\" style=\"fill:currentColor\" d=\"M 0 0 L 22 0 L 22 22 "
                             "L 0 22 Z\"/>\n";
    QByteArray svg;
    svg.reserve(qsizetype(size) + 64);
    svg += head;
    while (svg.size() < size)
        svg += shape;
    return svg + "</svg>\n";
}

inline QByteArray billionLaughs()
{
    QByteArray entities = "<!ENTITY lol \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        entities += "<!ENTITY lol" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            entities += "&lol" + (level > 1 ? QByteArray::number(level - 1) : QByteArray()) + ';';
        entities += "\">\n";
    }
    return schemeSquare("<style id=\"current-color-scheme\">.ColorScheme-Text { color:#232629; } &lol9;</style>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n" + entities + "]>\n");
}

} // namespace Detail

// Builds the themes of the case under iconsDir.
inline Theme build(Case kind, const QString &iconsDir)
{
    using namespace Detail;
    const QByteArray green = square("#00ff00");
    const QByteArray blue = square("#0000ff");
    const QByteArray red = square("#ff0000");
    const QByteArray follows = "FollowsColorScheme=true\n";
    const QString name = QStringLiteral("hostile-") + QLatin1String(caseName(kind));
    Theme theme { name, iconName, iconsDir + QLatin1Char('/') + name, QString(), {} };
    const QString &dir = theme.directory;
    bool built = false;

    switch (kind) {
    case Case::InheritsCycle: {
        theme.name = QStringLiteral("hostile-cycle-a");
        theme.directory = iconsDir + QStringLiteral("/hostile-cycle-a");
        built = plainTheme(
                    theme.directory, theme.name, "Inherits=hostile-cycle-b\n", { { QStringLiteral("unknown"), blue } })
            && plainTheme(iconsDir + QStringLiteral("/hostile-cycle-b"), QStringLiteral("hostile-cycle-b"),
                "Inherits=hostile-cycle-a\n", { { iconName, green } });
        theme.file = iconsDir + QStringLiteral("/hostile-cycle-b/scalable/") + iconName + QStringLiteral(".svg");
        break;
    }
    case Case::InheritsChain: {
        constexpr int length = 1000;
        theme.name = QStringLiteral("hostile-chain-0");
        theme.directory = iconsDir + QStringLiteral("/hostile-chain-0");
        built = true;
        for (int i = 0; i < length && built; ++i) {
            const QString link = QStringLiteral("hostile-chain-%1").arg(i);
            const QByteArray inherits
                = i + 1 < length ? "Inherits=hostile-chain-" + QByteArray::number(i + 1) + "\n" : QByteArray();
            QList<std::pair<QString, QByteArray>> icons;
            if (i == 0)
                icons.append({ QStringLiteral("unknown"), blue });
            if (i == length - 1)
                icons.append({ iconName, green });
            // Every theme of the chain has a directory to search.
            built = plainTheme(iconsDir + QLatin1Char('/') + link, link, inherits, icons)
                && QDir().mkpath(iconsDir + QLatin1Char('/') + link + QStringLiteral("/scalable"));
        }
        theme.file = iconsDir + QStringLiteral("/hostile-chain-%1/scalable/").arg(length - 1) + iconName
            + QStringLiteral(".svg");
        break;
    }
    case Case::ManyDirectories: {
        constexpr int count = 10000;
        QList<std::pair<QByteArray, QByteArray>> dirs;
        for (int i = 0; i < count; ++i)
            dirs.append({ "22x22/d" + QByteArray::number(i), "Size=22\nType=Fixed\n" });
        built = writeFile(dir + QStringLiteral("/index.theme"), index(theme.name, {}, dirs));
        for (int i = 0; i < count && built; ++i)
            built = QDir().mkpath(dir + QStringLiteral("/22x22/d%1").arg(i));
        built = built && writeFile(dir + QStringLiteral("/22x22/d%1/%2.svg").arg(count - 1).arg(iconName), green)
            && writeFile(dir + QStringLiteral("/22x22/d0/unknown.svg"), blue);
        theme.file = dir + QStringLiteral("/22x22/d%1/%2.svg").arg(count - 1).arg(iconName);
        break;
    }
    case Case::AbsurdSizes: {
        // Every absurd directory has a red icon; only the sane one, listed
        // last, may be drawn from.
        const QList<std::pair<QByteArray, QByteArray>> dirs {
            { "size-zero", "Size=0\nType=Fixed\n" },
            { "size-negative", "Size=-22\nType=Threshold\nThreshold=100\n" },
            { "size-two-to-the-31", "Size=2147483648\nMinSize=1\nMaxSize=2147483648\nType=Scalable\n" },
            { "size-and-scale-largest", "Size=2147483647\nScale=2147483647\nType=Fixed\n" },
            { "threshold-smallest", "Size=2147483647\nThreshold=-2147483648\nType=Threshold\n" },
            { "threshold-largest", "Size=22\nThreshold=2147483647\nType=Threshold\n" },
            { "range-whole-int", "Size=22\nMinSize=-2147483648\nMaxSize=2147483647\nScale=2\nType=Scalable\n" },
            { "scale-zero", "Size=22\nScale=0\nType=Fixed\n" },
            { "scale-negative", "Size=22\nScale=-2\nType=Fixed\n" },
            { "scale-two-to-the-31", "Size=22\nScale=2147483648\nType=Fixed\n" },
            { "sane", "Size=22\nType=Fixed\n" },
        };
        built = writeFile(dir + QStringLiteral("/index.theme"), index(theme.name, {}, dirs));
        for (const auto &[group, keys] : dirs) {
            built = built
                && writeFile(dir + QLatin1Char('/') + QString::fromLatin1(group) + QLatin1Char('/') + iconName
                        + QStringLiteral(".svg"),
                    group == "sane" ? green : red);
        }
        theme.file = dir + QStringLiteral("/sane/") + iconName + QStringLiteral(".svg");
        break;
    }
    case Case::HugeSvg:
    case Case::HugeSvgRecolored:
        built = plainTheme(dir, theme.name, kind == Case::HugeSvgRecolored ? follows : QByteArray(),
            { { QStringLiteral("unknown"), blue }, { iconName, hugeSvg(50 * 1024 * 1024) } });
        break;
    case Case::BillionLaughs:
        built = plainTheme(
            dir, theme.name, follows, { { QStringLiteral("unknown"), blue }, { iconName, billionLaughs() } });
        break;
    case Case::StyleInCdataAndComments:
        built = plainTheme(dir, theme.name, follows,
            { { QStringLiteral("unknown"), blue },
                { iconName,
                    schemeSquare("<!-- <style id=\"current-color-scheme\"> --><style id=\"current-color-scheme\" "
                                 "type=\"text/css\"><!-- a ]]> in a comment --><![CDATA[ .ColorScheme-Text { "
                                 "color:#232629; } /* <!-- --> */ ]]><!-- </style> --></style>") } });
        break;
    case Case::StyleUnterminated:
        built = plainTheme(dir, theme.name, follows,
            { { QStringLiteral("unknown"), blue },
                { iconName,
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 22 22\"><style "
                    "id=\"current-color-scheme\"><![CDATA[ .ColorScheme-Text { color:#232629; }" } });
        break;
    case Case::StyleMalformedCss:
        built = plainTheme(dir, theme.name, follows,
            { { QStringLiteral("unknown"), blue },
                { iconName,
                    schemeSquare("<style id=\"current-color-scheme\">.ColorScheme-Text { color:#232629; "
                                 "} } .ColorScheme-Text { color: </style>") } });
        break;
    case Case::SymlinkLoop: {
        // Directories that are loops of links, one that links to the theme
        // itself, and an icon file that links to itself; the unknown icon is
        // reached through the directory that links back.
        built = writeFile(dir + QStringLiteral("/index.theme"),
                    index(theme.name, {},
                        { { "loop-a", scalable }, { "loop-b", scalable }, { "self", scalable },
                            { "scalable", scalable } }))
            && QFile::link(QStringLiteral("loop-b"), dir + QStringLiteral("/loop-a"))
            && QFile::link(QStringLiteral("loop-a"), dir + QStringLiteral("/loop-b"))
            && QFile::link(QStringLiteral("."), dir + QStringLiteral("/self"))
            && writeFile(dir + QStringLiteral("/unknown.svg"), blue) && QDir().mkpath(dir + QStringLiteral("/scalable"))
            && QFile::link(iconName + QStringLiteral(".svg"),
                dir + QStringLiteral("/scalable/") + iconName + QStringLiteral(".svg"));
        break;
    }
    case Case::Vanishing:
        built = plainTheme(dir, theme.name, {}, { { QStringLiteral("unknown"), blue }, { iconName, green } });
        break;
    case Case::SameFolderManyPaths: {
        const QString data = QFileInfo(iconsDir).absolutePath();
        theme.dataDirs = manyPaths(data, data + QStringLiteral("/same-folder-links"), 200);
        built = !theme.dataDirs.isEmpty()
            && plainTheme(dir, theme.name, {}, { { QStringLiteral("unknown"), blue }, { iconName, green } });
        break;
    }
    case Case::FifoIcons:
        // Opened as a plain file, either would wait for a writer for ever.
        built = plainTheme(dir, theme.name, {}, { { QStringLiteral("unknown"), blue } })
            && ::mkfifo(QFile::encodeName(dir + QStringLiteral("/scalable/") + iconName + QStringLiteral(".png")), 0600) == 0
            && ::mkfifo(QFile::encodeName(dir + QStringLiteral("/scalable/") + iconName + QStringLiteral(".svg")), 0600) == 0;
        break;
    }
    if (!built)
        theme.name.clear();
    if (theme.file.isEmpty())
        theme.file = theme.directory + QStringLiteral("/scalable/") + iconName + QStringLiteral(".svg");
    return theme;
}

} // namespace HostileThemes

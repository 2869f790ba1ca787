// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "available.h"

#include "distinctfolders.h"
#include "filelimits.h"
#include "iconsearchpaths.h"
#include "regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyleFactory>

namespace ConfigEdit::Available {

// Case-insensitive, then case-sensitive: the same order on every run.
static void sortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
}

bool isLumoraKey(const QString &key)
{
    // Qt's factories match a key by the part before any ':', in any case.
    return key.section(QLatin1Char(':'), 0, 0).compare(QLatin1String("lumora"), Qt::CaseInsensitive) == 0;
}

static bool holdsCursors(const QString &themeDir)
{
    return QFileInfo(themeDir + QLatin1String("/cursors")).isDir();
}

// The value of key in the [Icon Theme] group of an index.theme, if it is there.
static std::optional<QByteArray> iconThemeEntry(const QByteArray &index, const QByteArray &key)
{
    bool inGroup = false;
    for (const QByteArray &rawLine : index.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == "[Icon Theme]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inGroup && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

// A theme of icons: an index, and directories of icons in it. A cursor theme
// has an index too, often without directories; a theme that only inherits
// others has none either, and is a theme of icons unless it holds cursors or
// inherits nothing but cursor themes (of cursorThemes), as the "default"
// folder that names the session's cursor theme for Xcursor does.
static bool isIconThemeDir(const QString &dir, const QStringList &cursorThemes)
{
    const auto index
        = Lumora::readRegularFile(dir + QLatin1String("/index.theme"), Lumora::iconThemeIndexLimit.bytes());
    if (!index || !index->contains("[Icon Theme]"))
        return false;
    if (iconThemeEntry(*index, "Directories"))
        return true;
    if (holdsCursors(dir))
        return false;
    bool inherits = false;
    for (const QByteArray &entry : iconThemeEntry(*index, "Inherits").value_or(QByteArray()).split(',')) {
        const QString theme = QString::fromUtf8(entry.trimmed());
        if (theme.isEmpty())
            continue;
        if (!cursorThemes.contains(theme))
            return true;
        inherits = true;
    }
    return !inherits;
}

std::optional<TooLargeFile> tooLargeIconThemeIndex(const QString &name)
{
    for (const QString &path : Lumora::iconThemeFolders()) {
        const QString index = path + QLatin1Char('/') + name + QLatin1String("/index.theme");
        qint64 size = -1;
        if (Lumora::readRegularFile(index, Lumora::iconThemeIndexLimit.bytes(), QIODevice::ReadOnly, &size))
            return std::nullopt;
        if (size > Lumora::iconThemeIndexLimit.bytes())
            return TooLargeFile { index, size };
    }
    return std::nullopt;
}

QStringList iconThemes()
{
    const QStringList cursors = cursorThemes();
    QStringList themes;
    for (const QString &path : Lumora::distinctFolders(Lumora::iconThemeFolders())) {
        const QStringList entries = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            if (!themes.contains(entry) && isIconThemeDir(path + QLatin1Char('/') + entry, cursors))
                themes << entry;
        }
    }
    sortNames(themes);
    return themes;
}

QStringList cursorThemes()
{
    QStringList themes;
    for (const QString &path : Lumora::distinctFolders(Lumora::iconThemeFolders())) {
        const QStringList entries = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            if (!themes.contains(entry) && holdsCursors(path + QLatin1Char('/') + entry))
                themes << entry;
        }
    }
    sortNames(themes);
    return themes;
}

QStringList colorSchemeFiles()
{
    QStringList files;
    QStringList names;
    const QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const char *sub : { "/color-schemes", "/lumora/color-schemes" }) {
        QStringList dirs;
        for (const QString &dir : dataDirs)
            dirs.append(dir + QLatin1String(sub));
        for (const QString &dir : Lumora::distinctFolders(dirs)) {
            const QDir schemes(dir);
            const QStringList entries = schemes.entryList({ QStringLiteral("*.colors") }, QDir::Files, QDir::Name);
            for (const QString &entry : entries) {
                // An earlier data directory hides a file of the same name in a later one.
                const QString key = QLatin1String(sub) + QLatin1Char('/') + entry;
                if (names.contains(key))
                    continue;
                names << key;
                files << schemes.filePath(entry);
            }
        }
    }
    return files;
}

ColorSchemeState colorSchemeState(const QString &path, qint64 *fileSize)
{
    if (fileSize)
        *fileSize = -1;
    if (!QFileInfo::exists(path))
        return ColorSchemeState::Missing;
    qint64 size = -1;
    const auto content
        = Lumora::readRegularFile(path, Lumora::colorSchemeFileLimit.bytes(), QIODevice::ReadOnly, &size);
    if (fileSize)
        *fileSize = size;
    if (!content)
        return size > Lumora::colorSchemeFileLimit.bytes() ? ColorSchemeState::TooLarge : ColorSchemeState::Unreadable;
    static const QRegularExpression colorGroup(
        QStringLiteral("^\\s*\\[Colors:[^\\]]+\\]"), QRegularExpression::MultilineOption);
    return colorGroup.match(QString::fromUtf8(*content)).hasMatch() ? ColorSchemeState::Usable
                                                                    : ColorSchemeState::NoColorGroups;
}

QStringList widgetStyles()
{
    QStringList styles = QStyleFactory::keys();
    styles.erase(std::remove_if(styles.begin(), styles.end(), isLumoraKey), styles.end());
    return styles;
}

QStringList dialogThemes()
{
    static const QLatin1String interfacePrefix("org.qt-project.Qt.QPA.QPlatformThemeFactoryInterface");
    QStringList keys;
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    for (const QString &libraryPath : libraryPaths) {
        const QDir dir(libraryPath + QLatin1String("/platformthemes"));
        const QStringList entries = dir.entryList(QDir::Files);
        for (const QString &entry : entries) {
            const QJsonObject metaData = QPluginLoader(dir.filePath(entry)).metaData();
            if (!metaData.value(QLatin1String("IID")).toString().startsWith(interfacePrefix))
                continue;
            const QJsonArray pluginKeys
                = metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
            for (const QJsonValue &key : pluginKeys) {
                const QString name = key.toString();
                if (!name.isEmpty() && !isLumoraKey(name) && !keys.contains(name, Qt::CaseInsensitive))
                    keys << name;
            }
        }
    }
    sortNames(keys);
    return keys;
}

bool fontFamilyKnown(const QString &family)
{
    // Generic names that fontconfig resolves to a configured font.
    static const QStringList genericNames { QStringLiteral("sans-serif"), QStringLiteral("sans serif"),
        QStringLiteral("sans"), QStringLiteral("serif"), QStringLiteral("monospace"), QStringLiteral("mono"),
        QStringLiteral("system-ui"), QStringLiteral("cursive"), QStringLiteral("fantasy"), QStringLiteral("emoji"),
        QStringLiteral("math") };
    if (genericNames.contains(family, Qt::CaseInsensitive))
        return true;
    // The font database needs a QGuiApplication; the commands that run
    // without one cannot tell, and say nothing about the font.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    return QFontDatabase::hasFamily(family);
}

} // namespace ConfigEdit::Available

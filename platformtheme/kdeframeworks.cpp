// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "kdeframeworks.h"

#include "configmanager.h"
#include "logging.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDynamicPropertyChangeEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The icon theme name KDE Frameworks set when no Plasma session gives the
// icons: Qt then draws every theme icon with their engine plug-in of that key.
const QLatin1String kdeIconEngineTheme("KIconEngine");

// Keeps 16 hexadecimal digits, 64 bits of the hash: short enough for a file name, and the same
// text always gives the same name.
QByteArray digest(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(16);
}

// Lumora's files for KDE Frameworks, in the user's runtime directory. Files
// are named after their content and never rewritten: every application that
// reads one keeps reading what it read first.
QString runtimeFile(const QString &subdirectory, const QString &name, const QByteArray &content)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QString directory = runtime + QLatin1String("/lumora/") + subdirectory;
    const QString path = directory + QLatin1Char('/') + name;
    QFile existing(path);
    // The size is compared first, so that a file of another length is not read. A file whose
    // content does not match falls through and is replaced below.
    if (existing.open(QIODevice::ReadOnly) && existing.size() == content.size() && existing.readAll() == content)
        return path;
    // QSaveFile writes to a temporary file and renames it on commit(), so no reader sees half a
    // file. The directory has to exist before open(), which creates that temporary file in it.
    QSaveFile file(path);
    if (!QDir().mkpath(directory) || !file.open(QIODevice::WriteOnly) || file.write(content) != content.size()
        || !file.commit()) {
        qCDebug(logPlatformTheme) << "Cannot write" << path << "for KDE Frameworks";
        return {};
    }
    return path;
}

// KToolBar's names for Qt's tool button styles; none for "as the style chooses".
QByteArray toolBarStyleName(int style)
{
    switch (style) {
    case Qt::ToolButtonIconOnly:
        return "NoText";
    case Qt::ToolButtonTextOnly:
        return "TextOnly";
    case Qt::ToolButtonTextBesideIcon:
        return "TextBesideIcon";
    case Qt::ToolButtonTextUnderIcon:
        return "TextUnderIcon";
    default:
        return {};
    }
}

// A value that is not set leaves its whole group out instead of writing an empty entry.
QByteArray kdeGlobalsText(const ConfigManager &config)
{
    QByteArray text = "[KDE]\nwidgetStyle=lumora\n";
    if (!config.activeIconTheme.isEmpty())
        text += "\n[Icons]\nTheme=" + config.activeIconTheme.toUtf8() + '\n';
    if (const QByteArray toolBarStyle = toolBarStyleName(config.toolButtonStyle); !toolBarStyle.isEmpty())
        text += "\n[Toolbar style]\nToolButtonStyle=" + toolBarStyle + '\n';
    return text;
}

} // namespace

void KdeFrameworks::prepareStartup(const ConfigManager &config)
{
    const QByteArray text = kdeGlobalsText(config);
    // The digest goes into the directory name because the file itself has to be called kdeglobals;
    // each different text thus gets a directory of its own.
    const QString path = runtimeFile(QLatin1String("kde-") + QString::fromLatin1(digest(text)),
                                     QStringLiteral("kdeglobals"), text);
    // Without the file the environment stays untouched, and finishStartup() has nothing to
    // restore.
    if (path.isEmpty())
        return;
    // qgetenv() gives a null array for an unset variable and an empty one for a variable set to
    // nothing. finishStartup() relies on that difference to restore the exact state.
    configDirsBefore = qgetenv("XDG_CONFIG_DIRS");
    configDirsChanged = true;
    // An empty list means /etc/xdg, which must stay in it.
    const QByteArray others = configDirsBefore.isEmpty() ? QByteArray("/etc/xdg") : configDirsBefore;
    // Earlier directories take precedence, so Lumora's goes in front. With the variable unset, the
    // result is that directory, a colon and /etc/xdg.
    qputenv("XDG_CONFIG_DIRS", QFileInfo(path).path().toLocal8Bit() + ':' + others);
    qCDebug(logPlatformTheme) << "KDE Frameworks read" << path;
}

// Undoes the change prepareStartup() made to the environment, so that processes started later
// inherit the list as it was. Clearing the flag keeps a second call from overwriting a newer
// value.
void KdeFrameworks::finishStartup()
{
    if (configDirsChanged) {
        if (configDirsBefore.isNull())
            qunsetenv("XDG_CONFIG_DIRS");
        else
            qputenv("XDG_CONFIG_DIRS", configDirsBefore);
        configDirsChanged = false;
    }
    takeBackThemeIcons();
}

void KdeFrameworks::takeBackThemeIcons()
{
    if (QIcon::themeName() == kdeIconEngineTheme) {
        // An empty name drops the override, and Qt goes back to the platform theme's icon theme.
        // Any other name is left alone.
        QIcon::setThemeName(QString());
        qCDebug(logPlatformTheme) << "Theme icons drawn by Lumora's icon engine, not by KDE Frameworks'";
    }
}

// Returns a path that changes when the colors do. The first text seen for a file goes by the
// file's own path; if the file is then edited, the new text gets a copy named after its digest,
// and going back to the first text gives the original path again.
QString KdeFrameworks::schemePath(const QString &path, const QByteArray &text, bool accentBaked)
{
    if (path.isEmpty())
        return {};
    if (text.isEmpty())
        return path;
    const QByteArray textDigest = digest(text);
    // Text with the accent baked in differs from the file on disk, so it skips the original path
    // and is not recorded as the first text either.
    if (!accentBaked) {
        const auto first = firstSchemeDigest.constFind(path);
        if (first == firstSchemeDigest.cend()) {
            firstSchemeDigest.insert(path, textDigest);
            return path;
        }
        if (*first == textDigest)
            return path;
    }
    const QString copy = runtimeFile(QStringLiteral("color-schemes"),
                                     QFileInfo(path).completeBaseName() + QLatin1Char('-')
                                         + QString::fromLatin1(textDigest) + QLatin1String(".colors"),
                                     text);
    // If the copy cannot be written, the original file serves instead.
    return copy.isEmpty() ? path : copy;
}

namespace KdeSchemeProperty {

namespace {
const char name[] = "KDE_COLOR_SCHEME_PATH";
}

void set(const QString &path)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Qt sends its own event here if the value is new, so listeners then get two; the one sent
    // below also reaches them when the path is unchanged.
    app->setProperty(name, path);
    // Qt announces a property change only when the value changes.
    QDynamicPropertyChangeEvent event(name);
    QCoreApplication::sendEvent(app, &event);
}

void setEmpty()
{
    // An empty string keeps the property in existence, whereas the invalid QVariant in remove()
    // deletes it.
    QCoreApplication::instance()->setProperty(name, QString());
}

void remove()
{
    QCoreApplication::instance()->setProperty(name, QVariant());
}

bool emptiedBy(const QObject *watched, const QEvent *event)
{
    // The event type has to be tested before the cast, which is valid for that type only. A
    // removed property also reads as an empty string, so remove() matches as well as setEmpty().
    return watched == QCoreApplication::instance() && event->type() == QEvent::DynamicPropertyChange
        && static_cast<const QDynamicPropertyChangeEvent *>(event)->propertyName() == name
        && watched->property(name).toString().isEmpty();
}

} // namespace KdeSchemeProperty

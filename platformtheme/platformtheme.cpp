// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "platformtheme.h"

#include "applicationobject.h"
#include "configmanager.h"
#include "configwatcher.h"
#include "iconengine.h"
#include "iconloader.h"
#include "iconsearchpaths.h"
#include "loadedlibraries.h"
#include "logging.h"
#include "quickcontrols.h"
#include "settingsportal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPlatformSurfaceEvent>

namespace {

// Answers Qt's questions about palette, fonts, hints, icons and native dialogs from the
// configuration record and from the members a settings pass fills. Construction runs the first
// pass while the application object is still being made, then queues a second for the first turn
// of the event loop, when the application may have set its names. Later passes start from change
// signals or from the event filter. Dialog questions go to a delegate theme where there is one,
// and hints without an answer here go to Qt's generic Unix theme.
QFont unixThemeFont(const QGenericUnixTheme &theme, QPlatformTheme::Font type)
{
    // The qualified call bypasses PlatformTheme::font(), which during construction would return
    // the address of the very member being initialized.
    const QFont *font = theme.QGenericUnixTheme::font(type);
    return font ? *font : QFont();
}

} // namespace

PlatformTheme::PlatformTheme()
    : QObject(nullptr)
    , fixedFont(unixThemeFont(*this, FixedFont))
    , systemFont(unixThemeFont(*this, SystemFont))
{
    // An application that turned desktop settings off takes up none: the fonts copied from the
    // Unix theme above stay, and palette() gives the base answer.
    if (QGuiApplication::desktopSettingsAware()) {
        connect(SettingsPortal::instance(), &SettingsPortal::changed, this, &PlatformTheme::onDesktopChanged);
        if (Lumora::isLibraryLoaded(Lumora::QtCompat::kdeConfigLibrary))
            kdeFrameworks.emplace();
        // kdeFrameworks has to be set by now, because the pass asks it for the scheme path. With
        // settingsApplied still false, the pass does not yet update widgets or windows.
        applySettings();
        if (kdeFrameworks)
            kdeFrameworks->prepareStartup(*configManager());
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The names come first: new ones can reload the record that the pass then reads.
                followApplicationNames();
                applySettings();
            },
            Qt::QueuedConnection);

        // The settings pass set the property where there is a scheme.
        if (configManager()->activeColorScheme.isEmpty())
            KdeSchemeProperty::setEmpty();

        const QString quickStyle = configManager()->quickStyle;
        if (!quickStyle.isEmpty()) {
            const QString styleName = QString::fromUtf8(quickStyle.toLatin1());
            if (QuickControls::setStyle(styleName))
                qCDebug(logPlatformTheme) << "Loading QtQuick style:" << styleName;
        }
        QuickControls::followColorScheme();
    }

    loadDialogTheme();
    // Installed after setEmpty(), whose empty value would otherwise look like the application
    // clearing the property and start another pass.
    QCoreApplication::instance()->installEventFilter(this);

    // The watcher, with its bus registration, is created on the first turn of
    // the event loop, never while the application object is being built.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (kdeFrameworks)
                kdeFrameworks->takeBackThemeIcons();
            connect(ConfigWatcher::instance(), &ConfigWatcher::configChanged, this, &PlatformTheme::onConfigChanged);
            ApplicationObject::exportOnSessionBus(this);
        },
        Qt::QueuedConnection);
}

PlatformTheme::~PlatformTheme() = default;

void PlatformTheme::loadDialogTheme()
{
    // Runs at start and after a configuration change that led to a pass; a mere switch of light or
    // dark reaches the dialogs through followScheme().
    dialogs.load(configManager()->dialogTheme);
}

bool PlatformTheme::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, since events of every kind come through here.
    if (kdeFrameworks && event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
        kdeFrameworks->finishStartup();
    if (KdeSchemeProperty::emptiedBy(watched, event))
        applySettings();
    return QObject::eventFilter(watched, event);
}

// With a scheme, the pointer leads into schemeInForce, which a later pass replaces or clears, so
// callers must not keep it across passes.
const QPalette *PlatformTheme::palette(Palette type) const
{
    // Qt Quick Controls ask for a palette per kind of control, and widgets
    // take them as class palettes; where the answer is null, the style's own
    // colors show instead of the scheme's.
    if (schemeInForce && type >= 0 && type < NPalettes)
        return &schemeInForce->palette;
    return QPlatformTheme::palette(type);
}

const QFont *PlatformTheme::font(Font type) const
{
    // Never null: every type but FixedFont, MenuFont for instance, gets systemFont. Passes assign
    // both members in place, so the addresses stay the same.
    return type == FixedFont ? &fixedFont : &systemFont;
}

QVariant PlatformTheme::themeHint(ThemeHint hint) const
{
    using namespace Lumora::QtCompat;
    const ConfigManager *config = configManager();
    // Switched as int because some hints are plain numbers: before Qt 6.5 the cursor hints are -1
    // and -2, which are no enumerators.
    switch (int(hint)) {
    case CursorFlashTime:
        return config->cursorFlashTime;
    case MouseDoubleClickInterval:
        return config->mouseDoubleClickInterval;
    case ToolButtonStyle:
        // Qt::ToolButtonFollowStyle is no style a tool button can draw: a
        // toolbar that follows the style would draw it as text beside the
        // icon. Following the style means what Qt does without a theme.
        if (config->toolButtonStyle == Qt::ToolButtonFollowStyle)
            return QGenericUnixTheme::themeHint(hint);
        return config->toolButtonStyle;
    case SystemIconThemeName:
        return config->activeIconTheme;
    case IconThemeSearchPaths:
        return iconPaths();
    case StyleNames:
        return QStringLiteral("lumora");
    case DialogButtonBoxLayout:
        return config->dialogButtonBoxLayout;
    case KeyboardScheme:
        return config->keyboardScheme;
    case UiEffects:
        return config->uiEffects;
    case WheelScrollLines:
        return config->wheelScrollLines;
    case ShowShortcutsInContextMenus:
        return config->shortcutsForContextMenus;
    case showIconsInMenusHint:
        return config->menusHaveIcons;
    // Without a setting Qt's own answer stands.
    case mouseCursorThemeHint:
        if (!config->cursorTheme.isEmpty())
            return config->cursorTheme;
        break;
    case mouseCursorSizeHint:
        // A size of 24 answers 24 by 24; zero or less leaves the answer to Qt.
        if (config->cursorSize > 0)
            return QSize(config->cursorSize, config->cursorSize);
        break;
    }
    return QGenericUnixTheme::themeHint(hint);
}

QStringList PlatformTheme::iconPaths()
{
    return Lumora::iconThemeSearchPaths();
}

QIcon PlatformTheme::fileIcon(const QFileInfo &fileInfo, IconOptions iconOptions) const
{
    if (iconOptions.testFlag(DontUseCustomDirectoryIcons) && fileInfo.isDir())
        return QIcon::fromTheme(QStringLiteral("inode-directory"));
    const QMimeDatabase mimeDatabase;
    // MatchDefault may read the file's content when its name does not settle the type, so this can
    // cost disk access.
    return QIcon::fromTheme(mimeDatabase.mimeTypeForFile(fileInfo, QMimeDatabase::MatchDefault).iconName());
}

QIconEngine *PlatformTheme::createIconEngine(const QString &iconName) const
{
    // The caller owns the engine, but all engines share the global loader, which a pass renews
    // when the icon theme changes.
    return new IconEngine(iconName, IconLoader::global());
}

bool PlatformTheme::usePlatformNativeDialog(DialogType type) const
{
    // Asks the same delegate as createPlatformDialogHelper(), so that the promise of a native
    // dialog and its helper come from one theme.
    if (QPlatformTheme *theme = dialogs.themeFor(type))
        return theme->usePlatformNativeDialog(type);
    return QPlatformTheme::usePlatformNativeDialog(type);
}

QPlatformDialogHelper *PlatformTheme::createPlatformDialogHelper(DialogType type) const
{
    if (QPlatformTheme *theme = dialogs.themeFor(type))
        return theme->createPlatformDialogHelper(type);
    return QPlatformTheme::createPlatformDialogHelper(type);
}

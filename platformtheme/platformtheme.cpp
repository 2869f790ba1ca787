// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "platformtheme.h"

#include "colorscheme.h"
#include "configmanager.h"
#include "configwatcher.h"
#include "desktopsettings.h"
#include "filelimits.h"
#include "iconengine.h"
#include "iconloader.h"
#include "regularfile.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QDynamicPropertyChangeEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMimeDatabase>
#include <QPlatformSurfaceEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTextDocument>
#include <QWidget>

#include <private/qapplication_p.h>
#include <private/qdockwidget_p.h>

#include <cstring>
#include <memory>
#include <string>

#include <dlfcn.h>
#include <link.h>

namespace {

const char colorSchemeProperty[] = "KDE_COLOR_SCHEME_PATH";
const QLatin1String ownKey("lumora");
const QLatin1String portalTheme("xdgdesktopportal");
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
// How long a file dialog waits for the portal to say it has a file chooser.
constexpr int portalAnswerTimeout = 1000;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
constexpr QPlatformTheme::ThemeHint showIconsInMenusHint = QPlatformTheme::ShowIconsInMenus;
#else
// The value Qt gives the hint where it has one; Qt 6.4 never asks for it.
constexpr int showIconsInMenusHint = 49;
#endif

QFont unixThemeFont(const QGenericUnixTheme &theme, QPlatformTheme::Font type)
{
    const QFont *font = theme.QGenericUnixTheme::font(type);
    return font ? *font : QFont();
}

// The path of a library the process has already loaded, found by its file
// name among the loaded objects; empty when it is not loaded. Unlike a bare
// dlopen(RTLD_NOLOAD) of the name, this never searches the library path: in
// a widget application, where Qt Quick is not loaded, that search costs dozens
// of failed opens at every start.
std::string loadedLibraryPath(const char *fileName)
{
    struct Search {
        const char *fileName;
        std::string path;
    } search { fileName, {} };
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *wanted = static_cast<Search *>(data);
            const char *name = info->dlpi_name;
            const char *slash = name ? std::strrchr(name, '/') : nullptr;
            if (!slash || std::strcmp(slash + 1, wanted->fileName) != 0)
                return 0;
            wanted->path = name;
            return 1;
        },
        &search);
    return search.path;
}

bool isLoaded(const char *fileName)
{
    return !loadedLibraryPath(fileName).empty();
}

// A handle of a library the process has already loaded (for dlsym; the
// caller closes it), or null when it is not loaded.
void *loadedLibrary(const char *fileName)
{
    const std::string path = loadedLibraryPath(fileName);
    return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
}

// The plug-in does not link Qt Quick Controls: a widget application must not
// pay for loading Qt Quick. Where the Controls library is already loaded, its
// style setter is called directly. Where only QML is loaded so far (a QML
// application imports the Controls later, when it loads its QML), the style
// goes through QT_QUICK_CONTROLS_STYLE, which the Controls read on that import.
// Without QML in the process nothing is done.
bool setQuickStyle(const QString &name)
{
    if (void *controls = loadedLibrary("libQt6QuickControls2.so.6")) {
        using SetStyle = void (*)(const QString &);
        // QQuickStyle::setStyle(const QString &)
        const auto setStyle = reinterpret_cast<SetStyle>(dlsym(controls, "_ZN11QQuickStyle8setStyleERK7QString"));
        if (setStyle)
            setStyle(name);
        dlclose(controls);
        return setStyle != nullptr;
    }
    if (isLoaded("libQt6Qml.so.6")) {
        qputenv("QT_QUICK_CONTROLS_STYLE", name.toLocal8Bit());
        return true;
    }
    return false;
}

// Material and Universal are light unless told otherwise. Their "System"
// theme follows the platform theme: on Qt 6.4 it reads appearance() once, when
// the style loads; on 6.5 and later it follows every change of colorScheme().
// The variables are read when the style loads and win over the application's
// qtquickcontrols2.conf, so they are set only where neither the user nor the
// application chose a theme.
void followSchemeInQuickStyles()
{
    QString confPath = qEnvironmentVariable("QT_QUICK_CONTROLS_CONF");
    // QSettings opens the file without O_NONBLOCK: a FIFO or a device named
    // here would hang the application before its first window. Only a
    // regular file is read; the configuration file's limit is ample for it.
    if (!Lumora::readRegularFile(confPath, Lumora::configFileLimit.bytes()))
        confPath = QStringLiteral(":/qtquickcontrols2.conf");
    std::unique_ptr<QSettings> conf;
    if (QFile::exists(confPath))
        conf = std::make_unique<QSettings>(confPath, QSettings::IniFormat);

    const struct {
        const char *variable;
        QLatin1String style;
    } styles[] = { { "QT_QUICK_CONTROLS_MATERIAL_THEME", QLatin1String("Material") },
        { "QT_QUICK_CONTROLS_UNIVERSAL_THEME", QLatin1String("Universal") } };
    for (const auto &style : styles) {
        if (qEnvironmentVariableIsSet(style.variable)
            || (conf && conf->contains(style.style + QLatin1String("/Theme"))))
            continue;
        qputenv(style.variable, "System");
    }
}

// The dialogs of Qt's GTK platform theme are GTK's own: GTK's documented way
// for an application to ask for the dark variant of the GTK theme is this
// setting of its GtkSettings. GTK is there only when that theme loaded it;
// this plug-in never loads it. Returns the value the setting had.
std::optional<bool> setGtkPreferDark(bool dark)
{
    void *gtk = loadedLibrary("libgtk-3.so.0");
    if (!gtk)
        return std::nullopt;
    using SettingsDefault = void *(*)();
    using Property = void (*)(void *, const char *, ...);
    const auto settingsDefault = reinterpret_cast<SettingsDefault>(dlsym(gtk, "gtk_settings_get_default"));
    const auto get = reinterpret_cast<Property>(dlsym(gtk, "g_object_get"));
    const auto set = reinterpret_cast<Property>(dlsym(gtk, "g_object_set"));
    std::optional<bool> previous;
    // Null where GTK found no display.
    if (void *settings = settingsDefault && get && set ? settingsDefault() : nullptr) {
        int value = 0; // gboolean
        get(settings, "gtk-application-prefer-dark-theme", &value, nullptr);
        previous = value != 0;
        set(settings, "gtk-application-prefer-dark-theme", int(dark), nullptr);
    }
    dlclose(gtk);
    return previous;
}

// The plug-in key in a platform theme name, as Qt's factory takes it: the
// part before the first colon, in any letter case.
QString pluginKey(const QString &theme)
{
    return theme.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
}

// Every spelling of "lumora" as a dialog theme would load this plug-in
// inside itself.
bool isOwnKey(const QString &dialogTheme)
{
    return pluginKey(dialogTheme) == ownKey;
}

// Whether the application draws its widgets with this style, itself or
// wrapped by the application's style sheet.
bool widgetStyleIsOwn()
{
    const QStyle *style = QApplication::style();
    if (style->inherits("QStyleSheetStyle"))
        style = style->findChild<QStyle *>(QString(), Qt::FindDirectChildrenOnly);
    return style && style->objectName() == ownKey;
}

// The pictures a dialog button box gives its standard buttons when it makes
// them, where the style wants icons on such buttons.
QStyle::StandardPixmap standardButtonPixmap(QDialogButtonBox::StandardButton button)
{
    switch (button) {
    case QDialogButtonBox::Ok: return QStyle::SP_DialogOkButton;
    case QDialogButtonBox::Save: return QStyle::SP_DialogSaveButton;
    case QDialogButtonBox::Open: return QStyle::SP_DialogOpenButton;
    case QDialogButtonBox::Cancel: return QStyle::SP_DialogCancelButton;
    case QDialogButtonBox::Close: return QStyle::SP_DialogCloseButton;
    case QDialogButtonBox::Apply: return QStyle::SP_DialogApplyButton;
    case QDialogButtonBox::Reset: return QStyle::SP_DialogResetButton;
    case QDialogButtonBox::Help: return QStyle::SP_DialogHelpButton;
    case QDialogButtonBox::Discard: return QStyle::SP_DialogDiscardButton;
    case QDialogButtonBox::Yes: case QDialogButtonBox::YesToAll: return QStyle::SP_DialogYesButton;
    case QDialogButtonBox::No: case QDialogButtonBox::NoToAll: return QStyle::SP_DialogNoButton;
    case QDialogButtonBox::Abort: return QStyle::SP_DialogAbortButton;
    case QDialogButtonBox::Retry: return QStyle::SP_DialogRetryButton;
    case QDialogButtonBox::Ignore: return QStyle::SP_DialogIgnoreButton;
    case QDialogButtonBox::RestoreDefaults: return QStyle::SP_RestoreDefaultsButton;
    case QDialogButtonBox::SaveAll: return QStyle::SP_DialogSaveAllButton;
    default: return QStyle::SP_CustomBase;
    }
}

// After a change of style, the standard buttons get the pictures (or none)
// that the new style gives them.
void renewStandardButtonIcons(QDialogButtonBox *box)
{
    const QStyle *style = box->style();
    const bool withIcons = style->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, box);
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        const QStyle::StandardPixmap pixmap = standardButtonPixmap(box->standardButton(button));
        if (pixmap != QStyle::SP_CustomBase)
            button->setIcon(withIcons ? style->standardIcon(pixmap, nullptr, box) : QIcon());
    }
}

// A style sheet's palette(...) colors and its fonts are worked out once, when
// the sheet is set: setting it again works them out from the new palette and
// fonts.
void renewStyleSheets(const QWidgetList &widgets)
{
    auto *app = static_cast<QApplication *>(QCoreApplication::instance());
    if (!app->styleSheet().isEmpty())
        app->setStyleSheet(app->styleSheet());
    for (QWidget *widget : widgets) {
        if (!widget->styleSheet().isEmpty())
            widget->setStyleSheet(widget->styleSheet());
    }
}

// Rich text takes the link color of the application palette when it is
// parsed, not when it is drawn: a label whose text has a link is given its
// text again, so that the link is laid out anew in the new color.
void renewLinkColor(QLabel *label)
{
    const QString text = label->text();
    const bool richText = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!richText || !text.contains(QLatin1String("<a "), Qt::CaseInsensitive))
        return;
    label->clear();
    label->setText(text);
}

} // namespace

const QLoggingCategory &logPlatformTheme()
{
    static const QLoggingCategory category("lumora.platformtheme", QtWarningMsg);
    return category;
}

PlatformTheme::PlatformTheme()
    : QObject(nullptr)
    , QGenericUnixTheme()
    , fixedFont(unixThemeFont(*this, FixedFont))
    , systemFont(unixThemeFont(*this, SystemFont))
{
    if (QGuiApplication::desktopSettingsAware()) {
        connect(DesktopSettings::instance(), &DesktopSettings::changed, this, &PlatformTheme::onDesktopChanged);
        if (isLoaded(KdeFrameworks::configLibrary))
            kdeFrameworks.emplace();
        applySettings();
        if (kdeFrameworks)
            kdeFrameworks->prepareStartup(*configManager());
        QMetaObject::invokeMethod(this, &PlatformTheme::applySettings, Qt::QueuedConnection);

        // The settings pass set the property where there is a scheme.
        if (configManager()->activeColorScheme.isEmpty())
            QCoreApplication::instance()->setProperty(colorSchemeProperty, QString());

        const QString quickStyle = configManager()->quickStyle;
        if (!quickStyle.isEmpty()) {
            const QString styleName = QString::fromUtf8(quickStyle.toLatin1());
            if (setQuickStyle(styleName))
                qCDebug(logPlatformTheme) << "Loading QtQuick style:" << styleName;
        }
        if (isLoaded("libQt6Qml.so.6"))
            followSchemeInQuickStyles();
    }

    loadDialogTheme();
    QCoreApplication::instance()->installEventFilter(this);

    // The watcher, with its bus registration, is created on the first turn of
    // the event loop, never while the application object is being built.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (kdeFrameworks)
                kdeFrameworks->takeBackThemeIcons();
            connect(ConfigWatcher::instance(), &ConfigWatcher::configChanged, this, &PlatformTheme::onConfigChanged);
        },
        Qt::QueuedConnection);
}

PlatformTheme::~PlatformTheme() = default;

void PlatformTheme::applySettings()
{
    if (!QGuiApplication::desktopSettingsAware()) {
        settingsApplied = true;
        return;
    }

    ConfigManager *config = configManager();
    inForce = Lumora::applyAppearance(*config, DesktopSettings::instance()->state(), requestedVariant);

    // Until the application sets a font of its own, its font is the one this
    // theme answered at start or set in a pass.
    if (settingsApplied && !applicationHasOwnFont && qobject_cast<QApplication *>(QCoreApplication::instance()))
        applicationHasOwnFont = QGuiApplication::font() != systemFont;

    systemFont = QFont(config->fontFamily, config->fontSize, config->fontWeight, false);
    fixedFont = QFont(config->fontFixedFamily, config->fontFixedSize, config->fontFixedWeight, false);

    if (!config->activeColorScheme.isEmpty())
        schemePalette = Style::loadColorScheme(config->activeColorScheme, config->activeAccent);
    else
        schemePalette.reset();

    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, !config->menusHaveIcons);

    QCoreApplication *app = QCoreApplication::instance();
    if (!config->activeColorScheme.isEmpty()) {
        app->setProperty(colorSchemeProperty, kdeSchemePath());
        // Qt announces a property change only when the value changes; the
        // scheme file may have changed under the same path.
        QDynamicPropertyChangeEvent event(colorSchemeProperty);
        QCoreApplication::sendEvent(app, &event);
    } else if (settingsApplied) {
        // Removing the property lets our event filter run a nested pass.
        app->setProperty(colorSchemeProperty, QVariant());
    }

    if (settingsApplied) {
        applyGtkColorScheme();
        if (!qobject_cast<QApplication *>(app)) {
            // Qt Quick takes palette, fonts and (Qt 6.5 and later) the color
            // scheme anew from the theme-change notification.
            if (isLoaded("libQt6Quick.so.6"))
                QWindowSystemInterface::handleThemeChange();
            return;
        }

        if (config->activeIconTheme != appliedIconTheme && !QIconLoader::instance()->hasUserTheme()) {
            QIconLoader::instance()->updateSystemTheme();
            IconLoader::global()->newIconLoader();
        }

        // Delivered at once, so that everything below sees the new palette.
        const QBrush previousDark = QGuiApplication::palette().brush(QPalette::Dark);
        const QBrush previousLink = QGuiApplication::palette().brush(QPalette::Link);
        QWindowSystemInterface::handleThemeChange<QWindowSystemInterface::SynchronousDelivery>();
        // Qt gives menus, dock titles, headers, ... fonts of their own from
        // the theme at start; setFont() makes every widget take them anew.
        QApplicationPrivate::initializeWidgetFontHash();
        QApplication::setFont(applicationHasOwnFont ? QGuiApplication::font() : systemFont);

        const bool styleChanged = config->style != appliedStyle && widgetStyleIsOwn();
        if (styleChanged)
            QApplication::setStyle(QStyleFactory::create(ownKey));

        const bool linkChanged = QGuiApplication::palette().brush(QPalette::Link) != previousLink;
        const QWidgetList widgets = QApplication::allWidgets();
        renewStyleSheets(widgets);
        for (QWidget *widget : widgets) {
            if (auto *area = qobject_cast<QMdiArea *>(widget)) {
                // The area takes its background from the palette once, when it is made.
                if (area->background() == previousDark)
                    area->setBackground(QApplication::palette(area).brush(QPalette::Dark));
            }
            if (auto *box = qobject_cast<QDialogButtonBox *>(widget); box && styleChanged)
                renewStandardButtonIcons(box);
            if (auto *label = qobject_cast<QLabel *>(widget); label && linkChanged)
                renewLinkColor(label);
            if (auto *dock = qobject_cast<QDockWidget *>(widget)) {
                // Likewise a dock widget its title's font.
                static_cast<QDockWidgetPrivate *>(QWidgetPrivate::get(dock))->font
                    = QApplication::font("QDockWidgetTitle");
                dock->updateGeometry();
            }
            QCoreApplication::postEvent(widget, new QEvent(QEvent::ThemeChange));
            widget->update();
        }
    }

    appliedStyle = config->style;
    appliedIconTheme = config->activeIconTheme;
    settingsApplied = true;
}

void PlatformTheme::onConfigChanged()
{
    configManager()->reload();
    ConfigWatcher::instance()->setupFileWatching();
    applySettings();
    loadDialogTheme();
}

void PlatformTheme::onDesktopChanged()
{
    const Lumora::Appearance next
        = Lumora::resolveAppearance(*configManager(), DesktopSettings::instance()->state(), requestedVariant);
    if (next.sameLook(inForce))
        return;
    qCDebug(logPlatformTheme).noquote() << "The desktop's settings changed: now" << Lumora::variantName(next.variant)
                                        << "(" + next.reason + ")";
    applySettings();
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
void PlatformTheme::requestColorScheme(Qt::ColorScheme scheme)
{
    std::optional<Lumora::Variant> requested;
    if (scheme == Qt::ColorScheme::Dark)
        requested = Lumora::Variant::Dark;
    else if (scheme == Qt::ColorScheme::Light)
        requested = Lumora::Variant::Light;
    if (requested == requestedVariant)
        return;
    requestedVariant = requested;
    if (!QGuiApplication::desktopSettingsAware())
        return;
    const Lumora::Appearance next
        = Lumora::resolveAppearance(*configManager(), DesktopSettings::instance()->state(), requestedVariant);
    if (!next.sameLook(inForce))
        applySettings();
}
#endif

#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
Qt::ContrastPreference PlatformTheme::contrastPreference() const
{
    return inForce.variant == Lumora::Variant::HighContrast ? Qt::ContrastPreference::HighContrast
                                                            : Qt::ContrastPreference::NoPreference;
}
#endif

QString PlatformTheme::kdeSchemePath()
{
    const ConfigManager *config = configManager();
    if (!kdeFrameworks)
        return config->activeColorScheme;
    return kdeFrameworks->schemePath(config->activeColorScheme, config->activeAccent);
}

bool PlatformTheme::eventFilter(QObject *watched, QEvent *event)
{
    if (kdeFrameworks && event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
            == QPlatformSurfaceEvent::SurfaceCreated)
        kdeFrameworks->finishStartup();
    if (watched == QCoreApplication::instance() && event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == colorSchemeProperty
        && watched->property(colorSchemeProperty).toString().isEmpty()) {
        applySettings();
    }
    return QObject::eventFilter(watched, event);
}

const QPalette *PlatformTheme::palette(Palette type) const
{
    // Qt Quick Controls ask for a palette per kind of control, and widgets
    // take them as class palettes; where the answer is null, the style's own
    // colors show instead of the scheme's.
    if (schemePalette && type >= 0 && type < NPalettes)
        return &*schemePalette;
    return QPlatformTheme::palette(type);
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
Qt::ColorScheme PlatformTheme::colorScheme() const
{
    if (!schemePalette)
        return Qt::ColorScheme::Unknown;
    return isDark(*schemePalette) ? Qt::ColorScheme::Dark : Qt::ColorScheme::Light;
}
#else
QPlatformTheme::Appearance PlatformTheme::appearance() const
{
    if (!schemePalette)
        return Appearance::Unknown;
    return isDark(*schemePalette) ? Appearance::Dark : Appearance::Light;
}
#endif

bool PlatformTheme::isDark(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    return window.lightnessF() < text.lightnessF();
}

void PlatformTheme::applyGtkColorScheme()
{
    if (!dialogPlatformTheme || pluginKey(appliedDialogTheme) != QLatin1String("gtk3"))
        return;
    // Without a color scheme GTK's own choice comes back.
    const std::optional<bool> dark = schemePalette ? std::optional(isDark(*schemePalette)) : gtkPreferDarkBefore;
    if (!dark)
        return;
    const std::optional<bool> previous = setGtkPreferDark(*dark);
    if (!gtkPreferDarkBefore)
        gtkPreferDarkBefore = previous;
    if (previous && *previous != *dark)
        qCDebug(logPlatformTheme) << "GTK dialogs prefer the" << (*dark ? "dark" : "light") << "variant";
}

const QFont *PlatformTheme::font(Font type) const
{
    return type == FixedFont ? &fixedFont : &systemFont;
}

QVariant PlatformTheme::themeHint(ThemeHint hint) const
{
    const ConfigManager *config = configManager();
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
        return QString(ownKey);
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
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Qt's Wayland client loads the cursor theme from these hints; without a
    // setting Qt's own answer stands.
    case MouseCursorTheme:
        if (!config->cursorTheme.isEmpty())
            return config->cursorTheme;
        break;
    case MouseCursorSize:
        if (config->cursorSize > 0)
            return QSize(config->cursorSize, config->cursorSize);
        break;
#endif
    }
    return QGenericUnixTheme::themeHint(hint);
}

QStringList PlatformTheme::iconPaths()
{
    QStringList candidates { QDir::homePath() + QLatin1String("/.icons") };
    const QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &dir : dataDirs)
        candidates.append(dir + QLatin1String("/icons"));

    QStringList paths;
    paths.reserve(candidates.size());
    for (const QString &candidate : std::as_const(candidates)) {
        if (!paths.contains(candidate, Qt::CaseSensitive) && QDir(candidate).exists())
            paths.append(candidate);
    }
    return paths;
}

void PlatformTheme::loadDialogTheme()
{
    const QString value = configManager()->dialogTheme;
    if (value == appliedDialogTheme)
        return;
    appliedDialogTheme = value;
    dialogPlatformTheme.reset();

    if (value.isEmpty() || isOwnKey(value)
        || QCoreApplication::applicationName().startsWith(QLatin1String("xdg-desktop-portal"), Qt::CaseSensitive))
        return;

    dialogPlatformTheme.reset(QPlatformThemeFactory::create(value, QString()));
    if (dialogPlatformTheme)
        qCDebug(logPlatformTheme) << "Using dialogs from" << value;
    else
        qCWarning(logPlatformTheme) << "Failed to load dialog theme" << value;
    applyGtkColorScheme();
}

QIcon PlatformTheme::fileIcon(const QFileInfo &fileInfo, IconOptions iconOptions) const
{
    if (iconOptions.testFlag(DontUseCustomDirectoryIcons) && fileInfo.isDir())
        return QIcon::fromTheme(QStringLiteral("inode-directory"));
    const QMimeDatabase mimeDatabase;
    return QIcon::fromTheme(mimeDatabase.mimeTypeForFile(fileInfo, QMimeDatabase::MatchDefault).iconName());
}

QIconEngine *PlatformTheme::createIconEngine(const QString &iconName) const
{
    return new IconEngine(iconName, IconLoader::global());
}

bool PlatformTheme::usePlatformNativeDialog(DialogType type) const
{
    if (dialogPlatformTheme && !(type == FileDialog && portalFileChooserMissing()))
        return dialogPlatformTheme->usePlatformNativeDialog(type);
    return QPlatformTheme::usePlatformNativeDialog(type);
}

QPlatformDialogHelper *PlatformTheme::createPlatformDialogHelper(DialogType type) const
{
    if (dialogPlatformTheme && !(type == FileDialog && portalFileChooserMissing()))
        return dialogPlatformTheme->createPlatformDialogHelper(type);
    return QPlatformTheme::createPlatformDialogHelper(type);
}

// Qt's portal theme shows its file dialog through the portal only: where no
// portal answers, it hands the dialog to the platform theme of the desktop
// that XDG_CURRENT_DESKTOP names (GTK's own dialog, loaded into the
// application, for GNOME and the like), on Qt 6.4 only once its call to a
// portal that never answers has timed out, 25 seconds with the application
// frozen. Asked once for each process that owns the portal's name, and once
// while there is none.
bool PlatformTheme::portalFileChooserMissing() const
{
    if (pluginKey(appliedDialogTheme) != portalTheme)
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *busInterface = bus.isConnected() ? bus.interface() : nullptr;
    const QString owner = busInterface ? busInterface->serviceOwner(portalService).value() : QString();
    if (portalCheck && portalCheck->owner == owner)
        return !portalCheck->answers;

    bool answers = false;
    if (!busInterface || (owner.isEmpty() && !busInterface->activatableServiceNames().value().contains(portalService))) {
        qCDebug(logPlatformTheme) << "Qt's own file dialog: no desktop portal on the session bus";
    } else {
        // Starts the portal where the bus can.
        QDBusMessage call = QDBusMessage::createMethodCall(portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << QStringLiteral("org.freedesktop.portal.FileChooser") << QStringLiteral("version");
        const QDBusMessage reply = bus.call(call, QDBus::Block, portalAnswerTimeout);
        answers = reply.type() == QDBusMessage::ReplyMessage;
        if (!answers)
            qCDebug(logPlatformTheme) << "Qt's own file dialog: the desktop portal has no file chooser that answers:"
                                      << reply.errorName();
    }
    portalCheck = PortalCheck { busInterface ? busInterface->serviceOwner(portalService).value() : QString(), answers };
    return !answers;
}

#include "platformtheme.h"

#include "colorscheme.h"
#include "configmanager.h"
#include "configwatcher.h"
#include "iconengine.h"
#include "iconloader.h"

#include <QApplication>
#include <QDir>
#include <QDynamicPropertyChangeEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <cstring>
#include <memory>
#include <string>

#include <dlfcn.h>
#include <link.h>

namespace {

const char colorSchemeProperty[] = "KDE_COLOR_SCHEME_PATH";
const QLatin1String ownKey("lumora");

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
    if (!QFile::exists(confPath))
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
        applySettings();
        QMetaObject::invokeMethod(this, &PlatformTheme::applySettings, Qt::QueuedConnection);

        QCoreApplication::instance()->setProperty(colorSchemeProperty, configManager()->colorScheme);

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

    const ConfigManager *config = configManager();

    systemFont = QFont(config->fontFamily, config->fontSize, config->fontWeight, false);
    fixedFont = QFont(config->fontFixedFamily, config->fontFixedSize, config->fontFixedWeight, false);

    if (!config->colorScheme.isEmpty())
        schemePalette = Style::loadColorScheme(config->colorScheme);
    else
        schemePalette.reset();

    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, !config->menusHaveIcons);

    QCoreApplication *app = QCoreApplication::instance();
    if (!config->colorScheme.isEmpty()) {
        app->setProperty(colorSchemeProperty, config->colorScheme);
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

        if (config->iconTheme != appliedIconTheme && !QIconLoader::instance()->hasUserTheme()) {
            QIconLoader::instance()->updateSystemTheme();
            IconLoader::global()->newIconLoader();
        }

        QWindowSystemInterface::handleThemeChange();
        QApplication::setFont(systemFont);

        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            QCoreApplication::postEvent(widget, new QEvent(QEvent::ThemeChange));
            widget->update();
        }

        if (config->style != appliedStyle && QApplication::style()->objectName() == ownKey)
            QApplication::setStyle(QStyleFactory::create(ownKey));
    }

    appliedStyle = config->style;
    appliedIconTheme = config->iconTheme;
    settingsApplied = true;
}

void PlatformTheme::onConfigChanged()
{
    configManager()->reload();
    ConfigWatcher::instance()->setupFileWatching();
    applySettings();
    loadDialogTheme();
}

bool PlatformTheme::eventFilter(QObject *watched, QEvent *event)
{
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
        return config->iconTheme;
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
    if (dialogPlatformTheme)
        return dialogPlatformTheme->usePlatformNativeDialog(type);
    return QPlatformTheme::usePlatformNativeDialog(type);
}

QPlatformDialogHelper *PlatformTheme::createPlatformDialogHelper(DialogType type) const
{
    if (dialogPlatformTheme)
        return dialogPlatformTheme->createPlatformDialogHelper(type);
    return QPlatformTheme::createPlatformDialogHelper(type);
}

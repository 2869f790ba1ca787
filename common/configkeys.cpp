#include "configkeys_p.h"

#include "appearance.h"
#include "configlocation_p.h"
#include "configreaders_p.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>

namespace Lumora {

using Type = ConfigKey::Type;

// The range of keys that are no numbers.
constexpr std::pair<int, int> anyInt { std::numeric_limits<int>::min(), std::numeric_limits<int>::max() };

// Reading order of the loader. The ranges are those of Qt 6:
// QPlatformDialogHelper::ButtonLayout WinLayout..AndroidLayout,
// QPlatformTheme::KeyboardSchemes WindowsKeyboardScheme..CdeKeyboardScheme,
// QPlatformTheme::UiEffect GeneralUiEffect (0x1) .. HoverEffect (0x80).
static const ConfigKey keyTable[] = {
    {"theme.colorScheme", Type::Path, &ConfigManager::colorScheme, "Path of a KDE color scheme file (.colors); a leading ~ means the home directory"},
    {"theme.iconTheme", Type::String, &ConfigManager::iconTheme, "Icon theme name, as in an icon search path (e.g. breeze-dark)"},
    {"theme.cursorTheme", Type::String, &ConfigManager::cursorTheme, "Mouse cursor theme, by folder name in an icon search path (e.g. breeze_cursors); empty: XCURSOR_THEME, else the theme named default"},
    {"theme.cursorSize", Type::Int, &ConfigManager::cursorSize, "Mouse cursor size in pixels (e.g. 24, 32, 48); 0: XCURSOR_SIZE, else 24"},
    {"theme.style", Type::String, &ConfigManager::style, "Widget style wrapped by the lumora style (e.g. Fusion); empty means Fusion"},
    {"theme.quickStyle", Type::String, &ConfigManager::quickStyle, "Qt Quick Controls style (e.g. Basic, Fusion, Material); read at application start"},
    {"theme.fontFixed.family", Type::String, &ConfigManager::fontFixedFamily, "Family of the fixed-width font"},
    {"theme.fontFixed.size", Type::Int, &ConfigManager::fontFixedSize, "Point size of the fixed-width font"},
    {"theme.fontFixed.weight", Type::Int, &ConfigManager::fontFixedWeight, "Weight of the fixed-width font on Qt's scale (400 normal, 700 bold); -1 for none"},
    {"theme.font.family", Type::String, &ConfigManager::fontFamily, "Family of the general font"},
    {"theme.font.size", Type::Int, &ConfigManager::fontSize, "Point size of the general font"},
    {"theme.font.weight", Type::Int, &ConfigManager::fontWeight, "Weight of the general font on Qt's scale (400 normal, 700 bold); -1 for none"},
    {"misc.singleClickActivate", Type::Bool, &ConfigManager::singleClickActivate, "Item views activate items on a single click"},
    {"misc.menusHaveIcons", Type::Bool, &ConfigManager::menusHaveIcons, "Menus show icons"},
    {"misc.shortcutsForContextMenus", Type::Bool, &ConfigManager::shortcutsForContextMenus, "Context menus show shortcuts"},
    {"misc.cursorFlashTime", Type::Int, &ConfigManager::cursorFlashTime, "Text cursor flash period in milliseconds (0: no flashing)"},
    {"misc.mouseDoubleClickInterval", Type::Int, &ConfigManager::mouseDoubleClickInterval, "Double-click interval in milliseconds"},
    {"misc.toolButtonStyle", Type::Int, &ConfigManager::toolButtonStyle, "Qt::ToolButtonStyle: 0 icon only, 1 text only, 2 text beside icon, 3 text under icon, 4 as Qt chooses by itself (icon only)", Qt::ToolButtonIconOnly, Qt::ToolButtonFollowStyle},
    {"misc.dialogButtonBoxLayout", Type::Int, &ConfigManager::dialogButtonBoxLayout, "Dialog button order: 0 Windows, 1 macOS, 2 KDE, 3 GNOME, 4 Android", 0, 4},
    {"misc.keyboardScheme", Type::Int, &ConfigManager::keyboardScheme, "Keyboard shortcut scheme: 0 Windows, 1 macOS, 2 X11, 3 KDE, 4 GNOME, 5 CDE", 0, 5},
    {"misc.uiEffects", Type::Int, &ConfigManager::uiEffects, "QPlatformTheme::UiEffect flags: 1 general, 2 animate menu, 4 fade menu, 8 animate combo, 16 animate tooltip, 32 fade tooltip, 64 animate toolbox, 128 hover", 0, 0xff},
    {"misc.wheelScrollLines", Type::Int, &ConfigManager::wheelScrollLines, "Lines scrolled per mouse wheel step"},
    {"misc.dialogTheme", Type::String, &ConfigManager::dialogTheme, "Key of another installed Qt platform theme that provides native dialogs (e.g. xdgdesktopportal, gtk3)"},
    {"theme.appearance", Type::String, &ConfigManager::appearance, "Light or dark: auto (as the desktop's settings portal says; light without one), light or dark", anyInt.first, anyInt.second, "auto|light|dark"},
    {"theme.colorSchemeLight", Type::Path, &ConfigManager::colorSchemeLight, "Color scheme file when the appearance is light; empty means theme.colorScheme"},
    {"theme.colorSchemeDark", Type::Path, &ConfigManager::colorSchemeDark, "Color scheme file when the appearance is dark; empty means theme.colorScheme"},
    {"theme.colorSchemeHighContrast", Type::Path, &ConfigManager::colorSchemeHighContrast, "Color scheme file used whenever the desktop asks for high contrast; empty means none"},
    {"theme.iconThemeLight", Type::String, &ConfigManager::iconThemeLight, "Icon theme when the appearance is light; empty means theme.iconTheme"},
    {"theme.iconThemeDark", Type::String, &ConfigManager::iconThemeDark, "Icon theme when the appearance is dark; empty means theme.iconTheme"},
    {"theme.accentColor", Type::String, &ConfigManager::accentColor, "Accent color baked into the color scheme: a color (#rrggbb), auto (the desktop's accent color, if it has one) or empty for the scheme's own colors"},
};

QStringList ConfigKey::choiceList() const
{
    return choices ? QString::fromLatin1(choices).split(QLatin1Char('|')) : QStringList();
}

std::span<const ConfigKey> configKeys()
{
    return keyTable;
}

QJsonValue currentValue(const ConfigManager &record, const ConfigKey &key)
{
    return std::visit([&record](auto member) { return QJsonValue(record.*member); }, key.field);
}

static const ConfigManager &defaults()
{
    static const ConfigManager record;
    return record;
}

QJsonValue defaultValue(const ConfigKey &key)
{
    return currentValue(defaults(), key);
}

void readKeys(const QJsonObject &root, ConfigManager &record)
{
    for (const ConfigKey &key : keyTable) {
        const QString name = QString::fromLatin1(key.key);
        switch (key.type) {
        case Type::Path:
        case Type::String: {
            auto field = std::get<QString ConfigManager::*>(key.field);
            QString value = readString(root, name, defaults().*field);
            if (key.choices && !key.choiceList().contains(value)) {
                qCDebug(logConfigManager) << "Config:" << name << "takes one of" << key.choiceList().join(QLatin1String(", "))
                                          << "but got" << value << "- using default:" << defaults().*field;
                value = defaults().*field;
            }
            record.*field = key.type == Type::Path ? expandHomePath(value) : value;
            break;
        }
        case Type::Int: {
            auto field = std::get<int ConfigManager::*>(key.field);
            record.*field = readInt(root, name, defaults().*field);
            break;
        }
        case Type::Bool:
            record.*std::get<bool ConfigManager::*>(key.field) = readBool(root, name);
            break;
        }
    }
    applyAppearance(record, DesktopState());
}

} // namespace Lumora

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configkeys_p.h"

#include "appearance.h"
#include "applications.h"
#include "configlocation.h"
#include "configreaders_p.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>

namespace Lumora {

using Type = ConfigKey::Type;

// The weights a font takes, by the names of QFont::Weight.
static const char fontWeights[]
    = "-1=The family's own|100=Thin|200=Extra light|300=Light|400=Normal|500=Medium|600=Demibold|700=Bold|"
      "800=Extra bold|900=Black";

// The range of keys that are no numbers.
constexpr std::pair<int, int> anyInt { std::numeric_limits<int>::min(), std::numeric_limits<int>::max() };
// Point sizes as far as QFontDatabase::standardSizes() goes. Every widget
// grows with its font: at 200 points an application takes seconds and
// hundreds of megabytes to start, and far beyond, styles crash drawing it.
constexpr std::pair<int, int> fontSizes { 1, 72 };
// QFont's weight scale, 1 (Thin) to 1000, with -1 for the family's own.
constexpr std::pair<int, int> fontWeightRange { -1, 1000 };

// Reading order of the loader. An Int key's range is what Qt takes for it
// without misbehaving; the ranges of enums and flags are those of Qt 6:
// QPlatformDialogHelper::ButtonLayout WinLayout..AndroidLayout,
// QPlatformTheme::KeyboardSchemes WindowsKeyboardScheme..CdeKeyboardScheme,
// QPlatformTheme::UiEffect GeneralUiEffect (0x1) .. HoverEffect (0x80).
static const ConfigKey keyTable[] = {
    {"theme.colorScheme", "Color scheme", Type::Path, &ConfigManager::colorScheme, "Path of a KDE color scheme file (.colors); a leading ~ means the home directory"},
    {"theme.iconTheme", "Icon theme", Type::String, &ConfigManager::iconTheme, "Icon theme name, as in an icon search path (e.g. breeze-dark)"},
    {"theme.cursorTheme", "Cursor theme", Type::String, &ConfigManager::cursorTheme, "Mouse cursor theme, by folder name in an icon search path (e.g. breeze_cursors); empty: XCURSOR_THEME, else the theme named default"},
    {"theme.cursorSize", "Cursor size", Type::Int, &ConfigManager::cursorSize, "Mouse cursor size in pixels (e.g. 24, 32, 48); 0: XCURSOR_SIZE, else 24"},
    {"theme.style", "Widget style", Type::String, &ConfigManager::style, "Widget style wrapped by the lumora style (e.g. Fusion); empty means Fusion"},
    {"theme.quickStyle", "Qt Quick Controls style", Type::String, &ConfigManager::quickStyle, "Qt Quick Controls style (e.g. Basic, Fusion, Material); read at application start"},
    {"theme.fontFixed.family", "Fixed-width font", Type::String, &ConfigManager::fontFixedFamily, "Family of the fixed-width font"},
    {"theme.fontFixed.size", "Fixed-width font size", Type::Int, &ConfigManager::fontFixedSize, "Point size of the fixed-width font", fontSizes.first, fontSizes.second},
    {"theme.fontFixed.weight", "Fixed-width font weight", Type::Int, &ConfigManager::fontFixedWeight, "Weight of the fixed-width font on Qt's scale", fontWeightRange.first, fontWeightRange.second, nullptr, fontWeights},
    {"theme.font.family", "General font", Type::String, &ConfigManager::fontFamily, "Family of the general font"},
    {"theme.font.size", "General font size", Type::Int, &ConfigManager::fontSize, "Point size of the general font", fontSizes.first, fontSizes.second},
    {"theme.font.weight", "General font weight", Type::Int, &ConfigManager::fontWeight, "Weight of the general font on Qt's scale", fontWeightRange.first, fontWeightRange.second, nullptr, fontWeights},
    {"misc.singleClickActivate", "Open items with a single click", Type::Bool, &ConfigManager::singleClickActivate, "Item views activate items on a single click"},
    {"misc.menusHaveIcons", "Show icons in menus", Type::Bool, &ConfigManager::menusHaveIcons, "Menus show icons"},
    {"misc.shortcutsForContextMenus", "Show shortcuts in context menus", Type::Bool, &ConfigManager::shortcutsForContextMenus, "Context menus show shortcuts"},
    {"misc.cursorFlashTime", "Text cursor flash period", Type::Int, &ConfigManager::cursorFlashTime, "Text cursor flash period in milliseconds (0: no flashing)"},
    {"misc.mouseDoubleClickInterval", "Double-click interval", Type::Int, &ConfigManager::mouseDoubleClickInterval, "Double-click interval in milliseconds"},
    {"misc.toolButtonStyle", "Tool buttons", Type::Int, &ConfigManager::toolButtonStyle, "Qt::ToolButtonStyle", Qt::ToolButtonIconOnly, Qt::ToolButtonFollowStyle, nullptr, "0=Icon only|1=Text only|2=Text beside icon|3=Text under icon|4=As Qt chooses by itself (icon only)"},
    {"misc.dialogButtonBoxLayout", "Dialog button order", Type::Int, &ConfigManager::dialogButtonBoxLayout, "Dialog button order", 0, 4, nullptr, "0=Windows|1=macOS|2=KDE|3=GNOME|4=Android"},
    {"misc.keyboardScheme", "Keyboard shortcuts", Type::Int, &ConfigManager::keyboardScheme, "Keyboard shortcut scheme", 0, 5, nullptr, "0=Windows|1=macOS|2=X11|3=KDE|4=GNOME|5=CDE"},
    {"misc.uiEffects", "Animations", Type::Int, &ConfigManager::uiEffects, "QPlatformTheme::UiEffect flags", 0, 0xff, nullptr,
     "1=General|2=Animate menus|4=Fade menus|8=Animate combo boxes|16=Animate tooltips|32=Fade tooltips|64=Animate tool boxes|128=Hover", true},
    {"misc.wheelScrollLines", "Lines per wheel step", Type::Int, &ConfigManager::wheelScrollLines, "Lines scrolled per mouse wheel step"},
    {"misc.dialogTheme", "Dialogs", Type::String, &ConfigManager::dialogTheme, "Key of another installed Qt platform theme that provides native dialogs (e.g. xdgdesktopportal, gtk3)"},
    {"theme.appearance", "Light or dark", Type::String, &ConfigManager::appearance, "Light or dark: auto (as the desktop's settings portal says; light without one), light or dark", anyInt.first, anyInt.second, "auto|light|dark", "auto=As the desktop says|light=Light|dark=Dark"},
    {"theme.colorSchemeLight", "Light color scheme", Type::Path, &ConfigManager::colorSchemeLight, "Color scheme file when the appearance is light; empty means theme.colorScheme"},
    {"theme.colorSchemeDark", "Dark color scheme", Type::Path, &ConfigManager::colorSchemeDark, "Color scheme file when the appearance is dark; empty means theme.colorScheme"},
    {"theme.colorSchemeHighContrast", "High-contrast color scheme", Type::Path, &ConfigManager::colorSchemeHighContrast, "Color scheme file used whenever the desktop asks for high contrast; empty means none"},
    {"theme.iconThemeLight", "Light icon theme", Type::String, &ConfigManager::iconThemeLight, "Icon theme when the appearance is light; empty means theme.iconTheme"},
    {"theme.iconThemeDark", "Dark icon theme", Type::String, &ConfigManager::iconThemeDark, "Icon theme when the appearance is dark; empty means theme.iconTheme"},
    {"theme.accentColor", "Accent color", Type::String, &ConfigManager::accentColor, "Accent color baked into the color scheme: a color (#rrggbb), auto (the desktop's accent color, if it has one) or empty for the scheme's own colors"},
};

// Splits the table text at '|', then each entry at its first '=', so a label may itself contain
// '='. "0=Windows|1=macOS" gives {"0", "Windows"} and {"1", "macOS"}; an entry without '=' becomes
// a value with an empty label.
QList<ConfigKey::ValueLabel> ConfigKey::valueLabelList() const
{
    QList<ValueLabel> list;
    if (!valueLabels)
        return list;
    const QStringList entries = QString::fromUtf8(valueLabels).split(QLatin1Char('|'));
    for (const QString &entry : entries)
        list.append({ entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1) });
    return list;
}

// Builds the text from valueLabelList(): misc.dialogButtonBoxLayout becomes "Dialog button order:
// 0 Windows, 1 macOS, 2 KDE, 3 GNOME, 4 Android".
QString ConfigKey::fullDescription() const
{
    QString text = QString::fromUtf8(description);
    // String keys with labels, such as theme.appearance, return here: their words are not appended
    // to the description.
    if (type != Type::Int || !valueLabels)
        return text;
    QStringList values;
    for (const ValueLabel &value : valueLabelList())
        values << value.value + QLatin1Char(' ') + value.label;
    return text + QLatin1String(": ") + values.join(QLatin1String(", "));
}

// An empty list means that any string is allowed, not that none is. Callers therefore test choices
// for null before they look a word up here; without that test every free-form string would be
// refused.
QStringList ConfigKey::choiceList() const
{
    return choices ? QString::fromLatin1(choices).split(QLatin1Char('|')) : QStringList();
}

// The span views the static table, so it stays valid for the life of the process and keeps the
// reading order.
std::span<const ConfigKey> configKeys()
{
    return keyTable;
}

// The variant's alternative selects the member's type, and with it the JSON type: a QString
// becomes a string, an int a number, a bool a boolean. A Path key gives the path as stored, after
// expandHomePath(), which can differ from the text in the file.
QJsonValue currentValue(const ConfigManager &record, const ConfigKey &key)
{
    return std::visit([&record](auto member) { return QJsonValue(record.*member); }, key.field);
}

// One default-constructed record, built on first use and never loaded from a file. The member
// initialisers of ConfigManager thus remain the single source of defaults for the loader, the
// messages and defaultValue().
static const ConfigManager &defaults()
{
    static const ConfigManager record;
    return record;
}

QJsonValue defaultValue(const ConfigKey &key)
{
    return currentValue(defaults(), key);
}

// For Int keys only: std::get throws std::bad_variant_access if the field is a string or bool.
// Value 9 for misc.dialogButtonBoxLayout reads "is 9, outside the range 0 to 4; the default 0 is
// used".
QString outsideRangeMessage(const ConfigKey &key, int value)
{
    return QStringLiteral("\"%1\" is %2, outside the range %3 to %4; the default %5 is used")
        .arg(QLatin1String(key.key))
        .arg(value)
        .arg(key.minimum)
        .arg(key.maximum)
        .arg(defaults().*std::get<int ConfigManager::*>(key.field));
}

// Judges type and range but not the words of a key with choices; takesValue() adds that test. An
// unknown word for theme.appearance therefore counts as Usable here.
ValueVerdict keyVerdict(const ConfigKey &key, const QJsonValue &value)
{
    switch (key.type) {
    case Type::Int: {
        // The type verdict comes first, because the cast to int below is meant only for a value
        // already found usable. A font size of 300 passes as an int, then fails the range 1 to 72
        // and becomes OutsideKeyRange.
        const ValueVerdict number = intVerdict(value);
        if (number == ValueVerdict::Usable && !key.takes(int(value.toDouble())))
            return ValueVerdict::OutsideKeyRange;
        return number;
    }
    case Type::Bool:
        return boolVerdict(value);
    case Type::String:
    case Type::Path:
        break;
    }
    return stringVerdict(value);
}

// The word comparison is case-sensitive: theme.appearance takes "dark" but not "Dark". toString()
// is reached only after the verdict has established a usable value.
bool takesValue(const ConfigKey &key, const QJsonValue &value)
{
    return keyVerdict(key, value) == ValueVerdict::Usable
        && (!key.choices || key.choiceList().contains(value.toString()));
}

// What a member of "applications" gives over the common settings in record.
// A key it leaves out, or gives a value the loader refuses, keeps the common value.
static void readApplicationKeys(const QJsonObject &member, const QString &memberName, ConfigManager &record)
{
    for (const ConfigKey &key : keyTable) {
        // The same dotted path as in the common settings is looked up, but starting from the
        // member instead of the document's root.
        const QJsonValue value = valueAtPath(member, QString::fromLatin1(key.key));
        // A key left out is normal for a member, so it is passed over without the log line that a
        // refused value gets.
        if (keyVerdict(key, value) == ValueVerdict::Missing)
            continue;
        // Checked before anything is written, so record keeps what readKeys() stored: with a
        // common font size of 12 and a member giving 300, the size stays 12 and does not fall back
        // to the default 11.
        if (!takesValue(key, value)) {
            qCDebug(logConfigManager) << "Config: applications member" << memberName << "gives" << key.key << value
                                      << "which is refused - the common value stays";
            continue;
        }
        // Each case must name the field type that the table pairs with that key type; a row whose
        // type and field disagree makes std::get throw.
        switch (key.type) {
        case Type::Path:
            record.*std::get<QString ConfigManager::*>(key.field) = expandHomePath(value.toString());
            break;
        case Type::String:
            record.*std::get<QString ConfigManager::*>(key.field) = value.toString();
            break;
        case Type::Int:
            record.*std::get<int ConfigManager::*>(key.field) = int(value.toDouble());
            break;
        case Type::Bool:
            record.*std::get<bool ConfigManager::*>(key.field) = boolValue(value);
            break;
        }
    }
    // leaveAlone has no row in the table, so it is read separately. A missing or unusable value
    // counts as false.
    const QJsonValue leaveAlone = member.value(leaveAloneKey);
    record.leaveAlone = boolVerdict(leaveAlone) == ValueVerdict::Usable && boolValue(leaveAlone);
}

// The member of the document's "applications" that names record's
// application, read over the common settings.
static void readApplicationMember(const QJsonObject &root, ConfigManager &record)
{
    // A reload works on the same record, so the results of the previous load are cleared first.
    // Otherwise a member since removed from the file would still be named here and could still set
    // leaveAlone.
    record.applicationMember.clear();
    record.leaveAlone = false;
    // toObject() gives an empty object for a missing value or one of another type, so
    // hasApplications is false in those cases as well as for an empty "applications".
    const QJsonObject applications = root.value(applicationsKey).toObject();
    record.hasApplications = !applications.isEmpty();
    // record.application is an input here: it must be set before loading, and the loader does not
    // change it.
    const std::optional<ApplicationMatch> match = matchApplication(applications, record.application);
    if (!match)
        return;
    const QJsonValue member = applications.value(match->member);
    if (!member.isObject()) {
        qCDebug(logConfigManager) << "Config: applications member" << match->member
                                  << "is no object - the common settings apply";
        return;
    }
    // Set only once the member is known to be an object, so a non-empty applicationMember means
    // that its keys were read.
    record.applicationMember = match->member;
    readApplicationKeys(member.toObject(), match->member, record);
}

// Works in three passes whose order matters: common values from the table, the matching
// application's values over them, then the active theme fields derived from the result. Every
// table key is assigned in the first pass, so no value from an earlier load survives it.
void readKeys(const QJsonObject &root, ConfigManager &record)
{
    for (const ConfigKey &key : keyTable) {
        const QString name = QString::fromLatin1(key.key);
        switch (key.type) {
        case Type::Path:
        case Type::String: {
            auto field = std::get<QString ConfigManager::*>(key.field);
            // The default goes in as the fallback, so a missing key arrives below as its default.
            // For a key with choices that default must be one of the words, as "auto" is for
            // theme.appearance, or each load without the key would log a refusal.
            QString value = readString(root, name, defaults().*field);
            if (key.choices && !key.choiceList().contains(value)) {
                qCDebug(logConfigManager) << "Config:" << name << "takes one of" << key.choiceList().join(QLatin1String(", "))
                                          << "but got" << value << "- using default:" << defaults().*field;
                value = defaults().*field;
            }
            // Only Path values have a leading ~ expanded; a String such as a font family is stored
            // as read.
            record.*field = key.type == Type::Path ? expandHomePath(value) : value;
            break;
        }
        case Type::Int: {
            auto field = std::get<int ConfigManager::*>(key.field);
            int value = readInt(root, name, defaults().*field);
            // The range is tested after reading, so the fallback is tested too and a row's range
            // has to include its default: font weight -1 lies within -1 to 1000.
            if (!key.takes(value)) {
                qCDebug(logConfigManager) << "Config:" << qUtf8Printable(outsideRangeMessage(key, value));
                value = defaults().*field;
            }
            record.*field = value;
            break;
        }
        case Type::Bool:
            record.*std::get<bool ConfigManager::*>(key.field) = readBool(root, name);
            break;
        }
    }
    // Must follow the loop: with a common font size of 11 and a member giving 13, the record ends
    // at 13, while the reverse order would put 11 back.
    readApplicationMember(root, record);
    // Comes last because the member may have changed the appearance or the schemes that the active
    // fields are derived from.
    applyAppearance(record, DesktopState());
}

} // namespace Lumora

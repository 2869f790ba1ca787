// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "appearance.h"
#include "colorscheme.h"
#include "dialogdelegation.h"
#include "kdeframeworks.h"
#include "qtcompat_p.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

/*
 * The platform theme "lumora": Qt holds one for the life of the application.
 *
 * It answers Qt's palette, font and theme-hint questions from what its last
 * settings pass decided (settingspass.cpp), runs a pass at start and for
 * every change that the ConfigWatcher announces or the desktop's settings
 * portal reports, and hands native dialogs to the platform theme that the
 * dialogTheme setting names (dialogdelegation.cpp).
 *
 * GUI thread only.
 */
class PlatformTheme : public QObject, public Lumora::QtCompat::CompatTheme {
    Q_OBJECT

public:
    PlatformTheme();
    ~PlatformTheme() override;

    // With a color scheme, its palette for every kind of palette (system,
    // buttons, item views, menus, ...); without one, the base answer.
    const QPalette *palette(Palette type = SystemPalette) const override;
    const QFont *font(Font type = SystemFont) const override;
    QVariant themeHint(ThemeHint hint) const override;
    QIcon fileIcon(const QFileInfo &fileInfo, IconOptions iconOptions = {}) const override;
    QIconEngine *createIconEngine(const QString &iconName) const override;
    bool usePlatformNativeDialog(DialogType type) const override;
    QPlatformDialogHelper *createPlatformDialogHelper(DialogType type) const override;

    // Dark when the scheme's window is darker than its text, light
    // otherwise; no answer without a color scheme.
    std::optional<bool> schemeIsDark() const override;
    // The application's own choice of Lumora's light or dark scheme;
    // nullopt: the desktop's and the file's choice again.
    void onColorSchemeRequested(std::optional<bool> dark) override;
    // While the high-contrast scheme is in use.
    bool highContrast() const override;

    // The existing icon theme directories (Lumora::iconThemeSearchPaths()).
    static QStringList iconPaths();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // The settings pass, for the light or dark that applies now.
    void applySettings();
    void onConfigChanged();
    void onDesktopChanged();

private:
    void loadDialogTheme();
    // The record follows the application's names: an application may set its
    // desktop file name or application name after Qt loaded the theme.
    void followApplicationNames();
    // Leaving an application alone means not loading the theme at all: when
    // the record just read says so, the running application keeps the
    // settings of before until it starts again. Whether it said so.
    bool keepSettingsIfLeftAlone(const ConfigManager &before);

    // The light or dark, scheme and icon theme that apply now.
    Lumora::Appearance currentAppearance() const;
    // The settings pass (settingspass.cpp): takes up the settings for this
    // appearance and its color scheme (read here when not given), then,
    // after the first pass, puts them into the running application.
    void runSettingsPass(const Lumora::Appearance &appearance, std::optional<Lumora::ColorSchemeLook> scheme = {});
    void updateRunningApplication();

    // What the last settings pass decided.
    Lumora::Appearance inForce;
    QFont fixedFont;
    QFont systemFont;
    std::optional<Lumora::ColorSchemeLook> schemeInForce;
    // The widget style and icon theme the running application was last given.
    QString appliedStyle;
    QString appliedIconTheme;
    bool settingsApplied = false;
    // The application set a font of its own; it keeps it, as with plain Qt.
    bool applicationHasOwnFont = false;
    std::optional<Lumora::Variant> requestedVariant;

    std::optional<KdeFrameworks> kdeFrameworks;
    DialogDelegation dialogs;
};

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "appearance.h"
#include "kdeframeworks.h"
#include "qtprivate_p.h"

#include <QFont>
#include <QLoggingCategory>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

/*
 * The platform theme "lumora": Qt holds one for the life of the application.
 *
 * It answers Qt's palette, font and theme-hint questions from the settings,
 * pushes the settings into the running application (fonts, color scheme,
 * menu icons, icon theme, widget style) and follows every change that the
 * ConfigWatcher announces. Native dialogs come from the platform theme named
 * by the dialogTheme setting, if any.
 *
 * GUI thread only.
 */
class PlatformTheme : public QObject, public QGenericUnixTheme {
    Q_OBJECT

public:
    PlatformTheme();
    ~PlatformTheme() override;

    // With a color scheme, its palette for every kind of palette (system,
    // buttons, item views, menus, ...); without one, the base answer.
    const QPalette *palette(Palette type = SystemPalette) const override;
    // Dark when the scheme's window is darker than its text, Light otherwise;
    // Unknown without a color scheme. Follows every settings pass.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    Qt::ColorScheme colorScheme() const override;
#else
    Appearance appearance() const override;
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Light or Dark: this application's own choice of Lumora's light or dark
    // scheme; Unknown: the desktop's and the file's choice again.
    void requestColorScheme(Qt::ColorScheme scheme) override;
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    // HighContrast while the high-contrast scheme is in use.
    Qt::ContrastPreference contrastPreference() const override;
#endif
    const QFont *font(Font type = SystemFont) const override;
    QVariant themeHint(ThemeHint hint) const override;
    QIcon fileIcon(const QFileInfo &fileInfo, IconOptions iconOptions = {}) const override;
    QIconEngine *createIconEngine(const QString &iconName) const override;
    bool usePlatformNativeDialog(DialogType type) const override;
    QPlatformDialogHelper *createPlatformDialogHelper(DialogType type) const override;

    // The existing icon theme directories: ~/.icons, then <data dir>/icons
    // for each generic data location, without duplicates. Read anew each call.
    static QStringList iconPaths();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void applySettings();
    void onConfigChanged();
    void onDesktopChanged();

private:
    void loadDialogTheme();
    // With Qt's portal theme for dialogs: whether no portal on the session
    // bus has a file chooser that answers.
    bool portalFileChooserMissing() const;
    // With GTK's dialogs: GTK's dark variant when the scheme is dark.
    void applyGtkColorScheme();
    // The scheme file KDE Frameworks in the application are to read.
    QString kdeSchemePath();
    // Whether a palette's window is darker than its text.
    static bool isDark(const QPalette &palette);

    QString appliedStyle;
    QString appliedIconTheme;
    QFont fixedFont;
    QFont systemFont;
    std::optional<QPalette> schemePalette;
    Lumora::Appearance inForce;
    std::optional<Lumora::Variant> requestedVariant;
    bool settingsApplied = false;
    // The application set a font of its own; it keeps it, as with plain Qt.
    bool applicationHasOwnFont = false;
    std::optional<KdeFrameworks> kdeFrameworks;
    QString appliedDialogTheme;
    std::unique_ptr<QPlatformTheme> dialogPlatformTheme;
    // The portal's owner on the bus when it was last asked for its file
    // chooser (empty: none), and whether the file chooser answered.
    struct PortalCheck {
        QString owner;
        bool answers = false;
    };
    mutable std::optional<PortalCheck> portalCheck;
    // GTK's dark-variant setting before this theme first changed it.
    std::optional<bool> gtkPreferDarkBefore;
};

// "lumora.platformtheme"; warnings are shown, debug and info only when logging rules enable them.
const QLoggingCategory &logPlatformTheme();

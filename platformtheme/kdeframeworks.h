// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>

struct ConfigManager;
class QEvent;
class QObject;

/*
 * What an application built with KDE Frameworks needs from the platform
 * theme to take Lumora's look as it takes Plasma's.
 *
 * Outside Plasma, KDE Frameworks choose for the application at start: the
 * widget style ([KDE] widgetStyle of kdeglobals, Breeze when none is named),
 * the icon theme of their own icon loader ([Icons] Theme, Breeze when none)
 * and their own icon engine for every theme icon. Lumora answers the first
 * two with a kdeglobals of its own, read beneath the user's kdeglobals and
 * the application's own configuration, so that a choice made there still
 * wins; it gives the theme icons back to the platform theme's engine. The
 * colors KDE Frameworks compute themselves come from the scheme file named
 * by the application's "KDE_COLOR_SCHEME_PATH" property, which they read
 * once per path: schemePath() gives a new path whenever the text they would
 * read changes.
 *
 * GUI thread only.
 */
class KdeFrameworks {
public:
    // Before KDE Frameworks' start-up code runs: writes Lumora's kdeglobals
    // and puts its directory first in $XDG_CONFIG_DIRS.
    void prepareStartup(const ConfigManager &config);
    // Whenever a window is made, and on the first turn of the event loop
    // (some applications run KDE Frameworks' start-up code only after it,
    // but all before they make their first window): takeBackThemeIcons();
    // at the first window also $XDG_CONFIG_DIRS as it was, so that the
    // programs the application starts inherit the user's.
    void finishStartup();
    // The theme icons drawn by the platform theme's engine again where KDE
    // Frameworks gave them to theirs (an icon theme the application chose
    // itself stays).
    void takeBackThemeIcons();

    // The scheme file for KDE Frameworks: the configured one as long as its
    // text (ColorSchemeLook::kdeText) is what this process first read there,
    // otherwise (an accent baked in, or the file changed while the
    // application runs) a copy in the runtime directory named after its
    // content. Empty without a scheme.
    QString schemePath(const QString &path, const QByteArray &text, bool accentBaked);

private:
    QHash<QString, QByteArray> firstSchemeDigest;
    QByteArray configDirsBefore;
    bool configDirsChanged = false;
};

/*
 * The application's "KDE_COLOR_SCHEME_PATH" property: the scheme file KDE
 * Frameworks' color code (KColorScheme) reads for the application, and
 * which their scheme chooser sets when a person picks a scheme in the
 * application. Lumora sets it whether or not KDE Frameworks are loaded. An
 * application that empties it goes back to Lumora's scheme at the next pass.
 */
namespace KdeSchemeProperty {

// Sets the property and announces it even when the value stays: the scheme
// file may have changed under the same path.
void set(const QString &path);
// An empty value, at start, where there is no scheme.
void setEmpty();
// Removes it, when the scheme goes away after start.
void remove();
// Whether event tells that the application's property is now empty or gone.
bool emptiedBy(const QObject *watched, const QEvent *event);

} // namespace KdeSchemeProperty

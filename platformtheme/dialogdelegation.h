// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "qtprivate_p.h"

#include <QString>

#include <memory>
#include <optional>

/*
 * Native dialogs from the platform theme the dialogTheme setting names
 * (e.g. "xdgdesktopportal", "gtk3"), loaded through Qt's platform theme
 * factory. Lumora's own key is never loaded (it would load this plug-in
 * inside itself), nor any theme inside the portal's own process.
 *
 * GUI thread only.
 */
class DialogDelegation {
public:
    DialogDelegation();
    ~DialogDelegation();

    // Loads the theme named, unless it is the one loaded already.
    void load(const QString &dialogTheme);
    // The loaded theme that shows dialogs of that type, or null: none is
    // loaded, or it is Qt's portal theme and no portal shows a file chooser.
    QPlatformTheme *themeFor(QPlatformTheme::DialogType type) const;
    // GTK's dialogs take the dark variant of the GTK theme when the scheme
    // is dark, the light one when it is light, and GTK's own choice again
    // without a scheme (nullopt).
    void followScheme(std::optional<bool> dark);

private:
    // With Qt's portal theme: whether no portal on the session bus has a
    // file chooser that answers.
    bool portalFileChooserMissing() const;

    QString m_loadedName;
    std::unique_ptr<QPlatformTheme> m_theme;
    std::optional<bool> m_schemeDark;
    // The portal's owner on the bus when it was last asked for its file
    // chooser (empty: none), and whether the file chooser answered.
    struct PortalCheck {
        QString owner;
        bool answers = false;
    };
    mutable std::optional<PortalCheck> m_portalCheck;
    // GTK's dark-variant setting before Lumora first changed it.
    std::optional<bool> m_gtkPreferDarkBefore;
};

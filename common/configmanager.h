// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "applications.h"
#include "logging.h"
#include "lumora_common_export.h"

#include <QColor>
#include <QString>

/*
 * The process-wide settings record. Both plug-ins read its fields directly,
 * so the order and types of the fields are part of the library's interface.
 *
 * The default member initialisers are the defaults of every setting: a fresh
 * record holds them, and the loader stores them for a missing or unusable key.
 *
 * Not thread-safe: reload() writes the fields in place. Reload and read on
 * the GUI thread only.
 */
struct LUMORA_COMMON_EXPORT ConfigManager {
    QString configPath;
    QString colorScheme;
    QString iconTheme;
    QString style;
    QString quickStyle;
    QString dialogTheme;
    QString fontFixedFamily = QStringLiteral("monospace");
    int fontFixedSize = 11;
    int fontFixedWeight = -1;
    QString fontFamily = QStringLiteral("Sans Serif");
    int fontSize = 11;
    int fontWeight = -1;
    bool singleClickActivate = true;
    bool menusHaveIcons = true;
    bool shortcutsForContextMenus = true;
    int cursorFlashTime = 1000;
    int mouseDoubleClickInterval = 400;
    int toolButtonStyle = 4;
    int dialogButtonBoxLayout = 0;
    int keyboardScheme = 2;
    int uiEffects = 0;
    int wheelScrollLines = 3;
    // Light and dark: the schemes and icon themes of each, which one applies
    // ("auto": as the desktop's settings portal says; "light"; "dark"), and
    // the accent color ("": none, "auto": the desktop's, or a color).
    QString colorSchemeLight;
    QString colorSchemeDark;
    QString colorSchemeHighContrast;
    QString iconThemeLight;
    QString iconThemeDark;
    QString appearance = QStringLiteral("auto");
    QString accentColor;
    // What applies in this process, from the fields above and what the
    // desktop says (Lumora::applyAppearance, appearance.h). The loader sets
    // them as if no desktop said anything.
    QString activeColorScheme;
    QString activeIconTheme;
    QColor activeAccent; // invalid: none
    // The mouse cursor's theme and size ("" and 0 or less: Qt's own choice).
    QString cursorTheme;
    int cursorSize = 0;
    // The application whose settings the record holds: init() takes this
    // process's names; empty, the file's common settings. The member of the
    // file's "applications" that names it ("" for none) is read over the
    // common settings; with leaveAlone set there, Lumora leaves the
    // application to Qt's own platform theme.
    Lumora::ApplicationIdentity application;
    QString applicationMember;
    bool leaveAlone = false;
    // The file has an "applications" object: only then can a change of the
    // application's names change the record.
    bool hasApplications = false;

    // Chooses configPath (once per process) and loads it for this process's
    // application. Called by configManager().
    void init();
    // Re-reads configPath into this record. Does not search for the file again.
    void reload();
    // Loads the file at path. If it cannot be opened or parsed, or its top
    // level is not an object, every field keeps its value. Otherwise every
    // setting gets the file's value or its default. Only regular files of at
    // most Lumora::configFileLimit (filelimits.h) are read; a larger file
    // counts as one that cannot be opened.
    void loadFromPath(const QString &path);

    friend bool operator==(const ConfigManager &, const ConfigManager &) = default;
};

// The process-wide record, loaded on first use (from any thread, once). Never null.
LUMORA_COMMON_EXPORT ConfigManager *configManager();
